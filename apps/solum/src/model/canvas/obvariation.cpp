/*
 * Keeps one variation of a sheet: a map from objects to their states, a colour assignment shared
 * with the sheet, and a selected palette with a backup copy of it. Changes to palette handles,
 * palette entries and swatch assignments arrive as signals or direct calls and are turned into
 * colorChanged calls on the states stored here. States come and go under the variation's mutex,
 * but are mostly announced after it is let go, since listeners lock states first. Two counters
 * shape the notices: a hold gathers added states into one announcement, and a compound depth
 * delays compoundOperationFinished until the outermost operation ends.
 */
#include "model/canvas/obvariation.h"

#include "base/Logging.h"
#include "model/base/ObjectMutex.h"
#include "model/base/PaletteHelpers.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obobjectwithstate.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obproject.h"
#include "renderer/opengl/ScopedGLContext.h"

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.Variation");
    return instance;
}

// Turns any object pointer into a const void *, so that the log stream writes the address whatever
// the pointee's type is.
const void *address(const void *pointer)
{
    return pointer;
}

// Wraps one state in the set form the announcing methods take. The set holds no reference, so the
// caller keeps a smart pointer to the state until the announcement is over.
QSet<ObjectState *> rawSet(ObjectState *state)
{
    QSet<ObjectState *> set;
    set.insert(state);
    return set;
}

} // namespace

// Starts on the sheet's working colours. Without a sheet there is no colour assignment, and
// getEffectiveColor then returns its default colour.
Variation::Variation(SheetItem *sheet)
    : m_owningSheet(sheet)
{
    if (sheet) {
        ColorAssignmentSP working;
        {
            // Covers only the reading of the pointer; setColorAssignment takes this variation's
            // own lock after the sheet's is let go.
            ObjectMutexLocker locker(sheet->mutex());
            working = sheet->workingColors();
        }
        setColorAssignment(working);
    }
    connectSignals();
}

// Copies into the given sheet, or into the source's own sheet when none is given. Within the same
// sheet the copy shares the colour assignment and clones the states; in another sheet it gets that
// sheet's assignment and no states, because states are keyed by the objects of the source's sheet.
Variation::Variation(const Variation &other, SheetItem *sheet)
    : Object(other)
    , PaletteProvider(other)
    , m_owningSheet(sheet ? sheet : other.owningSheet())
{
    m_hidden = other.isHidden();
    SheetItem *target = m_owningSheet.data();
    // Compared after the fallback to the source's sheet, so passing null counts as the same sheet
    // and clones the states.
    const bool sameSheet = target == other.owningSheet();

    ColorAssignmentSP assignment = other.colorAssignment();
    if (!sameSheet && target) {
        ColorAssignmentSP named;
        if (assignment)
            named = target->findColorAssignmentByName(assignment->name());
        // An assignment named "A" in the source becomes the target sheet's own "A" if it has one,
        // otherwise the target's working colours.
        assignment = named ? named : ColorAssignmentSP(target->workingColors());
    }
    setColorAssignment(assignment);

    // Holds a reference while the object is being made, as the calls below hand this to clones and
    // signal receivers, whose temporary references must not bring the count back to zero.
    // decReferencesInConstructor at the end is its counterpart.
    incReferences();
    // The clones are announced as one batch: each clone listens to this
    // variation's additions, so one announcement per clone grows with the
    // square of the sheet's size.
    holdStatesAdded();
    // The copy selects what the other shows; a palette taken from the
    // backup folder is not kept as a selection but backed up again.
    // Without one there is nothing to select, nor a handle to make. Neither
    // variation is held meanwhile: the palette is reached under its own lock.
    if (other.hasEffectivePalette())
        setSelectedPalette(other.effectivePalette());
    {
        // Keeps the source's map from changing while it is walked. Empty entries are copied too,
        // so both variations list the same objects.
        ObjectMutexLocker otherLocker(other.mutex());
        if (sameSheet) {
            for (auto it = other.m_states.constBegin(); it != other.m_states.constEnd(); ++it)
                cloneStateIfNotExists(it.value(), it.key());
        }
    }
    // Sends the clones gathered since holdStatesAdded as one set, now that the source's lock is
    // let go.
    releaseStatesAdded();
    // Needed here because the palette chosen above was not heard: m_hearsOwnPalette is set only in
    // connectSignals, so assignPalette skipped its closing call and m_activePalette is still
    // unset.
    onActivePaletteChanged();
    connectSignals();
    decReferencesInConstructor();
}

Variation::~Variation() = default;

// A null sheet keeps the copy in this variation's own sheet, with its states cloned.
Variation *Variation::clone(SheetItem *sheet) const
{
    return new Variation(*this, sheet);
}

// Can be null, and callers have to check: getStateFor and addMissingObjects then give up, and
// backupFolder returns an empty handle.
SheetItem *Variation::owningSheet() const
{
    return m_owningSheet.data();
}

// Runs as the last set-up step of both constructors; from here on the variation reacts to its own
// palette changes.
void Variation::connectSignals()
{
    // Heard by a call ahead of the signal's receivers, where a connection of
    // its own would come first; the palette chosen while being made is not.
    m_hearsOwnPalette = true;
    // The palette handles are heard once one of them is first given
    // something: an empty handle tells nothing until it is assigned (only a
    // handle that names a resource hears it come and go), and most
    // variations, every kept one of a rule's among them, never hold a palette.
    ObjectMutexLocker locker(mutex());
    // Matters for a copied variation, whose palette is already chosen at this point. One without
    // palettes gets its connections from its first assignPalette instead.
    if (!m_selectedPalette.stringIdentifier().isEmpty() || !m_backupPalette.stringIdentifier().isEmpty())
        hearOwnPalettes();
}

