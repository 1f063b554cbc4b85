/*
 * Supplies the behaviour concrete effects start from: a single pass, one editor property, a key
 * made from the class name and no compiled form. The two flags go through updateProperty with
 * their change signals, while parameters are Qt dynamic properties whose changes event() turns
 * into a signal. A subclass whose programs differ between instances has to override codeKey()
 * along with compile(), since the key here is the same for the whole class.
 */
#include "model/slx/Effect.h"

#include "model/base/ObjectMutex.h"

#include <QDynamicPropertyChangeEvent>

namespace Hueloom {
namespace Solum {

CompiledEffect::~CompiledEffect() = default;

Effect::Effect() = default;

Effect::Effect(const Effect &other, Brookhold::Resource *owner)
    : Asset(other, owner)
    , m_isEnabled(other.isEnabled())
    , m_isExpanded(other.isExpanded())
{
}

Effect::~Effect() = default;

void Effect::setEnabled(bool enabled)
{
    updateProperty(m_isEnabled, enabled, &Effect::enabledChanged, QStringLiteral("enabled"));
}

void Effect::setExpanded(bool expanded)
{
    updateProperty(m_isExpanded, expanded, &Effect::expandedChanged, QStringLiteral("expanded"));
}

QVector<Oberline::PropertyUI::Property *> Effect::properties() const
{
    auto *enabled = new Oberline::PropertyUI::Property(QStringLiteral("isEnabled"), QStringLiteral("Enabled"),
                                                       QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeBoolean));
    enabled->setHint(QString::fromLatin1(Oberline::PropertyUI::kPropertyHintFullWidth), true);
    return {enabled};
}

int Effect::numPasses() const
{
    return 1;
}

CompiledEffect *Effect::compile()
{
    return nullptr;
}

Oberline::Base::Hash Effect::codeKey() const
{
    Oberline::Base::Hash key;
    const QByteArray type = metaObject()->className();
    key.appendBytes(type.constData(), -1);
    return key;
}

bool Effect::event(QEvent *event)
{
    // Qt sends this event when setProperty() is called with a name the class does not declare, so
    // one signal covers parameters unknown here.
    if (event->type() == QEvent::DynamicPropertyChange)
        emit dynamicPropertyChanged(this, static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName());
    return false;
}

Oberline::Base::Hash Effect::hash() const
{
    Oberline::Base::Hash result = Asset::hash();
    result << isEnabled();
    return result;
}

} // namespace Solum
} // namespace Hueloom
