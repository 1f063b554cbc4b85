// The canvas window's entries that act on a 3D item, from its menus: on the
// canvas, the item's looks imported as variations and its flat colours; in
// the 3D edit mode, the project saved in place or as a copy and an edit of
// the project undone and redone. Each entry is first opened and left with
// Escape, which changes nothing, then taken.
#include "SlxRunSupport.h"

#include <QDir>

using namespace AppRun;

namespace {


// The entries, by their menus' titles and their texts.
const QStringList kImportVariations{QStringLiteral("Variations"), QStringLiteral("Import Variations from SLX project")};
const QStringList kToggleFlatColors{QStringLiteral("Items"), QStringLiteral("Toggle Flat Color Mode")};
// File and Edit in the 3D edit mode.
const QStringList kSaveSlx{QStringLiteral("File"), QStringLiteral("Save SLX Project")};
const QStringList kSaveSlxCopyAs{QStringLiteral("File"), QStringLiteral("Save SLX Project Copy As...")};
const QStringList kUndo{QStringLiteral("Edit"), QStringLiteral("Undo")};
const QStringList kRedo{QStringLiteral("Edit"), QStringLiteral("Redo")};

const QString kSaveProjectDialog = QStringLiteral("Save Project");

class CanvasSlxCommandsRun : public SlxRunFixture
{
protected:
    QRect frame() const { return input.frameOfWindowTitled(QStringLiteral(" - Hueloom")); }

    // Walks to the entry and leaves the menu with Escape.
    void cancelEntry(const QStringList &entry, const QString &shot)
    {
        ASSERT_TRUE(menus.cancelMenuPath(entry, shot + QStringLiteral("Menu")));
    }
    // Walks to the entry and takes it.
    void takeEntry(const QStringList &entry, const QString &shot)
    {
        ASSERT_TRUE(menus.chooseMenuPath(entry, shot + QStringLiteral("Menu")));
    }

    // The project's looks as saved, once a save has written that many: the
    // file cannot be read while it is being written.
    QStringList looksOnceSaved(int expected)
    {
        QStringList looks;
        waitFor(
            [&] {
                looks = savedLooks(project);
                return looks.size() == expected;
            },
            20000);
        return looks;
    }
};

// The part's share of the screen: how many of its pixels (every second one
// each way) the predicate takes.
int count(const QImage &screen, const QRect &region, const std::function<bool(const QColor &)> &match)
{
    int n = 0;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            n += match(screen.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The pixels of the part that differ from the other picture's.
int changed(const QImage &a, const QImage &b, const QRect &region)
{
    int n = 0;
    const QRect r = region.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            n += qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) > 30 ? 1 : 0;
        }
    return n;
}

// The project with a second look, "Blue", beside the red "Original".
class CanvasSlxItemRun : public CanvasSlxCommandsRun
{
protected:
    void SetUp() override { writeTheProject({QStringLiteral("--two-looks")}); }
};

// The project with its one look, "Original".
class CanvasSlxEditRun : public CanvasSlxCommandsRun
{
protected:
    void SetUp() override { writeTheProject({}); }
};

} // namespace

