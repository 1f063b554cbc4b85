#pragma once

#include "TextureChoice.h"
#include "ValueConversion.h"

#include <QColor>
#include <QGenericMatrix>
#include <QPointF>
#include <QVariant>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace Hueloom {
namespace Solum {

// Stored effect parameter values in the forms the shaders take. A value is
// text as read from a file, or a typed value as set by an editor or a
// factory; what converts neither way falls back to zero (identity for
// matrices).
namespace EffectValues {

float toFloat(const QVariant &value);
int toInt(const QVariant &value);
bool toBool(const QVariant &value);
QVector2D toVector2D(const QVariant &value);
QVector3D toVector3D(const QVariant &value);
QVector4D toVector4D(const QVariant &value);
QPointF toPointF(const QVariant &value);
QMatrix3x3 toMatrix3x3(const QVariant &value);
QColor toColor(const QVariant &value);
Oberline::PropertyUI::TextureChoice toTextureChoice(const QVariant &value);

// The value of an effect file's text for a parameter type ("vec2",
// "vec4/color", "vec2/point", ...): typed where the type says so, else the
// text itself; an empty text is no value.
QVariant fromFileText(const QString &type, const QString &text);

} // namespace EffectValues
} // namespace Solum
} // namespace Hueloom
