/*
 * Stores, for each object, a list of swatches indexed by colour point, together with the reverse
 * map from each stored swatch to the points that use it. The setters go through one internal step
 * that updates both maps under the lock, then announce the changes after releasing it. The reverse
 * map decides which swatches this object listens to, and turns a swatch's own change signals into
 * signals for the points concerned. A cache of the palette indices in use is cleared on changes
 * and rebuilt on the next query.
 */
#include "model/canvas/obcolorassignment.h"

#include "model/base/ObjectMutex.h"
#include "model/base/SwatchReference.h"

#include <QQmlEngine>
#include <QSet>

namespace Hueloom {
namespace Canvas {

ColorAssignment::ColorAssignment(Variation *variation)
    : m_variation(variation)
{
}

// Takes the variation from the argument, not from the other assignment. Swatches go through
// cloneIfNotManaged in copyFrom, whereas operator= shares the stored swatches and takes over the
// variation too.
ColorAssignment::ColorAssignment(const ColorAssignment &other, Variation *variation)
    : Object(other)
    , m_variation(variation)
{
    copyFrom(other);
}

// Cuts the swatch connections while the maps still exist; QObject's destructor would do so only
// after these members are gone.
ColorAssignment::~ColorAssignment()
{
    ObjectMutexLocker locker(mutex());
    clearInternal();
}

ColorAssignment &ColorAssignment::operator=(const ColorAssignment &other)
{
    if (&other == this)
        return *this;
    Object::operator=(other);
    ObjectMutexLocker locker(mutex());
    ObjectMutexLocker otherLocker(other.mutex());
    // The maps are taken as they stand; the swatch connections follow them
    // so that index and colour changes keep reaching this assignment.
    clearInternal();
    m_variation = other.m_variation;
    m_assignments = other.m_assignments;
    m_swatchAssignments = other.m_swatchAssignments;
    m_swatchIndicesInUse = other.m_swatchIndicesInUse;
    m_maxSwatchIndexInUse = other.m_maxSwatchIndexInUse;
    m_cacheInvalid = other.m_cacheInvalid;
    // The map has one key per swatch however many points use it, so each swatch is connected once.
    for (auto it = m_swatchAssignments.constBegin(); it != m_swatchAssignments.constEnd(); ++it)
        connectSwatch(it.key());
    return *this;
}

// These connections are not unique ones, so a second call for the same swatch would make each
// change arrive twice. Callers connect a swatch only when it gains its entry in
// m_swatchAssignments.
void ColorAssignment::connectSwatch(Swatch *swatch)
{
    connect(swatch, &Swatch::colorChanged, this, &ColorAssignment::onColorChanged, Qt::DirectConnection);
    connect(swatch, &Swatch::indexChanged, this, &ColorAssignment::onIndexChanged, Qt::DirectConnection);
    connect(swatch, &Object::nameChanged, this, &ColorAssignment::onNameChanged, Qt::DirectConnection);
}

void ColorAssignment::disconnectSwatch(Swatch *swatch)
{
    disconnect(swatch, &Swatch::colorChanged, this, &ColorAssignment::onColorChanged);
    disconnect(swatch, &Swatch::indexChanged, this, &ColorAssignment::onIndexChanged);
    disconnect(swatch, &Object::nameChanged, this, &ColorAssignment::onNameChanged);
}

// The caller holds the lock and keeps the swatch in m_assignments as well: the key here is a plain
// pointer and does not keep the swatch alive.
void ColorAssignment::addUse(Swatch *stored, Object *object, uint point)
{
    auto it = m_swatchAssignments.find(stored);
    if (it == m_swatchAssignments.end()) {
        connectSwatch(stored);
        it = m_swatchAssignments.insert(stored, QList<ObjectAssignmentPoint>());
    }
    it->append(ObjectAssignmentPoint{object, point});
}

// Disconnects only with the last use. For a swatch used at points 0 and 2, removing point 0 keeps
// the connection and removing point 2 ends it. The caller must still hold a counted pointer to the
// swatch, as it is accessed after its entry is erased.
void ColorAssignment::removeUse(Swatch *stored, Object *object, uint point)
{
    auto it = m_swatchAssignments.find(stored);
    if (it == m_swatchAssignments.end())
        return;
    it->removeOne(ObjectAssignmentPoint{object, point});
    if (it->isEmpty()) {
        m_swatchAssignments.erase(it);
        disconnectSwatch(stored);
    }
}

// The disconnecting comes first because the keys are plain pointers; clearing m_assignments may
// release the last count on a swatch. The index cache is not touched, so callers must invalidate
// or replace it themselves.
void ColorAssignment::clearInternal()
{
    for (auto it = m_swatchAssignments.constBegin(); it != m_swatchAssignments.constEnd(); ++it)
        disconnectSwatch(it.key());
    m_swatchAssignments.clear();
    m_assignments.clear();
}

// Const, on mutable members, like the rebuilding that const queries trigger. Needed after any
// change to which swatches are stored or to their indices; the caller holds the lock.
void ColorAssignment::invalidateCache() const
{
    m_swatchIndicesInUse.clear();
    m_maxSwatchIndexInUse = -1;
    m_cacheInvalid = true;
}

// Collects the distinct positive indices in the order of the map, not sorted. Stored indices -1,
// 0, 3, 3 and 5 give a list of 3 and 5 and a maximum of 5; with no positive index the maximum
// stays -1.
void ColorAssignment::rebuildCache() const
{
    if (!m_cacheInvalid)
        return;
    m_cacheInvalid = false;
    m_swatchIndicesInUse.clear();
    m_maxSwatchIndexInUse = -1;
    for (auto it = m_swatchAssignments.constBegin(); it != m_swatchAssignments.constEnd(); ++it) {
        // Index 0 (the first palette position) never counts, as -1 does not.
        const int index = it.key()->index();
        if (index > 0 && !m_swatchIndicesInUse.contains(index)) {
            m_swatchIndicesInUse.append(index);
            if (index > m_maxSwatchIndexInUse)
                m_maxSwatchIndexInUse = index;
        }
    }
}

// Changes one point in both maps and returns whether anything changed. Signals, cache and the
// object's entry in m_assignments are left to the caller. oldSwatch must be the swatch now at that
// point, held by a pointer of the caller's own, because the list's count on it is dropped here.
bool ColorAssignment::setObjectSwatchInternal(Object *object, uint point, QList<SwatchSP> &list,
                                              const SwatchSP &oldSwatch, Swatch *newSwatch, bool takeOver)
{
    if (oldSwatch.data() == newSwatch)
        return false;
    // An equal swatch counts as no change: the one already stored stays, and the offered one is
    // not kept.
    if (oldSwatch && newSwatch && *oldSwatch == *newSwatch)
        return false;

    if (oldSwatch)
        removeUse(oldSwatch.data(), object, point);

    if (newSwatch) {
        // Setting point 3 in a list of one swatch first fills points 1 to 3 with empty pointers,
        // so the list index always equals the point.
        while (uint(list.size()) <= point)
            list.append(SwatchSP());
        const SwatchSP stored(takeOver ? newSwatch : newSwatch->cloneIfNotManaged());
        list[int(point)] = stored;
        addUse(stored.data(), object, point);
    } else if (point < uint(list.size())) {
        list[int(point)] = SwatchSP();
        // Trimming keeps a list from ending in an empty slot. Clearing point 2 of [A, empty, B]
        // leaves [A], while clearing point 0 leaves [empty, empty, B].
        while (!list.isEmpty() && !list.last())
            list.removeLast();
    }
    return true;
}

void ColorAssignment::setObjectSwatch(Object *object, uint assignmentPoint, Swatch *swatch)
{
    ObjectMutexLocker locker(mutex());
    if (!object)
        return;
    // Clearing a point of an unknown object ends here, before operator[] below would create an
    // entry for it.
    if (!swatch && !m_assignments.contains(object))
        return;

    const SwatchTakeOver handed(swatch, this);

    // A reference is stored as the palette position it selects.
    Swatch *offered = swatch;
    // Declared out here so that the replacement swatch lives until the internal step has stored it
    // or a copy of it.
    SwatchSP indexOnly;
    bool takeOver = handed.isTakenOver();
    if (auto *reference = qobject_cast<SwatchReference *>(swatch)) {
        indexOnly = new Swatch(static_cast<Brookhold::Resource *>(nullptr));
        indexOnly->setIndex(reference->variantIndex());
        offered = indexOnly.data();
        // The swatch now offered is not the one that was handed over, so the result of the
        // handover no longer applies.
        takeOver = false;
    }

    // operator[] creates a missing entry, so both ways out remove the entry if its list is empty.
    // The reference points into the map and must not be used after that removal.
    QList<SwatchSP> &list = m_assignments[object];
    const SwatchSP oldSwatch = list.value(int(assignmentPoint));
    const bool changed = setObjectSwatchInternal(object, assignmentPoint, list, oldSwatch, offered, takeOver);
    if (!changed) {
        if (list.isEmpty())
            m_assignments.remove(object);
        return;
    }
    invalidateCache();
    // Read back from the list because the stored swatch may be a copy of the offered one; the
    // signals must carry the stored one.
    const SwatchSP newSwatch = list.value(int(assignmentPoint));
    if (list.isEmpty())
        m_assignments.remove(object);
    locker.unlock();
    emit assignmentChanged(this, object, assignmentPoint, oldSwatch, newSwatch);
    emit colorChanged(object, assignmentPoint, newSwatch.data());
}

void ColorAssignment::setObjectSwatches(Object *object, const QList<SwatchSP> &swatches)
{
    setObjectSwatches(object, swatches, false);
}

void ColorAssignment::adoptObjectSwatches(Object *object, const QList<SwatchSP> &swatches)
{
    setObjectSwatches(object, swatches, true);
}

// Replaces the whole list: points the new list covers are set one by one, and stored points beyond
// its end are cleared. Only points that really changed are announced, after the complete list is
// in place.
void ColorAssignment::setObjectSwatches(Object *object, const QList<SwatchSP> &swatches, bool adopt)
{
    ObjectMutexLocker locker(mutex());
    if (!object)
        return;
    if (swatches.isEmpty() && !m_assignments.contains(object))
        return;

    QList<Change> changes;
    QList<SwatchSP> &list = m_assignments[object];
    for (int i = 0; i < swatches.size(); ++i) {
        Swatch *offered = swatches.at(i).data();
        // Nobody else can see a swatch that only the list counts: storing it
        // spares making a copy and letting the original go.
        const bool takeOver = adopt && offered && offered->numReferences() == 1 && !offered->owningResource();
        const SwatchSP oldSwatch = list.value(i);
        if (setObjectSwatchInternal(object, uint(i), list, oldSwatch, offered, takeOver))
            changes.append(Change{uint(i), oldSwatch, list.value(i)});
    }
    // The size is read anew each time because clearing can shorten the list. With [A, B, C] stored
    // and [A] given, point 1 leaves [A, empty, C], then point 2 trims it to [A] and the loop ends,
    // with both changes recorded.
    for (int i = swatches.size(); i < list.size(); ++i) {
        const SwatchSP oldSwatch = list.value(i);
        if (setObjectSwatchInternal(object, uint(i), list, oldSwatch, nullptr))
            changes.append(Change{uint(i), oldSwatch, SwatchSP()});
    }
    if (!changes.isEmpty())
        invalidateCache();
    // A list of nothing but empty pointers for a new object ends up here too, and leaves no entry
    // behind.
    if (list.isEmpty())
        m_assignments.remove(object);
    // Receivers lock the variation and the states, which lock this
    // assignment the other way round: announce once let go.
    locker.unlock();
    for (const Change &change : changes) {
        emit assignmentChanged(this, object, change.point, change.oldSwatch, change.newSwatch);
        emit colorChanged(object, change.point, change.newSwatch.data());
    }
}

void ColorAssignment::removeObjectSwatches(Object *object)
{
    ObjectMutexLocker locker(mutex());
    auto entry = m_assignments.find(object);
    if (entry == m_assignments.end())
        return;

    QList<Change> changes;
    QList<SwatchSP> &list = *entry;
    // The length is taken beforehand because the list is trimmed during the loop; value() gives an
    // empty pointer for an index past the end.
    const int length = list.size();
    for (int i = 0; i < length; ++i) {
        const SwatchSP oldSwatch = list.value(i);
        if (setObjectSwatchInternal(object, uint(i), list, oldSwatch, nullptr) && oldSwatch)
            changes.append(Change{uint(i), oldSwatch, SwatchSP()});
    }
    // Must follow the loop, since the list is a reference into this entry.
    m_assignments.remove(object);
    invalidateCache();
    locker.unlock();
    for (const Change &change : changes) {
        emit assignmentChanged(this, object, change.point, change.oldSwatch, SwatchSP());
        emit colorChanged(object, change.point, nullptr);
    }
}

void ColorAssignment::clear()
{
    ObjectMutexLocker locker(mutex());
    // The snapshot holds counted pointers, so the old swatches stay alive for the signals sent
    // after the maps are emptied.
    const QMap<Object *, QList<SwatchSP>> snapshot = m_assignments;
    invalidateCache();
    clearInternal();
    locker.unlock();
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        const QList<SwatchSP> &list = it.value();
        for (int i = 0; i < list.size(); ++i) {
            if (!list.at(i))
                continue;
            emit assignmentChanged(this, it.key(), uint(i), list.at(i), SwatchSP());
            emit colorChanged(it.key(), uint(i), nullptr);
        }
    }
}

// Replaces the content and announces only the differences between before and after, so a point
// whose swatch was copied to an equal one stays silent. The variation is not changed.
void ColorAssignment::copyFrom(const ColorAssignment &other)
{
    if (&other == this)
        return;
    ObjectMutexLocker locker(mutex());
    const QMap<Object *, QList<SwatchSP>> snapshot = m_assignments;
    invalidateCache();
    clearInternal();
    {
        ObjectMutexLocker otherLocker(other.mutex());
        for (auto it = other.m_assignments.constBegin(); it != other.m_assignments.constEnd(); ++it) {
            QList<SwatchSP> &list = m_assignments[it.key()];
            const QList<SwatchSP> &source = it.value();
            for (int i = 0; i < source.size(); ++i) {
                if (!source.at(i)) {
                    // Empty slots are copied as well, so that later swatches keep their point
                    // numbers.
                    list.append(SwatchSP());
                    continue;
                }
                const SwatchSP stored(source.at(i)->cloneIfNotManaged());
                list.append(stored);
                addUse(stored.data(), it.key(), uint(i));
            }
        }
    }
    const QMap<Object *, QList<SwatchSP>> current = m_assignments;
    locker.unlock();

    // Objects from both sides are needed: one found only before has lost its swatches, one found
    // only after has gained them.
    QSet<Object *> objects;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it)
        objects.insert(it.key());
    for (auto it = current.constBegin(); it != current.constEnd(); ++it)
        objects.insert(it.key());
    for (Object *object : objects) {
        const QList<SwatchSP> before = snapshot.value(object);
        const QList<SwatchSP> after = current.value(object);
        // Covers the longer list. With [A, B] before and a copy equal to A after, point 0 is
        // skipped and point 1 is announced with an empty new swatch.
        const int length = qMax(before.size(), after.size());
        for (int i = 0; i < length; ++i) {
            const SwatchSP oldSwatch = before.value(i);
            const SwatchSP newSwatch = after.value(i);
            if (oldSwatch == newSwatch)
                continue;
            if (oldSwatch && newSwatch && !(*oldSwatch != *newSwatch))
                continue;
            emit assignmentChanged(this, object, uint(i), oldSwatch, newSwatch);
            emit colorChanged(object, uint(i), newSwatch.data());
        }
    }
}

