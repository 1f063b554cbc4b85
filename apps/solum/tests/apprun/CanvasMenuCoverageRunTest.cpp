// The canvas window's menu entries and keys that the other journeys leave
// out, used as a person uses them: the real program over a copy of the
// journeys' project, driven by keys and the pointer only. What an entry did
// is read back from the files and settings the program writes, the window
// titles and the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QSettings>

#include <functional>

using namespace AppRun;

namespace {

// The photo as the window first fits the sheet.
const QPoint kPhoto(300, 300);

class CanvasMenuCoverageRun : public JourneyTest
{
public:
    using JourneyTest::input;
    QString titles() const { return input.windowTitles().join(QStringLiteral(", ")); }
    // Ctrl+S on a project as it opened: the palette the opening gave its
    // sheet is written, and the project is no longer modified.
    void saveOpeningPalette(const QString &folder)
    {
        focusWindow();
        input.key("s", kCtrl);
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(folder + QStringLiteral("/Palettes/Default Palette.jpl")); },
                            20000));
    }
    QStringList recentInSettings() const
    {
        const QSettings settings(folder.settingsFile(), QSettings::IniFormat);
        QStringList files;
        for (int i = 0; i < 10; ++i) {
            const QString file = settings.value(QStringLiteral("recentFile/%1").arg(i)).toString();
            if (!file.isEmpty())
                files << file;
        }
        return files;
    }
};

} // namespace

