/*
 * Keeps a derived sheet in step with the sheet it references, in both directions, for as long as
 * the link is active. Connecting first aligns the derived sheet's colour assignments, variations
 * and items with the referenced one and only then subscribes to both sheets, so the alignment
 * itself is not heard as edits. After that a handler finds the opposite sheet and repeats the
 * change there, matching by name, by identifier, by tree path or through the item links. Linked
 * items share live materials across the two sheets, and dissolving a link gives the separated
 * items copies of their own. Mirrored changes raise signals again while the lock is held, so the
 * mutex has to be re-entrant and several steps depend on recognising their own echo.
 */
#include "model/canvas/oblinkedsheets.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <algorithm>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    // A function-local static is built on first use, so logging does not depend on the
    // initialisation order of other globals.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.LinkedSheets");
    return instance;
}

bool tracing()
{
    // Lets callers skip loops that exist only to write trace lines.
    return logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL);
}

// Names are logged in the local 8-bit encoding.
std::string local(const Object *object)
{
    // A null object gives an empty text, so trace lines can pass pointers that have not been
    // checked yet.
    return object ? std::string(object->name().toLocal8Bit().constData()) : std::string();
}

std::string local(const QString &text)
{
    return std::string(text.toLocal8Bit().constData());
}

bool isAttached(const BaseItem &item)
{
    return Operations::isAttachedToDocument(item);
}

// The sheet's variations followed by its working variation.
QList<VariationSP> variationsAndWorking(const SheetItem &sheet)
{
    // A separate list, so appending the working variation leaves the sheet's own list alone. The
    // working variation comes last, which means loops that run backwards over this list handle it
    // first.
    QList<VariationSP> list = sheet.variations();
    if (Variation *working = sheet.workingVariation())
        list << VariationSP(working);
    return list;
}

BaseItem *firstOf(const QSet<BaseItem *> &set)
{
    // QSet has no defined order, so this is an arbitrary member used as a representative. The
    // empty check is needed because the begin iterator of an empty set must not be dereferenced.
    return set.isEmpty() ? nullptr : *set.constBegin();
}

// A node's path of child positions from the root of its tree.
QList<int> treePath(Object *node)
{
    // Built from the node upwards, hence the prepend: the second child of the root's first child
    // gives [0, 1]. A node with a negative childIndex, or a null node, gives an empty path, which
    // treeNodeAt resolves to the root itself.
    QList<int> path;
    for (Object *current = node; current && current->childIndex() >= 0;) {
        path.prepend(current->childIndex());
        const ObjectSP parent = current->parentObject();
        current = parent.data();
    }
    return path;
}

Object *treeNodeAt(Object *root, const QList<int> &path)
{
    // An empty path returns the root, and a step that yields null ends the walk with null. Callers
    // must therefore check the result before using it.
    Object *node = root;
    for (int index : path) {
        if (!node)
            return nullptr;
        node = node->childObject(index).data();
    }
    return node;
}

// The node of the other tree at the same path of child positions; null
// where that tree has no such node.
Object *findMirroredTreeNode(Object *root, Object *node)
{
    return treeNodeAt(root, treePath(node));
}

bool isProperPrefix(const QList<int> &prefix, const QList<int> &path)
{
    // The prefix must be strictly shorter: [0] is a proper prefix of [0, 2], but [0, 2] is not one
    // of itself. Callers rely on this to read path.at(prefix.size()) without leaving the list.
    return prefix.size() < path.size() && path.mid(0, prefix.size()) == prefix;
}

Object *firstChildNamed(Object *parent, const QString &name)
{
    if (!parent)
        return nullptr;
    // Colour assignments are passed over, so a group is found even when an assignment beside it
    // has the same name.
    for (const ObjectSP &child : parent->childObjects()) {
        if (!qobject_cast<ColorAssignment *>(child.data()) && child->name() == name)
            return child.data();
    }
    return nullptr;
}

// Rebuilds toNode's children in the order of fromNode's. Groups are copied, while assignments are
// not: the other sheet's own assignment at the same list position is hung into the tree. The two
// lists must therefore be aligned before this runs.
void mimicColorAssignmentTree(const QList<ColorAssignmentSP> &fromList, Object *fromNode,
                              const QList<ColorAssignmentSP> &toList, Object *toNode)
{
    if (!fromNode || !toNode)
        return;
    toNode->removeChildren();
    for (const ObjectSP &child : fromNode->childObjects()) {
        if (auto *assignment = qobject_cast<ColorAssignment *>(child.data())) {
            // The list position is the link between the sheets: the assignment at position 2 of
            // fromList is represented by whatever stands at position 2 of toList.
            const int position = fromList.indexOf(ColorAssignmentSP(assignment));
            // An assignment outside its sheet's list, or a position the other
            // list lacks, has nothing to mirror.
            if (position < 0 || position >= toList.size())
                continue;
            ColorAssignment *target = toList.at(position).data();
            // The target may still hang elsewhere in its tree, as removeChildren above cleared
            // this one node only.
            target->removeFromParent();
            target->insertToParent(toNode, -1, false);
            target->setName(assignment->name());
        } else {
            const ObjectSP copy(new Object(*child));
            copy->insertToParent(toNode, -1, false);
            // The recursion begins by clearing the copy's children, so the copy ends up with just
            // what the loop puts there.
            mimicColorAssignmentTree(fromList, child.data(), toList, copy.data());
        }
    }
}

// Repeats a move, or an insertion when oldParent is null, in the other sheet's tree. Assignments
// are found by name wherever they hang; groups have to be located by path, because several may
// carry the same name.
void mimicColorAssignmentTreeMoved(Object *object, SheetItem &from, SheetItem &to, Object *oldParent, int oldIndex,
                                   Object *newParent, int newIndex)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::mimicColorAssignmentTreeMoved"
                                  << " " << local(object) << " to sheet: " << local(&to));
    Object *toRoot = to.colorAssignmentsRoot().data();
    const bool isAssignment = qobject_cast<ColorAssignment *>(object);
    const ColorAssignmentSP assignment
        = isAssignment ? to.findColorAssignmentByName(object->name()) : ColorAssignmentSP();
    // An assignment without a namesake on the other sheet has nothing that could be moved.
    if (isAssignment && !assignment)
        return;
    // Already in place: the echo of a move the mirroring made itself.
    const QList<int> newParentPath = treePath(newParent);
    if (Object *placed = treeNodeAt(toRoot, newParentPath)) {
        const ObjectSP there = placed->childObject(newIndex);
        if (there
            && (isAssignment ? there == ObjectSP(assignment.data())
                             : !qobject_cast<ColorAssignment *>(there.data()) && there->name() == object->name()))
            return;
    }
    // The source tree already has its new shape, the target still the old
    // one: paths are taken back to the old shape before they are followed.
    QList<int> oldParentPath;
    QList<int> targetParentPath = newParentPath;
    if (oldParent) {
        oldParentPath = treePath(oldParent);
        // Inserting the object at newIndex pushed later siblings up by one. If a child of the
        // root's group 2 moves to root position 0, the old parent now reads [3]; newParentPath is
        // empty, 3 > 0, and the path goes back to [2], where the target tree still has that group.
        if (isProperPrefix(newParentPath, oldParentPath) && oldParentPath.at(newParentPath.size()) > newIndex)
            --oldParentPath[newParentPath.size()];
        // Taking the object out of oldIndex pulled later siblings down by one. If root child 0
        // moves into the group that was child 2, that group now reads [1]; 1 >= 0 turns it back
        // into [2], its place in the target tree.
        if (isProperPrefix(oldParentPath, targetParentPath) && targetParentPath.at(oldParentPath.size()) >= oldIndex)
            ++targetParentPath[oldParentPath.size()];
    }
    Object *parent = treeNodeAt(toRoot, targetParentPath);
    if (!parent)
        return;
    if (isAssignment) {
        assignment->insertToParent(parent, newIndex, false);
        return;
    }
    // A group moved between parents is taken from its old place, so the
    // other tree does not keep a stale copy of it.
    Object *node = nullptr;
    if (oldParent) {
        if (Object *mirroredOld = treeNodeAt(toRoot, oldParentPath)) {
            // The position alone is not enough proof: the candidate must also be a group with the
            // moved group's name, or an unrelated node would be moved when the trees differ.
            const ObjectSP candidate = mirroredOld->childObject(oldIndex);
            if (candidate && !qobject_cast<ColorAssignment *>(candidate.data()) && candidate->name() == object->name())
                node = candidate.data();
        }
    }
    // With no match at the old place, a group of that name already under the new parent is reused,
    // so that no second one is created beside it.
    if (!node)
        node = firstChildNamed(parent, object->name());
    if (node) {
        node->insertToParent(parent, newIndex, false);
        return;
    }
    // The other tree has no such group yet, so a copy is inserted and then filled with the whole
    // subtree.
    const ObjectSP copy(new Object(*object));
    copy->insertToParent(parent, newIndex, false);
    mimicColorAssignmentTree(from.colorAssignments(), object, to.colorAssignments(), copy.data());
}