// Gives an empty pointer for an unknown object, a point past the end of the list, or an empty slot
// within it.
SwatchSP ColorAssignment::getObjectSwatch(Object *object, uint assignmentPoint) const
{
    ObjectMutexLocker locker(mutex());
    const auto it = m_assignments.constFind(object);
    if (it == m_assignments.constEnd())
        return SwatchSP();
    return it->value(int(assignmentPoint));
}

// The returned pointer holds no count, so it must not be kept beyond a change of that point.
Swatch *ColorAssignment::getObjectSwatchPtr(Object *object, uint assignmentPoint) const
{
    Swatch *swatch = getObjectSwatch(object, assignmentPoint).data();
    // The swatch stays the assignment's: handed to QML without a parent, it
    // would otherwise be the collector's to delete.
    if (swatch)
        QQmlEngine::setObjectOwnership(swatch, QQmlEngine::CppOwnership);
    return swatch;
}

bool ColorAssignment::hasObjectSwatchAssigned(Object *object, uint assignmentPoint) const
{
    return !getObjectSwatch(object, assignmentPoint).isNull();
}

bool ColorAssignment::hasObjectSwatchesAssigned(Object *object) const
{
    ObjectMutexLocker locker(mutex());
    const auto it = m_assignments.constFind(object);
    return it != m_assignments.constEnd() && !it->isEmpty();
}

