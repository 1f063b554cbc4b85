#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Oberline {
namespace PropertyUI {

// Type texts of described values, as effect files spell them.
extern const char *const kPropertyTypeFloat;
extern const char *const kPropertyTypePercent;
extern const char *const kPropertyTypeInteger;
extern const char *const kPropertyTypeBoolean;
extern const char *const kPropertyTypeEnumeration;
extern const char *const kPropertyTypeVec2;
extern const char *const kPropertyTypeVec3;
extern const char *const kPropertyTypeVec4;
extern const char *const kPropertyTypeColor;
extern const char *const kPropertyTypeTransform2D;
extern const char *const kPropertyTypeTexture;
extern const char *const kPropertyTypeString;
extern const char *const kPropertyTypeBeginGroup;
extern const char *const kPropertyTypeEndGroup;
extern const char *const kPropertyTypeFilename;
extern const char *const kPropertyTypeStaticText;
extern const char *const kPropertyTypeSeparator;
// A QSize; hints kPropertyHintAspectRatio and kPropertyHintFullSize.
extern const char *const kPropertyTypeRenderSize;
// An ImageFormatDesc: format name and quality.
extern const char *const kPropertyTypeImageFormat;

// Hint names that change how an editor shows a value.
extern const char *const kPropertyHintFullWidth;
extern const char *const kPropertyHintShowSliders;
extern const char *const kPropertyHintValues;
extern const char *const kPropertyHintDisplayValues;
// false: the editor is shown disabled.
extern const char *const kPropertyHintEnabled;
// A check box carries the label as its own text.
extern const char *const kPropertyHintBoolHideLabel;
// A QSize whose ratio a render size keeps, and the size "Full Size" sets.
extern const char *const kPropertyHintAspectRatio;
extern const char *const kPropertyHintFullSize;
extern const char *const kPropertyHintUseNativeDialogs;
// On a group's begin property: the group is drawn as a titled box in a
// scrolling page instead of a row that folds its rows away.
extern const char *const kPropertyHintGroupBox;

// A described value: internal and display names, a type text, an optional
// range, a default and named hints for its editor.
class Property
{
public:
    Property(const QString &internalName, const QString &displayName, const QString &type);
    Property(const QString &internalName, const QString &displayName, const QString &type, const QVariant &minimum,
             const QVariant &maximum, const QVariant &value);
    // Lists own their properties through this base.
    virtual ~Property() = default;
    Property(const Property &) = default;
    Property &operator=(const Property &) = default;

    QString internalName() const { return m_internalName; }
    QString displayName() const { return m_displayName; }
    // The label, as users see it.
    QString name() const { return m_displayName; }
    QString type() const { return m_type; }
    QVariant minimum() const { return m_minimum; }
    QVariant maximum() const { return m_maximum; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

    QVariant defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant &value) { m_defaultValue = value; }

    Property *setRange(const QVariant &minimum, const QVariant &maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
        return this;
    }
    // Name, value pairs of an enumerated property.
    QList<QVariant> enumeration() const { return m_enumeration; }
    void setEnumeration(const QList<QVariant> &namesAndValues) { m_enumeration = namesAndValues; }

    QVariant hint(const QString &name) const { return m_hints.value(name); }
    Property *setHint(const QString &name, const QVariant &value)
    {
        m_hints.insert(name, value);
        return this;
    }

private:
    QString m_internalName;
    QString m_displayName;
    QString m_type;
    QVariant m_minimum;
    QVariant m_maximum;
    QVariant m_value;
    QVariant m_defaultValue;
    QMap<QString, QVariant> m_hints;
    QList<QVariant> m_enumeration;
};

// An enumerated property: entry i of texts is shown for entry i of values.
Property *EnumerationProperty(const QString &internalName, const QString &label, const QStringList &values,
                              const QStringList &texts, const QString &extra);

} // namespace PropertyUI
} // namespace Oberline
