/*
 * Holds the rows of a flat resource list, answers their roles and turns changes of the resources
 * into model signals. insertEntries and removeEntries alter m_rows together with two hashes, from
 * which rowForObject and rowForIdentifier find a row; rowOf renumbers the rows when an earlier
 * change made their numbers stale. A QModelIndex carries its Entry pointer, through which data()
 * reaches the resource and the values cached in the entry. The change slots look up the row, drop
 * outdated cached values and emit dataChanged. Callers of insertEntries and removeEntries must
 * send the begin and end notices themselves.
 */
#include "ui/models/ResourceListModel.h"

#include "model/base/Asset.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/ResourceRoleValues.h"

#include <QFileInfo>
#include <QIcon>
#include <QQmlEngine>

#include <algorithm>

namespace Hueloom {
namespace Brookhold {

namespace {

const char kContext[] = "Hueloom::Brookhold::ResourceListModel";

} // namespace

ResourceListModel::ResourceListModel(const ResourceHandle &root, bool watchEmbeddedData, bool showNullItem,
                                     QObject *parent)
    : QAbstractItemModel(parent)
    , m_watchEmbeddedData(watchEmbeddedData)
    , m_rootHandle(root)
    , m_showNullItem(showNullItem)
{
    qRegisterMetaType<ResourceHandleWeak>("Hueloom::Brookhold::ResourceHandleWeak");
    connect(&m_rootHandle, &ResourceHandle::objectAppeared, this, &ResourceListModel::onRootAppeared);
    connect(&m_rootHandle, &ResourceHandle::resourceChanged, this, &ResourceListModel::onRootResourceChanged);
}

ResourceListModel::~ResourceListModel()
{
    if (m_watched)
        m_watched->stopWatchingForSubresourcesWithEmbeddedData();
    // qDeleteAll frees the entries but leaves their pointers in the list, so contains can still
    // tell by address whether the root entry was a row and is already freed.
    qDeleteAll(m_rows);
    if (!m_rows.contains(m_rootEntry))
        delete m_rootEntry;
}

// ---- rows and their indexes

ResourceListModel::Entry *ResourceListModel::newEntry(Entry *parent, QObject *object,
                                                      const QString &stringIdentifier) const
{
    // The entry belongs to the caller and is in neither hash until insertEntries takes it. It only
    // borrows the object: freeing an entry leaves the object alone.
    auto *entry = new Entry();
    entry->parent = parent;
    entry->object = object;
    entry->stringIdentifier = stringIdentifier;
    return entry;
}

// An entry goes in under its object and under its target, so a change of either leads to the row.
// Both are multi-hashes because one object or identifier may appear in several rows.
void ResourceListModel::index(Entry *entry)
{
    if (entry->object)
        m_byObject.insert(entry->object, entry);
    if (entry->target)
        m_byObject.insert(entry->target, entry);
    m_byIdentifier.insert(entry->stringIdentifier, entry);
}

void ResourceListModel::unindex(Entry *entry)
{
    // Removal uses the values the entry holds now, so a listed entry must change its identifier
    // and target through setEntryIdentifier and setEntryTarget; otherwise an old key would go on
    // pointing to a freed entry.
    if (entry->object)
        m_byObject.remove(entry->object, entry);
    if (entry->target)
        m_byObject.remove(entry->target, entry);
    m_byIdentifier.remove(entry->stringIdentifier, entry);
}

void ResourceListModel::insertEntries(int position, const QList<Entry *> &entries)
{
    if (entries.isEmpty())
        return;
    for (int i = 0; i < entries.size(); ++i) {
        m_rows.insert(position + i, entries.at(i));
        index(entries.at(i));
    }
    // Inserting ahead of other rows shifts them; the flag puts the renumbering off until rowOf is
    // next asked, so a batch of 500 entries costs one pass.
    m_rowNumbersStale = true;
}

void ResourceListModel::removeEntries(int first, int last)
{
    // Going from last to first keeps the positions still to be visited unchanged: for rows 2 to 4,
    // taking 4 leaves 2 and 3 where they were.
    for (int i = last; i >= first; --i) {
        Entry *entry = m_rows.takeAt(i);
        unindex(entry);
        if (entry != m_rootEntry)
            delete entry;
    }
    m_rowNumbersStale = true;
}

void ResourceListModel::clearRows()
{
    if (m_rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    removeEntries(0, m_rows.size() - 1);
    endRemoveRows();
}

void ResourceListModel::setEntryIdentifier(Entry *entry, const QString &stringIdentifier)
{
    if (entry->stringIdentifier == stringIdentifier)
        return;
    // Presence in m_byIdentifier under the old key tells whether the entry is a row. The removal
    // has to come before the assignment, as the old key is lost afterwards; an entry that is not
    // listed stays out of the hash.
    const bool listed = m_byIdentifier.contains(entry->stringIdentifier, entry);
    if (listed)
        m_byIdentifier.remove(entry->stringIdentifier, entry);
    entry->stringIdentifier = stringIdentifier;
    entry->handle = ResourceHandleWeak();
    entry->nameSortKey = QString();
    if (listed)
        m_byIdentifier.insert(stringIdentifier, entry);
}

void ResourceListModel::setEntryTarget(Entry *entry, Object *target)
{
    const bool listed = m_byIdentifier.contains(entry->stringIdentifier, entry);
    if (listed && entry->target)
        m_byObject.remove(entry->target, entry);
    entry->target = target;
    if (listed && target)
        m_byObject.insert(target, entry);
}

int ResourceListModel::rowOf(const Entry *entry) const
{
    if (!entry)
        return -1;
    if (m_rowNumbersStale) {
        for (int i = 0; i < m_rows.size(); ++i)
            m_rows.at(i)->row = i;
        m_rowNumbersStale = false;
    }
    // The comparison with the list weeds out entries that are no rows, such as a root entry whose
    // row is still -1.
    const int row = entry->row;
    return row >= 0 && row < m_rows.size() && m_rows.at(row) == entry ? row : -1;
}

int ResourceListModel::rowForObject(const QObject *object) const
{
    int best = -1;
    // Equal keys sit next to each other in a QMultiHash, so the loop ends at the first different
    // key. Their order says nothing about row order, hence the search for the smallest row.
    for (auto it = m_byObject.constFind(object); it != m_byObject.constEnd() && it.key() == object; ++it) {
        const int row = rowOf(it.value());
        if (row >= 0 && (best < 0 || row < best))
            best = row;
    }
    return best;
}

int ResourceListModel::rowForIdentifier(const QString &stringIdentifier) const
{
    int best = -1;
    for (auto it = m_byIdentifier.constFind(stringIdentifier);
         it != m_byIdentifier.constEnd() && it.key() == stringIdentifier; ++it)
        best = std::max(best, rowOf(it.value()));
    return best;
}

ResourceListModel::Entry *ResourceListModel::entryOf(const QModelIndex &index) const
{
    // The pointer is the one createIndex stored. It is good only while the entry is in the list,
    // since removeEntries frees it.
    return index.isValid() ? static_cast<Entry *>(index.internalPointer()) : m_rootEntry;
}

// ---- item model

QModelIndex ResourceListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || parent.isValid() || row >= m_rows.size())
        return QModelIndex();
    return createIndex(row, column, m_rows.at(row));
}

QModelIndex ResourceListModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ResourceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ResourceListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QHash<int, QByteArray> ResourceListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    // NameRole is 0, the value of Qt::DisplayRole, so this replaces the default name "display",
    // and a view or proxy that reads the display role gets the resource name.
    names[NameRole] = "name";
    names[TargetNameRole] = "targetName";
    names[ShortNameRole] = "shortName";
    names[ShortTargetNameRole] = "shortTargetName";
    names[HandleRole] = "handle";
    names[HandlePtrRole] = "handlePtr";
    names[AssetPtrRole] = "assetPtr";
    names[TypeNameRole] = "typeName";
    names[TypeIntRole] = "typeInt";
    names[TargetTypeIntRole] = "targetTypeInt";
    names[StatusRole] = "status";
    names[StringIdRole] = "stringIdentifier";
    names[StringIdBaseRole] = "stringIdentifierBase";
    names[StringIdExtensionRole] = "stringIdentifierExtension";
    names[IsModifiedRole] = "isModified";
    names[IsBrokenRole] = "isBroken";
    names[IsVariantValidRole] = "isVariantValid";
    names[AssetErrorMessageRole] = "assetErrorMessage";
    return names;
}

