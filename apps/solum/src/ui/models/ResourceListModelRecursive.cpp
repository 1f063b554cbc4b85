/*
 * Keeps a root and its subtree as one flat list in which a parent comes directly before its
 * descendants. An entry's descendantCount says how many of the rows after it belong to it, so its
 * subtree ends at its own row plus that count. onRootAppeared builds the list through fill, and
 * later moves and link changes go through addObject, removeRange and removeSubtree. These announce
 * their rows to Qt and correct the counts up the parent chain, because later positions are
 * computed from those counts.
 */
#include "ui/models/ResourceListModelRecursive.h"

#include "model/base/Object.h"
#include "model/brookhold/Resource.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger &logger()
{
    // Created at the first call rather than during static initialisation, then reused.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.List.Recursive");
    return instance;
}

// Joins with a slash: "lib" and a child "red" give "lib/red". An object that is not a Resource,
// null included, adds just the slash.
QString identifierBelow(const QString &parentIdentifier, QObject *object)
{
    auto *resource = qobject_cast<Resource *>(object);
    return parentIdentifier + QLatin1Char('/') + (resource ? resource->stringIdentifier() : QString());
}

} // namespace

ResourceListModelRecursive::ResourceListModelRecursive(const ResourceHandle &root, bool watchEmbeddedData,
                                                       bool showNullItem, QObject *parent)
    : ResourceListModel(root, watchEmbeddedData, showNullItem, parent)
{
    // A virtual call in the base constructor would not reach this override, so the first fill
    // happens here.
    onRootAppeared();
}

ResourceListModelRecursive::~ResourceListModelRecursive()
{
    if (m_rootObject)
        disconnect(m_rootObject, nullptr, this, nullptr);
}

// The root counts as below itself. For a null object, or while the root is unresolved, the answer
// is false.
bool ResourceListModelRecursive::isBelowRoot(const Object *object) const
{
    auto *root = qobject_cast<Object *>(m_rootObject);
    return object && root && (object == root || object->isChildOfRecurent(static_cast<const Object *>(root)));
}

// Rebuilds from nothing and may run again for the same handle. Old connections go first, or a
// second run on the same object would make the slots fire twice per signal. An unresolved handle
// still gives a root row, plus the null row if it is wanted.
void ResourceListModelRecursive::onRootAppeared()
{
    const bool trace = logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL);
    // The quote opened here is closed by the trace lines below.
    const std::string name = "Hueloom::Brookhold::ResourceListModelRecursive::onRootAppeared(): '"
                             + m_rootHandle.stringIdentifier().toStdString();
    if (trace)
        LOG4CPLUS_TRACE(logger(), name << "'");
    clearRows();
    if (m_rootObject)
        disconnect(m_rootObject, nullptr, this, nullptr);
    if (m_rootEntry && !m_rows.contains(m_rootEntry))
        delete m_rootEntry;
    m_rootObject = resolveRoot(m_rootHandle);
    if (trace)
        LOG4CPLUS_TRACE(logger(), name << "' - fillHierarchyForNode");
    m_rootEntry = newEntry(nullptr, m_rootObject, m_rootHandle.stringIdentifier());
    // fill appends what lies below its entry, so the root's own row goes in first. The list is
    // therefore never empty, and the last index announced below is at least 0.
    QList<Entry *> rows{m_rootEntry};
    QSet<const QObject *> shown;
    fill(m_rootEntry, rows, shown);
    if (m_rootObject) {
        connectRoot(m_rootObject);
        const char *moved = SIGNAL(objectMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int));
        connect(m_rootObject, moved, this, SLOT(onRootDisappeared()));
        connect(m_rootObject,
                SIGNAL(objectParentMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)), this,
                SLOT(onRootDisappeared()));
        connect(m_rootObject,
                SIGNAL(objectChildMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)), this,
                SLOT(onChildMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        // The root may be an object without this signal, and a string-based connect would then
        // fail at run time. indexOfSignal expects the normalised signature, hence no spaces around
        // the asterisks and the comma.
        if (m_rootObject->metaObject()->indexOfSignal(
                "referenceTargetChanged(Hueloom::Brookhold::Resource*,Hueloom::Brookhold::Resource*)")
            >= 0)
            connect(m_rootObject,
                    SIGNAL(referenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)),
                    this,
                    SLOT(onReferenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)));
    }
    if (trace)
        LOG4CPLUS_TRACE(logger(), name << "' - insertRows");
    beginInsertRows(QModelIndex(), 0, rows.size() - 1);
    insertEntries(0, rows);
    endInsertRows();
    if (trace)
        LOG4CPLUS_TRACE(logger(), name << "' - end");
    ResourceListModel::onRootAppeared();
}

