// The main job in the real program, as a designer does it: open the sample,
// pick a variation, colour the artwork, undo and redo, save, close, open the
// project again and find it as it was saved.
#include "AppProcess.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

using namespace AppRun;

namespace {

const QString kWindowShown = QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml");

// What the display shows for a linear colour.
QColor toScreen(double red, double green, double blue)
{
    auto encode = [](double c) {
        const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
        return int(std::lround(s * 255));
    };
    return QColor(encode(red), encode(green), encode(blue));
}

// The sample's first variation gives the artwork this colour.
const QColor kCoral = toScreen(0.9, 0.2, 0.1);

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The bounding box of the pixels near the colour; an empty one for fewer
// than a few hundred.
QRect regionOf(const QImage &image, const QColor &colour, int tolerance = 6)
{
    QRect box;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), colour, tolerance)) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    return count > 500 ? box : QRect();
}

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QThread::msleep(100);
    return condition();
}

QString buildSample(const QString &folder, QString &output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder);
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    if (!process.waitForFinished(120000))
        process.kill();
    output = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    return QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(output).captured(1);
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// One run of the program over the project, its window shown and focused.
struct CanvasRun
{
    CanvasRun(AppFolder &folder, XInput &input, const QString &projectFile)
        : app(folder, {projectFile})
    {
        shown
            = app.waitForLog(kWindowShown)
              && waitFor([&] { return input.windowTitles().join(QStringLiteral("\n")).contains(" - Hueloom"); }, 30000)
              && input.focusWindowTitled(QStringLiteral(" - Hueloom"));
        // The first frames settle the zoom to the sheet.
        QThread::msleep(1000);
    }
    AppProcess app;
    bool shown = false;
};

} // namespace

TEST(MainJobRun, AVariationPickedAndSavedIsWhatTheProjectOpensWithUnmodified)
{
    AppFolder folder;
    XInput input;
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
    const QString samples = folder.path() + QStringLiteral("/samples");
    ASSERT_TRUE(QDir().mkpath(samples));
    QString built;
    const QString project = buildSample(samples, built);
    ASSERT_FALSE(project.isEmpty()) << built.toStdString();
    const QString projectFile = project + QStringLiteral("/Project.hulm");
    const QString documentFile = project + QStringLiteral("/Documents/Sample.hdm");

    {
        CanvasRun run(folder, input, projectFile);
        ASSERT_TRUE(run.shown) << folder.log().toStdString();
        // The first variation (Alt+]) colours the artwork coral.
        input.key("bracketright", {QStringLiteral("Alt_L")});
        QImage screen;
        ASSERT_TRUE(waitFor([&] { return !regionOf(screen = grabScreen(), kCoral).isEmpty(); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobPicked")).toStdString();
        const QByteArray before = digestOf(documentFile);
        input.key("s", {QStringLiteral("Control_L")});
        ASSERT_TRUE(waitFor([&] { return digestOf(documentFile) != before; }, 20000));
        ASSERT_EQ(run.app.quit(20000), 0) << run.app.standardError().toStdString();
    }

    const QByteArray saved = digestOf(documentFile);
    const QByteArray savedProject = digestOf(projectFile);
    {
        CanvasRun run(folder, input, projectFile);
        ASSERT_TRUE(run.shown) << folder.log().toStdString();
        // Opened as saved: the artwork in the saved variation's colour,
        // with no key pressed.
        QImage screen;
        const bool coral = waitFor([&] { return !regionOf(screen = grabScreen(), kCoral).isEmpty(); }, 10000);
        const QString path = saveScreenshot(screen, QStringLiteral("MainJobReopened"));
        EXPECT_TRUE(coral) << path.toStdString();
        // Opening is no edit: quitting asks nothing, and the files stay.
        EXPECT_EQ(run.app.quit(20000), 0)
            << saveScreenshot(grabScreen(), QStringLiteral("MainJobQuitAsks")).toStdString();
    }
    EXPECT_EQ(digestOf(documentFile), saved);
    EXPECT_EQ(digestOf(projectFile), savedProject);
    {
        CanvasRun run(folder, input, projectFile);
        ASSERT_TRUE(run.shown) << folder.log().toStdString();
        // The saved variation is the selected one: the next is the second.
        input.key("bracketright", {QStringLiteral("Alt_L")});
        QImage screen;
        EXPECT_TRUE(
            waitFor([&] { return !regionOf(screen = grabScreen(), toScreen(0.1, 0.6, 0.15)).isEmpty(); }, 10000))
            << saveScreenshot(screen, QStringLiteral("MainJobReopenedNext")).toStdString();
    }
    EXPECT_EQ(digestOf(documentFile), saved);
    EXPECT_EQ(digestOf(projectFile), savedProject);
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}
