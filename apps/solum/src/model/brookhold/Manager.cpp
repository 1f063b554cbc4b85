/*
 * Keeps the repositories of the resource tree and turns identifiers and paths into resources.
 * Repositories and providers put under the manager arrive through onChildMoved, which lists or
 * wraps them, while load and save carry the list between the settings and the tree. Bound handles
 * sit in slots and dangling ones in a table, and onObjectChanged tries the dangling ones again
 * when an identifier changes. The manager's mutex guards these lists. A handle's mutex comes
 * before the manager's, so code that already holds the manager's may just try to lock a handle.
 */
#include "model/brookhold/Manager.h"

#include "base/Logging.h"
#include "model/base/AssetHelpers.h"
#include "model/base/ObjectMutex.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPair>
#include <QVector>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.Manager");
    return instance;
}

} // namespace

Manager::Manager()
{
    // Deleted by the main program, never through its count: hold one
    // reference on ourselves so that counting pointers to the manager never
    // bring it to zero.
    incReferences();
    // Direct connections run the handlers in the thread that moves or changes the object, before
    // that call returns. They are made ahead of the insertion below so that onChildMoved sees the
    // temporary repository and lists it too.
    connect(this, &Object::objectChildMoved, this, &Manager::onChildMoved, Qt::DirectConnection);
    connect(this, qOverload<Object *, const QString &>(&Object::objectChanged), this, &Manager::onObjectChanged,
            Qt::DirectConnection);
    m_temporaryRepository = new TemporaryRepository();
    // This reference is the manager's own, given back in the destructor: the pointer stays valid
    // whatever the tree does with its reference.
    m_temporaryRepository->incReferences();
    m_temporaryRepository->insertToParent(this, -1, false);
}

Manager::~Manager()
{
    // Walks a copy, because taking a repository out of the tree can shorten m_repositories through
    // onRepositoryRemoved.
    const QList<Repository *> repositories = this->repositories();
    for (Repository *repository : repositories) {
        disconnect(repository, nullptr, this, nullptr);
        repository->removeFromParent();
    }
    {
        ObjectMutexLocker locker(mutex());
        m_repositories.clear();
        m_danglingHandles.clear();
        // Slot -1 tells a handle that it has no place in the registry. Freed slots hold null and
        // are passed over.
        for (ResourceHandle *handle : qAsConst(m_activeHandles)) {
            if (handle)
                handle->m_activeSlot = -1;
        }
        m_activeHandles.clear();
        m_freeActiveSlots.clear();
        m_activeHandleCount = 0;
    }
    if (m_temporaryRepository)
        m_temporaryRepository->decReferences();
    m_temporaryRepository = nullptr;
}

bool Manager::isRepositoryAdded(Repository *repository) const
{
    ObjectMutexLocker locker(mutex());
    return m_repositories.contains(repository);
}

QList<Repository *> Manager::repositories() const
{
    return lockedProperty(m_repositories);
}

// Goes through the child objects instead of m_repositories: a counted pointer holds the child
// while it is cast and copied, so a repository removed on another thread meanwhile stays alive for
// the caller. The temporary repository is a child as well.
QList<RepositorySP> Manager::safeRepositories() const
{
    QList<RepositorySP> result;
    for (const ObjectSP &child : childObjects()) {
        if (auto *repository = qobject_cast<Repository *>(child.data()))
            result.append(RepositorySP(repository));
    }
    return result;
}

RepositorySP Manager::findRepository(const QString &stringIdentifier) const
{
    // Walks a referenced copy: a repository's own lock comes before the
    // manager's, and a repository being renamed asks us for its siblings.
    for (const RepositorySP &repository : safeRepositories()) {
        if (repository->isBeingMoved())
            continue;
        if (repository->stringIdentifier() == stringIdentifier) {
            LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::Manager::findRepository"
                                          << "(): repository found: '" << stringIdentifier << "'");
            return repository;
        }
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::Manager::findRepository"
                                  << "(): repository not found: '" << stringIdentifier << "'");
    return RepositorySP();
}

