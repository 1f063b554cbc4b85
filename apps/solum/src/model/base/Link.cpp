/*
 * Stores a target in one of three written forms, resolves it on demand and rewrites it when the
 * resource it points to, or one above that, is replaced. Resolution starts from the owning
 * resource, so a link without an owner resolves only absolute targets. Rewrites go through
 * setLinkTarget, so they are announced like any other edit.
 */
#include "model/base/Link.h"

#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QDir>

namespace Hueloom {

Link::Link(Brookhold::Resource *owningResource)
    : Asset(owningResource)
{
    setUp();
}

Link::Link(const Link &other, Brookhold::Resource *owningResource)
    : Asset(other, owningResource)
    , m_linkTarget(other.linkTarget())
{
    // Signal connections are not copied with an object, so the copy makes its own.
    setUp();
}

Link::~Link() = default;

void Link::setUp()
{
    connect(this, &Link::linkTargetChanged, this, &Object::assetModified, Qt::DirectConnection);
}

QString Link::linkTarget() const
{
    return lockedProperty(m_linkTarget);
}

void Link::setLinkTarget(const QString &linkTarget)
{
    updateProperty(m_linkTarget, linkTarget, &Link::linkTargetChanged, QStringLiteral("linkTarget"));
}

QString Link::absoluteLinkTarget() const
{
    ObjectMutexLocker locker(mutex());
    if (m_linkTarget.startsWith(QLatin1Char('/')))
        return m_linkTarget;

    const Brookhold::ResourceSP owner(owningResource());
    if (!owner)
        return QString();

    if (m_linkTarget.startsWith(QLatin1Char('@'))) {
        const Brookhold::ResourceSP repository = owner->repository();
        if (!repository)
            return QString();
        // With a repository at "/r", the target "@a/b" becomes "/r/a/b".
        return repository->absoluteStringId() + QLatin1Char('/') + m_linkTarget.mid(1);
    }

    const Brookhold::ResourceSP parent = owner->parentResource();
    if (!parent)
        return QString();
    // cleanPath folds the steps up: below the parent "/r/a", "../b/c" becomes "/r/b/c".
    return QDir::cleanPath(parent->absoluteStringId() + QLatin1Char('/') + m_linkTarget);
}

void Link::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                           const Brookhold::ResourceHandle &newResourceHandle)
{
    ObjectMutexLocker locker(mutex());
    // absoluteLinkTarget takes the same mutex again on this thread, so the mutex has to allow
    // nested locking.
    const QString target = absoluteLinkTarget();
    const QString oldId = oldResourceHandle.stringIdentifier();
    if (!Brookhold::isStringIdentifierParentOf(oldId, target))
        return;

    // Replacing "/r/a" by "/r/b" turns "/r/a/x" into "/r/b/x", stored as "@b/x" when the
    // repository is "/r". A folder-relative target is therefore not kept relative.
    const QString newTarget = newResourceHandle.stringIdentifier() + target.mid(oldId.size());

    QString prefix;
    const Brookhold::ResourceSP owner(owningResource());
    if (owner) {
        if (const Brookhold::ResourceSP repository = owner->repository())
            prefix = repository->absoluteStringId() + QLatin1Char('/');
    }
    if (!prefix.isEmpty() && newTarget.startsWith(prefix))
        setLinkTarget(QLatin1Char('@') + newTarget.mid(prefix.size()));
    else
        setLinkTarget(newTarget);
}

Link *Link::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new Link(*this, owningResource);
}

} // namespace Hueloom
