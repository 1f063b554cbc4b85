// The real program given a saved 3D project: the project comes in as an item
// on a canvas of its own, and a double click on the item edits it in the
// project window, which takes the canvas area.
#include "AppProcess.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace AppRun;

namespace {

const QString kWindowShown = QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml");
const QString kSavePrompt = QStringLiteral("Save current workspace?");
const QString kColoursQuestion = QStringLiteral("Embedded Colors Found");

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QThread::msleep(250);
    return condition();
}

// The written project's part under its warm light: warmer than the white
// sheet, the grey window and the blue selection marks.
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

// The columns where the project window's viewer stands: black or dark grey
// over a band of the canvas above the item (the canvas is light grey there),
// inside the canvas window (the screen round it is black).
QRect darkColumns(const QImage &screen)
{
    QRect columns;
    const int top = screen.height() * 3 / 20, bottom = screen.height() / 4;
    for (int x = screen.width() / 8; x < screen.width() * 7 / 8; ++x) {
        int dark = 0, rows = 0;
        for (int y = top; y < bottom; y += 4, ++rows) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() <= 70 && qAbs(c.red() - c.blue()) < 8)
                ++dark;
        }
        if (dark > rows * 9 / 10)
            columns |= QRect(x, top, 1, bottom - top);
    }
    return columns;
}

} // namespace

TEST(AppRun, ASavedProjectOpensOnTheCanvasAndItsItemEditsItInTheProjectWindow)
{
    AppFolder folder;
    XInput input;
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
    const QString project = folder.path() + QStringLiteral("/Lit Part.slx");
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {project});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    AppProcess app(folder, {project});
    ASSERT_TRUE(app.waitForLog(kWindowShown, 120000)) << folder.log().toStdString();
    // The project's saved look paints the part with a colour of its own:
    // the program asks whether to take it into the canvas.
    const bool askedColours = waitFor([&] { return input.windowTitles().contains(kColoursQuestion); }, 60000);
    ASSERT_TRUE(askedColours) << input.windowTitles().join(", ").toStdString() << " "
                              << saveScreenshot(grabScreen(), QStringLiteral("AppSlxNoColourQuestion")).toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kColoursQuestion));
    input.key("y", {QStringLiteral("Alt_L")});

    // The sheet is cropped to the 320x240 item and fitted into the window;
    // the part covers the middle half of the frame each way, 4:3 as well.
    QImage screen;
    QRect part;
    const bool shown = waitFor(
        [&] {
            screen = grabScreen();
            part = litPart(screen, screen.rect());
            return part.width() > 200;
        },
        120000);
    // Yes brought the look's red onto the item (beige is the colour of a
    // part without material).
    const auto reddened = [&] {
        const QColor c = screen.pixelColor(part.center());
        return c.red() - c.green() > 60;
    };
    waitFor(
        [&] {
            screen = grabScreen();
            return reddened();
        },
        30000);
    QThread::msleep(1000);
    screen = grabScreen();
    part = litPart(screen, screen.rect());
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxItemOnCanvas"));
    ASSERT_TRUE(shown) << path.toStdString() << "\n" << folder.log().toStdString();
    EXPECT_TRUE(reddened()) << screen.pixelColor(part.center()).name().toStdString() << " " << path.toStdString();
    EXPECT_NEAR(double(part.width()) / part.height(), 4.0 / 3.0, 0.05) << path.toStdString();
    EXPECT_NEAR(part.center().x(), screen.width() / 2, 80) << path.toStdString();
    EXPECT_NEAR(part.center().y(), screen.height() / 2, 80) << path.toStdString();
    EXPECT_TRUE(darkColumns(screen).isEmpty()) << "no project window yet " << path.toStdString();
    EXPECT_EQ(input.windowTitles(), QStringList(QStringLiteral("Unsaved Project - Hueloom"))) << "no other window";

    // A user's double click on the item.
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.doubleClick(part.center());
    QRect window;
    const bool editing = waitFor(
        [&] {
            screen = grabScreen();
            window = darkColumns(screen);
            return window.width() > screen.width() / 2;
        },
        60000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxProjectWindow"));
    ASSERT_TRUE(editing) << window.width() << " " << path.toStdString() << "\n" << folder.log().toStdString();
    // The project window takes the canvas area inside the canvas window,
    // its viewer round the project's picture.
    EXPECT_EQ(input.windowTitles(), QStringList(QStringLiteral("Unsaved Project - Hueloom")));
    EXPECT_LT(window.left(), screen.width() / 4) << path.toStdString();
    EXPECT_GT(window.right(), screen.width() * 3 / 4) << path.toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("SLX project"))) << folder.log().toStdString();

    // The workspace made around the project was never saved: quitting asks,
    // and No lets the program end.
    app.process().terminate();
    const bool asked = waitFor([&] { return input.windowTitles().contains(kSavePrompt); }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxQuitting"));
    ASSERT_TRUE(asked) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kSavePrompt));
    input.key("n", {QStringLiteral("Alt_L")});
    EXPECT_EQ(app.quit(), 0) << app.standardError().toStdString();
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
    EXPECT_FALSE(folder.log().contains("ERROR")) << folder.log().toStdString();
}
