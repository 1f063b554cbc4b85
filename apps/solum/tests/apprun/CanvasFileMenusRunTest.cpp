// The canvas window's project-level menus used as a person uses them: the
// File menu's save and export windows, the Palettes, Brookholds and Help
// menus and the Consolidate Project dialog, in the real program over a copy
// of the journeys' project, driven by keys and the pointer only. What an
// entry did is read back from the files the program writes, the window
// titles and the screen.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace AppRun;

namespace {

const QString kFlaskChooser = QStringLiteral("Select Hueloom asset...");

// Waits until a window that opened over the screen picture under is drawn in
// its frame. Its text cursor may blink, so the screen need not hold still.
bool drawnOver(const QImage &under, const QRect &frame)
{
    return waitFor([&] { return changedPixels(under, grabScreen(), frame) > frame.width() * frame.height() / 40; },
                   10000);
}

class CanvasFileMenusRun : public JourneyTest
{
protected:
    // Opens the menu, takes its entry and waits for the window of the title.
    bool openedByMenu(const QString &menu, const QString &entry, const QString &windowTitle)
    {
        return menus.chooseMenuEntry(menu, entry) && windowShown(windowTitle);
    }
    QString titles() const { return input.windowTitles().join(QStringLiteral(", ")); }
    // File > New Project from Hueloom Asset (Shift+N) on a copy of the 3D
    // sample, picked in the chooser from its typed folder: the window shows
    // the new unsaved project.
    void newProjectFromFlask()
    {
        const QString products = folder.path() + QStringLiteral("/Products");
        ASSERT_TRUE(QDir().mkpath(products));
        QFile::copy(QFileInfo(QStringLiteral(HUELOOM_SAMPLE_SCRIPT)).absolutePath()
                        + QStringLiteral("/samples/sample_looks.slx"),
                    products + QStringLiteral("/flask.slx"));
        ASSERT_TRUE(QFileInfo::exists(products + QStringLiteral("/flask.slx")));
        focusWindow();
        input.key("n", kShift);
        ASSERT_TRUE(windowShown(kFlaskChooser)) << titles().toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kFlaskChooser));
        const QRect frame = input.frameOfWindowTitled(kFlaskChooser);
        // The chooser's files, below its location field (whose cursor blinks).
        const QRect files(frame.topLeft() + QPoint(230, 40), frame.size() - QSize(240, 100));
        screenSettles(files);
        const QImage elsewhere = grabScreen();
        // The location field; the folder's one project comes first.
        // The field takes the keys that follow the click.
        input.click(frame.topLeft() + QPoint(565, 17));
        input.key("a", kCtrl);
        input.type(products);
        input.key("Return");
        EXPECT_TRUE(waitFor([&] { return changedPixels(elsewhere, grabScreen(), files) > 300; }, 10000))
            << shot(QStringLiteral("AppFileNewFromAssetNoFolder")).toStdString();
        screenSettles(files);
        shot(QStringLiteral("AppFileNewFromAssetChooser"));
        const int fitsBefore = folder.log().count(kCanvasFitted);
        input.doubleClick(frame.topLeft() + QPoint(297, 101));
        ASSERT_TRUE(windowGone(kFlaskChooser)) << shot(QStringLiteral("AppFileNewFromAssetStays")).toStdString();
        title = QStringLiteral("Unsaved Project") + kTitleSuffix;
        ASSERT_TRUE(windowShown(title)) << titles().toStdString();
        // The new project's sheet is fitted into the view once it is open.
        ASSERT_TRUE(waitFor([&] { return folder.log().count(kCanvasFitted) > fitsBefore; }, 30000)) << why();
        screenSettles(window());
    }
    // Ctrl+S on a project as it opened: the palette the opening gave its
    // sheet is written, and the project is no longer modified.
    void saveOpeningPalette()
    {
        focusWindow();
        input.key("s", kCtrl);
        ASSERT_TRUE(waitFor(
            [&] { return QFileInfo::exists(project + QStringLiteral("/Palettes/Default Palette.jpl")); }, 20000));
        // The rest of the save runs in the same handler as the palette's
        // writing, before any key or click that follows.
        screenSettles(window());
    }

    // The files below the folder, relative to it, sorted.
    static QStringList filesIn(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(folder.size() + 1);
        files.sort();
        return files;
    }
};

} // namespace

