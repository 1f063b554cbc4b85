#pragma once

// What the runs of the real program on a 3D project share: the project the
// writer makes, the program started on it with the look's colours taken into
// the canvas, the 3D edit mode entered by a double click on the item, and
// the colours and marks read off the screen.

#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <functional>
#include <memory>

namespace AppRun {

const QString kCanvasTitle = QStringLiteral("Unsaved Project - Hueloom");
const QString kSavePrompt = QStringLiteral("Save current workspace?");
const QString kColoursQuestion = QStringLiteral("Embedded Colors Found");
const QString kUnsavedChanges = QStringLiteral("Unsaved Changes");
const QString kStoreState = QStringLiteral("Store current state?");

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bounds of the region's pixels (every second one each way) that match.
inline QRect matching(const QImage &screen, const QRect &region, const std::function<bool(const QColor &)> &match)
{
    QRect bounds;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (match(screen.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The written project's part under its warm light: warmer than the white
// sheet, the grey window and the blue selection marks.
inline QRect litPart(const QImage &screen, const QRect &region)
{
    return matching(screen, region, [](const QColor &c) { return c.red() > 60 && c.red() - c.blue() > 15; });
}

// The part in the "Original" look's red material, not the beige of a part
// without material.
inline QRect redPart(const QImage &screen, const QRect &region)
{
    return matching(screen, region,
                    [](const QColor &c) { return c.red() - c.green() > 60 && c.red() - c.blue() > 60; });
}

// The part in the "Blue" look's material: far bluer than the selection's
// and the highlight's blue, which are green as well.
inline QRect bluePart(const QImage &screen, const QRect &region)
{
    return matching(screen, region,
                    [](const QColor &c) { return c.blue() - c.red() > 80 && c.blue() - c.green() > 70; });
}

// The red material's thumbnail in the material picker under the part: the
// lowest red on the screen's middle, whose bottom row gives it away.
inline QRect redThumbnail(const QImage &screen)
{
    const QRect band(screen.width() / 4, 0, screen.width() / 2, 1);
    for (int y = screen.height() * 9 / 10; y > screen.height() / 2; --y) {
        if (redPart(screen, band.translated(0, y)).isEmpty())
            continue;
        // Across the round thumbnail's middle, above its lowest row.
        const QRect row = redPart(screen, band.translated(0, y - 10));
        return QRect(row.left(), y - 20, row.width(), 20);
    }
    return QRect();
}

// The share of the region's pixels in the project window's black and dark
// greys (the canvas around the item is light grey).
inline double darkShare(const QImage &screen, const QRect &region)
{
    int dark = 0, all = 0;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 4)
        for (int x = r.left(); x <= r.right(); x += 4, ++all) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() <= 90 && qAbs(c.red() - c.blue()) < 10 && qAbs(c.red() - c.green()) < 10)
                ++dark;
        }
    return all ? double(dark) / all : 0.0;
}

// Runs the project writer (writer/WriteSlxProject.cpp) with its options.
inline QString writeProject(const QString &path, const QStringList &options = {})
{
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), options + QStringList(path));
    if (!writer.waitForFinished(60000))
        return QStringLiteral("the writer did not finish");
    return writer.exitCode() == 0 ? QString() : QString::fromUtf8(writer.readAllStandardError());
}