// Connects both handles at once, and only once: m_palettesHeard stops later calls, as a repeated
// connect would run the slot twice for each change. Both callers hold the mutex.
void Variation::hearOwnPalettes()
{
    if (!m_hearsOwnPalette || m_palettesHeard)
        return;
    m_palettesHeard = true;
    // Direct, so that the slot runs inside the emitting call. assignPalette relies on this: its
    // thread-local mark only recognises notices arriving on its own thread during the copy.
    connect(&m_selectedPalette, &Brookhold::ResourceHandle::assetChanged, this, &Variation::onActivePaletteChanged,
            Qt::DirectConnection);
    connect(&m_backupPalette, &Brookhold::ResourceHandle::assetChanged, this, &Variation::onActivePaletteChanged,
            Qt::DirectConnection);
}

namespace {
// The variation whose palette handle this thread is assigning.
thread_local const Variation *t_assigningPalette = nullptr;
} // namespace

// Gives one of the two palette handles a new value and takes in the resulting change once. Notices
// that come on this thread during the copy are dropped by onActivePaletteChanged, which sees its
// variation in t_assigningPalette; the call at the end replaces them.
void Variation::assignPalette(Brookhold::ResourceHandle &palette, const Brookhold::ResourceHandle &from)
{
    bool heard = false;
    {
        ObjectMutexLocker locker(mutex());
        // Tells a lookup running in another thread that its result may be outdated. If
        // onActivePaletteChanged noted 4 and this makes it 5, the lookup there is repeated.
        ++m_paletteAssignments;
        hearOwnPalettes();
        heard = m_palettesHeard;
    }
    // A palette's resource tells this variation of its removal with its own
    // lock held: the handle, which binds under the resource's lock, is
    // assigned with this variation's lock let go, and the change it tells
    // meanwhile is taken in once both are let go.
    {
        // Saved and put back, so that assignments can nest. If assigning A's palette makes this
        // thread assign B's, the mark goes A, B, A, and A's remaining notices are still
        // recognised.
        const Variation *outer = t_assigningPalette;
        t_assigningPalette = this;
        palette.copyFrom(from, false);
        t_assigningPalette = outer;
    }
    // A handle told to keep quiet tells nothing, as before.
    if (heard && !palette.signalsBlocked())
        onActivePaletteChanged();
}

// Makes the state's changes reach this variation in one of two ways: a flag for a state that
// belongs here, signal connections for others. Null is accepted because entries of the map can be
// empty.
void Variation::connectToState(ObjectState *state)
{
    if (!state)
        return;
    // The state's own variation is told by a call in place of the relays
    // below (their connections were the first ones to those signals); a
    // state held by another variation, or held twice, is connected.
    if (state->owningVariation() == this && !state->isRelayedToVariation()) {
        state->setRelayedToVariation(true);
        return;
    }
    connectChangedRelay(state, this);
    if (auto *itemState = qobject_cast<BaseItemState *>(state))
        connect(itemState, &BaseItemState::textureChanged, this, &Variation::redrawNeeded, Qt::DirectConnection);
}

// Undoes one connectToState. For an own state connected twice, the first connect set the flag and
// the second made connections; the first call here clears the flag and the second, finding it
// cleared, removes the connections. The conditions of the two methods must stay matched.
void Variation::disconnectFromState(ObjectState *state)
{
    if (!state)
        return;
    if (state->owningVariation() == this && state->isRelayedToVariation()) {
        state->setRelayedToVariation(false);
        return;
    }
    disconnectChangedRelay(state, this);
    if (auto *itemState = qobject_cast<BaseItemState *>(state))
        disconnect(itemState, &BaseItemState::textureChanged, this, &Variation::redrawNeeded);
}

ColorAssignmentSP Variation::colorAssignment() const
{
    return lockedProperty(m_colorAssignment);
}

// The palette handles guard themselves; a copy binds under the resource's
// lock, which comes before this variation's.
Brookhold::ResourceHandle Variation::selectedPalette() const
{
    return m_selectedPalette;
}

Brookhold::ResourceHandle Variation::backupPalette() const
{
    return m_backupPalette;
}

int Variation::highlightedSwatchIndex() const
{
    return lockedProperty(m_highlightedSwatchIndex);
}

bool Variation::isHidden() const
{
    return lockedProperty(m_hidden);
}

// True from the first begin to the last end of nested operations. The depth is already 0 when
// endCompoundOperation tells its listeners, so they see false here.
bool Variation::isCompoundOperationInProgress() const
{
    ObjectMutexLocker locker(mutex());
    return m_compoundOperationDepth != 0;
}

// Includes objects whose entry is empty, in the hash's arbitrary order.
QList<ObjectWithState *> Variation::objects() const
{
    ObjectMutexLocker locker(mutex());
    return m_states.keys();
}

// The list can contain null pointers, one for each object without a state class of its own, so
// callers have to test each element.
QList<ObjectStateSP> Variation::states() const
{
    ObjectMutexLocker locker(mutex());
    return m_states.values();
}

// Called by methods that already hold the mutex, such as addStates and removeState, and locks it
// again; the mutex therefore has to be recursive.
QString Variation::debugName() const
{
    ObjectMutexLocker locker(mutex());
    if (identifier() == kWorkingVariationId)
        return tr("Working");
    return name();
}

void Variation::setHidden(bool hidden)
{
    updateProperty(m_hidden, hidden, &Variation::isHiddenChanged, QStringLiteral("isHidden"));
}

// States

ObjectStateSP Variation::addObject(ObjectWithState *object)
{
    // The methods below look the object up twice around the making of its state; a null object has
    // no entry and gives a null state.
    if (!object)
        return ObjectStateSP();
    ObjectMutexLocker locker(mutex());
    auto it = m_states.constFind(object);
    if (it != m_states.constEnd())
        return it.value();
    // A new state locks its object, which is locked before this variation
    // elsewhere: it is made with the lock let go, and dropped if another
    // one came meanwhile.
    locker.unlock();
    const ObjectStateSP state(object->createState(this));
    locker.relock();
    it = m_states.constFind(object);
    if (it != m_states.constEnd())
        return it.value();
    m_states.insert(object, state);
    // An object without a state class of its own keeps an empty entry;
    // listeners are told only of real states.
    if (state) {
        // Connected while the lock is still held, so that nobody can take the new entry out
        // between its insertion and its connection.
        connectToState(state.data());
        // Whether the addition is held back is decided under the lock, the announcement itself is
        // made without it. A held state is announced later by releaseStatesAdded.
        const bool held = holdStateAdded(state.data());
        locker.unlock();
        if (!held)
            announceStatesAdded(rawSet(state.data()));
        emitObjectChanged(state.data(), QString());
        emit redrawNeeded();
    }
    // Null for an object that has only an empty entry; containsObject still returns true for it.
    return state;
}

