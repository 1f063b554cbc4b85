/*
 * Makes a set of items share one map of materials by part id and, for SlxItem members, one look
 * name. A material changed on a member arrives through its signal, goes into the group's map and
 * is written to the members, while m_propagating makes the echoes of those writes return early.
 * Membership holds one reference on the item, taken on joining and given back on leaving or when
 * the group is destroyed. An item that leaves while others remain gets its own copies of the
 * shared materials, together with their swatches and variation states. Helpers that take no lock
 * of the group rely on their callers for it.
 */
#include "model/canvas/oblinkeditemsgroup.h"

#include "model/base/ObjectMutex.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

#include <QHash>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.LinkedItemsGroup");
    return instance;
}

// States made for copied materials, gathered per target variation so that
// each variation takes them in one go.
class PendingStates
{
public:
    // A variation is listed once, on its first state, and held there by a counted pointer. The
    // hash is keyed by the raw pointer, which stays valid because of that list.
    void add(Variation *variation, ObjectState *state)
    {
        if (!variation || !state)
            return;
        if (!m_states.contains(variation))
            m_variations << VariationSP(variation);
        m_states[variation] << ObjectStateSP(state);
    }
    void commit()
    {
        for (const VariationSP &variation : m_variations)
            variation->addStates(m_states.value(variation.data()));
    }

private:
    QList<VariationSP> m_variations;
    QHash<Variation *, QSet<ObjectStateSP>> m_states;
};

// The copy gets a state of its own in the target variation wherever the
// original has one in the source variation.
void carryVariationChoices(LiveMaterial *original, LiveMaterial *copy, Variation *from, Variation *to,
                           PendingStates &pending)
{
    if (!from || !to)
        return;
    // A material without a state in the source variation gives its copy none in the target either.
    const LiveMaterialStateSP source = from->getStateFor<LiveMaterialState>(original, false);
    if (!source)
        return;
    pending.add(to, copy->createState(to));
}

} // namespace

LinkedItemsGroup::LinkedItemsGroup(Document *document)
    : m_owningDocument(document)
{
}

LinkedItemsGroup::LinkedItemsGroup(const LinkedItemsGroup &other, Document *document)
    : Object(other)
    , m_owningDocument(document)
{
    // The members are listed under the other group's lock, and the document is searched after it
    // is released.
    QList<MultiPartItem *> members;
    {
        ObjectMutexLocker locker(other.mutex());
        m_selectedLookName = other.m_selectedLookName;
        // A material under two keys gives two copies, as a copied item does.
        for (auto it = other.m_materials.constBegin(); it != other.m_materials.constEnd(); ++it) {
            if (it.value())
                m_materials.insert(it.key(), LiveMaterialSP(it.value()->clone(document)));
        }
        members = other.m_linkedItems.values();
    }
    // Without a document the copy still has its materials but no members.
    if (!document)
        return;
    for (MultiPartItem *member : members) {
        // Members are matched by identifier, so the items must already be in the new document.
        // Those not found there, or found as another type, are skipped, and two members that
        // resolve to one item join once.
        auto *found = qobject_cast<MultiPartItem *>(Operations::findItemWithId(*document, member->identifier()));
        if (!found || m_linkedItems.contains(found))
            continue;
        m_linkedItems.insert(found);
        found->incReferences();
        // Set before connecting, so the group does not hear its own change come back from the
        // item.
        found->setMaterials(m_materials);
        connectToItem(found);
    }
}

LinkedItemsGroup::~LinkedItemsGroup()
{
    // Works on a copy with the group already emptied, so code reached from decReferences finds no
    // members. Each item is disconnected first because it need not outlive the release of its
    // reference.
    const QSet<MultiPartItem *> members = m_linkedItems;
    m_linkedItems.clear();
    m_materials.clear();
    for (MultiPartItem *member : members) {
        disconnect(member, nullptr, this, nullptr);
        member->decReferences();
    }
}

LinkedItemsGroup *LinkedItemsGroup::clone(Document *document) const
{
    return new LinkedItemsGroup(*this, document);
}

Document *LinkedItemsGroup::owningDocument() const
{
    return m_owningDocument.data();
}

