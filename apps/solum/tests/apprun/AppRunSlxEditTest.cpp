// The 3D edit mode of the real program, driven by keys and the pointer: the
// project window takes the canvas area, the user's file stays as it is until
// the user saves, and leaving the mode after a change asks and keeps the
// program and its unsaved canvas alive whatever the answer. Each answer runs
// in a program of its own, so a crash fails only its case.
#include "AppProcess.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace AppRun;

namespace {

const QString kWindowShown = QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml");
const QString kCanvasTitle = QStringLiteral("Unsaved Project - Hueloom");
const QString kSavePrompt = QStringLiteral("Save current workspace?");
const QString kColoursQuestion = QStringLiteral("Embedded Colors Found");
const QString kUnsavedChanges = QStringLiteral("Unsaved Changes");
const QString kStoreState = QStringLiteral("Store current state?");

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QThread::msleep(250);
    return condition();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The written project's part under its warm light.
QRect litPart(const QImage &screen, const QRect &region)
{
    QRect bounds;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() > 60 && c.red() - c.blue() > 15)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// The share of the region's pixels in the project window's black and dark
// greys (the canvas around the item is light grey).
double darkShare(const QImage &screen, const QRect &region)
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

QStringList savedLooks(const QString &project)
{
    QProcess reader;
    reader.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {QStringLiteral("--looks"), project});
    reader.waitForFinished(60000);
    return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Types the text as a user does: shifted keys for capitals and "_".
void typeText(XInput &input, const QString &text)
{
    for (const QChar c : text) {
        QStringList modifiers;
        QByteArray name;
        if (c.isLetter()) {
            name = QString(c.toLower()).toLatin1();
            if (c.isUpper())
                modifiers << QStringLiteral("Shift_L");
        } else if (c.isDigit()) {
            name = QString(c).toLatin1();
        } else if (c == QLatin1Char('/')) {
            name = "slash";
        } else if (c == QLatin1Char('-')) {
            name = "minus";
        } else if (c == QLatin1Char('_')) {
            name = "minus";
            modifiers << QStringLiteral("Shift_L");
        } else if (c == QLatin1Char('.')) {
            name = "period";
        } else if (c == QLatin1Char(' ')) {
            name = "space";
        }
        if (!name.isEmpty())
            input.key(name.constData(), modifiers);
    }
}

enum class Answer
{
    Save,
    DontSave,
    Cancel
};

struct Case
{
    Answer answer;
    const char *name;
};

class SlxEditModeRun : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isValid()) << "the X server's test extension";
        project = folder.path() + QStringLiteral("/Lit Part.slx");
        QProcess writer;
        // Without a stored picture, as projects made elsewhere come: the
        // program renders one on opening, which must not land in the file.
        writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {QStringLiteral("--without-thumbnail"), project});
        ASSERT_TRUE(writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        original = contents(project);
        ASSERT_FALSE(original.isEmpty());
    }

    // Starts the program on the project, takes the look's colours into the
    // canvas and double-clicks the item into the 3D edit mode.
    void enterEditMode(const QString &shot)
    {
        app.reset(new AppProcess(folder, {project}));
        ASSERT_TRUE(app->waitForLog(kWindowShown, 120000)) << folder.log().toStdString();
        ASSERT_TRUE(waitFor([&] { return input.windowTitles().contains(kColoursQuestion); }, 60000))
            << input.windowTitles().join(", ").toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kColoursQuestion));
        input.key("y", {QStringLiteral("Alt_L")});
        QImage screen;
        QRect part;
        ASSERT_TRUE(waitFor(
            [&] {
                screen = grabScreen();
                part = litPart(screen, screen.rect());
                return part.width() > 200;
            },
            120000))
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoItem")).toStdString();
        QThread::msleep(1000);
        screen = grabScreen();
        part = litPart(screen, screen.rect());
        canvas = QRect(0, 0, screen.width(), screen.height());
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.doubleClick(part.center());
        // The project window covers the canvas area: a band across the canvas
        // above the item turns from the canvas's light grey to the viewer's
        // black round the project's picture.
        middle = QRect(screen.width() / 4, screen.height() / 4, screen.width() / 2, screen.height() / 2);
        band = QRect(screen.width() / 8, screen.height() * 3 / 20, screen.width() * 3 / 4, screen.height() / 10);
        const bool editing = waitFor(
            [&] {
                screen = grabScreen();
                return darkShare(screen, band) > 0.9;
            },
            60000);
        QThread::msleep(1000);
        screen = grabScreen();
        const QString path = saveScreenshot(screen, shot);
        ASSERT_TRUE(editing) << darkShare(screen, band) << " " << path.toStdString() << "\n"
                             << folder.log().toStdString();
        EXPECT_EQ(input.windowTitles(), QStringList(kCanvasTitle)) << "inside the canvas window";
        // Entering the mode wrote nothing into the user's file.
        EXPECT_EQ(contents(project), original) << "the .slx changed before any save";
    }

    // Leaves the edit mode as the canvas window's "Exit Edit Mode" does.
    bool askedOnLeaving()
    {
        input.key("w", {QStringLiteral("Control_L")});
        return waitFor([&] { return input.windowTitles().contains(kUnsavedChanges); }, 30000);
    }

    bool editorGone()
    {
        return waitFor([&] { return darkShare(grabScreen(), band) < 0.1; }, 30000);
    }

    AppFolder folder;
    XInput input;
    QString project;
    QByteArray original;
    std::unique_ptr<AppProcess> app;
    QRect canvas, middle, band;
};