// Stores the state under its owning object, replacing another state of that object. Storing the
// same state again changes nothing and sends no signal.
void Variation::addState(ObjectStateSP state)
{
    ObjectMutexLocker locker(mutex());
    if (!state)
        return;
    ObjectWithState *key = state->owningObject();
    ObjectStateSP old;
    auto it = m_states.find(key);
    if (it == m_states.end()) {
        m_states.insert(key, state);
    } else {
        if (it.value() == state)
            return;
        // Keeps the replaced state alive until its removal has been announced, as the announcement
        // carries only raw pointers.
        old = it.value();
        it.value() = state;
        if (old) {
            disconnectFromState(old.data());
            // A replaced state must leave the held set as well, or a later release would announce
            // a state that is no longer stored and may be gone.
            m_heldStatesAdded.remove(old.data());
        }
    }
    connectToState(state.data());
    const bool held = holdStateAdded(state.data());
    locker.unlock();
    // The old state's removal goes out before the new one's addition, so a listener never has to
    // deal with two states for one object.
    if (old)
        announceStatesRemoved(rawSet(old.data()));
    if (!held)
        announceStatesAdded(rawSet(state.data()));
    emitObjectChanged(state.data(), QString());
    emit redrawNeeded();
}

// The batch form of addState: one statesRemoved, one statesAdded and one redrawNeeded for the
// whole set. Given one state already stored, one that replaces another and one for a new object,
// it announces one removal and two additions.
void Variation::addStates(const QSet<ObjectStateSP> &states)
{
    ObjectMutexLocker locker(mutex());
    if (states.isEmpty())
        return;
    const QString name = debugName();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::addStates"
                                  << " variation: " << name);
    // Raised before the first change, so that states registering as listeners are told once, by
    // the endCompoundOperation at the end.
    ++m_compoundOperationDepth;

    // Only filled, not read: it holds references to the replaced states until their raw pointers
    // in removed have been announced.
    QList<ObjectStateSP> kept;
    QSet<ObjectState *> added;
    QSet<ObjectState *> removed;
    QList<ObjectState *> addedInOrder;
    for (const ObjectStateSP &state : states) {
        if (!state)
            continue;
        ObjectWithState *key = state->owningObject();
        auto it = m_states.find(key);
        if (it == m_states.end()) {
            m_states.insert(key, state);
        } else {
            if (it.value() == state)
                continue;
            const ObjectStateSP old = it.value();
            it.value() = state;
            if (old) {
                disconnectFromState(old.data());
                removed.insert(old.data());
                kept.append(old);
            }
        }
        connectToState(state.data());
        added.insert(state.data());
        addedInOrder.append(state.data());
    }
    if (!removed.isEmpty())
        m_heldStatesAdded.subtract(removed);
    const bool held = m_statesAddedHold > 0;
    // The new states join those already held; only their statesAdded is put off, while their
    // change notices and the redraw below still go out now.
    if (held)
        m_heldStatesAdded.unite(added);
    // Listeners lock the states, which lock this variation first.
    locker.unlock();
    // Goes out even when nothing was replaced, so listeners have to accept an empty set.
    announceStatesRemoved(removed);
    if (!added.isEmpty()) {
        if (!held)
            announceStatesAdded(added);
        for (ObjectState *state : addedInOrder)
            emitObjectChanged(state, QString());
        emit redrawNeeded();
    }
    // Comes after the announcements, so that work the listeners put off during them is finished in
    // this same operation.
    endCompoundOperation();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::addStates"
                                  << " - END");
}

// Removes the object's entry and announces its state as removed. With no references left, or
// during destruction, nothing is done, as the map goes with the variation; a variation that
// nothing references yet ignores the call as well.
void Variation::removeObject(const ObjectWithState *object)
{
    ObjectMutexLocker locker(mutex());
    if (numReferences() == 0 || isBeingDestroyed() || !object)
        return;
    const QString name = debugName();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::removeObject"
                                  << " variation: " << name << " object: " << object->name() << " " << address(object));
    // The cast only matches the map's key type; the object is not changed here.
    auto it = m_states.find(const_cast<ObjectWithState *>(object));
    if (it != m_states.end()) {
        // Holds the state past the erase, through the disconnecting and the announcement.
        const ObjectStateSP state = it.value();
        m_states.erase(it);
        disconnectFromState(state.data());
        m_heldStatesAdded.remove(state.data());
        locker.unlock();
        announceStatesRemoved(rawSet(state.data()));
        emit redrawNeeded();
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::removeObject"
                                  << " - END");
}

// Takes the state by value, so that the argument itself keeps it alive until the end of the call,
// even when the map held the last other reference.
void Variation::removeState(ObjectStateSP state)
{
    ObjectMutexLocker locker(mutex());
    if (numReferences() == 0 || isBeingDestroyed() || !state)
        return;
    ObjectWithState *key = state->owningObject();
    const QString name = debugName();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::removeState"
                                  << " variation: " << name << " state: " << (key ? key->name() : QString()) << " "
                                  << address(state.data()));
    auto it = m_states.find(key);
    // Only the state stored now is removed. If the object has meanwhile been given another state,
    // a late call with the old one leaves the new one in place.
    if (it != m_states.end() && it.value() == state) {
        m_states.erase(it);
        disconnectFromState(state.data());
        m_heldStatesAdded.remove(state.data());
        locker.unlock();
        announceStatesRemoved(rawSet(state.data()));
        emit redrawNeeded();
    }
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::removeState"
                                  << " - END");
}

