#pragma once

#include "Hash.h"

class QColor;
class QPointF;
class QSize;
class QString;
class QVector2D;
class QVector3D;
class QVector4D;

namespace Hueloom {

// Feed Qt value types into a content hash. Every part goes in as four
// little-endian bytes; doubles are rounded to single precision first so that
// the value is the same on every build.
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QColor &color);
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QVector2D &vector);
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QVector3D &vector);
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QVector4D &vector);
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QSize &size);
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QPointF &point);
// Each UTF-16 code unit as a 32-bit number; the length is not fed. Hash a
// text by its UTF-8 bytes with appendBytes(..., -1) instead.
Oberline::Base::Hash &operator<<(Oberline::Base::Hash &hash, const QString &text);

} // namespace Hueloom