TEST_P(SlxEditModeRun, LeavingAfterAChangeAsksAndKeepsTheProgramAndItsCanvas)
{
    const Case c = GetParam();
    const QString shot = QStringLiteral("AppSlxEdit%1").arg(QLatin1String(c.name));
    enterEditMode(shot + QStringLiteral("Entered"));
    if (HasFatalFailure())
        return;

    // A change through the project window's own shortcut: Ctrl+= creates a look.
    input.key("equal", {QStringLiteral("Control_L")});
    QThread::msleep(500);
    const bool asked = askedOnLeaving();
    QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Asked"));
    ASSERT_TRUE(asked) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString() << "\n"
                       << app->standardError().right(3000).toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
    switch (c.answer) {
    case Answer::Save:
        input.key("s", {QStringLiteral("Alt_L")});
        break;
    case Answer::DontSave:
        input.key("d", {QStringLiteral("Alt_L")});
        break;
    case Answer::Cancel:
        input.key("Escape");
        break;
    }
    if (c.answer == Answer::Save && waitFor([&] { return input.windowTitles().contains(kStoreState); }, 3000)) {
        ASSERT_TRUE(input.focusWindowTitled(kStoreState));
        input.key("y", {QStringLiteral("Alt_L")});
    }

    if (c.answer == Answer::Cancel) {
        // The editor stays, with the change; leaving once more asks again.
        QThread::msleep(1500);
        path = saveScreenshot(grabScreen(), shot + QStringLiteral("Stayed"));
        EXPECT_GT(darkShare(grabScreen(), band), 0.9) << path.toStdString();
        EXPECT_EQ(contents(project), original);
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        ASSERT_TRUE(askedOnLeaving()) << input.windowTitles().join(", ").toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
        input.key("d", {QStringLiteral("Alt_L")});
    }
    const bool gone = editorGone();
    path = saveScreenshot(grabScreen(), shot + QStringLiteral("Left"));
    ASSERT_EQ(app->process().state(), QProcess::Running) << app->standardError().toStdString() << "\n"
                                                         << folder.log().right(4000).toStdString();
    EXPECT_TRUE(gone) << path.toStdString();
    EXPECT_FALSE(litPart(grabScreen(), middle).isEmpty()) << "the item is back on the canvas " << path.toStdString();

    // The file: the new look after Save, untouched otherwise.
    if (c.answer == Answer::Save) {
        EXPECT_NE(contents(project), original);
        EXPECT_EQ(savedLooks(project).size(), 2) << savedLooks(project).join(", ").toStdString();
    } else {
        EXPECT_EQ(contents(project), original);
        EXPECT_EQ(savedLooks(project), QStringList(QStringLiteral("Original")));
    }

    // The canvas made around the project is still there, unsaved: quitting
    // asks about it, and No lets the program end cleanly.
    app->process().terminate();
    const bool prompted = waitFor([&] { return input.windowTitles().contains(kSavePrompt); }, 30000);
    path = saveScreenshot(grabScreen(), shot + QStringLiteral("Quitting"));
    ASSERT_TRUE(prompted) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kSavePrompt));
    input.key("n", {QStringLiteral("Alt_L")});
    EXPECT_EQ(app->quit(), 0) << app->standardError().toStdString();
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, SlxEditModeRun,
                         ::testing::Values(Case{Answer::Save, "Save"}, Case{Answer::DontSave, "DontSave"},
                                           Case{Answer::Cancel, "Cancel"}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

// A 3D project handed to a running program opens as at a first start: as an
// item on a canvas of its own, after the same question about its colours.
TEST(SlxHandOverRun, AProjectHandedToTheRunningProgramOpensAsAtAFirstStart)
{
    AppFolder folder;
    XInput input;
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
    const QString project = folder.path() + QStringLiteral("/Lit Part.slx");
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {project});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    AppProcess first(folder, {});
    ASSERT_TRUE(first.waitForLog(kWindowShown, 120000)) << folder.log().toStdString();
    AppProcess second(folder, {project});
    ASSERT_TRUE(second.process().waitForFinished(30000));
    EXPECT_EQ(second.process().exitCode(), 0);

    const bool asked = waitFor([&] { return input.windowTitles().contains(kColoursQuestion); }, 60000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxHandOverAsked"));
    ASSERT_TRUE(asked)
        << input.windowTitles().join(", ").toStdString() << " " << path.toStdString() << "\n"
        << folder.log().split(QLatin1Char('\n')).filter(QStringLiteral("ERROR")).join('\n').toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kColoursQuestion));
    input.key("y", {QStringLiteral("Alt_L")});
    QImage screen;
    const bool shown = waitFor(
        [&] {
            screen = grabScreen();
            return litPart(screen, screen.rect()).width() > 200;
        },
        120000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxHandOverOpened"));
    EXPECT_TRUE(shown) << path.toStdString();
    EXPECT_TRUE(waitFor([&] { return input.windowTitles() == QStringList(kCanvasTitle); }, 10000))
        << input.windowTitles().join(", ").toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("Not a canvas project"))) << folder.log().toStdString();

    first.process().terminate();
    ASSERT_TRUE(waitFor([&] { return input.windowTitles().contains(kSavePrompt); }, 30000));
    ASSERT_TRUE(input.focusWindowTitled(kSavePrompt));
    input.key("n", {QStringLiteral("Alt_L")});
    EXPECT_EQ(first.quit(), 0) << first.standardError().toStdString();
}