// On the canvas, the selected 3D item: Toggle Flat Color Mode shows the
// project's plain colours in place of its lit render and Ctrl+F takes them
// back; Import Variations from SLX project makes a variation of each look,
// so that Previous Variation (to the last one, the "Blue" look's) shows the
// item blue.
TEST_F(CanvasSlxItemRun, FlatColoursAndTheLooksImportedAsVariations)
{
    openOnCanvas(QStringLiteral("CanvasSlxItemOnCanvas"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    const QImage unselected = grabScreen();
    input.click(part.center());
    // Selected, its marks drawn, before the picture everything is measured against.
    ASSERT_TRUE(changesAndSettles(unselected, frame()))
        << saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxNotSelected")).toStdString();
    const QImage lit = grabScreen();
    saveScreenshot(lit, QStringLiteral("CanvasSlxItemSelected"));
    // Inside the part, clear of the selection's frame.
    const QRect inner = part.adjusted(part.width() / 8, part.height() / 8, -part.width() / 8, -part.height() / 8);
    const int many = inner.width() * inner.height() / 4 / 4;

    ASSERT_NO_FATAL_FAILURE(cancelEntry(kToggleFlatColors, QStringLiteral("CanvasSlxFlatCancelled")));
    ASSERT_TRUE(menus.inputHandled());
    EXPECT_LT(changed(lit, grabScreen(), inner), many / 20)
        << saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxFlatCancelled")).toStdString();

    ASSERT_NO_FATAL_FAILURE(takeEntry(kToggleFlatColors, QStringLiteral("CanvasSlxFlat")));
    QImage screen;
    const bool flat = waitFor(
        [&] {
            screen = grabScreen();
            return changed(lit, screen, inner) > many / 2;
        },
        30000);
    QString path = saveScreenshot(screen, QStringLiteral("CanvasSlxFlat"));
    ASSERT_TRUE(flat) << changed(lit, screen, inner) << " of " << many << " " << path.toStdString();
    // Still the look's red, unlit.
    EXPECT_GT(count(screen, inner, [](const QColor &c) { return c.red() - c.green() > 60; }), many / 2)
        << path.toStdString();

    input.key("f", kCtrl);
    const bool back = waitFor([&] { return changed(lit, grabScreen(), inner) < many / 20; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxFlatAgain"));
    EXPECT_TRUE(back) << changed(lit, grabScreen(), inner) << " " << path.toStdString();

    // Before the import the sheet has no variations to step through.
    const auto blue = [&] { return bluePart(grabScreen(), inner).width() > inner.width() / 2; };
    ASSERT_NO_FATAL_FAILURE(cancelEntry(kImportVariations, QStringLiteral("CanvasSlxImportCancelled")));
    input.key("bracketleft", {QStringLiteral("Alt_L")});
    ASSERT_TRUE(menus.inputHandled());
    path = saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxImportCancelled"));
    EXPECT_FALSE(blue()) << path.toStdString();
    EXPECT_FALSE(redPart(grabScreen(), inner).isEmpty()) << path.toStdString();

    ASSERT_NO_FATAL_FAILURE(takeEntry(kImportVariations, QStringLiteral("CanvasSlxImport")));
    screenSettles(frame());
    input.key("bracketleft", {QStringLiteral("Alt_L")});
    const bool shown = waitFor(blue, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxImported"));
    EXPECT_TRUE(shown) << path.toStdString() << "\n" << folder.log().right(3000).toStdString();

    // The canvas's changes only: the project file is as written.
    quitUnchanged(QStringLiteral("CanvasSlxItem"));
}

// In the 3D edit mode: a new look (the project window's Ctrl+=) undone from
// Edit > Undo and redone from Edit > Redo, then undone by Ctrl+Z and redone
// by Ctrl+Shift+Z, each state saved by File > Save SLX Project and read back
// from the file; Save SLX Project Copy As writes a copy that opens, and
// leaves the file the editor works on as it was.
TEST_F(CanvasSlxEditRun, SaveSaveACopyUndoAndRedoInTheEditMode)
{
    enterEditMode(QStringLiteral("CanvasSlxEditEntered"), "n");
    if (HasFatalFailure())
        return;
    const QStringList one{QStringLiteral("Original")};
    ASSERT_EQ(savedLooks(project), one);

    input.key("equal", kCtrl);
    screenSettles(frame());

    // Leaving Save with Escape writes nothing.
    ASSERT_NO_FATAL_FAILURE(cancelEntry(kSaveSlx, QStringLiteral("CanvasSlxSaveCancelled")));
    ASSERT_TRUE(menus.inputHandled());
    EXPECT_EQ(contents(project), original);

    // Saved with the new look.
    ASSERT_NO_FATAL_FAILURE(takeEntry(kSaveSlx, QStringLiteral("CanvasSlxSave")));
    QStringList looks = looksOnceSaved(2);
    ASSERT_EQ(looks.size(), 2) << looks.join(", ").toStdString() << " "
                               << saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxSaved")).toStdString();

    // A cancelled entry: saved after it, the file stays as it was (a save
    // of an unchanged project writes nothing).
    const auto cancelledAndSaved = [&](const QStringList &entry, const QString &shot) {
        const QByteArray before = contents(project);
        ASSERT_NO_FATAL_FAILURE(cancelEntry(entry, shot));
        input.key("s", kCtrl);
        // The save of an unchanged project writes nothing: it is over once
        // the next input is taken.
        ASSERT_TRUE(menus.inputHandled());
        EXPECT_EQ(contents(project), before) << savedLooks(project).join(", ").toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(cancelledAndSaved(kUndo, QStringLiteral("CanvasSlxUndoCancelled")));

    const struct
    {
        const char *name;
        bool byMenu;
        QStringList entry;
        const char *key;
        QStringList modifiers;
        int looks;
    } steps[] = {
        {"UndoFromTheMenu", true, kUndo, "", {}, 1},
        {"RedoFromTheMenu", true, kRedo, "", {}, 2},
        {"UndoByItsKey", false, {}, "z", kCtrl, 1},
        {"RedoByItsKey", false, {}, "z", kCtrlShift, 2},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const QString name = QStringLiteral("CanvasSlx") + QLatin1String(step.name);
        if (step.byMenu) {
            if (step.entry == kRedo) {
                ASSERT_NO_FATAL_FAILURE(cancelledAndSaved(kRedo, name + QStringLiteral("Cancelled")));
            }
            ASSERT_NO_FATAL_FAILURE(takeEntry(step.entry, name));
        } else {
            ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
            input.key(step.key, step.modifiers);
        }
        screenSettles(frame());
        // Saved by its key this time, as the entry's shortcut.
        input.key("s", kCtrl);
        looks = looksOnceSaved(step.looks);
        EXPECT_EQ(looks.size(), step.looks)
            << looks.join(", ").toStdString() << " " << saveScreenshot(grabScreen(), name).toStdString();
    }

    // A copy beside the project: Escape in its file dialog writes none.
    const QString copy = folder.path() + QStringLiteral("/Copy of Lit Part.slx");
    ASSERT_NO_FATAL_FAILURE(takeEntry(kSaveSlxCopyAs, QStringLiteral("CanvasSlxCopyCancelled")));
    ASSERT_TRUE(waitFor([&] { return input.windowTitles().contains(kSaveProjectDialog); }, 30000))
        << input.windowTitles().join(", ").toStdString() << " "
        << saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxNoCopyDialog")).toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kSaveProjectDialog));
    input.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(kSaveProjectDialog); }, 10000));
    const QByteArray saved = contents(project);
    const QStringList folderBefore = QDir(folder.path()).entryList(QDir::Files);

    // Another new look, then the copy, which has it while the file does not.
    // A click on the viewer's backdrop gives the project window the keys
    // that the menus took.
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.click(band.center());
    screenSettles(frame());
    input.key("equal", kCtrl);
    screenSettles(frame());
    ASSERT_NO_FATAL_FAILURE(takeEntry(kSaveSlxCopyAs, QStringLiteral("CanvasSlxCopy")));
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(kSaveProjectDialog); }, 30000))
        << input.windowTitles().join(", ").toStdString();
    // Typed once the dialog is drawn; its name field's cursor blinks.
    ASSERT_TRUE(waitFor(
        [&] { return distinctColours(grabScreen(), input.frameOfWindowTitled(kSaveProjectDialog)) > 8; }, 20000));
    input.key("a", kCtrl);
    input.type(copy);
    saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxCopyDialog"));
    input.key("Return");
    const bool written = waitFor([&] { return savedLooks(copy).size() == 3; }, 30000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxCopied"));
    ASSERT_TRUE(written) << savedLooks(copy).join(", ").toStdString() << " " << path.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), folderBefore.size() + 1);
    EXPECT_EQ(contents(project), saved) << "a copy leaves the project's own file";
    // The dialog gone, the editor is still there.
    EXPECT_TRUE(waitFor([&] { return !input.windowTitles().contains(kSaveProjectDialog); }, 10000));
    EXPECT_TRUE(waitFor([&] { return darkShare(grabScreen(), band) > 0.9; }, 10000))
        << "still editing " << darkShare(grabScreen(), band) << " " << path.toStdString();

    // The editor still works on the project's own file, which lacks the
    // latest look: leaving asks.
    EXPECT_TRUE(finishDiscarding(QStringLiteral("CanvasSlxEdit"), saved, 30000)) << "the latest look unsaved";
    if (HasFatalFailure())
        return;

    // The copy opens in the program as the project did.
    project = copy;
    original = contents(copy);
    openOnCanvas(QStringLiteral("CanvasSlxCopyOpened"), "n");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitFor([&] { return !litPart(grabScreen(), middle).isEmpty(); }, 10000))
        << saveScreenshot(grabScreen(), QStringLiteral("CanvasSlxCopyOpened")).toStdString();
    quitWithoutSavingTheCanvas(QStringLiteral("CanvasSlxCopyQuitting"));
}