// Removes in one batch the given states that are stored here, skipping null ones and those already
// replaced or removed.
void Variation::removeStates(const QSet<ObjectStateSP> &states)
{
    ObjectMutexLocker locker(mutex());
    if (numReferences() == 0 || isBeingDestroyed() || states.isEmpty())
        return;
    const QString name = debugName();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::removeStates"
                                  << " variation: " << name);
    ++m_compoundOperationDepth;
    QList<ObjectStateSP> kept;
    QSet<ObjectState *> removed;
    for (const ObjectStateSP &state : states) {
        if (!state)
            continue;
        auto it = m_states.find(state->owningObject());
        if (it == m_states.end() || it.value() != state)
            continue;
        // Keeps the state alive after its entry is erased, until removed has been announced.
        kept.append(it.value());
        m_states.erase(it);
        disconnectFromState(state.data());
        removed.insert(state.data());
    }
    // When no state matched, nothing is announced, but the compound operation is still ended below
    // to balance the depth.
    if (!removed.isEmpty()) {
        m_heldStatesAdded.subtract(removed);
        locker.unlock();
        announceStatesRemoved(removed);
        emit redrawNeeded();
    }
    endCompoundOperation();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::removeStates"
                                  << " - END");
}

// Also true for an object with an empty entry, for which getStateFor returns null.
bool Variation::containsObject(const ObjectWithState *object) const
{
    ObjectMutexLocker locker(mutex());
    return m_states.contains(const_cast<ObjectWithState *>(object));
}

// Compares the state with the one stored for the same object. A null state counts as equal, and
// for an object without an entry the caller chooses the answer.
bool Variation::storedStateEquals(const ObjectState *state, bool trueIfNotExists) const
{
    ObjectMutexLocker locker(mutex());
    if (!state)
        return true;
    const auto it = m_states.constFind(state->owningObject());
    if (it == m_states.constEnd())
        return trueIfNotExists;
    return state->equals(it.value().data());
}

// Looks here first and then, if asked, in the sheet's working variation. An entry that is present
// but empty is returned as null without the fallback.
ObjectStateSP Variation::getStateFor(const ObjectWithState *object, bool falbackToWorking) const
{
    if (!object)
        return ObjectStateSP();
    ObjectMutexLocker locker(mutex());
    const auto it = m_states.constFind(const_cast<ObjectWithState *>(object));
    if (it != m_states.constEnd())
        return it.value();
    if (!falbackToWorking)
        return ObjectStateSP();
    SheetItem *sheet = owningSheet();
    if (!sheet)
        return ObjectStateSP();
    VariationSP working;
    {
        ObjectMutexLocker sheetLocker(sheet->mutex());
        working = sheet->workingVariation();
    }
    // The working variation has nowhere further to look. This test and the false passed below
    // limit the search to one step and keep it from recursing.
    if (!working || working == this)
        return ObjectStateSP();
    return working->getStateFor(object, false);
}

// Used by the copying constructor. An object counts as lacking a state when it has no entry or an
// empty one, so a clone can fill an empty entry.
void Variation::cloneStateIfNotExists(const ObjectStateSP &state, ObjectWithState *object)
{
    if (getStateFor(object, false))
        return;
    // An empty source entry is copied as an empty entry, so that the object is still listed by
    // objects().
    if (!state) {
        if (!m_states.contains(object))
            m_states.insert(object, ObjectStateSP());
        return;
    }
    const ObjectStateSP clone(state->clone(object, this));
    m_states.insert(object, clone);
    if (!clone)
        return;
    connectToState(clone.data());
    // During copying the hold is on, so this only gathers the clone for the single announcement at
    // the end.
    announceStateAdded(clone.data());
    emitObjectChanged(clone.data(), QString());
}

// Brings this variation's states in line with another one's of the same sheet. Objects that only
// this variation knows keep their states.
void Variation::copyStatesFrom(Variation &other)
{
    if (&other == this || other.owningSheet() != owningSheet())
        return;
    QHash<ObjectWithState *, ObjectStateSP> theirs;
    {
        ObjectMutexLocker otherLocker(other.mutex());
        // A snapshot of the map, which Qt shares until one side is changed; the states can then be
        // compared and cloned without holding the other variation's lock.
        theirs = other.m_states;
    }
    QSet<ObjectStateSP> clones;
    for (auto it = theirs.constBegin(); it != theirs.constEnd(); ++it) {
        if (!it.value())
            continue;
        const ObjectStateSP mine = getStateFor(it.key(), false);
        // Only states that are missing here or differ are cloned. If A is equal, B differs and C
        // is missing, clones of B and C go to addStates, which replaces B's state and adds C's.
        if (!mine || !mine->equals(it.value().data())) {
            const ObjectStateSP clone(it.value()->clone(it.key(), this));
            if (clone)
                clones.insert(clone);
        }
    }
    addStates(clones);
}

// Walks the sheet and its descendants parent first and gives each object without an entry a state.
// Objects already known are left alone, as addObject returns at its first lookup. The whole walk
// is one compound operation.
void Variation::addMissingObjects()
{
    ObjectMutexLocker locker(mutex());
    SheetItem *sheet = owningSheet();
    if (!sheet)
        return;
    ++m_compoundOperationDepth;
    for (PreorderIterator it(sheet); !it.done(); it.next())
        addObject(it.currentPtr());
    endCompoundOperation();
}

// Palettes

Brookhold::ResourceHandle Variation::backupFolder() const
{
    // Follows sheet, document and project. If one of them is missing the handle is empty, and
    // createBackupPalette then makes no backup.
    SheetItem *sheet = owningSheet();
    Document *document = sheet ? sheet->owningDocument() : nullptr;
    Project *project = document ? document->owningProject() : nullptr;
    return project ? project->backupDirectory() : Brookhold::ResourceHandle(false);
}

