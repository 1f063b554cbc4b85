// A stored variation keeps its colours while the user goes on colouring the
// working one: picking a colour for a part whose palette swatch the stored
// variation shows gives the part a new swatch.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QProcess>

using namespace AppRun;

namespace {

// The bounding box of the rows holding a long stretch of the colour.
QRect areaOf(const QImage &image, const QColor &colour, int tolerance, int run = 40)
{
    QRect box;
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0, left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (nearColour(image.pixelColor(x, y), colour, tolerance)) {
                ++count;
                left = qMin(left, x);
                right = x;
            }
        if (count >= run) {
            box |= QRect(left, y, right - left + 1, 1);
            ++rows;
        }
    }
    return rows >= 5 ? box : QRect();
}

// Prints each stored variation's colour of the artwork's part, as linear components.
const char kReadColours[] = R"(import os, sys
import hueloom.brookhold as brookhold
import hueloom.canvas as canvas
opened = canvas.Project.openProject(os.path.join(sys.argv[1], "Project.hulm"))
directory = opened["projectDirectoryHandle"]
document = brookhold.ResourceHandle(directory.stringIdentifier + "/Documents/Sample.hdm").finalAsset
sheet = document.sheets[0]
artwork = [c for c in sheet.children if c.name == "Artwork"][0]
for variation in sheet.variations:
    swatch = variation.call("getStateFor", artwork).call("colorForPartId", "badge")
    colour = variation.call("getEffectiveSwatch", swatch).color
    print("%s %.3f %.3f %.3f" % (variation.name, colour.r, colour.g, colour.b))
)";

class StoredVariationRun : public JourneyTest
{ };

} // namespace

TEST_F(StoredVariationRun, AColourPickedAfterStoringChangesTheWorkingVariationOnly)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty()) << journeySampleOutput().toStdString();
    const QString documentFile = project + QStringLiteral("/Documents/Sample.hdm");
    const QColor picked(191, 48, 48);
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    input.key("bracketright", kAlt);
    QImage screen;
    ASSERT_TRUE(waitFor([&] { return !areaOf(screen = grabScreen(), sampleCoral(), 6, 100).isEmpty(); }, 10000))
        << saveScreenshot(screen, QStringLiteral("StoredPicked")).toStdString();
    input.key("slash");
    QRect bar;
    QRect artwork;
    ASSERT_TRUE(waitFor(
        [&] {
            screen = grabScreen();
            bar = areaOf(screen, picked, 3, 100);
            artwork = areaOf(screen, sampleCoral(), 6, 100);
            return !bar.isEmpty() && !artwork.isEmpty();
        },
        10000))
        << saveScreenshot(screen, QStringLiteral("StoredPalette")).toStdString();
    screenSettles(window());
    screen = grabScreen();
    bar = areaOf(screen, picked, 3, 100);
    artwork = areaOf(screen, sampleCoral(), 6, 100);
    // The part coloured from the colour bar, a new swatch of the sheet's palette.
    ASSERT_TRUE(changesWindow([&] { input.click(artwork.center()); }));
    ASSERT_TRUE(changesWindow([&] { input.click(artwork.center()); }));
    input.click(bar.center());
    ASSERT_TRUE(
        waitFor([&] { return areaOf(screen = grabScreen(), picked, 3, 100).contains(artwork.center()); }, 10000))
        << saveScreenshot(screen, QStringLiteral("StoredColoured")).toStdString();

    // Stored with the "+" at the foot of the variations list (Ctrl+2), the
    // list's first button from the window's left edge.
    input.key("2", kCtrl);
    screenSettles(window());
    saveScreenshot(grabScreen(), QStringLiteral("StoredList"));
    const QRect frame = window();
    const QImage beforeStore = grabScreen();
    input.click(QPoint(frame.left() + 18, frame.bottom() - 40));
    ASSERT_TRUE(waitFor([&] { return changedPixels(beforeStore, grabScreen(), frame) > 2000; }, 10000))
        << saveScreenshot(grabScreen(), QStringLiteral("StoredNotStored")).toStdString();
    screenSettles(window());
    saveScreenshot(grabScreen(), QStringLiteral("StoredStored"));

    // A colour of the master palette for the same part: the picker's
    // Swatches tab, second from the right at the window's foot.
    input.click(QPoint(frame.right() - 135, frame.bottom() - 38));
    const QColor aqua(0, 255, 255);
    QRect aquaSwatch;
    ASSERT_TRUE(waitFor([&] { return !(aquaSwatch = areaOf(screen = grabScreen(), aqua, 8, 8)).isEmpty(); }, 10000))
        << saveScreenshot(screen, QStringLiteral("StoredSwatches")).toStdString();
    saveScreenshot(screen, QStringLiteral("StoredSwatches"));
    // The part selected again, as after storing the sheet is.
    ASSERT_TRUE(changesWindow([&] { input.click(artwork.center()); }));
    changesWindow([&] { input.click(artwork.center()); });
    input.click(aquaSwatch.center());
    ASSERT_TRUE(waitFor([&] { return areaOf(screen = grabScreen(), aqua, 8, 100).contains(artwork.center()); }, 10000))
        << saveScreenshot(screen, QStringLiteral("StoredAqua")).toStdString();
    saveScreenshot(screen, QStringLiteral("StoredAqua"));

    const QByteArray before = digestOf(documentFile);
    input.key("s", kCtrl);
    ASSERT_TRUE(waitFor([&] { return digestOf(documentFile) != before; }, 20000));
    ASSERT_EQ(app->quit(20000), 0) << app->standardError().toStdString();

    const QString reader = folder.path() + QStringLiteral("/read_colours.py");
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kReadColours);
    script.close();
    QProcess process;
    process.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {reader, project});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString printed = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // The stored variation keeps the colour bar's colour; the sample's own keep theirs.
    EXPECT_TRUE(printed.startsWith(QStringLiteral("Coral 0.900 0.200 0.100\n"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("\nVariation 1 "))) << printed.toStdString();
    for (const QString &line : printed.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Variation 1 ")))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 5) << line.toStdString();
        EXPECT_GT(parts.at(2).toDouble(), 0.4) << "red, not aqua: " << line.toStdString();
        EXPECT_LT(parts.at(3).toDouble(), 0.1) << "red, not aqua: " << line.toStdString();
    }
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << folder.log().toStdString();
}
