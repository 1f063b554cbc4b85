// Which model objects the change tracker watches, and the undo commands of
// the model's structural signals.
#include "ui/canvas/UndoStack.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obobjectstate.h"
#include "model/canvas/oboutsidereads.h"
#include "model/canvas/obvariation.h"
#include "ui/canvas/UndoCommands.h"


#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Keeps the change tracker's registrations in step with the live object tree and turns the model's
// structural signals into undo commands. Registration starts at the project directory and its
// documents and walks down through children, sheet states, materials, edge anchors and reference
// targets, connecting signals by object kind on the way; unregistration follows the same links.
// The signals come back to slots that adjust the registrations and, for changes that can be
// undone, push a command while tracking is not blocked. The parent given when an object is
// registered must be given again when it is unregistered.
log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.UndoStack");
    return instance;
}

// The entry and exit lines of the reaction slots; early returns write none.
class MethodTrace
{
public:
    explicit MethodTrace(const char *name)
        : m_name(name)
    {
        LOG4CPLUS_TRACE(logger(), m_name);
    }
    void end() const { LOG4CPLUS_TRACE(logger(), m_name << " - END"); }

private:
    // Only the pointer is kept, so the name must outlive the trace; the slots pass string
    // literals, which do.
    const char *m_name;
};

// A null sheet, a sheet without a linked sheet and an inactive link all give false. With an active
// link, the slots for added and removed colour assignments and variations push no command.
bool hasActiveLinkedSheet(const SheetItem *sheet)
{
    if (!sheet)
        return false;
    const ObjectPointer<LinkedSheets> linked = sheet->linkedSheet();
    return linked && linked->active();
}

// Each value is a single bit, so one object can carry several: a class deriving from both BaseItem
// and SheetItem gets 1 | 2 = 3. A new kind needs a free bit, 32 being the next, and its own test
// in kindsOf().
enum Kind
{
    Kind_Item = 1,
    Kind_Sheet = 2,
    Kind_MultiPartItem = 4,
    Kind_Document = 8,
    Kind_Resource = 16,
};

// As qobject_cast, with the answer for the object's class known.
template <typename T>
T *asKind(QObject *object, int kinds, int kind)
{
    // The static_cast checks nothing at run time, so kinds must come from kindsOf() for this same
    // object, and kind must be the bit that belongs to T. With kinds 3 and kind 4 the result is
    // null.
    return (kinds & kind) ? static_cast<T *>(object) : nullptr;
}

// A reference is followed to its end, so a reference to a document yields the same Document as the
// resource it points to. The result is null for a target of another type, and also while the
// target has no Document as its asset, which is why onResourceMoved() may have to wait for one.
Document *documentOfResource(Brookhold::Resource *resource)
{
    if (!resource)
        return nullptr;
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    if (!target || target->resourceType() != Brookhold::ResourceType_CanvasDocument)
        return nullptr;
    return qobject_cast<Document *>(target->finalAssetPtr());
}

} // namespace

// The answer is about the final target and depends on the tracker: a target that is not registered
// counts as outside. The recursive walks therefore ask after registering a resource and before
// unregistering it.
bool UndoStack::isWithinProject(Brookhold::Resource *resource) const
{
    if (!resource)
        return false;
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    if (!target || !m_tracker.isTracked(target.data()))
        return false;
    // The climb through the repositories ends here with a yes: the project directory and Slx
    // resources skip the repository checks below.
    if (target == m_projectDirectory.resource() || target->resourceType() == Brookhold::ResourceType_Slx)
        return true;
    const Brookhold::ResourceSP repository = target->repository();
    // Being inside is inherited: a resource is inside only if its repository is, and so on
    // upwards. The comparison with the target keeps a resource that is its own repository from
    // recursing without end.
    if (repository && repository.data() != target.data() && !isWithinProject(repository.data()))
        return false;
    // A repository that gets this far counts only when it is embedded. Through the recursive call
    // above, the same test also shuts out the files of a repository that is tracked but not
    // embedded.
    if (target->isRepository())
        return target->isEmbeddedRepository();
    return true;
}

