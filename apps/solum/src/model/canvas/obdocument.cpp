/*
 * Keeps the sheets and linked item groups of a canvas document, relays the signals of its sheets
 * and moves sheets apart when they overlap. Moves in the object tree arrive at one slot, which
 * sorts them into additions and removals; for sheets these set up or drop the relays, run an
 * overlap pass and then announce the change. Sheets are read from the child objects, while the
 * groups sit in a list guarded by the mutex, with one reference held for each. Resource queries
 * and replacements walk the items of each sheet and leave the work to the items.
 */
#include "model/canvas/obdocument.h"

#include "model/base/IRuleSetHolder.h"
#include "model/base/LoadNotice.h"
#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obproject.h"

#include <QVector>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.Document");
    return instance;
}

// Null when the sheet has no working variation or no state in it. The overlap passes skip such a
// sheet.
ObjectPointer<SheetItemState> workingState(SheetItem &sheet)
{
    Variation *working = sheet.workingVariation();
    return working ? working->getStateFor<SheetItemState>(&sheet, false) : ObjectPointer<SheetItemState>();
}

// With a pusher at y 0 and a height of 100 the middle is 50: a pushed box whose top is at 40 goes
// right, one at 60 goes down.
QVector2D pushedPosition(const QRectF &pusher, SheetItem &pusherSheet, const QRectF &pushedBox,
                         const QVector2D &current, SheetItem &pushed, bool infiniteCanvas)
{
    // The pushed sheet goes right when its top is above the pusher's middle,
    // otherwise down; on a finite canvas, past the row's end it starts a new
    // row below where it was.
    if (pusher.y() + pusher.height() * 0.5 >= pushedBox.y()) {
        // The extra 1 places the sheet just beyond the gap that overlap() adds to the pusher's
        // box, so the same pair is not found overlapping again through rounding.
        const QVector2D right(float(pusher.x()) + pusherSheet.width() + Document::kLayoutGap + 1.f, current.y());
        if (!infiniteCanvas && right.x() > Document::kLayoutRowWidth)
            return QVector2D(0.f, current.y() + pushed.height() + 2.f * Document::kLayoutGap);
        return right;
    }
    return QVector2D(current.x(), float(pusher.y()) + pusherSheet.height() + Document::kLayoutGap + 1.f);
}

// The sheets of one overlap pass with their working boxes. Each box is
// measured once and again only after its sheet moved: passes compare every
// pair, and measuring is the costly part.
struct SheetBoxes
{
    // The three lists share one index. A sheet without a working state has a null entry and an
    // empty box, and callers must skip its index before they call overlap or push.
    explicit SheetBoxes(const QList<SheetItemSP> &sheets)
        : list(sheets)
        , states(sheets.size())
        , boxes(sheets.size())
    {
        for (int i = 0; i < list.size(); ++i) {
            states[i] = workingState(*list.at(i));
            if (states[i])
                boxes[i] = states[i]->worldBoundingBox();
        }
    }

    // Boxes grow only to the right and down, so the gap is counted once between two neighbours.
    // With a gap of 10, boxes spanning 0 to 100 and 105 to 200 overlap, but 0 to 100 and 110 to
    // 200 do not, as touching edges do not intersect.
    bool overlap(int i, int k) const
    {
        const QSizeF gap(Document::kLayoutGap, Document::kLayoutGap);
        QRectF ra = boxes[i];
        ra.setSize(ra.size() + gap);
        QRectF rb = boxes[k];
        rb.setSize(rb.size() + gap);
        return ra.intersects(rb);
    }

    // Sheet k moves out of the way of sheet i.
    void push(int i, int k, bool infiniteCanvas)
    {
        Transform *transform = states[k]->worldTransform();
        transform->setPosition(
            pushedPosition(boxes[i], *list.at(i), boxes[k], transform->position(), *list.at(k), infiniteCanvas));
        boxes[k] = states[k]->worldBoundingBox();
    }

    // Taken once at the start, so sheets added or removed meanwhile do not shift the indices of
    // the running pass.
    const QList<SheetItemSP> list;
    QVector<ObjectPointer<SheetItemState>> states;
    QVector<QRectF> boxes;
};

} // namespace

Document::Document(Project *project, Brookhold::Resource *resource)
    : Asset(resource)
    , m_owningProject(project)
{
    connectSignals();
}

