#pragma once

#include "Property.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QVariant>

#include <functional>

namespace Oberline {
namespace PropertyUI {

extern const char *const kPropertyTypePointF;
extern const char *const kPropertyTypeFont;
extern const char *const kPropertyTypeSize;
extern const char *const kPropertyTypeSizeF;
extern const char *const kPropertyHintWidget;
extern const char *const kWidgetTypeRadioButtons;

enum PropertyFlag
{
    NoPropertyFlags = 0,
    PropertyReadOnly = 1,
    PropertyHidden = 2
};
Q_DECLARE_FLAGS(PropertyFlags, PropertyFlag)

class Properties;

// A property bound to an object's getter and setter.
class TPropertyBase : public Property
{
public:
    using Getter = std::function<QVariant(const Properties *)>;
    using Setter = std::function<void(Properties *, const QVariant &)>;

    TPropertyBase(const QString &internalName, const QString &displayName, const QString &type);

    void bind(Getter getter, Setter setter);
    QVariant get(const Properties *object) const;
    void set(Properties *object, const QVariant &value) const;

private:
    Getter m_getter;
    Setter m_setter;
};

// The published properties of a class, followed by those of the next list (its
// base class's). Owns its properties.
class PropertyList
{
public:
    PropertyList() = default;
    PropertyList(const PropertyList &) = delete;
    PropertyList &operator=(const PropertyList &) = delete;
    ~PropertyList();

    bool isEmpty() const { return m_properties.isEmpty(); }
    // The with* calls act on the property added last.
    PropertyList &add(Property *property);
    PropertyList &withRange(const QVariant &minimum, const QVariant &maximum);
    PropertyList &withDefaultValue(const QVariant &value);
    PropertyList &withHint(const QString &name, const QVariant &value);
    PropertyList &withEnumeration(const QList<QVariant> &namesAndValues);
    void setNextPropertyList(PropertyList *next) { m_next = next; }
    PropertyList *nextPropertyList() const { return m_next; }
    // A property at a fixed index, for classes that number their properties
    // themselves (after those of their base); it takes that index in lookups.
    void addProperty(int index, Property *property);

    // Indices run over this list, then the next ones; -1 when absent.
    int propertyIndex(const QString &internalName) const;
    QList<Property *> properties() const;
    int count() const;
    Property *at(int index) const;

private:
    QList<Property *> m_properties;
    QMap<int, Property *> m_indexed;
    PropertyList *m_next = nullptr;
};

// Base of every object that publishes a property list.
class Properties
{
public:
    virtual ~Properties() = default;

    virtual void setProperty(int index, const QVariant &value);
    virtual QVariant property(const QString &internalName) const;
    virtual QVariant property(int index) const;
    virtual PropertyList *propertyList() const = 0;
    virtual PropertyFlags propertyFlags(int index) const;

    void setProperty(const QString &internalName, const QVariant &value);
};

// Conversion of a value type to and from QVariant, and its type text.
template <typename T>
struct PropertyTraitsBase
{
    static QVariant toVariant(const T &value) { return QVariant::fromValue(value); }
    static T fromVariant(const QVariant &value) { return value.value<T>(); }
};

template <typename T>
struct PropertyTraits;

#define OBERLINE_PROPERTY_TRAITS(T, TYPE)                                                                              \
    template <>                                                                                                        \
    struct PropertyTraits<T> : PropertyTraitsBase<T>                                                                   \
    {                                                                                                                  \
        static const char *type() { return TYPE; }                                                                     \
        static void initialize(Property *) { }                                                                         \
    };

OBERLINE_PROPERTY_TRAITS(bool, kPropertyTypeBoolean)
OBERLINE_PROPERTY_TRAITS(int, kPropertyTypeInteger)
OBERLINE_PROPERTY_TRAITS(QString, kPropertyTypeString)
OBERLINE_PROPERTY_TRAITS(QFont, kPropertyTypeFont)
OBERLINE_PROPERTY_TRAITS(QSize, kPropertyTypeSize)
OBERLINE_PROPERTY_TRAITS(QSizeF, kPropertyTypeSizeF)

#undef OBERLINE_PROPERTY_TRAITS

template <>
struct PropertyTraits<float> : PropertyTraitsBase<float>
{
    static const char *type() { return kPropertyTypeFloat; }
    static void initialize(Property *p) { p->setHint(kPropertyHintShowSliders, true); }
};

template <>
struct PropertyTraits<double> : PropertyTraitsBase<double>
{
    static const char *type() { return kPropertyTypeFloat; }
    static void initialize(Property *p) { p->setHint(kPropertyHintShowSliders, true); }
};

template <>
struct PropertyTraits<QColor> : PropertyTraitsBase<QColor>
{
    static const char *type() { return kPropertyTypeColor; }
    static void initialize(Property *p) { p->setDefaultValue(QColor(Qt::black)); }
};

template <>
struct PropertyTraits<QPointF> : PropertyTraitsBase<QPointF>
{
    static const char *type() { return kPropertyTypePointF; }
    static void initialize(Property *p) { p->setHint(kPropertyHintFullWidth, true); }
};

// The values of Qt's enums as an enumeration (name, value pairs).
void QtPenStyleProperty(Property *property);
void QtCapStyleProperty(Property *property);
void QtJoinStyleProperty(Property *property);
void QtFillRuleProperty(Property *property);
void QtCompositionModeProperty(Property *property);

// A bound property of class C whose value type V is read by getter and written
// by setter (member functions, or anything callable on C).
template <typename V, typename C, typename G, typename S>
TPropertyBase *makeProperty(const QString &internalName, const QString &displayName, const QString &type, G getter,
                            S setter)
{
    TPropertyBase *p = new TPropertyBase(internalName, displayName, type);
    p->bind(
        [getter](const Properties *o) { return PropertyTraits<V>::toVariant((static_cast<const C *>(o)->*getter)()); },
        [setter](Properties *o, const QVariant &v) {
            (static_cast<C *>(o)->*setter)(PropertyTraits<V>::fromVariant(v));
        });
    PropertyTraits<V>::initialize(p);
    return p;
}

// An enum-valued property: int in the variant, the enum in the accessors.
template <typename E, typename C, typename G, typename S>
TPropertyBase *makeEnumProperty(const QString &internalName, const QString &displayName, G getter, S setter)
{
    TPropertyBase *p = new TPropertyBase(internalName, displayName, kPropertyTypeEnumeration);
    p->bind([getter](const Properties *o) { return QVariant(int((static_cast<const C *>(o)->*getter)())); },
            [setter](Properties *o, const QVariant &v) { (static_cast<C *>(o)->*setter)(E(v.toInt())); });
    return p;
}

} // namespace PropertyUI
} // namespace Oberline

Q_DECLARE_OPERATORS_FOR_FLAGS(Oberline::PropertyUI::PropertyFlags)
