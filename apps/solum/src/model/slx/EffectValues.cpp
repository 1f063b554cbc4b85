/*
 * Converts effect parameter values between file text, QVariant and the typed forms shaders take.
 * fromFileText() picks the typed form from a parameter's type string, and the to... functions read
 * a value back whether it is still text or already typed. These mostly test for text first, then
 * for the types that need a rule of their own, and leave the rest to QVariant's conversion. No
 * state is kept, so calls may come in any order.
 */
#include "model/slx/EffectValues.h"

#include "TextConversion.h"
#include "ValueConversion.h"

#include <QSizeF>
#include <QStringList>

namespace Hueloom {
namespace Solum {
namespace EffectValues {

namespace {

bool isText(const QVariant &value)
{
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray;
}

// Integers do not count as real: an int 1 given to toVector2D() is not spread over the components
// but goes on to generic().
bool isReal(const QVariant &value)
{
    return value.userType() == QMetaType::Float || value.userType() == QMetaType::Double;
}

template <typename T>
T generic(const QVariant &value)
{
    // value() would also give a default-made T on failure; for the Qt vectors and points that is
    // zero, for QColor an invalid colour.
    return value.canConvert<T>() ? value.value<T>() : T();
}

} // namespace

float toFloat(const QVariant &value)
{
    bool ok = false;
    const float number = isText(value) ? value.toString().trimmed().toFloat(&ok) : value.toFloat(&ok);
    return ok ? number : 0.0f;
}

int toInt(const QVariant &value)
{
    bool ok = false;
    // Text has to be a whole number: " 3 " gives 3, but "2.7" fails to parse and gives 0. A typed
    // double goes through QVariant's own conversion instead.
    const int number = isText(value) ? value.toString().trimmed().toInt(&ok) : value.toInt(&ok);
    return ok ? number : 0;
}

bool toBool(const QVariant &value)
{
    // Only "true" and "1" count, after trimming and in either case, so " TRUE " is true while
    // "yes" and "2" are false. QVariant::toBool() alone would take nearly any non-empty text, even
    // "no", for true.
    if (isText(value)) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    return value.toBool();
}

QVector2D toVector2D(const QVariant &value)
{
    if (isText(value))
        return Oberline::PropertyUI::QVector2D_fromString(value.toString());
    // One number fills each component: 0.5 becomes (0.5, 0.5). The 3D and 4D versions do the same.
    if (isReal(value))
        return QVector2D(value.toFloat(), value.toFloat());
    if (value.userType() == QMetaType::QPointF)
        return QVector2D(value.toPointF());
    if (value.userType() == QMetaType::QSizeF)
        return QVector2D(float(value.toSizeF().width()), float(value.toSizeF().height()));
    return generic<QVector2D>(value);
}

QVector3D toVector3D(const QVariant &value)
{
    if (isText(value))
        return Oberline::PropertyUI::QVector3D_fromString(value.toString());
    if (isReal(value))
        return QVector3D(value.toFloat(), value.toFloat(), value.toFloat());
    if (value.userType() == QMetaType::QVector2D)
        return QVector3D(value.value<QVector2D>(), 0.0f);
    return generic<QVector3D>(value);
}

QVector4D toVector4D(const QVariant &value)
{
    if (isText(value))
        return Oberline::PropertyUI::QVector4D_fromString(value.toString());
    if (isReal(value))
        return QVector4D(value.toFloat(), value.toFloat(), value.toFloat(), value.toFloat());
    // Missing components are filled with 0, w included: (1, 2, 3) becomes (1, 2, 3, 0), not a
    // point with w = 1.
    if (value.userType() == QMetaType::QVector3D)
        return QVector4D(value.value<QVector3D>(), 0.0f);
    if (value.userType() == QMetaType::QVector2D)
        return QVector4D(value.value<QVector2D>(), 0.0f, 0.0f);
    if (value.userType() == QMetaType::QColor) {
        // The components come as fractions in the order red, green, blue, alpha, so opaque red is
        // (1, 0, 0, 1).
        const QColor c = value.value<QColor>();
        return QVector4D(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
    }
    return generic<QVector4D>(value);
}

QPointF toPointF(const QVariant &value)
{
    if (isText(value))
        return Oberline::PropertyUI::QPointF_fromString(value.toString());
    if (value.userType() == QMetaType::QVector2D)
        return value.value<QVector2D>().toPointF();
    return generic<QPointF>(value);
}

QMatrix3x3 toMatrix3x3(const QVariant &value)
{
    if (isText(value)) {
        // The flag tells a failed parse from a real matrix; a default-made QMatrix3x3 is the
        // identity, so bad text leaves coordinates unchanged.
        bool ok = false;
        const QMatrix3x3 matrix = Oberline::PropertyUI::QMatrix3x3_fromString(value.toString(), &ok);
        return ok ? matrix : QMatrix3x3();
    }
    if (value.canConvert<QMatrix3x3>())
        return value.value<QMatrix3x3>();
    return QMatrix3x3();
}

QColor toColor(const QVariant &value)
{
    if (isText(value))
        return Oberline::PropertyUI::QColor_fromString(value.toString());
    // A single number is an opaque grey: 0.5 gives half red, green and blue with alpha 1, whereas
    // toVector4D() would put 0.5 in alpha too.
    if (isReal(value))
        return QColor::fromRgbF(value.toDouble(), value.toDouble(), value.toDouble(), 1.0);
    if (value.userType() == QMetaType::QVector4D) {
        // Out-of-range components would make an invalid colour: held to 0..1.
        const QVector4D v = value.value<QVector4D>();
        // For example (1.5, -0.2, 0.5, 1) becomes (1, 0, 0.5, 1).
        const auto unit = [](float c) { return qBound(0.0, double(c), 1.0); };
        return QColor::fromRgbF(unit(v.x()), unit(v.y()), unit(v.z()), unit(v.w()));
    }
    return generic<QColor>(value);
}

Oberline::PropertyUI::TextureChoice toTextureChoice(const QVariant &value)
{
    if (isText(value))
        return Oberline::PropertyUI::TextureChoice_fromString(value.toString());
    return generic<Oberline::PropertyUI::TextureChoice>(value);
}

QVariant fromFileText(const QString &type, const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    // "vec4/color" splits into the base "vec4" and the qualifier "color"; a plain "vec2" leaves
    // the qualifier empty.
    const QStringList parts = type.split(QLatin1Char('/'));
    const QString base = parts.value(0);
    const QString qualifier = parts.size() >= 2 ? parts.at(1) : QString();
    // Tested before the base, so "vec3/color" also becomes a QColor rather than a vector.
    if (qualifier == QLatin1String("color"))
        return Oberline::PropertyUI::QColor_fromString(text);
    if (base == QLatin1String("vec2")) {
        if (qualifier == QLatin1String("point"))
            return Oberline::PropertyUI::QPointF_fromString(text);
        return Oberline::PropertyUI::QVector2D_fromString(text);
    }
    if (base == QLatin1String("vec3"))
        return Oberline::PropertyUI::QVector3D_fromString(text);
    if (base == QLatin1String("vec4"))
        return Oberline::PropertyUI::QVector4D_fromString(text);
    if (base == QLatin1String("transform2D"))
        return QVariant::fromValue(Oberline::PropertyUI::QMatrix3x3_fromString(text));
    if (base == QLatin1String("ivec2") && qualifier == QLatin1String("point"))
        // Parsed like a point of reals, then rounded: a text would otherwise
        // never convert to an integer point.
        return Oberline::PropertyUI::QPointF_fromString(text).toPoint();
    // Types not named above, such as "float" or an "ivec2" without "point", stay text and are
    // parsed when a to... function reads them.
    return text;
}

} // namespace EffectValues
} // namespace Solum
} // namespace Hueloom