// File > Open Recent: the projects the program opened are listed, the
// latest first. With an unsaved change its key (Ctrl+R) asks first and
// Escape keeps everything; the second entry opens the project before; after
// Close Project, which asks nothing once saved, the key opens the latest
// again; Clear Menu empties the list, after which the key opens nothing;
// and Exit ends the program without asking.
TEST_F(CanvasMenuCoverageRun, OpenRecentReopensTheProjectAndClearMenuEmptiesTheList)
{
    const QString first = copySample(QStringLiteral("First"));
    const QString second = copySample(QStringLiteral("Second"));
    ASSERT_FALSE(second.isEmpty()) << journeySampleOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(startOn(first));
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette(first));
    ASSERT_EQ(recentInSettings(), QStringList{projectFile()});
    const QString firstTitle = title;
    const QString secondTitle = second + kTitleSuffix;
    const QString closedTitle = QStringLiteral("Hueloom");

    // An unsaved sheet: Ctrl+R asks, and Escape leaves the project open
    // with its change, which is then saved.
    ASSERT_NO_FATAL_FAILURE(addSheetByReturn());
    input.key("r", kCtrl);
    ASSERT_TRUE(windowShown(kSaveQuestion)) << titles().toStdString();
    input.focusWindowTitled(kSaveQuestion);
    input.key("Escape");
    ASSERT_TRUE(windowGone(kSaveQuestion));
    EXPECT_TRUE(input.windowTitles().contains(title)) << titles().toStdString();
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(sheetsIn(documentPath()).size(), 2);

    // The second project, opened from the File menu, comes first.
    focusWindow();
    input.key("o", kCtrl);
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(QStringLiteral("Open Hueloom Project")); }, 10000))
        << titles().toStdString();
    // Typed once the dialog is drawn; its name field's cursor blinks, so it
    // never holds still.
    ASSERT_TRUE(waitFor(
        [&] {
            return distinctColours(grabScreen(), input.frameOfWindowTitled(QStringLiteral("Open Hueloom Project"))) > 8;
        },
        20000))
        << shot(QStringLiteral("CoverageNoOpenDialog")).toStdString();
    typeText(input, second + QStringLiteral("/Project.hulm"));
    input.key("Return");
    ASSERT_TRUE(windowShown(secondTitle)) << titles().toStdString();
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette(second));
    EXPECT_EQ(recentInSettings(), (QStringList{second + QStringLiteral("/Project.hulm"), projectFile()}));

    // Its second entry: the first project, with its saved second sheet.
    const QImage secondShown = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry("File", "Open Recent", projectFile()));
    ASSERT_TRUE(windowShown(firstTitle)) << titles().toStdString() << " "
                                         << shot(QStringLiteral("CoverageRecentNotOpened")).toStdString();
    EXPECT_TRUE(changesAndSettles(secondShown, window(), 20000));
    shot(QStringLiteral("CoverageRecentOpened"));

    // Closed, Ctrl+R opens the latest, the first project, again.
    focusWindow();
    const QImage firstShown = grabScreen();
    input.key("w", kCtrl);
    ASSERT_TRUE(windowShown(closedTitle))
        << titles().toStdString() << " " << shot(QStringLiteral("CoverageNotClosed")).toStdString();
    EXPECT_FALSE(input.windowTitles().contains(kSaveQuestion));
    EXPECT_TRUE(changesAndSettles(firstShown, input.frameOfWindowTitled(closedTitle), 20000));
    focusWindow();
    const QImage closedShown = grabScreen();
    input.key("r", kCtrl);
    ASSERT_TRUE(windowShown(firstTitle)) << titles().toStdString() << " "
                                         << shot(QStringLiteral("CoverageRecentKeyNothing")).toStdString();
    EXPECT_TRUE(changesAndSettles(closedShown, window(), 20000));

    // Clear Menu, after the two listed projects and the separator.
    ASSERT_TRUE(menus.walkMenu({"File", "Open Recent"})) << shot(QStringLiteral("CoverageNoOpenRecent")).toStdString();
    shot(QStringLiteral("CoverageOpenRecentListed"));
    input.key("Escape");
    input.key("Escape");
    ASSERT_TRUE(menus.chooseMenuEntry("File", "Open Recent", "Clear Menu"));
    EXPECT_TRUE(waitFor([&] { return recentInSettings().isEmpty(); }, 5000))
        << recentInSettings().join(' ').toStdString() << " "
        << shot(QStringLiteral("CoverageNotCleared")).toStdString();
    ASSERT_TRUE(menus.walkMenu({"File", "Open Recent"})) << shot(QStringLiteral("CoverageNoOpenRecent")).toStdString();
    shot(QStringLiteral("CoverageOpenRecentCleared"));
    ASSERT_TRUE(changesWindow([&] {
        input.key("Escape");
        input.key("Escape");
    }));

    // Closed once more, Ctrl+R has nothing to open.
    focusWindow();
    const QImage openShown = grabScreen();
    input.key("w", kCtrl);
    ASSERT_TRUE(windowShown(closedTitle)) << titles().toStdString();
    EXPECT_TRUE(changesAndSettles(openShown, input.frameOfWindowTitled(closedTitle), 20000));
    focusWindow();
    input.key("r", kCtrl);
    // Nothing must open.
    ASSERT_TRUE(menus.inputHandled());
    EXPECT_TRUE(input.windowTitles().contains(closedTitle)) << titles().toStdString();

    // Exit (Ctrl+Q) with nothing unsaved ends the program at once.
    focusWindow();
    input.key("q", kCtrl);
    EXPECT_TRUE(app->process().waitForFinished(20000))
        << titles().toStdString() << " " << shot(QStringLiteral("CoverageExitStays")).toStdString();
    EXPECT_EQ(app->process().exitCode(), 0);
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
}