QVariant ResourceListModel::data(const QModelIndex &index, int role) const
{
    Entry *entry = entryOf(index);
    if (!entry)
        return QVariant();
    auto *resource = qobject_cast<Resource *>(entry->object);
    if (!resource) {
        switch (role) {
        case NameRole:
        case Qt::EditRole:
        case TargetNameRole:
        case TypeNameRole:
        case StatusRole:
        case StringIdRole:
        case StringIdBaseRole:
        case StringIdExtensionRole:
        case AssetErrorMessageRole:
        case NameSortRole:
        case TargetNameSortRole:
        case TypeSortRole:
            return QString();
        case Qt::DecorationRole:
            return QIcon(QStringLiteral("icons:NullItem.png"));
        case ShortNameRole:
        case ShortTargetNameRole:
            return tr("None");
        case HandleRole:
            return QVariant::fromValue(m_emptyHandle);
        case HandlePtrRole:
            QQmlEngine::setObjectOwnership(const_cast<ResourceHandle *>(&m_emptyHandle), QQmlEngine::CppOwnership);
            return QVariant::fromValue(const_cast<ResourceHandle *>(&m_emptyHandle));
        case AssetPtrRole:
            return QVariant::fromValue(static_cast<Asset *>(nullptr));
        case TypeIntRole:
        case TargetTypeIntRole:
            return ResourceType_Unknown;
        case IsModifiedRole:
        case IsBrokenRole:
            return false;
        case IsVariantValidRole:
            return true;
        default:
            return QVariant();
        }
    }
    // The cache answers before the link target is resolved, which a sort would otherwise repeat at
    // each comparison.
    if (role == NameSortRole && !entry->nameSortKey.isNull())
        return entry->nameSortKey;
    const ResourceSP target = resource->referenceFinalTarget();
    const int targetType = target ? target->resourceType() : ResourceType_Unknown;
    auto sortKey = [&](const QString &text) {
        // "d" sorts before "f", so folders come first in ascending order, and links to folders
        // with them, as the type is the target's. A folder "Wood" under the parent "lib" gets
        // "dlib/Wood", a file of that name "flib/Wood".
        const bool folder = targetType == ResourceType_Directory || targetType == ResourceType_Repository;
        QString key = folder ? QStringLiteral("d") : QStringLiteral("f");
        if (entry->parent)
            key += entry->parent->stringIdentifier + QLatin1Char('/');
        return key + text;
    };
    switch (role) {
    case NameRole:
    case Qt::EditRole:
        return resource->name();
    case Qt::DecorationRole:
        return resource->thumbnail();
    case TargetNameRole:
        return ResourceRoleValues::targetName(*resource);
    case ShortNameRole:
        return ResourceRoleValues::shortText(resource->name());
    case ShortTargetNameRole:
        return ResourceRoleValues::shortText(ResourceRoleValues::targetName(*resource));
    case HandleRole:
    case HandlePtrRole:
        if (entry->handle.stringIdentifier().isEmpty())
            entry->handle.copyFrom(ResourceHandleWeak(entry->stringIdentifier, resource), true);
        if (role == HandleRole)
            return QVariant::fromValue(entry->handle);
        // The row owns the handle: a script that reads it through data()
        // must never collect it.
        QQmlEngine::setObjectOwnership(&entry->handle, QQmlEngine::CppOwnership);
        return QVariant::fromValue(static_cast<ResourceHandleWeak *>(&entry->handle));
    case AssetPtrRole: {
        Asset *asset = resource->asset().data();
        if (asset)
            QQmlEngine::setObjectOwnership(asset, QQmlEngine::CppOwnership);
        return QVariant::fromValue(asset);
    }
    case TypeNameRole:
        return ResourceRoleValues::typeText(*resource, kContext);
    case TypeIntRole:
        return resource->resourceType();
    case TargetTypeIntRole:
        return targetType;
    case StatusRole:
        return ResourceRoleValues::stateText(*resource, kContext);
    case StringIdRole:
        return resource->stringIdentifier();
    case StringIdBaseRole:
        return QFileInfo(resource->stringIdentifier()).completeBaseName();
    case StringIdExtensionRole:
        return QFileInfo(resource->stringIdentifier()).suffix();
    case IsModifiedRole:
        return resource->isModified();
    case IsBrokenRole: {
        // If the check makes the resource announce a change, onResourceChanged recognises the
        // object here and leaves out dataChanged, which could make views call data() again while
        // it is still running.
        m_objectUnderTest = resource;
        const bool broken = ResourceRoleValues::isBroken(*resource);
        m_objectUnderTest = nullptr;
        return broken;
    }
    case IsVariantValidRole:
        return true;
    case AssetErrorMessageRole:
        return resource->finalAssetErrorMessage();
    case NameSortRole:
        if (entry->nameSortKey.isNull())
            entry->nameSortKey = sortKey(resource->name());
        return entry->nameSortKey;
    case TargetNameSortRole:
        return sortKey(ResourceRoleValues::targetName(*resource));
    case TypeSortRole:
        // Two digits keep text order equal to numeric order from 0 to 99: "07" sorts before "12",
        // while "7" would come after it. The name then orders the rows of one type.
        return QString::asprintf("%02d", targetType) + resource->name();
    default:
        return QVariant();
    }
}