// Assignments are taken out by name. For a group, the old parent is found by its path, which the
// removal of a child does not alter, and the group is then looked up below it.
void mimicColorAssignmentTreeRemoved(Object *oldParent, int oldIndex, Object *object, SheetItem &to)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::mimicColorAssignmentTreeRemoved"
                                  << " " << local(object) << " to sheet: " << local(&to));
    if (qobject_cast<ColorAssignment *>(object)) {
        if (const ColorAssignmentSP target = to.findColorAssignmentByName(object->name()))
            target->removeFromParent();
        return;
    }
    Object *parent = findMirroredTreeNode(to.colorAssignmentsRoot().data(), oldParent);
    if (!parent)
        return;
    // The old index is tried first, so that among groups of equal name the right one goes. The
    // first group of that name is taken only if the node at that index does not match.
    const ObjectSP atIndex = parent->childObject(oldIndex);
    Object *node = atIndex && !qobject_cast<ColorAssignment *>(atIndex.data()) && atIndex->name() == object->name()
                       ? atIndex.data()
                       : firstChildNamed(parent, object->name());
    if (node)
        node->removeFromParent();
}

// Carries one swatch over to the assignment of the same name. An object that is neither a live
// material nor an item is ignored.
void mimicColorAssignmentChange(SheetItem &from, SheetItem &to, ColorAssignment *assignment, Object *object, uint point,
                                const SwatchSP &newSwatch)
{
    if (!assignment || !object)
        return;
    const ColorAssignmentSP target = to.findColorAssignmentByName(assignment->name());
    if (!target)
        return;
    // A live material is one object shared by both sheets, so the same pointer serves as the key
    // on the target side. It must have an owner on both sheets; otherwise the change is no concern
    // of the other one.
    if (auto *material = qobject_cast<LiveMaterial *>(object)) {
        if (material->isAnyOwnerOnASheet(&from) && material->isAnyOwnerOnASheet(&to))
            target->setObjectSwatch(material, point, newSwatch.data());
        return;
    }
    // Items exist separately on each sheet, so the swatch goes to the item of the same name, if
    // there is one.
    if (qobject_cast<BaseItem *>(object)) {
        if (BaseItem *namesake = Operations::findItemWithName(to, object->name()))
            target->setObjectSwatch(namesake, point, newSwatch.data());
    }
}

// The texture and decal choices of one state of a live material given to
// another.
void copyMaterialStateSources(LiveMaterialState &from, LiveMaterialState &to)
{
    if (&from == &to)
        return;
    // Each choice is copied only when both states have a source for it; otherwise the target keeps
    // what it has. Texture and decal are handled independently.
    if (Brookhold::Variant *source = from.textureSource(); source && to.textureSource())
        to.textureSource()->setVariant(source->variant(false));
    if (Brookhold::Variant *source = from.decalSource(); source && to.decalSource())
        to.decalSource()->setVariant(source->variant(false));
}

// The live material's state keeps its place, with its texture and decal
// choices, in the other sheet's variation of the same identifier.
void mimicMaterialStateToSheet(LiveMaterialState *state, SheetItem &to)
{
    // Without both an owning variation and a material there is no key to find the counterpart by,
    // so a null or detached state ends here.
    Variation *owner = state ? state->owningVariation() : nullptr;
    LiveMaterial *material = state ? state->liveMaterial() : nullptr;
    if (!owner || !material)
        return;
    if (const VariationSP target = to.findVariationById(owner->identifier())) {
        // The state that addObject hands back is the one written to. If it is not a live material
        // state, the choices are not copied.
        const LiveMaterialStateSP mirrored(qobject_cast<LiveMaterialState *>(target->addObject(material).data()));
        if (mirrored)
            copyMaterialStateSources(*state, *mirrored);
    }
}

// Colours and states reach the target sheet first and the material is set on the items last, so
// the items receive a material that already has its look there. With a null material only the last
// step runs, which clears the part on the members.
void mimicMaterialChange(SheetItem &from, SheetItem &to, const LinkedSheets::ItemLink &link, const QString &partId,
                         LiveMaterial *material)
{
    if (material) {
        const QList<ColorAssignmentSP> fromAssignments = from.colorAssignments();
        const QList<ColorAssignmentSP> toAssignments = to.colorAssignments();
        // Assignments are paired by position, and the shorter list sets the limit: with 4 on one
        // side and 3 on the other, positions 0 to 2 are copied.
        const int common = std::min(fromAssignments.size(), toAssignments.size());
        for (int i = 0; i < common; ++i)
            toAssignments.at(i)->setObjectSwatches(material, fromAssignments.at(i)->getObjectSwatches(material));
        const QList<VariationSP> variations = variationsAndWorking(from);
        // Runs from the end of the list, so the working variation is handled first. Variations
        // that hold no state for the material are skipped.
        for (int i = variations.size() - 1; i >= 0; --i) {
            const LiveMaterialStateSP state = variations.at(i)->getStateFor<LiveMaterialState>(material, false);
            if (state)
                mimicMaterialStateToSheet(state.data(), to);
        }
    }
    // The members of both sides are gathered before the first one changes, because setting a
    // material raises signals whose handlers may regroup items.
    QList<MultiPartItemSP> members;
    for (BaseItem *item : link.src) {
        if (auto *multiPart = qobject_cast<MultiPartItem *>(item))
            members << MultiPartItemSP(multiPart);
    }
    for (BaseItem *item : link.dst) {
        if (auto *multiPart = qobject_cast<MultiPartItem *>(item))
            members << MultiPartItemSP(multiPart);
    }
    for (const MultiPartItemSP &member : members)
        member->setMaterialForPartId(partId, LiveMaterialSP(material));
}

// Items that still use exactly the representative's materials get copies
// of their own; fellows of its linked group keep sharing unless asked.
void unshareMaterials(BaseItem *item, const QSet<BaseItem *> &items, bool includeGroup)
{
    // Only multi-part items have materials to separate, and a null representative ends here as
    // well.
    auto *representative = qobject_cast<MultiPartItem *>(item);
    if (!representative)
        return;
    // A copy taken before the loop. With includeGroup set the representative may itself receive
    // new materials on the way, and the later comparisons must still be made against the original
    // set.
    const MultiPartItem::MaterialMap materials = representative->materials();
    if (materials.isEmpty())
        return;
    LinkedItemsGroup *group = Operations::findLinkedItemsGroupForItem(*representative);
    const ObjectPointer<SheetItem> sheet = representative->owningSheet();
    for (BaseItem *member : items) {
        auto *other = qobject_cast<MultiPartItem *>(member);
        if (!other)
            continue;
        // Without includeGroup the representative and its linked group keep the originals, and
        // only outsiders are given copies.
        if (!includeGroup && (other == representative || (group && group->containsItem(other))))
            continue;
        // The whole maps must be equal. If the representative has material M on part "lid", an
        // item with M on "lid" and nothing else gets a copy, while one with N there already has
        // its own choice and is left alone.
        if (other->materials() != materials)
            continue;
        // Holds the item while its materials are being exchanged, since that runs handlers.
        const MultiPartItemSP keep(other);
        const ObjectPointer<SheetItem> otherSheet = other->owningSheet();
        LinkedItemsGroup::copyMaterialsToItem(materials, other, sheet.data(), otherSheet.data());
    }
}

} // namespace