// The inheritance tests run once per class and the result is kept under its meta object, which
// stays the same for the life of the class. A result of 0 is kept too, so classes of no special
// kind are also answered from the cache. The object must not be null.
int UndoStack::kindsOf(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    const auto known = m_kinds.constFind(meta);
    if (known != m_kinds.constEnd())
        return known.value();
    int kinds = 0;
    if (meta->inherits(&BaseItem::staticMetaObject))
        kinds |= Kind_Item;
    if (meta->inherits(&SheetItem::staticMetaObject))
        kinds |= Kind_Sheet;
    if (meta->inherits(&MultiPartItem::staticMetaObject))
        kinds |= Kind_MultiPartItem;
    if (meta->inherits(&Document::staticMetaObject))
        kinds |= Kind_Document;
    if (meta->inherits(&Brookhold::Resource::staticMetaObject))
        kinds |= Kind_Resource;
    m_kinds.insert(meta, kinds);
    return kinds;
}

void UndoStack::registerRecursively(Object *object, QObject *parent)
{
    if (!object)
        return;
    auto *resource = asKind<Brookhold::Resource>(object, kindsOf(object), Kind_Resource);
    // Recording reads the resource's file: a project's file that links
    // outside it is not read until the project may read there.
    if (resource && !OutsideReads::mayRead(m_project.data(), Brookhold::ResourceSP(resource)))
        return;
    m_tracker.registerObject(object, parent);
    connectKindSignals(object);
    // This test has to follow connectKindSignals(): for a reference, isWithinProject() asks
    // whether the final target is tracked, and connectKindSignals() is what registers the target.
    // Asked earlier, the reference could count as outside and its children would be missed.
    if (resource && !isWithinProject(resource))
        return; // linked resources outside are watched, not descended into
    for (const ObjectSP &child : object->childObjects())
        registerRecursively(child.data(), object);
}

void UndoStack::unregisterRecursively(Object *object, QObject *parent)
{
    if (!object)
        return;
    auto *resource = asKind<Brookhold::Resource>(object, kindsOf(object), Kind_Resource);
    // The children go first, while the object is still tracked. Once the resource is unregistered
    // isWithinProject() says no, and its children would stay registered.
    if (!resource || isWithinProject(resource))
        for (const ObjectSP &child : object->childObjects())
            unregisterRecursively(child.data(), object);
    m_tracker.unregisterObject(object, parent);
    // Runs after the tracker has let go of the object, because edge anchors are released only if
    // isTracked() now says no. An item still registered under another parent keeps its anchors.
    disconnectKindSignals(object);
}

// Compares the registered anchors with the item's present ones and touches only the differences.
// With A and B registered and B and C present, A is unregistered, C is registered and B is left
// alone. An item without anchors still gets an empty entry, which connectKindSignals() reads as
// already connected.
void UndoStack::syncEdgeAnchors(BaseItem *item)
{
    QList<EdgeAnchor *> &registered = m_registeredAnchors[item];
    const QList<EdgeAnchor *> current = item->edgeAnchors();
    // The loop runs over a copy because removeOne() changes the list itself.
    for (EdgeAnchor *anchor : QList<EdgeAnchor *>(registered)) {
        if (!current.contains(anchor)) {
            registered.removeOne(anchor);
            m_tracker.unregisterObject(anchor, item);
        }
    }
    for (EdgeAnchor *anchor : current) {
        if (!registered.contains(anchor)) {
            registered.append(anchor);
            m_tracker.registerObject(anchor, item);
        }
    }
}

void UndoStack::unregisterEdgeAnchors(BaseItem *item)
{
    disconnect(item, &BaseItem::edgeAnchorsChanged, this, &UndoStack::onEdgeAnchorsChanged);
    // take() drops the item's entry along with its anchors, so a later registration finds none and
    // connects the signal again.
    for (EdgeAnchor *anchor : m_registeredAnchors.take(item))
        m_tracker.unregisterObject(anchor, item);
}

void UndoStack::onEdgeAnchorsChanged()
{
    if (auto *item = qobject_cast<BaseItem *>(sender()))
        syncEdgeAnchors(item);
}