// The Brookholds and Help entries that open a window: each opens enabled
// from its menu (or its key), shows its window, and Escape closes that window
// alone, leaving the project as it was. The web entries hand their address
// to the system's browser, here a script that notes what it was given.
TEST_F(CanvasFileMenusRun, BrookholdsAndHelpEntriesOpenTheirWindowsAndEscapeClosesThem)
{
    const QString browser = folder.path() + QStringLiteral("/browser.sh");
    const QString opened = folder.path() + QStringLiteral("/opened.txt");
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" >> '" + QFile::encodeName(opened) + "'\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    extraEnvironment.insert(QStringLiteral("BROWSER"), browser);
    extraEnvironment.insert(QStringLiteral("DEFAULT_BROWSER"), browser);
    // The update check asks a closed local port, not the product's service.
    extraEnvironment.insert(QStringLiteral("ObProductVerUrl"), QStringLiteral("http://127.0.0.1:9/version"));
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QByteArray document = digestOf(documentPath());

    const struct
    {
        const char *name;
        const char *menu;
        const char *entry; // nullptr: by its key
        const char *window;
        const char *shot;
    } rows[] = {
        {"Source Browser", "Brookholds", nullptr, "Source Browser", "AppBrookholdsSourceBrowser"},
        {"Source Browser from the menu", "Brookholds", "Source Browser", "Source Browser", nullptr},
        {"Manage Broken Brookholds", "Brookholds", "Manage Broken Brookholds...", "Manage Broken Brookholds",
         "AppBrookholdsBroken"},
        {"Legal Notices", "Help", "Legal Notices", "Hueloom Copyright (C) The Oberline. All rights reserved.",
         "AppHelpLegal"},
        {"Check for updates", "Help", "Check for updates...", "Check for updates", "AppHelpUpdates"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString windowTitle = QLatin1String(row.window);
        focusWindow();
        screenSettles(window());
        const QImage under = grabScreen();
        bool shown = false;
        if (!row.entry) {
            focusWindow();
            input.key("apostrophe", kCtrl);
            shown = windowShown(windowTitle);
        } else {
            shown = openedByMenu(QLatin1String(row.menu), QLatin1String(row.entry), windowTitle);
        }
        ASSERT_TRUE(shown) << titles().toStdString() << " " << shot(QStringLiteral("AppHelpNoWindow")).toStdString()
                           << "\n"
                           << notes().toStdString();
        EXPECT_TRUE(drawnOver(under, input.frameOfWindowTitled(windowTitle)))
            << shot(QStringLiteral("AppHelpNotDrawn")).toStdString();
        screenSettles(input.frameOfWindowTitled(windowTitle));
        if (row.shot)
            shot(QLatin1String(row.shot));
        ASSERT_TRUE(input.focusWindowTitled(windowTitle));
        input.key("Escape");
        EXPECT_TRUE(windowGone(windowTitle)) << titles().toStdString();
        ASSERT_EQ(app->process().state(), QProcess::Running);
        EXPECT_TRUE(input.windowTitles().contains(title));
    }

    // The web pages: the Help menu's first three entries.
    const char *const pages[]
        = {"https://www.hueloom.example/", "https://docs.hueloom.example/", "https://forum.hueloom.example/"};
    const char *const entries[] = {"Hueloom Website", "Hueloom Documentation", "Hueloom Community Forum"};
    for (int entry = 1; entry <= 3; ++entry) {
        SCOPED_TRACE(pages[entry - 1]);
        ASSERT_TRUE(menus.chooseMenuEntry("Help", entries[entry - 1]));
        EXPECT_TRUE(waitFor(
            [&] {
                QFile file(opened);
                return file.open(QIODevice::ReadOnly) && file.readAll().split('\n').size() > entry;
            },
            10000));
    }
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("https://www.hueloom.example/\nhttps://docs.hueloom.example/\n"
                                         "https://forum.hueloom.example/\n"));
    // Nothing of it was an edit.
    EXPECT_EQ(digestOf(documentPath()), document);
    // The opened project counts as modified by now with nothing changed
    // on disk (as after a zoom), and quitting would ask; the program is
    // ended here instead.
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// Brookholds > "Cleanup Unused Assets on Save" through the menu: a save
// without it keeps an asset no item uses, a save with it leaves the asset
// out of the saved project, and the items' own assets stay.
TEST_F(CanvasFileMenusRun, SavingWithCleanupOnSaveDropsTheAssetsNoItemUses)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    // One unused picture of its own, one in a folder of its own.
    const QString unused = project + QStringLiteral("/Assets/unused.png");
    const QString unusedFolder = project + QStringLiteral("/Assets/Unused");
    ASSERT_TRUE(QDir().mkpath(unusedFolder));
    for (const QString &copy : {unused, unusedFolder + QStringLiteral("/photo.png")})
        ASSERT_TRUE(QFile::copy(project + QStringLiteral("/Assets/Photo/photo.png"), copy));
    ASSERT_NO_FATAL_FAILURE(startOn(project));

    ASSERT_NO_FATAL_FAILURE(addSheetByReturn());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(QFileInfo::exists(unused)) << "saved without the option";
    EXPECT_TRUE(QFileInfo::exists(unusedFolder + QStringLiteral("/photo.png")));

    // The entry only ticks a setting; the keys after it come after it.
    ASSERT_TRUE(menus.chooseMenuEntry("Brookholds", "Cleanup Unused Assets on Save"));
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(addSheetByReturn());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(unused) && !QFileInfo::exists(unusedFolder); }, 10000))
        << filesIn(project).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Assets/Photo/photo.png")));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Assets/Artwork/badge.svg")));
    EXPECT_EQ(sheetsIn(documentPath()).size(), 3);
    quitAndCheckLog();
}

