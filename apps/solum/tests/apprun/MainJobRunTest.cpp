// The main job in the real program, as a designer does it: open the sample,
// pick a variation, colour the artwork, undo and redo, save, close, open the
// project again and find it as it was saved.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <cmath>

using namespace AppRun;

namespace {

// The bounding box of the rows that hold a long stretch of the colour (a
// filled area, not the scattered pixels of a gradient or a colour ring); an
// empty one when there are only a few such rows.
QRect regionOf(const QImage &image, const QColor &colour, int tolerance = 6)
{
    QRect box;
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0, left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (nearColour(image.pixelColor(x, y), colour, tolerance)) {
                ++count;
                left = qMin(left, x);
                right = x;
            }
        if (count >= 100) {
            box |= QRect(left, y, right - left + 1, 1);
            ++rows;
        }
    }
    return rows >= 5 ? box : QRect();
}

class MainJobRun : public JourneyTest
{ };

} // namespace

TEST_F(MainJobRun, AVariationPickedAndSavedIsWhatTheProjectOpensWithUnmodified)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    const QString documentFile = project + QStringLiteral("/Documents/Sample.hdm");

    {
        ASSERT_NO_FATAL_FAILURE(startOn(project));
        // The first variation (Alt+]) colours the artwork coral.
        input.key("bracketright", kAlt);
        QImage screen;
        ASSERT_TRUE(waitFor([&] { return !regionOf(screen = grabScreen(), sampleCoral()).isEmpty(); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobPicked")).toStdString();
        const QByteArray before = digestOf(documentFile);
        input.key("s", kCtrl);
        ASSERT_TRUE(waitFor([&] { return digestOf(documentFile) != before; }, 20000));
        ASSERT_EQ(app->quit(20000), 0) << app->standardError().toStdString();
    }

    const QByteArray saved = digestOf(documentFile);
    const QByteArray savedProject = digestOf(projectFile());
    {
        ASSERT_NO_FATAL_FAILURE(startOn(project));
        // Opened as saved: the artwork in the saved variation's colour,
        // with no key pressed.
        QImage screen;
        const bool coral = waitFor([&] { return !regionOf(screen = grabScreen(), sampleCoral()).isEmpty(); }, 10000);
        const QString path = saveScreenshot(screen, QStringLiteral("MainJobReopened"));
        EXPECT_TRUE(coral) << path.toStdString();
        // Opening is no edit: quitting asks nothing, and the files stay.
        EXPECT_EQ(app->quit(20000), 0) << saveScreenshot(grabScreen(), QStringLiteral("MainJobQuitAsks")).toStdString();
    }
    EXPECT_EQ(digestOf(documentFile), saved);
    EXPECT_EQ(digestOf(projectFile()), savedProject);
    {
        ASSERT_NO_FATAL_FAILURE(startOn(project));
        // The saved variation is the selected one: the next is the second.
        input.key("bracketright", kAlt);
        QImage screen;
        EXPECT_TRUE(
            waitFor([&] { return !regionOf(screen = grabScreen(), toScreen(0.1, 0.6, 0.15)).isEmpty(); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobReopenedNext")).toStdString();
    }
    EXPECT_EQ(digestOf(documentFile), saved);
    EXPECT_EQ(digestOf(projectFile()), savedProject);
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}

TEST_F(MainJobRun, APartColouredUndoneRedoneAndSavedOpensInItsColourAndEachVariationExportsInItsOwn)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    const QString documentFile = project + QStringLiteral("/Documents/Sample.hdm");
    // The colour bar of the picker's sliders at first: hsv(0, 0.75, 0.75).
    const QColor picked(191, 48, 48);

    {
        ASSERT_NO_FATAL_FAILURE(startOn(project));
        input.key("bracketright", kAlt);
        QImage screen;
        ASSERT_TRUE(waitFor([&] { return !regionOf(screen = grabScreen(), sampleCoral()).isEmpty(); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobPartPicked")).toStdString();
        // "/" shows the sheet's palette with the picker beside the canvas,
        // which makes room for it.
        input.key("slash");
        QRect bar;
        ASSERT_TRUE(waitFor([&] { return !(bar = regionOf(screen = grabScreen(), picked, 3)).isEmpty(); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobPalette")).toStdString();
        screenSettles(window());
        QRect artwork;
        waitFor(
            [&] {
                screen = grabScreen();
                bar = regionOf(screen, picked, 3);
                artwork = regionOf(screen, sampleCoral());
                return !bar.isEmpty() && !artwork.isEmpty();
            },
            10000);
        ASSERT_FALSE(artwork.isEmpty()) << saveScreenshot(screen, QStringLiteral("MainJobPalette")).toStdString();
        saveScreenshot(screen, QStringLiteral("MainJobPalette"));
        // A click selects the artwork, a second one picks its part, and a
        // click on the colour bar colours it.
        ASSERT_TRUE(changesWindow([&] { input.click(artwork.center()); }));
        ASSERT_TRUE(changesWindow([&] { input.click(artwork.center()); }));
        input.click(bar.center());
        auto coloured = [&] {
            screen = grabScreen();
            return regionOf(screen, sampleCoral()).isEmpty() && regionOf(screen, picked, 3).contains(artwork.center());
        };
        EXPECT_TRUE(waitFor(coloured, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobColoured")).toStdString();
        saveScreenshot(screen, QStringLiteral("MainJobColoured"));
        input.key("z", kCtrl);
        EXPECT_TRUE(
            waitFor([&] { return regionOf(screen = grabScreen(), sampleCoral()).contains(artwork.center()); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobUndone")).toStdString();
        input.key("z", kCtrlShift);
        EXPECT_TRUE(waitFor(coloured, 10000)) << saveScreenshot(screen, QStringLiteral("MainJobRedone")).toStdString();

        const QByteArray before = digestOf(documentFile);
        input.key("s", kCtrl);
        ASSERT_TRUE(waitFor([&] { return digestOf(documentFile) != before; }, 20000));
        ASSERT_EQ(app->quit(20000), 0) << app->standardError().toStdString();
    }

    const QByteArray saved = digestOf(documentFile);
    const QString exported = folder.path() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(exported));
    {
        ASSERT_NO_FATAL_FAILURE(startOn(project));
        QImage screen;
        // The artwork in the colour it was given, none of the variation's.
        EXPECT_TRUE(waitFor([&] { return regionOf(screen = grabScreen(), picked, 3).width() > 200; }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobColouredReopened")).toStdString();
        EXPECT_TRUE(regionOf(screen, sampleCoral()).isEmpty());
        saveScreenshot(screen, QStringLiteral("MainJobColouredReopened"));

        // File > Export > Current Sheet... (Ctrl+E) with the stored
        // variations, one image each, named after the variation. The points
        // are the export window's fields as it lays them out, from its top
        // left corner: the state list and its second entry, the folder and
        // the name fields; the Export button from its bottom right one.
        const QImage withoutExport = grabScreen();
        input.key("e", kCtrl);
        ASSERT_TRUE(windowShown(QStringLiteral("Export Current Sheet"), 10000))
            << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
            << shot(QStringLiteral("MainJobNoExportWindow")).toStdString();
        const QRect exportWindow = input.frameOfWindowTitled(QStringLiteral("Export Current Sheet"));
        EXPECT_TRUE(changesAndSettles(withoutExport, exportWindow))
            << shot(QStringLiteral("MainJobExportUndrawn")).toStdString();
        screenSettles(grabScreen().rect());
        const QImage shown = grabScreen();
        saveScreenshot(shown, QStringLiteral("MainJobExportWindow"));
        // As high as its fields: no wide band of bare background between
        // the last field and the buttons.
        int bare = 0, widestBare = 0;
        for (int y = exportWindow.top(); y <= exportWindow.bottom(); ++y) {
            const bool plain
                = distinctColours(shown, QRect(exportWindow.left() + 4, y, exportWindow.width() - 8, 1)) == 1;
            bare = plain ? bare + 1 : 0;
            widestBare = qMax(widestBare, bare);
        }
        EXPECT_LT(widestBare, 40) << exportWindow.height();
        const auto inExport = [&](int x, int y) { return exportWindow.topLeft() + QPoint(x, y); };
        // The state list's entries show before one is taken.
        const QImage listClosed = grabScreen();
        input.click(inExport(208, 46));
        ASSERT_TRUE(waitFor([&] { return changedPixels(listClosed, grabScreen(), listClosed.rect()) > 500; }, 10000))
            << shot(QStringLiteral("MainJobExportNoStates")).toStdString();
        screenSettles(listClosed.rect());
        const QImage listOpen = grabScreen();
        input.click(inExport(76, 88));
        EXPECT_TRUE(changesAndSettles(listOpen, listOpen.rect()))
            << shot(QStringLiteral("MainJobExportStatesStay")).toStdString();
        input.click(inExport(177, 161));
        typeText(input, exported);
        input.click(inExport(208, 219));
        // The typed name's start, left of the field's blinking caret.
        const QRect nameStart(inExport(12, 210), QSize(70, 20));
        const QImage unnamed = grabScreen();
        input.key("a", kCtrl);
        typeText(input, QStringLiteral("{Variation}"));
        changesAndSettles(unnamed, nameStart);
        saveScreenshot(grabScreen(), QStringLiteral("MainJobExportFilled"));
        input.click(exportWindow.bottomRight() - QPoint(38, 22));
        // Each stored variation's image shows the artwork in that
        // variation's colour.
        const struct
        {
            const char *name;
            QColor colour;
        } variations[]
            = {{"Coral", sampleCoral()}, {"Meadow", toScreen(0.1, 0.6, 0.15)}, {"Ocean", toScreen(0.05, 0.2, 0.8)}};
        for (const auto &variation : variations) {
            SCOPED_TRACE(variation.name);
            const QString path = exported + QStringLiteral("/%1.png").arg(QLatin1String(variation.name));
            QImage image;
            EXPECT_TRUE(waitFor([&] { return !(image = QImage(path)).isNull(); }, 30000))
                << QDir(exported).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString();
            if (image.isNull())
                continue;
            const QColor artwork = image.pixelColor(image.width() * 3 / 4, image.height() / 2);
            EXPECT_TRUE(nearColour(artwork, variation.colour, 6)) << artwork.name().toStdString();
        }
        saveScreenshot(grabScreen(), QStringLiteral("MainJobExported"));
        EXPECT_EQ(app->quit(20000), 0)
            << saveScreenshot(grabScreen(), QStringLiteral("MainJobColouredQuitAsks")).toStdString();
    }
    EXPECT_EQ(digestOf(documentFile), saved);
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}

TEST_F(MainJobRun, ABrokenDocumentOpensWithItsReadingErrorAndSavingLeavesItsFileAsItWas)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    const QString documentFile = project + QStringLiteral("/Documents/Sample.hdm");
    // The file cut off halfway, as a full disk or a crash leaves it.
    QFile file(documentFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    const QByteArray broken = digestOf(documentFile);

    ASSERT_NO_FATAL_FAILURE(startOn(project));
    const QString error = QStringLiteral("Cannot open the document");
    const bool told = windowShown(error, 10000);
    if (told)
        screenSettles(input.frameOfWindowTitled(error));
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("MainJobBrokenDocument"));
    EXPECT_TRUE(told) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " " << path.toStdString();
    // Dismissed, then Ctrl+S: the broken file is not written over.
    if (told) {
        input.focusWindowTitled(error);
        input.key("Return");
    }
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(QStringLiteral(" - Hueloom")); }, 10000));
    input.key("s", kCtrl);
    // Nothing must be written.
    ASSERT_TRUE(menus.inputHandled());
    app->quit(20000);
    EXPECT_EQ(digestOf(documentFile), broken);
}

TEST_F(MainJobRun, AProjectOpenedFromTheFileMenuComesFirstInOpenRecent)
{
    QStringList projects;
    for (const char *name : {"first", "second"}) {
        projects << copySample(QLatin1String(name));
        ASSERT_FALSE(projects.last().isEmpty()) << journeySampleOutput().toStdString();
    }
    const QString second = projects.at(1) + QStringLiteral("/Project.hulm");
    {
        ASSERT_NO_FATAL_FAILURE(startOn(projects.at(0)));
        // Saved first: the palette the first opening gave the project is a
        // change, and the open would ask about it.
        input.key("s", kCtrl);
        ASSERT_TRUE(
            waitFor([&] { return QFileInfo::exists(projects.at(0) + QStringLiteral("/Palettes/Default Palette.jpl")); },
                    20000));
        // File > Open Project (Ctrl+O): the file typed into the file dialog.
        input.key("o", kCtrl);
        ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(QStringLiteral("Open Hueloom Project")); }, 10000))
            << input.windowTitles().join(QStringLiteral(", ")).toStdString();
        // Typed once the dialog is drawn; its name field's cursor blinks.
        ASSERT_TRUE(waitFor(
            [&] {
                return distinctColours(grabScreen(), input.frameOfWindowTitled(QStringLiteral("Open Hueloom Project")))
                       > 8;
            },
            20000));
        typeText(input, second);
        input.key("Return");
        EXPECT_TRUE(windowShown(projects.at(1) + kTitleSuffix))
            << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
            << saveScreenshot(grabScreen(), QStringLiteral("MainJobOpenedFromMenu")).toStdString();
        input.key("s", kCtrl);
        ASSERT_TRUE(
            waitFor([&] { return QFileInfo::exists(projects.at(1) + QStringLiteral("/Palettes/Default Palette.jpl")); },
                    20000));
        ASSERT_EQ(app->quit(20000), 0);
    }
    // Listed first: the first entry of File > Open Recent.
    const QSettings settings(folder.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("recentFile/0")).toString(), second);
}

TEST_F(MainJobRun, TheArtworksContextMenuExportsItAsColouredToSvgAndSaysSo)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    input.key("bracketright", kAlt);
    QImage screen;
    ASSERT_TRUE(waitFor([&] { return !regionOf(screen = grabScreen(), sampleCoral()).isEmpty(); }, 10000));
    const QRect artwork = regionOf(screen, sampleCoral());
    ASSERT_TRUE(changesWindow([&] { input.click(artwork.center()); }));
    // Right click: the part's menu, whose "Item Menu" holds the image's
    // entries; the points are where those menus open beside the pointer.
    // Each menu is drawn before the pointer goes on into it (a highlighted
    // entry alone changes fewer pixels than the submenu).
    const QImage noMenu = grabScreen();
    input.rightClick(artwork.center());
    ASSERT_TRUE(waitFor([&] { return changedPixels(noMenu, grabScreen(), noMenu.rect()) > 1000; }, 10000))
        << shot(QStringLiteral("MainJobNoPartMenu")).toStdString();
    screenSettles(noMenu.rect());
    const QImage noSubmenu = grabScreen();
    input.hoverAndClick(artwork.center() + QPoint(80, 70));
    ASSERT_TRUE(waitFor([&] { return changedPixels(noSubmenu, grabScreen(), noSubmenu.rect()) > 3000; }, 10000))
        << shot(QStringLiteral("MainJobNoItemMenu")).toStdString();
    screenSettles(noSubmenu.rect());
    saveScreenshot(grabScreen(), QStringLiteral("MainJobImageMenu"));
    input.hoverAndClick(artwork.center() + QPoint(270, 267));
    const QString dialog = QStringLiteral("Export recolored image as...");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(dialog); }, 10000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
        << saveScreenshot(grabScreen(), QStringLiteral("MainJobImageMenuNoDialog")).toStdString();
    ASSERT_TRUE(waitFor([&] { return distinctColours(grabScreen(), input.frameOfWindowTitled(dialog)) > 8; }, 20000));
    // A name without the suffix gets it.
    const QString target = folder.path() + QStringLiteral("/badge");
    typeText(input, target);
    input.key("Return");
    const QString done = QStringLiteral("Export to SVG finished");
    EXPECT_TRUE(waitFor([&] { return input.windowTitles().contains(done); }, 10000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    screenSettles(input.frameOfWindowTitled(done));
    saveScreenshot(grabScreen(), QStringLiteral("MainJobSvgExported"));
    QFile svg(target + QStringLiteral(".svg"));
    waitFor([&] { return svg.exists(); }, 10000);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("badge")) << text.toStdString();
    EXPECT_FALSE(text.contains("#808080")) << "the artwork's own grey, not the variation's colour";
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}