// Chooses a palette and, except in the working variation, stores a copy of it in the project's
// backup folder, so that the colours survive the loss of the original. Palettes are compared by
// identifier: choosing the current one again does nothing and makes no new backup.
void Variation::setSelectedPalette(const Brookhold::ResourceHandle &palette)
{
    {
        ObjectMutexLocker locker(mutex());
        if (m_selectedPalette.stringIdentifier() == palette.stringIdentifier())
            return;
    }
    // Outside the lock, as the old backup's palette is released, and as the
    // handles are assigned and the backup made under the palettes' locks.
    removeBackupPalette();
    assignPalette(m_selectedPalette, palette);
    if (!palette.stringIdentifier().isEmpty() && identifier() != kWorkingVariationId) {
        // Must come before the selection is cleared below, as the copy is made from
        // m_selectedPalette. A palette picked from the backup folder is thus first copied, then
        // dropped as a selection, and the variation goes on showing the new backup.
        createBackupPalette();
        const Brookhold::ResourceHandle folder = backupFolder();
        if (!folder.stringIdentifier().isEmpty()
            && Brookhold::isStringIdentifierParentOf(folder.stringIdentifier(), m_selectedPalette.stringIdentifier()))
            assignPalette(m_selectedPalette, Brookhold::ResourceHandle(false));
    }
    announceSelectedPaletteChanged();
    notifyPropertyChanged(QStringLiteral("_selectedPalette"));
}

// Sets both handles just as given. Unlike setSelectedPalette it neither makes a new backup nor
// removes the old one from its folder.
void Variation::setPalettes(const Brookhold::ResourceHandle &selectedPalette,
                            const Brookhold::ResourceHandle &backupPalette)
{
    {
        ObjectMutexLocker locker(mutex());
        if (m_selectedPalette.stringIdentifier() == selectedPalette.stringIdentifier()
            && m_backupPalette.stringIdentifier() == backupPalette.stringIdentifier())
            return;
    }
    assignPalette(m_selectedPalette, selectedPalette);
    assignPalette(m_backupPalette, backupPalette);
    announceSelectedPaletteChanged();
    notifyPropertyChanged(QStringLiteral("_selectedPalette"));
}

// Lets the states take the new colours before receivers of the signal run. It keeps quiet while
// signals are blocked, as a connection would.
void Variation::announceSelectedPaletteChanged()
{
    if (m_hearsOwnPalette && !signalsBlocked())
        notifyPaletteColorChanged();
    emit selectedPaletteChanged();
}

void Variation::createBackupPalette()
{
    Brookhold::ResourceSP source = m_selectedPalette.resource();
    if (!source)
        return;
    // A palette that only refers to another is followed to its final target, so that the backup
    // copies the real asset and children.
    if (const Brookhold::ResourceSP target = source->referenceFinalTarget())
        source = target;
    // Without a folder to hold it or an asset to copy there is no backup;
    // the variation then shows its selection only.
    const Brookhold::ResourceSP folder = backupFolder().resource();
    const AssetSP asset = source->asset();
    if (!folder || !asset)
        return;
    Asset *copy = asset->clone(nullptr);
    // A variation with identifier 3 gets a backup named "Variation3".
    const QString name = QStringLiteral("Variation%1").arg(identifier());
    const Brookhold::ResourceSP backup = Brookhold::ResourceTypeInfo::createResource(
        Brookhold::ResourceSP(folder), Brookhold::ResourceType_Palette, copy, name, true, true, -1, false);
    if (!backup)
        return;
    // Done before the handle is assigned, because assigning it makes the variation take up the
    // backup, which should have its children by then.
    backup->cloneChildrenFrom(source.data(), false, true);
    assignPalette(m_backupPalette, Brookhold::ResourceHandle(backup));
}

// Clears the backup handle and takes its resource out of the folder. A handle whose resource
// cannot be found is left as it is.
void Variation::removeBackupPalette()
{
    // The backup leaves its folder after the variation's lock is let go:
    // the palette it releases then takes its own lock and its resource's.
    Brookhold::ResourceSP backup;
    {
        ObjectMutexLocker locker(mutex());
        if (m_backupPalette.stringIdentifier().isEmpty())
            return;
        backup = m_backupPalette.resource();
        if (!backup)
            return;
    }
    // The handle is emptied first, so that it no longer names the resource when that leaves its
    // parent.
    assignPalette(m_backupPalette, Brookhold::ResourceHandle(false));
    backup->removeFromParent();
}

// The selection comes first, then the backup, then an empty handle. A selection whose resource is
// gone thus gives way to the backup.
Brookhold::ResourceHandle Variation::effectivePalette() const
{
    // Without this variation's lock, as selectedPalette().
    if (!m_selectedPalette.isDangling())
        return m_selectedPalette;
    if (!m_backupPalette.isDangling())
        return m_backupPalette;
    return Brookhold::ResourceHandle(false);
}

bool Variation::usesBackupPalette() const
{
    ObjectMutexLocker locker(mutex());
    return m_selectedPalette.isDangling() && !m_backupPalette.isDangling();
}

// Tests the same condition as effectivePalette without copying a handle; the two have to be
// changed together.
bool Variation::hasEffectivePalette() const
{
    ObjectMutexLocker locker(mutex());
    return !m_selectedPalette.isDangling() || !m_backupPalette.isDangling();
}

// Null when there is no palette or its asset cannot be had; callers test for it.
PaletteSP Variation::effectivePaletteAsset() const
{
    // Most variations have no palette: no empty handle is made for them.
    if (!hasEffectivePalette())
        return PaletteSP();
    return PaletteSP(effectivePalette().finalAsset());
}

// Brings m_activePalette up to the palette in effect now and moves the swatchesChanged connection
// along with it.
void Variation::onActivePaletteChanged()
{
    // This thread is inside assignPalette for this variation, which makes this call itself once
    // the handle has been copied.
    if (t_assigningPalette == this)
        return;
    // The palette let go here is released after the variation's lock: its
    // release takes the palette's own lock.
    PaletteSP previous;
    // Found before this variation is held, as finding it locks the palette;
    // found again if a handle was assigned meanwhile, so that the last
    // assignment wins.
    PaletteSP palette;
    // Declared after previous and palette on purpose: locals are destroyed in reverse order, so
    // the lock ends before either reference is dropped. Moving it above them would release a
    // palette under the lock.
    ObjectMutexLocker locker(mutex());
    for (;;) {
        const quint64 serial = m_paletteAssignments;
        locker.unlock();
        palette = effectivePaletteAsset();
        locker.relock();
        // Both the check and the changes after the loop happen under the same locking, so no
        // assignment can be counted between them.
        if (serial == m_paletteAssignments)
            break;
    }
    // Returning here also keeps the existing connection single; connecting again would run
    // onSwatchesChanged twice.
    if (palette == m_activePalette)
        return;
    const QString name = debugName();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::onActivePaletteChanged"
                                  << " variation: " << name << " palette: " << address(m_activePalette.data()) << " -> "
                                  << address(palette.data()));
    if (m_activePalette)
        disconnect(m_activePalette.data(), &Palette::swatchesChanged, this, &Variation::onSwatchesChanged);
    previous = m_activePalette;
    m_activePalette = palette;
    if (m_activePalette)
        connect(m_activePalette.data(), &Palette::swatchesChanged, this, &Variation::onSwatchesChanged,
                Qt::DirectConnection);
}