// The first repository that has a non-empty identifier for the path wins, so the order of the
// children decides between overlapping ones.
RepositorySP Manager::findRepositoryByPath(const QString &path) const
{
    for (const RepositorySP &repository : safeRepositories()) {
        if (repository->isBeingMoved())
            continue;
        if (!repository->getStringIdForPath(path).isEmpty())
            return repository;
    }
    return RepositorySP();
}

ResourceSP Manager::findResourceByPath(const QString &path, bool openTemporaryResourceIfNotFound) const
{
    // Paths come from stored identifiers: compare them in their canonical form.
    const QString cleanPath = path.isEmpty() ? path : QDir::cleanPath(path);
    for (const RepositorySP &repository : safeRepositories()) {
        if (repository->isBeingMoved())
            continue;
        if (ResourceSP resource = repository->findResourceByPath(cleanPath))
            return resource;
    }
    // Reached when no repository knows the path, so a file that belongs to a repository is not
    // opened a second time as a temporary resource.
    if (openTemporaryResourceIfNotFound && m_temporaryRepository && !cleanPath.isEmpty())
        return m_temporaryRepository->openTemporaryResource(cleanPath);
    return ResourceSP();
}

ResourceSP Manager::findResourceByStringId(const QString &stringId) const
{
    if (stringId.isEmpty())
        return ResourceSP();
    // The first segment picks the repository and the rest is looked up inside it. For "/proj/a/b"
    // start is 1 and slash is 5, so first is "proj" and "a/b" goes to that repository. Without a
    // further slash the repository itself is the result.
    const int start = stringId.startsWith(QLatin1Char('/')) ? 1 : 0;
    const int slash = stringId.indexOf(QLatin1Char('/'), start);
    const QString first = slash < 0 ? stringId.mid(start) : stringId.mid(start, slash - start);

    // After this reserved segment comes a file path, not an identifier, and a path outside the
    // repositories is opened as a temporary resource. This is why onRepositoryAdded lets no
    // repository keep the name.
    if (first == kRepositoryName_LocalFile) {
        if (slash < 0)
            return ResourceSP();
        return findResourceByPath(stringId.mid(slash + 1), true);
    }

    for (const RepositorySP &repository : safeRepositories()) {
        if (repository->isBeingMoved())
            continue;
        if (repository->stringIdentifier() != first)
            continue;
        if (slash < 0)
            return ResourceSP(repository.data());
        return repository->findResourceByStringId(stringId.mid(slash + 1));
    }
    return ResourceSP();
}

void Manager::load()
{
    ObjectMutexLocker locker(mutex());
    // Repositories leave and join while the manager stays locked.
    LockOrder::Exception exception("the manager loads its repositories under its own lock");
    // The old repositories go first, so loading again replaces them instead of adding to them. The
    // temporary one stays, since save does not write it and the settings could not bring it back.
    for (Repository *repository : repositories()) {
        if (static_cast<Resource *>(repository) != m_temporaryRepository)
            repository->removeFromParent();
    }

    QSettings settings;
    const int count = settings.beginReadArray(QStringLiteral("Brookholds"));
    LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::Manager::load"
                                  << "(): got " << count << " repositories to load");
    for (int index = 0; index < count; ++index) {
        settings.setArrayIndex(index);
        loadRepository(settings);
    }
    settings.endArray();
}

