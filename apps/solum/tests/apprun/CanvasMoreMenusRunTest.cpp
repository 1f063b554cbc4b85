// The canvas window's menu entries that a first pass drove only part of the
// way, taken to their end as a person does: the real program, its menus by
// clicks and the arrow keys, its dialogs answered by typing and keys, and
// what the entry did read back from the saved document and the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include <cmath>

using namespace AppRun;

namespace {

// The file chooser's location field and its first entry, from its corner.
const QPoint kChooserLocation(565, 17);
const QPoint kChooserFirst(297, 101);

class CanvasMoreMenusRun : public JourneyTest
{
protected:
    void undo()
    {
        focusWindow();
        input.key("z", kCtrl);
        screenSettles(window());
    }
    // The 3D items of the saved sheet, in their order.
    QList<QJsonObject> slxItems() const
    {
        QList<QJsonObject> found;
        for (const QJsonValue &value : children()) {
            if (value.toObject().value(QStringLiteral("type")).toString() == QLatin1String("Hueloom::Canvas::SlxItem"))
                found << value.toObject();
        }
        return found;
    }
    // Types the path into the location of the open chooser of that title
    // and presses Return; the chooser's frame is where it shows.
    void typeIntoChooser(const QString &chooserTitle, const QString &path, QRect &chooser)
    {
        ASSERT_TRUE(windowShown(chooserTitle)) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                                               << shot(QStringLiteral("MoreMenusNoChooser")).toStdString();
        ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
        chooser = input.frameOfWindowTitled(chooserTitle);
        screenSettles(chooser);
        input.click(chooser.topLeft() + kChooserLocation);
        input.key("a", kCtrl);
        typeText(input, path);
        shot(QStringLiteral("MoreMenusTyped"));
        input.key("Return");
    }
    // Opens the folder in the open chooser of that title and picks its first
    // entry by a double click.
    void pickFirstIn(const QString &chooserTitle, const QString &folderPath)
    {
        QRect chooser;
        ASSERT_NO_FATAL_FAILURE(typeIntoChooser(chooserTitle, folderPath, chooser));
        // Listed (the chooser may have opened there already): the first
        // entry's black name under its icon, and the list holds still.
        const QRect name(chooser.topLeft() + kChooserFirst + QPoint(-50, 28), QSize(100, 22));
        ASSERT_TRUE(waitFor([&] { return darkestIn(grabScreen(), name) < 100; }, 10000))
            << shot(QStringLiteral("MoreMenusNotListed")).toStdString();
        screenSettles(chooser.adjusted(235, 40, 0, -60));
        shot(QStringLiteral("MoreMenusChooser"));
        input.doubleClick(chooser.topLeft() + kChooserFirst);
        ASSERT_TRUE(windowGone(chooserTitle)) << shot(QStringLiteral("MoreMenusChooserStays")).toStdString();
    }
    // Picks what the path names in the open chooser of that title by typing
    // it into the chooser's location and pressing Return.
    void pickTyped(const QString &chooserTitle, const QString &path)
    {
        QRect chooser;
        ASSERT_NO_FATAL_FAILURE(typeIntoChooser(chooserTitle, path, chooser));
        ASSERT_TRUE(windowGone(chooserTitle)) << shot(QStringLiteral("MoreMenusChooserStays")).toStdString();
    }
};

} // namespace

