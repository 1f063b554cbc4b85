#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace Oberline {
namespace PropertyUI {

class Property;
class PropertyEditor;

using PropertyEditorFactory = std::function<PropertyEditor *(Property *)>;

// The editor factory per property type; a later registration replaces an
// earlier one.
class PropertyEditorRegistry
{
public:
    static PropertyEditorRegistry *Instance();

    void registerPropertyEditor(const QString &type, const PropertyEditorFactory &factory);
    bool hasPropertyEditor(const QString &type) const { return m_factories.contains(type); }
    // A new editor for the property's type, or null when none is registered.
    PropertyEditor *createPropertyEditor(Property *property) const;

private:
    QHash<QString, PropertyEditorFactory> m_factories;
};

} // namespace PropertyUI
} // namespace Oberline