void UndoStack::connectKindSignals(Object *object)
{
    const int kinds = kindsOf(object);
    if (auto *item = asKind<BaseItem>(object, kinds, Kind_Item)) {
        // An item can be registered under a second parent before it leaves the first. The entry
        // keeps that from adding a second connection, which would run the slot twice for each
        // change.
        if (!m_registeredAnchors.contains(item))
            connect(item, &BaseItem::edgeAnchorsChanged, this, &UndoStack::onEdgeAnchorsChanged, Qt::DirectConnection);
        syncEdgeAnchors(item);
    }
    // The item step above stands apart from this chain, so a sheet that is also a BaseItem gets
    // both. Within the chain only the first matching kind applies.
    if (auto *sheet = asKind<SheetItem>(object, kinds, Kind_Sheet)) {
        if (Object *root = sheet->colorAssignmentsRootObj()) {
            connect(root, &Object::objectChildMoved, this, &UndoStack::onObjectMoved, Qt::DirectConnection);
            registerRecursively(root, sheet);
        }
        // States are registered under their own variation, the parent that onVariationAdded() also
        // uses and that disconnectKindSignals() must name again.
        if (Variation *working = sheet->workingVariation())
            for (const ObjectStateSP &state : working->states())
                registerRecursively(state.data(), working);
        for (const VariationSP &variation : sheet->variations())
            for (const ObjectStateSP &state : variation->states())
                registerRecursively(state.data(), variation.data());
    } else if (auto *item = asKind<MultiPartItem>(object, kinds, Kind_MultiPartItem)) {
        connect(item, &MultiPartItem::materialChanged, this, &UndoStack::onMaterialChanged);
        for (const LiveMaterialSP &material : item->materials())
            m_tracker.registerObject(material.data(), item);
    } else if (auto *document = asKind<Document>(object, kinds, Kind_Document)) {
        for (LinkedItemsGroup *group : document->linkedItemsGroups())
            m_tracker.registerObject(group, document);
    } else if (auto *resource = asKind<Brookhold::Resource>(object, kinds, Kind_Resource)) {
        connect(resource, &Brookhold::Resource::referenceTargetChanged, this, &UndoStack::onReferenceTargetChanged);
        // Only the direct target is registered here, and the recursion does the rest: for a
        // reference A to B to C, B is registered under A and then C under B.
        if (const Brookhold::ResourceSP target = resource->referenceDirectTarget())
            registerRecursively(target.data(), resource);
    }
}

void UndoStack::disconnectKindSignals(Object *object)
{
    // Anchors go with the item's last registration.
    const int kinds = kindsOf(object);
    auto *anchored = asKind<BaseItem>(object, kinds, Kind_Item);
    if (anchored && !m_tracker.isTracked(anchored))
        unregisterEdgeAnchors(anchored);
    // Mirrors the chain in connectKindSignals() with the same parents. Whatever is registered or
    // connected there needs its counterpart here, or it stays behind.
    if (auto *sheet = asKind<SheetItem>(object, kinds, Kind_Sheet)) {
        for (const VariationSP &variation : sheet->variations())
            for (const ObjectStateSP &state : variation->states())
                unregisterRecursively(state.data(), variation.data());
        if (Variation *working = sheet->workingVariation())
            for (const ObjectStateSP &state : working->states())
                unregisterRecursively(state.data(), working);
        if (Object *root = sheet->colorAssignmentsRootObj()) {
            unregisterRecursively(root, sheet);
            disconnect(root, &Object::objectChildMoved, this, &UndoStack::onObjectMoved);
        }
    } else if (auto *item = asKind<MultiPartItem>(object, kinds, Kind_MultiPartItem)) {
        disconnect(item, &MultiPartItem::materialChanged, this, &UndoStack::onMaterialChanged);
        for (const LiveMaterialSP &material : item->materials())
            m_tracker.unregisterObject(material.data(), item);
    } else if (auto *document = asKind<Document>(object, kinds, Kind_Document)) {
        for (LinkedItemsGroup *group : document->linkedItemsGroups())
            m_tracker.unregisterObject(group, document);
    } else if (auto *resource = asKind<Brookhold::Resource>(object, kinds, Kind_Resource)) {
        disconnect(resource, &Brookhold::Resource::referenceTargetChanged, this, &UndoStack::onReferenceTargetChanged);
        // The target is read now, not remembered from registration. onReferenceTargetChanged()
        // keeps the two the same by swapping the registrations whenever the reference is
        // redirected.
        if (const Brookhold::ResourceSP target = resource->referenceDirectTarget())
            unregisterRecursively(target.data(), resource);
    }
}

// ---- the project directory and its documents

