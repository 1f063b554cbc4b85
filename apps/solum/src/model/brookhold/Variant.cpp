/*
 * Keeps a source resource, a filter and a choice among the source's resources, given either
 * explicitly (index -1) or as an index that variant() resolves on first demand and then remembers.
 * Source and choice sit in handles that copies share until one of them assigns; the filter is
 * shared likewise. Notices from a handle go through its Bound to the variants holding it, which
 * drop what they remembered and tell owner and listeners. State is read and written under the
 * object's mutex, and setters change it first and announce afterwards.
 */
#include "model/brookhold/Variant.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"

#include "model/base/CallList.h"

namespace Hueloom {
namespace Brookhold {

namespace {

// An empty parent matches nothing, so a handle without an identifier is not taken for an ancestor
// of the child.
bool isBelowOrSame(const QString &parent, const QString &child)
{
    return !parent.isEmpty() && isStringIdentifierParentOf(parent, child);
}

// The names notified: every item state holds a variant, and a document being
// opened makes a choice in each.
const QString kBrookholdName = QStringLiteral("brookhold");
const QString kVariantIndexName = QStringLiteral("variantIndex");
const QString kVariantName = QStringLiteral("variant");

} // namespace

// The variants that hold the handle are its owner: each is told what the
// handle hears, in the order they took it.
class Variant::Bound final : public ResourceHandleOwner
{
public:
    explicit Bound(bool isSource)
        : m_isSource(isSource)
    {
        handle.setOwner(this, isSource);
    }
    ~Bound() = default;

    // Before the handle, so that it is let go of first.
    CallList<Variant, 2> holders;
    ResourceHandle handle;

private:
    void ownHandleAppeared(ResourceHandle *) override
    {
        // The Bound knows whether it stands for a source or a choice, and passes that on because
        // only a source that appears has tracking to start.
        holders.tellEach([this](Variant *variant) { variant->boundAppeared(m_isSource); });
    }
    void ownHandleRemoved(ResourceHandle *) override
    {
        holders.tellEach([](Variant *variant) { variant->boundRemoved(); });
    }
    void ownHandleObjectChanged(ResourceHandle *, Object *object, const QString &property) override
    {
        // The variant reacts before it passes the notice on: where the change concerns its choice,
        // the remembered validity is already reset when listeners of the object change ask for it.
        holders.tellEach([&](Variant *variant) {
            variant->onObjectChanged(object, property);
            variant->emitObjectChanged(object, property);
        });
    }
    void ownHandleMoved(ResourceHandle *, Object *object, Object *oldParent, int oldIndex, Object *newParent,
                        int newIndex) override
    {
        holders.tellEach(
            [&](Variant *variant) { variant->onObjectMoved(object, oldParent, oldIndex, newParent, newIndex); });
    }
    void ownHandleChildMoved(ResourceHandle *, Object *object, Object *oldParent, int oldIndex, Object *newParent,
                             int newIndex) override
    {
        holders.tellEach(
            [&](Variant *variant) { variant->onObjectMoved(object, oldParent, oldIndex, newParent, newIndex); });
    }
    void ownHandleReferenceTargetChanged(ResourceHandle *) override
    {
        holders.tellEach([](Variant *variant) { variant->onReferenceTargetChanged(); });
    }