// Builds one repository from the array entry the caller has selected in settings. The provider is
// made from the entry's type and becomes the asset of a detached repository. That joins the tree
// last, after its definition has been read, so that onRepositoryAdded has an identifier and a name
// to compare.
bool Manager::loadRepository(QSettings &settings)
{
    const char *const method = "Hueloom::Brookhold::Manager::loadRepository";
    ObjectMutexLocker locker(m_settingsMutex);

    const QString type = settings.value(QStringLiteral("type")).toString();
    if (type.isEmpty()) {
        LOG4CPLUS_ERROR(logger(), method << "(): malformed repository definition - no type");
        return false;
    }
    ResourceProvider *provider = ResourceProvider::createByTypeId(type);
    if (!provider) {
        LOG4CPLUS_ERROR(logger(), method << "(): resource provider construction failed for type: '" << type << "'");
        return false;
    }

    ResourceSP repository = ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr);
    repository->setAsset(provider, false);

    QJsonObject definition;
    if (settings.contains(QStringLiteral("json"))) {
        const QByteArray text = settings.value(QStringLiteral("json")).toString().toUtf8();
        definition = QJsonDocument::fromJson(text).object();
    } else {
        // An entry without a json value has one settings key per field. The words true and false
        // become JSON booleans here: "true" turns into true, while "1" stays the text "1".
        for (const QString &key : settings.childKeys()) {
            const QVariant value = settings.value(key);
            const QString asText = value.toString();
            if (value.type() == QVariant::Bool || asText == QLatin1String("true") || asText == QLatin1String("false"))
                definition.insert(key,
                                  value.type() == QVariant::Bool ? value.toBool() : asText == QLatin1String("true"));
            else
                definition.insert(key, asText);
        }
    }
    provider->loadRepository(definition);
    LOG4CPLUS_DEBUG(logger(),
                    method << "(): loaded repository '" << repository->name() << "' of type '" << type << "'");
    // Insertion leads to onRepositoryAdded, which takes the manager's mutex and emits a signal.
    // The settings lock is let go first, because load takes the two in the other order, the
    // manager's first.
    locker.unlock();
    repository->insertToParent(this, -1, false);
    return true;
}

// Copies the list as counted pointers under the manager's mutex and lets go of it before asking
// the providers, which then run under the settings lock alone as far as this method is concerned.
// The temporary repository and repositories without a provider are not written.
void Manager::save()
{
    QList<RepositorySP> repositories;
    {
        ObjectMutexLocker locker(mutex());
        LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::Manager::save"
                                      << "(): got " << (m_repositories.size() - 1) << " repositories to save");
        for (Repository *repository : m_repositories)
            repositories.append(RepositorySP(repository));
    }

    ObjectMutexLocker locker(m_settingsMutex);
    QSettings settings;
    settings.beginWriteArray(QStringLiteral("Brookholds"));
    int counter = 0;
    for (const RepositorySP &repository : repositories) {
        if (static_cast<Resource *>(repository.data()) == m_temporaryRepository)
            continue;
        ResourceProviderSP provider = repository->resourceProvider();
        if (!provider)
            continue;
        // The index moves on just for written entries, so the array has no gaps: if the second of
        // three repositories is skipped, the others get 0 and 1.
        settings.setArrayIndex(counter);
        QJsonObject definition;
        provider->saveRepository(definition);
        // Drops every key of the entry, also those of an older format.
        settings.remove(QString());
        settings.setValue(QStringLiteral("type"), provider->typeId());
        settings.setValue(QStringLiteral("json"),
                          QString::fromUtf8(QJsonDocument(definition).toJson(QJsonDocument::Compact)));
        ++counter;
    }
    settings.endArray();
}

void Manager::readAgainWhatChangedOnDisk() const
{
    for (const ObjectSP &child : childObjects()) {
        if (auto *resource = qobject_cast<Resource *>(child.data()))
            resource->readAgainWhatChangedOnDisk();
    }
}

bool Manager::hasDanglingResources() const
{
    ObjectMutexLocker locker(mutex());
    return !m_danglingHandles.isEmpty();
}