// The Palettes menu: adding, duplicating and removing change the project's
// palettes folder, the previous and next keys change the sheet's palette,
// and the two entries that choose from the repositories open the chooser,
// whose Escape adds nothing.
TEST_F(CanvasFileMenusRun, PalettesMenuEntriesChangeTheProjectsPalettes)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QString palettes = project + QStringLiteral("/Palettes");
    auto paletteFiles = [&] { return QDir(palettes).entryList({QStringLiteral("*.jpl")}, QDir::Files); };
    auto selected = [&] {
        return sheetsIn(documentPath())
            .at(0)
            .toObject()
            .value(QStringLiteral("workingVariation"))
            .toObject()
            .value(QStringLiteral("selectedPalette"))
            .toString();
    };
    // The first save writes the palette the opening gave the sheet.
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette());
    ASSERT_EQ(paletteFiles().size(), 1) << paletteFiles().join(' ').toStdString();

    const struct
    {
        const char *name;
        const char *chooser;
    } choosers[] = {{"Link External Palette", "Link palettes"}, {"Import External Palette", "Import palettes"}};
    for (const auto &row : choosers) {
        SCOPED_TRACE(row.name);
        const QString chooser = QLatin1String(row.chooser);
        screenSettles(window());
        const QImage under = grabScreen();
        ASSERT_TRUE(openedByMenu(QStringLiteral("Palettes"), QLatin1String(row.name), chooser))
            << titles().toStdString() << " " << shot(QStringLiteral("AppPalettesNoChooser")).toStdString();
        EXPECT_TRUE(drawnOver(under, input.frameOfWindowTitled(chooser)))
            << shot(QStringLiteral("AppPalettesChooserNotDrawn")).toStdString();
        screenSettles(input.frameOfWindowTitled(chooser));
        shot(QStringLiteral("AppPalettesChooser%1").arg(QString::fromLatin1(row.name).remove(QLatin1Char(' '))));
        ASSERT_TRUE(input.focusWindowTitled(chooser));
        input.key("Escape");
        ASSERT_TRUE(windowGone(chooser));
    }

    // Add Empty Palette: a second palette beside the one the sheet shows.
    ASSERT_TRUE(menus.chooseMenuEntry("Palettes", "Add Empty Palette"));
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(waitFor([&] { return paletteFiles().size() == 2; }, 10000)) << paletteFiles().join(' ').toStdString();
    const QString first = selected();
    EXPECT_FALSE(first.isEmpty());

    // Previous Palette (Ctrl+[) and Next Palette (Ctrl+]) go round the two.
    // The save comes after the key in the window's queue, and the file tells
    // which palette is selected.
    focusWindow();
    input.key("bracketleft", kCtrl);
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(save());
    const QString other = selected();
    EXPECT_NE(other, first);
    EXPECT_FALSE(other.isEmpty());
    focusWindow();
    input.key("bracketright", kCtrl);
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_EQ(selected(), first);

    // Duplicate Selected Palette, then Remove Selected Palette.
    ASSERT_TRUE(menus.chooseMenuEntry("Palettes", "Duplicate Selected Palette"));
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(waitFor([&] { return paletteFiles().size() == 3; }, 10000)) << paletteFiles().join(' ').toStdString();
    ASSERT_TRUE(menus.chooseMenuEntry("Palettes", "Remove Selected Palette"));
    screenSettles(window());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(waitFor([&] { return paletteFiles().size() == 2; }, 10000)) << paletteFiles().join(' ').toStdString();
    shot(QStringLiteral("AppPalettesDone"));
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// File > Open Project (Ctrl+O) and Save Project As... (Ctrl+Shift+S):
// Escape in their file dialogs leaves the window on its project; the typed
// folder of Save As gets the whole project and the window follows it.
TEST_F(CanvasFileMenusRun, OpenAndSaveAsCancelKeepTheProjectAndSaveAsWritesItElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // Unmodified, so that opening asks nothing first.
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette());
    // Save As has no key of its own on a desktop without a platform theme:
    // it is taken from the menu, the sixth entry.
    const struct
    {
        const char *name;
        const QStringList &modifiers;
        const char *key;
        const char *dialog;
    } rows[] = {
        {"Open Project", kCtrl, "o", "Open Hueloom Project"},
        {"Save Project As", kCtrl, nullptr, "Save Hueloom Project as..."},
        {"Export Current Sheet", kCtrl, "e", "Export Current Sheet"},
        {"Export Entire Project", kCtrlShift, "e", "Export Project"},
    };
    auto saveAs = [&] { ASSERT_TRUE(menus.chooseMenuEntry("File", "Save Project As...")); };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        focusWindow();
        // The last dialog's pixels are gone before the next one opens.
        screenSettles(window());
        const QImage under = grabScreen();
        if (row.key)
            input.key(row.key, row.modifiers);
        else
            ASSERT_NO_FATAL_FAILURE(saveAs());
        const QString dialog = QLatin1String(row.dialog);
        ASSERT_TRUE(windowShown(dialog)) << titles().toStdString();
        EXPECT_TRUE(drawnOver(under, input.frameOfWindowTitled(dialog)))
            << shot(QStringLiteral("AppFileDialogNotDrawn")).toStdString();
        screenSettles(input.frameOfWindowTitled(dialog));
        shot(QStringLiteral("AppFile") + QString(QLatin1String(row.name)).remove(QLatin1Char(' ')));
        ASSERT_TRUE(input.focusWindowTitled(dialog));
        input.key("Escape");
        ASSERT_TRUE(windowGone(dialog));
        EXPECT_TRUE(input.windowTitles().contains(title)) << titles().toStdString();
    }

    const QString moved = folder.path() + QStringLiteral("/Moved");
    focusWindow();
    screenSettles(window());
    const QImage under = grabScreen();
    ASSERT_NO_FATAL_FAILURE(saveAs());
    const QString dialog = QStringLiteral("Save Hueloom Project as...");
    ASSERT_TRUE(windowShown(dialog));
    EXPECT_TRUE(drawnOver(under, input.frameOfWindowTitled(dialog)))
        << shot(QStringLiteral("AppFileSaveAsNotDrawn")).toStdString();
    // The file dialog gives its name field the keys before it shows.
    ASSERT_TRUE(input.focusWindowTitled(dialog));
    typeText(input, moved);
    input.key("Return");
    EXPECT_TRUE(windowShown(moved + kTitleSuffix))
        << titles().toStdString() << " " << shot(QStringLiteral("AppFileSaveAsNotMoved")).toStdString();
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(moved + QStringLiteral("/Documents/Sample.hdm")); }, 20000))
        << filesIn(moved).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/Project.hulm")));
    EXPECT_EQ(sheetsIn(moved + QStringLiteral("/Documents/Sample.hdm")).size(), 1);
    // The original stays where it was, and nothing was exported.
    EXPECT_TRUE(QFileInfo::exists(documentPath()));
    EXPECT_EQ(filesIn(folder.path() + QStringLiteral("/home")), QStringList());
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// Consolidate Project accepted: its dialog's Return asks where the archive
// goes, and the typed name gets the project packed into one file.
TEST_F(CanvasFileMenusRun, ConsolidateProjectAcceptedPacksTheProject)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QImage idle = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry("File", "Consolidate Project"));
    // Return takes the dialog once it shows.
    EXPECT_TRUE(waitFor([&] { return changedPixels(idle, grabScreen(), window()) > 2000; }, 10000))
        << shot(QStringLiteral("AppConsolidateNoDialog")).toStdString();
    screenSettles(window());
    const QImage under = grabScreen();
    input.key("Return");
    const QString dialog = QStringLiteral("Consolidate Hueloom Project to...");
    ASSERT_TRUE(windowShown(dialog)) << titles().toStdString() << " "
                                     << shot(QStringLiteral("AppConsolidateNoTarget")).toStdString();
    EXPECT_TRUE(drawnOver(under, input.frameOfWindowTitled(dialog)))
        << shot(QStringLiteral("AppConsolidateTargetNotDrawn")).toStdString();
    // The file dialog gives its name field the keys before it shows.
    shot(QStringLiteral("AppConsolidateTarget"));
    ASSERT_TRUE(input.focusWindowTitled(dialog));
    const QString packed = folder.path() + QStringLiteral("/packed");
    typeText(input, packed);
    input.key("Return");
    QStringList made;
    EXPECT_TRUE(waitFor(
        [&] {
            made = QDir(folder.path()).entryList({QStringLiteral("packed*")}, QDir::Files);
            return !made.isEmpty() && QFileInfo(folder.path() + QLatin1Char('/') + made.first()).size() > 100;
        },
        30000))
        << titles().toStdString() << " " << shot(QStringLiteral("AppConsolidateNothing")).toStdString() << "\n"
        << notes().toStdString();
    EXPECT_TRUE(waitFor([&] { return input.windowTitles().contains(title); }, 10000)) << titles().toStdString();
    shot(QStringLiteral("AppConsolidateDone"));
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// How many pixels of the journeys' photo (the one colourful thing on its
// sheets) the screen shows inside the region.
int colourfulPixels(const QImage &screen, const QRect &region)
{
    int count = 0;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QColor c = screen.pixelColor(x, y);
            if (qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 40)
                ++count;
        }
    return count;
}