    const bool m_isSource;
};

// The filter is copied once into a constant object that later copies of this variant can share. No
// source is set yet, so there is nothing to track.
Variant::Variant(const ResourceFilter &filter, int variantIndex)
    : m_variantIndex(variantIndex)
    , m_sharedFilter(std::make_shared<const ResourceFilter>(filter))
{
    setUp();
}

Variant::Variant(const Variant &other)
    : Object(other)
    , m_variantIndex(other.variantIndex())
{
    {
        // One the other may still write is copied; a shared one stays shared.
        ObjectMutexLocker otherLocker(other.mutex());
        if (other.m_ownFilter)
            m_sharedFilter = std::make_shared<const ResourceFilter>(*other.m_ownFilter);
        else
            m_sharedFilter = other.m_sharedFilter;
    }
    setUp();
    // Taken without setBrookhold's announcements: nothing can hear a variant
    // being made yet, its owner included, and there is no choice to empty.
    // An indexed choice is found again by the copy when it is asked for.
    bool hasSource = false;
    {
        // Nothing else reaches this variant yet.
        ObjectMutexLocker otherLocker(other.mutex());
        share(m_brookhold, other.m_brookhold);
        if (m_variantIndex < 0)
            share(m_variant, other.m_variant);
        hasSource = !identifierOf(m_brookhold).isEmpty();
    }
    if (hasSource)
        startTrackingEmbeddedResources();
}

// Unlike leave(), this uses remove(), which waits for a running notice: the variant's memory goes
// away next, so a late call must not reach it.
Variant::~Variant()
{
    stopTrackingEmbeddedResources();
    // No notice reaches the variant once this returns; one under way on
    // another thread ends first.
    for (Share *share : {&m_brookhold, &m_variant}) {
        if (share->bound)
            share->bound->holders.remove(share->serial);
    }
}

// Each variant gets a serial of its own in the shared holder list, so leaving takes out just its
// own entry. An empty share on the other side leaves this one empty too.
void Variant::share(Share &mine, const Share &other)
{
    if (!other.bound)
        return;
    mine.bound = other.bound;
    mine.serial = mine.bound->holders.add(this);
}

// Copy on write, called with the mutex held. With two variants on one handle, the one assigning
// leaves it and makes a new Bound, and the other keeps its value. A sole holder reassigns the
// handle in place, even to an empty identifier, so a share with a Bound is not necessarily a set
// one: ask identifierOf().
void Variant::assignShared(Share &share, bool isSource, const QString &identifier, const ResourceSP &found)
{
    // Only a copy made from this variant, under its mutex, adds a holder:
    // one holder here means no other variant reads the handle.
    if (share.bound && share.bound.use_count() == 1) {
        share.bound->handle.assignFound(identifier, found);
        return;
    }
    leave(share);
    if (identifier.isEmpty() && !found)
        return;
    share.bound = std::make_shared<Bound>(isSource);
    // Where the member it stands for lived.
    if (share.bound->handle.thread() != thread())
        share.bound->handle.moveToThread(thread());
    // Listed before the assignment, so that whatever the handle reports from then on finds this
    // variant as a holder.
    share.serial = share.bound->holders.add(this);
    share.bound->handle.assignFound(identifier, found);
}

// The given handle is not kept. Its identifier and resource are read out and put into the share's
// own handle, whose owner is the Bound.
void Variant::assignShared(Share &share, bool isSource, const ResourceHandle &handle)
{
    QString identifier;
    ResourceSP found;
    handle.readHeld(identifier, found);
    assignShared(share, isSource, identifier, found);
}

void Variant::leave(Share &share)
{
    // A notice under way on another thread may still reach the variant, as
    // one from a handle assigned meanwhile would.
    if (share.bound)
        share.bound->holders.unlist(share.serial);
    // The last variant to let go destroys the Bound together with its handle.
    share.bound.reset();
    share.serial = 0;
}

// The reference lasts only as long as the share's handle keeps that identifier, so callers use it
// or copy it while they hold the mutex.
const QString &Variant::identifierOf(const Share &share)
{
    static const QString none;
    return share.bound ? share.bound->handle.stringIdentifier() : none;
}

// Returns a handle of its own, which stays usable after the mutex is released and the share has
// been reassigned.
ResourceHandle Variant::handleOf(const Share &share)
{
    return share.bound ? ResourceHandle(share.bound->handle) : ResourceHandle();
}

void Variant::setUp()
{
    // Every item state holds a variant: the sets are made once and shared.
    static const QMap<QString, QSet<QString>> dependents = [] {
        // Each key lists the properties whose values follow from it. A new variantIndex touches
        // variant and the four derived ones, five in all; resourceTypes adds resourceTypesInt and
        // makes six.
        const QSet<QString> derived{QStringLiteral("variantType"), QStringLiteral("variantTypeInt"),
                                    QStringLiteral("variantCount"), QStringLiteral("effectiveVariantIndex")};
        const QSet<QString> withVariant = QSet<QString>(derived) << QStringLiteral("variant");
        const QSet<QString> withTypes = QSet<QString>(withVariant) << QStringLiteral("resourceTypesInt");
        QMap<QString, QSet<QString>> table;
        table.insert(QStringLiteral("variant"), derived);
        table.insert(QStringLiteral("variantIndex"), withVariant);
        table.insert(QStringLiteral("browseEmbedded"), withVariant);
        table.insert(QStringLiteral("resourceTypes"), withTypes);
        return table;
    }();
    addDependentProperties(dependents);
}

// Either the shared or the own filter is set, not both. The first call that needs a writable or
// connectable filter makes a private copy and gives up the shared one, so variants that share it
// do not see the change. Called with the mutex held.
ResourceFilter &Variant::ownFilter()
{
    if (!m_ownFilter) {
        m_ownFilter.reset(new ResourceFilter(*m_sharedFilter));
        m_sharedFilter.reset();
        // Where the member it stands for lived.
        if (m_ownFilter->thread() != thread())
            m_ownFilter->moveToThread(thread());
    }
    return *m_ownFilter;
}

void Variant::connectFilter()
{
    ObjectMutexLocker locker(mutex());
    if (m_filterConnected)
        return;
    // Set once and not taken back, since the own filter is later written into rather than
    // replaced; a second connection would double each notice.
    m_filterConnected = true;
    ResourceFilter &filter = ownFilter();
    // Direct connections run the handlers inside the filter's setter, on the thread that calls it,
    // so the announcements are out before the setter returns.
    connect(&filter, &ResourceFilter::showEmbeddedChanged, this, &Variant::notifyBrowseEmbeddedChanged,
            Qt::DirectConnection);
    connect(&filter, &ResourceFilter::resourceTypesChanged, this, &Variant::notifyResourceTypesChanged,
            Qt::DirectConnection);
}

// The owner is told by a plain call, which blocked signals would not hold back by themselves,
// hence the check. It hears of the change before those connected to the signal do.
void Variant::announceVariantChanged()
{
    if (m_owner && !signalsBlocked())
        m_owner->ownVariantChanged();
    emit variantChanged();
}

void Variant::boundAppeared(bool isSource)
{
    announceVariantChanged();
    notifyVariantChanged();
    // A source that could not be resolved when it was set left nothing tracked, so tracking gets
    // its chance now. If it is running already, the call returns without effect.
    if (isSource)
        startTrackingEmbeddedResources();
}

void Variant::boundRemoved()
{
    announceVariantChanged();
    notifyVariantChanged();
}

Variant &Variant::operator=(const Variant &other)
{
    if (&other == this)
        return *this;
    // Everything is read under the other's mutex, which is released before this variant is
    // changed, so the two are not locked together here and opposite assignments on two threads
    // cannot block each other.
    ObjectMutexLocker locker(other.mutex());
    const ResourceHandle source(handleOf(other.m_brookhold));
    const ResourceHandle chosen(handleOf(other.m_variant));
    const int index = other.m_variantIndex;
    const ResourceFilter filter(other.currentFilter());
    locker.unlock();
    // The order matters. setFilter() may replace a choice by index 0, so it goes first. The source
    // comes before the choice, because setVariant() ignores a handle that is not below the current
    // source: moving from source "a" to "b" with choice "b/x", the choice would be refused if it
    // were set first.
    setFilter(filter);
    setBrookhold(source);
    if (index < 0)
        setVariant(chosen);
    else
        setVariantIndex(index);
    return *this;
}

// Compared by identifiers only: a handle copied for the comparison would bind
// to the shared resource and let go of it again, at a cost that grows with
// the number of handles of that resource.
bool Variant::operator==(const Variant &other) const
{
    // A state compared with itself (as each one is when it joins its
    // variation): the choice is still resolved, as the comparison would.
    if (&other == this) {
        const_cast<Variant *>(this)->variantIdentifier();
        return true;
    }
    // The cheap comparisons come first, since the one below may have to resolve an index in both
    // variants. The filters are not compared: variants with different filters are equal if source,
    // index and choice agree.
    if (brookholdIdentifier() != other.brookholdIdentifier() || variantIndex() != other.variantIndex())
        return false;
    return const_cast<Variant *>(this)->variantIdentifier() == const_cast<Variant &>(other).variantIdentifier();
}

ResourceSP Variant::sourceResource() const
{
    return resolved(m_brookhold);
}

// The identifier is checked before the handle is asked for its resource. A refused identifier
// gives null, which callers treat like a resource that was not found.
ResourceSP Variant::resolved(const ResourceHandle &handle) const
{
    return mayResolve(handle.stringIdentifier()) ? handle.resource() : ResourceSP();
}

ResourceSP Variant::resolved(const Share &share) const
{
    return share.bound ? resolved(share.bound->handle) : ResourceSP();
}

QString Variant::brookholdIdentifier() const
{
    ObjectMutexLocker locker(mutex());
    return identifierOf(m_brookhold);
}

QString Variant::variantIdentifier()
{
    {
        // This lock ends before variant() is called. variant() releases only its own hold on the
        // mutex, so with this one still in place its announcements would go out under the mutex.
        ObjectMutexLocker locker(mutex());
        if (!identifierOf(m_variant).isEmpty() || m_variantIndex < 0)
            return identifierOf(m_variant);
        // Without a source the index resolves to nothing, as variant() finds;
        // states compared while a document opens mostly have none.
        if (!sourceResource())
            return QString();
    }
    // Resolving the index may copy.
    return variant(false).stringIdentifier();
}

Variant *Variant::clone() const
{
    // Held over the whole copy, so that the constructor's separate locked sections see one state.
    // The constructor locks the same mutex again, which therefore has to be recursive.
    ObjectMutexLocker locker(mutex());
    return new Variant(*this);
}

// Lists what is held now without resolving an index, so an indexed choice nobody has asked for yet
// is left out. Handles already in the list are not added twice.
void Variant::collectResourcesUsedByObject(QList<ResourceHandle> &list)
{
    ObjectMutexLocker locker(mutex());
    const ResourceHandle source(handleOf(m_brookhold));
    const ResourceHandle chosen(handleOf(m_variant));
    locker.unlock();
    for (const ResourceHandle *handle : {&source, &chosen}) {
        if (!handle->stringIdentifier().isEmpty() && !list.contains(*handle))
            list.append(*handle);
    }
}

ResourceHandle Variant::brookhold() const
{
    ObjectMutexLocker locker(mutex());
    return handleOf(m_brookhold);
}

int Variant::variantIndex() const
{
    return lockedProperty(m_variantIndex);
}

QList<int> Variant::resourceTypes() const
{
    ObjectMutexLocker locker(mutex());
    return currentFilter().resourceTypes();
}

bool Variant::browseEmbedded() const
{
    ObjectMutexLocker locker(mutex());
    return currentFilter().showEmbedded();
}

ResourceFilter Variant::filter() const
{
    ObjectMutexLocker locker(mutex());
    return currentFilter();
}

// Forces the private copy of the filter. The pointer remains the variant's property, and
// setFilter() writes into the same object, so it holds for the variant's lifetime.
ResourceFilter *Variant::filterPtr()
{
    // Whoever listens to the filter connects after the variant.
    connectFilter();
    ObjectMutexLocker locker(mutex());
    return m_ownFilter.get();
}

// Returns the choice, resolving an index if nothing is remembered for it. With index 5 and three
// accepted resources the result is empty, or the one at position 2 if clampToLast is set;
// m_variantIndex stays 5 either way. An empty result is not announced and is looked up again at
// the next call.
ResourceHandle Variant::variant(bool clampToLast)
{
    // Declared before the locker, so it is destroyed after it: should this be the last reference,
    // the resource goes away with the mutex released.
    ResourceSP source;
    ObjectMutexLocker locker(mutex());
    if (!identifierOf(m_variant).isEmpty() || m_variantIndex < 0)
        return handleOf(m_variant);
    source = sourceResource();
    // A call that comes back in while the source is being searched gets an empty handle instead of
    // starting a second search.
    if (!source || m_isResolvingVariant)
        return ResourceHandle();
    m_isResolvingVariant = true;
    const QString sourceId = identifierOf(m_brookhold);
    ResourceHandle found = source->getFilteredResource(currentFilter(), sourceId, unsigned(m_variantIndex));
    resetCache();
    if (clampToLast && found.stringIdentifier().isEmpty()) {
        const unsigned count = source->countFilteredResources(currentFilter());
        if (count > 0)
            found = source->getFilteredResource(currentFilter(), sourceId, count - 1);
    }
    // Stored while the flag is still up: onReferenceTargetChanged() and clearCachedVariant()
    // return early then, so a notice set off by the resolution cannot drop the choice being made.
    assignShared(m_variant, false, found);
    m_isResolvingVariant = false;
    // Resolution starts from an empty choice: any result is a change.
    const bool changed = !found.stringIdentifier().isEmpty();
    locker.unlock();
    if (changed) {
        announceVariantChanged();
        notifyVariantChanged();
    }
    return found;
}

ResourceSP Variant::variantResource()
{
    {
        ObjectMutexLocker locker(mutex());
        if (!identifierOf(m_variant).isEmpty() || m_variantIndex < 0)
            return resolved(m_variant);
        // Without a source the index resolves to nothing, as variant() finds.
        if (!sourceResource())
            return ResourceSP();
    }
    return resolved(variant(false));
}

// A reference counts as the type of its final target. No choice, an unresolved one and a reference
// without a target all give the unknown type.
int Variant::variantType()
{
    const ResourceSP resource = resolved(variant(false));
    if (!resource)
        return ResourceType_Unknown;
    const ResourceSP target = resource->referenceFinalTarget();
    return target ? target->resourceType() : ResourceType_Unknown;
}

int Variant::variantCount()
{
    ResourceSP source;
    ObjectMutexLocker locker(mutex());
    source = sourceResource();
    // Counting runs on a copy of the filter, so the mutex need not be held during it and a change
    // of the filter meanwhile does not disturb it.
    const ResourceFilter filter(currentFilter());
    locker.unlock();
    return source ? int(source->countFilteredResources(filter)) : 0;
}

// An index is returned as it stands, without a check against the source: 7 stays 7 even if only
// three resources are accepted. An explicit choice is looked up by its position among the accepted
// resources, and without a source or a choice the answer is -1.
int Variant::effectiveVariantIndex()
{
    ResourceSP source;
    ObjectMutexLocker locker(mutex());
    const int index = m_variantIndex;
    source = sourceResource();
    const ResourceFilter filter(currentFilter());
    locker.unlock();
    if (index >= 0)
        return index;
    const ResourceHandle chosen = variant(false);
    if (!source || chosen.stringIdentifier().isEmpty())
        return -1;
    return source->getFilteredResourceIndex(filter, chosen);
}

bool Variant::isValid()
{
    {
        ObjectMutexLocker locker(mutex());
        // The value 2 means not known yet; 0 and 1 are remembered answers.
        if (m_cachedIsValid != 2)
            return m_cachedIsValid == 1;
    }
    const ResourceSP resource = resolved(variant(false));
    // Stored only after variant() has run, because resolving an index resets the remembered
    // answers and would wipe one written earlier.
    ObjectMutexLocker locker(mutex());
    const bool valid = resource && currentFilter().accepts(resource.data());
    m_cachedIsValid = valid ? 1 : 0;
    return valid;
}

// Without a source nothing is broken, and neither is a source with no choice. A dangling source
// is, as is a choice that is unresolved, refused by the filter or not readable. A choice that
// merely has no asset counts as broken only if an error code other than 0 is recorded for it.
bool Variant::isBroken()
{
    bool hasSource = false;
    bool sourceDangling = false;
    {
        ObjectMutexLocker locker(mutex());
        if (m_cachedIsBroken != 2)
            return m_cachedIsBroken == 1;
        hasSource = !identifierOf(m_brookhold).isEmpty();
        sourceDangling = !m_brookhold.bound || m_brookhold.bound->handle.isDangling();
    }
    bool broken = false;
    if (hasSource && sourceDangling)
        broken = true;
    else if (hasSource) {
        const ResourceHandle chosen = variant(false);
        const ResourceSP resource = resolved(chosen);
        if (chosen.stringIdentifier().isEmpty())
            broken = false;
        else if (!resource || !filter().accepts(resource.data()) || !mayRead(resource))
            broken = true;
        else if (!resource->finalAsset())
            broken = resource->finalAssetErrorCode() != 0;
    }
    ObjectMutexLocker locker(mutex());
    m_cachedIsBroken = broken ? 1 : 0;
    return broken;
}

// A handle is in use if the source or the choice lies at or below it, not only if it is one of
// them. The check of the choice may resolve an index and so announce a change.
bool Variant::isUsingResourceHandle(const ResourceHandle &handle)
{
    const QString id = handle.stringIdentifier();
    if (isBelowOrSame(id, brookhold().stringIdentifier()))
        return true;
    const QString chosen = variant(false).stringIdentifier();
    return !chosen.isEmpty() && isBelowOrSame(id, chosen);
}

void Variant::replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle)
{
    const QString oldId = oldHandle.stringIdentifier();
    const QString newId = newHandle.stringIdentifier();
    ObjectMutexLocker locker(mutex());
    if (isBelowOrSame(oldId, identifierOf(m_brookhold))) {
        const ResourceHandle source = handleOf(m_brookhold).replaceParent(oldId, newId);
        // The choice is rewritten before the source, because setBrookhold() empties a choice that
        // is not below the new source. Replacing "a" by "b", a choice "a/x" must already read
        // "b/x" by then to survive.
        assignShared(m_variant, false, handleOf(m_variant).replaceParent(oldId, newId));
        resetCache();
        locker.unlock();
        setBrookhold(source);
        return;
    }
    // Only an explicit choice is rewritten here; an indexed one belongs to its index and the
    // unchanged source.
    if (m_variantIndex == -1 && isBelowOrSame(oldId, identifierOf(m_variant))) {
        const ResourceHandle chosen = handleOf(m_variant).replaceParent(oldId, newId);
        locker.unlock();
        setVariant(chosen);
    }
}

void Variant::setBrookhold(const ResourceHandle &handle)
{
    QString sourceId;
    ResourceSP source;
    handle.readHeld(sourceId, source);
    setBrookholdFound(sourceId, source);
}

void Variant::setBrookholdFound(const QString &sourceId, const ResourceSP &source)
{
    {
        ObjectMutexLocker locker(mutex());
        if (sourceId == identifierOf(m_brookhold))
            return;
    }
    // Tracking ends before the source is exchanged and starts again once the new one is in place
    // and the mutex is free.
    stopTrackingEmbeddedResources();
    ObjectMutexLocker locker(mutex());
    const bool indexed = m_variantIndex >= 0;
    assignShared(m_brookhold, true, sourceId, source);
    bool emptied = false;
    const QString chosenId = identifierOf(m_variant);
    // A choice outside the new source is emptied, but m_variantIndex is left alone, so an indexed
    // variant is resolved again in the new source. An empty new source leaves the choice as it is.
    if (!sourceId.isEmpty() && !chosenId.isEmpty() && !isStringIdentifierParentOf(sourceId, chosenId)) {
        assignShared(m_variant, false, QString(), ResourceSP());
        emptied = true;
    }
    resetCache();
    locker.unlock();
    startTrackingEmbeddedResources();
    emit brookholdChanged();
    notifyBarePropertyChanged(kBrookholdName);
    // An index counts within its source, so an indexed variant is announced as changed even if
    // nothing was emptied.
    if (indexed || emptied) {
        announceVariantChanged();
        notifyVariantChanged();
    }
}

void Variant::setVariant(const ResourceHandle &handle)
{
    ObjectMutexLocker locker(mutex());
    const QString id = handle.stringIdentifier();
    if (id == identifierOf(m_variant) && m_variantIndex == -1)
        return;
    const QString sourceId = identifierOf(m_brookhold);
    // A handle that is not below the source is ignored without notice, and the old choice stays.
    // An empty handle, or any handle while no source is set, is accepted.
    if (!id.isEmpty() && !sourceId.isEmpty() && !isStringIdentifierParentOf(sourceId, id))
        return;
    m_variantIndex = -1;
    assignShared(m_variant, false, handle);
    resetCache();
    locker.unlock();
    emit variantIndexChanged();
    announceVariantChanged();
    // The variant property is not notified by name here, since setUp() lists it as a dependent of
    // variantIndex.
    notifyBarePropertyChanged(kVariantIndexName);
}

void Variant::setVariantIdentifier(const QString &stringIdentifier)
{
    setVariantIdentifier(stringIdentifier, &ResourceHandle::findResource);
}

void Variant::setVariantIdentifier(const QString &stringIdentifier,
                                   const std::function<ResourceSP(const QString &)> &find)
{
    const QString id = ResourceHandle::normalisedIdentifier(stringIdentifier);
    {
        ObjectMutexLocker locker(mutex());
        if (id == identifierOf(m_variant) && m_variantIndex == -1)
            return;
    }
    // Found before this variant is locked, as a handle made for it would be.
    const ResourceSP found = id.isEmpty() ? ResourceSP() : find(id);
    ObjectMutexLocker locker(mutex());
    // Checked again because the search ran without the mutex, and another thread may have made the
    // same choice meanwhile.
    if (id == identifierOf(m_variant) && m_variantIndex == -1)
        return;
    const QString sourceId = identifierOf(m_brookhold);
    if (!id.isEmpty() && !sourceId.isEmpty() && !isStringIdentifierParentOf(sourceId, id))
        return;
    m_variantIndex = -1;
    assignShared(m_variant, false, id, found);
    resetCache();
    locker.unlock();
    emit variantIndexChanged();
    announceVariantChanged();
    notifyBarePropertyChanged(kVariantIndexName);
}

// The index is not checked against the source; the old choice is just emptied, and variant()
// searches when next asked. Going from 2 to -1 therefore leaves an explicit choice of nothing.
void Variant::setVariantIndex(int index)
{
    ObjectMutexLocker locker(mutex());
    if (index == m_variantIndex)
        return;
    m_variantIndex = index;
    assignShared(m_variant, false, QString(), ResourceSP());
    resetCache();
    locker.unlock();
    emit variantIndexChanged();
    announceVariantChanged();
    notifyBarePropertyChanged(kVariantIndexName);
}

void Variant::setResourceTypes(const QList<int> &types)
{
    ObjectMutexLocker locker(mutex());
    if (currentFilter().resourceTypes() == types)
        return;
    assignShared(m_variant, false, QString(), ResourceSP());
    resetCache();
    // Connected before the change: a filter that was still shared has no connections, and its
    // first resourceTypesChanged would go unheard.
    connectFilter();
    ownFilter().setResourceTypes(types);
}

void Variant::setBrowseEmbedded(bool on)
{
    ObjectMutexLocker locker(mutex());
    if (currentFilter().showEmbedded() == on)
        return;
    // Stop while still on, so that the watch count drops again.
    if (!on)
        stopTrackingEmbeddedResources();
    assignShared(m_variant, false, QString(), ResourceSP());
    resetCache();
    connectFilter();
    ownFilter().setShowEmbedded(on);
    locker.unlock();
    // Possible only after the filter has been switched, as startTrackingEmbeddedResources()
    // returns at once while embedded resources are not shown.
    if (on)
        startTrackingEmbeddedResources();
}

void Variant::setFilter(const ResourceFilter &filter)
{
    ObjectMutexLocker locker(mutex());
    if (currentFilter() == filter)
        return;
    // An indexed choice is emptied to be found anew under the new filter. With nothing chosen,
    // index 0 takes over. An explicit choice stays if the new filter accepts it and gives way to
    // index 0 if not; one that cannot be resolved cannot be judged and stays.
    if (m_variantIndex >= 0)
        assignShared(m_variant, false, QString(), ResourceSP());
    else if (identifierOf(m_variant).isEmpty())
        m_variantIndex = 0;
    else if (const ResourceSP chosen = resolved(m_variant)) {
        if (!filter.accepts(chosen.data())) {
            m_variantIndex = 0;
            assignShared(m_variant, false, QString(), ResourceSP());
        }
    }
    resetCache();
    // Read before the filter is overwritten, since both tracking decisions need the old setting.
    const bool wasEmbedded = currentFilter().showEmbedded();
    if (wasEmbedded && !filter.showEmbedded())
        stopTrackingEmbeddedResources();
    connectFilter();
    ownFilter() = filter;
    locker.unlock();
    if (!wasEmbedded && filter.showEmbedded())
        startTrackingEmbeddedResources();
    emit brookholdChanged();
    notifyBarePropertyChanged(kBrookholdName);
    announceVariantChanged();
    notifyVariantChanged();
}

// Only a resource the filter accepts can shift the positions an index counts, so other moves are
// ignored and not passed on.
void Variant::onObjectMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    auto *resource = qobject_cast<Resource *>(object);
    if (!resource || !filter().accepts(resource))
        return;
    clearCachedVariant();
    emitMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void Variant::onObjectChanged(Object *object, QString property)
{
    // A resource saved or edited flips its modified flag: what the variant
    // shows is the same, and saving must not make its owner modified again.
    if (property == QLatin1String("isModified"))
        return;
    const ResourceSP resource = resolved(variant(false));
    if (!resource)
        return;
    // A change counts if it happened to the chosen resource or to the final target it refers to,
    // because a reference shows what its target shows.
    if (object != resource.data() && object != resource->referenceFinalTarget().data())
        return;
    announceVariantChanged();
    notifyVariantChanged();
}

// The choice itself is kept, as the reference is still the same resource; only the answers derived
// from its target are dropped.
void Variant::onReferenceTargetChanged()
{
    {
        ObjectMutexLocker locker(mutex());
        if (m_isResolvingVariant)
            return;
        resetCache();
    }
    announceVariantChanged();
    notifyVariantChanged();
}

// For an explicit choice just the remembered validity goes, without an announcement. An indexed
// choice is emptied and announced, because its index may now stand for another resource.
void Variant::clearCachedVariant()
{
    {
        ObjectMutexLocker locker(mutex());
        if (m_isResolvingVariant)
            return;
        resetCache();
        if (m_variantIndex < 0)
            return;
        assignShared(m_variant, false, QString(), ResourceSP());
    }
    announceVariantChanged();
    notifyVariantChanged();
}

// Remembers which resource was asked to watch, so that the matching stop reaches that one even
// after the source has changed. A second start while one is tracked does nothing, which keeps
// starts and stops in pairs.
void Variant::startTrackingEmbeddedResources()
{
    ResourceSP source;
    {
        ObjectMutexLocker locker(mutex());
        if (!currentFilter().showEmbedded() || m_trackedSource)
            return;
        source = sourceResource();
        m_trackedSource = source;
    }
    if (source)
        source->startWatchingForSubresourcesWithEmbeddedData();
}

void Variant::stopTrackingEmbeddedResources()
{
    ResourceSP source;
    {
        ObjectMutexLocker locker(mutex());
        // Taken out under the mutex, so of two stops only the first finds a resource and the watch
        // is ended once. The call to the resource follows without the mutex.
        source = m_trackedSource;
        m_trackedSource = ResourceSP();
    }
    if (source)
        source->stopWatchingForSubresourcesWithEmbeddedData();
}

void Variant::notifyVariantChanged()
{
    {
        ObjectMutexLocker locker(mutex());
        // Reset before the notice, so that a listener asking isValid() or isBroken() in response
        // gets a fresh answer.
        resetCache();
    }
    notifyBarePropertyChanged(kVariantName);
}

// Runs inside the filter's setter, through the connection made in connectFilter().
void Variant::notifyBrowseEmbeddedChanged()
{
    emit browseEmbeddedChanged();
    notifyPropertyChanged("_browseEmbedded");
    announceVariantChanged();
}

void Variant::notifyResourceTypesChanged()
{
    emit resourceTypesChanged();
    announceVariantChanged();
    notifyPropertyChanged("_resourceTypes");
}

} // namespace Brookhold
} // namespace Hueloom
