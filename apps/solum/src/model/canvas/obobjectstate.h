#pragma once

#include "model/base/Object.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/Variant.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <atomic>

namespace Hueloom {
namespace Canvas {

class ObjectWithState;
class ReadWriteContext;
class Variation;

// The half of a canvas object that one variation sets. Owner and variation
// are guarded: they read as null once gone and hold no count.
class ObjectState : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Canvas::ObjectWithState *owningObject READ owningObject CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::Variation *owningVariation READ owningVariation CONSTANT)

public:
    ObjectState(ObjectWithState *owningObject, Variation *owningVariation);
    ObjectState(const ObjectState &other, ObjectWithState *owningObject, Variation *owningVariation);
    ObjectState(const ObjectState &other);
    ~ObjectState() override;

    // States are not assignable: the owner and variation never change.
    ObjectState &operator=(const ObjectState &) { return *this; }

    Q_INVOKABLE virtual Hueloom::Canvas::ObjectState *clone(Hueloom::Canvas::ObjectWithState *owningObject,
                                                            Hueloom::Canvas::Variation *owningVariation) const;
    virtual bool equals(const ObjectState *other) const;
    virtual void read(const ReadWriteContext &context, const QJsonObject &json);
    virtual void write(const ReadWriteContext &context, QJsonObject &json);
    virtual void releaseCachedContent();
    virtual void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects);
    virtual void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles);
    virtual void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken);
    virtual void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                 const Brookhold::ResourceHandle &newResourceHandle);
    virtual void colorChanged(uint assignmentPoint);
    virtual void compoundOperationFinished();

    ObjectWithState *owningObject() const;
    Variation *owningVariation() const;

protected:
    virtual void finalizeClone(const ObjectState &other);
    // Relays the change to the variation, where its connection to
    // objectChanged, the first one, would.
    void changedFirst(const QString &bareName) const override;
    // Whether the owning variation hears the state's changes by a call.
    bool isRelayedToVariation() const { return m_relayedToVariation.load(std::memory_order_acquire); }

private:
    // The owning variation, holding the state, sets it in place of its
    // connections to the state.
    friend class Variation;
    void setRelayedToVariation(bool relayed) { m_relayedToVariation.store(relayed, std::memory_order_release); }

    std::atomic<bool> m_relayedToVariation{false};
    QPointer<ObjectWithState> m_owningObject;
    QPointer<Variation> m_owningVariation;
};

using ObjectStateSP = ObjectPointer<ObjectState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::ObjectStateSP)
