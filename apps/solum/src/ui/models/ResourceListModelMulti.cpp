/*
 * Fills the flat list with the children of several roots, one block of rows per root in the order
 * of m_roots. A Root counts its own rows, and offsetOf adds up the counts before it to find where
 * its block starts, so rowCount must change together with m_rows. onRootAppeared goes through the
 * roots to detach, resolve, connect and list them; afterwards the move and link slots update
 * single blocks. The shared m_rootEntry is the parent of the rows, and its busy flag holds off
 * relisting while children are being read.
 */
#include "ui/models/ResourceListModelMulti.h"

#include "model/base/Object.h"
#include "model/brookhold/Resource.h"

namespace Hueloom {
namespace Brookhold {

ResourceListModelMulti::ResourceListModelMulti(const QList<ResourceHandle *> &roots, bool showNullItem, QObject *parent)
    : ResourceListModel(ResourceHandle(), false, showNullItem, parent)
{
    // The base's own empty handle names the manager; only the given roots count.
    disconnect(&m_rootHandle, nullptr, this, nullptr);
    for (ResourceHandle *handle : roots) {
        if (!handle)
            continue;
        // The handle is copied before it is connected, so the assignment cannot reach the slots.
        // Roots live on the heap because the connections depend on the address of their handle,
        // which must not move.
        auto *root = new Root();
        root->handle = *handle;
        m_roots.append(root);
        connect(&root->handle, &ResourceHandle::objectAppeared, this, &ResourceListModelMulti::onRootAppeared);
        connect(&root->handle, &ResourceHandle::resourceChanged, this, &ResourceListModelMulti::onRootResourceChanged);
    }
    onRootAppeared();
}

ResourceListModelMulti::~ResourceListModelMulti()
{
    for (Root *root : qAsConst(m_roots))
        if (root->object)
            disconnect(root->object, nullptr, this, nullptr);
    qDeleteAll(m_roots);
}

int ResourceListModelMulti::offsetOf(const Root *root) const
{
    // With counts of 3, 0 and 4 the blocks start at 0, 3 and 3.
    int offset = 0;
    for (const Root *each : m_roots) {
        if (each == root)
            break;
        offset += each->rowCount;
    }
    return offset;
}

ResourceListModelMulti::Root *ResourceListModelMulti::rootOfObject(const QObject *object) const
{
    for (Root *root : m_roots)
        if (object && root->object == object)
            return root;
    return nullptr;
}

void ResourceListModelMulti::removeRootRows(Root *root)
{
    if (root->rowCount <= 0)
        return;
    const int offset = offsetOf(root);
    beginRemoveRows(QModelIndex(), offset, offset + root->rowCount - 1);
    removeEntries(offset, offset + root->rowCount - 1);
    root->rowCount = 0;
    root->startsWithNullItem = false;
    endRemoveRows();
}

void ResourceListModelMulti::detach(Root *root)
{
    removeRootRows(root);
    // Cuts the change, thumbnail, move and link connections in one go, so that attaching the same
    // object again does not call the slots twice.
    if (root->object)
        disconnect(root->object, nullptr, this, nullptr);
    root->object = nullptr;
}

void ResourceListModelMulti::listChildren(Root *root)
{
    // While this is set, onReferenceTargetChanged ignores link changes that the reads below may
    // raise, which would otherwise list the children a second time.
    m_rootEntry->busy = true;
    Object *listed = qobject_cast<Object *>(root->object);
    QString parentIdentifier;
    // A root that is a resource lists the children of its final target, so a link shows what it
    // points to; without a target it gets no child rows. The manager gives no parent identifier,
    // so its child "lib" gets "/lib".
    if (auto *resource = qobject_cast<Resource *>(root->object)) {
        const ResourceSP target = resource->referenceFinalTarget();
        listed = target.data();
        parentIdentifier = target ? target->absoluteStringId() : QString();
        if (target && target->isEmbeddedRepository() && !target->isLoaded() && !target->hasChildren()) {
            // Cleared before asset() is called, so that a link change raised by that call gets
            // through to onReferenceTargetChanged and lists the children then.
            m_rootEntry->busy = false;
            target->asset();
            return;
        }
    }
    QList<Entry *> entries;
    if (listed)
        for (const ObjectSP &child : listed->childObjects()) {
            auto *resource = qobject_cast<Resource *>(child.data());
            entries.append(
                newEntry(m_rootEntry, child.data(),
                         parentIdentifier + QLatin1Char('/') + (resource ? resource->stringIdentifier() : QString())));
        }
    // New rows go after those the block already has: with only the null item there, 4 children
    // take rows 1 to 4 and the count becomes 5.
    const int offset = offsetOf(root) + root->rowCount;
    m_rootEntry->busy = false;
    if (entries.isEmpty())
        return;
    beginInsertRows(QModelIndex(), offset, offset + entries.size() - 1);
    insertEntries(offset, entries);
    root->rowCount += entries.size();
    m_rootEntry->descendantCount = m_rows.size();
    endInsertRows();
}

void ResourceListModelMulti::onRootAppeared()
{
    for (Root *root : qAsConst(m_roots)) {
        detach(root);
        root->object = resolveRoot(root->handle);
        if (!m_rootEntry)
            m_rootEntry = newEntry(nullptr, nullptr, QString());
        // One null item, in row 0, counted with the first root attached.
        const bool nullShown = !m_rows.isEmpty() && !m_rows.first()->object;
        // A root that does not resolve adds no rows, so the offset is still 0 at the next one,
        // which can then take the null item.
        if (m_showNullItem && root->object && !nullShown && offsetOf(root) == 0) {
            beginInsertRows(QModelIndex(), 0, 0);
            insertEntries(0, {newEntry(m_rootEntry, nullptr, QString())});
            root->rowCount = 1;
            root->startsWithNullItem = true;
            endInsertRows();
        }
        if (!root->object)
            continue;
        QObject *object = root->object;
        connectRoot(object);
        connect(object, SIGNAL(objectMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)), this,
                SLOT(onRootMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        connect(object, SIGNAL(objectParentMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)),
                this, SLOT(onRootMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        connect(object, SIGNAL(objectChildMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)),
                this, SLOT(onChildMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        // A root need not be a Resource, and connecting to a missing signal fails with a warning.
        // indexOfSignal wants the normalized signature, hence no spaces in this text.
        if (object->metaObject()->indexOfSignal(
                "referenceTargetChanged(Hueloom::Brookhold::Resource*,Hueloom::Brookhold::Resource*)")
            >= 0)
            connect(
                object, SIGNAL(referenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)),
                this, SLOT(onReferenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)));
        listChildren(root);
    }
}

void ResourceListModelMulti::onRootResourceChanged()
{
    for (const Root *root : qAsConst(m_roots)) {
        if (resolveRoot(root->handle) != root->object) {
            onRootDisappeared();
            onRootAppeared();
            return;
        }
    }
}

void ResourceListModelMulti::onRootMoved(Object *object, Object *, int, Object *newParent, int)
{
    // A new parent means the object only changed place. Without one it was taken out, and a root
    // that is the object or lies below it loses its rows and connections.
    if (newParent)
        return;
    for (Root *root : qAsConst(m_roots)) {
        auto *rootObject = qobject_cast<Object *>(root->object);
        if (rootObject && object
            && (rootObject == object || rootObject->isChildOfRecurent(static_cast<const Object *>(object))))
            detach(root);
    }
}

void ResourceListModelMulti::onChildMoved(Object *object, Object *oldParent, int, Object *newParent, int newIndex)
{
    if (oldParent) {
        if (rootOfObject(object)) {
            onRootMoved(object, oldParent, -1, nullptr, -1);
        } else if (Root *root = rootOfObject(oldParent)) {
            const int row = rowForObject(object);
            if (row >= 0) {
                beginRemoveRows(QModelIndex(), row, row);
                removeEntries(row, row);
                --root->rowCount;
                endRemoveRows();
            }
        }
    }
    if (!newParent || rootOfObject(object))
        return;
    Root *root = rootOfObject(newParent);
    if (!root || rowForObject(object) >= 0 || !m_rootEntry)
        return;
    auto *resource = qobject_cast<Resource *>(object);
    const int offset = offsetOf(root);
    // With offset 0, a null item and 4 rows, new index 1 gives position 2, while index 9 is cut to
    // 4, the end of this root's block; without the cap the row could land among the next root's
    // rows.
    const int position = std::min(offset + newIndex + (root->startsWithNullItem ? 1 : 0), offset + root->rowCount);
    beginInsertRows(QModelIndex(), position, position);
    insertEntries(position, {newEntry(m_rootEntry, object, resource ? resource->absoluteStringId() : QString())});
    ++root->rowCount;
    endInsertRows();
}

void ResourceListModelMulti::onResourceChanged(Object *object, const QString &)
{
    if (!rootOfObject(object)) {
        const ObjectSP parent = object ? object->parentObject() : ObjectSP();
        if (!parent || !rootOfObject(parent.data()))
            return;
    }
    const int row = rowForObject(object);
    auto *resource = qobject_cast<Resource *>(object);
    if (row < 0 || !resource)
        return;
    // The shared root entry has an empty identifier, so joining parent and child as the base class
    // does would lose the path; the absolute identifier carries it.
    setEntryIdentifier(m_rows.at(row), resource->absoluteStringId());
    m_rows.at(row)->nameSortKey = QString();
    if (object != m_objectUnderTest) {
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed);
    }
}

void ResourceListModelMulti::onReferenceTargetChanged(Resource *resource, Resource *)
{
    Root *root = rootOfObject(resource);
    if (!root || !m_rootEntry || m_rootEntry->busy)
        return;
    // With offset 0 and 5 rows, rows 1 to 4 are removed. A block that holds the null item alone
    // has nothing to remove, and listChildren appends to it.
    const bool keepNull = root->startsWithNullItem;
    // The null item stays; only the children are listed again.
    if (keepNull && root->rowCount > 1) {
        const int offset = offsetOf(root);
        beginRemoveRows(QModelIndex(), offset + 1, offset + root->rowCount - 1);
        removeEntries(offset + 1, offset + root->rowCount - 1);
        root->rowCount = 1;
        endRemoveRows();
    } else if (!keepNull) {
        removeRootRows(root);
    }
    listChildren(root);
}

} // namespace Brookhold
} // namespace Hueloom
