/*
 * Defines the type and hint texts by which property descriptions and editors recognise each other,
 * and builds properties from them. The panel compares these texts literally, so changing one here
 * changes which descriptions get which control.
 */
#include "Property.h"

namespace Oberline {
namespace PropertyUI {

// A const pointer at namespace scope is local to its file by default; the extern declarations in
// the included header are what make these visible elsewhere.
const char *const kPropertyTypeFloat = "float";
const char *const kPropertyTypePercent = "percent";
const char *const kPropertyTypeInteger = "int";
const char *const kPropertyTypeBoolean = "bool";
const char *const kPropertyTypeEnumeration = "int/enum";
const char *const kPropertyTypeVec2 = "vec2";
const char *const kPropertyTypeVec3 = "vec3";
const char *const kPropertyTypeVec4 = "vec4";
// The panel splits a vector type at the slash: the qualifier "color" keeps this one away from the
// plain vector fields.
const char *const kPropertyTypeColor = "vec4/color";
const char *const kPropertyTypeTransform2D = "transform2D";
const char *const kPropertyTypeTexture = "texture";
const char *const kPropertyTypeString = "string";
const char *const kPropertyTypeBeginGroup = "beginGroup";
const char *const kPropertyTypeEndGroup = "endGroup";
const char *const kPropertyTypeFilename = "filename";
const char *const kPropertyTypeStaticText = "staticText";
const char *const kPropertyTypeSeparator = "separator";
const char *const kPropertyTypeRenderSize = "renderSize";
const char *const kPropertyTypeImageFormat = "imageFormat";

const char *const kPropertyHintFullWidth = "fullWidth";
const char *const kPropertyHintShowSliders = "showSliders";
const char *const kPropertyHintValues = "values";
const char *const kPropertyHintDisplayValues = "displayValues";
const char *const kPropertyHintEnabled = "enabled";
const char *const kPropertyHintBoolHideLabel = "boolHideLabel";
const char *const kPropertyHintAspectRatio = "aspectRatio";
const char *const kPropertyHintFullSize = "fullSize";
const char *const kPropertyHintUseNativeDialogs = "useNativeDialogs";
const char *const kPropertyHintGroupBox = "groupBox";

// The range, value and default stay invalid variants; the panel reads an invalid minimum or
// maximum as no limit.
Property::Property(const QString &internalName, const QString &displayName, const QString &type)
    : m_internalName(internalName)
    , m_displayName(displayName)
    , m_type(type)
{
}

Property::Property(const QString &internalName, const QString &displayName, const QString &type,
                   const QVariant &minimum, const QVariant &maximum, const QVariant &value)
    : m_internalName(internalName)
    , m_displayName(displayName)
    , m_type(type)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_value(value)
{
}

// The caller receives a property created with new. If texts is shorter than values, the panel
// shows the value itself for the entries left over. The last argument has no effect.
Property *EnumerationProperty(const QString &internalName, const QString &label, const QStringList &values,
                              const QStringList &texts, const QString &)
{
    auto *property = new Property(internalName, label, QString::fromLatin1(kPropertyTypeEnumeration));
    property->setHint(QString::fromLatin1(kPropertyHintValues), QVariant(values));
    property->setHint(QString::fromLatin1(kPropertyHintDisplayValues), QVariant(texts));
    return property;
}

} // namespace PropertyUI
} // namespace Oberline