QList<QString> Manager::getDanglingResources() const
{
    // A set, because several handles may wait for the same identifier. The order of the result is
    // therefore unspecified.
    QSet<QString> identifiers;
    {
        ObjectMutexLocker locker(mutex());
        for (auto it = m_danglingHandles.constBegin(); it != m_danglingHandles.constEnd(); ++it)
            identifiers.insert(it.value());
    }
    return identifiers.values();
}

int Manager::activeResourceHandleCount() const
{
    return lockedProperty(m_activeHandleCount);
}

// Gives the handle a slot, taking the one freed last before growing the vector. The vector's size
// equals the handle count plus the number of free slots. With A, B, C registered, removing B
// leaves A, null, C, slot 1 free and a count of 2, and the next handle goes into slot 1. A handle
// that is already registered keeps its slot.
void Manager::addActiveResourceHandle(ResourceHandle &handle)
{
    ObjectMutexLocker locker(mutex());
    if (isActiveResourceHandleLocked(handle.m_activeSlot, &handle))
        return;
    int slot;
    if (!m_freeActiveSlots.isEmpty()) {
        slot = m_freeActiveSlots.takeLast();
        m_activeHandles[slot] = &handle;
    } else {
        slot = m_activeHandles.size();
        m_activeHandles.append(&handle);
    }
    handle.m_activeSlot = slot;
    ++m_activeHandleCount;
}

// A handle that is not registered is ignored, so a second call has no effect. The slot is set to
// null instead of being erased, because erasing would shift the handles behind it away from the
// slots they remember.
void Manager::removeActiveResourceHandle(ResourceHandle &handle)
{
    ObjectMutexLocker locker(mutex());
    const int slot = handle.m_activeSlot;
    if (!isActiveResourceHandleLocked(slot, &handle))
        return;
    handle.m_activeSlot = -1;
    --m_activeHandleCount;
    if (m_activeHandleCount == 0) {
        // All gone: let the slots go too.
        m_activeHandles.clear();
        m_freeActiveSlots.clear();
        return;
    }
    m_activeHandles[slot] = nullptr;
    m_freeActiveSlots.append(slot);
}

// Compares addresses and does not read through handle, so it can be asked about a pointer whose
// object may be gone. The range check covers -1 and a slot number from before the vector was
// cleared.
bool Manager::isActiveResourceHandleLocked(int slot, const ResourceHandle *handle) const
{
    return slot >= 0 && slot < m_activeHandles.size() && m_activeHandles.at(slot) == handle;
}

// Registering a handle again replaces the identifier stored for it.
void Manager::addDanglingResourceHandle(ResourceHandle &handle)
{
    // The caller holds the handle's mutex, so its identifier is stable.
    ObjectMutexLocker locker(mutex());
    m_danglingHandles.insert(&handle, handle.m_stringIdentifier);
}

void Manager::removeDanglingResourceHandle(ResourceHandle &handle)
{
    ObjectMutexLocker locker(mutex());
    m_danglingHandles.remove(&handle);
}

void Manager::notifyParentChangedForChildHandlesOf(const QString &stringId)
{
    // The slash keeps siblings apart: for "repo/a" the prefix matches "repo/a/x" but not
    // "repo/ab/x". A handle to the resource itself does not match either.
    const QString prefix = stringId + QLatin1Char('/');
    // A deep copy: the live set changes on other threads while we walk.
    QVector<ResourceHandle *> handles;
    {
        ObjectMutexLocker locker(mutex());
        handles = QVector<ResourceHandle *>(m_activeHandles.constBegin(), m_activeHandles.constEnd());
    }
    for (int slot = 0; slot < handles.size(); ++slot) {
        ResourceHandle *handle = handles.at(slot);
        if (!handle)
            continue;
        // Only a handle that is still live and not busy on another thread is
        // touched; the manager never waits for a handle. One bound again
        // since the copy may sit in another slot.
        bool usable = false;
        {
            // Leaving the registry needs this mutex, so a handle found here cannot drop out before
            // its own mutex has been tried. Waiting for that mutex could deadlock with a thread
            // that holds a handle and wants the manager. The lock won here is adopted below and
            // released at the end of the round.
            ObjectMutexLocker locker(mutex());
            usable = (isActiveResourceHandleLocked(slot, handle) || m_activeHandles.contains(handle))
                     && tryLockObjectMutex(handle->m_mutex);
        }
        if (!usable)
            continue;
        ObjectMutexLocker handleLocker(handle->m_mutex, ObjectMutexLocker::Hold::Adopt);
        if (handle->m_stringIdentifier.startsWith(prefix, Qt::CaseSensitive))
            handle->resourceRemoved();
    }
}