QList<Document *> UndoStack::documentsOfDirectory() const
{
    QList<Document *> documents;
    const Brookhold::ResourceSP directory = m_projectDirectory.resource();
    if (!directory)
        return documents;
    QList<Brookhold::ResourceHandle> handles;
    directory->getFilteredResources(Brookhold::ResourceFilter(Brookhold::ResourceType_CanvasDocument, false), handles);
    // A handle whose final asset is not a Document is passed over, so the result can be shorter
    // than the list of handles.
    for (const Brookhold::ResourceHandle &handle : qAsConst(handles))
        if (auto *document = qobject_cast<Document *>(handle.finalAsset().data()))
            documents.append(document);
    return documents;
}

void UndoStack::registerDirectory()
{
    const Brookhold::ResourceSP directory = m_projectDirectory.resource();
    if (!directory)
        return;
    // The directory is the root of the walk and has a null parent, which unregisterDirectory()
    // passes as well.
    registerRecursively(directory.data(), nullptr);
    connect(&m_projectDirectory, &Brookhold::ResourceHandle::objectMoved, this, &UndoStack::onResourceMoved,
            Qt::DirectConnection);
    connect(&m_projectDirectory, &Brookhold::ResourceHandle::objectChildMoved, this, &UndoStack::onResourceMoved,
            Qt::DirectConnection);
    for (Document *document : documentsOfDirectory())
        registerDocument(document);
}

void UndoStack::unregisterDirectory()
{
    const Brookhold::ResourceSP directory = m_projectDirectory.resource();
    for (Document *document : documentsOfDirectory())
        unregisterDocument(document);
    // Documents reached only through a later registration go as well.
    for (Document *document : QList<Document *>(m_registeredDocuments))
        unregisterDocument(document);
    // The handle is a member and lives on, so its connections must be cut here. Otherwise a later
    // registerDirectory() would connect it again and each move would be handled twice.
    disconnect(&m_projectDirectory, nullptr, this, nullptr);
    if (directory)
        unregisterRecursively(directory.data(), nullptr);
}

void UndoStack::registerDocument(Document *document)
{
    // The same document can be reached from registerDirectory(), onResourceMoved() and
    // tryToRegisterDocumentOfAResource(). A second pass would double the connections below, and
    // one change would then push two commands.
    if (!document || m_registeredDocuments.contains(document))
        return;
    m_registeredDocuments.append(document);
    registerRecursively(document, document->owningProject());
    // Recorded before the move happens; the command's first redo then finds
    // the object being moved and changes nothing.
    connect(document, &Object::objectChildAboutToBeMoved, this, &UndoStack::onObjectMoved, Qt::DirectConnection);
    connect(document, &Document::colorAssignmentAdded, this, &UndoStack::onColorAssignmentAdded);
    connect(document, &Document::colorAssignmentRemoved, this, &UndoStack::onColorAssignmentRemoved);
    connect(document, &Document::colorAssignmentChanged, this, &UndoStack::onColorAssignmentChanged);
    connect(document, &Document::variationAdded, this, &UndoStack::onVariationAdded);
    connect(document, &Document::variationRemoved, this, &UndoStack::onVariationRemoved);
    connect(document, &Document::statesAdded, this, &UndoStack::onStatesAdded);
    connect(document, &Document::statesRemoved, this, &UndoStack::onStatesRemoved);
    connect(document, &Document::linkedItemsGroupAdded, this, &UndoStack::onLinkedItemsGroupAdded);
    connect(document, &Document::linkedItemsGroupRemoved, this, &UndoStack::onLinkedItemsGroupRemoved);
}

void UndoStack::unregisterDocument(Document *document)
{
    // removeOne() tests and removes in one step, so a document that is not registered, or was
    // already unregistered, leaves here.
    if (!document || !m_registeredDocuments.removeOne(document))
        return;
    unregisterRecursively(document, document->owningProject());
    // Cuts every connection from the document to this object, so a signal added in
    // registerDocument() needs no line of its own here.
    disconnect(document, nullptr, this, nullptr);
}

void UndoStack::tryToRegisterDocumentOfAResource(Object *object, const QString &property)
{
    Q_UNUSED(property)
    auto *resource = qobject_cast<Brookhold::Resource *>(object);
    // Tried again at each change of the resource, whatever the property, until its document is
    // there. The connection is then dropped, so later changes no longer come here.
    Document *document = documentOfResource(resource);
    if (!document)
        return;
    registerDocument(document);
    disconnect(resource, qOverload<Object *, const QString &>(&Object::objectChanged), this,
               &UndoStack::tryToRegisterDocumentOfAResource);
}

// ---- moves

