// The canvas window's item commands used as a person uses them: the real
// program over a copy of the journeys' small project (a 200 x 100 sheet with
// a photo on its left half and a vector artwork on its right half), driven
// by keys and the pointer through the X server. What a command did is read
// back from the document the program saves and from the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>

#include <cmath>
#include <functional>

using namespace AppRun;

namespace {

// Places in the window, from its top left corner: the photo and the artwork
// as the window first fits the sheet.
const QPoint kPhoto(300, 300);
const QPoint kArtwork(790, 400);

class CanvasItemCommandsRun : public JourneyTest
{
public:
    // For the steps of the tables' rows.
    using JourneyTest::changesWindow;
    using JourneyTest::folder;
    using JourneyTest::input;
    using JourneyTest::logMark;
    using JourneyTest::saveNow;
    using JourneyTest::shot;
    using JourneyTest::window;
    QJsonObject sheet() const { return sheetsIn(documentPath()).at(0).toObject(); }
    bool coralAt(QPoint inWindow) const { return nearColour(grabScreen().pixelColor(at(inWindow)), sampleCoral()); }

    // Asks the program to quit: true when it asked to save first (the
    // program is then ended).
    bool askedOnQuit()
    {
        app->process().terminate();
        if (app->process().waitForFinished(8000))
            return false;
        const bool asked = input.windowTitles().contains(kSaveQuestion);
        shot(QStringLiteral("ItemCommandsQuitAsked"));
        app->process().kill();
        app->process().waitForFinished(10000);
        return asked;
    }
};

} // namespace

// Edit > Copy and Paste (Ctrl+C, Ctrl+V) add a copy of the selected item,
// which becomes the selection: Delete then takes the copy away and leaves
// the original.
TEST_F(CanvasItemCommandsRun, CopyAndPasteAddASelectedCopy)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
    input.key("c", kCtrl);
    input.key("v", kCtrl);
    // The copy may lie over the original: nothing to see change. The save
    // comes after the paste in the order the window takes its keys.
    screenSettles(window());
    shot(QStringLiteral("ItemCommandsPasted"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(children().size(), 3) << childNames().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(changesWindow([&] { input.key("Delete"); }));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childNames(), (QStringList{QStringLiteral("Photo"), QStringLiteral("Artwork")}));
    quitAndCheckLog();
}

// Undo right after a Duplicate and a Save takes the duplicate away.
TEST_F(CanvasItemCommandsRun, UndoAfterDuplicateAndSaveRemovesTheDuplicate)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
    // The duplicate lies a little off the original.
    ASSERT_TRUE(changesWindow([&] { input.key("d", kCtrl); }));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(children().size(), 3);
    EXPECT_TRUE(changesWindow([&] { input.key("z", kCtrl); }));
    shot(QStringLiteral("ItemCommandsDuplicateUndone"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childNames(), (QStringList{QStringLiteral("Photo"), QStringLiteral("Artwork")}));
    quitAndCheckLog();
}

// Zooming is no edit, and a saved project stays saved: quitting after
// either asks nothing, even after the thumbnails had their time.
TEST_F(CanvasItemCommandsRun, ZoomingAndSavingLeaveTheProjectUnmodified)
{
    const struct
    {
        const char *name;
        std::function<void(CanvasItemCommandsRun &)> steps;
    } rows[] = {
        {"zoom keys",
         [](CanvasItemCommandsRun &run) {
             for (const char *key : {"equal", "minus", "1", "2", "f"})
                 EXPECT_TRUE(run.changesWindow([&] { run.input.key(key); })) << key;
         }},
        {"a typed text, saved",
         [](CanvasItemCommandsRun &run) {
             // Typing goes to the new text once it shows.
             const QRect frame = run.window();
             const QImage before = grabScreen();
             run.logMark = run.folder.log().size();
             run.input.key("t", kCtrl);
             ASSERT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), frame) > 20; }, 10000))
                 << run.shot(QStringLiteral("ItemCommandsNoText")).toStdString();
             ASSERT_TRUE(run.folder.itemTakesKeys(run.logMark))
                 << run.shot(QStringLiteral("ItemCommandsTextNoKeys")).toStdString();
             EXPECT_TRUE(run.changesWindow([&] {
                 run.input.type(QStringLiteral("Hi"));
                 run.input.key("Escape");
             }));
             run.saveNow();
         }},
        {"a duplicate, saved",
         [](CanvasItemCommandsRun &run) {
             ASSERT_TRUE(run.changesWindow([&] { run.input.click(run.at(kPhoto)); }));
             EXPECT_TRUE(run.changesWindow([&] { run.input.key("d", kCtrl); }));
             run.saveNow();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows go on with the project the row before left.
        if (project.isEmpty())
            ASSERT_NO_FATAL_FAILURE(startOnSample());
        else
            ASSERT_NO_FATAL_FAILURE(startOn(project));
        row.steps(*this);
        if (HasFatalFailure())
            return;
        // The program's own timer writes the thumbnails a second after the
        // last change; nothing tells from outside that it ran.
        QThread::msleep(4000);
        EXPECT_FALSE(askedOnQuit());
    }
}