// The Document menu, shown once the project holds two documents (the
// second with a sheet twice as wide, so the fitted photo shows smaller):
// Next and Previous Document show the other, Add Document's dialog cancels
// with Escape and adds with Return, Duplicate adds a copy and Delete takes
// the current one away.
TEST_F(CanvasFileMenusRun, DocumentMenuMovesAddsDuplicatesAndDeletesDocuments)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    const QString documents = project + QStringLiteral("/Documents");
    {
        QFile file(documentPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        document.insert(QStringLiteral("name"), QStringLiteral("Wide"));
        QJsonArray sheets = document.value(QStringLiteral("sheets")).toArray();
        QJsonObject sheet = sheets.at(0).toObject();
        sheet.insert(QStringLiteral("width"), 400);
        sheets.replace(0, sheet);
        document.insert(QStringLiteral("sheets"), sheets);
        QFile wide(documents + QStringLiteral("/Wide.hdm"));
        ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
        wide.write(QJsonDocument(document).toJson());
    }
    auto documentFiles = [&] { return QDir(documents).entryList({QStringLiteral("*.hdm")}, QDir::Files); };
    // With two documents the title names the shown one.
    ASSERT_NO_FATAL_FAILURE(
        start({projectFile()}, project + QStringLiteral(" ( /temp/Sample/Documents/Sample.hdm )") + kTitleSuffix));
    const QRect canvas = window().adjusted(10, 30, -10, -200);
    auto shown = [&] { return colourfulPixels(grabScreen(), canvas); };
    const int atStart = shown();
    ASSERT_GT(atStart, 1000) << shot(QStringLiteral("AppDocumentStart")).toStdString();

    // Next Document: the other document; Previous: back.
    ASSERT_TRUE(menus.chooseMenuEntry("Document", "Next Document"))
        << shot(QStringLiteral("AppDocumentNoMenu")).toStdString();
    int count = 0;
    EXPECT_TRUE(waitFor([&] { return (count = shown()) < atStart * 3 / 4 || count > atStart * 4 / 3; }, 5000))
        << count << " " << shot(QStringLiteral("AppDocumentNext")).toStdString();
    const int other = count;
    ASSERT_TRUE(menus.chooseMenuEntry("Document", "Previous Document"));
    EXPECT_TRUE(waitFor([&] { return qAbs((count = shown()) - atStart) < atStart / 10; }, 5000))
        << count << " " << other << " " << shot(QStringLiteral("AppDocumentPrevious")).toStdString();

    // Add Document: Escape, then a named one by Return. Keys go to its dialog
    // once it shows in the middle of the window, away from the menu.
    screenSettles(window());
    const QImage withoutDialog = grabScreen();
    const QRect middle(window().center() - QPoint(100, 100), QSize(200, 200));
    const auto dialogShown
        = [&] { return waitFor([&] { return changedPixels(withoutDialog, grabScreen(), middle) > 2000; }, 10000); };
    logMark = folder.log().size();
    ASSERT_TRUE(menus.chooseMenuEntry("Document", "Add Document"));
    ASSERT_TRUE(dialogShown()) << shot(QStringLiteral("AppDocumentNoAdd")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppDocumentNoField")).toStdString();
    shot(QStringLiteral("AppDocumentAdd"));
    input.key("Escape");
    waitFor([&] { return changedPixels(withoutDialog, grabScreen(), middle) < 200; }, 10000);
    ASSERT_EQ(app->process().state(), QProcess::Running);
    logMark = folder.log().size();
    ASSERT_TRUE(menus.chooseMenuEntry("Document", "Add Document"));
    ASSERT_TRUE(dialogShown()) << shot(QStringLiteral("AppDocumentNoAdd")).toStdString();
    ASSERT_TRUE(folder.fieldTakesKeys(logMark)) << shot(QStringLiteral("AppDocumentNoField")).toStdString();
    input.type(QStringLiteral("Third"));
    const QImage withDialog = grabScreen();
    input.key("Return");
    EXPECT_TRUE(changesAndSettles(withDialog, middle)) << shot(QStringLiteral("AppDocumentAddStays")).toStdString();
    focusWindow();
    input.key("s", kCtrl);
    EXPECT_TRUE(waitFor([&] { return documentFiles().size() == 3; }, 20000)) << documentFiles().join(' ').toStdString();

    // Duplicate Current Document: a copy, saved.
    ASSERT_TRUE(menus.chooseMenuEntry("Document", "Duplicate Current Document"));
    screenSettles(window());
    focusWindow();
    input.key("s", kCtrl);
    EXPECT_TRUE(waitFor([&] { return documentFiles().size() == 4; }, 20000)) << documentFiles().join(' ').toStdString();
    EXPECT_EQ(documentFiles().filter(QStringLiteral(" copy")).size(), 1) << documentFiles().join(' ').toStdString();

    // Delete Current Document: one fewer.
    ASSERT_TRUE(menus.chooseMenuEntry("Document", "Delete Current Document"));
    screenSettles(window());
    focusWindow();
    input.key("s", kCtrl);
    EXPECT_TRUE(waitFor([&] { return documentFiles().size() == 3; }, 20000)) << documentFiles().join(' ').toStdString();
    shot(QStringLiteral("AppDocumentDone"));
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// File > Export > Entire Project... (Ctrl+Shift+E) accepted: the typed
// output folder gets the project's sheet as a PNG of the sheet's colours.
TEST_F(CanvasFileMenusRun, ExportEntireProjectWritesTheSheetIntoTheTypedFolder)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QString exported = folder.path() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(exported));
    const QImage under = grabScreen();
    input.key("e", kCtrlShift);
    ASSERT_TRUE(windowShown(QStringLiteral("Export Project"))) << titles().toStdString();
    const QRect exportWindow = input.frameOfWindowTitled(QStringLiteral("Export Project"));
    EXPECT_TRUE(drawnOver(under, exportWindow)) << shot(QStringLiteral("AppFileExportProjectNotDrawn")).toStdString();
    screenSettles(exportWindow);
    // The output folder field and the Export button, as the window lays
    // them out, from its top left and its bottom right corner.
    const QImage unfilled = grabScreen();
    input.click(exportWindow.topLeft() + QPoint(177, 161));
    typeText(input, exported);
    // The typed folder drawn in its field (more than a caret's pixels).
    EXPECT_TRUE(waitFor([&] { return changedPixels(unfilled, grabScreen(), exportWindow) > 300; }, 10000));
    shot(QStringLiteral("AppFileExportProjectFilled"));
    input.click(exportWindow.bottomRight() - QPoint(38, 22));
    QStringList images;
    EXPECT_TRUE(waitFor(
        [&] {
            images = QDir(exported).entryList({QStringLiteral("*.png")}, QDir::Files);
            return !images.isEmpty();
        },
        30000))
        << titles().toStdString() << " " << shot(QStringLiteral("AppFileExportProjectNothing")).toStdString();
    if (!images.isEmpty()) {
        QImage image;
        EXPECT_TRUE(
            waitFor([&] { return !(image = QImage(exported + QLatin1Char('/') + images.first())).isNull(); }, 10000));
        // Twice as wide as high, the photo on its left half.
        EXPECT_NEAR(double(image.width()) / qMax(1, image.height()), 2.0, 0.05);
        const QColor left = image.pixelColor(image.width() / 4, image.height() / 2);
        EXPECT_GT(qMax(left.red(), qMax(left.green(), left.blue())) - qMin(left.red(), qMin(left.green(), left.blue())),
                  40)
            << left.name().toStdString();
    }
    screenSettles(exportWindow.united(window()));
    shot(QStringLiteral("AppFileExportProjectDone"));
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// Brookholds > Cleanup Unused Assets Now: the asset no item uses goes with
// the next save, the items' own assets stay; Help > About Hueloom shows the
// about picture over the window, and a click on it closes it.
TEST_F(CanvasFileMenusRun, CleanupNowDropsUnusedAssetsAndAboutShowsItsPicture)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    const QString unused = project + QStringLiteral("/Assets/unused.png");
    ASSERT_TRUE(QFile::copy(project + QStringLiteral("/Assets/Photo/photo.png"), unused));
    ASSERT_NO_FATAL_FAILURE(startOn(project));

    // It may change nothing on the screen; the keys after it come after it.
    ASSERT_TRUE(menus.chooseMenuEntry("Brookholds", "Cleanup Unused Assets Now"));
    screenSettles(window());
    // A change the document holds, so that the save shows on disk.
    ASSERT_NO_FATAL_FAILURE(addSheetByReturn());
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(unused); }, 10000)) << filesIn(project).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Assets/Photo/photo.png")));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Assets/Artwork/badge.svg")));

    // About Hueloom: the picture covers the
    // middle of the window, which the sheet's white filled before.
    const QRect frame = window();
    const QPoint middle = frame.center();
    const QImage before = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry("Help", "About Hueloom"));
    QImage screen;
    auto covered = [&] {
        screen = grabScreen();
        return distinctColours(screen, QRect(middle - QPoint(100, 60), QSize(200, 120)))
               != distinctColours(before, QRect(middle - QPoint(100, 60), QSize(200, 120)));
    };
    EXPECT_TRUE(waitFor(covered, 10000)) << saveScreenshot(screen, QStringLiteral("AppHelpNoAbout")).toStdString();
    screenSettles(frame);
    shot(QStringLiteral("AppHelpAbout"));
    input.click(middle);
    EXPECT_TRUE(waitFor([&] { return !covered(); }, 10000))
        << saveScreenshot(screen, QStringLiteral("AppHelpAboutStays")).toStdString();
    ASSERT_EQ(app->process().state(), QProcess::Running);
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// File > New Project from Hueloom Asset (Shift+N): the chooser of 3D
// projects opens, Escape leaves the window on its project, and the picked
// 3D project becomes a new canvas project of one sheet showing it.
TEST_F(CanvasFileMenusRun, NewProjectFromAHueloomAssetStartsACanvasOnThePickedProject)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette());
    focusWindow();
    input.key("n", kShift);
    ASSERT_TRUE(windowShown(kFlaskChooser)) << titles().toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kFlaskChooser));
    input.key("Escape");
    ASSERT_TRUE(windowGone(kFlaskChooser));
    EXPECT_TRUE(input.windowTitles().contains(title)) << titles().toStdString();

    ASSERT_NO_FATAL_FAILURE(newProjectFromFlask());
    // The flask drawn on the new sheet: many colours where a new empty
    // sheet is white.
    const QRect canvas = window().adjusted(30, 150, -30, -200);
    QImage screen;
    waitFor(
        [&] {
            screen = grabScreen();
            return distinctColours(screen, canvas) > 50;
        },
        10000);
    const QString path = saveScreenshot(screen, QStringLiteral("AppFileNewFromAsset"));
    EXPECT_GT(distinctColours(screen, canvas), 50) << path.toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}

