/*
 * Builds a column or row of labelled editors for an object's dynamic properties. The constructor
 * asks createEditor() for a widget suited to each value's type and, for the built-in types,
 * attaches a PropertyBridge that writes edits back and whose signal the view passes on. Other
 * types go to the factories in the static map, or get a plain label. The properties are read once,
 * so ones added later do not appear.
 */
#include "PropertyView.h"

#include "PropertyBridge.h"
#include "PropertyWidgetFactory.h"
#include "RangedValues.h"
#include "Slider.h"
#include "Vector4DWidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

#include <climits>
#include <cmath>
#include <cstring>

namespace Oberline {
namespace Zel {

QHash<QString, PropertyWidgetFactory *> PropertyView::_propertyWidgetFactories;

namespace {

bool typeIs(const QVariant &value, const char *name)
{
    const char *type = value.typeName();
    return type && std::strcmp(type, name) == 0;
}

// NaN has no place on a spin box: it would show as one of its bounds.
double finite(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

void PropertyView::registerPropertyWidgetFactory(const QString &typeName, PropertyWidgetFactory *factory)
{
    // The map is shared by all views and holds plain pointers, so a factory must outlive its use.
    // It is consulted only while a view is built, and only for types createEditor() does not
    // handle itself.
    _propertyWidgetFactories.insert(typeName, factory);
}

PropertyView::PropertyView(QObject *object, QWidget *parent, bool vertical)
    : QWidget(parent)
{
    // The casts give both branches one type, which the conditional operator needs.
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    layout->setContentsMargins(1, 1, 1, 1);
    if (object) {
        for (const QByteArray &name : object->dynamicPropertyNames()) {
            const QString text = QString::fromLatin1(name);
            layout->addWidget(new QLabel(text, this));
            bool bridged = false;
            QWidget *editor = createEditor(object, text, object->property(name.constData()), bridged);
            layout->addWidget(editor);
            if (bridged) {
                // Attached after createEditor() has set the starting value, so filling the editor
                // is not reported as a change.
                auto *bridge = new PropertyBridge(object, text, editor);
                connect(bridge, &PropertyBridge::propertyChanged, this, &PropertyView::propertyChanged);
            }
        }
    }
    // Takes up the spare space, so the editors stay together at the start of the layout.
    layout->addStretch(10);
}

QWidget *PropertyView::createEditor(QObject *object, const QString &name, const QVariant &value, bool &bridged)
{
    bridged = true;
    const int type = value.userType();
    if (type == QMetaType::Bool) {
        auto *box = new QCheckBox(this);
        box->setChecked(value.toBool());
        return box;
    }
    if (type == QMetaType::Int || type == QMetaType::UInt) {
        auto *box = new QSpinBox(this);
        box->setRange(type == QMetaType::Int ? INT_MIN : 0, INT_MAX);
        // The spin box holds an int, so larger unsigned values are capped: 4000000000 shows as
        // 2147483647.
        box->setValue(type == QMetaType::Int ? value.toInt() : static_cast<int>(qMin<uint>(value.toUInt(), INT_MAX)));
        return box;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        auto *box = new QDoubleSpinBox(this);
        // The box rounds what it is given: 0.12345 shows as 0.123, while the property keeps its
        // full value until the box is edited.
        box->setDecimals(3);
        box->setRange(-kDoubleLimit, kDoubleLimit);
        box->setValue(finite(value.toDouble()));
        return box;
    }
    if (type == QMetaType::QVector4D)
        return new Vector4DWidget(value, this);
    if (typeIs(value, "Oberline::Zel::RangedInt")) {
        const RangedInt ranged = value.value<RangedInt>();
        auto *box = new QSpinBox(this);
        // The range goes in before the value, because a new spin box allows 0 to 99: with bounds
        // 100 to 200, a value of 150 set first would be cut to 99 and then raised to 100.
        box->setMaximum(ranged.maximum);
        box->setMinimum(ranged.minimum);
        box->setValue(ranged.value);
        return box;
    }
    if (typeIs(value, "Oberline::Zel::RangedFloat")) {
        const RangedFloat ranged = value.value<RangedFloat>();
        auto *slider = new Slider(this);
        slider->setMaximum(static_cast<double>(ranged.maximum));
        slider->setMinimum(static_cast<double>(ranged.minimum));
        // The slider is fed doubles; the bridge narrows an edited value back to float.
        slider->setValue(static_cast<double>(ranged.value));
        return slider;
    }
    if (typeIs(value, "Oberline::Zel::RangedDouble")) {
        const RangedDouble ranged = value.value<RangedDouble>();
        auto *slider = new Slider(this);
        slider->setMaximum(ranged.maximum);
        slider->setMinimum(ranged.minimum);
        slider->setValue(ranged.value);
        return slider;
    }
    // From here on no bridge is attached. A factory receives the object and property name, so its
    // widget can reach the property directly.
    bridged = false;
    const QString typeName = QString::fromLatin1(value.typeName() ? value.typeName() : "");
    if (PropertyWidgetFactory *factory = _propertyWidgetFactories.value(typeName))
        return factory->createWidget(object, name, this);
    return new QLabel(QStringLiteral("No GUI for %1").arg(typeName), this);
}

} // namespace Zel
} // namespace Oberline
