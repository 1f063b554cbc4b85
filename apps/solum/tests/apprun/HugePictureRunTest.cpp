// A picture on a sheet whose small file declares far more pixels than any
// picture may have, through the script runner: it is not decoded, its item
// shows the placeholder, and the resource says why, naming the size and the
// limit.
#include "RunnerSupport.h"

#include "../common/HugePng.h"

#include <gtest/gtest.h>

namespace {

using AppRun::AppFolder;
using AppRun::RunnerRun;
using AppRun::runScript;

// The picture is refused for its total, not its sides: 16000 is within the 16384 a side may have,
// but 16000 x 16000 is 256000000 pixels, nearly four times the 67108864 allowed in all.
TEST(HugePictureRun, APictureDeclaringTooManyPixelsShowsItsPlaceholderWithTheReason)
{
    AppFolder folder;
    const QString root = folder.path() + QStringLiteral("/project");
    const QString output = folder.path() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Assets/Pictures")) && QDir().mkpath(output));
    {
        // The block closes the file before the script starts, so its bytes are on disk when the
        // other process looks for them.
        QFile file(root + QStringLiteral("/Assets/Pictures/huge.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray huge = HueloomTest::hugeGreyPng(16000, 16000);
        ASSERT_EQ(file.write(huge), huge.size());
    }
    // ru_maxrss is the process's peak memory, counted in KiB on Linux, so it is read just before
    // the handle is made and 64 * 1024 stands for 64 MiB. Decoded at even one byte a pixel the
    // picture would take about 244 MiB, and the last line would then print a number in place of
    // "little".
    const RunnerRun run = runScript(
        folder,
        "import resource, sys\n"
        "import hueloom.brookhold as brookhold\n"
        "import hueloom.canvas as canvas\n"
        "root, output = sys.argv[1:3]\n"
        "project = canvas.Project()\n"
        "directory = project.call('initializeProject', 'Huge', root)\n"
        "pictures = directory.stringIdentifier + '/Assets/Pictures'\n"
        "document = project.call('createDocument', 'Huge')\n"
        "sheet = canvas.SheetItem(document)\n"
        "sheet.name = 'Card'\n"
        "sheet.call('addToParent', document)\n"
        "sheet.size = (40.0, 40.0)\n"
        "item = canvas.ImageItem(document)\n"
        "item.name = 'Picture'\n"
        "item.identifier = 2\n"
        "item.call('addToParent', sheet)\n"
        "item.brookhold = brookhold.ResourceHandle(pictures)\n"
        "state = sheet.workingVariation.call('getStateFor', item)\n"
        "state.size = (40.0, 40.0)\n"
        "before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss\n"
        "handle = brookhold.ResourceHandle(pictures + '/huge.png')\n"
        "state.source.variant = handle\n"
        "print(handle.finalAsset)\n"
        "print(handle.resource.finalAssetErrorMessage)\n"
        "print(canvas.Exporter().call('exportVariationsFlat', [sheet.workingVariation], 72.0, output, 'card', 'png',"
        " 90), end='')\n"
        "grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before\n"
        "print('held', 'little' if grown < 64 * 1024 else '%d KiB' % grown)\n",
        {root, output});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    // The reason itself spans two lines, so a whole run prints five; fewer would make the at()
    // calls below read past the end.
    ASSERT_GE(lines.size(), 5) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("None"));
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("The picture is too large to load:"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("huge.png'\nThe picture declares 16000 x 16000 pixels, more than a "
                                                  "picture may have (at most 16384 pixels a side and 67108864 "
                                                  "pixels in all)\n")))
        << run.output.toStdString();
    // The export's text brings its own line break, which is why the script prints it with end=''
    // and "held little" follows directly.
    EXPECT_TRUE(run.output.contains(
        QLatin1String("Exported with missing artwork, shown as placeholders: Picture\nheld little\n")))
        << run.output.toStdString() << run.errors.toStdString();

    // The red crossed box stands in for the picture.
    const QImage card(output + QStringLiteral("/card.png"));
    // A missing or unreadable file gives a null image of size 0 x 0 and stops the test here.
    ASSERT_EQ(card.size(), QSize(40, 40));
    int red = 0;
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            const QRgb pixel = card.pixel(x, y);
            // A grey pixel has equal channels and cannot be above 128 in red and below 64 in
            // green, so neither the grey picture nor a white ground is counted.
            red += qAlpha(pixel) > 0 && qRed(pixel) > 128 && qGreen(pixel) < 64 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
}

} // namespace