LinkedSheets::LinkedSheets(SheetItem *derivedSheet)
    : m_derivedSheet(derivedSheet)
{
    // The dependents already registered are read first and passed back with one more name, so that
    // a change of the id also counts as a change of the sheet.
    QSet<QString> dependents = getDependentProperties(QStringLiteral("referencedSheetId"));
    dependents << QStringLiteral("referencedSheet");
    addDependentProperties(QStringLiteral("referencedSheetId"), dependents);
    connectSignals();
}

LinkedSheets::~LinkedSheets()
{
    {
        // The lock lives in an inner block so that it is released before the base class destructor
        // runs.
        ObjectMutexLocker locker(mutex());
        // Has to come before the members are cleared: it needs the referenced sheet to drop the
        // connections and the links to separate shared materials. The qDeleteAll after it covers
        // links that were left because the connection was not active.
        disconnectFromReferencedSheet();
        qDeleteAll(m_itemLinks);
        m_itemLinks.clear();
        m_referencedSheet = nullptr;
    }
}

void LinkedSheets::connectSignals()
{
    // Without a document there is nothing to listen to, and the object then stays without the
    // notices that onDocumentObjectMoved works from.
    Document *document = m_derivedSheet ? m_derivedSheet->owningDocument() : nullptr;
    if (!document)
        return;
    m_document = document;
    // UniqueConnection keeps a repeated call from connecting the slot twice. The direct connection
    // runs it inside the emit, while the reported parents and indices still describe the tree.
    connect(document, &Object::objectChildMoved, this, &LinkedSheets::onDocumentObjectMoved,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

bool LinkedSheets::enabled() const
{
    return lockedProperty(m_enabled);
}

bool LinkedSheets::active() const
{
    // Not the same as enabled, which is only the setting: this becomes true once connecting has
    // aligned both sheets, and false again on disconnecting.
    return lockedProperty(m_active);
}

int LinkedSheets::referencedSheetId() const
{
    // Can name a sheet that is not resolved yet. The id is kept, and onDocumentObjectMoved takes
    // the sheet up when one with that identifier joins the document.
    return lockedProperty(m_referencedSheetId);
}

SheetItemSP LinkedSheets::referencedSheet() const
{
    return lockedProperty(m_referencedSheet);
}

SheetItem *LinkedSheets::referencedSheetPtr() const
{
    // The lock covers the read only. The raw pointer returned does not keep the sheet alive.
    ObjectMutexLocker locker(mutex());
    return m_referencedSheet.data();
}

SheetItemSP LinkedSheets::derivedSheet() const
{
    ObjectMutexLocker locker(mutex());
    return SheetItemSP(m_derivedSheet.data());
}

SheetItem *LinkedSheets::derivedSheetPtr() const
{
    return m_derivedSheet.data();
}

QList<LinkedSheets::ItemLink> LinkedSheets::itemLinks() const
{
    // The links are returned by value, so a caller can walk them while the list is being rebuilt.
    // The item pointers inside are raw and keep nothing alive.
    ObjectMutexLocker locker(mutex());
    QList<ItemLink> links;
    for (const ItemLink *link : m_itemLinks)
        links << *link;
    return links;
}

SheetItem *LinkedSheets::otherSheet(const SheetItem *sheet) const
{
    // Null for a sheet that is not one of the pair, so callers also use this as a membership test.
    // It takes no lock of its own.
    SheetItem *derived = m_derivedSheet.data();
    SheetItem *referenced = m_referencedSheet.data();
    if (sheet && sheet == derived)
        return referenced;
    if (sheet && sheet == referenced)
        return derived;
    return nullptr;
}

bool LinkedSheets::isDocumentBeingDestroyed() const
{
    // A document that is already gone counts as being destroyed.
    auto *document = qobject_cast<Document *>(m_document.data());
    return !document || document->isBeingDestroyed();
}

void LinkedSheets::setEnabled(bool enabled)
{
    ObjectMutexLocker locker(mutex());
    if (enabled == m_enabled)
        return;
    // The order around the assignment matters: disconnecting returns at once when m_enabled is
    // false, so it must run before the flag is cleared, and connecting needs the flag to be set
    // already.
    if (m_enabled)
        disconnectFromReferencedSheet();
    m_enabled = enabled;
    if (enabled)
        connectToReferencedSheet();
}

void LinkedSheets::setReferencedSheetId(int id)
{
    ObjectMutexLocker locker(mutex());
    if (id == m_referencedSheetId)
        return;
    // Stored before any lookup and kept even if no suitable sheet is found, so the link can still
    // form later.
    m_referencedSheetId = id;
    SheetItem *derived = m_derivedSheet.data();
    Document *document = derived ? derived->owningDocument() : nullptr;
    SheetItemSP candidate = document ? document->findSheetById(id) : SheetItemSP();
    // Using derived here is sound because a candidate is only found through the derived sheet's
    // own document.
    if (candidate && !derived->canReferenceSheet(candidate.data()))
        candidate = nullptr;
    if (candidate != m_referencedSheet) {
        // The old sheet must be disconnected while m_referencedSheet still points to it, since
        // that is where the connections are looked up.
        disconnectFromReferencedSheet();
        m_referencedSheet = candidate;
        connectToReferencedSheet();
    }
    // Sent even when the resolved sheet stayed the same, for example null before and after,
    // because the id did change.
    emit referencedSheetChanged();
    notifyPropertyChanged(QStringLiteral("_referencedSheetId"));
}

void LinkedSheets::setReferencedSheet(SheetItem *sheet)
{
    ObjectMutexLocker locker(mutex());
    SheetItem *derived = m_derivedSheet.data();
    // Setting the current sheet again does nothing, and a sheet the derived one may not reference
    // is refused without a notice. Null is accepted and ends the link.
    if (sheet == m_referencedSheet.data() || (sheet && (!derived || !derived->canReferenceSheet(sheet))))
        return;
    disconnectFromReferencedSheet();
    m_referencedSheet = sheet;
    // -1 stands for no referenced sheet.
    m_referencedSheetId = sheet ? sheet->identifier() : -1;
    connectToReferencedSheet();
    emit referencedSheetChanged();
    notifyPropertyChanged(QStringLiteral("_referencedSheetId"));
}

// A null oldParent means that the object joined the document, a null newParent that it left.
// Sheets are dealt with first because they can start or end the whole link; items matter only
// while it is active.
void LinkedSheets::onDocumentObjectMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    SheetItem *derived = m_derivedSheet.data();
    if (!derived || !object)
        return;
    if (auto *sheet = qobject_cast<SheetItem *>(object)) {
        if (sheet == derived) {
            // The links are built when the derived sheet enters the document and taken down when
            // it leaves. The chosen sheet stays stored, so entering again restores the link.
            if (!oldParent)
                connectToReferencedSheet();
            if (!newParent)
                disconnectFromReferencedSheet();
            return;
        }
        // Other sheets are of interest only if they carry the identifier being waited for.
        if (sheet->identifier() != referencedSheetId())
            return;
        if (!oldParent && sheet == referencedSheetPtr()) {
            // Named directly before it joined the document.
            connectToReferencedSheet();
        } else if (!oldParent && derived->canReferenceSheet(sheet)) {
            // A sheet with the stored identifier has arrived: any earlier one is let go before the
            // new one takes its place. The id already matches and is not touched.
            ObjectMutexLocker locker(mutex());
            disconnectFromReferencedSheet();
            m_referencedSheet = sheet;
            connectToReferencedSheet();
            emit referencedSheetChanged();
            notifyPropertyChanged(QStringLiteral("_referencedSheet"));
        }
        if (!newParent && sheet == referencedSheetPtr()) {
            // Deleting the referenced sheet breaks the link; the derived
            // sheet keeps all it has.
            ObjectMutexLocker locker(mutex());
            // Disconnect first, as it needs the pointer that the next line clears. Resetting the
            // id as well means that the stored id no longer names the removed sheet.
            disconnectFromReferencedSheet();
            m_referencedSheet = nullptr;
            m_referencedSheetId = -1;
            emit referencedSheetChanged();
            notifyPropertyChanged(QStringLiteral("_referencedSheetId"));
        }
        return;
    }
    // While a document is torn down its items leave one after another, and copying materials for
    // each of them would be work on objects about to go.
    if (!active() || isDocumentBeingDestroyed() || !qobject_cast<BaseItem *>(object))
        return;
    if (!oldParent) {
        // The handlers do not use the index, so -1 is passed as a filler.
        onDocumentObjectAdded(object, newParent, -1);
        return;
    }
    if (!newParent) {
        onDocumentObjectRemoved(object, oldParent, -1);
        return;
    }
    // A move between parents: leaving the pair counts as a removal, coming
    // onto one of its sheets from elsewhere as an addition.
    auto *oldItem = qobject_cast<BaseItem *>(oldParent);
    // The item already hangs under its new parent, so its former sheet can only be learned from
    // the old parent.
    const ObjectPointer<SheetItem> oldSheet = oldItem ? oldItem->owningSheet() : ObjectPointer<SheetItem>();
    const ObjectPointer<SheetItem> newSheet = static_cast<BaseItem *>(object)->owningSheet();
    const bool wasOnPair = oldSheet && otherSheet(oldSheet.data());
    const bool isOnPair = newSheet && otherSheet(newSheet.data());
    // A move inside one sheet does nothing here. A move from one sheet of the pair to the other
    // takes the second branch only: collecting the item afresh also rebuilds the link it belonged
    // to.
    if (wasOnPair && !isOnPair)
        onDocumentObjectRemoved(object, oldParent, -1);
    else if (isOnPair && oldSheet != newSheet)
        onDocumentObjectAdded(object, newParent, -1);
}

void LinkedSheets::connectToReferencedSheet()
{
    ObjectMutexLocker locker(mutex());
    SheetItem *derived = m_derivedSheet.data();
    // Also makes repeated calls harmless: once active, the method returns before touching
    // anything.
    if (!m_enabled || !m_referencedSheet || !derived || m_active || !isAttached(*derived))
        return;
    // Only a sheet of the same document: the links hear the items of both
    // sheets come and go through that document, and would otherwise keep
    // items that are gone.
    if (m_referencedSheet->parentObject() != derived->parentObject())
        return;
    SheetItem &r = *m_referencedSheet;
    SheetItem &d = *derived;

    // Colour assignments: drop those the referenced sheet does not have
    // (never the working colours), then align names, order and identifiers.
    const QList<ColorAssignmentSP> derivedAssignments = d.colorAssignments();
    // Index 0 holds the working colours and is never removed. Going from the end keeps the
    // remaining indices valid: if 1 and 3 have to go, removing 3 first leaves 1 where it was.
    for (int i = derivedAssignments.size() - 1; i >= 1; --i) {
        if (!r.findColorAssignmentByName(derivedAssignments.at(i)->name()))
            d.removeColorAssignmentByIndex(i, false);
    }
    const QList<ColorAssignmentSP> referencedAssignments = r.colorAssignments();
    for (int i = 0; i < referencedAssignments.size(); ++i) {
        const ColorAssignmentSP &source = referencedAssignments.at(i);
        // Positions below i are already final, so placing each match or new assignment at i leaves
        // the derived list in the referenced order. The code that pairs assignments by position
        // depends on this.
        if (const ColorAssignmentSP existing = d.findColorAssignmentByName(source->name())) {
            existing->setIdentifier(source->identifier());
            d.moveColorAssignment(existing.data(), i);
            continue;
        }
        // Starts from the derived sheet's working colours, so items that exist only there keep
        // their look. Linked items receive the referenced colours later, in linkInitially.
        const ColorAssignmentSP created(new ColorAssignment(*d.workingColors(), nullptr));
        created->setName(source->name());
        created->setIdentifier(source->identifier());
        d.addColorAssignmentUnconstrained(created.data(), i, false);
    }
    // Must follow the loop above, because the tree is rebuilt by list position.
    mimicColorAssignmentTree(r.colorAssignments(), r.colorAssignmentsRoot().data(), d.colorAssignments(),
                             d.colorAssignmentsRoot().data());

    // Variations: the same names in the same order with the same identifiers.
    for (const VariationSP &variation : d.variations()) {
        // Names decide here, since the identifiers are only aligned further down. Once that is
        // done, property changes are matched by identifier.
        if (!r.findVariationByName(variation->name()))
            d.removeVariation(variation);
    }
    const QList<VariationSP> referencedVariations = r.variations();
    for (int i = 0; i < referencedVariations.size(); ++i) {
        const VariationSP &source = referencedVariations.at(i);
        VariationSP target = d.findVariationByName(source->name());
        const bool created = !target;
        if (created) {
            target = new Variation(&d);
            target->setName(source->name());
        }
        target->setIdentifier(source->identifier());
        target->setSelectedPalette(source->selectedPalette());
        const ColorAssignmentSP sourceAssignment = source->colorAssignment();
        // Looked up among the derived sheet's own assignments, which is why they had to be aligned
        // before the variations.
        target->setColorAssignment(sourceAssignment ? d.findColorAssignmentByName(sourceAssignment->name())
                                                    : ColorAssignmentSP());
        if (created) {
            // A new variation begins with the states of the derived sheet's working variation, so
            // its own items have states in it too.
            target->copyStatesFrom(*d.workingVariation());
            d.addVariation(target, i);
        } else {
            d.moveVariation(target, i);
        }
    }
    d.workingVariation()->setSelectedPalette(r.workingVariation()->selectedPalette());

    // Runs before m_active is set and before the sheets are connected, so the colours and
    // materials copied here are not sent back to the referenced sheet.
    linkInitially();

    // Selected by identifier, which works only because the loop above gave both sides the same
    // ones.
    if (const VariationSP selected = r.selectedVariation())
        d.selectVariationById(selected->identifier());
    m_active = true;

    const auto direct = Qt::DirectConnection;
    using ChangedSignal = void (Object::*)(Object *, const QString &);
    // Spelling out the type fixes the signature of objectChanged that is connected.
    const ChangedSignal changed = &Object::objectChanged;
    // The same handlers serve both sheets; the direction says which one spoke.
    for (const Direction direction : {Direction::FromReferenced, Direction::FromDerived}) {
        SheetItem &from = direction == Direction::FromReferenced ? r : d;
        Object *root = from.colorAssignmentsRoot().data();
        // The lambda is bound to this as its context, so disconnecting all signals between sender
        // and receiver removes it too, and it ends together with this object.
        connect(
            &from, changed, this,
            [this, direction](Object *object, const QString &property) {
                onObjectChanged(direction, object, property);
            },
            direct);
        connect(
            &from, &SheetItem::colorAssignmentChanged, this,
            [this, direction](ColorAssignment *assignment, Object *object, uint point, const SwatchSP &,
                              const SwatchSP &newSwatch) {
                onColorAssignmentChanged(direction, assignment, object, point, newSwatch);
            },
            direct);
        // The root of the assignment tree is a sender of its own, so disconnecting must name it
        // separately from the sheet.
        connect(
            root, &Object::objectChildMoved, this,
            [this, direction](Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) {
                onColorAssignmentTreeMoved(direction, object, oldParent, oldIndex, newParent, newIndex);
            },
            direct);
        connect(
            root, changed, this,
            [this, direction](Object *object, const QString &property) {
                onColorAssignmentTreeChanged(direction, object, property);
            },
            direct);
    }
    // These handlers need no direction: the sheet, variation or item they are given tells them
    // which side spoke.
    connect(&r, &SheetItem::colorAssignmentAdded, this, &LinkedSheets::onColorAssignmentAdded, direct);
    connect(&d, &SheetItem::colorAssignmentAdded, this, &LinkedSheets::onColorAssignmentAdded, direct);
    connect(&r, &SheetItem::colorAssignmentRemoved, this, &LinkedSheets::onColorAssignmentRemoved, direct);
    connect(&d, &SheetItem::colorAssignmentRemoved, this, &LinkedSheets::onColorAssignmentRemoved, direct);
    connect(&r, &SheetItem::variationAdded, this, &LinkedSheets::onVariationAdded, direct);
    connect(&d, &SheetItem::variationAdded, this, &LinkedSheets::onVariationAdded, direct);
    connect(&r, &SheetItem::variationRemoved, this, &LinkedSheets::onVariationRemoved, direct);
    connect(&d, &SheetItem::variationRemoved, this, &LinkedSheets::onVariationRemoved, direct);
    connect(&r, &SheetItem::materialChanged, this, &LinkedSheets::onMaterialChanged, direct);
    connect(&d, &SheetItem::materialChanged, this, &LinkedSheets::onMaterialChanged, direct);
    connect(&r, &SheetItem::itemLinked, this, &LinkedSheets::onItemLinkedChanged, direct);
    connect(&d, &SheetItem::itemLinked, this, &LinkedSheets::onItemLinkedChanged, direct);
    connect(&r, &SheetItem::itemUnlinked, this, &LinkedSheets::onItemLinkedChanged, direct);
    connect(&d, &SheetItem::itemUnlinked, this, &LinkedSheets::onItemLinkedChanged, direct);
}

void LinkedSheets::disconnectFromReferencedSheet()
{
    ObjectMutexLocker locker(mutex());
    // The counterpart of the guard in connecting: if the link is not active there are no
    // connections to drop. Callers must not clear m_enabled or m_referencedSheet before this
    // point.
    if (!m_enabled || !m_referencedSheet || !m_active)
        return;
    SheetItem *r = m_referencedSheet.data();
    // Null for signal and slot removes every connection from this sender to this object, lambdas
    // included. The connection to the document remains, so a returning sheet is still noticed.
    disconnect(r, nullptr, this, nullptr);
    disconnect(r->colorAssignmentsRoot().data(), nullptr, this, nullptr);
    // The derived sheet may already be gone, whereas the referenced one is known to exist from the
    // check above.
    if (SheetItem *d = m_derivedSheet.data()) {
        disconnect(d, nullptr, this, nullptr);
        disconnect(d->colorAssignmentsRoot().data(), nullptr, this, nullptr);
    }
    // Cleared before the items are unlinked, so document changes raised by that are ignored.
    m_active = false;
    Document *referencedDocument = r->owningDocument();
    // In a living document the separated items get materials of their own. Without a document, or
    // with one being torn down, only the link records are freed.
    if (referencedDocument && !referencedDocument->isBeingDestroyed())
        unlinkItems();
    else {
        qDeleteAll(m_itemLinks);
        m_itemLinks.clear();
    }
}

bool LinkedSheets::sheetsFor(Direction direction, SheetItem *&from, SheetItem *&to) const
{
    // Takes no lock, so the caller must hold it. On false the two output pointers are left as they
    // were.
    SheetItem *r = m_referencedSheet.data();
    SheetItem *d = m_derivedSheet.data();
    if (!r || !d)
        return false;
    from = direction == Direction::FromReferenced ? r : d;
    to = direction == Direction::FromReferenced ? d : r;
    return true;
}

void LinkedSheets::onObjectChanged(Direction direction, Object *object, const QString &property)
{
    ObjectMutexLocker locker(mutex());
    SheetItem *from = nullptr;
    SheetItem *to = nullptr;
    if (sheetsFor(direction, from, to))
        mimicObjectChange(object, property, *from, *to);
}

// Sorts a change by the kind of object first and by property second. Whatever matches none of the
// cases is not mirrored.
void LinkedSheets::mimicObjectChange(Object *object, const QString &property, SheetItem &fromSheet, SheetItem &toSheet)
{
    if (!object)
        return;
    if (auto *variation = qobject_cast<Variation *>(object)) {
        // Switching variations raises changes that are not edits. The other sheet follows through
        // the selectedVariation case below, which has no such check.
        if (fromSheet.isSelectingVariation())
            return;
        // Matched by identifier, so renames are followed.
        const VariationSP counterpart = toSheet.findVariationById(variation->identifier());
        if (!counterpart)
            return;
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::mimicObjectChange"
                                      << " sheet: " << local(&fromSheet) << " var: " << static_cast<void *>(variation)
                                      << " " << local(variation) << " property: " << local(property));
        if (property == QLatin1String("name"))
            counterpart->setName(variation->name());
        else if (property == QLatin1String("selectedPalette"))
            counterpart->setSelectedPalette(variation->selectedPalette());
        else if (property == QLatin1String("isHidden"))
            counterpart->setHidden(variation->isHidden());
        return;
    }
    // The object must be the sheet itself. An empty selection is passed on as well, so both sheets
    // can return to having none selected.
    if (property == QLatin1String("selectedVariation")) {
        if (object != &fromSheet)
            return;
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::mimicObjectChange"
                                      << " sheet: " << local(&fromSheet) << " property: " << local(property));
        if (const VariationSP selected = fromSheet.selectedVariation())
            toSheet.selectVariationById(selected->identifier());
        else
            toSheet.selectVariation(VariationSP());
        return;
    }
    if (property == QLatin1String("name")) {
        if (auto *item = qobject_cast<BaseItem *>(object)) {
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::mimicObjectChange"
                                          << " sheet: " << local(&fromSheet) << " obj: " << static_cast<void *>(item)
                                          << " " << local(item) << " property: " << local(property));
            // A new name can break one link and form another. If "Cap" is linked on both sheets
            // and one becomes "Lid", the new collection holds only the renamed item, which is then
            // taken out of the old link.
            updateLinkedItems(item, false);
            return;
        }
    }
    // An empty property name does not say what changed, so for a material state it is treated as
    // if texture or decal had.
    if (property == QLatin1String("textureHandle") || property == QLatin1String("decalHandle") || property.isEmpty()) {
        auto *state = qobject_cast<LiveMaterialState *>(object);
        if (!state || fromSheet.isSelectingVariation())
            return;
        LiveMaterial *material = state->liveMaterial();
        // For a material, linked means that some item on the other sheet uses it; otherwise its
        // state is of no use there.
        if (material && isObjectLinked(material, toSheet)) {
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::mimicObjectChange"
                                          << " sheet: " << local(&fromSheet) << " mat: " << static_cast<void *>(state)
                                          << " property: " << local(property));
            mimicMaterialStateToSheet(state, toSheet);
        }
    }
}