// File > Export > Export Variations of Selected Asset for 3D...: with a
// stored variation and the 3D item selected, the named looks file is
// written.
TEST_F(CanvasFileMenusRun, ExportVariationsOfTheSelected3DItemWritesTheLooksFile)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette());
    ASSERT_NO_FATAL_FAILURE(newProjectFromFlask());
    // The colours question, answered by its default (Ignore).
    if (windowShown(QStringLiteral("Embedded Colors Found"), 5000)) {
        screenSettles(input.frameOfWindowTitled(QStringLiteral("Embedded Colors Found")));
        input.focusWindowTitled(QStringLiteral("Embedded Colors Found"));
        input.key("Return");
        windowGone(QStringLiteral("Embedded Colors Found"));
    }
    // Add Variation may change nothing on the screen; the click after it
    // comes after it, and the 3D item's selection frame shows.
    focusWindow();
    input.key("equal", kCtrlShift);
    EXPECT_TRUE(changesWindow([&] { input.click(window().center()); }))
        << shot(QStringLiteral("AppFileExport3DNotSelected")).toStdString();
    ASSERT_TRUE(menus.walkMenu({"File", "Export", "Export Variations of Selected Asset for 3D..."}));
    shot(QStringLiteral("AppFileExport3DMenu"));
    const QImage under = grabScreen();
    input.key("Return");
    const QString dialog = QStringLiteral("Export Variations as...");
    ASSERT_TRUE(windowShown(dialog)) << titles().toStdString() << " "
                                     << shot(QStringLiteral("AppFileExport3DNoDialog")).toStdString();
    EXPECT_TRUE(drawnOver(under, input.frameOfWindowTitled(dialog)))
        << shot(QStringLiteral("AppFileExport3DNotDrawn")).toStdString();
    // The file dialog gives its name field the keys before it shows.
    ASSERT_TRUE(input.focusWindowTitled(dialog));
    const QString looks = folder.path() + QStringLiteral("/flask.lks");
    input.key("a", kCtrl);
    typeText(input, looks);
    input.key("Return");
    EXPECT_TRUE(waitFor([&] { return QFileInfo(looks).size() > 0; }, 30000))
        << titles().toStdString() << " " << shot(QStringLiteral("AppFileExport3DNothing")).toStdString() << "\n"
        << notes().toStdString();
    EXPECT_TRUE(windowGone(dialog)) << titles().toStdString();
    screenSettles(window());
    shot(QStringLiteral("AppFileExport3DDone"));
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
    app->process().kill();
}
