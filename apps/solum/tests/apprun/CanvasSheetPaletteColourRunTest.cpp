// A swatch clicked in the Sheet Palette colours the part of the artwork
// selected on the canvas; undo and redo take it back and forth, and the
// colour stays through saving, reopening and exporting the sheet.
#include "JourneySupport.h"
#include "RunnerSupport.h"

using namespace AppRun;

namespace {

// The product sample's Coral swatches, as the screen shows them.
const QColor kCoralBody(0xd9, 0x50, 0x3a);
const QColor kCoralCap(0xf2, 0xcc, 0x8c);

class CanvasSheetPaletteColourRun : public JourneyTest
{
protected:
    // Inside the flask's body of the sample's artwork, above its stripe.
    QPoint bodyPoint() const { return at(QPoint(220, 360)); }
    QRect bodyPatch() const { return QRect(bodyPoint() - QPoint(10, 20), QSize(20, 40)); }
    // The Cap row of the panel, docked at the window's right edge.
    QPoint capSwatch() const
    {
        const QRect frame = window();
        return QPoint(frame.right() - 115, frame.top() + 120);
    }
    bool bodyShows(const QColor &colour)
    {
        const int all = bodyPatch().width() * bodyPatch().height();
        return waitFor([&] { return pixelsNear(grabScreen(), bodyPatch(), colour) == all; }, 20000);
    }
    // The pixels of the left half (the artwork's) of the pictures that are
    // near from in before and near to in after.
    static int turned(const QImage &before, const QImage &after, const QColor &from, const QColor &to)
    {
        int count = 0;
        for (int y = 0; y < before.height() && y < after.height(); ++y)
            for (int x = 0; x < before.width() / 2 && x < after.width(); ++x)
                if (nearColour(before.pixelColor(x, y), from) && nearColour(after.pixelColor(x, y), to))
                    ++count;
        return count;
    }
};

} // namespace

TEST_F(CanvasSheetPaletteColourRun, AClickedSwatchColoursTheSelectedPartAndIsKept)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QMap<QString, QImage> exportedBefore = mainJobExport(folder, sample, QStringLiteral("SwatchExportBefore"));
    ASSERT_NO_FATAL_FAILURE(startOn(sample));

    input.key("slash");
    ASSERT_TRUE(waitFor([&] { return nearColour(grabScreen().pixelColor(capSwatch()), kCoralCap); }, 20000))
        << shot(QStringLiteral("AppSwatchPanelMissing")).toStdString();
    ASSERT_TRUE(bodyShows(kCoralBody)) << shot(QStringLiteral("AppSwatchBodyMissing")).toStdString();

    // A first click on the flask selects the artwork, a second one its body
    // part; the click on the Cap swatch gives that part the cap's colour.
    ASSERT_TRUE(changesWindow([&] { input.click(bodyPoint()); }));
    ASSERT_TRUE(changesWindow([&] { input.click(bodyPoint()); }));
    shot(QStringLiteral("AppSwatchPartSelected"));
    input.click(capSwatch());
    EXPECT_TRUE(bodyShows(kCoralCap)) << shot(QStringLiteral("AppSwatchNotApplied")).toStdString();
    shot(QStringLiteral("AppSwatchApplied"));

    input.key("z", kCtrl);
    EXPECT_TRUE(bodyShows(kCoralBody)) << shot(QStringLiteral("AppSwatchNotUndone")).toStdString();
    input.key("z", kCtrlShift);
    EXPECT_TRUE(bodyShows(kCoralCap)) << shot(QStringLiteral("AppSwatchNotRedone")).toStdString();

    ASSERT_NO_FATAL_FAILURE(save());
    quitAndCheckLog();
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    EXPECT_TRUE(bodyShows(kCoralCap)) << shot(QStringLiteral("AppSwatchNotReopened")).toStdString();
    shot(QStringLiteral("AppSwatchReopened"));

    // File > Export > Current Sheet (Ctrl+E) into a folder of the test's,
    // as the sheet shows now.
    const QImage sheetPicture
        = exportShownSheet(folder.path() + QStringLiteral("/SwatchExportSheet"), QStringLiteral("Coloured"));
    saveScreenshot(sheetPicture, QStringLiteral("AppSwatchExportedSheet"));
    quitAndCheckLog();

    // The exported sheet shows in the cap's colour what the main job's
    // picture of the stored Coral variation shows as the body.
    const QImage coral = exportedBefore.value(QStringLiteral("Sample_Card_Coral.png"));
    ASSERT_FALSE(coral.isNull()) << exportedBefore.keys().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(sheetPicture.size(), coral.size());
    const int body = turned(coral, coral, kCoralBody, kCoralBody);
    EXPECT_GT(body, 1000);
    EXPECT_GT(turned(coral, sheetPicture, kCoralBody, kCoralCap), body * 9 / 10);
}
