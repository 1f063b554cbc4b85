// The canvas window as a designer first meets it: over the product's own
// sample project and over a project made from nothing, keys and the pointer
// only, and the effect read back from the screen and the saved files.
#include "JourneySupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace AppRun;

namespace {

// The menu bar's strip along the window's top.
const QRect kMenuBarStrip(0, 0, 1000, 20);

class CanvasDesignerRun : public JourneyTest
{
protected:
    // The window's region of the screen for a region given from its corner.
    QRect inWindow(const QRect &region) const { return region.translated(window().topLeft()); }

    // Waits until a key's effect on the window has been drawn and holds.
    void settle(const QImage &before)
    {
        waitFor([&] { return changedPixels(before, grabScreen(), window()) > 0; }, 5000);
        screenSettles(window());
    }

    // The fitted sheet once its 3D item has loaded: the window shows long
    // before, with the item's loading mark in its place.
    bool flaskShown() const { return flaskBodyIs(reddish, 60000); }

    void startOnProductSample()
    {
        ASSERT_NO_FATAL_FAILURE(JourneyTest::startOnProductSample());
        ASSERT_TRUE(flaskShown()) << shot(QStringLiteral("DesignerNoFlask")).toStdString();
        screenSettles(window());
    }
};

bool hasColour(const QImage &image, const QRect &region, const QColor &colour)
{
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// The Swatches tab of the colour picker lists the master palette the
// program ships: the named web colours, "aqua" and "blue" among the first.
TEST_F(CanvasDesignerRun, TheSwatchesTabListsTheMasterPalette)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QImage closed = grabScreen();
    input.key("slash");
    // The picker docks on the right, its tabs along its bottom.
    const QRect picker = inWindow(QRect(840, 420, 230, 340));
    ASSERT_TRUE(waitFor([&] { return changedPixels(closed, grabScreen(), picker) > 1000; }, 10000))
        << shot(QStringLiteral("DesignerNoPicker")).toStdString();
    screenSettles(window());
    input.click(at(QPoint(936, 779)));
    const QRect list = inWindow(QRect(845, 460, 220, 300));
    bool listed = waitFor(
        [&] {
            const QImage screen = grabScreen();
            return hasColour(screen, list, QColor(0, 255, 255)) && hasColour(screen, list, QColor(0, 0, 255));
        },
        10000);
    screenSettles(window());
    const QString picture = shot(QStringLiteral("DesignerMasterPaletteSwatches"));
    EXPECT_TRUE(listed) << picture.toStdString();
    quitAndCheckLog();
}

// Zoomed far in, the canvas stays inside its own area: Zoom to Fit (F) on
// the sample's 3D view and Actual Size (1) leave the menu bar as it was.
TEST_F(CanvasDesignerRun, TheCanvasNeverDrawsOverTheMenuBar)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QImage start = grabScreen();
    const QRect strip = inWindow(kMenuBarStrip);
    // The 3D view of the flask, upper right on the fitted sheet.
    input.click(at(QPoint(769, 304)));
    screenSettles(window());
    const struct
    {
        const char *key;
        const char *picture;
    } steps[] = {{"f", "DesignerZoomedToTheFlask"}, {"1", "DesignerActualSize"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key);
        const QImage before = grabScreen();
        input.key(step.key);
        settle(before);
        const QImage after = grabScreen();
        const QString picture = saveScreenshot(after, QLatin1String(step.picture));
        EXPECT_GT(changedPixels(before, after, window()), 1000) << "the view did not zoom: " << picture.toStdString();
        EXPECT_EQ(changedPixels(start, after, strip), 0) << picture.toStdString();
    }
    quitAndCheckLog();
}

