// The canvas window's menu entries and keys, used as a person uses them: the
// real program over a copy of the saved sample project, driven by keys and
// the pointer through the X server. What an entry did is read back from the
// document the program saves, from the window titles and from the screen.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <functional>

using namespace AppRun;

namespace {

class CanvasMenusRun : public JourneyTest
{ };

// Waits until an in-window dialog (or its going) changes the window from a
// picture taken before the key that opened (or closed) it.
bool dialogShown(const QImage &before, const QRect &window)
{
    return waitFor([&] { return changedPixels(before, grabScreen(), window) > 2000; }, 10000);
}

} // namespace

// Add Sheet opens its dialog usable: Escape closes the dialog alone, and
// the dialog answered by typing and Return adds the named sheet.
TEST_F(CanvasMenusRun, AddSheetOpensUsableEscapeCancelsReturnAdds)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    const QImage idle = grabScreen();
    saveScreenshot(idle, QStringLiteral("AppMenusSample"));
    logMark = folder.log().size();
    input.key("n", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    ASSERT_TRUE(dialogShown(idle, window)) << shot(QStringLiteral("AppMenusNoAddSheet")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppMenusAddSheetNoField")).toStdString();
    shot(QStringLiteral("AppMenusAddSheetOpen"));
    input.key("Escape");
    waitFor([&] { return changedPixels(idle, grabScreen(), window) < 200; }, 10000);
    shot(QStringLiteral("AppMenusAddSheetCancelled"));
    ASSERT_EQ(app->process().state(), QProcess::Running) << "Escape ended the program";
    ASSERT_TRUE(input.windowTitles().contains(title));

    logMark = folder.log().size();
    input.key("n", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    ASSERT_TRUE(dialogShown(idle, window)) << shot(QStringLiteral("AppMenusNoAddSheet")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppMenusAddSheetNoField")).toStdString();
    input.type(QStringLiteral("Back"));
    const QImage typed = grabScreen();
    saveScreenshot(typed, QStringLiteral("AppMenusAddSheetTyped"));
    input.key("Return");
    EXPECT_TRUE(dialogShown(typed, window)) << shot(QStringLiteral("AppMenusAddSheetStays")).toStdString();
    screenSettles(window);
    save();
    const QJsonArray sheets = sheetsIn(documentPath());
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Back"));
    quitAndCheckLog();
}

// Where the chooser's places are, from its top left corner.
const QPoint kChooserLocation(565, 17);
const QPoint kChooserFirst(297, 101);
// A stretch of the sheet's empty right half.
const QPoint kSheetFrom(696, 246);
const QPoint kSheetTo(796, 346);

// Every way to insert that asks for a resource: the chooser opens, Escape
// closes it and inserts nothing, and where the sample holds a fitting
// resource, picking it inserts it. One program run takes the rows in turn;
// every pick is saved, and the document then holds exactly what was picked.
TEST_F(CanvasMenusRun, InsertsThatChooseOpenTheChooserAndInsertThePick)
{
    enum class Open
    {
        MenuEntry,
        Key,
        PlaceTool
    };
    const struct
    {
        const char *name;
        Open open;
        const char *entry; // in the Items menu
        const char *key;
        const char *chooser;
        bool picks; // the sample's photo
    } rows[] = {
        {"Add Image", Open::MenuEntry, "Add Image...", nullptr, "Select Image...", true},
        {"Add Hueloom Asset", Open::MenuEntry, "Add Hueloom Asset...", nullptr, "Select Hueloom asset...", false},
        {"Add Hueloom Asset (Advanced)", Open::MenuEntry, "Add Hueloom Asset (Advanced)...", nullptr,
         "Select Hueloom asset...", false},
        {"Insert anything", Open::Key, nullptr, "i", "Select asset...", true},
        {"Place Tool", Open::PlaceTool, nullptr, "p", "Select asset...", true},
    };
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    int expected = 2;
    bool shotTaken = false;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString chooserTitle = QLatin1String(row.chooser);
        auto open = [&] {
            input.focusWindowTitled(kTitleSuffix);
            switch (row.open) {
            case Open::MenuEntry:
                if (!menus.chooseMenuEntry("Items", row.entry))
                    return false;
                break;
            case Open::Key:
                input.key(row.key);
                break;
            case Open::PlaceTool:
                input.key(row.key);
                input.drag(window.topLeft() + kSheetFrom, window.topLeft() + kSheetTo);
                break;
            }
            return windowShown(chooserTitle);
        };
        ASSERT_TRUE(open()) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                            << shot(QStringLiteral("AppMenusNoChooser")).toStdString() << "\n"
                            << notes().toStdString() << app->standardError().toStdString();
        ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
        input.key("Escape");
        ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(chooserTitle); }, 10000));
        if (row.open == Open::PlaceTool)
            input.key(row.key); // the cancelled placing left the tool on

        if (row.picks) {
            ASSERT_TRUE(open());
            ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
            const QRect chooser = input.frameOfWindowTitled(chooserTitle);
            // The photo's folder typed into the location field once the
            // chooser is drawn; its one picture comes first.
            screenSettles(chooser);
            input.click(chooser.topLeft() + kChooserLocation);
            input.key("a", {QStringLiteral("Control_L")});
            input.type(project + QStringLiteral("/Assets/Photo"));
            input.key("Return");
            // The double-click takes the picture once the folder is listed.
            ASSERT_TRUE(
                waitFor([&] { return photoLike(grabScreen().pixelColor(chooser.topLeft() + kChooserFirst)); }, 10000))
                << shot(QStringLiteral("AppMenusChooserNotListed")).toStdString();
            screenSettles(chooser.adjusted(235, 40, 0, -60));
            if (!shotTaken) {
                shot(QStringLiteral("AppMenusChooser"));
                shotTaken = true;
            }
            input.doubleClick(chooser.topLeft() + kChooserFirst);
            ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(chooserTitle); }, 10000))
                << shot(QStringLiteral("AppMenusChooserStays")).toStdString();
            ++expected;
        }
        // Saving after a pick; a cancel's slip would show in the next count.
        if (!row.picks)
            continue;
        screenSettles(window);
        input.focusWindowTitled(kTitleSuffix);
        save();
        const QJsonArray sheets = sheetsIn(documentPath());
        ASSERT_EQ(sheets.size(), 1);
        const QJsonArray items = sheets.at(0).toObject().value(QStringLiteral("children")).toArray();
        ASSERT_EQ(items.size(), expected) << shot(QStringLiteral("AppMenusInserted")).toStdString();
        {
            const QJsonObject item = items.last().toObject();
            EXPECT_EQ(item.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::ImageItem"));
            EXPECT_TRUE(item.value(QStringLiteral("brookhold")).toString().endsWith(QStringLiteral("photo.png")))
                << item.value(QStringLiteral("brookhold")).toString().toStdString();
            // A placed item takes the dragged size (100 pixels at the sheet's
            // zoom of about 5), a chosen one its picture's (64).
            const double width = item.value(QStringLiteral("width")).toDouble();
            if (row.open == Open::PlaceTool)
                EXPECT_NEAR(width, 20, 3);
            else
                EXPECT_DOUBLE_EQ(width, 64);
        }
    }
    quitAndCheckLog();
}