// Sorts moves by whether the manager is the old or the new parent. A move within the manager
// changes just the order, so it neither lists nor removes a repository. Providers matter on the
// way in alone, when they still need a repository around them.
void Manager::onChildMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    if (oldParent == this || newParent == this) {
        if (auto *repository = qobject_cast<Repository *>(object)) {
            if (newParent != this) {
                // Taken out of the tree, or moved below another parent: either
                // way it no longer is one of ours.
                onRepositoryRemoved(repository);
            } else if (oldParent != this) {
                onRepositoryAdded(repository);
            }
        } else if (auto *provider = qobject_cast<ResourceProvider *>(object)) {
            if (newParent == this && oldParent != this)
                adoptProvider(provider);
        }
    }
    // A new parent changes the absolute identifier of the object, so handles that dangled may
    // match now.
    if (oldParent != newParent)
        onObjectChanged(object, QStringLiteral("stringIdentifier"));
}

// A script adds a folder by putting a new provider under the manager: it
// gets the repository resource the settings page would have made for it.
void Manager::adoptProvider(ResourceProvider *provider)
{
    // Keeps the provider alive between removeFromParent, which gives up the tree's reference, and
    // setAsset.
    const ResourceProviderSP held(provider);
    if (provider->owningResource())
        return;
    // The name falls back from the provider's own to the last part of its path and then to its
    // type: the path "/srv/art/brushes" gives "brushes". The identifier falls back to whatever
    // name came out of this.
    QString name = provider->name();
    if (name.isEmpty())
        name = QFileInfo(provider->configuration().value(QStringLiteral("path"))).fileName();
    if (name.isEmpty())
        name = provider->typeId();
    QString id = provider->stringIdentifier();
    if (id.isEmpty())
        id = name;
    const ResourceSP repository = ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr);
    if (!repository)
        return;
    repository->setName(name);
    repository->setStringIdentifier(id);
    // The provider leaves the manager before it becomes the repository's asset. Should this come
    // back through onChildMoved, nothing happens there, because the new parent is not the manager.
    provider->removeFromParent();
    repository->setAsset(provider, false);
    if (!provider->isEnabled())
        provider->setEnabled(true);
    repository->insertToParent(this, -1, false);
}

// Gives the repository an identifier and a name that differ from those already listed, then lists
// it. The reserved name is replaced first, so that the replacement also goes through the
// comparison with the others.
void Manager::onRepositoryAdded(Repository *repository)
{
    const char *const method = "Hueloom::Brookhold::Manager::onRepositoryAdded";
    ObjectMutexLocker locker(mutex());
    // The new repository is renamed under the manager's lock.
    LockOrder::Exception exception("an added repository is renamed under the manager's lock");
    if (m_repositories.contains(repository))
        return;
    if (repository->stringIdentifier() == kRepositoryName_LocalFile) {
        LOG4CPLUS_WARN(logger(), method << "(): '" << kRepositoryName_LocalFile
                                        << "' is not allowed to be used as a repository id");
        repository->setStringIdentifier(QStringLiteral("repo ") + kRepositoryName_LocalFile);
    }
    // Collected before the repository is appended, so it is not compared with itself.
    QStringList identifiers;
    QStringList names;
    for (Repository *listed : m_repositories) {
        identifiers.append(listed->stringIdentifier());
        names.append(listed->name());
    }
    repository->setStringIdentifier(AssetHelpers::uniqueImportName(identifiers, repository->stringIdentifier()));
    repository->setName(AssetHelpers::uniqueImportName(names, repository->name()));
    LOG4CPLUS_DEBUG(logger(), method << "(): repository added: '" << repository->name() << "' with id '"
                                     << repository->stringIdentifier() << "'");
    m_repositories.append(repository);
    // Slots of this signal may call back into the manager, so this method gives up its lock first.
    locker.unlock();
    emit repositoriesChanged();
}

