#pragma once

#include "TextureChoice.h"

#include <QGenericMatrix>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace Oberline {
namespace PropertyUI {

// Text forms of typed values as the project files store them: components
// separated by single blanks ("0.5 0.5", "0 0 0 1"), a 3 x 3 matrix as nine
// numbers row by row. Each *_fromString reads back what its *_toString wrote;
// text that does not hold the right count of numbers gives a default value
// and ok false.
QString QPointF_toString(const QPointF &value);
QPointF QPointF_fromString(const QString &text, bool *ok = nullptr);
QString QSize_toString(const QSize &value);
QSize QSize_fromString(const QString &text, bool *ok = nullptr);
QString QSizeF_toString(const QSizeF &value);
QSizeF QSizeF_fromString(const QString &text, bool *ok = nullptr);
QString QVector2D_toString(const QVector2D &value);
QVector2D QVector2D_fromString(const QString &text, bool *ok = nullptr);
QString QVector3D_toString(const QVector3D &value);
QVector3D QVector3D_fromString(const QString &text, bool *ok = nullptr);
QString QVector4D_toString(const QVector4D &value);
QVector4D QVector4D_fromString(const QString &text, bool *ok = nullptr);
QString QMatrix3x3_toString(const QMatrix3x3 &value);
QMatrix3x3 QMatrix3x3_fromString(const QString &text, bool *ok = nullptr);

// A texture choice is stored by its file name.
QString TextureChoice_toString(const TextureChoice &value);
TextureChoice TextureChoice_fromString(const QString &text);

} // namespace PropertyUI
} // namespace Oberline