Document::Document(const Document &other, Brookhold::Resource *resource)
    : Asset(other, resource)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_owningProject = other.m_owningProject;
        m_ruleSet = other.m_ruleSet;
        m_selectedRuleSet = other.m_selectedRuleSet;
        m_adjustVariationBasedOnRuleset = other.m_adjustVariationBasedOnRuleset;
        m_dpi = other.m_dpi;
        // A copy of a newer file must be refused on saving like the file.
        m_fileVersion = other.m_fileVersion;
    }
    // Cloned sheets and groups may take and drop references to this document while it is still
    // being built. The extra reference keeps the count from falling to zero until
    // decReferencesInConstructor gives it back.
    incReferences();
    for (const SheetItemSP &sheet : other.sheets()) {
        const BaseItemSP copy(sheet->clone(this, nullptr));
        if (copy)
            copy->insertToParent(this, -1, false);
    }
    for (LinkedItemsGroup *group : other.linkedItemsGroups()) {
        LinkedItemsGroup *copy = group->clone(this);
        // The same reference that addLinkedItemsGroup takes, but without its signals; the
        // destructor gives it back.
        copy->incReferences();
        m_linkedItemsGroups.append(copy);
    }
    // The copied sheets linked their items before the groups existed; the
    // members are announced so that linked sheets take the groups in.
    for (LinkedItemsGroup *group : linkedItemsGroups()) {
        for (MultiPartItem *member : group->linkedItems()) {
            if (const SheetItemSP sheet = member->owningSheet())
                emit sheet->itemLinked(member);
        }
    }
    // Copied items that referred to the source document's own resource now refer to the resource
    // of the copy.
    if (Brookhold::Resource *source = other.owningResource())
        replaceResource(Brookhold::ResourceHandle(source), Brookhold::ResourceHandle(resource));
    // Connected last: the copy neither relays its sheets nor moves them.
    connectSignals();
    decReferencesInConstructor();
}

Document::~Document()
{
    // Set first, because the sheets are still connected: a size change while they are taken out
    // one by one would otherwise start an overlap pass on a document that is going away.
    m_destroying = true;
    disconnect(this, nullptr, this, nullptr);
    QList<LinkedItemsGroup *> groups;
    {
        ObjectMutexLocker locker(mutex());
        // The list is emptied under the lock, but the references are dropped outside it, so no
        // group is destroyed while the mutex is held.
        groups.swap(m_linkedItemsGroups);
    }
    for (LinkedItemsGroup *group : groups)
        group->decReferences();
    for (const SheetItemSP &sheet : sheets()) {
        // Disconnected before it is removed, so that nothing the sheet emits on leaving is relayed
        // by the dying document.
        disconnectSheet(sheet.data());
        sheet->removeFromParent();
    }
}

Document *Document::clone(Brookhold::Resource *owningResource) const
{
    // The copy constructor locks the same mutex again, so this relies on the mutex being
    // recursive.
    ObjectMutexLocker locker(mutex());
    return new Document(*this, owningResource);
}

void Document::connectSignals()
{
    // Direct connections run the slots before the emitting call returns, so relays and layout are
    // up to date when the change that caused them is finished.
    connect(this, qOverload<Object *, const QString &>(&Object::objectChanged), this, &Document::onObjectChanged,
            Qt::DirectConnection);
    connect(this, &Object::objectChildMoved, this, &Document::onObjectMoved, Qt::DirectConnection);
}

Project *Document::owningProject() const
{
    return m_owningProject.data();
}

int Document::dpi() const
{
    return lockedProperty(m_dpi);
}

void Document::setDpi(const int &dpi)
{
    updateProperty(m_dpi, dpi, &Document::dpiChanged, QStringLiteral("dpi"));
}

Brookhold::ResourceHandle Document::selectedRuleSet() const
{
    return lockedProperty(m_selectedRuleSet);
}

void Document::setSelectedRuleSet(const Brookhold::ResourceHandle &ruleSet)
{
    updateHandleProperty(m_selectedRuleSet, ruleSet, &Document::selectedRuleSetChanged,
                         QStringLiteral("selectedRuleSet"));
}

Vars::VariationRuleSet *Document::ruleSet() const
{
    Brookhold::ResourceHandle selected;
    {
        ObjectMutexLocker locker(mutex());
        // A rule set given through setRuleSet takes precedence over the selected resource.
        if (m_ruleSet)
            return m_ruleSet;
        selected = m_selectedRuleSet;
    }
    // Resolved after the document's lock is let go: the asset may have to
    // be loaded, which takes the resource's and the repository's locks.
    const Brookhold::ResourceSP resource = selected.resource();
    if (!resource)
        return nullptr;
    const AssetSP asset = resource->asset();
    // A cast of a null asset gives null, so a resource without an asset and an asset that holds no
    // rule set both end in nullptr.
    const auto *holder = dynamic_cast<const IRuleSetHolder *>(asset.data());
    return holder ? holder->ruleSet() : nullptr;
}

