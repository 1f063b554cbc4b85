/*
 * Shared behaviour of property editors: several values collapse to the first, and hints are read
 * from the edited property when there is one.
 */
#include "PropertyEditor.h"

#include "Property.h"

namespace Oberline {
namespace PropertyUI {

PropertyEditor::PropertyEditor(Property *property)
    : m_property(property)
{
}

PropertyEditor::~PropertyEditor() = default;

void PropertyEditor::setValues(const QList<QVariant> &values)
{
    // An empty list leaves the shown value alone.
    if (!values.isEmpty())
        setValue(values.first());
}

QVariant PropertyEditor::hint(const QString &name) const
{
    return m_property ? m_property->hint(name) : QVariant();
}

} // namespace PropertyUI
} // namespace Oberline