// Walks down recursively without touching m_rows. The count comes from the growth of `rows`: 4
// rows at the start and 7 at the end make a descendantCount of 3.
void ResourceListModelRecursive::fill(Entry *entry, QList<Entry *> &rows, QSet<const QObject *> &shown)
{
    const int start = rows.size();
    // While this is set, onReferenceTargetChanged leaves the entry alone, so a change signalled
    // during the walk cannot start a second fill of it.
    entry->busy = true;
    if (entry == m_rootEntry && m_showNullItem)
        rows.append(newEntry(entry, nullptr, QString()));
    Object *listed = qobject_cast<Object *>(entry->object);
    setEntryTarget(entry, nullptr); // so that the entry does not find itself
    if (auto *resource = qobject_cast<Resource *>(entry->object)) {
        const ResourceSP target = resource->referenceFinalTarget();
        if (target && target.data() != resource) {
            // A link to something shown elsewhere stays collapsed: no row twice,
            // and no cycle.
            if (rowForObject(target.data()) >= 0 || shown.contains(target.data()) || isBelowRoot(target.data())) {
                // Usually 0, but 1 for a root link whose null row was appended above.
                entry->descendantCount = rows.size() - start;
                entry->busy = false;
                return;
            }
            setEntryTarget(entry, target.data());
            shown.insert(target.data());
            listed = target.data();
        }
        // For a link, the embedded test applies to what it shows, not to the link itself.
        const ResourceSP displayed = target ? target : ResourceSP(resource);
        if (!m_watchEmbeddedData && displayed->isEmbeddedRepository())
            listed = nullptr;
    }
    if (listed) {
        for (const ObjectSP &child : listed->childObjects()) {
            // The path runs through the entry, so children reached by a link are named by the
            // link's path.
            Entry *childEntry = newEntry(entry, child.data(), identifierBelow(entry->stringIdentifier, child.data()));
            shown.insert(child.data());
            rows.append(childEntry);
            fill(childEntry, rows, shown);
        }
    }
    entry->descendantCount = rows.size() - start;
    entry->busy = false;
}

// Starts with the entry it is given. Callers pass the parent when the entry's own count is already
// right, and the entry itself when rows below it have gone.
void ResourceListModelRecursive::adjustAncestors(Entry *entry, int delta)
{
    for (Entry *ancestor = entry; ancestor; ancestor = ancestor->parent)
        ancestor->descendantCount += delta;
}

// Expects no rows below the entry yet, and `row` to be the one right after it. A collapsed link
// with count 0 that fills to 3 rows adds 3 to its parent and to everything above.
void ResourceListModelRecursive::insertSubtree(Entry *entry, int row)
{
    const int before = entry->descendantCount;
    QList<Entry *> rows;
    QSet<const QObject *> shown;
    fill(entry, rows, shown);
    // fill() counted the entry's own subtree; its ancestors grow by as much.
    if (entry->parent)
        adjustAncestors(entry->parent, rows.size() - before);
    // Qt requires the last row of an insertion not to lie before the first.
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), row, row + rows.size() - 1);
    insertEntries(row, rows);
    endInsertRows();
}

// `entry` is the parent of the removed rows, not one of them. Link targets are collected before
// the removal, while the entries can still be read, and just those with a parent, since others
// have no place to return to.
void ResourceListModelRecursive::removeRange(int first, int last, Entry *entry, QList<ObjectSP> *targets)
{
    if (last < first)
        return;
    if (targets) {
        for (int row = first; row <= last; ++row) {
            Entry *each = m_rows.at(row);
            if (each->target && each->target->hasParent()) {
                targets->append(ObjectSP(each->target));
                // Rows below an expanded link come back with its target, so they are skipped.
                row += each->descendantCount;
            }
        }
    }
    beginRemoveRows(QModelIndex(), first, last);
    removeEntries(first, last);
    endRemoveRows();
    adjustAncestors(entry, -(last - first + 1));
}

// Collapses the entry: with row 5 and count 3, rows 6 to 8 go and its own count drops to 0. An
// entry without a row is ignored.
void ResourceListModelRecursive::removeSubtree(Entry *entry, QList<ObjectSP> *targets)
{
    const int row = rowOf(entry);
    if (row < 0)
        return;
    const int count = entry->descendantCount;
    // Rows below the entry, the entry staying.
    if (count > 0) {
        if (targets) {
            for (int each = row + 1; each <= row + count; ++each) {
                Entry *below = m_rows.at(each);
                if (below->target && below->target->hasParent()) {
                    targets->append(ObjectSP(below->target));
                    each += below->descendantCount;
                }
            }
        }
        beginRemoveRows(QModelIndex(), row + 1, row + count);
        removeEntries(row + 1, row + count);
        endRemoveRows();
        adjustAncestors(entry, -count);
    }
}