void Document::setRuleSet(Vars::VariationRuleSet *ruleSet)
{
    ObjectMutexLocker locker(mutex());
    m_ruleSet = ruleSet;
}

bool Document::adjustVariationBasedOnRuleset() const
{
    return lockedProperty(m_adjustVariationBasedOnRuleset);
}

void Document::setAdjustVariationBasedOnRuleset(bool adjust)
{
    updateProperty(m_adjustVariationBasedOnRuleset, adjust, &Document::adjustVariationBasedOnRulesetChanged,
                   QStringLiteral("adjustVariationBasedOnRuleset"));
}

int Document::fileVersion() const
{
    return lockedProperty(m_fileVersion);
}

void Document::setFileVersion(int version)
{
    ObjectMutexLocker locker(mutex());
    m_fileVersion = version;
}

QList<LinkedItemsGroup *> Document::linkedItemsGroups() const
{
    // Callers get a copy of the list and can go through it without the lock, even if groups are
    // added or removed meanwhile.
    return lockedProperty(m_linkedItemsGroups);
}

QList<QObject *> Document::linkedItemsGroupsObj() const
{
    QList<QObject *> objects;
    for (LinkedItemsGroup *group : linkedItemsGroups())
        objects << group;
    return objects;
}

void Document::addLinkedItemsGroup(LinkedItemsGroup *group)
{
    if (!group)
        return;
    {
        ObjectMutexLocker locker(mutex());
        if (m_linkedItemsGroups.contains(group))
            return;
        m_linkedItemsGroups.append(group);
    }
    // The reference is taken and the signals are sent after the lock is released, so slots do not
    // run under it. Null and already listed groups have returned before this and cause no signal.
    group->incReferences();
    emit linkedItemsGroupAdded(group);
    emit linkedItemsGroupsChanged();
}

void Document::removeLinkedItemsGroup(LinkedItemsGroup *group)
{
    {
        ObjectMutexLocker locker(mutex());
        if (!group || !m_linkedItemsGroups.removeOne(group))
            return;
    }
    // The document's reference is dropped last, so listeners still receive a living group.
    emit linkedItemsGroupRemoved(group);
    emit linkedItemsGroupsChanged();
    group->decReferences();
}

QList<SheetItemSP> Document::sheets() const
{
    QList<SheetItemSP> list;
    for (const ObjectSP &child : childObjects()) {
        if (auto *sheet = qobject_cast<SheetItem *>(child.data()))
            list << SheetItemSP(sheet);
    }
    return list;
}

SheetItemSP Document::findSheetById(int id) const
{
    for (const SheetItemSP &sheet : sheets()) {
        if (sheet->identifier() == id)
            return sheet;
    }
    return SheetItemSP();
}

// Changes to the document's own properties and to areThumbnailsDirty are left out too, so a new
// dpi, for instance, does not emit assetModified from here.
void Document::onObjectChanged(Object *object, const QString &property)
{
    // An asset that comes into memory, or a loading state, is told to the
    // views through the same notice as an edit: only the edit is one.
    if (object != this && property != QLatin1String("areThumbnailsDirty") && !LoadNotice::isActive())
        emit assetModified();
}

// A move with both an old and a new parent stays inside the tree and is ignored, so reordering
// sheets neither reconnects them nor starts an overlap pass.
void Document::onObjectMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    if (!oldParent)
        onObjectAdded(object, newParent);
    else if (!newParent)
        onObjectRemoved(object, oldParent);
}

