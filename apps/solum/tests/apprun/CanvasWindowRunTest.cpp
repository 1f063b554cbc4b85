// The canvas window of the real program over a saved canvas project, driven
// by keys through the X server as a user drives it.
#include "AppProcess.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

using namespace AppRun;

namespace {

const QString kWindowShown = QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml");

// The sample's variations, in their order, and the linear colour of the
// body swatch in each (sRGB d9503a, 3c9a47 and 2255cc).
struct Swatch
{
    const char *variation;
    double red, green, blue;
};
const Swatch kSwatches[] = {
    {"Coral", 0.6939, 0.0802, 0.0423},
    {"Meadow", 0.0452, 0.3231, 0.063},
    {"Ocean", 0.016, 0.0908, 0.6038},
};

// What the display shows for a linear colour.
QColor toScreen(const Swatch &swatch)
{
    auto encode = [](double c) {
        const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
        return int(std::lround(s * 255));
    };
    return QColor(encode(swatch.red), encode(swatch.green), encode(swatch.blue));
}

int countNear(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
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

// The sample project of the main-job script, built and saved by the script
// runner into the folder; returns the project's folder.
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

} // namespace

TEST(CanvasWindowRun, NextVariationWrapsTheTitleNamesTheProjectAndSavingLetsTheProgramQuit)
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
    const QDateTime savedBefore = QFileInfo(project + QStringLiteral("/Documents/Sample.hdm")).lastModified();

    AppProcess app(folder, {projectFile});
    ASSERT_TRUE(app.waitForLog(kWindowShown)) << folder.log().toStdString();
    // The project lies in its own folder, which is its repository: the
    // title is that folder and the program's name.
    const QString title = project + QStringLiteral(" - Hueloom");
    const bool titled = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    ASSERT_TRUE(titled) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                        << saveScreenshot(grabScreen(), QStringLiteral("AppCanvasWindowNoTitle")).toStdString();
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    QThread::msleep(1000);
    saveScreenshot(grabScreen(), QStringLiteral("AppCanvasWindowOpened"));

    // No stored variation is selected at first: Alt+] goes to the first,
    // then on, and from the last back to the first. Each shows its swatch
    // on the artwork and none of the others'.
    const int order[] = {0, 1, 2, 0};
    for (int step = 0; step < 4; ++step) {
        const Swatch &expected = kSwatches[order[step]];
        SCOPED_TRACE(expected.variation);
        input.key("bracketright", {QStringLiteral("Alt_L")});
        QImage screen;
        const bool shown = waitFor(
            [&] {
                screen = grabScreen();
                return countNear(screen, toScreen(expected), 6) > 500;
            },
            10000);
        const QString path = saveScreenshot(screen, QStringLiteral("AppCanvasWindowNextVariation%1").arg(step + 1));
        EXPECT_TRUE(shown) << path.toStdString();
        for (const Swatch &other : kSwatches) {
            if (&other != &expected) {
                EXPECT_LT(countNear(screen, toScreen(other), 6), 50) << other.variation << " " << path.toStdString();
            }
        }
    }

    // The selection changed the project; Ctrl+S saves it, so the program
    // quits without asking.
    input.key("s", {QStringLiteral("Control_L")});
    EXPECT_TRUE(waitFor(
        [&] { return QFileInfo(project + QStringLiteral("/Documents/Sample.hdm")).lastModified() != savedBefore; },
        20000));
    EXPECT_EQ(app.quit(), 0) << app.standardError().toStdString();
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}