// Items > Add Hueloom Asset... and Add Hueloom Asset (Advanced)...: the pick
// of the product sample's 3D project inserts a 3D item; the advanced entry
// then asks about the project's own colours: Yes keeps the item's minimal
// looks on, No turns them off. Saved, closed and opened again, the three items
// are there as answered.
TEST_F(CanvasMoreMenusRun, AddHueloomAssetInsertsThePickAndAsksAboutItsColours)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QString chooserTitle = QStringLiteral("Select Hueloom asset...");
    const QString question = QStringLiteral("Embedded Colors Found");
    const int before = slxItems().size();
    const struct
    {
        const char *name;
        const char *entry; // in the Items menu
        const char *answer; // the key of the question's button, with Alt
        bool minimalLooks;
    } rows[] = {
        {"Add Hueloom Asset", "Add Hueloom Asset...", nullptr, true},
        {"Add Hueloom Asset (Advanced), Yes", "Add Hueloom Asset (Advanced)...", "y", true},
        {"Add Hueloom Asset (Advanced), No", "Add Hueloom Asset (Advanced)...", "n", false},
    };
    int expected = before;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        ASSERT_TRUE(menus.chooseMenuEntry("Items", row.entry))
            << shot(QStringLiteral("MoreMenusNoItemsMenu")).toStdString();
        ASSERT_NO_FATAL_FAILURE(pickFirstIn(chooserTitle, sample + QStringLiteral("/Assets/Product")));
        if (row.answer) {
            ASSERT_TRUE(windowShown(question)) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                                               << shot(QStringLiteral("MoreMenusNoQuestion")).toStdString();
            ASSERT_TRUE(input.focusWindowTitled(question));
            screenSettles(input.frameOfWindowTitled(question));
            shot(QStringLiteral("MoreMenusQuestion"));
            input.key(row.answer, kAlt);
            ASSERT_TRUE(windowGone(question)) << shot(QStringLiteral("MoreMenusQuestionStays")).toStdString();
        } else {
            EXPECT_FALSE(input.windowTitles().contains(question));
        }
        screenSettles(window());
        ASSERT_NO_FATAL_FAILURE(saveNow());
        ++expected;
        const QList<QJsonObject> items = slxItems();
        ASSERT_EQ(items.size(), expected) << shot(QStringLiteral("MoreMenusNotInserted")).toStdString();
        EXPECT_TRUE(items.last().value(QStringLiteral("brookhold")).toString().endsWith(QStringLiteral("flask.slx")))
            << items.last().value(QStringLiteral("brookhold")).toString().toStdString();
        EXPECT_EQ(items.last().value(QStringLiteral("useMinimalLooks")).toBool(), row.minimalLooks);
    }
    shot(QStringLiteral("MoreMenusAssetsInserted"));
    quitAndCheckLog();
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QList<QJsonObject> items = slxItems();
    ASSERT_EQ(items.size(), before + 3);
    EXPECT_EQ(items.at(before + 2).value(QStringLiteral("useMinimalLooks")).toBool(), false);
    quitAndCheckLog();
}