// The Edit menu's entries of their own: the three info tools of its Tools
// submenu each place their item by a drag; the Pan Tool (M) moves the view
// and M again leaves it; Preferences... opens the preferences, and Escape
// closes them.
TEST_F(CanvasMenuCoverageRun, EditToolsAndPreferencesDoWhatTheySay)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette(project));
    const QPoint besideTheSheet(40, 700);
    // A stretch of the sheet's right half.
    const QPoint placeFrom(696, 246);
    const QPoint placeTo(796, 346);
    const struct
    {
        const char *name;
        const char *type;
    } tools[] = {
        {"Palette Tool", "PaletteItem"},
        {"Table Tool", "TableItem"},
        {"Contact Sheet Tool", "ContactSheetItem"},
    };
    QStringList expected = childTypes();
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.name);
        ASSERT_TRUE(menus.chooseMenuEntry("Edit", "Tools", tool.name));
        screenSettles(window());
        ASSERT_TRUE(changesWindow([&] { input.drag(at(placeFrom), at(placeTo)); }));
        shot(QStringLiteral("CoveragePlaced") + QString::fromLatin1(tool.type));
        // The placed item is selected until the click beside the sheet.
        ASSERT_TRUE(changesWindow([&] { input.click(at(besideTheSheet)); }));
        focusWindow();
        ASSERT_NO_FATAL_FAILURE(save());
        expected << QLatin1String(tool.type);
        EXPECT_EQ(childTypes(), expected);
        if (HasFailure())
            return;
    }

    // The Pan Tool: a drag moves the whole view, the sheet with it.
    const QRect canvas = window().adjusted(10, 30, -10, -200);
    const QRect before = photoBounds(grabScreen(), canvas);
    ASSERT_GT(before.width(), 100) << shot(QStringLiteral("CoverageNoPhoto")).toStdString();
    focusWindow();
    // The tool's button shows it taken.
    ASSERT_TRUE(changesWindow([&] { input.key("m"); })) << shot(QStringLiteral("CoverageNoPanTool")).toStdString();
    input.drag(at(QPoint(450, 150)), at(QPoint(600, 150)));
    QRect after;
    EXPECT_TRUE(waitFor(
        [&] {
            after = photoBounds(grabScreen(), canvas);
            return qAbs(after.left() - (before.left() + 150)) < 12;
        },
        5000))
        << before.left() << " " << after.left() << " " << shot(QStringLiteral("CoveragePanned")).toStdString();
    EXPECT_TRUE(changesWindow([&] { input.key("m"); }));

    const QString preferences = QStringLiteral("Hueloom Preferences");
    ASSERT_TRUE(menus.chooseMenuEntry("Edit", "Preferences..."));
    ASSERT_TRUE(windowShown(preferences))
        << titles().toStdString() << " " << shot(QStringLiteral("CoverageNoPreferences")).toStdString();
    // Its frame is known once the window is placed.
    EXPECT_TRUE(
        waitFor([&] { return distinctColours(grabScreen(), input.frameOfWindowTitled(preferences)) > 8; }, 20000));
    screenSettles(input.frameOfWindowTitled(preferences));
    shot(QStringLiteral("CoveragePreferences"));
    ASSERT_TRUE(input.focusWindowTitled(preferences));
    input.key("Escape");
    EXPECT_TRUE(windowGone(preferences));
    EXPECT_TRUE(input.windowTitles().contains(title));
    quitAndCheckLog();
}