// Finds which entry of the active palette changed and refreshes only its users. No object means
// that all entries may have changed, which is passed on as -1; objects other than swatch resources
// are ignored.
void Variation::onSwatchesChanged(Object *object, QString)
{
    if (!object) {
        notifyPaletteColorChanged(-1);
        return;
    }
    auto *resource = qobject_cast<Brookhold::Resource *>(object);
    if (!resource || resource->resourceType() != Brookhold::ResourceType_Swatch)
        return;
    // The palette's entries are read with this variation let go: the palette
    // reaches its resource, which comes before this variation.
    const PaletteSP palette = lockedProperty(m_activePalette);
    if (!palette)
        return;
    const QString id = Brookhold::ResourceHandle(resource).stringIdentifier();
    const QList<Brookhold::ResourceHandle> swatches = palette->swatches();
    for (int index = 0; index < swatches.size(); ++index) {
        // Resources are matched by identifier. The third entry gives index 2; a swatch that is not
        // in the list refreshes nothing.
        if (swatches.at(index).stringIdentifier() == id) {
            notifyPaletteColorChanged(index);
            return;
        }
    }
}

// Colours

void Variation::setColorAssignment(const ColorAssignmentSP &assignment)
{
    // Moves both connections from the old assignment to the new one under the lock. Null is
    // accepted and leaves the variation without assigned colours.
    ObjectMutexLocker locker(mutex());
    // The same assignment must not be connected a second time, or each change would be handled
    // twice.
    if (assignment == m_colorAssignment)
        return;
    if (m_colorAssignment) {
        disconnect(m_colorAssignment.data(), &ColorAssignment::assignmentChanged, this,
                   &Variation::onColorAssignmentChanged);
        disconnect(m_colorAssignment.data(), &ColorAssignment::storedSwatchEdited, this,
                   &Variation::onStoredSwatchEdited);
    }
    m_colorAssignment = assignment;
    if (m_colorAssignment) {
        connect(m_colorAssignment.data(), &ColorAssignment::assignmentChanged, this,
                &Variation::onColorAssignmentChanged, Qt::DirectConnection);
        connect(m_colorAssignment.data(), &ColorAssignment::storedSwatchEdited, this, &Variation::onStoredSwatchEdited,
                Qt::DirectConnection);
    }
}

// An index past the end gives a null swatch, as QList::value returns an empty handle there instead
// of failing: index 7 in a palette of 5 entries is harmless.
SwatchSP Variation::getSwatchAtIndex(int index) const
{
    if (index < 0)
        return SwatchSP();
    const PaletteSP palette = effectivePaletteAsset();
    if (!palette)
        return SwatchSP();
    return SwatchSP(palette->swatches().value(index).finalAsset());
}

// A swatch with a negative index carries its own colour and is returned itself. Otherwise its
// index is a position in the palette in effect, so the same assignment gives other colours under
// another palette.
SwatchSP Variation::getEffectiveSwatch(Swatch *swatch) const
{
    if (!swatch)
        return SwatchSP();
    const int index = swatch->index();
    if (index < 0)
        return SwatchSP(swatch);
    return getSwatchAtIndex(index);
}

SwatchSP Variation::getEffectiveSwatch(Object *object, uint assignmentPoint) const
{
    // The palette is read with this variation let go, as in getEffectiveColor.
    const ColorAssignmentSP assignment = colorAssignment();
    if (!assignment)
        return SwatchSP();
    return getEffectiveSwatch(assignment->getObjectSwatch(object, assignmentPoint).data());
}

// Finds the assigned swatch, then takes either its own colour or the palette entry it points to.
// Wherever this chain breaks off, defaultColor stands in.
QColor Variation::getEffectiveColor(Object *object, uint assignmentPoint, const QColor &defaultColor) const
{
    // The palette is read with this variation let go: the palette reaches its
    // resource, whose notices reach this variation under the resource's lock.
    ColorAssignmentSP assignment;
    int highlighted = -1;
    {
        // Assignment and highlight are read together, so that both belong to the same moment.
        ObjectMutexLocker locker(mutex());
        assignment = m_colorAssignment;
        highlighted = m_highlightedSwatchIndex;
    }
    const SwatchSP assigned = assignment ? assignment->getObjectSwatch(object, assignmentPoint) : SwatchSP();
    if (!assigned)
        return defaultColor;
    const int index = assigned->index();
    // A swatch with its own colour is not a palette entry and is returned without highlighting.
    if (index < 0) {
        const QColor own = assigned->color();
        return own.isValid() ? own : defaultColor;
    }
    const PaletteSP palette = effectivePaletteAsset();
    if (!palette)
        return defaultColor;
    const SwatchSP entry(palette->swatches().value(index).finalAsset());
    QColor color = defaultColor;
    if (entry) {
        const QColor entryColor = entry->color();
        if (entryColor.isValid())
            color = entryColor;
    }
    // The index is at least 0 here, so a highlight of -1 matches no entry. With index 2 and
    // highlight 2 the colour is passed on as highlighted, also when it is the default because
    // entry 2 has no valid colour.
    return Swatch::highlightedColor(color, index == highlighted);
}

