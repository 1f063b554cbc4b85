#pragma once

#include "python/base/PythonHeaders.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Hueloom {
namespace Python {

// Python value to QVariant; typeId is the meta-type wanted (0: any). An
// invalid variant when the value has no form.
QVariant PyObject_ToVariant(PyObject *object, int typeId);
// A new reference, or null (no error set) when the value has no Python form.
PyObject *PyObject_FromVariant(const QVariant &value);
QList<int> PyObject_ToIntList(PyObject *object);
QStringList PyObject_ToStringList(PyObject *object);
PyObject *PyObject_FromStringMap(const QMap<QString, QString> &map);

// Python str and QString, always as UTF-8.
QString PyString_ToQString(PyObject *object);
PyObject *PyString_FromQString(const QString &text);

// The value type "Color" around a QColor.
int PyColor_Check(PyObject *object);
QColor PyColor_AsQColor(PyObject *object);
PyObject *PyColor_FromQColor(const QColor &color);
void Color_register(PyObject *module);
// A file-like "Logger" writing to the logger "Python.Logger".
void Logger_register(PyObject *module);

} // namespace Python
} // namespace Hueloom