// The cast only matches the map's key type; the object is not modified.
QList<SwatchSP> ColorAssignment::getObjectSwatches(const Object *object) const
{
    ObjectMutexLocker locker(mutex());
    return m_assignments.value(const_cast<Object *>(object));
}

QMap<Object *, QList<SwatchSP>> ColorAssignment::assignments() const
{
    return lockedProperty(m_assignments);
}

QMap<Swatch *, QList<ColorAssignment::ObjectAssignmentPoint>> ColorAssignment::swatchAssignments() const
{
    return lockedProperty(m_swatchAssignments);
}

// Compares swatches by logical equality, not by pointer, so copies can match. The variations are
// not compared.
bool ColorAssignment::assignmentsEquals(const ColorAssignment *other) const
{
    if (other == this)
        return true;
    if (!other)
        return false;
    ObjectMutexLocker locker(mutex());
    ObjectMutexLocker otherLocker(other->mutex());
    QSet<Object *> objects;
    for (auto it = m_assignments.constBegin(); it != m_assignments.constEnd(); ++it)
        objects.insert(it.key());
    for (auto it = other->m_assignments.constBegin(); it != other->m_assignments.constEnd(); ++it)
        objects.insert(it.key());
    for (Object *object : objects) {
        const QList<SwatchSP> mine = m_assignments.value(object);
        const QList<SwatchSP> theirs = other->m_assignments.value(object);
        // Lists do not end in empty slots, so different lengths mean that a swatch is assigned on
        // one side only.
        if (mine.size() != theirs.size())
            return false;
        for (int i = 0; i < mine.size(); ++i) {
            if (!Swatch::swatchesLogicalyEqual(mine.at(i).data(), theirs.at(i).data()))
                return false;
        }
    }
    return true;
}