void LinkedSheets::onColorAssignmentAdded(SheetItem *sheet, ColorAssignment *assignment, int index)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onColorAssignmentAdded"
                                  << " " << local(assignment) << " from sheet: " << local(sheet));
    ObjectMutexLocker locker(mutex());
    SheetItem *target = otherSheet(sheet);
    if (!target || !assignment)
        return;
    // This also ends the echo: adding the copy to the target raises the same signal from there,
    // and the first sheet then already has an assignment of that name.
    if (const ColorAssignmentSP existing = target->findColorAssignmentByName(assignment->name())) {
        existing->setIdentifier(assignment->identifier());
        target->moveColorAssignment(existing.data(), index);
        return;
    }
    // The copy starts from the target's working colours. Entries of linked objects are dropped and
    // then refilled from the added assignment, so linked objects match and the target's own ones
    // stay as they were.
    const ColorAssignmentSP created(new ColorAssignment(*target->workingColors(), nullptr));
    // Only the target's own items keep its working colours.
    for (Object *object : created->assignments().keys()) {
        if (isObjectLinked(object, *target))
            created->removeObjectSwatches(object);
    }
    created->setName(assignment->name());
    created->setIdentifier(assignment->identifier());
    const QMap<Object *, QList<SwatchSP>> entries = assignment->assignments();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // As with single swatches, a material is its own counterpart while an item is replaced by
        // its namesake. Entries without a counterpart on the target are left out.
        if (auto *material = qobject_cast<LiveMaterial *>(it.key())) {
            if (material->isAnyOwnerOnASheet(target))
                created->setObjectSwatches(material, it.value());
        } else if (qobject_cast<BaseItem *>(it.key())) {
            if (BaseItem *namesake = Operations::findItemWithName(*target, it.key()->name()))
                created->setObjectSwatches(namesake, it.value());
        }
    }
    target->addColorAssignmentUnconstrained(created.data(), index, false);
}