// Items > Edit Item is offered only where there is an editor: a table has
// none (the entry once answered with an error box), the title's text edits
// in place. Each item is selected by a rubber band around it.
TEST_F(CanvasDesignerRun, EditItemIsOfferedOnlyWhereThereIsAnEditor)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    // The entry's row in the open Items menu.
    const QRect editItemRow(250, 203, 200, 16);
    const struct
    {
        const char *item;
        QPoint from, to;
        bool offered;
    } rows[] = {{"table", {520, 560}, {1020, 745}, false}, {"title", {40, 60}, {420, 150}, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        focusWindow();
        input.drag(at(row.from), at(row.to));
        screenSettles(window());
        ASSERT_TRUE(menus.openMenu(QStringLiteral("Items")))
            << shot(QStringLiteral("DesignerNoItemsMenu")).toStdString();
        screenSettles(window());
        const QImage menu = grabScreen();
        const QString picture = saveScreenshot(menu, QStringLiteral("DesignerEditItem_") + QLatin1String(row.item));
        const int darkest = darkestIn(menu, inWindow(editItemRow));
        if (row.offered)
            EXPECT_LT(darkest, 80) << picture.toStdString();
        else
            EXPECT_GT(darkest, 110) << picture.toStdString();
        input.key("Escape");
        screenSettles(window());
    }
    quitAndCheckLog();
}

// The same project opened again in the same run of the program shows the
// same picture and says nothing about its textures: the 3D view's passes
// read again are no hash collision. Each opening starts from Actual Size
// (1), so that the fitted picture of the opened project tells it is drawn.
TEST_F(CanvasDesignerRun, ReopeningAProjectReportsNoTextureCollisions)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QString collision = QStringLiteral("We have different textures with same hash");
    const QString dialog = QStringLiteral("Open Hueloom Project");
    const QImage fitted = grabScreen();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        focusWindow();
        // A click off the sheet gives the canvas the keys.
        input.click(at(QPoint(30, 740)));
        screenSettles(window());
        const QImage before = grabScreen();
        input.key("1");
        settle(before);
        const QImage zoomed = grabScreen();
        ASSERT_GT(changedPixels(before, zoomed, window()), 10000)
            << shot(QStringLiteral("DesignerNotZoomed")).toStdString();
        input.key("o", kCtrl);
        ASSERT_TRUE(windowShown(dialog)) << shot(QStringLiteral("DesignerNoOpenDialog")).toStdString();
        ASSERT_TRUE(waitFor([&] { return changedPixels(zoomed, grabScreen(), zoomed.rect()) > 2000; }, 10000));
        screenSettles(input.frameOfWindowTitled(dialog));
        ASSERT_TRUE(input.focusWindowTitled(dialog));
        typeText(input, projectFile());
        input.key("Return");
        ASSERT_TRUE(windowGone(dialog));
        ASSERT_TRUE(windowShown(title)) << input.windowTitles().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(waitFor([&] { return changedPixels(zoomed, grabScreen(), window()) > 10000; }, 60000))
            << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
            << shot(QStringLiteral("DesignerNotReopened")).toStdString();
        EXPECT_TRUE(flaskShown()) << shot(QStringLiteral("DesignerReopenedNoFlask")).toStdString();
        screenSettles(window());
        const QImage reopened = grabScreen();
        EXPECT_LT(changedPixels(fitted, reopened, window()), 2000)
            << saveScreenshot(reopened, QStringLiteral("DesignerReopened")).toStdString();
    }
    const QStringList warnings = folder.log().split(QLatin1Char('\n')).filter(collision);
    EXPECT_EQ(warnings, QStringList());
    quitAndCheckLog();
}

// Edit > Copy is offered once an item is selected: the sheet that stands
// selected while no item is gives nothing to copy.
TEST_F(CanvasDesignerRun, CopyIsOfferedOnlyWithAnItemSelected)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // The entry's row in the open Edit menu.
    const QRect copyRow(58, 78, 150, 16);
    const struct
    {
        const char *what;
        QPoint click;
        bool offered;
    } rows[] = {{"off the sheet", {30, 740}, false}, {"the photo", {300, 300}, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        focusWindow();
        input.click(at(row.click));
        screenSettles(window());
        ASSERT_TRUE(menus.openMenu(QStringLiteral("Edit"))) << shot(QStringLiteral("DesignerNoEditMenu")).toStdString();
        screenSettles(window());
        const QImage menu = grabScreen();
        const QString picture = saveScreenshot(menu, QStringLiteral("DesignerCopy_") + QLatin1String(row.what));
        const int darkest = darkestIn(menu, inWindow(copyRow));
        if (row.offered)
            EXPECT_LT(darkest, 80) << picture.toStdString();
        else
            EXPECT_GT(darkest, 110) << picture.toStdString();
        input.key("Escape");
        screenSettles(window());
    }
    quitAndCheckLog();
}

