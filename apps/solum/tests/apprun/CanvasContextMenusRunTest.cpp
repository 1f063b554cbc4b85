// The canvas window's context menus used as a person uses them: the real
// program over a copy of the journeys' small project (a 200 x 100 sheet with
// a photo on its left half and a vector artwork on its right half), a right
// click on an item, its entry found by its text, reached by the arrow keys
// and taken by Return.
// What the entry did is read back from the saved document and the screen.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace AppRun;

namespace {

// The part menu's two entries that take a part's colour, and the names their
// screenshots carry.
const struct
{
    const char *name;
    const char *shotName;
} kPartRemovals[] = {{"Remove Swatch", "Swatch"}, {"Remove Material", "Material"}};

// Places in the window, from its top left corner: the photo and the artwork
// as the window first fits the sheet, and one beside the sheet.
const QPoint kPhoto(300, 300);
const QPoint kArtwork(790, 400);
const QPoint kBesideTheSheet(40, 700);

class CanvasContextMenusRun : public JourneyTest
{
public:
    using JourneyTest::shot;

protected:
    double z(const char *name) const { return number(child(QLatin1String(name)), "localTransform.zIndex"); }
    double x(const char *name) const { return number(child(QLatin1String(name)), "localTransform.position.x"); }
    double y(const char *name) const { return number(child(QLatin1String(name)), "localTransform.position.y"); }
    double width(const char *name) const { return number(child(QLatin1String(name)), "width"); }
    bool locked(const char *name) const { return child(QLatin1String(name)).value(QStringLiteral("locked")).toBool(); }
    bool coralAt(QPoint inWindow) const { return nearColour(grabScreen().pixelColor(at(inWindow)), sampleCoral()); }

    // A click on the place, and the window shows its selection.
    void select(QPoint inWindow)
    {
        focusWindow();
        input.click(at(inWindow));
        screenSettles(window());
    }
    void undo()
    {
        focusWindow();
        input.key("z", kCtrl);
        screenSettles(window());
    }
    // The menu the right click there opens, saved for a look, then closed;
    // its entries as it listed them in opened.
    void shootMenu(QPoint inWindow, const QString &name, OpenedMenu *opened = nullptr)
    {
        ASSERT_TRUE(menus.openContextMenu(at(inWindow), opened))
            << shot(name + QStringLiteral("NotOpen")).toStdString();
        shot(name);
        const QImage withMenu = grabScreen();
        input.key("Escape");
        ASSERT_TRUE(waitFor([&] { return changedPixels(withMenu, grabScreen(), withMenu.rect()) > 1000; }, 10000));
        screenSettles(window());
    }
    // The part menu the right click there opens, with its Item Menu open
    // too, saved for a look; one Escape closes both, the second leaves the
    // selection.
    void shootItemMenu(QPoint inWindow, const QString &name)
    {
        OpenedMenu menu;
        ASSERT_TRUE(menus.openContextMenu(at(inWindow), &menu)) << shot(name + QStringLiteral("NotOpen")).toStdString();
        ASSERT_TRUE(menus.walkEntries(menu, {QStringLiteral("Item Menu")}, -1));
        screenSettles(grabScreen().rect());
        shot(name);
        const QImage withMenu = grabScreen();
        input.key("Escape");
        input.key("Escape");
        ASSERT_TRUE(waitFor([&] { return changedPixels(withMenu, grabScreen(), withMenu.rect()) > 1000; }, 10000));
        screenSettles(window());
    }
};

// A row of a table of context menu entries: what to select, where to right
// click, the entry's text, what the saved document then holds, and whether
// undo takes the step back before the next row.
struct EntryRow
{
    const char *name;
    QPoint selectAt;
    QPoint menuAt;
    const char *entry;
    std::function<void()> check;
    bool undoAfter;
};

} // namespace

// The photo's menu: Duplicate and Delete change the sheet's items, the Move
// entries its stacking order, Locked the photo's lock, which leaves only
// Duplicate and Locked enabled.
TEST_F(CanvasContextMenusRun, PhotoMenuEntriesChangeTheSavedDocument)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(select(kPhoto));
    ASSERT_NO_FATAL_FAILURE(shootMenu(kPhoto, QStringLiteral("ContextMenuPhoto")));
    const QStringList both{QStringLiteral("Photo"), QStringLiteral("Artwork")};
    const EntryRow rows[] = {
        {"Duplicate", kPhoto, kPhoto, "Duplicate",
         [&] { EXPECT_EQ(children().size(), 3) << childNames().join(QLatin1Char(' ')).toStdString(); }, true},
        {"Delete", kPhoto, kPhoto, "Delete", [&] { EXPECT_EQ(childNames(), QStringList{QStringLiteral("Artwork")}); },
         true},
        {"Move Forward", kPhoto, kPhoto, "Move Forward", [&] { EXPECT_GT(z("Photo"), z("Artwork")); }, false},
        {"Move To Back", kPhoto, kPhoto, "Move To Back", [&] { EXPECT_LT(z("Photo"), z("Artwork")); }, false},
        {"Move To Front", kPhoto, kPhoto, "Move To Front", [&] { EXPECT_GT(z("Photo"), z("Artwork")); }, false},
        {"Move Backward", kPhoto, kPhoto, "Move Backward", [&] { EXPECT_LT(z("Photo"), z("Artwork")); }, false},
        {"Locked", kPhoto, kPhoto, "Locked", [&] { EXPECT_TRUE(locked("Photo")); }, false},
        // Locked, Delete is disabled: the photo stays.
        {"Unlocked", kPhoto, kPhoto, "Locked",
         [&] {
             EXPECT_EQ(childNames(), both);
             EXPECT_FALSE(locked("Photo"));
         },
         false},
    };
    for (const EntryRow &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(select(row.selectAt));
        if (QLatin1String(row.name) == QLatin1String("Unlocked")) {
            // A locked photo's menu offers Duplicate and Locked alone.
            OpenedMenu menu;
            ASSERT_NO_FATAL_FAILURE(shootMenu(row.menuAt, QStringLiteral("ContextMenuPhotoLocked"), &menu));
            QStringList enabled;
            for (const QJsonValue &entry : menu.entries)
                if (entry[QStringLiteral("visible")].toBool() && entry[QStringLiteral("enabled")].toBool())
                    enabled << entry[QStringLiteral("text")].toString();
            EXPECT_EQ(enabled, (QStringList{QStringLiteral("Duplicate"), QStringLiteral("Locked")}));
            ASSERT_NO_FATAL_FAILURE(select(row.selectAt));
        }
        ASSERT_TRUE(menus.chooseContextEntry(at(row.menuAt), row.entry))
            << shot(QStringLiteral("ContextMenuEntryNotTaken")).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        row.check();
        if (HasFailure()) {
            ADD_FAILURE() << shot(QStringLiteral("ContextMenuPhotoFailed")).toStdString();
            break;
        }
        if (row.undoAfter) {
            undo();
            ASSERT_NO_FATAL_FAILURE(saveNow());
            EXPECT_EQ(childNames(), both);
        }
    }
    quitAndCheckLog();
}