void ResourceListModel::setShowNullItem(bool show)
{
    // Takes effect at the next rebuild.
    m_showNullItem = show;
    emit showNullItemChanged();
}

// ---- roots

QObject *ResourceListModel::resolveRoot(const ResourceHandle &handle)
{
    if (handle.stringIdentifier().isEmpty())
        return Manager::InstancePtr();
    return handle.resource().data();
}

void ResourceListModel::connectRoot(QObject *root)
{
    // The text form of connect is needed because root is a plain QObject, which does not declare
    // these signals. Each call adds another connection, so a root must be disconnected before it
    // is connected anew, or the slots run twice.
    connect(root, SIGNAL(objectChanged(Hueloom::Object *, const QString &)), this,
            SLOT(onResourceChanged(Hueloom::Object *, const QString &)));
    connect(root, SIGNAL(thumbnailChanged(Hueloom::Object *)), this, SLOT(onThumbnailChanged(Hueloom::Object *)));
}

void ResourceListModel::updateEmbeddedWatch()
{
    if (!m_watchEmbeddedData)
        return;
    const ResourceSP resource = m_rootHandle.resource();
    // Returning early for the same resource keeps start and stop calls paired: the old resource is
    // stopped before m_watched is replaced, and the destructor stops the last one.
    if (resource == m_watched)
        return;
    if (m_watched)
        m_watched->stopWatchingForSubresourcesWithEmbeddedData();
    m_watched = resource;
    if (m_watched)
        m_watched->startWatchingForSubresourcesWithEmbeddedData();
}

