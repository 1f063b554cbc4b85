// Making a text hides the panels while it is typed into; once typing ends
// the panels the user had open are back, and the view as it was.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

using namespace AppRun;

namespace {

// An empty part of the product sample's sheet, below its artwork, while the
// two panels are docked beside it.
const QPoint kEmptySheet(272, 680);
// From the window's corner: the sheet palette docked on the right, the
// stored variations listed on the left, and the sheet's artwork between.
const QRect kPalettePanel(QPoint(838, 26), QPoint(1071, 784));
const QRect kVariationsList(QPoint(0, 298), QPoint(232, 575));
const QRect kArtwork(QPoint(277, 282), QPoint(475, 512));

class CanvasTextPanelsRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasTextPanelsRun, PanelsOpenedBeforeATextIsMadeStayOpen)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    ASSERT_TRUE(app->waitForLog(kCanvasFitted));
    screenSettles(window());
    // The variations list and the sheet palette, opened by their keys.
    ASSERT_TRUE(changesWindow([&] { input.key("2", kCtrl); }));
    ASSERT_TRUE(changesWindow([&] { input.key("slash"); }));
    focusWindow();
    input.click(at(kEmptySheet));
    screenSettles(window());
    const QImage before = grabScreen();
    saveScreenshot(before, QStringLiteral("CanvasTextPanelsBefore"));

    ASSERT_TRUE(changesWindow([&] { input.key("t", kCtrl); }));
    input.type(QStringLiteral("Note"));
    shot(QStringLiteral("CanvasTextPanelsTyping"));
    input.key("Escape");
    ASSERT_TRUE(changesWindow([&] { input.click(at(kEmptySheet)); }));
    const QImage after = grabScreen();
    const QString picture = saveScreenshot(after, QStringLiteral("CanvasTextPanelsAfter"));
    for (const QRect &region : {kPalettePanel, kVariationsList, kArtwork}) {
        const QRect onScreen(at(region.topLeft()), region.size());
        EXPECT_LT(changedPixels(before, after, onScreen), onScreen.width() * onScreen.height() / 50)
            << region.x() << "," << region.y() << " " << picture.toStdString();
    }
    save();
    quitAndCheckLog();
}