// View > Snap to > Item Corners, with Sheet Bounds and Item Centers off:
// the photo dragged until its top nears the artwork's (moved 20 lower
// first) snaps onto that line; with Item Corners off again the same drag
// ends where the pointer left it. The switch is kept in the settings.
// The pointer comes to the photo from the menu, where the viewer sees no
// movement: the press still picks the photo, not what lies below it.
TEST_F(CanvasMoreMenusRun, SnapToItemCornersPullsTheDraggedPhotoOntoTheArtworksCorner)
{
    // View menu place of Snap to..., and its three entries.
    const QPoint artwork(790, 400);
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    QRect photo;
    double scale = 1;
    ASSERT_NO_FATAL_FAILURE(lowerTheArtwork(artwork, photo, scale));
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Snap to...", "Sheet Bounds"));
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Snap to...", "Item Centers"));
    auto photoY = [&] { return number(child(QStringLiteral("Photo")), "localTransform.position.y"); };
    // 30 units right, where no corner's x is near one of the artwork's, and
    // 20.8 down: the photo's top 0.8 units (within ten pixels) below the
    // artwork's top corners.
    const QPoint pixels(int(std::lround(30 * scale)), int(std::lround(20.8 * scale)));
    const struct
    {
        const char *name;
        double top; // NAN: where dropped
    } rows[] = {{"Item Corners on", 20}, {"Item Corners off", NAN}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(menus.chooseMenuEntry("View", "Snap to...", "Item Corners"));
        input.drag(photo.center(), photo.center() + pixels);
        screenSettles(window());
        shot(QStringLiteral("MoreMenusSnapped") + QString::fromLatin1(row.name).remove(QLatin1Char(' ')));
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_NEAR(number(child(QStringLiteral("Photo")), "localTransform.position.x"), pixels.x() / scale, 0.5);
        if (std::isnan(row.top)) {
            EXPECT_NEAR(photoY(), pixels.y() / scale, 0.5);
        } else {
            EXPECT_DOUBLE_EQ(photoY(), row.top);
        }
        undo();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        ASSERT_DOUBLE_EQ(photoY(), 0);
    }
    // On once more: kept when the program ends.
    ASSERT_TRUE(menus.chooseMenuEntry("View", "Snap to...", "Item Corners"));
    quitAndCheckLog();
    const QSettings settings(folder.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Canvas/Workspace/snapToCorners")).toString(), QStringLiteral("true"));
}

// Palettes > Link External Palette and Import External Palette, each with
// a palette outside the project picked in its chooser by its typed path:
// the link leaves the palette where it is and the project refers to it
// there; the import copies it, swatches and all, into the project's
// palettes. Both are still there once saved, closed and opened again.
TEST_F(CanvasMoreMenusRun, LinkAndImportExternalPaletteTakeThePickedPalette)
{
    const QString outside = folder.path() + QStringLiteral("/Outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString external = outside + QStringLiteral("/Harbour.jpl");
    {
        QFile file(external);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"sRGB": true, "swatches": [{"stringIdentifier": "Quay", "hexValue": "#1E5A8C"},)"
                   R"( {"stringIdentifier": "Rope", "hexValue": "#C8A050"}]})");
    }
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QString palettes = project + QStringLiteral("/Palettes");
    auto paletteFiles = [&] { return QDir(palettes).entryList({QStringLiteral("*.jpl")}, QDir::Files); };
    // The first save writes the palette the opening gave the sheet.
    focusWindow();
    input.key("s", kCtrl);
    ASSERT_TRUE(waitFor([&] { return paletteFiles().size() == 1; }, 20000)) << paletteFiles().join(' ').toStdString();
    screenSettles(window());

    // Link: no copy, the project names the palette's own file.
    ASSERT_TRUE(menus.chooseMenuEntry("Palettes", "Link External Palette"))
        << shot(QStringLiteral("MoreMenusNoPalettesMenu")).toStdString();
    ASSERT_NO_FATAL_FAILURE(pickTyped(QStringLiteral("Link palettes"), external));
    screenSettles(window());
    // The link is the project's, not the document's: Ctrl+S writes it.
    focusWindow();
    input.key("s", kCtrl);
    EXPECT_TRUE(waitFor([&] { return treeText(project).contains(QStringLiteral("Harbour.jpl")); }, 20000))
        << "no link to the palette " << shot(QStringLiteral("MoreMenusNotLinked")).toStdString();
    EXPECT_EQ(paletteFiles().size(), 1) << paletteFiles().join(' ').toStdString();

    // Import: a copy of the file among the project's palettes.
    ASSERT_TRUE(menus.chooseMenuEntry("Palettes", "Import External Palette"))
        << shot(QStringLiteral("MoreMenusNoPalettesMenu")).toStdString();
    ASSERT_NO_FATAL_FAILURE(pickTyped(QStringLiteral("Import palettes"), external));
    screenSettles(window());
    focusWindow();
    input.key("s", kCtrl);
    ASSERT_TRUE(waitFor([&] { return paletteFiles().size() == 2; }, 20000))
        << paletteFiles().join(' ').toStdString() << " " << shot(QStringLiteral("MoreMenusNotImported")).toStdString();
    QString copied;
    for (const QString &name : paletteFiles()) {
        if (name != QLatin1String("Default Palette.jpl"))
            copied = palettes + QLatin1Char('/') + name;
    }
    {
        QFile file(copied);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << copied.toStdString();
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("Quay") && text.contains("Rope")) << text.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(external));
    shot(QStringLiteral("MoreMenusPalettesTaken"));
    quitAndCheckLog();
    // Opened again, the linked palette lies outside the project: the program
    // asks before its window shows, and No keeps the link as it is.
    app.reset(new AppProcess(folder, {projectFile()}, extraEnvironment));
    const QString question = QStringLiteral("Load Files From Outside?");
    ASSERT_TRUE(windowShown(question, 60000)) << why();
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(question); }, 30000)) << why();
    input.key("n", kAlt);
    ASSERT_TRUE(windowGone(question)) << why();
    title = project + kTitleSuffix;
    ASSERT_TRUE(windowShown(title, 30000)) << why();
    EXPECT_EQ(paletteFiles().size(), 2);
    EXPECT_TRUE(treeText(project).contains(QStringLiteral("Harbour.jpl")));
    quitAndCheckLog();
}