void UndoStack::onObjectMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    MethodTrace trace("Hueloom::Canvas::UI::UndoStack::onObjectMoved");
    // Nothing moved. A move from index 2 to 5 under the same parent does go on, but gets only a
    // command, since registrations depend on the parent and not on the index.
    if (oldParent == newParent && oldIndex == newIndex)
        return;
    QString label;
    if (oldParent && newParent) {
        label = tr("Object Move");
        if (oldParent != newParent) {
            // The new parent comes before the old one, so the object has a registration
            // throughout. Its children stay registered under it and need no walk.
            m_tracker.registerObject(object, newParent);
            m_tracker.unregisterObject(object, oldParent);
        }
    } else if (newParent) {
        label = tr("Object Insertion");
        registerRecursively(object, newParent);
    } else {
        label = tr("Object Deletion");
    }
    // Only the command depends on tracking being unblocked; the registrations are updated either
    // way. Otherwise an object inserted while tracking is blocked would go unwatched afterwards.
    if (!m_tracker.isTrackingBlocked())
        push(new MoveObjectCommand(object, oldParent, oldIndex, newParent, newIndex, label));
    // A deleted subtree is let go only after the push, so the command is made while the objects
    // are still watched.
    if (oldParent && !newParent)
        unregisterRecursively(object, oldParent);
    trace.end();
}

// Does what is particular to resources, then leaves registering and recording to onObjectMoved().
// A move from one parent to another skips both branches and goes straight there.
void UndoStack::onResourceMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    MethodTrace trace("Hueloom::Canvas::UI::UndoStack::onResourceMoved");
    auto *resource = qobject_cast<Brookhold::Resource *>(object);
    if (oldParent == newParent && oldIndex == newIndex)
        return;
    const Brookhold::ResourceSP target = resource ? resource->referenceFinalTarget() : Brookhold::ResourceSP();
    const bool isDocument = target && target->resourceType() == Brookhold::ResourceType_CanvasDocument;
    if (resource && newParent && !oldParent) {
        if (isDocument) {
            // The resource may arrive before its document does. In that case the slot waits for
            // the resource's changes, and the unique connection keeps a repeated insertion from
            // waiting twice.
            if (Document *document = documentOfResource(resource))
                registerDocument(document);
            else
                connect(resource, qOverload<Object *, const QString &>(&Object::objectChanged), this,
                        &UndoStack::tryToRegisterDocumentOfAResource, Qt::UniqueConnection);
        }
        auto *parentResource = qobject_cast<Brookhold::Resource *>(newParent);
        const Brookhold::ResourceSP repository = resource->repository();
        // A resource that turns up while its repository is loading is no edit: it is registered
        // here, and the return comes before onObjectMoved() could push a command.
        if (parentResource && isWithinProject(parentResource) && repository && repository->isLoading()) {
            registerRecursively(resource, newParent);
            return;
        }
    } else if (resource && oldParent && !newParent) {
        if (isDocument)
            unregisterDocument(documentOfResource(resource));
        auto *parentResource = qobject_cast<Brookhold::Resource *>(oldParent);
        // The counterpart for removal, which asks the old parent whether it is loading: the
        // subtree is unregistered without an undo step.
        if (parentResource && isWithinProject(parentResource) && parentResource->isLoading()) {
            unregisterRecursively(resource, oldParent);
            return;
        }
    }
    // Ended before the hand-over, so that the trace lines of the two slots do not nest.
    trace.end();
    onObjectMoved(object, oldParent, oldIndex, newParent, newIndex);
}

// ---- colour assignments, variations, states, links and materials

void UndoStack::onColorAssignmentAdded(SheetItem *sheet, ColorAssignment *assignment, int index)
{
    if (m_tracker.isTrackingBlocked() || hasActiveLinkedSheet(sheet))
        return;
    push(new InsertColorAssignmentCommand(sheet, assignment, index, tr("Color Assignment Insertion")));
}

void UndoStack::onColorAssignmentRemoved(SheetItem *sheet, ColorAssignment *assignment, int index)
{
    if (m_tracker.isTrackingBlocked() || hasActiveLinkedSheet(sheet))
        return;
    push(new RemoveColorAssignmentCommand(sheet, assignment, index, tr("Color Assignment Removal")));
}

