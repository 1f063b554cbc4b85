/*
 * Reads sample texts into vectors, a matrix and colours, then sends a value of each type through
 * its writer and reader, and last checks type names and a Property's default and hints. Expected
 * values allow for components being stored as floats.
 */
#include "ValueConversion.h"
#include "Property.h"
#include "TextConversion.h"

#include <gtest/gtest.h>

using namespace Oberline::PropertyUI;

TEST(ValueConversionTest, ReadsTheSpellingsOfEffectFiles)
{
    bool ok = false;
    EXPECT_EQ(QVector2D_fromString("0.5 0.5", &ok), QVector2D(0.5f, 0.5f));
    EXPECT_TRUE(ok);
    EXPECT_EQ(QVector4D_fromString("0 0 0 1", &ok), QVector4D(0, 0, 0, 1));
    EXPECT_EQ(QVector4D_fromString("1.0 1.0 1.0 1.0", &ok), QVector4D(1, 1, 1, 1));
    const QMatrix3x3 m = QMatrix3x3_fromString("1 2 3 4 5 6 7 8 9", &ok);
    EXPECT_TRUE(ok);
    // Numbers fill the matrix row by row: (0, 2) takes the third and (2, 0), slot 2 * 3 + 0 = 6,
    // the seventh.
    EXPECT_EQ(m(0, 2), 3.0f);
    EXPECT_EQ(m(2, 0), 7.0f);

    EXPECT_EQ(QColor_fromString("0 0 0 1"), QColor(0, 0, 0, 255));
    EXPECT_EQ(QColor_fromString("1.0 1.0 1.0 1.0"), QColor(255, 255, 255, 255));
    // Three numbers give an opaque colour; a channel above 1 is refused, not clamped.
    EXPECT_EQ(QColor_fromString("1 0 0"), QColor(255, 0, 0));
    EXPECT_FALSE(QColor_fromString("2 0 0 1").isValid());

    // "1 2 x" already fails on its word count, while "a b" has two words and fails as numbers.
    for (const char *bad : {"", "1", "1 2 3", "a b", "1 2 x"}) {
        SCOPED_TRACE(bad);
        QVector2D_fromString(bad, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(ValueConversionTest, EveryTextFormReadsBack)
{
    const QPointF point(1.25, -3.5);
    EXPECT_EQ(QPointF_fromString(QPointF_toString(point)), point);
    EXPECT_EQ(QSize_fromString(QSize_toString(QSize(640, 480))), QSize(640, 480));
    // The text carries floats, so 0.1 comes back as 0.1f; the point above is exact in float.
    EXPECT_EQ(QSizeF_fromString(QSizeF_toString(QSizeF(0.1, 2.5))), QSizeF(0.1f, 2.5f));
    const QVector3D v(0.1f, 1e-7f, 12345.678f);
    EXPECT_EQ(QVector3D_fromString(QVector3D_toString(v)), v);
    const QVector4D w(0.3f, 0.6f, 0.9f, 1.0f);
    EXPECT_EQ(QVector4D_fromString(QVector4D_toString(w)), w);
    QMatrix3x3 m;
    // Off the diagonal, so swapped rows and columns would show.
    m(1, 2) = 0.333333f;
    EXPECT_EQ(QMatrix3x3_fromString(QMatrix3x3_toString(m)), m);
    TextureChoice choice;
    choice.fileName = "wood.png";
    EXPECT_EQ(TextureChoice_fromString(TextureChoice_toString(choice)).fileName, QString("wood.png"));
}

TEST(ValueConversionTest, TypeTextsAndProperties)
{
    EXPECT_STREQ(kPropertyTypeEnumeration, "int/enum");
    EXPECT_STREQ(kPropertyTypeColor, "vec4/color");
    EXPECT_STREQ(kPropertyTypeTransform2D, "transform2D");
    Property property("uStrength", "Strength", kPropertyTypeFloat, 0.0, 1.0, 0.5);
    // 0.25 differs from the constructor's numbers, so the check below proves this call took
    // effect.
    property.setDefaultValue(0.25);
    property.setHint(kPropertyHintShowSliders, true);
    EXPECT_EQ(property.type(), QString("float"));
    EXPECT_EQ(property.defaultValue(), QVariant(0.25));
    EXPECT_TRUE(property.hint(kPropertyHintShowSliders).toBool());
    EXPECT_FALSE(property.hint(kPropertyHintValues).isValid());
}
