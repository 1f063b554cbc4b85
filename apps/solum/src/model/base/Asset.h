#pragma once

#include "model/base/Object.h"

#include <QMetaType>
#include <QString>

#include <atomic>

namespace Hueloom {
namespace Brookhold {
class Resource;
class ResourceHandle;
} // namespace Brookhold

// The loaded content of a stored resource. The resource loads it, owns it and
// may unload it again once it is the only holder left.
class Asset : public Object
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::Resource *owningResource READ owningResource NOTIFY owningResourceChanged)
    Q_PROPERTY(QString stringIdentifier READ stringIdentifier WRITE setStringIdentifier NOTIFY stringIdentifierChanged)
    Q_PROPERTY(bool wasUpgraded READ wasUpgraded WRITE setWasUpgraded NOTIFY wasUpgradedChanged)

public:
    explicit Asset(Brookhold::Resource *owningResource = nullptr);
    Asset(const Asset &other, Brookhold::Resource *owningResource = nullptr);
    ~Asset() override;

    // Drop to one offers the owning resource to the memory manager.
    std::uint32_t decReferences() override;

    Q_INVOKABLE virtual Hueloom::Asset *clone(Hueloom::Brookhold::Resource *owningResource) const;
    Q_INVOKABLE Hueloom::Asset *clone() const { return clone(nullptr); }
    virtual void setOwningResource(Brookhold::Resource *owningResource);
    // Rewrites references to the old resource so that they name the new one.
    Q_INVOKABLE virtual void replaceResource(const Hueloom::Brookhold::ResourceHandle &oldResourceHandle,
                                             const Hueloom::Brookhold::ResourceHandle &newResourceHandle);

    Brookhold::Resource *owningResource() const;
    QString stringIdentifier() const;
    bool wasUpgraded() const;

    void setStringIdentifier(const QString &stringIdentifier);
    void setWasUpgraded(bool wasUpgraded);

    // References held by unload offers that are running right now; the
    // owning resource discounts them when it checks that it is the last
    // holder.
    int pendingUnloadOffers() const { return m_pendingUnloadOffers.load(); }

signals:
    void asyncLoadFinished();
    void owningResourceChanged();
    void stringIdentifierChanged();
    void wasUpgradedChanged();

private:
    Asset &operator=(const Asset &) { return *this; }
    void setUp();

    Brookhold::Resource *m_owningResource = nullptr;
    QString m_stringIdentifier;
    bool m_wasUpgraded = false;
    std::atomic<int> m_pendingUnloadOffers{0};
};

using AssetSP = ObjectPointer<Asset>;

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::AssetSP)

// The resource completes the types used by the properties above.
#include "model/brookhold/Resource.h"