void UndoStack::onColorAssignmentChanged(ColorAssignment *colorAssignment, Object *object, uint assignmentPoint,
                                         SwatchSP oldSwatch, SwatchSP newSwatch)
{
    if (m_tracker.isTrackingBlocked())
        return;
    // The command is given raw pointers; the by-value SwatchSP parameters hold both swatches until
    // the push returns.
    push(new ChangeColorAssignmentCommand(colorAssignment, object, assignmentPoint, oldSwatch.data(), newSwatch.data(),
                                          tr("Color Assignment Change")));
}

void UndoStack::onVariationAdded(Variation *variation, int index)
{
    if (!variation)
        return;
    // Done before the checks below, because the states of a new variation must be watched even
    // when no command is pushed for it.
    for (const ObjectStateSP &state : variation->states())
        registerRecursively(state.data(), variation);
    if (m_tracker.isTrackingBlocked() || hasActiveLinkedSheet(variation->owningSheet()))
        return;
    push(new InsertVariationCommand(variation, index, tr("Variation Insertion")));
}

void UndoStack::onVariationRemoved(Variation *variation, int index)
{
    if (!variation)
        return;
    for (const ObjectStateSP &state : variation->states())
        unregisterRecursively(state.data(), variation);
    if (m_tracker.isTrackingBlocked() || hasActiveLinkedSheet(variation->owningSheet()))
        return;
    push(new RemoveVariationCommand(variation, index, tr("Variation Removal")));
}

void UndoStack::onStatesAdded(const QSet<ObjectState *> &states)
{
    MethodTrace trace("Hueloom::Canvas::UI::UndoStack::onStatesAdded");
    for (ObjectState *state : states)
        if (state)
            registerRecursively(state, state->owningVariation());
    if (m_tracker.isTrackingBlocked())
        return;
    // The whole set goes into one command, so five states added together are one step on the
    // stack.
    push(new InsertStatesCommand(states));
    trace.end();
}

void UndoStack::onStatesRemoved(const QSet<ObjectState *> &states)
{
    MethodTrace trace("Hueloom::Canvas::UI::UndoStack::onStatesRemoved");
    for (ObjectState *state : states)
        if (state)
            unregisterRecursively(state, state->owningVariation());
    if (m_tracker.isTrackingBlocked())
        return;
    push(new RemoveStatesCommand(states));
    trace.end();
}

void UndoStack::onLinkedItemsGroupAdded(LinkedItemsGroup *linkedItemsGroup)
{
    // The signal carries only the group, so the document is known through sender() alone and the
    // slot must be reached by a document's signal.
    auto *document = qobject_cast<Document *>(sender());
    m_tracker.registerObject(linkedItemsGroup, document);
    if (m_tracker.isTrackingBlocked())
        return;
    push(new InsertLinkedItemsGroupCommand(document, linkedItemsGroup, tr("Linked Items Insertion")));
}

void UndoStack::onLinkedItemsGroupRemoved(LinkedItemsGroup *linkedItemsGroup)
{
    auto *document = qobject_cast<Document *>(sender());
    m_tracker.unregisterObject(linkedItemsGroup, document);
    if (m_tracker.isTrackingBlocked())
        return;
    push(new RemoveLinkedItemsGroupCommand(document, linkedItemsGroup, tr("Linked Items Removal")));
}

void UndoStack::onMaterialChanged(const QString &partId, LiveMaterial *oldMaterial, LiveMaterial *newMaterial)
{
    auto *item = qobject_cast<MultiPartItem *>(sender());
    // The new material comes before the old one, so if both are the same object it does not lose
    // its registration in between.
    m_tracker.registerObject(newMaterial, item);
    m_tracker.unregisterObject(oldMaterial, item);
    if (m_tracker.isTrackingBlocked())
        return;
    push(new ChangeMaterialCommand(item, oldMaterial, newMaterial, partId, tr("Material Change")));
}

void UndoStack::onReferenceTargetChanged(Brookhold::Resource *resource, Brookhold::Resource *oldTarget)
{
    // The resource already points to its new target, so the old one has to come as an argument. It
    // is let go under the same parent it was registered with. Only registrations change in this
    // slot; it pushes no command.
    if (oldTarget)
        unregisterRecursively(oldTarget, resource);
    // A reference that now has no direct target registers nothing new, and only the old target's
    // registration goes.
    if (resource)
        if (const Brookhold::ResourceSP target = resource->referenceDirectTarget())
            registerRecursively(target.data(), resource);
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