void Document::connectSheet(SheetItem *sheet)
{
    connect(sheet, &SheetItem::redrawNeeded, this, &Document::redrawNeeded, Qt::DirectConnection);
    connect(sheet, &SheetItem::colorAssignmentAdded, this, &Document::colorAssignmentAdded, Qt::DirectConnection);
    connect(sheet, &SheetItem::colorAssignmentRemoved, this, &Document::colorAssignmentRemoved, Qt::DirectConnection);
    connect(sheet, &SheetItem::colorAssignmentChanged, this, &Document::colorAssignmentChanged, Qt::DirectConnection);
    connect(sheet, &SheetItem::variationAdded, this, &Document::variationAdded, Qt::DirectConnection);
    connect(sheet, &SheetItem::variationRemoved, this, &Document::variationRemoved, Qt::DirectConnection);
    connect(sheet, &SheetItem::statesAdded, this, &Document::statesAdded, Qt::DirectConnection);
    connect(sheet, &SheetItem::statesRemoved, this, &Document::statesRemoved, Qt::DirectConnection);
    // A sheet that grows may reach into its neighbour. The empty qOverload picks the overload
    // without parameters, as the signal does not say which kind of canvas is shown.
    connect(sheet, &RenderedItem::sizeChanged, this, qOverload<>(&Document::resolveSheetsOverlaps),
            Qt::DirectConnection);
}

void Document::disconnectSheet(SheetItem *sheet)
{
    // Drops all connections from this sheet to the document, so a relay added in connectSheet
    // needs no counterpart here.
    disconnect(sheet, nullptr, this, nullptr);
}

void Document::onObjectAdded(Object *object, Object *parent)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Document::onObjectAdded");
    // Items at any depth count as an edit, while the sheet work below is only for direct children
    // of the document.
    if (qobject_cast<BaseItem *>(object))
        emit assetModified();
    if (parent == this) {
        if (auto *sheet = qobject_cast<SheetItem *>(object))
            connectSheet(sheet);
        // The sheets are moved apart before the change is announced, so views that react to
        // sheetsChanged read the new positions.
        resolveSheetsOverlaps(false);
        emit sheetsChanged();
        notifyPropertyChanged(QStringLiteral("_sheets"));
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Document::onObjectAdded"
                                  << " - END");
}

void Document::onObjectRemoved(Object *object, Object *parent)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Document::onObjectRemoved");
    if (parent == this) {
        if (auto *sheet = qobject_cast<SheetItem *>(object))
            disconnectSheet(sheet);
        resolveSheetsOverlaps(false);
        emit sheetsChanged();
        notifyPropertyChanged(QStringLiteral("_sheets"));
    }
    if (auto *item = qobject_cast<BaseItem *>(object)) {
        // The item may be a sheet or sit deeper in one; in both cases it and its descendants leave
        // their linked groups, so no group keeps a member that is gone from the document.
        removeItemsTree(item);
        emit assetModified();
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Document::onObjectRemoved"
                                  << " - END");
}

void Document::removeItemsTree(BaseItem *item)
{
    // Pre-order without recursion: deep trees must not exhaust the stack.
    QList<BaseItemSP> pending{BaseItemSP(item)};
    while (!pending.isEmpty()) {
        const BaseItemSP current = pending.takeLast();
        if (auto *multiPart = qobject_cast<MultiPartItem *>(current.data())) {
            if (LinkedItemsGroup *group = Operations::findLinkedItemsGroupForItem(*multiPart))
                group->removeItem(multiPart);
        }
        // Children are pushed last to first because takeLast works from the end. For children a
        // and b the list becomes b, a, so a and all below it are handled before b.
        const QList<BaseItemSP> children = current->childrenItems();
        for (int i = children.size() - 1; i >= 0; --i)
            pending << children.at(i);
    }
}

// Lays the sheets out in rows in child order. The wrap is tested after placing, so the last sheet
// of a row may reach past its end: with a row width of 1000, a gap of 10 and sheets 600 wide, two
// land at 0 and 610 and the third starts a new row.
void Document::autoLayoutSheets()
{
    ObjectMutexLocker locker(mutex());
    float x = 0.f;
    float y = 0.f;
    float rowHeight = 0.f;
    for (const SheetItemSP &sheet : sheets()) {
        sheet->localTransform()->setPosition(QVector2D(x, y));
        x += sheet->width() + kLayoutGap;
        rowHeight = std::max(rowHeight, sheet->height());
        if (x >= kLayoutRowWidth) {
            x = 0.f;
            // The next row starts below the tallest sheet of this one, and the height then starts
            // again from zero so that a tall row does not push down later ones.
            y += rowHeight + kLayoutGap;
            rowHeight = 0.f;
        }
    }
}

// Up to two sheets get the floor of 16 moves, and three get 3 * 3 * 4 = 36.
int Document::maxOverlapRestarts(int sheetCount)
{
    // Each sheet can be pushed past every other a few times in a sound
    // layout; far beyond that the sheets are chasing each other.
    return std::max(16, sheetCount * sheetCount * 4);
}

