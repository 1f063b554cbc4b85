/*
 * Keeps one process-wide map from property type text to editor factory, and looks a property's
 * type up in it to build its editor.
 */
#include "PropertyEditorRegistry.h"

#include "Property.h"

namespace Oberline {
namespace PropertyUI {

PropertyEditorRegistry *PropertyEditorRegistry::Instance()
{
    static PropertyEditorRegistry registry;
    return &registry;
}

void PropertyEditorRegistry::registerPropertyEditor(const QString &type, const PropertyEditorFactory &factory)
{
    m_factories.insert(type, factory);
}

PropertyEditor *PropertyEditorRegistry::createPropertyEditor(Property *property) const
{
    if (!property)
        return nullptr;
    const auto found = m_factories.constFind(property->type());
    // A factory may itself return null, which looks the same to the caller as an unregistered
    // type.
    return found == m_factories.constEnd() ? nullptr : (*found)(property);
}

} // namespace PropertyUI
} // namespace Oberline
