// Link resolution of Resource: binding a link resource to its target,
// following the target's moves, refusing cycles and finding broken links.

#include "model/brookhold/Resource.h"

#include "base/Logging.h"
#include "base/VisibleText.h"
#include "model/base/Link.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QFileInfo>
#include <QSet>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.Resource");
    return instance;
}

using ObjectChanged2 = void (Object::*)(Object *, const QString &);

// Links re-emit their target's signals. Links into each other's folders make
// those relays a ring (a change in x reaches y through one link and x again
// through the other), so a link that is already relaying on this thread
// passes nothing on.
thread_local QSet<const Resource *> tRelayingLinks;

// The target's signal reaches the link as onLink (by default the same signal).
template <typename Sender, typename Receiver, typename... Args>
void relayFromTarget(Resource *target, Resource *link, void (Sender::*signal)(Args...),
                     void (Receiver::*onLink)(Args...))
{
    QObject::connect(
        target, signal, link,
        [link, onLink](Args... args) {
            if (tRelayingLinks.contains(link))
                return;
            tRelayingLinks.insert(link);
            (link->*onLink)(args...);
            tRelayingLinks.remove(link);
        },
        Qt::DirectConnection);
}

template <typename Sender, typename... Args>
void relayFromTarget(Resource *target, Resource *link, void (Sender::*signal)(Args...))
{
    relayFromTarget(target, link, signal, signal);
}

// A link may hold a plain absolute path, as handles take one: a text whose
// first part is neither "file" nor a repository and that names something on
// disk is that local file.
QString linkTargetIdentifier(const QString &target)
{
    if (!target.startsWith(QLatin1Char('/')) || target.startsWith(QStringLiteral("//")))
        return target;
    const int slash = target.indexOf(QLatin1Char('/'), 1);
    const QString first = slash < 0 ? target.mid(1) : target.mid(1, slash - 1);
    if (first == kRepositoryName_LocalFile)
        return target;
    Manager *manager = Manager::InstancePtr();
    if ((manager && !manager->findRepository(first).isNull()) || !QFileInfo::exists(target))
        return target;
    return QLatin1Char('/') + kRepositoryName_LocalFile + QLatin1Char('/') + target;
}

} // namespace

void Resource::updateDirectTarget()
{
    if (resourceType() != ResourceType_Link)
        return;
    // Loading may announce the new asset and so resolve once more from
    // inside; that inner run applies the text and this one then stops.
    const AssetSP asset = this->asset();
    const auto *link = qobject_cast<const Link *>(asset.data());
    const QString text = link ? link->linkTarget() : QString();
    const QString absoluteTarget = link ? linkTargetIdentifier(link->absoluteLinkTarget()) : QString();

    ObjectMutexLocker locker(mutex());
    if (!m_directTargetHandle || text == m_appliedLinkTarget || !isAttachedToManager())
        return;
    const QString self = absoluteStringId();
    if (!text.isEmpty()) {
        ResourceHandle handle(absoluteTarget, static_cast<Resource *>(nullptr), false);
        ResourceSP target = handle.resource();
        bool cycle = false;
        if (target) {
            const ResourceSP finalTarget = target->referenceFinalTarget();
            const QString finalId = finalTarget ? finalTarget->absoluteStringId() : QString();
            if (isStringIdentifierParentOf(finalId, self)) {
                cycle = true;
                handle = ResourceHandle();
                target = ResourceSP();
            }
        }
        *m_directTargetHandle = handle;
        if (!target) {
            if (cycle) {
                m_assetErrorMessage = tr("Detected cyclic reference between resources:\n %1\n %2")
                                          .arg(withVisibleCharacters(self), withVisibleCharacters(text));
                LOG4CPLUS_WARN(logger(), "Hueloom::Brookhold::Resource::updateDirectTarget"
                                             << "(): " << m_assetErrorMessage);
            } else {
                m_assetErrorMessage
                    = tr("Cannot find linked target from:\n %1\nto:\n %2'\nVanished or not connected yet!")
                          .arg(withVisibleCharacters(self), withVisibleCharacters(text));
                LOG4CPLUS_DEBUG(logger(), "Hueloom::Brookhold::Resource::updateDirectTarget"
                                              << "(): " << m_assetErrorMessage);
            }
        }
        if (target.data() != m_boundDirectTarget) {
            const ResourceSP oldTarget = ResourceSP::fromLiving(m_boundDirectTarget);
            unbindFromDirectTarget(!target);
            if (target)
                bindToDirectTarget(ResourceLocked(target), oldTarget);
        }
    } else {
        *m_directTargetHandle = ResourceHandle();
        if (link)
            m_assetErrorMessage = tr("Link target is empty");
        unbindFromDirectTarget(true);
    }
    locker.unlock();

    if (Manager *manager = Manager::InstancePtr())
        manager->notifyParentChangedForChildHandlesOf(self);
    locker.relock();
    m_appliedLinkTarget = text;
}

