// Dark colours typed as hex in the picker's Search field and given to a part
// come back exactly: on the screen, after saving and opening the project
// again, and in the exported picture.
#include "JourneySupport.h"

using namespace AppRun;

namespace {

const QColor kCoralBody(0xd9, 0x50, 0x3a);
const QColor kCoralCap(0xf2, 0xcc, 0x8c);

class DarkColourRun : public JourneyTest
{
protected:
    // Inside the flask's body of the sample's artwork, above its stripe.
    QPoint bodyPoint() const { return at(QPoint(220, 360)); }
    QRect bodyPatch() const { return QRect(bodyPoint() - QPoint(10, 20), QSize(20, 40)); }
    QPoint capSwatch() const { return QPoint(window().right() - 115, window().top() + 120); }
    // The row below Accent, where the Sheet Palette lists the swatch made.
    QPoint newSwatch() const { return QPoint(window().right() - 115, window().top() + 198); }
    // The picker's Search tab, its text field and the field showing the colour.
    QPoint searchTab() const { return QPoint(window().right() - 69, window().bottom() - 38); }
    QPoint searchText() const { return QPoint(window().right() - 118, window().top() + 428); }
    QPoint searchColour() const { return QPoint(window().right() - 118, window().top() + 603); }
    bool bodyShows(const QColor &colour, int tolerance)
    {
        const int all = bodyPatch().width() * bodyPatch().height();
        return waitFor([&] { return pixelsNear(grabScreen(), bodyPatch(), colour, tolerance) == all; }, 20000);
    }
};

} // namespace

TEST_F(DarkColourRun, TypedDarkColoursComeBackExactly)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    input.key("slash");
    ASSERT_TRUE(waitFor([&] { return nearColour(grabScreen().pixelColor(capSwatch()), kCoralCap); }, 20000))
        << shot(QStringLiteral("DarkPanelMissing")).toStdString();
    ASSERT_TRUE(bodyShows(kCoralBody, 6)) << shot(QStringLiteral("DarkBodyMissing")).toStdString();
    input.click(searchTab());
    ASSERT_TRUE(changesWindow([&] { input.click(bodyPoint()); }));
    ASSERT_TRUE(changesWindow([&] { input.click(bodyPoint()); }));

    // The last one typed is the one kept.
    const QStringList typed
        = {QStringLiteral("BC002D"), QStringLiteral("118877"), QStringLiteral("111111"), QStringLiteral("0A0A0A")};
    for (const QString &hex : typed) {
        SCOPED_TRACE(hex.toStdString());
        const QColor colour(QLatin1Char('#') + hex);
        input.click(searchText());
        input.key("a", kCtrl);
        typeText(input, hex);
        ASSERT_TRUE(waitFor([&] { return grabScreen().pixelColor(searchColour()) == colour; }, 10000))
            << grabScreen().pixelColor(searchColour()).name().toStdString() << " "
            << shot(QStringLiteral("DarkNotTyped")).toStdString();
        input.click(searchColour());
        EXPECT_TRUE(bodyShows(colour, 0)) << grabScreen().pixelColor(bodyPoint()).name().toStdString() << " "
                                          << shot(QStringLiteral("DarkNotShown")).toStdString();
    }
    const QColor kept(QStringLiteral("#0A0A0A"));
    ASSERT_NO_FATAL_FAILURE(save());
    quitAndCheckLog();

    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    EXPECT_TRUE(bodyShows(kept, 0)) << grabScreen().pixelColor(bodyPoint()).name().toStdString() << " "
                                    << shot(QStringLiteral("DarkNotReopened")).toStdString();
    EXPECT_TRUE(waitFor([&] { return grabScreen().pixelColor(newSwatch()) == kept; }, 10000))
        << grabScreen().pixelColor(newSwatch()).name().toStdString() << " "
        << shot(QStringLiteral("DarkSwatchNotKept")).toStdString();
    const QImage picture = exportShownSheet(folder.path() + QStringLiteral("/DarkExport"), QStringLiteral("Dark"));
    ASSERT_FALSE(picture.isNull());
    quitAndCheckLog();
    // The flask's body, flat in the picture, in exactly the colour typed.
    EXPECT_GT(pixelsNear(picture, picture.rect(), kept, 0), 1000)
        << saveScreenshot(picture, QStringLiteral("DarkExported")).toStdString();
}
