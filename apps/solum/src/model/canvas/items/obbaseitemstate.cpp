#include "model/canvas/items/obbaseitemstate.h"

#include "base/Logging.h"
#include "model/base/ObjectMutex.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/oboutsidereads.h"
#include "model/canvas/obreadwritecontext.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.BaseItemState");
    return instance;
}

const LocalTransform &transformOf(BaseItem *item)
{
    static const LocalTransform kDefault;
    return item ? item->localTransformRef() : kDefault;
}

// By reference: the variant copies it once, instead of copying a copy.
const Brookhold::ResourceFilter &filterOf(BaseItem *item)
{
    static const Brookhold::ResourceFilter kNone;
    return item ? item->filter() : kNone;
}

const QString kAssetPrefix = QStringLiteral("asset.");
// Notified once for every state a document being opened reads.
const QString kAssetName = QStringLiteral("asset");
const QString kSourceName = QStringLiteral("source");

} // namespace

namespace Private {

BaseItemParentTransformHandle::BaseItemParentTransformHandle(BaseItemState *state)
    : m_state(state)
{
}

BaseItemParentTransformHandle::~BaseItemParentTransformHandle() = default;

bool BaseItemParentTransformHandle::isRoot()
{
    BaseItem *item = m_state->owningItem();
    return !item || !item->hasParent();
}

ObjectPointer<BaseItemState> BaseItemParentTransformHandle::parentState() const
{
    BaseItem *item = m_state->owningItem();
    Variation *variation = m_state->owningVariation();
    if (!item || !variation)
        return ObjectPointer<BaseItemState>();
    const BaseItemSP parent = item->parentItem();
    if (!parent)
        return ObjectPointer<BaseItemState>();
    return variation->getStateFor<BaseItemState>(parent.data(), true);
}

QMatrix4x4 BaseItemParentTransformHandle::parentTransform()
{
    const ObjectPointer<BaseItemState> parent = parentState();
    return parent ? parent->worldTransform()->transform() : QMatrix4x4();
}

QMatrix4x4 BaseItemParentTransformHandle::parentInvertedTransform()
{
    const ObjectPointer<BaseItemState> parent = parentState();
    return parent ? parent->worldTransform()->invertedTransform() : QMatrix4x4();
}

} // namespace Private

struct BaseItemState::Placement
{
    explicit Placement(BaseItemState *state)
        : handle(state)
        , world(state->m_localTransform, handle)
    {
    }

    Private::BaseItemParentTransformHandle handle;
    WorldTransform world;
};

// Tells its state of its changes by a call, not by the state's connection
// to its objectChanged(QString), the first one (every state of a document
// has a variant). The call comes ahead of the receivers of both forms of
// objectChanged. Keeps the class name of a plain variant for scripts.
class BaseItemState::SourceVariant final : public Brookhold::Variant
{
public:
    explicit SourceVariant(const Brookhold::ResourceFilter &filter)
        : Brookhold::Variant(filter, 0)
    {
    }
    explicit SourceVariant(const Brookhold::Variant &other)
        : Brookhold::Variant(other)
    {
    }

    // Null once the state is gone: a script may keep the variant past it.
    void setState(BaseItemState *state) { m_state = state; }

protected:
    void changedFirst(const QString &bareName) const override
    {
        Brookhold::Variant::changedFirst(bareName);
        if (m_state)
            m_state->notifySourceChanged();
    }

    // A folder outside the project is not even listed until the project
    // may read there.
    bool mayResolve(const QString &identifier) const override
    {
        return !m_state || OutsideReads::mayResolve(m_state->owningProject(), identifier, m_state);
    }

    bool mayRead(const Brookhold::ResourceSP &resource) const override
    {
        if (!m_state)
            return true;
        const Brookhold::ResourceSP target = resource->referenceFinalTarget();
        return OutsideReads::mayRead(m_state->owningProject(), target ? target : resource, m_state);
    }

private:
    BaseItemState *m_state = nullptr;
};

BaseItemState::BaseItemState(BaseItem *item, Variation *variation)
    : ObjectState(item, variation)
    , m_source(new SourceVariant(filterOf(item)))
    , m_localTransform(transformOf(item))
{
    // A new variant has no source: only an item's own source is copied in.
    if (item && item->hasBrookhold())
        m_source->setBrookhold(item->brookhold());
    registerDependentProperties();
    makeConnections();
}