void LinkedSheets::onColorAssignmentRemoved(SheetItem *sheet, ColorAssignment *assignment, int)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onColorAssignmentRemoved"
                                  << " " << local(assignment) << " from sheet " << local(sheet));
    ObjectMutexLocker locker(mutex());
    SheetItem *target = otherSheet(sheet);
    if (!target || !assignment)
        return;
    // Matched by name; an assignment the other sheet does not have is simply passed over.
    if (const ColorAssignmentSP counterpart = target->findColorAssignmentByName(assignment->name()))
        target->removeColorAssignment(counterpart.data());
}

void LinkedSheets::onColorAssignmentChanged(Direction direction, ColorAssignment *colorAssignment, Object *object,
                                            uint assignmentPoint, const SwatchSP &newSwatch)
{
    ObjectMutexLocker locker(mutex());
    SheetItem *from = nullptr;
    SheetItem *to = nullptr;
    // Colours that change because a variation is being selected are not edits, and the other sheet
    // gets them from its own selection.
    if (!sheetsFor(direction, from, to) || from->isSelectingVariation())
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onColorAssignmentChanged"
                                  << " " << local(colorAssignment) << " from sheet: " << local(from)
                                  << " obj: " << static_cast<void *>(object) << " " << local(object)
                                  << " point: " << assignmentPoint);
    mimicColorAssignmentChange(*from, *to, colorAssignment, object, assignmentPoint, newSwatch);
}