void Variation::setHighlightedSwatchIndex(int index)
{
    ObjectMutexLocker locker(mutex());
    if (m_highlightedSwatchIndex == index)
        return;
    const int old = m_highlightedSwatchIndex;
    // Stored before the notices, so that states asking for their colour in response see the new
    // highlight. Going from 2 to 5, the users of 2 lose it and those of 5 gain it.
    m_highlightedSwatchIndex = index;
    // Negative means no highlight and is not passed on: notifyPaletteColorChanged would take it as
    // a change of all entries.
    if (old >= 0)
        notifyPaletteColorChanged(old);
    if (index >= 0)
        notifyPaletteColorChanged(index);
    emit highlightedSwatchIndexChanged();
    notifyPropertyChanged(QStringLiteral("_highlightedSwatchIndex"));
}

void Variation::onColorAssignmentChanged(ColorAssignment *, Object *object, uint assignmentPoint, SwatchSP oldSwatch,
                                         SwatchSP newSwatch)
{
    // Tested first, as the name is put together under the lock and is of use only to the trace.
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        const QString name = debugName();
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::onColorAssignmentChanged"
                                      << " variation: " << name << " object: " << (object ? object->name() : QString())
                                      << " " << address(object) << " assignmentPoint: " << assignmentPoint
                                      << " swatch: " << address(oldSwatch.data()) << " -> "
                                      << address(newSwatch.data()));
    }
    // Objects without a state here are ignored: no fallback to the working
    // variation.
    if (const ObjectStateSP state = getStateFor(qobject_cast<ObjectWithState *>(object), false))
        state->colorChanged(assignmentPoint);
}

void Variation::onStoredSwatchEdited(ColorAssignment *colorAssignment, Swatch *swatch)
{
    // An indexed swatch shows its palette entry, whose changes arrive through
    // the palette; only a swatch's own colour is shown from the swatch.
    if (!colorAssignment || !swatch || swatch->index() >= 0)
        return;
    // Like onColorAssignmentChanged, without holding the variation's lock.
    const QList<ColorAssignment::ObjectAssignmentPoint> uses = colorAssignment->swatchAssignments().value(swatch);
    // A swatch that is assigned nowhere gives an empty list, so nothing is told.
    for (const ColorAssignment::ObjectAssignmentPoint &use : uses) {
        if (const ObjectStateSP state = getStateFor(qobject_cast<ObjectWithState *>(use.object), false))
            state->colorChanged(use.point);
    }
}

// Tells the states whose assigned swatch shows the given palette entry, or any entry if the index
// is negative. Objects without a state here are passed over.
void Variation::notifyPaletteColorChanged(int index)
{
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        const QString name = debugName();
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::Variation::notifyPaletteColorChanged"
                                      << " variation: " << name << " index: " << index);
    }
    ObjectMutexLocker locker(mutex());
    // A full refresh can reach a state many times. As a compound operation it lets a state
    // register and finish its work once, when endCompoundOperation below tells it.
    if (index < 0)
        ++m_compoundOperationDepth;
    if (m_colorAssignment) {
        const auto uses = m_colorAssignment->swatchAssignments();
        for (auto it = uses.constBegin(); it != uses.constEnd(); ++it) {
            const int swatchIndex = it.key()->index();
            // With swatches of index -1, 2 and 4 in use, a call with 2 reaches only the second and
            // a call with -1 the last two. Swatches with their own colour do not depend on the
            // palette and are skipped.
            if (swatchIndex < 0 || (index >= 0 && swatchIndex != index))
                continue;
            for (const ColorAssignment::ObjectAssignmentPoint &use : it.value()) {
                if (const ObjectStateSP state = getStateFor(qobject_cast<ObjectWithState *>(use.object), false))
                    state->colorChanged(use.point);
            }
        }
    }
    if (index < 0)
        endCompoundOperation();
}

// Compound operations

void Variation::announceStateAdded(ObjectState *state)
{
    if (!holdStateAdded(state))
        announceStatesAdded(rawSet(state));
}

// Returns true if the state was put aside for releaseStatesAdded, in which case the caller must
// not announce it.
bool Variation::holdStateAdded(ObjectState *state)
{
    if (m_statesAddedHold == 0)
        return false;
    // A raw pointer: code that takes a state out of m_states has to take it out of this set too,
    // as addState and the removing methods do.
    m_heldStatesAdded.insert(state);
    return true;
}

// Signal receivers hear first, then the registered multi-part states by direct call. The caller
// lets the variation's lock go beforehand and keeps the states alive.
void Variation::announceStatesAdded(const QSet<ObjectState *> &states)
{
    // Read before the emit, so that a receiver that blocks or unblocks signals does not change
    // whether the direct calls follow.
    const bool blocked = signalsBlocked();
    emit statesAdded(states);
    if (!blocked)
        m_stateListeners->tellEach([&states](MultiPartItemState *state) { state->onStatesAdded(states); });
}

void Variation::announceStatesRemoved(const QSet<ObjectState *> &states)
{
    const bool blocked = signalsBlocked();
    emit statesRemoved(states);
    if (!blocked)
        m_stateListeners->tellEach([&states](MultiPartItemState *state) { state->onStatesRemoved(states); });
}

// Holds nest, and each needs its own releaseStatesAdded.
void Variation::holdStatesAdded()
{
    ObjectMutexLocker locker(mutex());
    ++m_statesAddedHold;
}

void Variation::releaseStatesAdded()
{
    ObjectMutexLocker locker(mutex());
    // Only the last release goes on: after two holds the first takes the count from 2 to 1 and
    // returns, the second reaches 0 and announces. A release without a hold does nothing.
    if (m_statesAddedHold == 0 || --m_statesAddedHold > 0)
        return;
    QSet<ObjectState *> held;
    // Empties the member under the lock, so that states added by listeners during the announcement
    // are not mixed into this batch.
    held.swap(m_heldStatesAdded);
    // Listeners lock the states, which lock this variation first.
    locker.unlock();
    if (!held.isEmpty())
        announceStatesAdded(held);
}

void Variation::beginCompoundOperation()
{
    ObjectMutexLocker locker(mutex());
    ++m_compoundOperationDepth;
}