// A snapshot in no particular order, because the members are kept in a hash set.
QList<MultiPartItem *> LinkedItemsGroup::linkedItems() const
{
    ObjectMutexLocker locker(mutex());
    return m_linkedItems.values();
}

QList<QObject *> LinkedItemsGroup::linkedItemsObj() const
{
    QList<QObject *> objects;
    for (MultiPartItem *item : linkedItems())
        objects << item;
    return objects;
}

bool LinkedItemsGroup::containsItem(const MultiPartItem *item) const
{
    ObjectMutexLocker locker(mutex());
    // The cast only matches the set's key type; the item is looked up by address and not modified.
    return m_linkedItems.contains(const_cast<MultiPartItem *>(item));
}

LinkedItemsGroup::MaterialMap LinkedItemsGroup::materials() const
{
    return lockedProperty(m_materials);
}

QString LinkedItemsGroup::selectedLookName() const
{
    return lockedProperty(m_selectedLookName);
}

// Stores the name without applying the look to the members and without a signal.
void LinkedItemsGroup::setSelectedLookName(const QString &name)
{
    ObjectMutexLocker locker(mutex());
    m_selectedLookName = name;
}

void LinkedItemsGroup::announceMaterials()
{
    emit materialsChanged();
    notifyPropertyChanged(QStringLiteral("_materials"));
}

void LinkedItemsGroup::announceItems()
{
    emit linkedItemsChanged();
    notifyPropertyChanged(QStringLiteral("_linkedItems"));
}