// The View menu's switches and panels. The Status Bar entry hides the bar
// at the window's foot; with snapping off an item follows the pointer
// freely and logs nothing; Multi sheet view off shows the current sheet
// alone; the panel keys (\, U, Ctrl+1,
// Ctrl+2) each open their panel and close it again. The switches are kept
// in the settings when the program ends.
TEST_F(CanvasMenuCoverageRun, ViewSwitchesAndPanelsChangeTheWindowAndAreKept)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect frame = window();
    const QRect canvas = frame.adjusted(10, 30, -10, -200);

    // The status bar's grey along the window's foot.
    const QPoint foot = at(QPoint(frame.width() - 60, frame.height() - 8));
    const QColor barGrey(0xdd, 0xdd, 0xdd);
    ASSERT_TRUE(waitFor([&] { return grabScreen().pixelColor(foot) == barGrey; }, 10000))
        << shot(QStringLiteral("CoverageNoStatusBar")).toStdString();
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Status Bar"));
    EXPECT_TRUE(waitFor([&] { return grabScreen().pixelColor(foot) != barGrey; }, 5000))
        << shot(QStringLiteral("CoverageStatusBarStays")).toStdString();

    // Snapping off, then Item Corners on: kept in the settings.
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Snap to...", "Item Corners"));
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Snapping Enabled"));

    // The photo moved a little by a drag and put back by Undo.
    const QRect photo = photoBounds(grabScreen(), canvas);
    ASSERT_GT(photo.width(), 80) << shot(QStringLiteral("CoverageNoPhoto")).toStdString();
    const QImage unmoved = grabScreen();
    input.drag(photo.center(), photo.center() + QPoint(0, 40));
    EXPECT_TRUE(waitFor([&] { return changedPixels(unmoved, grabScreen(), canvas) > 5000; }, 10000))
        << shot(QStringLiteral("CoverageNotMoved")).toStdString();
    screenSettles(frame);
    EXPECT_TRUE(changesWindow([&] { input.key("z", kCtrl); }));

    // A second sheet: multi sheet view off hides the card beside it.
    ASSERT_NO_FATAL_FAILURE(addSheetByReturn());
    // Zoomed out, the card shows beside the new sheet.
    focusWindow();
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(changesWindow([&] { input.key("minus"); })) << step;
    ASSERT_TRUE(waitFor([&] { return photoBounds(grabScreen(), canvas).width() > 4; }, 10000))
        << shot(QStringLiteral("CoverageNoCard")).toStdString();
    screenSettles(frame);
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Multi sheet view"));
    EXPECT_TRUE(waitFor([&] { return photoBounds(grabScreen(), canvas).isEmpty(); }, 5000))
        << shot(QStringLiteral("CoverageSingleSheet")).toStdString();
    shot(QStringLiteral("CoverageSingleSheet"));

    // The panels: each key opens its panel and, pressed again, closes it.
    const struct
    {
        const char *name;
        const char *key;
        QStringList modifiers;
    } panels[] = {
        {"Palettes List", "backslash", {}},
        {"Properties", "u", {}},
        {"Items List", "1", kCtrl},
        {"Variations List", "2", kCtrl},
    };
    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.name);
        focusWindow();
        const QImage closed = grabScreen();
        input.key(panel.key, panel.modifiers);
        EXPECT_TRUE(waitFor([&] { return changedPixels(closed, grabScreen(), frame) > 5000; }, 10000));
        screenSettles(frame);
        const QImage open = grabScreen();
        saveScreenshot(open, QStringLiteral("CoveragePanel") + QString::fromLatin1(panel.name).remove(' '));
        const int opened = changedPixels(closed, open, frame);
        EXPECT_GT(opened, 5000);
        input.key(panel.key, panel.modifiers);
        // Closed again, up to the marks of the button under the pointer.
        EXPECT_TRUE(waitFor([&] { return changedPixels(closed, grabScreen(), frame) < opened / 10; }, 10000))
            << opened << " " << shot(QStringLiteral("CoveragePanelStays")).toStdString();
        screenSettles(frame);
    }

    // Unsaved; ended here, the settings are written as the menu goes.
    app->process().terminate();
    if (!app->process().waitForFinished(8000)) {
        ASSERT_TRUE(windowShown(kSaveQuestion)) << titles().toStdString();
        input.focusWindowTitled(kSaveQuestion);
        input.key("n", kAlt);
        ASSERT_TRUE(app->process().waitForFinished(20000));
    }
    const QSettings settings(folder.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("App/Panels/statusBar")).toString(), QStringLiteral("false"));
    EXPECT_EQ(settings.value(QStringLiteral("App/Panels/displayAllSheets")).toString(), QStringLiteral("false"));
    EXPECT_EQ(settings.value(QStringLiteral("Canvas/Workspace/snapping")).toString(), QStringLiteral("false"));
    EXPECT_EQ(settings.value(QStringLiteral("Canvas/Workspace/snapToCorners")).toString(), QStringLiteral("true"));
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
}

