#pragma once

#include "model/base/Asset.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/obobjectstate.h"
#include "model/canvas/obtransform.h"

#include <QPointer>
#include <QRectF>

#include <atomic>
#include <memory>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class BaseItemState;
class Project;
class Variation;

namespace Private {

class ItemStates;

// Gives a state's world transform the placement of the parent item's state
// in the same variation (the working variation's when the parent has none
// there).
class BaseItemParentTransformHandle : public TransformHandle
{
    Q_OBJECT

public:
    explicit BaseItemParentTransformHandle(BaseItemState *state);
    ~BaseItemParentTransformHandle() override;

    bool isRoot() override;
    QMatrix4x4 parentTransform() override;
    QMatrix4x4 parentInvertedTransform() override;

private:
    ObjectPointer<BaseItemState> parentState() const;

    BaseItemState *m_state;
};

} // namespace Private

// The per-variation half of every canvas item: its variant among the
// children of the item's brookhold, the variant's asset, a mirror of the
// item's local transform and the world transform over it.
class BaseItemState : public ObjectState, private TransformOwner, private Brookhold::VariantOwner
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::Variant *source READ source CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle variant READ variant NOTIFY variantChanged)
    Q_PROPERTY(int variantIndex READ variantIndex NOTIFY variantChanged)
    Q_PROPERTY(int variantCount READ variantCount NOTIFY variantChanged)
    Q_PROPERTY(bool isVariantEditable READ isVariantEditable NOTIFY variantChanged)
    Q_PROPERTY(Hueloom::AssetSP asset READ asset NOTIFY assetChanged)
    Q_PROPERTY(Hueloom::Asset *assetPtr READ assetPtr NOTIFY assetChanged)
    Q_PROPERTY(bool isAssetEditable READ isAssetEditable NOTIFY assetChanged)
    Q_PROPERTY(Hueloom::Canvas::Transform *localTransform READ localTransform CONSTANT)
    Q_PROPERTY(Hueloom::Canvas::Transform *worldTransform READ worldTransform CONSTANT)

public:
    BaseItemState(BaseItem *item, Variation *variation);
    BaseItemState(const BaseItemState &other, BaseItem *item, Variation *variation);
    ~BaseItemState() override;

    QVariant property(const QString &name) const override;
    bool setProperty(const QString &name, const QVariant &value) override;

    bool equals(const ObjectState *other) const override;
    void read(const ReadWriteContext &context, const QJsonObject &json) override;
    void write(const ReadWriteContext &context, QJsonObject &json) override;
    void collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                             QList<Object *> &objects) override;
    void collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles) override;
    void collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken) override;
    void replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                         const Brookhold::ResourceHandle &newResourceHandle) override;

    // Null once the item is gone.
    virtual BaseItem *owningItem() const;
    virtual AssetSP asset() const;
    // The project of the item's document; null while it has none.
    const Project *owningProject() const;
    virtual bool isAssetEditable() const;
    virtual bool isItemValid() const { return true; }
    virtual bool isLoading() const { return false; }
    // Waits on the calling thread for what loads in the background; true
    // once nothing is loading. Off the application's thread the notices of a
    // finished load do not arrive, so a caller there asks this instead.
    virtual bool finishLoading() { return !isLoading(); }
    virtual const Transform *localTransform() const { return &m_localTransform; }
    virtual Transform *localTransform() { return &m_localTransform; }
    virtual const Transform *worldTransform() const { return placement(); }
    virtual Transform *worldTransform() { return placement(); }
    Q_INVOKABLE virtual QRectF localBoundingBox() = 0;

    Brookhold::Variant *source() const { return m_source.data(); }
    Brookhold::ResourceHandle variant() const;
    int variantIndex() const;
    int variantCount() const;
    bool isVariantEditable() const;
    Asset *assetPtr() const { return asset().data(); }
    Q_INVOKABLE QRectF worldBoundingBox();

signals:
    void variantChanged();
    void assetChanged();
    void textureChanged();

protected slots:
    void notifyTextureChanged();
    virtual void onOwnerLocalTransformChange();
    virtual void onStateLocalTransformChange();
    virtual void onParentTransformChanged(Hueloom::Canvas::BaseItem *parent);
    virtual void onAssetChanged() { }
    virtual void onItemNotice(int notice, Hueloom::Canvas::BaseItem *parent);

protected:
    // What follows from a new asset in a kind of state, before assetChanged
    // goes out to others.
    virtual void announceAssetDependents() { }
    void announceAssetChanged();
    void finalizeClone(const ObjectState &other) override;
    // The guard that keeps the two transform handlers from re-entering
    // each other.
    bool isSyncingTransform() const { return m_transformSync; }
    void setSyncingTransform(bool syncing) { m_transformSync = syncing; }
    LocalTransform &localTransformRef() { return m_localTransform; }

private slots:
    void onBrookholdChanged();
    void notifyVariantChanged();
    void notifySourceChanged();

private:
    // The item tells its states by a call (onItemNotice).
    friend class BaseItem;
    // The state's variant, which tells it of its changes by a call.
    class SourceVariant;

    void registerDependentProperties();
    void makeConnections();
    // The state's own transform and variant are heard by a call, not by a
    // connection each: every state of a document has them.
    void ownTransformChanged(const QString &property) override;
    void ownVariantChanged() override;
    // The world transform, made with its parent handle the first time it is
    // reached: most states of a variation, copies above all, are never
    // placed on their own.
    WorldTransform *placement() const;

    bool m_transformSync = false;
    Brookhold::VariantSP m_source;
    // The list of the item's states this state is in; kept past the item.
    std::shared_ptr<Private::ItemStates> m_itemStates;
    quint64 m_itemStatesSerial = 0;
    LocalTransform m_localTransform;
    struct Placement;
    // Let go of ahead of the local transform it reads.
    mutable std::atomic<Placement *> m_placement{nullptr};
    mutable AssetSP m_cachedAsset;
};

using BaseItemStateSP = ObjectPointer<BaseItemState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::BaseItemStateSP)
