// Undoing a step that changed the current sheet shows the sheet it went
// back to.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QRect>

using namespace AppRun;

namespace {

class CanvasSheetUndoRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasSheetUndoRun, UndoingADuplicatedSheetShowsTheSheetAgain)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    screenSettles(window());
    const QRect photo = photoBounds(grabScreen(), sampleCanvas());
    ASSERT_FALSE(photo.isEmpty()) << shot(QStringLiteral("CanvasSheetUndoNoPhoto")).toStdString();

    ASSERT_TRUE(changesWindow([&] { ASSERT_TRUE(menus.chooseMenuEntry("Sheet", "Duplicate Current Sheet")); }))
        << shot(QStringLiteral("CanvasSheetUndoNotDuplicated")).toStdString();
    shot(QStringLiteral("CanvasSheetUndoDuplicated"));
    focusWindow();
    ASSERT_TRUE(changesWindow([&] { input.key("z", kCtrl); }));
    const QString picture = shot(QStringLiteral("CanvasSheetUndoUndone"));
    // The first sheet, fitted into the view as it was before the copy.
    EXPECT_EQ(photoBounds(grabScreen(), sampleCanvas()), photo) << picture.toStdString();
    // Saved, the document holds the one sheet again.
    save();
    EXPECT_EQ(sheetsIn(documentPath()).size(), 1);
    quitAndCheckLog();
}