// The Variations, Sheet and Items entries the other journeys leave out:
// Previous Variation (Alt+[) shows another stored variation each time; the Layout To Contact Sheet key (L) lays the selection out; a text's
// point size goes up (Shift++) and down (Shift+-) by one point; Edit Item
// types into the selected text; Linked Items... shows its panel; Delete
// Current Sheet takes the current of two sheets away.
TEST_F(CanvasMenuCoverageRun, VariationSheetAndItemEntriesChangeTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QPoint artwork(790, 400);
    const QRect frame = window();
    auto child = [&](const QString &name) {
        for (const QJsonValue &value : children())
            if (value.toObject().value(QStringLiteral("name")).toString() == name)
                return value.toObject();
        return QJsonObject();
    };

    // Previous Variation, twice: another stored variation each time, which
    // the artwork's colour shows.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        const QColor before = grabScreen().pixelColor(at(artwork));
        focusWindow();
        input.key("bracketleft", kAlt);
        EXPECT_TRUE(waitFor([&] { return !nearColour(grabScreen().pixelColor(at(artwork)), before, 2); }, 10000))
            << shot(QStringLiteral("CoveragePreviousVariation")).toStdString();
    }

    // Every item laid out by its key: one column of two rows.
    focusWindow();
    ASSERT_TRUE(changesWindow([&] { input.key("a", kCtrl); }));
    ASSERT_TRUE(changesWindow([&] { input.key("l"); }));
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_DOUBLE_EQ(number(child(QStringLiteral("Photo")), "width"), 50);
    EXPECT_DOUBLE_EQ(number(child(QStringLiteral("Artwork")), "localTransform.position.y"), 50);
    EXPECT_TRUE(changesWindow([&] { input.key("z", kCtrl); }));

    // A new text, still selected once typing ends; typed into once it shows.
    const QRect canvas = frame.adjusted(10, 30, -10, -200);
    const QImage withoutText = grabScreen();
    logMark = folder.log().size();
    input.key("t", kCtrl);
    EXPECT_TRUE(waitFor([&] { return changedPixels(withoutText, grabScreen(), canvas) > 50; }, 10000))
        << shot(QStringLiteral("CoverageNoText")).toStdString();
    ASSERT_TRUE(folder.itemTakesKeys(logMark)) << shot(QStringLiteral("CoverageTextNoKeys")).toStdString();
    ASSERT_TRUE(changesWindow([&] {
        input.type(QStringLiteral("Tim"));
        input.key("Escape");
    }));
    shot(QStringLiteral("CoverageTextTyped"));
    auto text = [&] {
        for (const QJsonValue &value : children())
            if (value.toObject().value(QStringLiteral("type")).toString().endsWith(QLatin1String("TextItem")))
                return value.toObject();
        return QJsonObject();
    };
    ASSERT_NO_FATAL_FAILURE(save());
    const double pixels = number(text(), "fontPixelSize");
    ASSERT_GT(pixels, 0) << treeText(project).toStdString();
    // One point at the document's 300 dpi.
    const double point = 300.0 / 72.0;
    const struct
    {
        const char *name;
        const char *key;
        double size;
    } sizes[] = {{"Increase Text Point Size", "equal", pixels + point}, {"Decrease Text Point Size", "minus", pixels}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.name);
        focusWindow();
        EXPECT_TRUE(changesWindow([&] { input.key(size.key, kShift); }));
        ASSERT_NO_FATAL_FAILURE(save());
        EXPECT_NEAR(number(text(), "fontPixelSize"), size.size, 0.01);
    }

    // Items > Edit Item with the text selected: typing goes into it once
    // the menu is gone and the text shows its editing background.
    const QImage notEditing = grabScreen();
    logMark = folder.log().size();
    ASSERT_TRUE(menus.chooseMenuEntry("Items", "Edit Item"));
    EXPECT_TRUE(waitFor([&] { return changedPixels(notEditing, grabScreen(), canvas) > 5000; }, 10000))
        << shot(QStringLiteral("CoverageNotEditing")).toStdString();
    ASSERT_TRUE(folder.itemTakesKeys(logMark)) << shot(QStringLiteral("CoverageEditNoKeys")).toStdString();
    // The text cursor blinks while editing, so the typed letters are awaited
    // rather than a still window.
    const QImage untyped = grabScreen();
    input.type(QStringLiteral("Zed"));
    EXPECT_TRUE(waitFor([&] { return changedPixels(untyped, grabScreen(), canvas) > 20; }, 10000));
    shot(QStringLiteral("CoverageEditItem"));
    EXPECT_TRUE(changesWindow([&] { input.key("Escape"); }));
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(treeText(project + QStringLiteral("/Assets")).contains(QStringLiteral("Zed")))
        << treeText(project).toStdString();

    // Items > Linked Items... with nothing selected: its panel shows.
    focusWindow();
    EXPECT_TRUE(changesWindow([&] { input.key("Escape"); }));
    const QImage without = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry("Items", "Linked Items..."));
    EXPECT_TRUE(waitFor([&] { return changedPixels(without, grabScreen(), frame) > 5000; }, 10000));
    screenSettles(frame);
    const QImage with = grabScreen();
    saveScreenshot(with, QStringLiteral("CoverageLinkedItems"));
    EXPECT_GT(changedPixels(without, with, frame), 5000);

    // Delete Current Sheet with two sheets and nothing selected.
    ASSERT_NO_FATAL_FAILURE(addSheetByReturn());
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(save());
    ASSERT_EQ(sheetsIn(documentPath()).size(), 2);
    const QImage twoSheets = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry("Sheet", "Delete Current Sheet"));
    EXPECT_TRUE(changesAndSettles(twoSheets, frame));
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(sheetsIn(documentPath()).size(), 1) << shot(QStringLiteral("CoverageSheetKept")).toStdString();
    quitAndCheckLog();
}
