/*
 * Breaks Qt value types into 32-bit floats and integers and feeds them to a Hash in a fixed order,
 * returning the hash so that calls can be chained. Changing the order, number or width of the
 * parts changes the resulting hashes.
 */
#include "base/QtHash.h"

#include <cstdint>

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace Hueloom {

// The member operators of Hash feed 32-bit quantities least significant
// byte first, which is the order every overload here needs.

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QColor &color)
{
    // These getters give RGB parts even for a colour set as HSV, so the colour model itself does
    // not enter the hash.
    return hash << float(color.redF()) << float(color.greenF()) << float(color.blueF()) << float(color.alphaF());
}

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QVector2D &vector)
{
    return hash << vector.x() << vector.y();
}

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QVector3D &vector)
{
    return hash << vector.x() << vector.y() << vector.z();
}

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QVector4D &vector)
{
    return hash << vector.x() << vector.y() << vector.z() << vector.w();
}

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QSize &size)
{
    return hash << std::int32_t(size.width()) << std::int32_t(size.height());
}

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QPointF &point)
{
    return hash << float(point.x()) << float(point.y());
}

Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QString &text)
{
    const ushort *units = text.utf16();
    // A character outside the basic plane goes in as its two surrogates; an empty text feeds
    // nothing.
    for (int i = 0, n = text.size(); i < n; ++i)
        hash << std::uint32_t(units[i]);
    return hash;
}

} // namespace Hueloom