// The batch render from its shortcut in the edit mode: every look of the
// project into a folder chosen in the folder dialog, one file per look, each
// in the look's colours.
TEST_F(SlxEditModeRun, TheBatchRenderFromItsShortcutWritesEveryLook)
{
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {QStringLiteral("--two-looks"), project});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    original = contents(project);
    const QString renders = folder.path() + QStringLiteral("/renders");
    ASSERT_TRUE(QDir().mkpath(renders));
    enterEditMode(QStringLiteral("AppSlxRenderEntered"));
    if (HasFatalFailure())
        return;

    const QString title = QStringLiteral("Render Project");
    input.key("R", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    const bool shown = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderDialog"));
    ASSERT_TRUE(shown) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    // All looks, one file each by its name; Render asks for the folder.
    input.key("Return");
    const bool chooser = waitFor([&] { return input.windowTitles().count(title) == 2; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderFolder"));
    ASSERT_TRUE(chooser) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    typeText(input, renders);
    input.key("Return");

    QStringList files;
    const bool written = waitFor(
        [&] {
            files = QDir(renders).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
            return files.size() >= 2;
        },
        60000);
    QThread::msleep(500);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRendered"));
    ASSERT_TRUE(written) << files.join(", ").toStdString() << " " << path.toStdString();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Blue.png"), QStringLiteral("Original.png")}));
    const QImage red(renders + QStringLiteral("/Original.png"));
    const QImage blue(renders + QStringLiteral("/Blue.png"));
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(blue.isNull());
    const QColor r = red.pixelColor(red.width() / 2, red.height() / 2);
    const QColor b = blue.pixelColor(blue.width() / 2, blue.height() / 2);
    EXPECT_GT(r.red() - r.blue(), 60) << r.name().toStdString();
    EXPECT_GT(b.blue() - b.red(), 60) << b.name().toStdString();
}