void Resource::bindToDirectTarget(const ResourceLocked &target, const ResourceSP &oldTarget)
{
    Resource *resource = target.resource();
    if (!resource)
        return;
    {
        ObjectMutexLocker locker(mutex());
        m_assetErrorMessage.clear();
        m_boundDirectTarget = resource;
    }

    relayFromTarget(resource, this, static_cast<ObjectChanged2>(&Object::objectChanged), &Object::emitObjectChanged);
    relayFromTarget(resource, this, &Resource::assetChanged, &Resource::announceAssetChanged);
    relayFromTarget(resource, this, &Object::thumbnailChanged, &Object::emitThumbnailChanged);
    relayFromTarget(resource, this, &Object::objectChildAboutToBeMoved, &Object::emitChildAboutToBeMoved);
    relayFromTarget(resource, this, &Object::objectChildMoved, &Object::emitChildMoved);
    connect(resource, &Object::objectMoved, this, &Resource::onReferencedResourceMoved, Qt::DirectConnection);
    connect(resource, &Object::objectParentMoved, this, &Resource::onReferencedResourceMoved, Qt::DirectConnection);
    // The target's lock is held by the caller's ResourceLocked.
    resource->m_activeReferenceList.append(this);

    emitReferenceTargetChanged(this, oldTarget.data());
    notifyPropertyChanged("_boundDirectTarget");

    const ResourceSP finalTarget = referenceFinalTarget();
    if (finalTarget && finalTarget->isEmbeddedRepository() && isWatchingForSubresourcesWithEmbeddedData())
        finalTarget->asset();
}

void Resource::unbindFromDirectTarget(bool notify)
{
    Resource *target = nullptr;
    {
        ObjectMutexLocker locker(mutex());
        target = m_boundDirectTarget;
        if (target) {
            ObjectMutexLocker targetLocker(target->mutex());
            disconnect(target, nullptr, this, nullptr);
            target->m_activeReferenceList.removeAll(this);
            m_boundDirectTarget = nullptr;
        }
        m_appliedLinkTarget.clear();
    }
    if (target && notify) {
        emitReferenceTargetChanged(this, nullptr);
        notifyPropertyChanged("_boundDirectTarget");
    }
}

void Resource::onReferenceTargetAppeared()
{
    {
        ObjectMutexLocker locker(mutex());
        m_appliedLinkTarget.clear();
    }
    updateDirectTarget();
    emitReferenceTargetChanged(this, nullptr);
}

void Resource::onReferencedResourceMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    if (oldParent == newParent || !object)
        return;
    // When a common ancestor moved, the link moved along with its target:
    // resolve again at once instead of waiting for the next change.
    const bool movedAlong = object == this || isChildOfRecurent(object);
    {
        ObjectMutexLocker locker(mutex());
        Resource *target = m_boundDirectTarget;
        if (!target || (object != target && !target->isChildOfRecurent(object)))
            return;
        m_assetErrorMessage
            = tr("Cannot find linked target from:\n %1\nto:\n %2'\nTarget object has just been removed!")
                  .arg(withVisibleCharacters(absoluteStringId()), withVisibleCharacters(m_appliedLinkTarget));
    }
    unbindFromDirectTarget(true);
    if (movedAlong)
        updateDirectTarget();
}

void Resource::collectBrokenResources(QList<ResourceHandle> &list, bool recursive)
{
    if (isBeingMoved())
        return;
    const int type = resourceType();
    const bool repository = isRepository();
    bool broken = false;
    if (type == ResourceType_Link) {
        const ResourceSP finalTarget = referenceFinalTarget();
        broken = !finalTarget || finalTarget->resourceType() == ResourceType_Link;
    } else if (repository)
        broken = static_cast<Repository *>(this)->isMisconfigured();
    if (broken) {
        const QString id = absoluteStringId();
        bool listed = false;
        for (const ResourceHandle &handle : list) {
            if (handle.stringIdentifier() == id) {
                listed = true;
                break;
            }
        }
        if (!listed)
            list.append(ResourceHandle(id, this, false));
    }
    // Links and nested repositories are tested but not entered.
    if (type == ResourceType_Link || (repository && recursive))
        return;
    for (const ResourceSP &child : childResources()) {
        if (child)
            child->collectBrokenResources(list, true);
    }
}

} // namespace Brookhold
} // namespace Hueloom