void LinkedSheets::onColorAssignmentTreeMoved(Direction direction, Object *object, Object *oldParent, int oldIndex,
                                              Object *newParent, int newIndex)
{
    ObjectMutexLocker locker(mutex());
    SheetItem *from = nullptr;
    SheetItem *to = nullptr;
    if (!sheetsFor(direction, from, to) || !object)
        return;
    // A null newParent reports that the node left the tree. Anything else is a move or an
    // insertion.
    if (newParent)
        mimicColorAssignmentTreeMoved(object, *from, *to, oldParent, oldIndex, newParent, newIndex);
    else
        mimicColorAssignmentTreeRemoved(oldParent, oldIndex, object, *to);
}

void LinkedSheets::onColorAssignmentTreeChanged(Direction direction, Object *otherObject, const QString &property)
{
    if (property != QLatin1String("name") || !otherObject)
        return;
    ObjectMutexLocker locker(mutex());
    SheetItem *from = nullptr;
    SheetItem *to = nullptr;
    if (!sheetsFor(direction, from, to))
        return;
    // The renamed node is found by its path, since the other tree still has it under the old name.
    // This relies on both trees having the same shape.
    if (Object *node = findMirroredTreeNode(to->colorAssignmentsRoot().data(), otherObject))
        node->setName(otherObject->name());
}

void LinkedSheets::onVariationAdded(Variation *variation, int index)
{
    if (!variation)
        return;
    SheetItem *sheet = variation->owningSheet();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onVariationAdded"
                                  << " " << local(variation) << " from sheet: " << local(sheet));
    ObjectMutexLocker locker(mutex());
    SheetItem *target = otherSheet(sheet);
    // Stops when the name exists on the other sheet, which is also how the echo of the copy added
    // below comes to an end. A variation without a sheet yields no target either.
    if (!target || target->findVariationByName(variation->name()))
        return;
    const VariationSP created(new Variation(target));
    created->setName(variation->name());
    // The shared identifier is what later lets renames, palette changes and material states find
    // their counterpart.
    created->setIdentifier(variation->identifier());
    created->setSelectedPalette(variation->selectedPalette());
    const ColorAssignmentSP assignment = variation->colorAssignment();
    created->setColorAssignment(assignment ? target->findColorAssignmentByName(assignment->name())
                                           : ColorAssignmentSP());
    // The target's own working states come first, and the loop then overwrites the choices of
    // shared materials with those of the new variation. In reverse order those choices would be
    // lost.
    created->copyStatesFrom(*target->workingVariation());
    for (const ObjectStateSP &state : variation->states()) {
        auto *materialState = qobject_cast<LiveMaterialState *>(state.data());
        LiveMaterial *material = materialState ? materialState->liveMaterial() : nullptr;
        if (material && material->isAnyOwnerOnASheet(target)) {
            const LiveMaterialStateSP mirrored(qobject_cast<LiveMaterialState *>(created->addObject(material).data()));
            if (mirrored)
                copyMaterialStateSources(*materialState, *mirrored);
        }
    }
    target->addVariation(created, index);
}

void LinkedSheets::onVariationRemoved(Variation *variation, int)
{
    if (!variation)
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onVariationRemoved"
                                  << " " << local(variation));
    ObjectMutexLocker locker(mutex());
    // The removed variation must still know its sheet. If it does not, there is no target and the
    // other sheet keeps its variation.
    SheetItem *target = otherSheet(variation->owningSheet());
    if (!target)
        return;
    if (const VariationSP counterpart = target->findVariationByName(variation->name()))
        target->removeVariation(counterpart);
}

SheetItemSP LinkedSheets::finalReferencedSheet() const
{
    // Follows references to the end of the chain: if A references B and B references C, the result
    // for A is C. A sheet that references none is its own final sheet.
    SheetItemSP current = referencedSheet();
    if (!current)
        return derivedSheet();
    // Bounded like canReferenceSheet: a longer chain would be a cycle.
    for (int remaining = 100000; remaining > 0; --remaining) {
        SheetItem *next = current->referencedSheet();
        if (!next)
            break;
        current = next;
    }
    return current;
}

// Materials are shared, so a material maps to itself when the referenced sheet uses it. Items map
// either by name, which works without any link, or through the links, where only items on the
// derived side are found.
ObjectSP LinkedSheets::getReferencedObject(Object *object, bool matchByName) const
{
    const SheetItemSP r = referencedSheet();
    if (!r || !object)
        return ObjectSP();
    if (auto *material = qobject_cast<LiveMaterial *>(object))
        return material->isAnyOwnerOnASheet(r.data()) ? ObjectSP(material) : ObjectSP();
    if (!qobject_cast<BaseItem *>(object))
        return ObjectSP();
    if (matchByName)
        return ObjectSP(Operations::findItemWithName(*r, object->name()));
    ObjectMutexLocker locker(mutex());
    for (const ItemLink *link : m_itemLinks) {
        if (link->dst.contains(static_cast<BaseItem *>(object)))
            return ObjectSP(firstOf(link->src));
    }
    return ObjectSP();
}

// Applies the mapping sheet by sheet along the chain and keeps the last hit. If an item has a
// counterpart on B but none on C, the one on B is returned; with no counterpart at all, the object
// itself.
ObjectSP LinkedSheets::getReferencedObjectFinal(Object *object, bool matchByName) const
{
    ObjectSP mapped = getReferencedObject(object, matchByName);
    if (!mapped)
        return ObjectSP(object);
    SheetItemSP sheet = referencedSheet();
    for (int remaining = 100000; sheet && remaining > 0; --remaining) {
        LinkedSheets *next = sheet->linkedSheetPtr();
        if (!next)
            break;
        const ObjectSP further = next->getReferencedObject(mapped.data(), matchByName);
        if (!further)
            break;
        mapped = further;
        sheet = next->referencedSheet();
    }
    return mapped;
}

// For a material the answer depends on toSheet; for an item it does not, and being on either side
// of a link is enough.
bool LinkedSheets::isObjectLinked(Object *object, SheetItem &toSheet) const
{
    if (auto *material = qobject_cast<LiveMaterial *>(object))
        return material->isAnyOwnerOnASheet(&toSheet);
    auto *item = qobject_cast<BaseItem *>(object);
    if (!item)
        return false;
    ObjectMutexLocker locker(mutex());
    for (const ItemLink *link : m_itemLinks) {
        if (link->src.contains(item) || link->dst.contains(item))
            return true;
    }
    return false;
}

bool LinkedSheets::isObjectDerived(Object *object) const
{
    // Decided by name rather than by links, so the answer does not depend on the link being
    // active.
    return bool(getReferencedObject(object, true));
}

// Item links