// Does nothing for an object that already has a row, so callers may offer the same one twice. The
// entry is inserted alone first, then its subtree.
void ResourceListModelRecursive::addObject(Object *object, Object *parent, int childIndex)
{
    if (!object || rowForObject(object) >= 0)
        return;
    auto *parentResource = qobject_cast<Resource *>(parent);
    if (!m_watchEmbeddedData && parentResource && parentResource->isEmbeddedRepository())
        return;
    const int parentRow = rowForObject(parent);
    if (parentRow < 0) {
        // Shown through a link: the first link with a row expands again.
        if (auto *resource = qobject_cast<Resource *>(object)) {
            for (const ResourceSP &reference : resource->activeReferences()) {
                const int linkRow = rowForObject(reference.data());
                if (linkRow >= 0) {
                    Entry *link = m_rows.at(linkRow);
                    removeSubtree(link, nullptr);
                    insertSubtree(link, linkRow + 1);
                    return;
                }
            }
        }
        return;
    }
    Entry *parentEntry = m_rows.at(parentRow);
    // The first child follows its parent directly, or comes after the null row under the root.
    int position = parentRow + 1;
    if (parentEntry == m_rootEntry && m_showNullItem)
        ++position;
    // Steps over whole subtrees of earlier siblings. With the parent at row 4 and two children
    // having 0 and 2 descendants, childIndex 2 moves position from 5 to 6 and then to 9.
    for (int i = 0; i < childIndex && position < parentRow + 1 + parentEntry->descendantCount; ++i)
        position += m_rows.at(position)->descendantCount + 1;
    Entry *entry = newEntry(parentEntry, object, identifierBelow(parentEntry->stringIdentifier, object));
    beginInsertRows(QModelIndex(), position, position);
    insertEntries(position, {entry});
    // Counts just the new row; insertSubtree adds the rows below it to the ancestors.
    adjustAncestors(parentEntry, 1);
    endInsertRows();
    insertSubtree(entry, position + 1);
}

// Handles removal, insertion and moves inside the list: the old place is cleared first, because
// addObject ignores an object that still has a row.
void ResourceListModelRecursive::onChildMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    if (!m_rootEntry)
        return;
    if (oldParent && object != m_rootObject) {
        const int row = rowForObject(object);
        Entry *entry = row >= 0 ? m_rows.at(row) : nullptr;
        // rowForObject also finds a link by its target, so this tells the object's own row from a
        // link showing it.
        if (entry && entry != m_rootEntry && entry->object == object) {
            QList<ObjectSP> targets;
            if (entry->target && entry->target->hasParent())
                targets.append(ObjectSP(entry->target));
            // The entry is inside the range, so the counts are corrected from its parent upwards.
            removeRange(row, row + entry->descendantCount, entry->parent, &targets);
            // What only the removed rows showed comes back at its own place.
            for (const ObjectSP &target : targets)
                addObject(target.data(), target->parentObject().data(), target->childIndex());
        } else if (entry && entry != m_rootEntry) {
            // A link showed the object: the link stays, collapsed.
            removeSubtree(entry, nullptr);
            // Without this the link would still be found for the object, and addObject below would
            // not give it a row of its own.
            setEntryTarget(entry, nullptr);
        }
    }
    if (newParent)
        addObject(object, newParent, object ? object->childIndex() : -1);
}

void ResourceListModelRecursive::onReferenceTargetChanged(Resource *resource, Resource *oldTarget)
{
    const int row = rowForObject(resource);
    if (row < 0)
        return;
    Entry *entry = m_rows.at(row);
    if (entry->busy)
        return;
    const ResourceSP target = resource->referenceFinalTarget();
    // A resource that resolves to itself counts as having no target, the same rule as in fill.
    Object *newTarget = target && target.data() != resource ? target.data() : nullptr;
    if (newTarget == entry->target)
        return;
    QList<ObjectSP> remembered;
    if (oldTarget && oldTarget->hasParent())
        remembered.append(ObjectSP(oldTarget));
    removeSubtree(entry, remembered.isEmpty() ? &remembered : nullptr);
    // fill resolves the target again and decides whether the link expands or stays collapsed.
    insertSubtree(entry, row + 1);
    for (const ObjectSP &each : remembered)
        addObject(each.data(), each->parentObject().data(), each->childIndex());
}

// m_rootHandle is kept, so onRootAppeared can resolve it again. A null m_rootEntry marks the empty
// state, in which onChildMoved does nothing.
void ResourceListModelRecursive::onRootDisappeared()
{
    if (!m_rootEntry)
        return;
    clearRows();
    delete m_rootEntry;
    m_rootEntry = nullptr;
    if (m_rootObject)
        disconnect(m_rootObject, nullptr, this, nullptr);
    m_rootObject = nullptr;
}

} // namespace Brookhold
} // namespace Hueloom
