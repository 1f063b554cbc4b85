// The canvas window as a designer first meets it: over the product's own
// sample project and over a project made from nothing, keys and the pointer
// only, and the effect read back from the screen and the saved files.
#include "JourneySupport.h"

#include <QColor>
#include <QImage>

using namespace AppRun;

namespace {

// The menu bar's strip along the window's top.
const QRect kMenuBarStrip(0, 0, 1000, 20);

class CanvasDesignerRun : public JourneyTest
{
protected:
    // The window's region of the screen for a region given from its corner.
    QRect inWindow(const QRect &region) const { return region.translated(window().topLeft()); }

    // Waits until a key's effect on the window has been drawn and holds.
    void settle(const QImage &before)
    {
        waitFor([&] { return changedPixels(before, grabScreen(), window()) > 0; }, 5000);
        screenSettles(window());
    }

    void startOnProductSample()
    {
        const QString sample = productSample();
        ASSERT_FALSE(sample.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOn(sample));
    }
};

bool hasColour(const QImage &image, const QRect &region, const QColor &colour)
{
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// The Swatches tab of the colour picker lists the master palette the
// program ships: the named web colours, "aqua" and "blue" among the first.
TEST_F(CanvasDesignerRun, TheSwatchesTabListsTheMasterPalette)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QImage closed = grabScreen();
    input.key("slash");
    // The picker docks on the right, its tabs along its bottom.
    const QRect picker = inWindow(QRect(840, 420, 230, 340));
    ASSERT_TRUE(waitFor([&] { return changedPixels(closed, grabScreen(), picker) > 1000; }, 10000))
        << shot(QStringLiteral("DesignerNoPicker")).toStdString();
    screenSettles(window());
    input.click(at(QPoint(936, 779)));
    const QRect list = inWindow(QRect(845, 460, 220, 300));
    bool listed = waitFor(
        [&] {
            const QImage screen = grabScreen();
            return hasColour(screen, list, QColor(0, 255, 255)) && hasColour(screen, list, QColor(0, 0, 255));
        },
        10000);
    screenSettles(window());
    const QString picture = shot(QStringLiteral("DesignerMasterPaletteSwatches"));
    EXPECT_TRUE(listed) << picture.toStdString();
    quitAndCheckLog();
}

// Zoomed far in, the canvas stays inside its own area: Zoom to Fit (F) on
// the sample's 3D view and Actual Size (1) leave the menu bar as it was.
TEST_F(CanvasDesignerRun, TheCanvasNeverDrawsOverTheMenuBar)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QImage start = grabScreen();
    const QRect strip = inWindow(kMenuBarStrip);
    // The 3D view of the flask, upper right on the fitted sheet.
    input.click(at(QPoint(769, 304)));
    screenSettles(window());
    const struct
    {
        const char *key;
        const char *picture;
    } steps[] = {{"f", "DesignerZoomedToTheFlask"}, {"1", "DesignerActualSize"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key);
        const QImage before = grabScreen();
        input.key(step.key);
        settle(before);
        const QImage after = grabScreen();
        const QString picture = saveScreenshot(after, QLatin1String(step.picture));
        EXPECT_GT(changedPixels(before, after, window()), 1000) << "the view did not zoom: " << picture.toStdString();
        EXPECT_EQ(changedPixels(start, after, strip), 0) << picture.toStdString();
    }
    quitAndCheckLog();
}
