// Faults seen in the running canvas window, each walked as a person meets
// it: the real program over a copy of the journeys' project (a 200 x 100
// sheet, a photo on its left half and a vector artwork on its right half),
// keys and the pointer only, and the effect read back from the saved
// document and the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QSettings>

using namespace AppRun;

namespace {

// Places in the window, from its top left corner, as the window first fits
// the sheet.
const QPoint kPhoto(300, 300);
const QPoint kArtwork(790, 400);

class CanvasWindowFaultsRun : public JourneyTest
{
protected:
};

} // namespace

// Closed from the File menu, the window has no project and is titled
// "Hueloom" alone, which the journeys' " - Hueloom" does not find: it is
// looked up by that title. Its File menu still opens on a click.
TEST_F(CanvasWindowFaultsRun, TheFileMenuOpensAfterCloseProject)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_TRUE(menus.chooseMenuEntry("File", "Close Project"));
    const QString closedTitle = QStringLiteral("Hueloom");
    ASSERT_TRUE(windowShown(closedTitle)) << shot(QStringLiteral("FaultsNotClosed")).toStdString();
    ASSERT_TRUE(window().isEmpty()) << "a window titled as one with a project";
    ASSERT_FALSE(input.frameOfWindowTitled(closedTitle).isEmpty());
    input.focusWindowTitled(closedTitle);
    EXPECT_TRUE(menus.openMenu(QStringLiteral("File"))) << shot(QStringLiteral("FaultsFileMenuClosed")).toStdString();
    input.key("Escape");
    quitAndCheckLog();
}

// Placing tools place by a drag; a click selects as the select tool does.
// Here a palette is placed with its tool from the Edit menu, and the Table
// Tool's drag starts on the new palette's corner handle, which takes it (the
// palette is resized, nothing is placed and the tool stays chosen). A click
// on the photo then selects it, and Delete takes it away.
TEST_F(CanvasWindowFaultsRun, AClickSelectsWhileAPlacingToolIsChosen)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // A stretch of the sheet's right half, over the artwork.
    const QPoint placeFrom(696, 246);
    const QPoint placeTo(796, 346);
    for (const char *tool : {"Palette Tool", "Table Tool"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(menus.chooseMenuEntry("Edit", "Tools", tool));
        screenSettles(window());
        ASSERT_TRUE(changesWindow([&] { input.drag(at(placeFrom), at(placeTo)); }));
    }
    ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
    shot(QStringLiteral("FaultsPhotoClickedWithATool"));
    ASSERT_TRUE(changesWindow([&] { input.key("Delete"); }));
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(save());
    QStringList names;
    for (const QJsonValue &child : children())
        names << child.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Artwork"), QStringLiteral("Palette 1")}));
    quitAndCheckLog();
}

// A drag of the photo at the zoom that fits the sheet (509 %, 5.098
// pixels a unit) moves it by as much as the pointer moved, in sheet units:
// picked up unselected or selected, a short and a long way. A drag that
// passes a snap target may keep up to the snap margin (10 pixels) of its
// pull, as the handle holds a snapped place until the pointer leaves it.
TEST_F(CanvasWindowFaultsRun, DraggingFollowsThePointerWhenZoomed)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const struct
    {
        bool selectFirst;
        QPoint by;
        double tolerance; // sheet units
    } rows[] = {{false, {120, 0}, 0.2}, {true, {0, 60}, 0.2}, {true, {-40, -30}, 0.2}, {false, {300, 100}, 10 / 5.098}};
    QPointF expected(0, 0);
    QPoint pointer = kPhoto;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.by.x());
        if (row.selectFirst)
            input.click(at(pointer));
        else
            input.click(at(QPoint(40, 700)));
        screenSettles(window());
        ASSERT_TRUE(changesWindow([&] { input.drag(at(pointer), at(pointer + row.by)); }));
        pointer += row.by;
        expected += QPointF(row.by) / 5.098;
        focusWindow();
        ASSERT_NO_FATAL_FAILURE(save());
        const QJsonObject position
            = children().at(0).toObject().value("localTransform").toObject().value("position").toObject();
        EXPECT_NEAR(position.value("x").toDouble(), expected.x(), row.tolerance)
            << shot(QStringLiteral("FaultsDragged")).toStdString();
        EXPECT_NEAR(position.value("y").toDouble(), expected.y(), row.tolerance);
        expected = QPointF(position.value("x").toDouble(), position.value("y").toDouble());
    }
    quitAndCheckLog();
}

// The sample colours its artwork's region in the stored variations only:
// in the working variation the region's material has no swatch, and it is
// drawn in the colour for unassigned materials (white unless the settings
// say otherwise), not in the artwork's own grey.
TEST_F(CanvasWindowFaultsRun, AnUncolouredRegionShowsTheUnassignedMaterialColour)
{
    {
        QSettings settings(folder.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("display/unassignedMaterialColor"), QStringLiteral("0 0 1"));
    }
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QColor blue(0, 0, 255);
    QColor seen;
    EXPECT_TRUE(waitFor(
        [&] {
            seen = grabScreen().pixelColor(at(kArtwork));
            return seen == blue;
        },
        10000))
        << seen.name().toStdString() << " " << shot(QStringLiteral("FaultsUnassignedColour")).toStdString();
    quitAndCheckLog();
}

// The sample's script gives its three variations one after the other; each
// has an identifier of its own, so Previous Variation (Alt+[) from none
// selected shows the last, Ocean, and saving names it as the selection.
TEST_F(CanvasWindowFaultsRun, PreviousVariationShowsTheLastOfTheScriptsVariations)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    QList<int> identifiers;
    for (const QJsonValue &variation : sheetsIn(documentPath()).at(0).toObject().value("variations").toArray())
        identifiers << variation.toObject().value("id").toInt();
    EXPECT_EQ(identifiers, (QList<int>{0, 1, 2}));
    input.key("bracketleft", kAlt);
    // Ocean's swatch, linear (0.05, 0.2, 0.8), as the display shows it.
    const QColor ocean(63, 124, 231);
    QColor seen;
    EXPECT_TRUE(waitFor(
        [&] {
            seen = grabScreen().pixelColor(at(kArtwork));
            return qAbs(seen.red() - ocean.red()) <= 6 && qAbs(seen.green() - ocean.green()) <= 6
                   && qAbs(seen.blue() - ocean.blue()) <= 6;
        },
        10000))
        << seen.name().toStdString() << " " << shot(QStringLiteral("FaultsPreviousVariation")).toStdString();
    ASSERT_NO_FATAL_FAILURE(save());
    const QJsonObject sheet = sheetsIn(documentPath()).at(0).toObject();
    EXPECT_EQ(sheet.value("selectedVariationId").toInt(-1), 2);
    quitAndCheckLog();
}