// Several items: the menu's entries arrange both (the arrangements the Sheet
// menu shares), Group makes one group of them, and the group's own menu
// leads with Ungroup, which gives the two back.
TEST_F(CanvasContextMenusRun, SelectionMenuArrangesAndGroupsAndTheGroupMenuUngroups)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    auto selectAll = [&] {
        focusWindow();
        input.key("a", kCtrl);
        screenSettles(window());
    };
    // The photo dragged down first: side by side on one line the pair
    // gives the vertical arrangements nothing to move.
    ASSERT_NO_FATAL_FAILURE(select(kPhoto));
    input.drag(at(kPhoto), at(kPhoto + QPoint(0, 100)));
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(saveNow());
    const double dropped = y("Photo");
    ASSERT_GT(dropped, 5);
    selectAll();
    ASSERT_NO_FATAL_FAILURE(shootMenu(kPhoto + QPoint(0, 100), QStringLiteral("ContextMenuSelection")));
    // Both halfway down, the middle of the pair.
    auto onOneLine = [&] {
        EXPECT_DOUBLE_EQ(y("Photo"), dropped / 2);
        EXPECT_DOUBLE_EQ(y("Artwork"), dropped / 2);
        EXPECT_DOUBLE_EQ(x("Artwork"), 100);
    };
    auto inOneColumn = [&] {
        EXPECT_DOUBLE_EQ(x("Photo"), 50);
        EXPECT_DOUBLE_EQ(x("Artwork"), 50);
    };
    const struct
    {
        const char *name;
        const char *entry;
        std::function<void()> check;
    } rows[] = {
        {"Align Horizontal", "Align Horizonal",
         [&] {
             EXPECT_DOUBLE_EQ(x("Photo"), 50);
             EXPECT_DOUBLE_EQ(x("Artwork"), 50);
             EXPECT_DOUBLE_EQ(y("Artwork"), 0);
         }},
        {"Align Vertical", "Align Vertical", onOneLine},
        // Two items already fill their span: To Row only lines them up,
        // To Column only centres them on one another.
        {"To Row", "To Row", onOneLine},
        {"To Column", "To Column", inOneColumn},
        {"Layout To Contact Sheet", "Layout To Contact Sheet",
         [&] {
             EXPECT_DOUBLE_EQ(width("Photo"), 50);
             EXPECT_DOUBLE_EQ(width("Artwork"), 50);
             EXPECT_DOUBLE_EQ(y("Photo"), 0);
             EXPECT_DOUBLE_EQ(y("Artwork"), 50);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        selectAll();
        ASSERT_TRUE(menus.chooseContextEntry(at(kPhoto), row.entry))
            << shot(QStringLiteral("ContextMenuSelectionNotTaken")).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        row.check();
        undo();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_DOUBLE_EQ(x("Artwork"), 100);
        EXPECT_DOUBLE_EQ(y("Photo"), dropped);
        EXPECT_DOUBLE_EQ(width("Photo"), 100);
        if (HasFailure()) {
            ADD_FAILURE() << shot(QStringLiteral("ContextMenuSelectionFailed")).toStdString();
            break;
        }
    }

    selectAll();
    ASSERT_TRUE(menus.chooseContextEntry(at(kArtwork), "Group"))
        << shot(QStringLiteral("ContextMenuGroupNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(childTypes(), QStringList{QStringLiteral("GroupItem")})
        << shot(QStringLiteral("ContextMenuNotGrouped")).toStdString();

    ASSERT_NO_FATAL_FAILURE(select(kArtwork));
    ASSERT_NO_FATAL_FAILURE(shootMenu(kArtwork, QStringLiteral("ContextMenuGroup")));
    ASSERT_TRUE(menus.chooseContextEntry(at(kArtwork), "Ungroup"))
        << shot(QStringLiteral("ContextMenuUngroupNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childTypes(), (QStringList{QStringLiteral("ImageItem"), QStringLiteral("ImageItem")}))
        << shot(QStringLiteral("ContextMenuNotUngrouped")).toStdString();
    quitAndCheckLog();
}

// The artwork's part menu: Remove Swatch and Remove Material each take the
// variation's coral off the part, and its Item Menu holds the artwork's own
// entries (Duplicate there adds a copy). Undo brings the coral back.
TEST_F(CanvasContextMenusRun, PartMenuTakesThePartsColourAndLeadsToTheItemMenu)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    input.key("bracketright", kAlt);
    ASSERT_TRUE(waitFor([&] { return coralAt(kArtwork); }, 10000))
        << shot(QStringLiteral("ContextMenuNoCoral")).toStdString();
    ASSERT_NO_FATAL_FAILURE(select(kArtwork));
    ASSERT_NO_FATAL_FAILURE(shootMenu(kArtwork, QStringLiteral("ContextMenuPart")));
    for (const auto &row : kPartRemovals) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(select(kArtwork));
        ASSERT_TRUE(menus.chooseContextEntry(at(kArtwork), row.name))
            << shot(QStringLiteral("ContextMenuPartNotTaken")).toStdString();
        EXPECT_TRUE(waitFor([&] { return !coralAt(kArtwork); }, 5000))
            << shot(QStringLiteral("ContextMenuPartStillCoral")).toStdString();
        shot(QStringLiteral("ContextMenuPartRemoved") + QLatin1String(row.shotName));
        undo();
        ASSERT_NO_FATAL_FAILURE(select(kBesideTheSheet));
        EXPECT_TRUE(waitFor([&] { return coralAt(kArtwork); }, 5000))
            << shot(QStringLiteral("ContextMenuPartNotUndone") + QLatin1String(row.shotName)).toStdString();
    }

    // Item Menu: Remove Tint, Delete, Duplicate, ... as the photo's.
    ASSERT_NO_FATAL_FAILURE(select(kArtwork));
    ASSERT_NO_FATAL_FAILURE(shootItemMenu(kArtwork, QStringLiteral("ContextMenuPartItemMenu")));
    ASSERT_NO_FATAL_FAILURE(select(kArtwork));
    ASSERT_TRUE(menus.chooseContextEntry(at(kArtwork), "Item Menu", "Duplicate"))
        << shot(QStringLiteral("ContextMenuItemMenuNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(children().size(), 3) << childNames().join(QLatin1Char(' ')).toStdString();
    quitAndCheckLog();
}

// The sheet's menu, opened by a right click beside the sheet: Duplicate adds
// a sheet, Delete takes the current one away again, Locked locks it.
TEST_F(CanvasContextMenusRun, SheetMenuDuplicatesDeletesAndLocksTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(select(kBesideTheSheet));
    ASSERT_NO_FATAL_FAILURE(shootMenu(kBesideTheSheet, QStringLiteral("ContextMenuSheet")));
    auto sheets = [&] { return sheetsIn(documentPath()); };
    ASSERT_TRUE(menus.chooseContextEntry(at(kBesideTheSheet), "Duplicate"))
        << shot(QStringLiteral("ContextMenuSheetNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(sheets().size(), 2);
    ASSERT_NO_FATAL_FAILURE(select(kBesideTheSheet));
    ASSERT_TRUE(menus.chooseContextEntry(at(kBesideTheSheet), "Delete"))
        << shot(QStringLiteral("ContextMenuSheetNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(sheets().size(), 1);
    ASSERT_NO_FATAL_FAILURE(select(kBesideTheSheet));
    ASSERT_TRUE(menus.chooseContextEntry(at(kBesideTheSheet), "Locked"))
        << shot(QStringLiteral("ContextMenuSheetNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_TRUE(sheets().at(0).toObject().value(QStringLiteral("locked")).toBool());
    quitAndCheckLog();
}

// The items tree of the sheet's popover, docked at the window's left (Ctrl+1):
// its menu on the artwork's row leaves the coral the variation gives the
// artwork's part by Remove Selected Swatches (the item holds no swatch of
// its own) and takes it by Remove Child Swatches; undo brings it back.
TEST_F(CanvasContextMenusRun, ItemsTreeMenuRemovesTheArtworksChildSwatches)
{
    // The artwork's row, and the artwork beside the docked tree.
    const QPoint artworkRow(94, 156);
    const QPoint artwork(836, 418);
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    input.key("bracketright", kAlt);
    ASSERT_TRUE(waitFor([&] { return coralAt(kArtwork); }, 10000))
        << shot(QStringLiteral("ContextMenuNoCoral")).toStdString();
    const QImage noTree = grabScreen();
    const QRect treePlace(at(QPoint(0, 40)), QSize(220, 400));
    input.key("1", kCtrl);
    ASSERT_TRUE(waitFor([&] { return changedPixels(noTree, grabScreen(), treePlace) > 1000; }, 10000))
        << shot(QStringLiteral("ContextMenuNoTree")).toStdString();
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(select(artworkRow));
    ASSERT_NO_FATAL_FAILURE(shootMenu(artworkRow, QStringLiteral("ContextMenuItemsTree")));

    ASSERT_TRUE(menus.chooseContextEntry(at(artworkRow), "Remove Selected Swatches"))
        << shot(QStringLiteral("ContextMenuTreeNotTaken")).toStdString();
    EXPECT_TRUE(coralAt(artwork)) << shot(QStringLiteral("ContextMenuTreeSelectedTookCoral")).toStdString();
    ASSERT_TRUE(menus.chooseContextEntry(at(artworkRow), "Remove Child Swatches"))
        << shot(QStringLiteral("ContextMenuTreeNotTaken")).toStdString();
    EXPECT_TRUE(waitFor([&] { return !coralAt(artwork); }, 5000))
        << shot(QStringLiteral("ContextMenuTreeStillCoral")).toStdString();
    shot(QStringLiteral("ContextMenuTreeChildSwatchesRemoved"));
    undo();
    EXPECT_TRUE(waitFor([&] { return coralAt(artwork); }, 5000))
        << shot(QStringLiteral("ContextMenuTreeNotUndone")).toStdString();
    // The picked variation is a change of the project's.
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
}

// The product sample's 3D item: its part menu's Item Menu ends in Export
// Variations for 3D..., which asks for a file and writes the sheet's stored
// variations there as looks.
TEST_F(CanvasContextMenusRun, SlxItemMenuExportsTheVariationsAsLooks)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    // On the flask's body the part's menu opens, and its Item Menu holds the
    // item's own entries (beside the flask a right click reaches the sheet,
    // with Select using Alpha on).
    const QPoint body = flaskBody();
    ASSERT_NO_FATAL_FAILURE(select(body));
    ASSERT_NO_FATAL_FAILURE(shootMenu(body, QStringLiteral("ContextMenuSlxPart")));
    ASSERT_NO_FATAL_FAILURE(shootItemMenu(body, QStringLiteral("ContextMenuSlxItem")));
    ASSERT_NO_FATAL_FAILURE(select(body));
    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Item Menu", "Export Variations for 3D..."))
        << shot(QStringLiteral("ContextMenuSlxNotTaken")).toStdString();
    const QString dialog = QStringLiteral("Export Variations as...");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(dialog); }, 10000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
        << shot(QStringLiteral("ContextMenuSlxNoDialog")).toStdString();
    screenSettles(input.frameOfWindowTitled(dialog));
    // A name without the suffix gets it.
    const QString target = folder.path() + QStringLiteral("/flask");
    typeText(input, target);
    input.key("Return");
    QFile looks(target + QStringLiteral(".lks"));
    EXPECT_TRUE(waitFor([&] { return looks.exists() && looks.size() > 0; }, 30000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
        << shot(QStringLiteral("ContextMenuSlxNotExported")).toStdString();
    ASSERT_TRUE(windowGone(dialog));
    shot(QStringLiteral("ContextMenuSlxExported"));
    quitAndCheckLog();
}

// The 3D item's Copy and Paste Colors And Textures: the flask's coral
// materials copied, the last variation (Alt+[) makes its body blue, and the
// paste makes it coral again.
TEST_F(CanvasContextMenusRun, SlxItemMenuCopiesAndPastesTheMaterials)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QPoint body = flaskBody();
    auto bodyIs = [&](bool (*looks)(const QColor &)) { return flaskBodyIs(looks); };
    ASSERT_TRUE(bodyIs(reddish)) << shot(QStringLiteral("ContextMenuSlxNotCoral")).toStdString();
    ASSERT_NO_FATAL_FAILURE(select(body));
    // In the Item Menu after Remove Tint, Delete, Duplicate, Locked and the
    // four Move entries.
    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Item Menu", "Copy Colors And Textures"))
        << shot(QStringLiteral("ContextMenuSlxCopyNotTaken")).toStdString();
    focusWindow();
    input.key("bracketleft", kAlt);
    ASSERT_TRUE(bodyIs(bluish)) << shot(QStringLiteral("ContextMenuSlxNotOcean")).toStdString();
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(select(body));
    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Item Menu", "Paste Colors And Textures"))
        << shot(QStringLiteral("ContextMenuSlxPasteNotTaken")).toStdString();
    EXPECT_TRUE(bodyIs(reddish)) << shot(QStringLiteral("ContextMenuSlxNotPasted")).toStdString();
    shot(QStringLiteral("ContextMenuSlxPasted"));
    // One undo takes the whole paste back.
    undo();
    EXPECT_TRUE(bodyIs(bluish)) << shot(QStringLiteral("ContextMenuSlxPasteNotUndone")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
}

// The flask's part menu: Remove Swatch and Remove Material each take the
// body's coral (the first leaves it without a colour, the second shows the
// 3D project's own material), undo brings it back.
TEST_F(CanvasContextMenusRun, SlxPartMenuTakesTheBodysColour)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QPoint body = flaskBody();
    auto bodyColour = [&] { return grabScreen().pixelColor(at(body)); };
    ASSERT_TRUE(flaskBodyIs(reddish)) << shot(QStringLiteral("ContextMenuSlxNotCoral")).toStdString();
    screenSettles(window());
    const QColor coral = bodyColour();
    auto distance = [&] {
        const QColor c = bodyColour();
        return qAbs(c.red() - coral.red()) + qAbs(c.green() - coral.green()) + qAbs(c.blue() - coral.blue());
    };
    for (const auto &row : kPartRemovals) {
        SCOPED_TRACE(row.name);
        const QString n = QLatin1String(row.shotName);
        ASSERT_NO_FATAL_FAILURE(select(body));
        ASSERT_TRUE(menus.chooseContextEntry(at(body), row.name))
            << shot(QStringLiteral("ContextMenuSlxPartNotTaken") + n).toStdString();
        EXPECT_TRUE(waitFor([&] { return distance() > 60; }, 10000))
            << shot(QStringLiteral("ContextMenuSlxPartStillCoral") + n).toStdString();
        shot(QStringLiteral("ContextMenuSlxPartRemoved") + n);
        undo();
        EXPECT_TRUE(waitFor([&] { return distance() < 12; }, 10000))
            << shot(QStringLiteral("ContextMenuSlxPartNotUndone") + n).toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
}

namespace {

// A 300 x 200 sheet tinted pink: a photo tinted blue, a group of two photos
// with a swatch of its own, a palette of two colours (an item of the plain
// menu) with two swatches and a contact sheet with an amber background;
// built once per test program.
QString contextSample()
{
    static QTemporaryDir folder;
    static const QString project = buildSample(QFileInfo(QStringLiteral(HUELOOM_JOURNEY_SAMPLE_SCRIPT)).absolutePath()
                                                   + QStringLiteral("/context_sample.py"),
                                               folder.path());
    return project;
}

// Its items' middles as the window fits the sheet (3.39 pixels to one of the
// sheet's, from (26, 68)), a bare place of the sheet and one beside it.
const QPoint kTinted(162, 204);
const QPoint kPairLeft(433, 170);
const QPoint kPlain(162, 577);
const QPoint kContacts(738, 577);
const QPoint kBareSheet(365, 407);

class ContextSampleRun : public CanvasContextMenusRun
{
protected:
    void startOnContextSample()
    {
        const QString sample = contextSample();
        ASSERT_FALSE(sample.isEmpty()) << "the script runner built no context menu sample";
        project = folder.path() + QStringLiteral("/Context");
        ASSERT_TRUE(copyTree(sample, project));
        ASSERT_NO_FATAL_FAILURE(startOn(project));
    }
    // The names of the swatches the saved working colours give the owner,
    // by colour point ("" for none at a point, "#1" for the second swatch of
    // the sheet's palette); the sheet is "Card".
    QStringList swatchNames(const QString &owner) const
    {
        const QJsonObject sheet = sheetsIn(documentPath()).at(0).toObject();
        QString id;
        if (owner == sheet.value(QStringLiteral("name")).toString())
            id = QString::number(sheet.value(QStringLiteral("id")).toInt());
        std::function<void(const QJsonArray &)> find = [&](const QJsonArray &items) {
            for (const QJsonValue &value : items) {
                const QJsonObject item = value.toObject();
                if (item.value(QStringLiteral("name")).toString() == owner)
                    id = QString::number(item.value(QStringLiteral("id")).toInt());
                find(item.value(QStringLiteral("children")).toArray());
            }
        };
        if (id.isEmpty())
            find(sheet.value(QStringLiteral("children")).toArray());
        QStringList names;
        for (const QJsonValue &assignment : sheet.value(QStringLiteral("colorAssignments")).toArray()) {
            if (assignment.toObject().value(QStringLiteral("id")).toInt() != -1)
                continue;
            for (const QJsonValue &object : assignment.toObject().value(QStringLiteral("objects")).toArray()) {
                if (object.toObject().value(QStringLiteral("ownerId")).toString() != id)
                    continue;
                for (const QJsonValue &value : object.toObject().value(QStringLiteral("swatches")).toArray()) {
                    const QJsonObject swatch = value.toObject();
                    QString name = swatch.value(QStringLiteral("name")).toString();
                    if (name.isEmpty() && swatch.contains(QStringLiteral("colorIndex")))
                        name = QStringLiteral("#%1").arg(swatch.value(QStringLiteral("colorIndex")).toInt());
                    names << name;
                }
            }
        }
        // A cleared last point is as good as none.
        while (!names.isEmpty() && names.last().isEmpty())
            names.removeLast();
        return names;
    }
    QColor colourAt(QPoint inWindow) const { return grabScreen().pixelColor(at(inWindow)); }
    // "/" opens the Sheet Palette at the window's right edge, where the sheet
    // makes room for it; *cap is its Cap row.
    void openSheetPalette(QPoint *cap, const QString &prefix)
    {
        focusWindow();
        input.key("slash");
        *cap = QPoint(window().right() - 115, window().top() + 120);
        ASSERT_TRUE(waitFor([&] { return nearColour(grabScreen().pixelColor(*cap), QColor(0xf2, 0xcc, 0x8c)); }, 20000))
            << shot(prefix + QStringLiteral("NoPalette")).toStdString();
    }
    // Escape from the Item Menu, with Remove Tint current, takes nothing:
    // one Escape closes the submenu and the part menu, and with the pointer
    // at away (off the item, so that no hovered part shows) the tint stays.
    void escapeRemoveTint(QPoint item, QPoint away, const std::function<bool()> &stillTinted, const QString &menuShot,
                          const QString &prefix)
    {
        OpenedMenu menu;
        ASSERT_TRUE(menus.openContextMenu(at(item), &menu)) << shot(prefix + QStringLiteral("NoMenu")).toStdString();
        ASSERT_TRUE(menus.walkEntries(menu, {QStringLiteral("Item Menu"), QStringLiteral("Remove Tint")}, -1));
        screenSettles(grabScreen().rect());
        shot(menuShot);
        const QImage withMenu = grabScreen();
        input.key("Escape");
        ASSERT_TRUE(waitFor([&] { return changedPixels(withMenu, grabScreen(), withMenu.rect()) > 1000; }, 10000));
        input.move(away);
        EXPECT_TRUE(waitFor(stillTinted, 5000)) << shot(prefix + QStringLiteral("Escaped")).toStdString();
    }
};

} // namespace

// The first entry of each menu takes its owner's own colours and nothing
// else: Remove Tint the photo's tint, Remove Swatch every swatch of a plain
// item, of a group and the sheet's tint, Remove Background the contact
// sheet's background. Undo gives each back; taken again, saved, the program
// closed and opened again, photo and sheet show untinted.
TEST_F(ContextSampleRun, RemoveEntriesTakeOnlyTheirOwnersColours)
{
    ASSERT_NO_FATAL_FAILURE(startOnContextSample());
    // The sheet shows its tint lighter than the swatch.
    auto pink = [&] {
        const QColor c = colourAt(kBareSheet);
        return c.red() > 200 && c.red() - c.green() >= 10;
    };
    ASSERT_TRUE(waitFor(pink, 10000)) << shot(QStringLiteral("ContextSampleNotTinted")).toStdString();
    ASSERT_FALSE(photoLike(colourAt(kTinted))) << shot(QStringLiteral("ContextSamplePhotoNotTinted")).toStdString();
    const QMap<QString, QStringList> before{
        {QStringLiteral("Tinted"), {QStringLiteral("Ocean")}},
        {QStringLiteral("Pair"), {QStringLiteral("Rose")}},
        {QStringLiteral("Plain"), {QStringLiteral("Moss"), QStringLiteral("Sand")}},
        {QStringLiteral("Contacts"), {QString(), QString(), QString(), QStringLiteral("Amber")}},
        {QStringLiteral("Card"), {QStringLiteral("Blush")}},
    };
    const struct
    {
        const char *name;
        const char *owner;
        QPoint at;
        const char *entry;
        // What the screen shows once the colour is gone.
        std::function<bool()> shown;
    } rows[] = {
        {"Remove Tint", "Tinted", kTinted, "Remove Swatch", [&] { return photoLike(colourAt(kTinted)); }},
        {"Remove Swatch (group)", "Pair", kPairLeft, "Remove Swatch", nullptr},
        {"Remove Swatch (plain item)", "Plain", kPlain, "Remove Swatch", nullptr},
        {"Remove Background", "Contacts", kContacts, "Remove Background", nullptr},
        {"Remove Swatch (sheet)", "Card", kBareSheet, "Remove Swatch", [&] { return !pink(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString owner = QLatin1String(row.owner);
        const QString picture = QStringLiteral("ContextMenu") + owner;
        ASSERT_NO_FATAL_FAILURE(select(row.at));
        ASSERT_NO_FATAL_FAILURE(shootMenu(row.at, picture));
        ASSERT_NO_FATAL_FAILURE(select(row.at));
        ASSERT_TRUE(menus.chooseContextEntry(at(row.at), row.entry))
            << shot(picture + QStringLiteral("NotTaken")).toStdString();
        if (row.shown) {
            EXPECT_TRUE(waitFor(row.shown, 5000)) << shot(picture + QStringLiteral("StillShown")).toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(saveNow());
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            EXPECT_EQ(swatchNames(it.key()), it.key() == owner ? QStringList() : it.value()) << it.key().toStdString();
        undo();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_EQ(swatchNames(owner), before.value(owner)) << "after undo";
        if (HasFailure()) {
            ADD_FAILURE() << shot(picture + QStringLiteral("Failed")).toStdString();
            break;
        }
    }
    // The photo's and the sheet's tints once more, kept this time.
    ASSERT_NO_FATAL_FAILURE(select(kBareSheet));
    ASSERT_TRUE(menus.chooseContextEntry(at(kBareSheet), "Remove Swatch"))
        << shot(QStringLiteral("ContextMenuCardNotTaken")).toStdString();
    // With the sheet selected its frame covers the photo: the click picks
    // the photo all the same.
    ASSERT_NO_FATAL_FAILURE(select(kTinted));
    ASSERT_TRUE(menus.chooseContextEntry(at(kTinted), "Remove Swatch"))
        << shot(QStringLiteral("ContextMenuTintedNotTaken")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    EXPECT_TRUE(waitFor([&] { return photoLike(colourAt(kTinted)) && !pink(); }, 10000))
        << shot(QStringLiteral("ContextSampleReopened")).toStdString();
    EXPECT_EQ(swatchNames(QStringLiteral("Tinted")), QStringList());
    EXPECT_EQ(swatchNames(QStringLiteral("Card")), QStringList());
    EXPECT_EQ(swatchNames(QStringLiteral("Plain")), before.value(QStringLiteral("Plain")));
    quitAndCheckLog();
}

namespace {

// Three photos spread over a 300 x 200 sheet (Small 40 x 40 at (10, 20),
// Wide 60 x 30 at (200, 150), Square 50 x 50 at (60, 60)), built once per
// test program.
QString spreadSample()
{
    static QTemporaryDir folder;
    static const QString project = buildSample(QFileInfo(QStringLiteral(HUELOOM_JOURNEY_SAMPLE_SCRIPT)).absolutePath()
                                                   + QStringLiteral("/arrange_sample.py"),
                                               folder.path());
    return project;
}

} // namespace

// The selection menu's Distribute entries on three photos (Ctrl+A): the
// middle one, Square, goes to even gaps along the axis, the outer two stay,
// and undo puts it back.
TEST_F(CanvasContextMenusRun, SelectionMenuDistributesThreePhotos)
{
    const QString sample = spreadSample();
    ASSERT_FALSE(sample.isEmpty()) << "the script runner built no sample of three photos";
    project = folder.path() + QStringLiteral("/Spread");
    ASSERT_TRUE(copyTree(sample, project));
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    const QPoint square(314, 356);
    auto position = [&](const char *name) { return QPointF(x(name), y(name)); };
    auto selectAll = [&] {
        focusWindow();
        input.key("a", kCtrl);
        screenSettles(window());
    };
    selectAll();
    ASSERT_NO_FATAL_FAILURE(shootMenu(square, QStringLiteral("ContextMenuThreePhotos")));
    const struct
    {
        const char *name;
        QPointF square;
    } rows[] = {
        // From the left Small, Square, Wide over 250: two gaps of 50.
        {"Distribute Horizontal", {100, 60}},
        // From the top Small, Square, Wide over 160: two gaps of 20.
        {"Distribute Vertical", {60, 80}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        selectAll();
        ASSERT_TRUE(menus.chooseContextEntry(at(square), row.name))
            << shot(QStringLiteral("ContextMenuDistributeNotTaken")).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        shot(QStringLiteral("ContextMenu") + QString::fromLatin1(row.name).remove(QLatin1Char(' ')));
        EXPECT_EQ(position("Square"), row.square);
        EXPECT_EQ(position("Small"), QPointF(10, 20));
        EXPECT_EQ(position("Wide"), QPointF(200, 150));
        undo();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_EQ(position("Square"), QPointF(60, 60)) << "after undo";
    }
    quitAndCheckLog();
}

// The selection menu's Copy and Paste Colors And Textures over the product
// sample's items (Ctrl+A): the flask's coral copied, the last variation
// (Alt+[) makes its body blue, the paste makes it coral again, which it
// still is once saved, closed and opened again.
TEST_F(CanvasContextMenusRun, SelectionMenuCopiesAndPastesTheFlasksMaterials)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QPoint body = flaskBody();
    auto bodyIs = [&](bool (*looks)(const QColor &)) { return flaskBodyIs(looks); };
    auto selectAll = [&] {
        focusWindow();
        input.key("a", kCtrl);
        screenSettles(window());
    };
    ASSERT_TRUE(bodyIs(reddish)) << shot(QStringLiteral("ContextMenuAllNotCoral")).toStdString();
    selectAll();
    ASSERT_NO_FATAL_FAILURE(shootMenu(body, QStringLiteral("ContextMenuAllItems")));
    // Paste is enabled once something is copied.
    selectAll();
    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Copy Colors And Textures"))
        << shot(QStringLiteral("ContextMenuAllCopyNotTaken")).toStdString();
    // A click on one of a selection keeps the selection: Escape clears it.
    focusWindow();
    input.key("Escape");
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(select(body));
    input.key("bracketleft", kAlt);
    ASSERT_TRUE(bodyIs(bluish)) << shot(QStringLiteral("ContextMenuAllNotOcean")).toStdString();
    screenSettles(window());
    focusWindow();
    input.key("Escape");
    screenSettles(window());
    selectAll();
    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Paste Colors And Textures"))
        << shot(QStringLiteral("ContextMenuAllPasteNotTaken")).toStdString();
    EXPECT_TRUE(bodyIs(reddish)) << shot(QStringLiteral("ContextMenuAllNotPasted")).toStdString();
    shot(QStringLiteral("ContextMenuAllPasted"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    quitAndCheckLog();
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    EXPECT_TRUE(bodyIs(reddish)) << shot(QStringLiteral("ContextMenuAllReopened")).toStdString();
    quitAndCheckLog();
}

// The artwork's tint, given as a person gives it: the product sample's
// artwork selected by one click (none of its parts picked) and the Cap
// swatch of the Sheet Palette clicked. A right click on the flask's body
// picks that part and opens the part menu, whose Item Menu holds the image
// menu: Escape there leaves the tint, Remove Tint takes it off, on screen
// and in the saved document, and so the reopened project shows and exports
// the artwork.
TEST_F(ContextSampleRun, ImageItemMenuRemovesTheArtworksTint)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QMap<QString, QImage> exportedBefore = mainJobExport(folder, sample, QStringLiteral("TintExportBefore"));
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    // Inside the flask's body, above its stripe, and the body's Coral swatch
    // as the screen shows it.
    const QPoint body(220, 360);
    const QColor coralBody(0xd9, 0x50, 0x3a);
    const QRect patch(at(body) - QPoint(10, 20), QSize(20, 40));
    const int all = patch.width() * patch.height();
    auto showsCoral = [&] { return pixelsNear(grabScreen(), patch, coralBody) == all; };
    auto tinted = [&] { return pixelsNear(grabScreen(), patch, coralBody, 12) == 0; };

    QPoint cap;
    ASSERT_NO_FATAL_FAILURE(openSheetPalette(&cap, QStringLiteral("ImageTint")));
    ASSERT_TRUE(waitFor(showsCoral, 20000)) << shot(QStringLiteral("ImageTintNoBody")).toStdString();
    ASSERT_TRUE(changesWindow([&] { input.click(at(body)); }));
    input.click(cap);
    ASSERT_TRUE(waitFor(tinted, 10000)) << shot(QStringLiteral("ImageTintNotTinted")).toStdString();
    screenSettles(window());
    shot(QStringLiteral("ImageTintTinted"));
    const QColor tint = colourAt(body);
    auto stillTinted = [&] { return pixelsNear(grabScreen(), patch, tint) == all; };
    ASSERT_NO_FATAL_FAILURE(saveNow());
    // The Cap swatch is the palette's second.
    EXPECT_EQ(swatchNames(QStringLiteral("Artwork")), QStringList{QStringLiteral("#1")});

    ASSERT_NO_FATAL_FAILURE(escapeRemoveTint(body, cap, stillTinted, QStringLiteral("ContextMenuImageItemMenu"),
                                             QStringLiteral("ImageTint")));

    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Item Menu", "Remove Tint"))
        << shot(QStringLiteral("ImageTintNotTaken")).toStdString();
    input.move(cap);
    EXPECT_TRUE(waitFor(showsCoral, 10000)) << shot(QStringLiteral("ImageTintStillTinted")).toStdString();
    shot(QStringLiteral("ImageTintRemoved"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(swatchNames(QStringLiteral("Artwork")), QStringList());
    quitAndCheckLog();

    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    EXPECT_TRUE(waitFor(showsCoral, 20000)) << shot(QStringLiteral("ImageTintReopened")).toStdString();
    EXPECT_EQ(swatchNames(QStringLiteral("Artwork")), QStringList());
    const QImage exported = exportShownSheet(folder.path() + QStringLiteral("/TintExport"), QStringLiteral("Untinted"));
    saveScreenshot(exported, QStringLiteral("ImageTintExported"));
    quitAndCheckLog();

    // The exported sheet shows the artwork's body and ground where and as
    // the main job's picture of the stored Coral variation, which the working
    // colours are dressed as, shows them.
    const QImage coral = exportedBefore.value(QStringLiteral("Sample_Card_Coral.png"));
    ASSERT_FALSE(coral.isNull()) << exportedBefore.keys().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(exported.size(), coral.size());
    for (const QColor &colour : {coralBody, QColor(0xfb, 0xed, 0xe4)}) {
        int inCoral = 0, inBoth = 0;
        for (int y = 0; y < coral.height(); ++y)
            for (int x = 0; x < coral.width() / 2; ++x)
                if (nearColour(coral.pixelColor(x, y), colour)) {
                    ++inCoral;
                    inBoth += nearColour(exported.pixelColor(x, y), colour) ? 1 : 0;
                }
        EXPECT_GT(inCoral, 1000) << colour.name().toStdString();
        EXPECT_GT(inBoth, inCoral * 99 / 100) << colour.name().toStdString();
    }
}

// The 3D item's tint, given as a person gives it: the product sample's
// flask clicked once (the item selected, none of its parts) and the Cap
// swatch of the Sheet Palette clicked. A right click on the flask's body
// picks that part and opens the part menu, whose Item Menu holds the 3D
// item's menu: Escape there leaves the tint, Remove Tint takes it off, on
// screen and in the saved document, and so the reopened project shows and
// exports the flask as the stored Coral variation does.
TEST_F(ContextSampleRun, SlxItemMenuRemovesTheProductsTint)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QMap<QString, QImage> exportedBefore = mainJobExport(folder, sample, QStringLiteral("SlxTintExportBefore"));
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    QPoint cap;
    ASSERT_NO_FATAL_FAILURE(openSheetPalette(&cap, QStringLiteral("SlxTint")));
    screenSettles(window());
    // The flask's body as the narrowed sheet shows it, untinted.
    const QPoint body(600, 380);
    const QRect patch(at(body) - QPoint(10, 10), QSize(20, 20));
    const int all = patch.width() * patch.height();
    ASSERT_TRUE(reddish(colourAt(body))) << shot(QStringLiteral("SlxTintNoBody")).toStdString();
    const QImage untinted = grabScreen();
    auto showsUntinted = [&] { return pixelsApart(untinted, grabScreen(), patch, 6) == 0; };
    auto tinted = [&] { return pixelsApart(untinted, grabScreen(), patch, 12) == all; };

    ASSERT_TRUE(changesWindow([&] { input.click(at(body)); }));
    input.click(cap);
    ASSERT_TRUE(waitFor(tinted, 10000)) << shot(QStringLiteral("SlxTintNotTinted")).toStdString();
    screenSettles(window());
    shot(QStringLiteral("SlxTintTinted"));
    const QImage withTint = grabScreen();
    auto stillTinted = [&] { return pixelsApart(withTint, grabScreen(), patch, 6) == 0; };
    ASSERT_NO_FATAL_FAILURE(saveNow());
    // The Cap swatch is the palette's second, and it went to the item, not
    // to a part of it.
    EXPECT_EQ(swatchNames(QStringLiteral("Product")), QStringList{QStringLiteral("#1")});

    ASSERT_NO_FATAL_FAILURE(
        escapeRemoveTint(body, cap, stillTinted, QStringLiteral("ContextMenuSlxItemMenu"), QStringLiteral("SlxTint")));

    ASSERT_TRUE(menus.chooseContextEntry(at(body), "Item Menu", "Remove Tint"))
        << shot(QStringLiteral("SlxTintNotTaken")).toStdString();
    input.move(cap);
    EXPECT_TRUE(waitFor(showsUntinted, 10000)) << shot(QStringLiteral("SlxTintStillTinted")).toStdString();
    shot(QStringLiteral("SlxTintRemoved"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(swatchNames(QStringLiteral("Product")), QStringList());
    quitAndCheckLog();

    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    // The Sheet Palette opens again where it was.
    EXPECT_TRUE(waitFor(showsUntinted, 20000)) << shot(QStringLiteral("SlxTintReopened")).toStdString();
    EXPECT_EQ(swatchNames(QStringLiteral("Product")), QStringList());
    const QImage exported
        = exportShownSheet(folder.path() + QStringLiteral("/SlxTintExport"), QStringLiteral("Untinted"));
    saveScreenshot(exported, QStringLiteral("SlxTintExported"));
    quitAndCheckLog();

    // The exported sheet shows the 3D item as the main job's picture of the
    // stored Coral variation, which the working colours are dressed as.
    const QImage coral = exportedBefore.value(QStringLiteral("Sample_Card_Coral.png"));
    ASSERT_FALSE(coral.isNull()) << exportedBefore.keys().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(exported.size(), coral.size());
    // The item's place on the 1240 x 874 sheet.
    const QRect product(616, 150, 576, 324);
    const QRect inPicture(product.x() * coral.width() / 1240, product.y() * coral.height() / 874,
                          product.width() * coral.width() / 1240, product.height() * coral.height() / 874);
    EXPECT_LT(pixelsApart(coral, exported, inPicture, 12), inPicture.width() * inPicture.height() / 100);
}
