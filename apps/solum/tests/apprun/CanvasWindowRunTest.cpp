// The canvas window of the real program over a saved canvas project, driven
// by keys through the X server as a user drives it.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

using namespace AppRun;

namespace {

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

class CanvasWindowRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasWindowRun, NextVariationWrapsTheTitleNamesTheProjectAndSavingLetsTheProgramQuit)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QDateTime savedBefore = QFileInfo(sample + QStringLiteral("/Documents/Sample.hdm")).lastModified();

    // The project lies in its own folder, which is its repository: the
    // title is that folder and the program's name.
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    saveScreenshot(grabScreen(), QStringLiteral("AppCanvasWindowOpened"));

    // The sample opens on its first stored variation: Alt+] goes on to the
    // next, and from the last back to the first. Each shows its swatch on
    // the artwork and none of the others'.
    const int order[] = {1, 2, 0, 1};
    for (int step = 0; step < 4; ++step) {
        const Swatch &expected = kSwatches[order[step]];
        SCOPED_TRACE(expected.variation);
        input.key("bracketright", kAlt);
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
    input.key("s", kCtrl);
    EXPECT_TRUE(waitFor(
        [&] { return QFileInfo(project + QStringLiteral("/Documents/Sample.hdm")).lastModified() != savedBefore; },
        20000));
    EXPECT_EQ(app->quit(), 0) << app->standardError().toStdString();
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}
