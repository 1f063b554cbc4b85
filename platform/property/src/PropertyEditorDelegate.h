#pragma once

#include <QVariant>

namespace Oberline {
namespace PropertyUI {

class Property;

// The object behind a property editor panel: the panel asks it for every
// value it shows and hands it every edit.
class IPropertyEditorDelegate
{
public:
    enum ChangeFlag
    {
        // The edit continues the previous one (a slider drag, say).
        kChangeContinues = 1
    };
    using ChangeFlags = int;

    IPropertyEditorDelegate() = default;
    IPropertyEditorDelegate(const IPropertyEditorDelegate &) = default;
    IPropertyEditorDelegate &operator=(const IPropertyEditorDelegate &) = default;
    virtual ~IPropertyEditorDelegate();

    virtual void setValue(Property *property, const QVariant &value, ChangeFlags flags) = 0;
    virtual QVariant value(Property *property) = 0;
    // Flags of the property's editor; none by default.
    virtual int propertyFlags(Property *property);
};

} // namespace PropertyUI
} // namespace Oberline