// The artwork's Export to SVG... cancelled in its file dialog writes nothing
// and says nothing: no "finished" message, no error.
TEST_F(CanvasItemCommandsRun, ACancelledExportToSvgReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QPoint artwork = at(kArtwork);
    ASSERT_TRUE(changesWindow([&] { input.click(artwork); }));
    // The part's menu, whose "Item Menu" holds the image's entries, opens
    // beside the pointer; each click waits until its menu shows (white over
    // the white artwork: its text and frame).
    const QRect besideThePointer(artwork, QSize(500, 400));
    const QImage noMenu = grabScreen();
    input.rightClick(artwork);
    ASSERT_TRUE(waitFor([&] { return changedPixels(noMenu, grabScreen(), besideThePointer) > 20; }, 10000))
        << shot(QStringLiteral("ItemCommandsSvgNoMenu")).toStdString();
    screenSettles(besideThePointer);
    const QImage noSubmenu = grabScreen();
    input.hoverAndClick(artwork + QPoint(80, 70));
    const QRect besideTheEntry(artwork + QPoint(200, 60), QSize(300, 300));
    ASSERT_TRUE(waitFor([&] { return changedPixels(noSubmenu, grabScreen(), besideTheEntry) > 20; }, 10000))
        << shot(QStringLiteral("ItemCommandsSvgNoSubmenu")).toStdString();
    screenSettles(besideThePointer);
    input.hoverAndClick(artwork + QPoint(270, 267));
    const QString dialog = QStringLiteral("Export recolored image as...");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(dialog); }, 10000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
        << shot(QStringLiteral("ItemCommandsSvgNoDialog")).toStdString();
    // Escape once the dialog is drawn; its name field's cursor blinks.
    ASSERT_TRUE(waitFor([&] { return distinctColours(grabScreen(), input.frameOfWindowTitled(dialog)) > 8; }, 20000))
        << shot(QStringLiteral("ItemCommandsSvgDialogUndrawn")).toStdString();
    input.key("Escape");
    ASSERT_TRUE(windowGone(dialog));
    // No message must come.
    ASSERT_TRUE(menus.inputHandled());
    const QString path = shot(QStringLiteral("ItemCommandsSvgCancelled"));
    EXPECT_FALSE(input.windowTitles().contains(QStringLiteral("Export to SVG finished"))) << path.toStdString();
    EXPECT_FALSE(input.windowTitles().contains(QStringLiteral("Error exporting to SVG image"))) << path.toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
}

