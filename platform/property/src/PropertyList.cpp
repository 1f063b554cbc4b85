/*
 * Stores the properties a class publishes, finds them by name or index, and reads or writes an
 * object's values through them. Lists are chained through m_next: an index beyond the appended
 * properties of one list is reduced by their number and passed to the next. Properties turns a
 * name into an index with propertyIndex and the index into a property with at, then calls its
 * bound getter or setter. An unknown name becomes -1 and then null, so reads give an invalid
 * QVariant and writes do nothing.
 */
#include "PropertyList.h"

#include <QPainter>

namespace Oberline {
namespace PropertyUI {

const char *const kPropertyTypePointF = "pointF";
const char *const kPropertyTypeFont = "font";
const char *const kPropertyTypeSize = "size";
const char *const kPropertyTypeSizeF = "sizeF";
const char *const kPropertyHintWidget = "widget";
const char *const kWidgetTypeRadioButtons = "radioButtons";

TPropertyBase::TPropertyBase(const QString &internalName, const QString &displayName, const QString &type)
    : Property(internalName, displayName, type)
{
}

void TPropertyBase::bind(Getter getter, Setter setter)
{
    m_getter = std::move(getter);
    m_setter = std::move(setter);
}

QVariant TPropertyBase::get(const Properties *object) const
{
    // The object must be of the class the accessors were made for, because those from makeProperty
    // downcast it with static_cast. Without a getter the result is an invalid QVariant.
    return m_getter && object ? m_getter(object) : QVariant();
}

void TPropertyBase::set(Properties *object, const QVariant &value) const
{
    if (m_setter && object)
        m_setter(object, value);
}

PropertyList::~PropertyList()
{
    // Both containers own their entries, so a property may be added only once. m_next is not
    // deleted here and must stay alive as long as lookups use it.
    qDeleteAll(m_properties);
    qDeleteAll(m_indexed);
}

PropertyList &PropertyList::add(Property *property)
{
    // A null is skipped, so a with* call chained after it changes the property appended before.
    // The with* calls do not reach properties from addProperty.
    if (property)
        m_properties.append(property);
    return *this;
}

PropertyList &PropertyList::withRange(const QVariant &minimum, const QVariant &maximum)
{
    if (!m_properties.isEmpty())
        m_properties.last()->setRange(minimum, maximum);
    return *this;
}

PropertyList &PropertyList::withDefaultValue(const QVariant &value)
{
    if (!m_properties.isEmpty())
        m_properties.last()->setDefaultValue(value);
    return *this;
}

PropertyList &PropertyList::withHint(const QString &name, const QVariant &value)
{
    if (!m_properties.isEmpty())
        m_properties.last()->setHint(name, value);
    return *this;
}

PropertyList &PropertyList::withEnumeration(const QList<QVariant> &namesAndValues)
{
    if (!m_properties.isEmpty())
        m_properties.last()->setEnumeration(namesAndValues);
    return *this;
}

void PropertyList::addProperty(int index, Property *property)
{
    if (!property)
        return;
    delete m_indexed.value(index, nullptr);
    m_indexed.insert(index, property);
}

int PropertyList::propertyIndex(const QString &internalName) const
{
    for (int i = 0; i < m_properties.size(); ++i) {
        if (m_properties[i]->internalName() == internalName)
            return i;
    }
    for (auto it = m_indexed.cbegin(); it != m_indexed.cend(); ++it) {
        if (it.value()->internalName() == internalName)
            return it.key();
    }
    if (!m_next)
        return -1;
    const int inNext = m_next->propertyIndex(internalName);
    // With 3 properties appended here, index 1 of the next list becomes 4, and at(4) subtracts the
    // 3 again. A -1 must not be shifted, since 3 - 1 would name a property of this list.
    return inNext < 0 ? -1 : m_properties.size() + inNext;
}

QList<Property *> PropertyList::properties() const
{
    QList<Property *> result = m_properties;
    if (m_next)
        result += m_next->properties();
    // Numbered properties come after the next list's, so a position here need not be the index
    // that at takes: with 2 appended, 3 in the next list and one numbered 7, that one is at
    // position 5.
    result += m_indexed.values();
    return result;
}

int PropertyList::count() const
{
    return m_properties.size() + m_indexed.size() + (m_next ? m_next->count() : 0);
}

Property *PropertyList::at(int index) const
{
    if (index < 0)
        return nullptr;
    // A numbered property wins over an appended or inherited one with the same index.
    if (Property *p = m_indexed.value(index, nullptr))
        return p;
    if (index < m_properties.size())
        return m_properties[index];
    return m_next ? m_next->at(index - m_properties.size()) : nullptr;
}

void Properties::setProperty(int index, const QVariant &value)
{
    const PropertyList *list = propertyList();
    // The cast gives null for an absent index and also for a plain Property, which has no
    // accessors.
    if (const TPropertyBase *p = dynamic_cast<const TPropertyBase *>(list ? list->at(index) : nullptr))
        p->set(this, value);
}

QVariant Properties::property(const QString &internalName) const
{
    const PropertyList *list = propertyList();
    return list ? property(list->propertyIndex(internalName)) : QVariant();
}

QVariant Properties::property(int index) const
{
    const PropertyList *list = propertyList();
    const TPropertyBase *p = dynamic_cast<const TPropertyBase *>(list ? list->at(index) : nullptr);
    return p ? p->get(this) : QVariant();
}

PropertyFlags Properties::propertyFlags(int index) const
{
    const PropertyList *list = propertyList();
    return list && list->at(index) ? PropertyFlags(NoPropertyFlags) : PropertyFlags(PropertyHidden);
}

void Properties::setProperty(const QString &internalName, const QVariant &value)
{
    const PropertyList *list = propertyList();
    if (list)
        setProperty(list->propertyIndex(internalName), value);
}

namespace {

void setValues(Property *p, std::initializer_list<std::pair<const char *, int>> values)
{
    QList<QVariant> list;
    // Names and values alternate in one flat list; QtCapStyleProperty gives Flat, 0, Square, 16,
    // Round, 32. The values are ints because makeEnumProperty passes its enum as int.
    for (const auto &v : values) {
        list.append(QString::fromLatin1(v.first));
        list.append(v.second);
    }
    p->setEnumeration(list);
}

} // namespace

void QtPenStyleProperty(Property *p)
{
    setValues(p, {{"None", Qt::NoPen},
                  {"Solid", Qt::SolidLine},
                  {"Dash", Qt::DashLine},
                  {"Dot", Qt::DotLine},
                  {"Dash Dot", Qt::DashDotLine},
                  {"Dash Dot Dot", Qt::DashDotDotLine},
                  {"Custom", Qt::CustomDashLine}});
}

void QtCapStyleProperty(Property *p)
{
    setValues(p, {{"Flat", Qt::FlatCap}, {"Square", Qt::SquareCap}, {"Round", Qt::RoundCap}});
}

void QtJoinStyleProperty(Property *p)
{
    setValues(p, {{"Miter", Qt::MiterJoin},
                  {"Bevel", Qt::BevelJoin},
                  {"Round", Qt::RoundJoin},
                  {"SVG Miter", Qt::SvgMiterJoin}});
}

void QtFillRuleProperty(Property *p)
{
    setValues(p, {{"Even Odd", Qt::OddEvenFill}, {"Non Zero", Qt::WindingFill}});
}

void QtCompositionModeProperty(Property *p)
{
    // Qt's values jump between SourceOver and Multiply, so an entry's position here is not its
    // value.
    setValues(p, {{"Normal", QPainter::CompositionMode_SourceOver},
                  {"Multiply", QPainter::CompositionMode_Multiply},
                  {"Screen", QPainter::CompositionMode_Screen},
                  {"Overlay", QPainter::CompositionMode_Overlay},
                  {"Darken", QPainter::CompositionMode_Darken},
                  {"Lighten", QPainter::CompositionMode_Lighten},
                  {"Color Dodge", QPainter::CompositionMode_ColorDodge},
                  {"Color Burn", QPainter::CompositionMode_ColorBurn},
                  {"Hard Light", QPainter::CompositionMode_HardLight},
                  {"Soft Light", QPainter::CompositionMode_SoftLight},
                  {"Difference", QPainter::CompositionMode_Difference},
                  {"Exclusion", QPainter::CompositionMode_Exclusion}});
}

} // namespace PropertyUI
} // namespace Oberline