void Manager::onRepositoryRemoved(Repository *repository)
{
    bool removed = false;
    {
        ObjectMutexLocker locker(mutex());
        removed = m_repositories.removeOne(repository);
    }
    // Signals a real change alone: a repository that was not listed changes nothing.
    if (removed)
        emit repositoriesChanged();
}

// Binds dangling handles to the resource that changed or to resources below it. The checks for the
// property and for an empty table come first, as this runs for each property change that reaches
// the manager.
void Manager::onObjectChanged(Object *object, const QString &property)
{
    if (property != QLatin1String("stringIdentifier") && property != QLatin1String("boundDirectTarget"))
        return;
    if (!hasDanglingResources())
        return;
    const ResourceSP resource = ResourceSP::fromLiving(qobject_cast<Resource *>(object));
    if (!resource)
        return;

    QList<QString> identifiers;
    getValidStringIdentifiersToResource(resource, identifiers, QString());
    if (identifiers.isEmpty())
        return;

    // A round binds at most one handle and then copies the table anew. It ends when a whole round
    // binds nothing, and a repeated round has taken an entry out of the table.
    for (bool bound = true; bound;) {
        bound = false;
        // A deep copy, not a shared one: other threads register and drop
        // dangling handles while we match.
        QVector<QPair<ResourceHandle *, QString>> dangling;
        {
            ObjectMutexLocker locker(mutex());
            dangling.reserve(m_danglingHandles.size());
            for (auto it = m_danglingHandles.constBegin(); it != m_danglingHandles.constEnd(); ++it)
                dangling.append(qMakePair(it.key(), QString(it.value().constData(), it.value().size())));
        }
        for (auto it = dangling.constBegin(); it != dangling.constEnd() && !bound; ++it) {
            const QString &handleId = it->second;
            ResourceSP target;
            // With the identifier "repo/a", a handle for "repo/a" gets the resource itself, and
            // one for "repo/a/b/c" gets what the resource finds under "b/c".
            for (const QString &identifier : identifiers) {
                if (!handleId.startsWith(identifier, Qt::CaseSensitive))
                    continue;
                if (handleId.size() == identifier.size())
                    target = resource;
                else if (handleId.at(identifier.size()) == QLatin1Char('/'))
                    target = resource->findResourceByStringId(handleId.mid(identifier.size() + 1));
                break;
            }
            if (!target)
                continue;

            ResourceHandle *handle = it->first;
            // Locks the target ahead of the manager's mutex, in keeping with the order in which a
            // resource's lock comes before the manager's.
            ResourceLocked locked(target);
            bool claimed = false;
            {
                ObjectMutexLocker locker(mutex());
                // Still dangling under the same identifier, and not busy: claim it.
                claimed = m_danglingHandles.value(handle) == handleId && m_danglingHandles.contains(handle)
                          && tryLockObjectMutex(handle->m_mutex);
                if (claimed)
                    m_danglingHandles.remove(handle);
            }
            if (!claimed)
                continue;
            ObjectMutexLocker handleLocker(handle->m_mutex, ObjectMutexLocker::Hold::Adopt);
            handle->resourceAppeared(locked);
            // Binding one handle can change the set: start again.
            bound = true;
        }
    }
}

} // namespace Brookhold
} // namespace Hueloom