// Only resolveSheetsOverlaps looks at this flag. Letting go does not make up for passes that were
// skipped, whereas settleSheetsInOrder runs even during a hold, so sheets can be added under one
// and settled afterwards in a single pass.
void Document::holdOverlapPasses(bool hold)
{
    m_overlapPassesHeld = hold;
}

void Document::resolveSheetsOverlaps(bool infiniteCanvas)
{
    if (m_destroying || isBeingDestroyed() || m_overlapPassesHeld)
        return;
    // Counted after the checks above, so skipped passes do not show; settleSheetsInOrder adds to
    // the same count.
    ++m_overlapPassCount;
    SheetBoxes pass(sheets());
    const int n = pass.list.size();
    int restarts = 0;
    const int limit = maxOverlapRestarts(n);
    int i = 0;
    // Compares each sheet with those after it. Any move starts the search over from the first
    // sheet, since the pushed sheet may now cover one that was already checked; the pass ends when
    // a full sweep finds no overlap.
    while (i < n - 1) {
        if (!pass.states[i]) {
            ++i;
            continue;
        }
        bool moved = false;
        for (int k = i + 1; k < n && !moved; ++k) {
            if (!pass.states[k] || !pass.overlap(i, k))
                continue;
            pass.push(i, k, infiniteCanvas);
            moved = true;
        }
        if (!moved) {
            ++i;
            continue;
        }
        // Without this limit, sheets that keep pushing each other would loop forever. On giving up
        // they stay where the last move left them and may still overlap.
        if (++restarts > limit) {
            LOG4CPLUS_WARN(logger(), "Hueloom::Canvas::Document::resolveSheetsOverlaps"
                                         << "() - gave up after " << restarts << " moves");
            return;
        }
        i = 0;
    }
}

// Settles all sheets in one pass as if they had been added one after the other. Sheet k is moved
// only against the sheets before it, which keep their places, so the order of the sheets decides
// the result.
void Document::settleSheetsInOrder(bool infiniteCanvas)
{
    if (m_destroying || isBeingDestroyed())
        return;
    ++m_overlapPassCount;
    SheetBoxes pass(sheets());
    const int n = pass.list.size();
    for (int k = 1; k < n; ++k) {
        if (!pass.states[k])
            continue;
        // The sheets before this one no longer overlap, so the pass run on
        // adding it moved only this one, each time by the first sheet it
        // overlapped, within the bound of a pass over k + 1 sheets.
        const int limit = maxOverlapRestarts(k + 1);
        int restarts = 0;
        for (int i = 0; i < k; ++i) {
            if (!pass.states[i] || !pass.overlap(i, k))
                continue;
            pass.push(i, k, infiniteCanvas);
            // Giving up here ends the work on this sheet only, and the next one is still settled,
            // unlike in resolveSheetsOverlaps, where the limit ends the whole pass.
            if (++restarts > limit) {
                LOG4CPLUS_WARN(logger(), "Hueloom::Canvas::Document::settleSheetsInOrder"
                                             << "() - gave up after " << restarts << " moves");
                break;
            }
            // The loop's increment turns this into 0, so the sheet is checked at its new place
            // against all earlier ones again.
            i = -1;
        }
    }
}

// The list is added to, not cleared. The walk starts with the sheet itself, so a handle used by
// the sheet is found like one used by an item deep inside it.
void Document::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    for (const SheetItemSP &sheet : sheets()) {
        for (PreorderIterator it(*sheet); !it.done(); it.next())
            it.current().collectObjectsThatUseResourceHandle(handle, objects);
    }
}

void Document::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    for (const SheetItemSP &sheet : sheets()) {
        for (PreorderIterator it(*sheet); !it.done(); it.next())
            it.current().collectResourcesUsedByObject(handles);
    }
}

void Document::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken)
{
    ObjectMutexLocker locker(mutex());
    for (const SheetItemSP &sheet : sheets()) {
        for (PreorderIterator it(*sheet); !it.done(); it.next())
            it.current().collectVariants(variants, onlyBroken);
    }
}

void Document::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                               const Brookhold::ResourceHandle &newResourceHandle)
{
    // Held for the whole walk, so another thread that takes this mutex does not meet a document in
    // which only some sheets have been redirected.
    ObjectMutexLocker locker(mutex());
    for (const SheetItemSP &sheet : sheets()) {
        for (PreorderIterator it(*sheet); !it.done(); it.next())
            it.current().replaceResource(oldResourceHandle, newResourceHandle);
    }
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obdocument.cpp"
