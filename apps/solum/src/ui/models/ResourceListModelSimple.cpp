/*
 * Shows the direct children of one root as a flat list, following the root's final target when the
 * root is a resource. The root entry is the parent of the rows but has no row itself, so its
 * descendantCount equals the number of rows. onRootAppeared resolves the root, connects its
 * signals and calls listChildren; afterwards onChildMoved changes single rows, while a new link
 * target clears and refills the list.
 */
#include "ui/models/ResourceListModelSimple.h"

#include "model/base/Object.h"
#include "model/brookhold/Resource.h"

namespace Hueloom {
namespace Brookhold {

ResourceListModelSimple::ResourceListModelSimple(const ResourceHandle &root, bool watchEmbeddedData, bool showNullItem,
                                                 QObject *parent)
    : ResourceListModel(root, watchEmbeddedData, showNullItem, parent)
{
    // Called here because the base constructor cannot dispatch to this override.
    onRootAppeared();
}

ResourceListModelSimple::~ResourceListModelSimple()
{
    if (m_rootObject)
        disconnect(m_rootObject, nullptr, this, nullptr);
}

// Can run repeatedly: rows and connections of the previous root go before the handle is resolved
// again, so no signal is connected twice. If the handle does not resolve, an entry still exists
// but the list has no rows.
void ResourceListModelSimple::onRootAppeared()
{
    clearRows();
    if (m_rootObject)
        disconnect(m_rootObject, nullptr, this, nullptr);
    // The rows name this entry as their parent, so it is deleted after they are cleared.
    delete m_rootEntry;
    m_rootEntry = nullptr;
    m_rootObject = resolveRoot(m_rootHandle);
    m_rootEntry = newEntry(nullptr, m_rootObject, m_rootHandle.stringIdentifier());
    if (m_rootObject) {
        connectRoot(m_rootObject);
        connect(m_rootObject, SIGNAL(objectMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)),
                this, SLOT(onRootMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        connect(m_rootObject,
                SIGNAL(objectParentMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)), this,
                SLOT(onRootMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        connect(m_rootObject,
                SIGNAL(objectChildMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)), this,
                SLOT(onChildMoved(Hueloom::Object *, Hueloom::Object *, int, Hueloom::Object *, int)));
        // The signal is connected just for a Resource, as other objects need not have it.
        if (qobject_cast<Resource *>(m_rootObject))
            connect(m_rootObject,
                    SIGNAL(referenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)),
                    this,
                    SLOT(onReferenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)));
        listChildren();
    }
    ResourceListModel::onRootAppeared();
}

// Needs an existing m_rootEntry and a cleared list, because the new rows are inserted at 0.
void ResourceListModelSimple::listChildren()
{
    // Keeps onReferenceTargetChanged from starting another listing while this one resolves the
    // target.
    m_rootEntry->busy = true;
    Object *listed = qobject_cast<Object *>(m_rootObject);
    ResourceSP target;
    if (auto *resource = qobject_cast<Resource *>(m_rootObject)) {
        target = resource->referenceFinalTarget();
        // Null when the resource has no final target; then at most the null row is listed.
        listed = target.data();
        // An embedded repository lists its children once its asset has loaded
        // them; they arrive as insertions.
        if (target && target->isEmbeddedRepository() && !target->isLoaded() && !target->hasChildren()) {
            // Cleared before the asset is requested, so a target change signalled from there is
            // not ignored.
            m_rootEntry->busy = false;
            target->asset();
            return;
        }
    }
    QList<Entry *> entries;
    if (m_showNullItem)
        entries.append(newEntry(m_rootEntry, nullptr, QString()));
    if (listed)
        for (const ObjectSP &child : listed->childObjects()) {
            auto *resource = qobject_cast<Resource *>(child.data());
            entries.append(newEntry(m_rootEntry, child.data(),
                                    m_rootEntry->stringIdentifier + QLatin1Char('/')
                                        + (resource ? resource->stringIdentifier() : QString())));
        }
    m_rootEntry->busy = false;
    // An empty range cannot be announced to Qt.
    if (entries.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, entries.size() - 1);
    insertEntries(0, entries);
    m_rootEntry->descendantCount = m_rows.size();
    endInsertRows();
}

// Leaves m_rootHandle alone, so the root can appear again later.
void ResourceListModelSimple::onRootDisappeared()
{
    if (!m_rootObject && !m_rootEntry)
        return;
    clearRows();
    delete m_rootEntry;
    m_rootEntry = nullptr;
    if (m_rootObject)
        disconnect(m_rootObject, nullptr, this, nullptr);
    m_rootObject = nullptr;
}

// Serves moves of the root and of its parents. The rows stay valid under a new parent; a null
// newParent means removal and empties the list.
void ResourceListModelSimple::onRootMoved(Object *, Object *, int, Object *newParent, int)
{
    if (!newParent)
        onRootDisappeared();
}

// A move within the same parent passes through both halves, first losing its row and then getting
// a new one.
void ResourceListModelSimple::onChildMoved(Object *object, Object *oldParent, int, Object *newParent, int newIndex)
{
    if (!m_rootEntry)
        return;
    // The root's children, or its target's when it is a link.
    QObject *listed = m_rootObject;
    // Without a final target, `listed` stays the root itself.
    if (auto *resource = qobject_cast<Resource *>(m_rootObject))
        if (const ResourceSP target = resource->referenceFinalTarget())
            listed = target.data();
    if (oldParent && (oldParent == m_rootObject || oldParent == listed)) {
        const int row = rowForObject(object);
        if (row >= 0) {
            beginRemoveRows(QModelIndex(), row, row);
            removeEntries(row, row);
            endRemoveRows();
        }
    }
    // The row test prevents a second row for an object that is already listed.
    if (newParent && (newParent == m_rootObject || newParent == listed) && rowForObject(object) < 0) {
        auto *resource = qobject_cast<Resource *>(object);
        // The null row shifts children by one: newIndex 2 among 5 rows gives 3. The upper bound
        // matters while the list is still empty, where newIndex 0 gives min(1, 0) = 0.
        const int position = std::min(newIndex + (m_showNullItem ? 1 : 0), int(m_rows.size()));
        beginInsertRows(QModelIndex(), position, position);
        insertEntries(position, {newEntry(m_rootEntry, object,
                                          m_rootEntry->stringIdentifier + QLatin1Char('/')
                                              + (resource ? resource->stringIdentifier() : QString()))});
        endInsertRows();
    }
    m_rootEntry->descendantCount = m_rows.size();
}

// Passes on changes of the root and of objects whose parent is the root; others are dropped before
// the base sees them.
void ResourceListModelSimple::onResourceChanged(Object *object, const QString &property)
{
    if (object != m_rootObject) {
        const ObjectSP parent = object ? object->parentObject() : ObjectSP();
        if (!parent || parent.data() != m_rootObject)
            return;
    }
    ResourceListModel::onResourceChanged(object, property);
}

void ResourceListModelSimple::onReferenceTargetChanged(Resource *resource, Resource *)
{
    if (resource != m_rootObject || !m_rootEntry || m_rootEntry->busy)
        return;
    // The root entry survives; just its rows are replaced, and listChildren resolves the new
    // target itself.
    clearRows();
    listChildren();
}

} // namespace Brookhold
} // namespace Hueloom
