// The real program opening a saved 3D project into its project window.
#include "AppProcess.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace AppRun;

namespace {

struct LitRegion
{
    QRect bounds;
    double filled = 0; // the share of lit pixels inside the bounds
};

// Where the middle of the screen shows the lit project: a solid area
// brighter than the window's dark grey, which the splash screen's scattered
// text and swatches are not. The window's buttons lie outside the middle.
LitRegion litRegion(const QImage &screen)
{
    LitRegion region;
    int lit = 0;
    for (int y = screen.height() / 4; y < screen.height() * 3 / 4; y += 2)
        for (int x = screen.width() / 4; x < screen.width() * 3 / 4; x += 2) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > 200) {
                region.bounds |= QRect(x, y, 1, 1);
                ++lit;
            }
        }
    if (!region.bounds.isEmpty())
        region.filled = lit / (double(region.bounds.width() + 1) * (region.bounds.height() + 1) / 4.0);
    return region;
}

} // namespace

TEST(AppRun, OpensASavedProjectInTheProjectWindowAndQuits)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Lit Part.slx");
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {project});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    AppProcess app(folder, {project});
    // The window comes once the project is read and its textures are made;
    // llvmpipe on a shared machine takes its time.
    QImage screen;
    LitRegion region;
    QElapsedTimer timer;
    timer.start();
    do {
        QThread::msleep(500);
        screen = grabScreen();
        region = litRegion(screen);
    } while ((region.bounds.width() < 150 || region.filled < 0.9) && timer.elapsed() < 120000);
    QThread::msleep(500);
    screen = grabScreen();
    region = litRegion(screen);
    const QString path = saveScreenshot(screen, QStringLiteral("AppProjectWindow"));
    // The viewer shows the 320x240 frame scaled to fit, in the middle of a
    // window of two thirds of the screen, centred: no canvas window.
    ASSERT_GE(region.bounds.width(), 150) << path.toStdString() << "\n" << folder.log().toStdString();
    EXPECT_GT(region.filled, 0.9) << path.toStdString();
    EXPECT_NEAR(double(region.bounds.width()) / region.bounds.height(), 4.0 / 3.0, 0.05) << path.toStdString();
    EXPECT_NEAR(region.bounds.center().x(), screen.width() / 2, 40) << path.toStdString();
    EXPECT_NEAR(region.bounds.center().y(), screen.height() / 2, 60) << path.toStdString();
    // The window's frame: the darker bands above and below the viewer.
    const QColor band = screen.pixelColor(screen.width() / 2, screen.height() / 6 + 10);
    EXPECT_GT(band.red(), 20) << path.toStdString();
    EXPECT_LT(band.red(), 90) << path.toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("Can't open project"))) << folder.log().toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("Window.qml"))) << "no canvas window";

    EXPECT_EQ(app.quit(), 0) << app.standardError().toStdString();
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}
