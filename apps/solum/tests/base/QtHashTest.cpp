/*
 * Fixes the exact bytes that Qt value types feed into Hash. One helper hashes a value through its
 * stream operator, the other hashes a hand-written byte list, and equal results show that the
 * operator fed those bytes in that order. The lists give each four-byte part with its least
 * significant byte first.
 */
#include "base/QtHash.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <gtest/gtest.h>

using Oberline::Base::Hash;
using Hueloom::operator<<;

namespace {

std::uint64_t foldOf(std::initializer_list<unsigned char> bytes)
{
    const std::vector<unsigned char> v(bytes);
    Hash h;
    h.appendBytes(v.data(), std::int32_t(v.size()));
    return h.value();
}

template <typename T>
std::uint64_t hashOf(const T &value)
{
    Hash h;
    // Argument-dependent lookup does not search Hueloom for these operand types, so the
    // using-declaration at the top of the file is what makes its operators visible here.
    h << value;
    return h.value();
}

} // namespace

TEST(QtHashTest, QStringFeedsUtf16CodeUnitsAsFourBytes)
{
    // An absolute value, because the comparisons with foldOf would still pass if the hash
    // algorithm itself changed on both sides.
    EXPECT_EQ(13957707694247468890ull, hashOf(QStringLiteral("abc")));
    EXPECT_EQ(foldOf({97, 0, 0, 0, 98, 0, 0, 0, 99, 0, 0, 0}), hashOf(QStringLiteral("abc")));
    // Not the same as the text's UTF-8 bytes.
    EXPECT_NE(Hash("abc").value(), hashOf(QStringLiteral("abc")));

    // A character outside the BMP is two code units.
    EXPECT_EQ(foldOf({0x3D, 0xD8, 0, 0, 0x00, 0xDE, 0, 0}), hashOf(QString::fromUtf8("\xf0\x9f\x98\x80")));

    // The empty text leaves the value as it was, and nothing marks the length.
    Hash h(7);
    const std::uint64_t before = h.value();
    h << QString();
    EXPECT_EQ(before, h.value());
    Hash split;
    // Since no boundary is hashed, "ab" then "c" gives the same value as "abc".
    split << QStringLiteral("ab") << QStringLiteral("c");
    EXPECT_EQ(hashOf(QStringLiteral("abc")), split.value());
}

TEST(QtHashTest, ValueTypesFeedTheirPartsInOrder)
{
    // 1.0f is 0x3F800000, 2.0f is 0x40000000.
    EXPECT_EQ(foldOf({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}), hashOf(QVector2D(1.0f, 2.0f)));
    // A zero part is not skipped: it adds its four zero bytes.
    EXPECT_EQ(foldOf({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0}), hashOf(QVector3D(1.0f, 2.0f, 0.0f)));
    EXPECT_EQ(foldOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0x80, 0x3F}),
              hashOf(QVector4D(0.0f, 0.0f, 2.0f, 1.0f)));
    EXPECT_EQ(foldOf({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}), hashOf(QPointF(1.0, 2.0)));
    // -2 is 0xFFFFFFFE in two's complement, so it is fed as FE FF FF FF.
    EXPECT_EQ(foldOf({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}), hashOf(QSize(1, -2)));
    // Red, green, blue, alpha.
    EXPECT_EQ(foldOf({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              hashOf(QColor::fromRgbF(1.0, 0.0, 0.0, 0.0)));
    EXPECT_NE(hashOf(QColor::fromRgbF(1.0, 0.0, 0.0, 0.0)), hashOf(QColor::fromRgbF(0.0, 0.0, 0.0, 1.0)));

    // Chains with the hash's own operators.
    Hash chained;
    chained << QSize(1, -2) << std::int32_t(3);
    EXPECT_EQ(foldOf({1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}), chained.value());
}

TEST(QtHashTest, DoublesAreRoundedToSinglePrecision)
{
    // Neighbouring floats near 0.1 lie about 7e-9 apart, so a shift of 1e-12 vanishes in the
    // rounding, while the 0.0001 on the next line does not.
    EXPECT_EQ(hashOf(QPointF(0.1, 0.2)), hashOf(QPointF(0.1 + 1e-12, 0.2 - 1e-12)));
    EXPECT_NE(hashOf(QPointF(0.1, 0.2)), hashOf(QPointF(0.1001, 0.2)));
    EXPECT_EQ(hashOf(QPointF(0.1, 0.2)), hashOf(QVector2D(0.1f, 0.2f)));
}