void LinkedSheets::getLinkedItemsFromGroup(BaseItem *item, QSet<BaseItem *> &src, QSet<BaseItem *> &dst) const
{
    // Sorts the item and the fellows of its group by the sheet they are on; those on a third sheet
    // are left out. The item must not be null, which collectLinkedItems checks beforehand.
    SheetItem *r = m_referencedSheet.data();
    SheetItem *d = m_derivedSheet.data();
    const ObjectPointer<SheetItem> sheet = item->owningSheet();
    if (sheet && sheet.data() == r)
        src << item;
    else if (sheet && sheet.data() == d)
        dst << item;
    auto *multiPart = qobject_cast<MultiPartItem *>(item);
    LinkedItemsGroup *group = multiPart ? Operations::findLinkedItemsGroupForItem(*multiPart) : nullptr;
    if (!group)
        return;
    for (MultiPartItem *member : group->linkedItems()) {
        if (member == item)
            continue;
        const ObjectPointer<SheetItem> memberSheet = member->owningSheet();
        if (memberSheet && memberSheet.data() == r)
            src << member;
        else if (memberSheet && memberSheet.data() == d)
            dst << member;
    }
}

void LinkedSheets::collectLinkedItems(BaseItem *item, QSet<BaseItem *> &src, QSet<BaseItem *> &dst) const
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::collectLinkedItems"
                                  << " " << local(item));
    if (!item)
        return;
    // Names can only be looked up with both sheets present and the item in a document. Otherwise
    // the group is all there is to go by.
    if (!isAttached(*item) || !m_referencedSheet || !m_derivedSheet) {
        getLinkedItemsFromGroup(item, src, dst);
        return;
    }
    SheetItem &r = *m_referencedSheet;
    SheetItem &d = *m_derivedSheet;
    // The closure under namesakes on the other sheet and fellows of one
    // linked group, walked with a list instead of recursion.
    QList<BaseItem *> pending{item};
    // Suppose "Cap" and "Cup" are grouped on the derived sheet and the referenced one has both
    // names. Starting at "Cap", the group brings in "Cup", their names bring in the two
    // counterparts, and the result is two items on each side. It ends because a member enters its
    // set once and only newly entered ones add to the list.
    while (!pending.isEmpty()) {
        BaseItem *current = pending.takeLast();
        QSet<BaseItem *> s;
        QSet<BaseItem *> t;
        getLinkedItemsFromGroup(current, s, t);
        for (BaseItem *member : s) {
            if (src.contains(member))
                continue;
            src << member;
            BaseItem *namesake = Operations::findItemWithName(d, member->name());
            if (namesake && !dst.contains(namesake))
                pending << namesake;
        }
        for (BaseItem *member : t) {
            if (dst.contains(member))
                continue;
            dst << member;
            BaseItem *namesake = Operations::findItemWithName(r, member->name());
            if (namesake && !src.contains(namesake))
                pending << namesake;
        }
    }
}

// Replaces every link that touches the given items by one link of exactly src and dst. Calling it
// with one side empty takes the given items out of their links without forming a new one.
void LinkedSheets::updateLinkedItems(const QSet<BaseItem *> &src, const QSet<BaseItem *> &dst, BaseItem *item)
{
    ObjectMutexLocker locker(mutex());
    SheetItem *r = m_referencedSheet.data();
    SheetItem *d = m_derivedSheet.data();
    if (!r || !d)
        return;
    const QSet<BaseItem *> given = src + dst;
    QList<ItemLink *> affected;
    for (ItemLink *link : m_itemLinks) {
        if (!link->src.intersects(given) && !link->dst.intersects(given))
            continue;
        // The same link exists already. Returning here stops re-entrant calls, and nothing has
        // been altered yet because the loop only collects the affected links.
        if (link->src == src && link->dst == dst) {
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::updateLinkedItems"
                                          << " - nothing changed");
            return;
        }
        affected << link;
    }
    if (tracing()) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::updateLinkedItems");
        LOG4CPLUS_TRACE(logger(), "\tsrc:");
        for (BaseItem *member : src)
            LOG4CPLUS_TRACE(logger(), "\t\t" << local(member));
        LOG4CPLUS_TRACE(logger(), "\tdst:");
        for (BaseItem *member : dst)
            LOG4CPLUS_TRACE(logger(), "\t\t" << local(member));
    }
    // All affected links leave the list before any of them is worked on, because the next loop
    // calls back into this method. From here on they belong to the local list and are deleted at
    // its end.
    for (ItemLink *link : affected) {
        m_itemLinks.removeOne(link);
        link->src -= given;
        link->dst -= given;
    }
    for (ItemLink *link : affected) {
        // Some item that stays behind stands for the old link's materials. It is null when the
        // given items were the entire link, and then there is nobody to separate them from.
        BaseItem *representative = firstOf(link->src);
        if (!representative)
            representative = firstOf(link->dst);
        if (representative)
            unshareMaterials(representative, given, true);
        while (!link->dst.isEmpty()) {
            BaseItem *first = firstOf(link->dst);
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::updateLinkedItems"
                                          << " split item " << local(first));
            QSet<BaseItem *> s2;
            QSet<BaseItem *> d2;
            // Items left on the derived side may still belong together, so each is collected anew
            // and linked by the nested call. With {b, c} left and b collecting only itself, c gets
            // its own turn in the next round.
            collectLinkedItems(first, s2, d2);
            updateLinkedItems(s2, d2, nullptr);
            // The regrouped items part from the old materials too, except for the representative
            // and its group.
            unshareMaterials(representative, s2 + d2, false);
            link->dst -= s2;
            link->dst -= d2;
            // A member its own collection does not return would never leave.
            link->dst.remove(first);
        }
        delete link;
    }
    // A link needs members on both sheets, so the old links are dissolved and none takes their
    // place.
    if (src.isEmpty() || dst.isEmpty())
        return;
    auto *link = new ItemLink{src, dst};
    // Entered before any colours are copied, so that nested calls find this link and stop at the
    // unchanged check. The list owns it until it is regrouped, unlinked or cleared.
    m_itemLinks.append(link);
    // Copied before the colours flow: the copies re-enter and may change
    // the list.
    const QSet<BaseItem *> sources = src;
    const QSet<BaseItem *> targets = dst;
    BaseItem *first = firstOf(sources);
    // Colours normally flow from the referenced to the derived sheet. If the item just added is
    // the representative of the referenced side, the flow is reversed, so that the newcomer takes
    // the look its counterpart already has.
    if (first == item) {
        BaseItem *counterpart = firstOf(targets);
        for (BaseItem *member : sources)
            copyAssignmentsForItem(d, counterpart, r, member);
    } else {
        for (BaseItem *member : targets)
            copyAssignmentsForItem(r, first, d, member);
    }
}

void LinkedSheets::updateLinkedItems(BaseItem *item, bool added)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::updateLinkedItems"
                                  << " " << local(item));
    QSet<BaseItem *> src;
    QSet<BaseItem *> dst;
    collectLinkedItems(item, src, dst);
    // Null for anything but an addition, which makes the colours flow from the referenced sheet to
    // the derived one.
    updateLinkedItems(src, dst, added ? item : nullptr);
}

void LinkedSheets::insertItemsTree(SheetItem *sheet, BaseItem *item)
{
    const bool onReferenced = sheet == m_referencedSheet.data();
    for (BaseItem *current : Operations::getAllItems(*item)) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::insertItemsTree"
                                      << (onReferenced ? " (src) " : " (dst) ") << local(current));
        // Items are linked one by one, each by its own name and group, so an item inside an added
        // tree can be linked even if the tree's top item has no namesake.
        updateLinkedItems(current, true);
    }
}

void LinkedSheets::removeItemsTree(SheetItem *sheet, BaseItem *item)
{
    const bool onReferenced = sheet == m_referencedSheet.data();
    for (BaseItem *current : Operations::getAllItems(*item)) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::removeItemsTree"
                                      << (onReferenced ? " (src) " : " (dst) ") << local(current));
        // A removed item has no sheet to collect by, so it is named directly with the other side
        // empty. That takes it out of its link and gives it materials of its own.
        const QSet<BaseItem *> alone{current};
        if (onReferenced)
            updateLinkedItems(alone, QSet<BaseItem *>(), nullptr);
        else
            updateLinkedItems(QSet<BaseItem *>(), alone, nullptr);
    }
}

