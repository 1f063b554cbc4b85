/*
 * Checks QColor_toString and QColor_fromString against each other and against hand-written texts.
 * The round-trip tests send colours of several models through expectRoundTrip, which compares
 * value, model and stream bytes. The other two tests fix which texts are read and demand an
 * invalid colour for the rest, with extended RGB treated apart because its channels are half
 * floats.
 */
#include "TextConversion.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QRandomGenerator>

#include <cmath>

using Oberline::PropertyUI::QColor_fromString;
using Oberline::PropertyUI::QColor_toString;

namespace {

// Qt's own stream form, to compare colours word for word.
QByteArray streamed(const QColor &color)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << color;
    return bytes;
}

void expectRoundTrip(const QColor &color)
{
    const QString text = QColor_toString(color);
    const QColor back = QColor_fromString(text);
    EXPECT_EQ(back, color) << text.toStdString();
    EXPECT_EQ(back.spec(), color.spec()) << text.toStdString();
    // QColor's == allows small differences in some models, so the bytes catch a stored channel
    // that is slightly off.
    EXPECT_EQ(streamed(back), streamed(color)) << text.toStdString();
}

} // namespace

TEST(TextConversionTest, RoundTripsEveryColourModel)
{
    // Channels such as 65534 and 12345 are not multiples of 257, so a text with eight bits per
    // channel would lose them.
    const QColor colors[] = {
        QColor(),
        QColor(Qt::white),
        QColor::fromRgba64(1, 65534, 12345, 7),
        QColor::fromRgbF(0.1, 0.2, 0.3, 0.4),
        QColor::fromHsv(359, 255, 1, 2),
        QColor::fromHsvF(0.0, 0.0, 0.5),
        QColor::fromHsv(-1, 0, 128), // achromatic hue
        QColor::fromHsl(120, 10, 20, 30),
        QColor::fromHsl(-1, 0, 200),
        QColor::fromCmykF(0.1, 0.9, 0.33, 0.01, 0.5),
        QColor::fromRgbF(-0.25, 1.5, 2.0, 1.0), // extended RGB
        QColor::fromRgbF(0.5, 0.25, 0.125).toExtendedRgb(), // extended, in range
        QColor::fromRgbF(1e-5, 0.999, 65504.0, 0.75),
    };
    for (const QColor &color : colors)
        expectRoundTrip(color);
}

TEST(TextConversionTest, RoundTripsRandomStoredChannels)
{
    // The fixed seed repeats the same colours on each run, so a failure can be reproduced.
    QRandomGenerator random(20231218);
    for (int i = 0; i < 2000; ++i) {
        const int r = random.bounded(65536), g = random.bounded(65536), b = random.bounded(65536),
                  a = random.bounded(65536);
        expectRoundTrip(QColor::fromRgba64(quint16(r), quint16(g), quint16(b), quint16(a)));
        const double f[] = {r / 65535.0, g / 65535.0, b / 65535.0, a / 65535.0};
        // A hue of 1.0 would be stored as 36000, a full turn; the factor keeps it at or below
        // 35996.
        expectRoundTrip(QColor::fromHsvF(f[0] * 0.9999, f[1], f[2], f[3]));
        expectRoundTrip(QColor::fromHslF(f[1] * 0.9999, f[2], f[3], f[0]));
        expectRoundTrip(QColor::fromCmykF(f[0], f[1], f[2], f[3], f[1]));
        // Red spreads over -2 to 2, so about three in four of these colours leave 0 to 1 and
        // become extended RGB.
        expectRoundTrip(QColor::fromRgbF(f[0] * 4 - 2, f[1], f[2], f[3]));
    }
}

TEST(TextConversionTest, ReadsQtColourNamesAndRejectsTheRest)
{
    EXPECT_EQ(QColor_fromString(QStringLiteral("#ff0000")), QColor(255, 0, 0));
    // Blanks around a name or after a comma are accepted, and so are capitals in the model's name.
    EXPECT_EQ(QColor_fromString(QStringLiteral(" red ")), QColor(Qt::red));
    EXPECT_EQ(QColor_fromString(QStringLiteral("RGBA64(65535, 0, 0, 65535)")), QColor(255, 0, 0));

    // Some numbers sit one step past a limit: 65536 does not fit 16 bits, and a hue of 36000
    // hundredths of a degree is a full turn.
    const char *bad[] = {"",
                         "invalid",
                         "nonsense",
                         "rgba64(1,2,3)",
                         "rgba64(1,2,3,4,5)",
                         "rgba64(65536,0,0,0)",
                         "rgba64(-1,0,0,0)",
                         "rgba64(a,b,c,d)",
                         "hsva(36000,0,0,0)",
                         "cmyka(1,2,3,4)",
                         "rgbaf(0.1,0,0,1)" /* not a half */,
                         "rgbaf(1,1,1,x)",
                         "lab(1,2,3,4)"};
    for (const char *text : bad)
        EXPECT_FALSE(QColor_fromString(QString::fromLatin1(text)).isValid()) << text;
}

TEST(TextConversionTest, ExtendedChannelsAreCheckedAgainstTheWrittenNumber)
{
    // Beyond the half's range (even beyond float's) or between two halves: not this form.
    const char *notHalves[]
        = {"rgbaf(0, 2, 1e39, 1)",          "rgbaf(1e300, 0, 0, 1)",      "rgbaf(0, -1e300, 0, 1)",
           "rgbaf(65505, 0, 0, 1)",         "rgbaf(65520, 0, 0, 1)",      "rgbaf(1.00000001, 0, 0, 1)",
           "rgbaf(0.09997558594, 0, 0, 1)", "rgbaf(0, 0, 0, 0.99999999)", "rgbaf(nan, 0, 0, 1)"};
    // 1.00000001 and 0.99999999 both become exactly 1 as floats, so a check made after narrowing
    // would let them in. 65505 lies just above 65504, the largest finite half.
    for (const char *text : notHalves)
        EXPECT_FALSE(QColor_fromString(QString::fromLatin1(text)).isValid()) << text;

    struct Case
    {
        const char *text;
        double red;
    };
    // A half may be spelled exactly or rounded to nine digits: 0.0999755859 stands for
    // 0.0999755859375, while the ten-digit 0.09997558594 above is refused.
    const Case halves[] = {{"rgbaf(65504, 0, 0, 1)", 65504.0},
                           {"rgbaf(-65504, 0, 0, 1)", -65504.0},
                           {"rgbaf(1, 0, 0, 1)", 1.0},
                           {"rgbaf(5.9604644775390625e-08, 0, 0, 1)", 5.9604644775390625e-08},
                           {"rgbaf(5.96046448e-08, 0, 0, 1)", 5.9604644775390625e-08} /* as written */,
                           {"rgbaf(0.0999755859375, 0, 0, 1)", 0.0999755859375},
                           {"rgbaf(0.0999755859, 0, 0, 1)", 0.0999755859375} /* as written */,
                           {"rgbaf(inf, 0, 0, 1)", HUGE_VAL}};
    for (const Case &row : halves) {
        SCOPED_TRACE(row.text);
        const QColor color = QColor_fromString(QString::fromLatin1(row.text));
        ASSERT_TRUE(color.isValid());
        EXPECT_EQ(color.spec(), QColor::ExtendedRgb);
        // A double holds any half exactly, so plain equality works here.
        EXPECT_EQ(color.redF(), row.red);
        EXPECT_EQ(color.alphaF(), 1.0);
    }
}
