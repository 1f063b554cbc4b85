/*
 * Keeps the list of effect factories and turns a key into a new effect. A factory puts itself on
 * the list while it is constructed; createEffect() later finds it, lets it build the effect and
 * wraps the result. The list holds plain pointers and nothing here takes one off, so a registered
 * factory has to outlive the lookups.
 */
#include "model/slx/EffectRegistry.h"

#include "model/slx/BasicEffect.h"

namespace Hueloom {
namespace Solum {

EffectFactory::EffectFactory(const QString &id, const QString &name)
    : m_id(id)
    , m_name(name)
{
    // The derived part does not exist yet at this point, so registerEffect() may store the pointer
    // but must not call create().
    EffectRegistry::Instance()->registerEffect(this);
}

EffectFactory::~EffectFactory() = default;

XMLEffectFactory::XMLEffectFactory(const QString &id, const QString &name, BasicEffectDefinition *definition)
    : EffectFactory(id, name)
    , m_definition(definition)
{
}

Effect *XMLEffectFactory::create()
{
    auto *effect = new BasicEffect(m_definition);
    effect->setStringIdentifier(id());
    effect->setName(name());
    for (const Oberline::PropertyUI::Property *parameter : m_definition->parameters()) {
        const QVariant value = parameter->defaultValue();
        // A parameter without a default stays unset; reading it gives an invalid QVariant, which
        // EffectValues::toFloat() turns into 0.
        if (!value.isNull())
            effect->Object::setProperty(parameter->internalName(), value);
    }
    return effect;
}

EffectRegistry *EffectRegistry::Instance()
{
    // Made on first use and kept for the life of the process.
    static EffectRegistry *registry = new EffectRegistry();
    return registry;
}

EffectRegistry::EffectRegistry() = default;

EffectRegistry::EffectRegistry(const EffectRegistry &other)
    : Asset(other)
    , m_effects(other.m_effects)
{
}

EffectRegistry::~EffectRegistry() = default;

void EffectRegistry::registerEffect(EffectFactory *factory)
{
    m_effects.append(factory);
}

EffectFactory *EffectRegistry::findEffect(const QString &key) const
{
    for (EffectFactory *factory : m_effects) {
        if (factory->id() == key)
            return factory;
    }
    // Names count only after the whole list had no matching identifier: with factories ("a",
    // "Blur") and ("Blur", "Soft"), the key "Blur" finds the second.
    for (EffectFactory *factory : m_effects) {
        if (factory->name() == key)
            return factory;
    }
    return nullptr;
}

ObjectPointer<Effect> EffectRegistry::createEffect(const QString &key) const
{
    EffectFactory *factory = findEffect(key);
    if (!factory)
        return ObjectPointer<Effect>();
    Effect *effect = factory->create();
    if (!effect)
        return ObjectPointer<Effect>();
    effect->setStringIdentifier(factory->id());
    return ObjectPointer<Effect>(effect);
}

} // namespace Solum
} // namespace Hueloom