void LinkedItemsGroup::connectToItem(MultiPartItem *item)
{
    // The direct connection matters for m_propagating: an echo has to arrive while the flag is
    // still set, and a queued one would come after it was cleared. The unique flag makes a
    // repeated call for the same item harmless.
    connect(item, &MultiPartItem::materialChanged, this, &LinkedItemsGroup::onMaterialChanged,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void LinkedItemsGroup::setMaterials(const MaterialMap &materials)
{
    ObjectMutexLocker locker(mutex());
    if (m_propagating)
        return;
    m_materials = materials;
    announceMaterials();
    m_propagating = true;
    // Iterates over a copy of the set, so a membership change set off by a member's signals does
    // not disturb the loop.
    for (MultiPartItem *member : QSet<MultiPartItem *>(m_linkedItems))
        member->setMaterials(m_materials);
    m_propagating = false;
}

// The caller holds the lock. A null material removes the part, and a null for a part the group
// does not know returns early, since a missing key also reads as null.
void LinkedItemsGroup::setMaterial(const QString &partId, const LiveMaterialSP &material)
{
    if (m_materials.value(partId) == material)
        return;
    if (material)
        m_materials.insert(partId, material);
    else
        m_materials.remove(partId);
    announceMaterials();
    m_propagating = true;
    for (MultiPartItem *member : QSet<MultiPartItem *>(m_linkedItems))
        member->setMaterialForPartId(partId, material);
    m_propagating = false;
}

void LinkedItemsGroup::onMaterialChanged(const QString &partId, LiveMaterial *, LiveMaterial *newMaterial)
{
    ObjectMutexLocker locker(mutex());
    if (m_propagating)
        return;
    setMaterial(partId, LiveMaterialSP(newMaterial));
}

void LinkedItemsGroup::addItem(MultiPartItem *item)
{
    ObjectMutexLocker locker(mutex());
    if (!item || m_linkedItems.contains(item))
        return;
    const ObjectPointer<SheetItem> sheet = item->owningSheet();
    m_linkedItems.insert(item);
    item->incReferences();
    const MaterialMap itemMaterials = item->materials();
    // The first member brings its materials into the group instead of receiving any.
    if (m_linkedItems.size() == 1) {
        m_materials = itemMaterials;
        announceMaterials();
    } else {
        // With a group of A: M1 and a newcomer of A: M2, B: M3, the group becomes A: M1, B: M3 and
        // the newcomer ends up with the same map.
        if (itemMaterials != m_materials) {
            // The group learns the parts only the newcomer knows, then the
            // newcomer takes the group's material for every part.
            for (auto it = itemMaterials.constBegin(); it != itemMaterials.constEnd(); ++it) {
                if (!m_materials.contains(it.key()))
                    setMaterial(it.key(), it.value());
            }
            // Raised again here because setMaterial clears the flag when it finishes.
            m_propagating = true;
            item->setMaterials(m_materials);
            m_propagating = false;
        }
        if (!m_selectedLookName.isEmpty() && sheet && qobject_cast<SlxItem *>(item)) {
            if (Variation *working = sheet->workingVariation())
                setSelectedLook(working->getStateFor<SlxItemState>(item, false));
        }
    }
    // Connected last, so the materials written to the newcomer above do not return as changes of
    // its own.
    connectToItem(item);
    announceItems();
    if (sheet)
        emit sheet->itemLinked(item);
}

// Passes a look chosen on one member to the other SlxItem members in the same variation. A name
// equal to the stored one ends it, as does m_propagating while setSelectedLook is writing.
void LinkedItemsGroup::onLookChanged(SlxItemState *itemState)
{
    ObjectMutexLocker locker(mutex());
    if (m_propagating || !itemState)
        return;
    SlxItem *item = itemState->owningItem();
    if (!item || !m_linkedItems.contains(item))
        return;
    const Solum::LookSP look = itemState->getSolumLook();
    if (!look || look->name() == m_selectedLookName)
        return;
    m_selectedLookName = look->name();
    Variation *variation = itemState->owningVariation();
    if (!variation)
        return;
    const QSet<MultiPartItem *> members = m_linkedItems;
    for (MultiPartItem *member : members) {
        if (member != item && qobject_cast<SlxItem *>(member))
            setSelectedLook(variation->getStateFor<SlxItemState>(member, false));
    }
}

// Translates the stored look name into a variant choice: the name gives the look in this state's
// project, the look its resource, and the resource its identifiers. The first identifier that
// begins with the one of the state's looks variant is selected. A gap in that chain leaves the
// state unchanged.
void LinkedItemsGroup::setSelectedLook(const ObjectPointer<SlxItemState> &itemState)
{
    if (!itemState)
        return;
    const Solum::ProjectSP project = itemState->getSolumProject();
    if (!project)
        return;
    SlxItem *item = itemState->owningItem();
    const Solum::LookSP look = item && item->useMinimalLooks() ? project->findMinimalLookWithName(m_selectedLookName)
                                                               : project->findLookWithName(m_selectedLookName);
    if (!look)
        return;
    Brookhold::Resource *resource = nullptr;
    {
        ObjectMutexLocker lookLocker(look->mutex());
        resource = look->owningResource();
    }
    if (!resource)
        return;
    QList<QString> identifiers;
    Brookhold::getValidStringIdentifiersToResource(Brookhold::ResourceSP(resource), identifiers, QString());
    Brookhold::Variant *looks = itemState->looks();
    const QString prefix = looks ? looks->brookhold().stringIdentifier() : QString();
    // An empty prefix would match every identifier and select an arbitrary one.
    if (prefix.isEmpty())
        return;
    m_propagating = true;
    for (const QString &identifier : identifiers) {
        if (identifier.startsWith(prefix, Qt::CaseSensitive)) {
            looks->setVariant(Brookhold::ResourceHandle(identifier));
            break;
        }
    }
    m_propagating = false;
}

void LinkedItemsGroup::removeItem(MultiPartItem *item)
{
    ObjectMutexLocker locker(mutex());
    if (!item || !m_linkedItems.remove(item))
        return;
    announceItems();
    removeItemInternal(item);
}

// Expects the lock held and the item already taken out of m_linkedItems, because the test below
// asks whether other members remain.
void LinkedItemsGroup::removeItemInternal(MultiPartItem *item)
{
    // Keeps the item alive through the signals and until the group's own reference is given back
    // at the end.
    const MultiPartItemSP keep(item);
    // Must precede the copying below: the new materials set on the item would otherwise be
    // reported to the group and spread to the remaining members.
    disconnect(item, nullptr, this, nullptr);
    const ObjectPointer<SheetItem> sheet = item->owningSheet();
    if (sheet)
        emit sheet->itemUnlinked(item);
    if (!m_linkedItems.isEmpty()) {
        // It looks as before but no longer shares the group's materials.
        if (item->materials() == m_materials)
            copyMaterialsToItem(m_materials, item, sheet.data(), sheet.data());
    } else {
        m_selectedLookName.clear();
        m_materials.clear();
        announceMaterials();
    }
    item->decReferences();
}

void LinkedItemsGroup::setItems(const QList<MultiPartItem *> &items)
{
    ObjectMutexLocker locker(mutex());
    // Null entries and duplicates drop out here, so a list that names the current members in
    // another order changes nothing.
    QSet<MultiPartItem *> wanted;
    for (MultiPartItem *item : items) {
        if (item)
            wanted << item;
    }
    if (wanted == m_linkedItems)
        return;
    const QSet<MultiPartItem *> added = wanted - m_linkedItems;
    const QSet<MultiPartItem *> removed = m_linkedItems - wanted;
    // A group without materials takes those of a new item, provided nobody leaves in the same
    // call. Which of several new items supplies them depends on the set's order.
    if (!added.isEmpty() && removed.isEmpty() && m_materials.isEmpty()) {
        for (MultiPartItem *item : wanted) {
            if (added.contains(item)) {
                m_materials = item->materials();
                break;
            }
        }
        announceMaterials();
    }
    // The final membership is stored before the items are handled, so removeItemInternal judges by
    // who stays.
    m_linkedItems = wanted;
    announceItems();
    for (MultiPartItem *item : added) {
        item->incReferences();
        item->setMaterials(m_materials);
        connectToItem(item);
        if (const ObjectPointer<SheetItem> sheet = item->owningSheet())
            emit sheet->itemLinked(item);
    }
    for (MultiPartItem *item : removed)
        removeItemInternal(item);
}

void LinkedItemsGroup::copyMaterialsToItem(const MaterialMap &materials, MultiPartItem *item, SheetItem *sourceSheet,
                                           SheetItem *targetSheet)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedItemsGroup::copyMaterialsToItem");
    if (!item) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedItemsGroup::copyMaterialsToItem"
                                      << " - END");
        return;
    }
    // Swatches and variation states are carried over only if both sheets are given; otherwise the
    // item just gets cloned materials.
    const bool withSheets = sourceSheet && targetSheet;
    const bool sameSheet = sourceSheet == targetSheet;
    const QList<ColorAssignmentSP> sourceAssignments
        = withSheets ? sourceSheet->colorAssignments() : QList<ColorAssignmentSP>();
    Document *document = item->owningDocument();
    // Parts that share a material go on sharing its copy: with A and B both on M1, a single clone
    // serves both.
    QHash<LiveMaterial *, LiveMaterialSP> copies;
    PendingStates pending;
    MaterialMap copied;
    for (auto it = materials.constBegin(); it != materials.constEnd(); ++it) {
        LiveMaterial *original = it.value().data();
        if (!original)
            continue;
        LiveMaterialSP copy = copies.value(original);
        if (!copy) {
            copy = LiveMaterialSP(original->clone(document));
            copies.insert(original, copy);
            if (withSheets) {
                for (const ColorAssignmentSP &assignment : sourceAssignments) {
                    // On the same sheet the copy is added to the very assignment that holds the
                    // original. Across sheets the assignment is matched by name, and one without a
                    // namesake is skipped.
                    const ColorAssignmentSP target
                        = sameSheet ? assignment : targetSheet->findColorAssignmentByName(assignment->name());
                    if (target)
                        target->setObjectSwatches(copy.data(), assignment->getObjectSwatches(original));
                }
                carryVariationChoices(original, copy.data(), sourceSheet->workingVariation(),
                                      targetSheet->workingVariation(), pending);
                for (const VariationSP &variation : sourceSheet->variations()) {
                    // A variation without a namesake on the target sheet has
                    // nowhere to carry its states to.
                    const VariationSP target
                        = sameSheet ? variation : targetSheet->findVariationByName(variation->name());
                    if (target)
                        carryVariationChoices(original, copy.data(), variation.data(), target.data(), pending);
                }
            }
        }
        copied.insert(it.key(), copy);
    }
    item->setMaterials(copied);
    // Committed after the item holds the copies, so whoever reacts to the added states finds those
    // materials already in place.
    pending.commit();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::LinkedItemsGroup::copyMaterialsToItem"
                                  << " - END");
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_oblinkeditemsgroup.cpp"
