// The table's Columns check boxes tell which columns show, and ticking one
// changes that column only.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

using namespace AppRun;

namespace {

// The product sample's table of swatches, and its "Colour" heading, from the
// window's corner while the sheet is fitted.
const QPoint kTable(769, 620);
// The properties popover's Table tab and the Columns check boxes.
const QPoint kTableTab(910, 175);
const QPoint kSwatchBox(863, 571);
const QPoint kColourBox(863, 595);
const QPoint kUsedForBox(863, 617);

class CanvasTableColumnsRun : public JourneyTest
{ };

} // namespace

// All columns show while the table names none: all are ticked, and
// unticking Colour hides that one only, in the window and in the saved
// document.
TEST_F(CanvasTableColumnsRun, UntickingAColumnHidesThatColumnOnly)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    screenSettles(window());
    EXPECT_TRUE(child(QStringLiteral("Swatches")).value(QStringLiteral("visibleColumns")).toArray().isEmpty());
    // The table's cells are clear between their texts.
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Select using Alpha"));
    focusWindow();
    ASSERT_TRUE(changesWindow([&] { input.click(at(kTable)); }));
    ASSERT_TRUE(changesWindow([&] { input.key("u"); }));
    input.click(at(kTableTab));
    screenSettles(window());
    const QImage ticked = grabScreen();
    saveScreenshot(ticked, QStringLiteral("CanvasTableColumnsTicked"));
    // Each box shows its tick: dark pixels inside it.
    for (const QPoint box : {kSwatchBox, kColourBox, kUsedForBox})
        EXPECT_LT(darkestIn(ticked, QRect(at(box) - QPoint(2, 2), QSize(5, 5))), 100) << box.x() << "," << box.y();

    ASSERT_TRUE(changesWindow([&] { input.click(at(kColourBox)); }));
    const QString picture = shot(QStringLiteral("CanvasTableColumnsUnticked"));
    save();
    QStringList shown;
    for (const QJsonValue &name : child(QStringLiteral("Swatches")).value(QStringLiteral("visibleColumns")).toArray())
        shown << name.toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Swatch"), QStringLiteral("Used for")})) << picture.toStdString();
    quitAndCheckLog();
}
