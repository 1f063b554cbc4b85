#pragma once

#include <QString>

class QObject;
class QWidget;

namespace Oberline {
namespace Zel {

// Makes the editor of a value type that the property view does not know.
class PropertyWidgetFactory
{
public:
    PropertyWidgetFactory() = default;
    PropertyWidgetFactory(const PropertyWidgetFactory &) = default;
    PropertyWidgetFactory &operator=(const PropertyWidgetFactory &) = default;
    virtual ~PropertyWidgetFactory() = default;

    virtual QWidget *createWidget(QObject *object, const QString &propertyName, QWidget *parent) = 0;
};

} // namespace Zel
} // namespace Oberline