// The Sheet menu's arranging and cropping on the sample's photo and
// artwork: each opens enabled for its selection and does what it says,
// which the saved document shows; undo takes it back. One program run takes the rows in
// turn.
TEST_F(CanvasItemCommandsRun, SheetMenuArrangesAndCrops)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    auto x = [&](const char *name) { return number(child(QLatin1String(name)), "localTransform.position.x"); };
    auto y = [&](const char *name) { return number(child(QLatin1String(name)), "localTransform.position.y"); };
    auto z = [&](const char *name) { return number(child(QLatin1String(name)), "localTransform.zIndex"); };
    auto width = [&](const char *name) { return number(child(QLatin1String(name)), "width"); };
    auto selectAll = [&] { input.key("a", kCtrl); };
    auto selectPhoto = [&] { input.click(at(kPhoto)); };
    auto undo = [&] { input.key("z", kCtrl); };
    const struct
    {
        const char *name;
        std::function<void()> select;
        QStringList entry; // in the Sheet menu; empty: the keys of select only
        std::function<void()> check;
    } rows[] = {
        // Side by side, the centres of both become the middle of the pair.
        {"Align Horizontal",
         selectAll,
         {"Align/Distribute", "Align Horizonal"},
         [&] {
             EXPECT_DOUBLE_EQ(x("Photo"), 50);
             EXPECT_DOUBLE_EQ(x("Artwork"), 50);
             EXPECT_DOUBLE_EQ(y("Artwork"), 0);
         }},
        {"Undo Align Horizontal",
         undo,
         {},
         [&] {
             EXPECT_DOUBLE_EQ(x("Photo"), 0);
             EXPECT_DOUBLE_EQ(x("Artwork"), 100);
         }},
        // Two items: one column of two rows, each cell 200 x 50.
        {"Layout To Contact Sheet",
         selectAll,
         {"Align/Distribute", "Layout To Contact Sheet"},
         [&] {
             EXPECT_DOUBLE_EQ(width("Photo"), 50);
             EXPECT_DOUBLE_EQ(width("Artwork"), 50);
             EXPECT_DOUBLE_EQ(y("Photo"), 0);
             EXPECT_DOUBLE_EQ(y("Artwork"), 50);
         }},
        {"Undo Layout",
         undo,
         {},
         [&] {
             EXPECT_DOUBLE_EQ(width("Photo"), 100);
             EXPECT_DOUBLE_EQ(y("Artwork"), 0);
         }},
        {"Move Forward", selectPhoto, {"Layer", "Move Forward"}, [&] { EXPECT_GT(z("Photo"), z("Artwork")); }},
        {"Move To Back", selectPhoto, {"Layer", "Move To Back"}, [&] { EXPECT_LT(z("Photo"), z("Artwork")); }},
        {"Move To Front", selectPhoto, {"Layer", "Move To Front"}, [&] { EXPECT_GT(z("Photo"), z("Artwork")); }},
        {"Move Backward", selectPhoto, {"Layer", "Move Backward"}, [&] { EXPECT_LT(z("Photo"), z("Artwork")); }},
        {"Crop Sheet to Selected Item",
         selectPhoto,
         {"Crop Sheet to Selected Item"},
         [&] {
             EXPECT_DOUBLE_EQ(sheet().value(QStringLiteral("width")).toDouble(), 100);
             EXPECT_DOUBLE_EQ(sheet().value(QStringLiteral("height")).toDouble(), 100);
         }},
        {"Undo Crop", undo, {}, [&] { EXPECT_DOUBLE_EQ(sheet().value(QStringLiteral("width")).toDouble(), 200); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        row.select();
        // The enabled entries follow the selection.
        screenSettles(window());
        if (!row.entry.isEmpty()) {
            ASSERT_TRUE(menus.chooseMenuPath(QStringList{QStringLiteral("Sheet")} + row.entry))
                << shot(QStringLiteral("ItemCommandsNoSheetMenu")).toStdString();
        }
        // A change of order shows nothing on the side-by-side items; the save
        // comes after the entry in the window's queue and is read back.
        screenSettles(window());
        ASSERT_NO_FATAL_FAILURE(saveNow());
        row.check();
        if (HasFailure()) {
            ADD_FAILURE() << shot(QStringLiteral("ItemCommandsSheetMenuFailed")).toStdString();
            break;
        }
    }
    shot(QStringLiteral("ItemCommandsSheetMenu"));
    quitAndCheckLog();
}

// Items > Lock Items / Unlock Items and Sheet > Lock Current Sheet / Unlock
// Current Sheet, seen by what Delete then does to the selected photo: a
// locked photo or a photo on a locked sheet stays, an unlocked one goes.
// Each entry's text follows the lock.
TEST_F(CanvasItemCommandsRun, LockingItemsAndTheSheetKeepsThePhotoFromDelete)
{
    const struct
    {
        const char *name;
        const char *menu;
        const char *unlock;
        bool reselect;
    } rows[] = {
        {"Lock Items", "Items", "Unlock Items", false},
        {"Lock Current Sheet", "Sheet", "Unlock Current Sheet", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString copy = copySample(QString::fromLatin1(row.name).split(QLatin1Char(' ')).last());
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOn(copy));
        auto photoShown = [&] {
            const QColor c = grabScreen().pixelColor(at(kPhoto));
            return qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 40;
        };
        ASSERT_TRUE(photoShown());
        ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
        ASSERT_TRUE(menus.chooseMenuEntry(row.menu, row.name));
        screenSettles(window());
        // A click picks no locked item; the sheet's lock let its photo go.
        if (row.reselect) {
            ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
        }
        input.key("Delete");
        // Nothing must change.
        ASSERT_TRUE(menus.inputHandled());
        screenSettles(window());
        EXPECT_TRUE(photoShown()) << shot(QStringLiteral("ItemCommandsLockedDeleted")).toStdString();
        shot(QStringLiteral("ItemCommandsLocked"));
        ASSERT_TRUE(menus.chooseMenuEntry(row.menu, row.unlock));
        screenSettles(window());
        input.click(at(kPhoto));
        screenSettles(window());
        input.key("Delete");
        EXPECT_TRUE(waitFor([&] { return !photoShown(); }, 5000))
            << shot(QStringLiteral("ItemCommandsUnlockedKept")).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_EQ(childNames(), QStringList{QStringLiteral("Artwork")});
        quitAndCheckLog();
    }
}

// The swatch and material removals on the artwork coloured by the first
// variation: Alt+R (its children) and Items > Remove Materials each take
// the coral away; undo brings it back.
TEST_F(CanvasItemCommandsRun, SwatchAndMaterialRemovalsTakeTheArtworksColour)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    input.key("bracketright", kAlt);
    ASSERT_TRUE(waitFor([&] { return coralAt(kArtwork); }, 10000))
        << shot(QStringLiteral("ItemCommandsNoCoral")).toStdString();
    const struct
    {
        const char *name;
        int clicks; // on the artwork: the item, then its part
        const char *key;
        QStringList modifiers;
    } rows[] = {
        {"Remove Child Swatches", 1, "r", kAlt},
        // Without a key: from the Items menu.
        {"Remove Materials", 1, nullptr, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        // A click beside the sheet clears the selection first.
        input.click(at(QPoint(40, 700)));
        screenSettles(window());
        for (int click = 0; click < row.clicks; ++click)
            ASSERT_TRUE(changesWindow([&] { input.click(at(kArtwork)); })) << click;
        if (row.key) {
            input.key(row.key, row.modifiers);
        } else {
            ASSERT_TRUE(menus.chooseMenuEntry("Items", row.name));
        }
        EXPECT_TRUE(waitFor([&] { return !coralAt(kArtwork); }, 5000))
            << shot(QStringLiteral("ItemCommandsStillCoral")).toStdString();
        shot(QStringLiteral("ItemCommandsColourRemoved"));
        input.key("z", kCtrl);
        EXPECT_TRUE(waitFor([&] { return coralAt(kArtwork); }, 5000))
            << shot(QStringLiteral("ItemCommandsRemovalNotUndone")).toStdString();
    }
    // The picked variation is a change of the project's.
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
}

// Next Item Variant (]) and Items > Previous Item Variant switch the photo
// between the two pictures of its folder.
TEST_F(CanvasItemCommandsRun, ItemVariantsSwitchThePhotosPicture)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty());
    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(QColor(20, 40, 220));
    ASSERT_TRUE(blue.save(project + QStringLiteral("/Assets/Photo/photo2.png")));
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    const QColor shownBlue(20, 40, 220);
    auto photoBlue = [&] { return nearColour(grabScreen().pixelColor(at(kPhoto)), shownBlue, 10); };
    ASSERT_FALSE(photoBlue());
    ASSERT_TRUE(changesWindow([&] { input.click(at(kPhoto)); }));
    input.key("bracketright");
    EXPECT_TRUE(waitFor(photoBlue, 5000)) << shot(QStringLiteral("ItemCommandsNextVariant")).toStdString();
    shot(QStringLiteral("ItemCommandsNextVariant"));
    ASSERT_TRUE(menus.chooseMenuEntry("Items", "Previous Item Variant"));
    EXPECT_TRUE(waitFor([&] { return !photoBlue(); }, 5000))
        << shot(QStringLiteral("ItemCommandsPreviousVariant")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
}
