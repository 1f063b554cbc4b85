/*
 * Turns typed values into blank-separated text and back. Most writers gather a value's components
 * in a float array for join; the matching readers go through read, which has split parse a fixed
 * count of numbers and then builds the value with a small lambda. QSize writes its integers
 * directly, and TextureChoice passes its file name through unparsed.
 */
#include "ValueConversion.h"

#include <QStringList>

#include <array>

namespace Oberline {
namespace PropertyUI {

namespace {

// Shortest text that reads back to the same float.
QString number(float value)
{
    // Nine significant digits tell any two floats apart: 0.1f becomes 0.100000001, which parses to
    // 0.1f again.
    return QString::number(double(value), 'g', 9);
}

template <std::size_t N>
QString join(const std::array<float, N> &values)
{
    QStringList words;
    for (float value : values)
        words << number(value);
    return words.join(QLatin1Char(' '));
}

template <std::size_t N>
bool split(const QString &text, std::array<float, N> &values)
{
    // Runs of blanks count as one separator, and empty text gives no words, so it fails the count
    // below.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != int(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        bool ok = false;
        // A bad word leaves values partly filled; read then drops the whole array.
        values[i] = words[int(i)].toFloat(&ok);
        if (!ok)
            return false;
    }
    return true;
}

template <std::size_t N, typename T, typename Make>
T read(const QString &text, bool *ok, Make make)
{
    std::array<float, N> values{};
    const bool read = split(text, values);
    if (ok)
        *ok = read;
    // make runs only on a full set of numbers. T() is not zero for every type: QSize() is -1 x -1
    // and QMatrix3x3() is the identity, so ok is what tells a failure from a stored value.
    return read ? make(values) : T();
}

} // namespace

QString QPointF_toString(const QPointF &v)
{
    // The casts are needed because a braced list refuses to narrow double to float.
    return join<2>({float(v.x()), float(v.y())});
}
QPointF QPointF_fromString(const QString &text, bool *ok)
{
    return read<2, QPointF>(text, ok, [](const std::array<float, 2> &v) { return QPointF(v[0], v[1]); });
}

QString QSize_toString(const QSize &v)
{
    return QStringLiteral("%1 %2").arg(v.width()).arg(v.height());
}
QSize QSize_fromString(const QString &text, bool *ok)
{
    return read<2, QSize>(text, ok, [](const std::array<float, 2> &v) { return QSize(int(v[0]), int(v[1])); });
}

QString QSizeF_toString(const QSizeF &v)
{
    return join<2>({float(v.width()), float(v.height())});
}
QSizeF QSizeF_fromString(const QString &text, bool *ok)
{
    return read<2, QSizeF>(text, ok, [](const std::array<float, 2> &v) { return QSizeF(v[0], v[1]); });
}

QString QVector2D_toString(const QVector2D &v)
{
    return join<2>({v.x(), v.y()});
}
QVector2D QVector2D_fromString(const QString &text, bool *ok)
{
    return read<2, QVector2D>(text, ok, [](const std::array<float, 2> &v) { return QVector2D(v[0], v[1]); });
}

QString QVector3D_toString(const QVector3D &v)
{
    return join<3>({v.x(), v.y(), v.z()});
}
QVector3D QVector3D_fromString(const QString &text, bool *ok)
{
    return read<3, QVector3D>(text, ok, [](const std::array<float, 3> &v) { return QVector3D(v[0], v[1], v[2]); });
}

QString QVector4D_toString(const QVector4D &v)
{
    return join<4>({v.x(), v.y(), v.z(), v.w()});
}
QVector4D QVector4D_fromString(const QString &text, bool *ok)
{
    return read<4, QVector4D>(text, ok,
                              [](const std::array<float, 4> &v) { return QVector4D(v[0], v[1], v[2], v[3]); });
}

QString QMatrix3x3_toString(const QMatrix3x3 &m)
{
    // Row 1, column 2 goes to slot 1 * 3 + 2 = 5. The reader must use the same formula, or the
    // matrix comes back transposed.
    std::array<float, 9> values{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            values[std::size_t(row * 3 + column)] = m(row, column);
    return join<9>(values);
}

QMatrix3x3 QMatrix3x3_fromString(const QString &text, bool *ok)
{
    return read<9, QMatrix3x3>(text, ok, [](const std::array<float, 9> &v) {
        QMatrix3x3 m;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m(row, column) = v[std::size_t(row * 3 + column)];
        return m;
    });
}

QString TextureChoice_toString(const TextureChoice &value)
{
    return value.fileName;
}

TextureChoice TextureChoice_fromString(const QString &text)
{
    TextureChoice choice;
    choice.fileName = text;
    return choice;
}

} // namespace PropertyUI
} // namespace Oberline