QList<int> ColorAssignment::swatchIndicesInUse() const
{
    ObjectMutexLocker locker(mutex());
    rebuildCache();
    return m_swatchIndicesInUse;
}

bool ColorAssignment::isSwatchIndexInUse(int index) const
{
    ObjectMutexLocker locker(mutex());
    rebuildCache();
    return m_swatchIndicesInUse.contains(index);
}

int ColorAssignment::maxSwatchIndexInUse() const
{
    ObjectMutexLocker locker(mutex());
    rebuildCache();
    return m_maxSwatchIndexInUse;
}

// The uses are copied so that the signals go out without the lock. A swatch used at three points
// gives three colorChanged signals, then a single storedSwatchEdited.
void ColorAssignment::onColorChanged(Swatch *swatch)
{
    ObjectMutexLocker locker(mutex());
    const QList<ObjectAssignmentPoint> uses = m_swatchAssignments.value(swatch);
    locker.unlock();
    for (const ObjectAssignmentPoint &use : uses)
        emit colorChanged(use.object, use.point, swatch);
    if (!uses.isEmpty())
        emit storedSwatchEdited(this, swatch);
}

// A name change is announced just like a colour change.
void ColorAssignment::onNameChanged(Object *object)
{
    onColorChanged(qobject_cast<Swatch *>(object));
}

// The swatch stays in place, so old and new in the signal are the same object and receivers cannot
// read the former index from it. The cache is cleared first, so that a receiver asking for the
// indices in use gets the new ones.
void ColorAssignment::onIndexChanged(Swatch *swatch)
{
    ObjectMutexLocker locker(mutex());
    invalidateCache();
    const QList<ObjectAssignmentPoint> uses = m_swatchAssignments.value(swatch);
    locker.unlock();
    const SwatchSP same(swatch);
    for (const ObjectAssignmentPoint &use : uses)
        emit assignmentChanged(this, use.object, use.point, same, same);
}

} // namespace Canvas
} // namespace Hueloom