// The hint under the Add Sheet panel stands on a card of the panel's own
// colour, not as loose grey lines over the sheet's table beneath.
TEST_F(CanvasDesignerRun, TheDialogHintStandsOnACardOverTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    // Under the panel, over the sample's table.
    const QRect band = inWindow(QRect(150, 592, 770, 110));
    const QColor card(0xf9, 0xf9, 0xf9);
    auto cardPixels = [&] {
        const QImage screen = grabScreen();
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); y += 2)
            for (int x = band.left(); x <= band.right(); x += 2)
                count += screen.pixelColor(x, y) == card;
        return count;
    };
    const int before = cardPixels();
    const QImage idle = grabScreen();
    input.key("n", kCtrlShift);
    // The hint fades in after the panel; its lines then hold for seconds.
    ASSERT_TRUE(waitFor([&] { return changedPixels(idle, grabScreen(), band) > 200; }, 10000))
        << shot(QStringLiteral("DesignerNoHint")).toStdString();
    screenSettles(band);
    const QString picture = shot(QStringLiteral("DesignerAddSheetHint"));
    EXPECT_GT(cardPixels() - before, 3000) << picture.toStdString();
    input.key("Escape");
    quitAndCheckLog();
}

// A project made from nothing: the name typed in the New Project dialog is
// the folder its first save offers, so only the place above it is typed.
TEST_F(CanvasDesignerRun, TheFirstSaveOffersTheNewProjectsName)
{
    ASSERT_NO_FATAL_FAILURE(startEmpty());
    const QImage idle = grabScreen();
    input.key("n", kCtrl);
    // An untouched project asks nothing; one the start-up changed asks first.
    ASSERT_TRUE(waitFor(
        [&] {
            return input.windowTitles().contains(kSaveQuestion) || changedPixels(idle, grabScreen(), window()) > 2000;
        },
        10000));
    if (input.windowTitles().contains(kSaveQuestion)) {
        input.focusWindowTitled(kSaveQuestion);
        input.key("n", kAlt);
        ASSERT_TRUE(windowGone(kSaveQuestion));
        ASSERT_TRUE(waitFor([&] { return changedPixels(idle, grabScreen(), window()) > 2000; }, 10000));
    }
    // The name field has the keys once the panel has faded in.
    screenSettles(QRect(window().topLeft(), QSize(window().width(), 150)));
    typeText(input, QStringLiteral("Poster"));
    input.key("Return");
    screenSettles(window());
    const QString dialog = QStringLiteral("Save Hueloom Project as...");
    focusWindow();
    input.key("s", kCtrl);
    ASSERT_TRUE(windowShown(dialog)) << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    const QRect frame = input.frameOfWindowTitled(dialog);
    ASSERT_TRUE(waitFor([&] { return changedPixels(idle, grabScreen(), frame) > 2000; }, 10000));
    screenSettles(QRect(frame.topLeft(), QSize(frame.width(), 40)));
    ASSERT_TRUE(input.focusWindowTitled(dialog));
    shot(QStringLiteral("DesignerFirstSave"));
    // The offered name stays; the folder above it goes in front.
    input.key("Home");
    typeText(input, folder.path() + QLatin1Char('/'));
    input.key("Return");
    ASSERT_TRUE(windowGone(dialog));
    const QString saved = folder.path() + QStringLiteral("/Poster/Project.hulm");
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(saved); }, 20000))
        << QDir(folder.path()).entryList().join(QLatin1Char(' ')).toStdString();
    quitAndCheckLog();
}