void ResourceListModel::onRootResourceChanged()
{
    if (resolveRoot(m_rootHandle) != m_rootObject) {
        onRootDisappeared();
        onRootAppeared();
    }
}

void ResourceListModel::onRootAppeared()
{
    updateEmbeddedWatch();
}

void ResourceListModel::onRootDisappeared()
{
}

void ResourceListModel::onResourceChanged(Object *object, const QString &)
{
    const int row = rowForObject(object);
    if (row < 0 && object != m_rootObject)
        return;
    Entry *entry = row >= 0 ? m_rows.at(row) : m_rootEntry;
    auto *resource = qobject_cast<Resource *>(object);
    if (!entry || !resource)
        return;
    // A resource "oak.x" under the parent "lib/wood" becomes "lib/wood/oak.x"; an entry without a
    // parent takes the absolute identifier.
    setEntryIdentifier(entry, entry->parent
                                  ? entry->parent->stringIdentifier + QLatin1Char('/') + resource->stringIdentifier()
                                  : resource->absoluteStringId());
    // The name may have changed while the identifier did not, a case in which setEntryIdentifier
    // returns early and keeps the old key.
    entry->nameSortKey = QString();
    if (row >= 0 && object != m_objectUnderTest) {
        const QModelIndex changed = createIndex(row, 0, entry);
        emit dataChanged(changed, changed);
    }
}

void ResourceListModel::onThumbnailChanged(Object *object)
{
    const int row = rowForObject(object);
    if (row >= 0) {
        const QModelIndex changed = createIndex(row, 0, m_rows.at(row));
        emit dataChanged(changed, changed, {Qt::DecorationRole});
    }
    // The root's own picture has no row: a change notice needs a valid index.
}

} // namespace Brookhold
} // namespace Hueloom
