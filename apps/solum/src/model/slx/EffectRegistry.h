#pragma once

#include "model/base/Asset.h"
#include "model/slx/Effect.h"

#include <QString>
#include <QVector>

namespace Hueloom {
namespace Solum {

class BasicEffectDefinition;

// Makes effects of one kind; registers itself with the registry when made.
class EffectFactory
{
public:
    EffectFactory(const QString &id, const QString &name);
    virtual ~EffectFactory();

    // A new effect the caller takes over.
    virtual Effect *create() = 0;

    QString id() const { return m_id; }
    QString name() const { return m_name; }

private:
    QString m_id;
    QString m_name;
};

// The factory of an effect read from an effect file.
class XMLEffectFactory : public EffectFactory
{
public:
    XMLEffectFactory(const QString &id, const QString &name, BasicEffectDefinition *definition);

    Effect *create() override;

private:
    BasicEffectDefinition *m_definition = nullptr;
};

// The process-wide list of effect factories, in the order they were read.
class EffectRegistry : public Asset
{
    Q_OBJECT

public:
    static EffectRegistry *Instance();

    EffectRegistry();
    EffectRegistry(const EffectRegistry &other);
    ~EffectRegistry() override;

    void registerEffect(EffectFactory *factory);
    // By identifier first, then by display name; the first registered wins.
    EffectFactory *findEffect(const QString &key) const;
    ObjectPointer<Effect> createEffect(const QString &key) const;
    const QVector<EffectFactory *> &effects() const { return m_effects; }

private:
    QVector<EffectFactory *> m_effects;
};

} // namespace Solum
} // namespace Hueloom
