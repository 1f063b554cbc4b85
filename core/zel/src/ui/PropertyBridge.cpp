/*
 * Carries changes from an editor widget to a property of another object. The constructor connects
 * the editor's signal to the matching slot; the slot reads the property through current(), puts
 * the new value into it without changing its type, and passes it to store(), which writes and
 * announces it. Nothing flows back: a property changed elsewhere does not update the editor.
 */
#include "PropertyBridge.h"

#include "RangedValues.h"

#include "core/Assert.h"

#include <QWidget>

#include <cstring>

namespace Oberline {
namespace Zel {

namespace {

bool typeIs(const QVariant &value, const char *name)
{
    // An invalid variant has a null type name, which strcmp() must not be given.
    const char *type = value.typeName();
    return type && std::strcmp(type, name) == 0;
}

const char *typeNameOf(const QVariant &value)
{
    const char *type = value.typeName();
    return type ? type : "invalid";
}

template <class Ranged, class Value>
QVariant withValue(const QVariant &current, Value value)
{
    // Working on a copy of the present struct keeps its bounds: a value of 3 in 0 to 10 set to 7
    // is still limited to 0 to 10.
    Ranged ranged = current.value<Ranged>();
    ranged.value = value;
    return QVariant::fromValue(ranged);
}

} // namespace

PropertyBridge::PropertyBridge(QObject *target, const QString &propertyName, QWidget *editor)
    : QObject(editor)
    , m_target(target)
    , m_name(propertyName)
{
    // The name is compared exactly, so an editor subclass with its own Q_OBJECT is not recognised;
    // it is logged and stays unconnected. The target is held as a plain pointer and has to outlive
    // the editor.
    const QByteArray className = editor->metaObject()->className();
    if (className == "QCheckBox")
        connect(editor, SIGNAL(clicked(bool)), this, SLOT(onClicked(bool)));
    else if (className == "QSpinBox")
        connect(editor, SIGNAL(valueChanged(int)), this, SLOT(onValueChanged(int)));
    else if (className == "QDoubleSpinBox" || className == "Oberline::Zel::Slider")
        connect(editor, SIGNAL(valueChanged(double)), this, SLOT(onValueChanged(double)));
    else if (className == "Oberline::Zel::Vector4DWidget")
        connect(editor, SIGNAL(valueChanged(QVector4D)), this, SLOT(onValueChanged(QVector4D)));
    else
        ZEL_LOG_CRITICAL("PropertyBridge::PropertyBridge given widget is not yet supported : %s",
                         className.constData());
}

QVariant PropertyBridge::current() const
{
    return m_target->property(m_name.toLatin1().constData());
}

void PropertyBridge::store(const QVariant &value)
{
    // Stored before the signal goes out, so receivers that read the object see the new value.
    m_target->setProperty(m_name.toLatin1().constData(), value);
    emit propertyChanged(m_target, m_name, value);
}

void PropertyBridge::onClicked(bool checked)
{
    QVariant value = current();
    if (value.userType() == QMetaType::Bool)
        value = checked;
    else
        ZEL_LOG_CRITICAL("PropertyBridge::onClicked() does not yet support type : %s", typeNameOf(value));
    store(value);
}

void PropertyBridge::onValueChanged(int v)
{
    // The property's present type decides what is stored, so a UInt does not turn into an Int. Its
    // cast relies on v not being negative, which PropertyView ensures with a range starting at 0.
    QVariant value = current();
    if (value.userType() == QMetaType::Int)
        value = v;
    else if (value.userType() == QMetaType::UInt)
        value = static_cast<unsigned int>(v);
    else if (typeIs(value, "Oberline::Zel::RangedInt"))
        value = withValue<RangedInt>(value, v);
    else if (typeIs(value, "Oberline::Zel::RangedFloat"))
        value = withValue<RangedFloat>(value, static_cast<float>(v));
    else if (typeIs(value, "Oberline::Zel::RangedDouble"))
        value = withValue<RangedDouble>(value, static_cast<double>(v));
    else
        ZEL_LOG_CRITICAL("PropertyBridge::onValueChanged() does not yet support type : %s", typeNameOf(value));
    store(value);
}

void PropertyBridge::onValueChanged(double v)
{
    // A float property stays a float: the editor's double is narrowed before it is stored.
    QVariant value = current();
    if (value.userType() == QMetaType::Double)
        value = v;
    else if (value.userType() == QMetaType::Float)
        value = static_cast<float>(v);
    else if (typeIs(value, "Oberline::Zel::RangedFloat"))
        value = withValue<RangedFloat>(value, static_cast<float>(v));
    else if (typeIs(value, "Oberline::Zel::RangedDouble"))
        value = withValue<RangedDouble>(value, v);
    store(value);
}

void PropertyBridge::onValueChanged(QVector4D v)
{
    QVariant value = current();
    if (value.userType() == QMetaType::QVector4D)
        value = v;
    else
        ZEL_LOG_CRITICAL("PropertyBridge::onValueChanged() does not yet support type : %s", typeNameOf(value));
    store(value);
}

} // namespace Zel
} // namespace Oberline
