#include "python/base/PyQType.h"
#include "python/base/PyQTypeInternal.h"

#include "model/base/Object.h"
#include "python/base/MemberDescriptions.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"

#include <QList>
#include <QMap>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSize>
#include <QSizeF>

#include <deque>

#include <cstring>

namespace Hueloom {
namespace Python {

using namespace BoundType;

namespace {

// Texts that types point at for the rest of the process.
std::deque<QByteArray> &keptTexts()
{
    static std::deque<QByteArray> texts;
    return texts;
}

const char *kept(const QByteArray &text)
{
    keptTexts().push_back(text);
    return keptTexts().back().constData();
}

} // namespace

namespace BoundType {

// A Qt type name in Python's words.
QByteArray pythonTypeOf(QByteArray type)
{
    type = type.trimmed();
    if (type.startsWith("const "))
        type = type.mid(6);
    if (type.endsWith('&'))
        type.chop(1);
    static const QMap<QByteArray, QByteArray> plain = {
        {"void", "None"},
        {"bool", "bool"},
        {"int", "int"},
        {"uint", "int"},
        {"qint64", "int"},
        {"quint64", "int"},
        {"qlonglong", "int"},
        {"qulonglong", "int"},
        {"long", "int"},
        {"float", "float"},
        {"double", "float"},
        {"qreal", "float"},
        {"QString", "str"},
        {"QByteArray", "bytes"},
        {"QStringList", "list of str"},
        {"QVariant", "object"},
        {"QVariantList", "list"},
        {"QVariantMap", "dict"},
        {"QColor", "Color"},
        {"QPointF", "(x, y)"},
        {"QPoint", "(x, y)"},
        {"QSizeF", "(w, h)"},
        {"QSize", "(w, h)"},
        {"QRectF", "(x, y, w, h)"},
        {"QRect", "(x, y, w, h)"},
        {"QObject*", "object"},
        {"QUrl", "str"},
        {"QDateTime", "datetime"},
        {"QImage", "image"},
        {"QMatrix4x4", "matrix"},
        {"QIcon", "bytes (PNG)"},
        {"Hueloom::Brookhold::ResourceType", "int"},
    };
    const auto found = plain.constFind(type);
    if (found != plain.constEnd())
        return found.value();
    for (const char *container : {"QList<", "QVector<", "QSet<"}) {
        if (type.startsWith(container) && type.endsWith('>')) {
            const int open = type.indexOf('<');
            return "list of " + pythonTypeOf(type.mid(open + 1, type.size() - open - 2));
        }
    }
    if (type.startsWith("Hueloom::ObjectPointer<") && type.endsWith('>'))
        return pythonTypeOf(type.mid(23, type.size() - 24) + "*");
    if (type.startsWith("Hueloom::")) {
        QByteArray last = type.mid(type.lastIndexOf(':') + 1);
        if (last.endsWith('*'))
            last.chop(1);
        else if (last.endsWith("SP"))
            last.chop(2);
        return last;
    }
    return type;
}

} // namespace BoundType

const char *QualifiedTypeName(PyObject *module, const char *name)
{
    const char *moduleName = module ? PyModule_GetName(module) : nullptr;
    if (!moduleName) {
        PyErr_Clear();
        return name;
    }
    return kept(QByteArray(moduleName) + '.' + name);
}

const char *TypeDocumentation(const char *name, const QMetaObject &metaObject)
{
    QByteArray text = QByteArray(name) + ": " + ClassDescription(name, metaObject);
    QList<QByteArray> properties;
    for (int i = metaObject.propertyOffset(); i < metaObject.propertyCount(); ++i) {
        const QMetaProperty property = metaObject.property(i);
        if (!property.isScriptable())
            continue;
        QByteArray line = QByteArray("  ") + property.name() + ": " + pythonTypeOf(property.typeName())
                          + (property.isWritable() ? "" : " (read-only)");
        if (const char *description = PropertyDescription(metaObject, property.name()))
            line += QByteArray("\n      ") + description;
        properties << line;
    }
    if (!properties.isEmpty())
        text += "\nProperties (obj.name, and obj.name = value where writable):\n" + properties.join('\n') + '\n';
    QList<QByteArray> methods;
    for (int i = metaObject.methodOffset(); i < metaObject.methodCount(); ++i) {
        const QMetaMethod method = metaObject.method(i);
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        QList<QByteArray> arguments;
        const QList<QByteArray> types = method.parameterTypes();
        const QList<QByteArray> names = method.parameterNames();
        for (int a = 0; a < types.size(); ++a) {
            // A script passes no listener object: a trailing one is a
            // callback, or left out.
            const bool callback = a == types.size() - 1 && types.at(a) == "Hueloom::IProgressListener*";
            arguments << (a < names.size() && !names.at(a).isEmpty() ? names.at(a) + ": " : QByteArray())
                             + (callback ? QByteArray("callable(done: int, total: int) -> bool = None")
                                         : pythonTypeOf(types.at(a)));
        }
        QByteArray line = QByteArray("  call('") + method.name() + "'";
        if (!arguments.isEmpty())
            line += ", " + arguments.join(", ");
        line += ") -> " + pythonTypeOf(method.typeName());
        if (const char *description = MethodDescription(metaObject, method.name().constData()))
            line += QByteArray("\n      ") + description;
        if (!methods.contains(line))
            methods << line;
    }
    if (!methods.isEmpty())
        text += "\nMethods of the object, called by name:\n" + methods.join('\n') + '\n';
    // The names of a property's or an argument's enum type, with the ints
    // that a script reads and gives for them.
    QList<QByteArray> enums;
    for (int i = metaObject.enumeratorOffset(); i < metaObject.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = metaObject.enumerator(i);
        QList<QByteArray> values;
        for (int k = 0; k < enumerator.keyCount(); ++k)
            values << QByteArray(enumerator.key(k)) + " = " + QByteArray::number(enumerator.value(k));
        enums << QByteArray("  ") + enumerator.name() + (enumerator.isFlag() ? " (flags, combined with |): " : ": ")
                     + values.join(", ");
    }
    if (!enums.isEmpty())
        text += "\nEnums (their values are ints):\n" + enums.join('\n') + '\n';
    return kept(text);
}

PyObject *PyQType::rttiInfo(PyQObject *self, PyObject *)
{
    if (PyQObject_IsGone(self))
        return PyQObject_GoneError(self);
    QObject *object = self->object;
    PyObject *list = PyList_New(0);
    if (!list || !object)
        return list;
    auto append = [list](const QByteArray &line) {
        PyObject *text = PyUnicode_FromStringAndSize(line.constData(), line.size());
        if (text) {
            PyList_Append(list, text);
            Py_DECREF(text);
        }
    };
    const QMetaObject *meta = object->metaObject();
    append("Properties");
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QByteArray line = QByteArray("property    ") + property.typeName() + " " + property.name();
        if (property.isReadable())
            line += " Readable";
        if (property.isWritable())
            line += " Writable";
        append(line);
    }
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        append(QByteArray("property    var ") + dynamic + " Readable Writable");

    for (const QMetaObject *level = meta; level; level = level->superClass()) {
        if (level == &QObject::staticMetaObject && level != meta)
            break;
        append(QByteArray());
        append(level->className());
        for (int i = 0; i < level->methodCount(); ++i) {
            const QMetaMethod method = level->method(i);
            if (method.access() == QMetaMethod::Private)
                continue;
            QByteArray kind;
            switch (method.methodType()) {
            case QMetaMethod::Method:
                kind = "method      ";
                break;
            case QMetaMethod::Signal:
                kind = "signal      ";
                break;
            case QMetaMethod::Slot:
                kind = "slot        ";
                break;
            case QMetaMethod::Constructor:
                kind = "constructor ";
                break;
            }
            const QByteArray returnType = method.typeName();
            QByteArray line = kind + (returnType.isEmpty() ? QByteArray("void ") : returnType + " ")
                              + method.methodSignature() + " // ";
            for (const QByteArray &parameter : method.parameterNames())
                line += parameter + ", ";
            append(line);
        }
        if (level == &QObject::staticMetaObject)
            break;
    }
    return list;
}

} // namespace Python
} // namespace Hueloom