void LinkedSheets::onDocumentObjectAdded(Object *object, Object *, int)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onDocumentObjectAdded"
                                  << " " << local(object));
    ObjectMutexLocker locker(mutex());
    auto *item = qobject_cast<BaseItem *>(object);
    if (!item)
        return;
    const ObjectPointer<SheetItem> sheet = item->owningSheet();
    // Items that land on a sheet outside the pair are ignored.
    if (sheet && otherSheet(sheet.data()))
        insertItemsTree(sheet.data(), item);
}

void LinkedSheets::onDocumentObjectRemoved(Object *object, Object *parent, int)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onDocumentObjectRemoved"
                                  << " " << local(object));
    ObjectMutexLocker locker(mutex());
    auto *item = qobject_cast<BaseItem *>(object);
    auto *parentItem = qobject_cast<BaseItem *>(parent);
    if (!item || !parentItem)
        return;
    // The removed item has no sheet any more; its old parent still does.
    const ObjectPointer<SheetItem> sheet = parentItem->owningSheet();
    // The sheet found through the old parent decides which side the removed items are reported on.
    if (sheet && otherSheet(sheet.data()))
        removeItemsTree(sheet.data(), item);
}

void LinkedSheets::linkInitially()
{
    SheetItem *d = m_derivedSheet.data();
    if (!d)
        return;
    // Walking the derived sheet is enough, since a link needs a member there. One collection may
    // cover several derived items, and visited keeps them from being processed again.
    QSet<BaseItem *> visited;
    for (BaseItem *item : Operations::getAllItems(*d)) {
        if (visited.contains(item))
            continue;
        QSet<BaseItem *> src;
        QSet<BaseItem *> dst;
        collectLinkedItems(item, src, dst);
        // Without a partner on the referenced sheet there is nothing to link.
        if (!src.isEmpty())
            updateLinkedItems(src, dst, nullptr);
        visited += dst;
    }
}

void LinkedSheets::unlinkItems()
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::unlinkItems");
    QList<ItemLink *> links;
    // The member list is emptied first, so handlers running while materials are copied find no
    // links to act on.
    links.swap(m_itemLinks);
    for (ItemLink *link : links) {
        // Links in the list have members on both sides, so there is a representative. It and its
        // group keep the shared materials, and the others that still use exactly those get copies.
        unshareMaterials(firstOf(link->src), link->src + link->dst, false);
        delete link;
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::unlinkItems"
                                  << " - END");
}

void LinkedSheets::copyAssignmentsForItem(BaseItem *fromItem, BaseItem *toItem)
{
    copyAssignmentsForItem(m_referencedSheet.data(), fromItem, m_derivedSheet.data(), toItem);
}

// Gives toItem the colours, materials and material states of fromItem. Multi-part items end up
// with the very same live materials, which is what makes them share from then on.
void LinkedSheets::copyAssignmentsForItem(SheetItem *fromSheet, BaseItem *fromItem, SheetItem *toSheet,
                                          BaseItem *toItem)
{
    if (!fromSheet || !fromItem || !toSheet || !toItem)
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::copyAssignmentsForItem"
                                  << " " << local(fromItem) << " -> " << local(toItem));
    ObjectMutexLocker locker(mutex());
    const QList<ColorAssignmentSP> fromAssignments = fromSheet->colorAssignments();
    const QList<ColorAssignmentSP> toAssignments = toSheet->colorAssignments();
    const int common = std::min(fromAssignments.size(), toAssignments.size());
    // Kept as a list of its own so that the compound operations are ended on exactly the
    // variations they were begun on, even if the sheet's variations change in between.
    const QList<VariationSP> toVariations = variationsAndWorking(*toSheet);
    const QList<VariationSP> fromVariations = variationsAndWorking(*fromSheet);
    for (const VariationSP &variation : toVariations)
        variation->beginCompoundOperation();
    // Paired by position, not by name.
    for (int i = 0; i < common; ++i)
        toAssignments.at(i)->setObjectSwatches(toItem, fromAssignments.at(i)->getObjectSwatches(fromItem));
    // Makes sure the item is present in each of the target's variations, the working one included.
    for (const VariationSP &variation : toVariations)
        variation->addObject(toItem);
    auto *fromParts = qobject_cast<MultiPartItem *>(fromItem);
    auto *toParts = qobject_cast<MultiPartItem *>(toItem);
    if (fromParts && toParts) {
        const MultiPartItem::MaterialMap fromMaterials = fromParts->materials();
        const MultiPartItem::MaterialMap toMaterials = toParts->materials();
        // Parts that have a material on the target but none on the source are cleared first, so no
        // old material is left behind. The loop walks a copy, which the setter does not disturb.
        for (auto it = toMaterials.constBegin(); it != toMaterials.constEnd(); ++it) {
            if (fromMaterials.value(it.key()))
                continue;
            LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::copyAssignmentsForItem"
                                          << " " << local(fromItem) << " remove material for part " << local(it.key()));
            toParts->setMaterialForPartId(it.key(), LiveMaterialSP());
        }
        QSet<LiveMaterial *> handled;
        for (auto it = fromMaterials.constBegin(); it != fromMaterials.constEnd(); ++it) {
            LiveMaterial *material = it.value().data();
            if (!material)
                continue;
            // A material used on several parts has its colours and states copied once. With M on
            // "lid" and "base", the first pass copies them and the second only sets the part.
            if (!handled.contains(material)) {
                handled << material;
                for (int i = 0; i < common; ++i)
                    toAssignments.at(i)->setObjectSwatches(material,
                                                           fromAssignments.at(i)->getObjectSwatches(material));
                for (int i = fromVariations.size() - 1; i >= 0; --i) {
                    const LiveMaterialStateSP state
                        = fromVariations.at(i)->getStateFor<LiveMaterialState>(material, false);
                    if (state)
                        mimicMaterialStateToSheet(state.data(), *toSheet);
                }
            }
            // Set after the colours and states, so the target sheet already has the material's
            // look when the part receives it.
            toParts->setMaterialForPartId(it.key(), it.value());
        }
    }
    for (const VariationSP &variation : toVariations)
        variation->endCompoundOperation();
}

void LinkedSheets::onMaterialChanged(MultiPartItem *mpItem, const QString &partId, LiveMaterial *,
                                     LiveMaterial *newMaterial)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onMaterialChanged"
                                  << " " << local(mpItem) << " part: " << local(partId));
    ObjectMutexLocker locker(mutex());
    SheetItem *r = m_referencedSheet.data();
    SheetItem *d = m_derivedSheet.data();
    if (!mpItem || !r || !d)
        return;
    const ItemLink *found = nullptr;
    SheetItem *source = nullptr;
    SheetItem *target = nullptr;
    // Finds the link of the item and takes the side it is on as the source, so a material set on
    // either sheet travels to the other.
    for (const ItemLink *link : m_itemLinks) {
        if (link->src.contains(mpItem)) {
            found = link;
            source = r;
            target = d;
            break;
        }
        if (link->dst.contains(mpItem)) {
            found = link;
            source = d;
            target = r;
            break;
        }
    }
    // Nothing is passed on for an item without a link, one that is no longer on the sheet its link
    // records, or a change that comes from selecting a variation.
    if (!found || mpItem->owningSheet().data() != source || source->isSelectingVariation())
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onMaterialChanged"
                                  << " " << local(mpItem) << " part: " << local(partId)
                                  << " - LINKED fromSheet: " << local(source));
    // A copy: the changes below re-enter and may rebuild the list.
    const ItemLink link = *found;
    mimicMaterialChange(*source, *target, link, partId, newMaterial);
}

void LinkedSheets::onItemLinkedChanged(MultiPartItem *mpItem)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedSheets::onItemLinkedChanged"
                                  << " " << local(mpItem));
    ObjectMutexLocker locker(mutex());
    if (mpItem)
        updateLinkedItems(mpItem, false);
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_oblinkedsheets.cpp"
