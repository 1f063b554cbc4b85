#pragma once

#include "model/base/Object.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"

#include <QList>

#include <functional>
#include <memory>

namespace Hueloom {
namespace Brookhold {

// Hears a variant's variantChanged before any connection to it does: the
// object that holds the variant, without a connection of its own. Not
// copied with the variant.
class VariantOwner
{
public:
    virtual void ownVariantChanged() = 0;

protected:
    ~VariantOwner() = default;
};

// The choice of one resource below a source: the candidates are the
// resources that the filter accepts, picked by index (resolved on demand and
// cached) or chosen explicitly.
class Variant : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle brookhold READ brookhold WRITE setBrookhold NOTIFY brookholdChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle variant READ variantProperty WRITE setVariant NOTIFY variantChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceType variantType READ variantType NOTIFY variantChanged)
    Q_PROPERTY(int variantTypeInt READ variantType NOTIFY variantChanged)
    Q_PROPERTY(int variantIndex READ variantIndex WRITE setVariantIndex NOTIFY variantIndexChanged)
    Q_PROPERTY(int variantCount READ variantCount NOTIFY variantChanged)
    Q_PROPERTY(int effectiveVariantIndex READ effectiveVariantIndex NOTIFY variantChanged)
    Q_PROPERTY(QList<Hueloom::Brookhold::ResourceType> resourceTypes READ resourceTypes NOTIFY resourceTypesChanged)
    Q_PROPERTY(QList<int> resourceTypesInt READ resourceTypes NOTIFY resourceTypesChanged)
    Q_PROPERTY(bool browseEmbedded READ browseEmbedded WRITE setBrowseEmbedded NOTIFY browseEmbeddedChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter filter READ filter CONSTANT)
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter *filterPtr READ filterPtr CONSTANT)

public:
    explicit Variant(const ResourceFilter &filter = ResourceFilter(), int variantIndex = 0);
    Variant(const Variant &other);
    ~Variant() override;

    Variant &operator=(const Variant &other);
    bool operator==(const Variant &other) const;
    bool operator!=(const Variant &other) const { return !(*this == other); }

    void setOwner(VariantOwner *owner) { m_owner = owner; }

    virtual Variant *clone() const;
    virtual void collectResourcesUsedByObject(QList<ResourceHandle> &list);

    ResourceHandle brookhold() const;
    int variantIndex() const;
    QList<int> resourceTypes() const;
    bool browseEmbedded() const;
    ResourceFilter filter() const;
    ResourceFilter *filterPtr();

    // The chosen resource; an index beyond the candidates gives an empty
    // handle unless clampToLast asks for the last candidate.
    ResourceHandle variant(bool clampToLast);
    // The chosen resource itself, read without copying the chosen handle
    // (a copy binds to the resource and lets go of it again).
    ResourceSP variantResource();
    // The chosen resource's identifier, variant(false)'s, read the same way.
    QString variantIdentifier();
    int variantType();
    int variantCount();
    int effectiveVariantIndex();
    bool isValid();
    bool isBroken();
    bool isUsingResourceHandle(const ResourceHandle &handle);
    void replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle);

    void setBrookhold(const ResourceHandle &handle);
    void setVariant(const ResourceHandle &handle);
    // The same as setVariant(ResourceHandle(stringIdentifier)), without
    // making that handle.
    void setVariantIdentifier(const QString &stringIdentifier);
    // The same, with the identifier's resource looked up by find (given the
    // normalised identifier), for callers that look many up at once.
    void setVariantIdentifier(const QString &stringIdentifier, const std::function<ResourceSP(const QString &)> &find);
    void setVariantIndex(int index);
    void setResourceTypes(const QList<int> &types);
    void setBrowseEmbedded(bool on);
    void setFilter(const ResourceFilter &filter);