BaseItemState::BaseItemState(const BaseItemState &other, BaseItem *item, Variation *variation)
    : ObjectState(other, item, variation)
    , m_source(new SourceVariant(*other.m_source))
    , m_localTransform(other.m_localTransform)
{
    registerDependentProperties();
    makeConnections();
}

BaseItemState::~BaseItemState()
{
    if (m_itemStates)
        m_itemStates->remove(m_itemStatesSerial);
    // A script may keep the variant past the state.
    m_source->setOwner(nullptr);
    static_cast<SourceVariant *>(m_source.data())->setState(nullptr);
    delete m_placement.exchange(nullptr);
}

void BaseItemState::registerDependentProperties()
{
    // Shared by every state that adds nothing of its own.
    static const QSet<QString> added{QStringLiteral("assetPtr"), QStringLiteral("variant"),
                                     QStringLiteral("variantIndex"), QStringLiteral("variantCount")};
    static const QMap<QString, QSet<QString>> table{{QStringLiteral("asset"), added}};
    const QSet<QString> existing = getDependentProperties(QStringLiteral("asset"));
    if (existing.isEmpty())
        addDependentProperties(table);
    else
        addDependentProperties(QStringLiteral("asset"), existing + added);
}

void BaseItemState::makeConnections()
{
    // Told by the item ahead of noticeForStates's receivers, where this
    // connection would have heard it: a document has many thousand states.
    if (BaseItem *item = BaseItemState::owningItem()) {
        m_itemStates = item->itemStates();
        m_itemStatesSerial = m_itemStates->add(this);
    }
    m_localTransform.setOwner(this);
    m_source->setOwner(this);
    static_cast<SourceVariant *>(m_source.data())->setState(this);
}

WorldTransform *BaseItemState::placement() const
{
    Placement *placement = m_placement.load(std::memory_order_acquire);
    if (placement)
        return &placement->world;
    auto *self = const_cast<BaseItemState *>(this);
    auto made = std::make_unique<Placement>(self);
    // Lives on the state's thread wherever it is first reached, as a member
    // made with the state would.
    if (made->world.thread() != thread()) {
        made->handle.moveToThread(thread());
        made->world.moveToThread(thread());
    }
    if (m_placement.compare_exchange_strong(placement, made.get(), std::memory_order_acq_rel))
        placement = made.release();
    return &placement->world;
}

void BaseItemState::ownTransformChanged(const QString &)
{
    onStateLocalTransformChange();
}

void BaseItemState::ownVariantChanged()
{
    notifyVariantChanged();
}

BaseItem *BaseItemState::owningItem() const
{
    // The owner is the item the state was made for; its guarded pointer
    // reads null once the item is gone. One guard for every level of state.
    return static_cast<BaseItem *>(owningObject());
}

Brookhold::ResourceHandle BaseItemState::variant() const
{
    return m_source->variant(false);
}

int BaseItemState::variantIndex() const
{
    return m_source->effectiveVariantIndex();
}

int BaseItemState::variantCount() const
{
    return m_source->variantCount();
}

bool BaseItemState::isVariantEditable() const
{
    BaseItem *item = owningItem();
    return item && Operations::isResourceHandleEditableForItem(*item, variant());
}

bool BaseItemState::isAssetEditable() const
{
    BaseItem *item = owningItem();
    return item && Operations::isResourceHandleAssetEditableForItem(*item, variant());
}

AssetSP BaseItemState::asset() const
{
    ObjectMutexLocker locker(mutex());
    if (m_cachedAsset && m_cachedAsset->owningResource())
        return m_cachedAsset;
    const Brookhold::ResourceSP resource = m_source->variantResource();
    if (resource) {
        const Brookhold::ResourceSP target = resource->referenceFinalTarget();
        const Brookhold::ResourceSP read = target ? target : resource;
        // A file of the project that links outside it is read only when the
        // project may read there; the state shows no asset until then.
        if (!OutsideReads::mayRead(owningProject(), read, const_cast<BaseItemState *>(this)))
            return AssetSP();
        m_cachedAsset = read->asset();
    }
    return m_cachedAsset;
}

const Project *BaseItemState::owningProject() const
{
    BaseItem *item = owningItem();
    Document *document = item ? item->owningDocument() : nullptr;
    return document ? document->owningProject() : nullptr;
}

QRectF BaseItemState::worldBoundingBox()
{
    return worldTransform()->transform().mapRect(localBoundingBox());
}

QVariant BaseItemState::property(const QString &name) const
{
    if (!name.startsWith(kAssetPrefix))
        return ObjectState::property(name);
    const AssetSP current = asset();
    if (!current)
        return QVariant(QString());
    return current->property(name.mid(kAssetPrefix.size()));
}

