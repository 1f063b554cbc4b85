/*
 * Implements the shared half of a canvas object, mainly its embedded source: a handle to a folder
 * in the project's assets directory that is made on demand. embeddedSourceEnsureExists restores or
 * creates the folder, the collect functions report it to searches by resource, and finalizeClone
 * gives a copied object a folder of its own. The handle is guarded by the object's mutex and is
 * mutable because a const method may create the folder.
 */
#include "model/canvas/obobjectwithstate.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

ObjectWithState::ObjectWithState(Document *document)
    : m_owningDocument(document)
{
}

// The embedded source is not copied, so a clone does not start out on its origin's folder;
// finalizeClone makes one for it.
ObjectWithState::ObjectWithState(const ObjectWithState &other, Document *document)
    : Object(other)
    , m_owningDocument(document)
{
}

ObjectWithState::~ObjectWithState() = default;

Document *ObjectWithState::owningDocument() const
{
    return m_owningDocument.data();
}

ObjectState *ObjectWithState::createState(Variation *)
{
    return nullptr;
}

QString ObjectWithState::embeddedSourceBaseName() const
{
    return tr("Source");
}

Brookhold::ResourceHandle ObjectWithState::embeddedSource() const
{
    return lockedProperty(m_embeddedSource);
}

bool ObjectWithState::hasEmbeddedSource() const
{
    ObjectMutexLocker locker(mutex());
    return !m_embeddedSource.stringIdentifier().isEmpty();
}

void ObjectWithState::setEmbeddedSource(const Brookhold::ResourceHandle &handle)
{
    updateHandleProperty(m_embeddedSource, handle, &ObjectWithState::embeddedSourceChanged,
                         QStringLiteral("embeddedSource"));
}

// Tries the least change first: a live handle is returned at once, a missing folder is made again
// under its old identifier, and only then is a new one created. A failed creation leaves an empty
// handle.
Brookhold::ResourceHandle ObjectWithState::embeddedSourceEnsureExists() const
{
    ObjectMutexLocker locker(mutex());
    if (!m_embeddedSource.isDangling())
        return m_embeddedSource;

    // Without a document in a project there is nowhere to make the folder:
    // the handle is returned as it stands.
    Document *document = owningDocument();
    Project *project = document ? document->owningProject() : nullptr;
    if (!project)
        return m_embeddedSource;

    const Brookhold::ResourceHandle assets = project->assetsDirectory();
    const QString &assetsId = assets.stringIdentifier();
    const QString sourceId = m_embeddedSource.stringIdentifier();
    if (!sourceId.isEmpty() && Brookhold::isStringIdentifierParentOf(assetsId, sourceId)) {
        // The extra 1 skips the separator: "proj/assets" and "proj/assets/Source" give "Source".
        // For equal identifiers the result is empty and no directory is made.
        const QString relativePath = sourceId.mid(assetsId.size() + 1);
        const Brookhold::ResourceSP assetsResource = assets.resource();
        if (assetsResource && !relativePath.isEmpty())
            assetsResource->createSubDirectory(relativePath, true);
    }
    // Checked again, because making the directory may have given the handle something to resolve
    // to.
    if (!m_embeddedSource.isDangling())
        return m_embeddedSource;

    const Brookhold::ResourceSP folder = Operations::createEmbeddedResource(*document, embeddedSourceBaseName());
    if (!folder) {
        m_embeddedSource.copyFrom(Brookhold::ResourceHandle(false), false);
        return m_embeddedSource;
    }
    m_embeddedSource.copyFrom(Brookhold::ResourceHandle(folder), false);
    if (!m_embeddedSource.stringIdentifier().isEmpty()) {
        auto *self = const_cast<ObjectWithState *>(this);
        emit self->embeddedSourceChanged();
        notifyPropertyChanged(QStringLiteral("_embeddedSource"));
    }
    return m_embeddedSource;
}

void ObjectWithState::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                          QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    // The match is by parentage of identifiers, so asking for a folder further up finds the object
    // too. An object already listed is not added twice.
    if (Brookhold::isStringIdentifierParentOf(handle.stringIdentifier(), m_embeddedSource.stringIdentifier())
        && !objects.contains(this))
        objects.append(this);
}

void ObjectWithState::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    const QString &id = m_embeddedSource.stringIdentifier();
    if (id.isEmpty())
        return;
    // Compared by identifier, so two handles to one folder give a single entry.
    for (const Brookhold::ResourceHandle &handle : handles) {
        if (handle.stringIdentifier() == id)
            return;
    }
    handles.append(m_embeddedSource);
}

void ObjectWithState::replaceResource(const Brookhold::ResourceHandle &, const Brookhold::ResourceHandle &)
{
}

void ObjectWithState::cloneEmbeddedFolderFrom(const ObjectWithState &other)
{
    const Brookhold::ResourceHandle otherSource = other.embeddedSource();
    const Brookhold::ResourceHandle ownSource = embeddedSourceEnsureExists();
    const Brookhold::ResourceSP ownFolder = ownSource.resource();
    if (ownFolder)
        ownFolder->cloneChildrenFrom(otherSource.resource().data(), false, false);
    // Comes last, once the children are in place, so that a subclass can turn its references from
    // the old folder to the copied files.
    replaceResource(otherSource, embeddedSource());
}

void ObjectWithState::finalizeClone(const ObjectWithState &other)
{
    // Signals during the finalisation may take and drop counted pointers to
    // this object while nothing else holds it yet.
    incReferences();
    if (!other.embeddedSource().stringIdentifier().isEmpty())
        cloneEmbeddedFolderFrom(other);
    decReferencesInConstructor();
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obobjectwithstate.cpp"