// Ends one level; each call needs an earlier increment of the depth. Only when the outermost level
// ends are the registered states told, with the lock held.
void Variation::endCompoundOperation()
{
    ObjectMutexLocker locker(mutex());
    --m_compoundOperationDepth;
    if (m_compoundOperationDepth != 0)
        return;
    // Copied and cleared before the calls, so that a state registering again from its callback
    // waits for the next operation and does not disturb the loop.
    const QSet<ObjectState *> listeners = m_compoundFinishedListeners;
    m_compoundFinishedListeners.clear();
    for (ObjectState *state : listeners)
        state->compoundOperationFinished();
}

// Good for one notice only, as the set is cleared when an operation ends. Registering several
// times within an operation still gives a single call.
void Variation::registerCompoundFinishedListener(ObjectState *state)
{
    ObjectMutexLocker locker(mutex());
    m_compoundFinishedListeners.insert(state);
}

// The set holds raw pointers, so a state has to be taken out before it is destroyed.
void Variation::removeCompoundFinishedListener(ObjectState *state)
{
    ObjectMutexLocker locker(mutex());
    m_compoundFinishedListeners.remove(state);
}

// Comparison and resources

bool Variation::variationEquals(const Variation *other) const
{
    // Compares the palettes, colour assignments and states; the name and the hidden flag play no
    // part.
    if (other == this)
        return true;
    if (!other)
        return false;
    // Compared by content and before the two locks are taken, since reaching a palette takes its
    // resource's lock, which comes first.
    if (!PaletteHelpers::palettesEqual(effectivePaletteAsset().data(), other->effectivePaletteAsset().data()))
        return false;
    ObjectMutexLocker locker(mutex());
    ObjectMutexLocker otherLocker(other->mutex());
    // The same assignment, or none on both sides, is equal at once. If only this side lacks one
    // the answer is false, otherwise the contents decide.
    if (m_colorAssignment != other->m_colorAssignment
        && (!m_colorAssignment || !m_colorAssignment->assignmentsEquals(other->m_colorAssignment.data())))
        return false;
    // With equal sizes it is enough to find each key of this map in the other; the other can then
    // have no extra objects.
    if (m_states.size() != other->m_states.size())
        return false;
    for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it) {
        const auto theirs = other->m_states.constFind(it.key());
        if (theirs == other->m_states.constEnd())
            return false;
        const ObjectStateSP &mine = it.value();
        const ObjectStateSP &otherState = theirs.value();
        // Two empty entries are equal, an empty one and a real state are not.
        if (!mine || !otherState) {
            if (mine != otherState)
                return false;
            continue;
        }
        if (!otherState->equals(mine.data()))
            return false;
    }
    return true;
}

// Adds the users among the states and then this variation itself, if the handle's identifier is a
// parent of a palette's. The list is added to and not cleared, hence the test for duplicates.
void Variation::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle, QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    for (const ObjectStateSP &state : m_states) {
        if (state)
            state->collectObjectsThatUseResourceHandle(handle, objects);
    }
    const QString &id = handle.stringIdentifier();
    const bool uses = (!m_selectedPalette.stringIdentifier().isEmpty()
                       && Brookhold::isStringIdentifierParentOf(id, m_selectedPalette.stringIdentifier()))
                      || (!m_backupPalette.stringIdentifier().isEmpty()
                          && Brookhold::isStringIdentifierParentOf(id, m_backupPalette.stringIdentifier()));
    if (uses && !objects.contains(this))
        objects.append(this);
}

// Adds the states' resources and then both palettes, leaving out empty handles and identifiers
// already in the list.
void Variation::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    for (const ObjectStateSP &state : m_states) {
        if (state)
            state->collectResourcesUsedByObject(handles);
    }
    for (const Brookhold::ResourceHandle *palette : {&m_selectedPalette, &m_backupPalette}) {
        const QString &id = palette->stringIdentifier();
        if (id.isEmpty())
            continue;
        bool listed = false;
        for (const Brookhold::ResourceHandle &handle : handles)
            listed = listed || handle.stringIdentifier() == id;
        if (!listed)
            handles.append(*palette);
    }
}

void Variation::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken)
{
    ObjectMutexLocker locker(mutex());
    for (const ObjectStateSP &state : m_states) {
        if (state)
            state->collectVariants(variants, onlyBroken);
    }
}

// Moves the states' references first, under the lock, and then at most one of the palette handles.
void Variation::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                const Brookhold::ResourceHandle &newResourceHandle)
{
    ObjectMutexLocker locker(mutex());
    for (const ObjectStateSP &state : m_states) {
        if (state)
            state->replaceResource(oldResourceHandle, newResourceHandle);
    }
    // The palettes are moved with the lock let go, as setSelectedPalette.
    locker.unlock();
    const QString &oldId = oldResourceHandle.stringIdentifier();
    const QString &newId = newResourceHandle.stringIdentifier();
    if (!m_selectedPalette.stringIdentifier().isEmpty()
        && Brookhold::isStringIdentifierParentOf(oldId, m_selectedPalette.stringIdentifier())) {
        const Brookhold::ResourceHandle moved = m_selectedPalette.replaceParent(oldId, newId);
        // Goes through setSelectedPalette, which also renews the backup; the old backup handle
        // therefore needs no replacing in this branch.
        setSelectedPalette(moved);
    } else if (!m_backupPalette.stringIdentifier().isEmpty()
               && Brookhold::isStringIdentifierParentOf(oldId, m_backupPalette.stringIdentifier())) {
        // Also keeps assignPalette from its closing onActivePaletteChanged, which it skips for a
        // handle with blocked signals, so moving the backup alone does not update the active
        // palette here.
        const QSignalBlocker blocker(&m_backupPalette);
        assignPalette(m_backupPalette, m_backupPalette.replaceParent(oldId, newId));
    }
}

// Holds the lock for the whole loop, so that no state is added or removed while the textures are
// being let go.
void Variation::releaseCachedContent() const
{
    ObjectMutexLocker locker(mutex());
    // Cached textures are let go in the calling thread's GL context.
    const OpenGL::ScopedGLContext context;
    for (const ObjectStateSP &state : m_states) {
        if (state)
            state->releaseCachedContent();
    }
}

} // namespace Canvas
} // namespace Hueloom

#include "moc_obvariation.cpp"