bool BaseItemState::setProperty(const QString &name, const QVariant &value)
{
    if (!name.startsWith(kAssetPrefix))
        return ObjectState::setProperty(name, value);
    const AssetSP current = asset();
    return current && current->setProperty(name.mid(kAssetPrefix.size()), value);
}

void BaseItemState::notifyVariantChanged()
{
    {
        ObjectMutexLocker locker(mutex());
        m_cachedAsset = nullptr;
    }
    onAssetChanged();
    announceAssetChanged();
    emit variantChanged();
    notifyBarePropertyChanged(kAssetName);
}

void BaseItemState::announceAssetChanged()
{
    announceAssetDependents();
    emit assetChanged();
}

void BaseItemState::onItemNotice(int notice, BaseItem *parent)
{
    switch (notice) {
    case BaseItem::LocalTransformNotice:
        onOwnerLocalTransformChange();
        break;
    case BaseItem::ParentTransformNotice:
        onParentTransformChanged(parent);
        break;
    case BaseItem::BrookholdNotice:
        onBrookholdChanged();
        break;
    default:
        break;
    }
}

void BaseItemState::notifySourceChanged()
{
    notifyBarePropertyChanged(kSourceName);
}

void BaseItemState::onBrookholdChanged()
{
    if (BaseItem *item = owningItem())
        m_source->setBrookhold(item->brookhold());
}

void BaseItemState::onOwnerLocalTransformChange()
{
    BaseItem *item = owningItem();
    if (m_transformSync || !item)
        return;
    m_transformSync = true;
    m_localTransform = item->localTransformRef();
    m_transformSync = false;
}

void BaseItemState::onStateLocalTransformChange()
{
    BaseItem *item = owningItem();
    if (m_transformSync || !item)
        return;
    m_transformSync = true;
    item->localTransformRef() = m_localTransform;
    m_transformSync = false;
}

void BaseItemState::onParentTransformChanged(BaseItem *)
{
    // Without a world transform made nothing listens to the handle.
    if (Placement *placement = m_placement.load(std::memory_order_acquire))
        emit placement->handle.transformChanged();
}

void BaseItemState::notifyTextureChanged()
{
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        BaseItem *item = owningItem();
        Variation *variation = owningVariation();
        LOG4CPLUS_TRACE(logger(), "notifyTextureChanged(): item: "
                                      << (item ? item->name() : QString()) << " id: " << (item ? item->identifier() : 0)
                                      << " variation: " << (variation ? variation->name() : QString()));
    }
    // Where the variation's connection, the first one, would hear it.
    if (isRelayedToVariation() && !signalsBlocked()) {
        if (Variation *variation = owningVariation())
            emit variation->redrawNeeded();
    }
    emit textureChanged();
}

bool BaseItemState::equals(const ObjectState *other) const
{
    ObjectMutexLocker locker(mutex());
    const auto *state = qobject_cast<const BaseItemState *>(other);
    return state && *m_source == *state->m_source;
}

void BaseItemState::read(const ReadWriteContext &context, const QJsonObject &json)
{
    context.readSelectedVariant(*m_source, QStringLiteral("variant"), json);
}

void BaseItemState::write(const ReadWriteContext &context, QJsonObject &json)
{
    context.writeSelectedVariant(*m_source, QStringLiteral("variant"), json);
}

void BaseItemState::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                        QList<Object *> &objects)
{
    if (m_source->isUsingResourceHandle(handle) && !objects.contains(this))
        objects.append(this);
}

void BaseItemState::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    m_source->collectResourcesUsedByObject(handles);
}

void BaseItemState::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken)
{
    if (!onlyBroken || m_source->isBroken())
        variants.append(Brookhold::VariantOwnership{this, m_source.data()});
}

void BaseItemState::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                    const Brookhold::ResourceHandle &newResourceHandle)
{
    m_source->replaceResource(oldResourceHandle, newResourceHandle);
}

void BaseItemState::finalizeClone(const ObjectState &other)
{
    const auto *state = qobject_cast<const BaseItemState *>(&other);
    BaseItem *item = owningItem();
    BaseItem *otherItem = state ? state->owningItem() : nullptr;
    if (!item || !otherItem || otherItem == item)
        return;
    const Brookhold::ResourceHandle own = item->embeddedSource();
    if (!own.stringIdentifier().isEmpty())
        replaceResource(otherItem->embeddedSource(), own);
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obbaseitemstate.cpp"