// The names of the saved looks in the file, as written.
inline QStringList savedLooks(const QString &project)
{
    QProcess reader;
    reader.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {QStringLiteral("--looks"), project});
    reader.waitForFinished(60000);
    return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A program run on a written 3D project ("Lit Part.slx" in the test's folder).
class SlxRunFixture : public JourneyBase
{
protected:
    // Writes the project with the writer's options; `original` holds its bytes.
    void writeTheProject(const QStringList &options)
    {
        ASSERT_TRUE(input.isValid()) << "the X server's test extension";
        project = folder.path() + QStringLiteral("/Lit Part.slx");
        const QString failure = writeProject(project, options);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        original = contents(project);
        ASSERT_FALSE(original.isEmpty());
    }

    // Starts the program on the project and answers the question about the
    // look's colours: "y" takes them into the canvas's palettes, "n" keeps
    // the look's own. `part` is where the item's part shows.
    void openOnCanvas(const QString &shot, const char *colours = "y")
    {
        // The folder's log keeps earlier runs' lines: this run's first frame
        // is one more of them.
        ASSERT_NO_FATAL_FAILURE(startProgram({project}));
        ASSERT_TRUE(waitFor([&] { return input.windowTitles().contains(kColoursQuestion); }, 60000))
            << input.windowTitles().join(", ").toStdString() << " "
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoQuestion")).toStdString() << "\n"
            << why();
        ASSERT_TRUE(input.focusWindowTitled(kColoursQuestion));
        input.key(colours, {QStringLiteral("Alt_L")});
        QImage screen;
        ASSERT_TRUE(waitFor(
            [&] {
                screen = grabScreen();
                return litPart(screen, screen.rect()).width() > 200 || bluePart(screen, screen.rect()).width() > 200;
            },
            120000))
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoItem")).toStdString();
        // Fitted and drawn in full before it is measured.
        screenSettles(grabScreen().rect());
        screen = grabScreen();
        part = litPart(screen, screen.rect()) | bluePart(screen, screen.rect());
        middle = QRect(screen.width() / 4, screen.height() / 4, screen.width() / 2, screen.height() / 2);
        band = QRect(screen.width() / 8, screen.height() * 3 / 20, screen.width() * 3 / 4, screen.height() / 10);
    }

    // A double click on the item: the project window covers the canvas area,
    // so a band across the canvas above the item turns from the canvas's
    // light grey to the viewer's black round the project's picture, which
    // shows the item as the canvas did: in the first look's red.
    void enterEditMode(const QString &shot, const char *colours = "y")
    {
        openOnCanvas(shot, colours);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.doubleClick(part.center());
        QImage screen;
        const bool editing = waitFor(
            [&] {
                screen = grabScreen();
                return darkShare(screen, band) > 0.9;
            },
            60000);
        // Fitted and drawn in full before it is measured.
        screenSettles(grabScreen().rect());
        screen = grabScreen();
        const QString path = saveScreenshot(screen, shot);
        ASSERT_TRUE(editing) << darkShare(screen, band) << " " << path.toStdString() << "\n"
                             << folder.log().toStdString();
        EXPECT_EQ(input.windowTitles(), QStringList(kCanvasTitle)) << "inside the canvas window";
        EXPECT_GT(redPart(screen, middle).width(), middle.width() / 3)
            << "the viewer draws the look " << path.toStdString();
        // Entering the mode wrote nothing into the user's file.
        EXPECT_EQ(contents(project), original) << "the .slx changed before any save";
    }

    // Leaves the edit mode as the canvas window's "Exit Edit Mode" does.
    bool askedOnLeaving()
    {
        input.key("w", {QStringLiteral("Control_L")});
        return waitFor([&] { return input.windowTitles().contains(kUnsavedChanges); }, 30000);
    }

    // Answers the leaving question with Save, and the question whether to
    // store the item's state with Yes when it comes.
    void answerSave()
    {
        ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
        input.key("s", {QStringLiteral("Alt_L")});
        if (waitFor([&] { return input.windowTitles().contains(kStoreState); }, 3000)) {
            ASSERT_TRUE(input.focusWindowTitled(kStoreState));
            input.key("y", {QStringLiteral("Alt_L")});
        }
    }

    bool editorGone()
    {
        return waitFor([&] { return darkShare(grabScreen(), band) < 0.1; }, 30000);
    }

    // Leaves the edit mode; a question about unsaved changes, when it comes
    // within `askMs`, is answered with Don't Save. True when it asked.
    bool leaveDiscarding(const QString &shot, int askMs = 5000)
    {
        EXPECT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.key("w", {QStringLiteral("Control_L")});
        const bool asked = waitFor([&] { return input.windowTitles().contains(kUnsavedChanges); }, askMs);
        if (asked) {
            EXPECT_TRUE(input.focusWindowTitled(kUnsavedChanges));
            input.key("d", {QStringLiteral("Alt_L")});
        }
        EXPECT_TRUE(editorGone()) << saveScreenshot(grabScreen(), shot + QStringLiteral("NotLeft")).toStdString();
        return asked;
    }

    // The user's file holds `expected`, and the canvas is left unsaved.
    void quitUnchanged(const QString &shot, const QByteArray &expected)
    {
        EXPECT_EQ(contents(project), expected) << "the .slx as the run left it";
        quitWithoutSavingTheCanvas(shot + QStringLiteral("Quitting"));
    }
    void quitUnchanged(const QString &shot) { quitUnchanged(shot, original); }

    // The end of a run in the edit mode whose changes are thrown away: left
    // with Don't Save, the file as `expected`, the canvas unsaved. True when
    // leaving asked.
    bool finishDiscarding(const QString &shot, const QByteArray &expected, int askMs = 5000)
    {
        const bool asked = leaveDiscarding(shot, askMs);
        quitUnchanged(shot, expected);
        return asked;
    }
    bool finishDiscarding(const QString &shot) { return finishDiscarding(shot, original); }

    // Blue's thumbnail, once the looks panel in `panel` lists it, clicked:
    // chosen there. Where it was goes to `chosen`.
    void chooseBlue(const QRect &panel, const QString &shot, QRect *chosen = nullptr)
    {
        QRect thumbnail;
        const bool listed = waitFor(
            [&] {
                thumbnail = bluePart(grabScreen(), panel);
                return thumbnail.width() > 6 && thumbnail.height() > 6;
            },
            30000);
        ASSERT_TRUE(listed) << saveScreenshot(grabScreen(), shot + QStringLiteral("NoPanel")).toStdString();
        if (chosen)
            *chosen = thumbnail;
        input.click(thumbnail.center());
        screenSettles(grabScreen().rect());
    }

    // The shipped 3D sample copied into the test's folder as the project.
    // Waits until the material picker lists the red material's thumbnail
    // above the screen's foot; gives the thumbnail (empty when it never
    // came) and the screen that showed it.
    QRect listedRedThumbnail(QImage &screen)
    {
        QRect swatch;
        const bool listed = waitFor(
            [&] {
                screen = grabScreen();
                swatch = redThumbnail(screen);
                return swatch.width() > 10 && swatch.bottom() < screen.height() * 9 / 10 - 2;
            },
            30000);
        return listed ? swatch : QRect();
    }

    void copyTheSample()
    {
        ASSERT_TRUE(input.isValid()) << "the X server's test extension";
        project = folder.path() + QStringLiteral("/Flask.slx");
        ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_3D_SAMPLE), project));
        original = contents(project);
    }

    // The band above the sample's wide flask: the canvas's light grey there
    // turns to the viewer's dark grey in the edit mode.
    static QRect sampleEdge()
    {
        const QImage screen = grabScreen();
        return QRect(screen.width() / 5, screen.height() * 14 / 100, screen.width() * 2 / 5, screen.height() * 5 / 100);
    }

    // A double click on the sample's item shown on the canvas enters the
    // edit mode.
    void doubleClickTheSample(const QString &shot)
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.doubleClick(part.center());
        const QRect edge = sampleEdge();
        const bool editing = waitFor([&] { return darkShare(grabScreen(), edge) > 0.9; }, 60000);
        ASSERT_TRUE(editing) << saveScreenshot(grabScreen(), shot + QStringLiteral("NotEntered")).toStdString();
    }

    // The program started on the sample and its edit mode entered.
    void enterOnTheSample(const QString &shot, const char *colours = "n")
    {
        openOnCanvas(shot + QStringLiteral("OnCanvas"), colours);
        if (::testing::Test::HasFatalFailure())
            return;
        doubleClickTheSample(shot);
    }

    // Answers the leaving question with Save and waits until the viewer has
    // gone; the canvas as it then shows, and its screenshot's path.
    void leaveWithSave(const QString &shot, QImage &screen, QString &path)
    {
        answerSave();
        if (::testing::Test::HasFatalFailure())
            return;
        const bool gone = editorGone();
        // Fitted and drawn in full before it is measured.
        screenSettles(grabScreen().rect());
        screen = grabScreen();
        path = saveScreenshot(screen, shot);
        ASSERT_TRUE(gone) << path.toStdString();
    }
    // Leaving asks about the changes made and is answered with Save, as
    // leaveWithSave does.
    void leaveAskedWithSave(const QString &shot, QImage &screen, QString &path)
    {
        ASSERT_TRUE(askedOnLeaving()) << input.windowTitles().join(", ").toStdString() << " "
                                      << saveScreenshot(grabScreen(), shot + QStringLiteral("NotAsked")).toStdString();
        leaveWithSave(shot, screen, path);
    }

    // The top left quarter of the screen's middle in the edit mode: the
    // part, clear of the panels and of the material picker's blue swatch
    // below the part.
    QRect viewer() const { return QRect(middle.left(), middle.top(), middle.width() / 2, middle.height() / 2); }
    // Waits until the viewer shows the part in the "Blue" look's material.
    bool showsBlue() const
    {
        return waitFor([&] { return bluePart(grabScreen(), viewer()).width() > 100; }, 30000);
    }

    // The canvas made around the project was never saved: quitting asks,
    // and No lets the program end cleanly.
    void quitWithoutSavingTheCanvas(const QString &shot)
    {
        app->process().terminate();
        const bool prompted = waitFor([&] { return input.windowTitles().contains(kSavePrompt); }, 30000);
        const QString path = saveScreenshot(grabScreen(), shot);
        ASSERT_TRUE(prompted) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kSavePrompt));
        input.key("n", {QStringLiteral("Alt_L")});
        EXPECT_EQ(app->quit(), 0) << app->standardError().toStdString();
        EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
        app.reset();
    }

    QString project;
    QByteArray original;
    QRect part, middle, band;
};

// The project's stored Project.xml, as written.
inline QByteArray storedXml(const QString &project)
{
    QProcess reader;
    reader.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {QStringLiteral("--xml"), project});
    reader.waitForFinished(60000);
    return reader.readAllStandardOutput();
}

} // namespace AppRun