protected:
    // Whether the variant may look up what identifier names; one that may
    // not keeps the identifier and resolves to nothing.
    virtual bool mayResolve(const QString &identifier) const
    {
        Q_UNUSED(identifier)
        return true;
    }
    // Whether the variant may read the chosen resource's asset to tell
    // whether it is broken; one it may not read counts as broken.
    virtual bool mayRead(const ResourceSP &resource) const
    {
        Q_UNUSED(resource)
        return true;
    }

signals:
    void brookholdChanged();
    void variantChanged();
    void variantIndexChanged();
    void resourceTypesChanged();
    void browseEmbeddedChanged();

private slots:
    void onObjectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                       int newIndex);
    void onObjectChanged(Hueloom::Object *object, QString property);
    void onReferenceTargetChanged();
    void clearCachedVariant();
    void startTrackingEmbeddedResources();
    void stopTrackingEmbeddedResources();
    void notifyVariantChanged();
    void notifyBrowseEmbeddedChanged();
    void notifyResourceTypesChanged();

private:
    void setUp();
    // The owner first, then the signal's connections.
    void announceVariantChanged();
    // A source or chosen handle, bound once and held by the variants that
    // share it.
    class Bound;
    struct Share
    {
        std::shared_ptr<Bound> bound;
        quint64 serial = 0;
    };
    // What a shared handle hears, told to each variant that holds it.
    void boundAppeared(bool isSource);
    void boundRemoved();
    // A copy takes what other holds; the caller holds other's mutex.
    void share(Share &mine, const Share &other);
    // Assigns the handle, in place when no copy shares it; the caller holds
    // the mutex.
    void assignShared(Share &share, bool isSource, const QString &identifier, const ResourceSP &found);
    void assignShared(Share &share, bool isSource, const ResourceHandle &handle);
    // Stops hearing a handle; the caller holds the mutex.
    static void leave(Share &share);
    static const QString &identifierOf(const Share &share);
    static ResourceHandle handleOf(const Share &share);
    // The filter's notices reach the variant once it first changes or is
    // handed out: most variants' filters never change.
    void connectFilter();
    // The filter read; the caller holds the mutex.
    const ResourceFilter &currentFilter() const { return m_ownFilter ? *m_ownFilter : *m_sharedFilter; }
    // The filter to write or hand out, made the variant's own first; the
    // caller holds the mutex.
    ResourceFilter &ownFilter();
    // setBrookhold with what the handle holds, read once.
    void setBrookholdFound(const QString &sourceId, const ResourceSP &source);
    void resetCache()
    {
        m_cachedIsValid = 2;
        m_cachedIsBroken = 2;
    }
    ResourceHandle variantProperty() { return variant(false); }
    // The source's and a chosen handle's resource, when they may be looked up.
    ResourceSP sourceResource() const;
    ResourceSP resolved(const ResourceHandle &handle) const;
    ResourceSP resolved(const Share &share) const;
    // The source's identifier, read without copying its handle.
    QString brookholdIdentifier() const;

    // The source and the chosen resource, shared with the variant's copies
    // until one of them assigns its own: a variation's copy would otherwise
    // bind two handles for each of its states. Empty when it holds none.
    // Guarded by the mutex.
    Share m_brookhold;
    int m_variantIndex = 0;
    Share m_variant;
    bool m_isResolvingVariant = false;
    int m_cachedIsValid = 2;
    int m_cachedIsBroken = 2;
    // The filter, shared with the copies of the variant until one of them
    // writes it or hands it out: a variation's copy would otherwise make a
    // filter object for each of its variants. Guarded by the mutex.
    std::shared_ptr<const ResourceFilter> m_sharedFilter;
    std::unique_ptr<ResourceFilter> m_ownFilter;
    // The source whose embedded data this variant watches, so that starts and
    // stops stay paired even when the source changes in between.
    ResourceSP m_trackedSource;
    VariantOwner *m_owner = nullptr;
    // Guarded by the mutex.
    bool m_filterConnected = false;
};

using VariantSP = ObjectPointer<Variant>;

// A variant together with the object that holds it.
struct VariantOwnership
{
    Object *owner = nullptr;
    Variant *variant = nullptr;
};

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::VariantSP)
