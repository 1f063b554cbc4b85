// The real program given a saved 3D project: the project comes in as an item
// on a canvas of its own, and a double click on the item edits it in the
// project window, which takes the canvas area.
#include "SlxRunSupport.h"

using namespace AppRun;

namespace {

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

class SlxOpenRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({}); }
};

} // namespace

TEST_F(SlxOpenRun, ASavedProjectOpensOnTheCanvasAndItsItemEditsItInTheProjectWindow)
{
    // The project's saved look paints the part with a colour of its own:
    // the program asks whether to take it into the canvas.
    openOnCanvas(QStringLiteral("AppSlxItemOnCanvas"));
    if (HasFatalFailure())
        return;

    // The sheet is cropped to the 320x240 item and fitted into the window;
    // the part covers the middle half of the frame each way, 4:3 as well.
    QImage screen = grabScreen();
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
    // Fitted into the window before the part is measured.
    screenSettles(screen.rect());
    screen = grabScreen();
    part = litPart(screen, screen.rect());
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxItemOnCanvas"));
    EXPECT_TRUE(reddened()) << screen.pixelColor(part.center()).name().toStdString() << " " << path.toStdString();
    EXPECT_NEAR(double(part.width()) / part.height(), 4.0 / 3.0, 0.05) << path.toStdString();
    EXPECT_NEAR(part.center().x(), screen.width() / 2, 80) << path.toStdString();
    EXPECT_NEAR(part.center().y(), screen.height() / 2, 80) << path.toStdString();
    EXPECT_TRUE(darkColumns(screen).isEmpty()) << "no project window yet " << path.toStdString();
    EXPECT_EQ(input.windowTitles(), QStringList(kCanvasTitle)) << "no other window";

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
    EXPECT_EQ(input.windowTitles(), QStringList(kCanvasTitle));
    EXPECT_LT(window.left(), screen.width() / 4) << path.toStdString();
    EXPECT_GT(window.right(), screen.width() * 3 / 4) << path.toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("SLX project"))) << folder.log().toStdString();

    // The workspace made around the project was never saved.
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxQuitting"));
    EXPECT_FALSE(folder.log().contains("ERROR")) << folder.log().toStdString();
}
