// The Sheet Palette shows the palette of the variation on screen, also when
// that palette lies among the project's assets rather than in its palettes
// folder, and follows the variation as the designer steps through them.
#include "JourneySupport.h"

using namespace AppRun;

namespace {

// The body swatches of the product sample's variations, as the screen shows them.
const QColor kCoralBody(0xd9, 0x50, 0x3a);
const QColor kOceanBody(0x22, 0x55, 0xcc);

class CanvasSheetPaletteRun : public JourneyTest
{
protected:
    // The panel docks at the window's right edge: a strip there, below the
    // window's own bar of buttons, holds only the panel's swatches.
    QRect panelStrip() const
    {
        const QRect frame = window();
        return QRect(frame.right() - 150, frame.top() + 60, 140, 160);
    }
    bool panelShows(const QColor &colour)
    {
        return waitFor([&] { return pixelsNear(grabScreen(), panelStrip(), colour) > 400; }, 20000);
    }
};

} // namespace

TEST_F(CanvasSheetPaletteRun, ThePanelShowsTheVariationsPaletteAndFollowsTheVariation)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));

    // "/" opens the Sheet Palette beside the canvas.
    input.key("slash");
    EXPECT_TRUE(panelShows(kCoralBody)) << shot(QStringLiteral("AppSheetPaletteCoralMissing")).toStdString();
    EXPECT_EQ(pixelsNear(grabScreen(), panelStrip(), kOceanBody), 0);
    shot(QStringLiteral("AppSheetPaletteCoral"));

    // Previous Variation, from the first one round to the last: Ocean's
    // palette takes Coral's place in the panel.
    input.key("bracketleft", kAlt);
    EXPECT_TRUE(panelShows(kOceanBody)) << shot(QStringLiteral("AppSheetPaletteOceanMissing")).toStdString();
    EXPECT_EQ(pixelsNear(grabScreen(), panelStrip(), kCoralBody), 0);
    shot(QStringLiteral("AppSheetPaletteOcean"));
    // The variation shown is the document's: saved, nothing is asked at the end.
    save();
    quitAndCheckLog();
}