// Add Text and the Text Tool make a text of the item's own that is typed
// into at once: the keys that are also the window's one-key commands (T, i,
// m, P, digits) become text, and the item is saved with its source.
TEST_F(CanvasMenusRun, NewTextsAreTypedIntoAtOnce)
{
    const struct
    {
        const char *name;
        bool placed;
        const char *typed;
    } rows[] = {
        {"Add Text", false, "Tim"},
        {"Text Tool", true, "Pm1"},
    };
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    // Above the toolbar, whose buttons show the tool taken.
    const QRect sheet = window.adjusted(10, 30, -10, -200);
    int expected = 2;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        input.focusWindowTitled(kTitleSuffix);
        const QImage before = grabScreen();
        logMark = folder.log().size();
        if (row.placed) {
            input.key("t");
            input.drag(window.topLeft() + kSheetFrom, window.topLeft() + kSheetTo);
        } else {
            input.key("t", {QStringLiteral("Control_L")});
        }
        // Typing goes to the text once it shows on the sheet.
        EXPECT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), sheet) > 50; }, 10000))
            << shot(QStringLiteral("AppMenusNoText")).toStdString();
        ASSERT_TRUE(folder.itemTakesKeys(logMark)) << shot(QStringLiteral("AppMenusTextNoKeys")).toStdString();
        const QImage untyped = grabScreen();
        input.type(QLatin1String(row.typed));
        EXPECT_TRUE(waitFor([&] { return changedPixels(untyped, grabScreen(), sheet) > 20; }, 10000));
        shot(QStringLiteral("AppMenusTextEditing%1").arg(expected - 1));
        EXPECT_EQ(input.windowTitles().filter(QStringLiteral("Select")).size(), 0)
            << input.windowTitles().join(QStringLiteral(", ")).toStdString();
        input.key("Escape");
        save();
        ++expected;
        const QJsonArray items = children();
        ASSERT_EQ(items.size(), expected) << treeText(project).toStdString();
        const QJsonObject item = items.last().toObject();
        EXPECT_EQ(item.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::TextItem"));
        EXPECT_FALSE(item.value(QStringLiteral("brookhold")).toString().isEmpty());
        // One save writes the document and the text's own file in turn: the
        // document may be on disk a moment before the text.
        EXPECT_TRUE(waitFor([&] { return treeText(project).contains(QLatin1String(row.typed)); }, 10000))
            << treeText(project).toStdString();
    }
    // Some time after the edit the project counts as modified again with
    // nothing changed on disk, and quitting would ask; the program is ended
    // here instead.
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// The Edit, Items and Variations keys on the sample's two pictures. One
// program run takes the rows in turn; each row's keys change the document,
// which is saved and read back.
TEST_F(CanvasMenusRun, EditItemAndVariationKeysChangeTheDocument)
{
    const QStringList ctrl{QStringLiteral("Control_L")};
    const QStringList ctrlShift{QStringLiteral("Control_L"), QStringLiteral("Shift_L")};
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    // The photo fills the sheet's left half.
    const QPoint photo = window.topLeft() + QPoint(300, 300);
    auto photoItem = [&] {
        for (const QJsonValue &child : children())
            if (child.toObject().value(QStringLiteral("name")).toString() == QStringLiteral("Photo"))
                return child.toObject();
        return QJsonObject();
    };
    const struct
    {
        const char *name;
        std::function<void()> keys;
        std::function<void()> check;
    } rows[] = {
        {"Duplicate Item",
         [&] {
             input.click(photo);
             input.key("d", ctrl);
         },
         [&] { EXPECT_EQ(children().size(), 3); }},
        {"Delete Item", [&] { input.key("Delete"); }, [&] { EXPECT_EQ(children().size(), 2); }},
        // Every item: a second click on one spot would pick what lies below.
        {"Select All and Lock Items",
         [&] {
             input.key("a", ctrl);
             input.key("l", ctrl);
         },
         [&] { EXPECT_TRUE(photoItem().value(QStringLiteral("locked")).toBool()); }},
        {"Unlock Items", [&] { input.key("l", ctrl); },
         [&] { EXPECT_FALSE(photoItem().value(QStringLiteral("locked")).toBool()); }},
        {"Hide Items", [&] { input.key("k", ctrl); },
         [&] { EXPECT_FALSE(photoItem().value(QStringLiteral("visible")).toBool()); }},
        {"Show Items", [&] { input.key("k", ctrl); },
         [&] { EXPECT_TRUE(photoItem().value(QStringLiteral("visible")).toBool()); }},
        {"Select All and Group Items",
         [&] {
             input.key("a", ctrl);
             input.key("g", ctrl);
         },
         [&] {
             ASSERT_EQ(children().size(), 1);
             EXPECT_EQ(children().at(0).toObject().value(QStringLiteral("type")).toString(),
                       QStringLiteral("Hueloom::Canvas::GroupItem"));
         }},
        {"Ungroup Items", [&] { input.key("g", ctrlShift); }, [&] { EXPECT_EQ(children().size(), 2); }},
        {"Add Variation", [&] { input.key("equal", ctrlShift); },
         [&] {
             EXPECT_EQ(sheetsIn(documentPath()).at(0).toObject().value(QStringLiteral("variations")).toArray().size(),
                       4);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        input.focusWindowTitled(kTitleSuffix);
        // The save key is taken after the row's keys.
        row.keys();
        screenSettles(window);
        save();
        row.check();
        if (HasFatalFailure())
            break;
    }
    shot(QStringLiteral("AppMenusEdited"));
    quitAndCheckLog();
}

// How many pixels of the sample's photo (the one colourful thing on the
// sheet) the screen shows inside the region.
int photoPixels(const QImage &screen, const QRect &region)
{
    int count = 0;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            const int high = qMax(c.red(), qMax(c.green(), c.blue()));
            const int low = qMin(c.red(), qMin(c.green(), c.blue()));
            if (high - low > 40)
                ++count;
        }
    return count;
}

// The bounds of the white of the screen inside a region: the sheet of a new
// project, which the window fits into its middle.
QRect whiteBounds(const QImage &screen, const QRect &region)
{
    QRect bounds;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (screen.pixel(x, y) == qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// New Project, the status bar's first hint, from the program's own start:
// its dialog takes the typed name and size, Escape closes the dialog alone,
// and Return makes the project of that size, whose sheet the window shows.
TEST_F(CanvasMenusRun, NewProjectOpensUsableEscapeCancelsReturnCreates)
{
    ASSERT_NO_FATAL_FAILURE(startEmpty());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    const QRect canvas = window.adjusted(10, 30, -10, -50);
    const QImage idle = grabScreen();
    const QRect before = whiteBounds(idle, canvas);
    // The start-up sheet is 1920 x 1080.
    ASSERT_NEAR(double(before.width()) / before.height(), 1920.0 / 1080.0, 0.05);
    // Typing goes to the dialog once it shows (its name field blinks).
    const auto dialogShown
        = [&] { return waitFor([&] { return changedPixels(idle, grabScreen(), window) > 2000; }, 10000); };

    logMark = folder.log().size();
    input.key("n", {QStringLiteral("Control_L")});
    ASSERT_TRUE(dialogShown()) << shot(QStringLiteral("AppMenusNoNewProject")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppMenusNewProjectNoField")).toStdString();
    input.type(QStringLiteral("Poster"));
    input.key("Escape");
    waitFor([&] { return changedPixels(idle, grabScreen(), window) < 200; }, 10000);
    ASSERT_EQ(app->process().state(), QProcess::Running) << "Escape ended the program";
    ASSERT_TRUE(input.windowTitles().contains(title));

    // Name, then past the preset and size choices to the width and height.
    logMark = folder.log().size();
    input.key("n", {QStringLiteral("Control_L")});
    ASSERT_TRUE(dialogShown()) << shot(QStringLiteral("AppMenusNoNewProject")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppMenusNewProjectNoField")).toStdString();
    input.type(QStringLiteral("Poster"));
    ASSERT_TRUE(tabTo(QStringLiteral("widthField"))) << shot(QStringLiteral("AppMenusNoWidthField")).toStdString();
    input.key("a", {QStringLiteral("Control_L")});
    input.type(QStringLiteral("600"));
    ASSERT_TRUE(tabTo(QStringLiteral("heightField"))) << shot(QStringLiteral("AppMenusNoHeightField")).toStdString();
    input.key("a", {QStringLiteral("Control_L")});
    input.type(QStringLiteral("600"));
    shot(QStringLiteral("AppMenusNewProject"));
    input.key("Return");
    QImage screen;
    QRect after;
    waitFor(
        [&] {
            screen = grabScreen();
            after = whiteBounds(screen, canvas);
            return !after.isEmpty() && qAbs(double(after.width()) / after.height() - 1.0) < 0.05;
        },
        10000);
    const QString path = saveScreenshot(screen, QStringLiteral("AppMenusNewProjectCreated"));
    ASSERT_FALSE(after.isEmpty()) << path.toStdString();
    EXPECT_NEAR(double(after.width()) / after.height(), 1.0, 0.05) << path.toStdString();
    EXPECT_TRUE(input.windowTitles().contains(title));
    quitAndCheckLog();
}

// The View menu's zoom keys, measured by the photo's area on the screen: the
// sheet is 200 x 100 units and the photo 100 x 100, so actual size shows
// 10000 of its pixels and half size a quarter of that.
TEST_F(CanvasMenusRun, ZoomKeysShowTheSheetAtTheirSize)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    // Above the toolbar, below the menu bar.
    const QRect canvas(window.left() + 10, window.top() + 30, window.width() - 20, 650);
    auto shown = [&] { return photoPixels(grabScreen(), canvas); };
    const int fitted = shown();
    ASSERT_GT(fitted, 150000) << shot(QStringLiteral("AppMenusZoomStart")).toStdString();
    const struct
    {
        const char *name;
        const char *key;
        int low, high;
    } rows[] = {
        {"Actual size", "1", 9000, 11000},
        {"Half size", "2", 2200, 2800},
        {"Zoom to Fit", "f", fitted - 2000, fitted + 2000},
        {"Zoom In", "equal", fitted + 2000, 10000000},
        {"Zoom Out", "minus", fitted - 2000, fitted + 2000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        input.key(row.key);
        int count = 0;
        EXPECT_TRUE(waitFor(
            [&] {
                count = shown();
                return count >= row.low && count <= row.high;
            },
            5000))
            << count << " " << shot(QStringLiteral("AppMenusZoom")).toStdString();
    }
    // The opened project counts as modified by now, and quitting would ask;
    // the program is ended here instead.
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// With unsaved changes, Close Project (Ctrl+W) and Exit (Ctrl+Q) ask first
// and Escape in the question changes nothing; Consolidate Project's dialog
// opens usable from the File menu and Escape closes it alone.
TEST_F(CanvasMenusRun, CloseAndExitAskFirstAndConsolidateOpensUsable)
{
    const QString question = QStringLiteral("Save current workspace?");
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    // An unsaved change: a new sheet, by Return once the dialog shows.
    const QImage idle = grabScreen();
    logMark = folder.log().size();
    input.key("n", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    ASSERT_TRUE(dialogShown(idle, window)) << shot(QStringLiteral("AppMenusNoAddSheet")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppMenusAddSheetNoField")).toStdString();
    const QImage withDialog = grabScreen();
    input.key("Return");
    EXPECT_TRUE(changesAndSettles(withDialog, window)) << shot(QStringLiteral("AppMenusNoNewSheet")).toStdString();
    const struct
    {
        const char *name;
        const char *key;
    } rows[] = {{"Close Project", "w"}, {"Exit", "q"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        input.focusWindowTitled(kTitleSuffix);
        const QImage before = grabScreen();
        input.key(row.key, {QStringLiteral("Control_L")});
        ASSERT_TRUE(windowShown(question)) << shot(QStringLiteral("AppMenusNoQuestion")).toStdString();
        // Mapped is not drawn: the question's text and buttons must be on screen.
        const QRect box = input.frameOfWindowTitled(question);
        ASSERT_TRUE(waitFor(
            [&] {
                const QImage now = grabScreen();
                return changedPixels(before, now, box) > box.width() * box.height() / 16
                       && distinctColours(now, box) > 10;
            },
            10000))
            << shot(QStringLiteral("AppMenusQuestionUndrawn")).toStdString();
        screenSettles(box);
        shot(QStringLiteral("AppMenusSaveQuestion") + QLatin1String(row.key));
        input.focusWindowTitled(question);
        input.key("Escape");
        ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(question); }, 10000));
        ASSERT_EQ(app->process().state(), QProcess::Running);
        EXPECT_TRUE(input.windowTitles().contains(title));
    }

    // File > Consolidate Project.
    input.focusWindowTitled(kTitleSuffix);
    screenSettles(window);
    const QImage withoutDialog = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry("File", "Consolidate Project"));
    // Escape goes to the dialog once it shows.
    ASSERT_TRUE(dialogShown(withoutDialog, window)) << shot(QStringLiteral("AppMenusNoConsolidate")).toStdString();
    screenSettles(window);
    shot(QStringLiteral("AppMenusConsolidate"));
    input.key("Escape");
    waitFor([&] { return changedPixels(withoutDialog, grabScreen(), window) < 200; }, 10000);
    ASSERT_EQ(app->process().state(), QProcess::Running) << "Escape ended the program";
    EXPECT_TRUE(input.windowTitles().contains(title));
    // The sheet is still there to be saved: nothing was lost on the way.
    save();
    EXPECT_EQ(sheetsIn(documentPath()).size(), 2);
    quitAndCheckLog();
}

// The Sheet menu's keys and its Duplicate entry, with the sample's card and
// a second sheet of 1920 x 1080: each of the previous and next keys fits the
// sheet it makes current, never above actual size, so the card's photo shows
// at its 10000 pixels or tiny beside the big sheet; the copy is one of the
// current sheet.
TEST_F(CanvasMenusRun, SheetKeysMoveBetweenSheetsAndDuplicateAddsOne)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRect window = input.frameOfWindowTitled(kTitleSuffix);
    const QRect canvas(window.left() + 10, window.top() + 30, window.width() - 20, 650);
    const QImage idle = grabScreen();
    logMark = folder.log().size();
    input.key("n", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    ASSERT_TRUE(dialogShown(idle, window)) << shot(QStringLiteral("AppMenusNoAddSheet")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppMenusAddSheetNoField")).toStdString();
    input.key("Return");
    // The new sheet is current and fitted first.
    ASSERT_TRUE(waitFor([&] { return photoPixels(grabScreen(), canvas) < 5000; }, 5000))
        << shot(QStringLiteral("AppMenusSheets")).toStdString();
    const QStringList shift{QStringLiteral("Shift_L")};
    const struct
    {
        const char *name;
        const char *key;
        bool cardShown;
    } rows[] = {
        {"Previous Sheet", "bracketleft", true},
        {"Next Sheet", "bracketright", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        input.key(row.key, shift);
        int count = 0;
        EXPECT_TRUE(waitFor(
            [&] {
                count = photoPixels(grabScreen(), canvas);
                return row.cardShown ? count > 9000 && count < 11000 : count < 5000;
            },
            5000))
            << count << " " << shot(QStringLiteral("AppMenusSheets")).toStdString();
    }

    // A copy of the current sheet, the menu's way.
    // The copy is shown once made.
    bool chosen = false;
    ASSERT_TRUE(changesWindow([&] { chosen = menus.chooseMenuEntry("Sheet", "Duplicate Current Sheet"); }));
    ASSERT_TRUE(chosen);
    save();
    const QJsonArray sheets = sheetsIn(documentPath());
    ASSERT_EQ(sheets.size(), 3);
    // The copy of the current sheet, the new one.
    EXPECT_EQ(sheets.at(2).toObject().value(QStringLiteral("width")).toDouble(), 1920);
    quitAndCheckLog();
}
