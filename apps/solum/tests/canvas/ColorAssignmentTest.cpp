/*
 * Checks the table that maps points of an object to swatches, together with its reverse map, its
 * cache of used indices and its signals. Most tests store swatches through the setters, then
 * compare the getters with the number and arguments of the signals sent. Swatches are either taken
 * into the table, copied or shared with a palette, and that choice decides whose later changes are
 * heard. The last tests cover reading the cache from a second thread, copies that go on listening,
 * and sending signals without holding the lock.
 */
#include "CanvasTestSupport.h"

#include "model/base/SwatchReference.h"
#include "model/canvas/obcolorassignment.h"

#include "model/base/ObjectMutex.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>

#include <atomic>
#include <thread>

using namespace CanvasTest;

namespace {

// Leaving the colour out gives an invalid QColor, so such a swatch is known by its index alone.
SwatchSP indexed(int index, const QColor &color = QColor())
{
    SwatchSP swatch(new Swatch(color));
    swatch->setIndex(index);
    return swatch;
}

// No index is set here, so these swatches are compared by colour.
SwatchSP colored(const QColor &color)
{
    return SwatchSP(new Swatch(color));
}

class ColorAssignmentTest : public CanvasFixture
{
protected:
    ColorAssignmentSP assignment{new ColorAssignment()};
    // Plain objects are enough as keys; the table does not need canvas items.
    ObjectSP object{new Object()};
    ObjectSP other{new Object()};
};

} // namespace

TEST_F(ColorAssignmentTest, PointBeyondTheListGrowsItWithNullsAndClearingTrims)
{
    QSignalSpy changed(assignment.data(), &ColorAssignment::assignmentChanged);
    QSignalSpy colors(assignment.data(), &ColorAssignment::colorChanged);
    // Storing at point 3 of an empty list fills points 0 to 2 with nulls and gives size 4, yet
    // only the point that was set is announced.
    assignment->setObjectSwatch(object.data(), 3, colored(Qt::red).data());
    const QList<SwatchSP> list = assignment->getObjectSwatches(object.data());
    ASSERT_EQ(list.size(), 4);
    EXPECT_TRUE(!list[0] && !list[1] && !list[2]);
    EXPECT_EQ(list[3]->color(), QColor(Qt::red));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(colors.count(), 1);
    // Reading past the end gives null.
    EXPECT_TRUE(assignment->getObjectSwatch(object.data(), 7).isNull());

    // Clearing the last set point leaves nothing but nulls, so the whole list is trimmed away and
    // the object disappears from both maps.
    assignment->setObjectSwatch(object.data(), 3, nullptr);
    EXPECT_FALSE(assignment->hasObjectSwatchesAssigned(object.data()));
    EXPECT_FALSE(assignment->assignments().contains(object.data()));
    EXPECT_TRUE(assignment->swatchAssignments().isEmpty());
    EXPECT_EQ(changed.count(), 2);
    // Argument 4 is the new swatch, which is null when a point is cleared; argument 3 is the one
    // before.
    EXPECT_TRUE(changed.last().at(4).value<SwatchSP>().isNull());
}

TEST_F(ColorAssignmentTest, ClearingAMiddlePointKeepsTheLength)
{
    assignment->setObjectSwatch(object.data(), 0, colored(Qt::red).data());
    assignment->setObjectSwatch(object.data(), 1, colored(Qt::green).data());
    assignment->setObjectSwatch(object.data(), 2, colored(Qt::blue).data());
    // Point 2 is still set, so the list cannot be trimmed and point 1 stays behind as a null.
    assignment->setObjectSwatch(object.data(), 1, nullptr);
    const QList<SwatchSP> list = assignment->getObjectSwatches(object.data());
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[1].isNull());
}

TEST_F(ColorAssignmentTest, EqualSwatchesChangeNothing)
{
    struct Row
    {
        const char *name;
        SwatchSP stored;
        SwatchSP offered;
    };
    const SwatchSP same = colored(Qt::red);
    // Equal indices decide before the colour does: index 2 in red equals index 2 in blue. Colours
    // are compared only when there is no index.
    const Row rows[] = {
        {"same object", same, same},
        {"same index, other colour", indexed(2, Qt::red), indexed(2, Qt::blue)},
        {"no index, same colour", colored(Qt::red), colored(Qt::red)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ColorAssignmentSP fresh(new ColorAssignment());
        fresh->setObjectSwatch(object.data(), 0, row.stored.data());
        // The spies are attached after the first store, so they count the second one alone.
        QSignalSpy changed(fresh.data(), &ColorAssignment::assignmentChanged);
        QSignalSpy colors(fresh.data(), &ColorAssignment::colorChanged);
        fresh->setObjectSwatch(object.data(), 0, row.offered.data());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(colors.count(), 0);
    }
}

TEST_F(ColorAssignmentTest, NullObjectAndNullSwatchOnEmptyObjectDoNothing)
{
    QSignalSpy changed(assignment.data(), &ColorAssignment::assignmentChanged);
    assignment->setObjectSwatch(nullptr, 0, colored(Qt::red).data());
    // Clearing a point of an object without entries must not create a list for it.
    assignment->setObjectSwatch(object.data(), 2, nullptr);
    assignment->removeObjectSwatches(object.data());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(assignment->assignments().isEmpty());
}

TEST_F(ColorAssignmentTest, UnmanagedSwatchesAreCopiedManagedOnesShared)
{
    // This swatch belongs to no palette, so the table keeps a copy and later changes to the
    // original neither reach it nor cause signals.
    const SwatchSP loose = indexed(2, Qt::red);
    assignment->setObjectSwatch(object.data(), 0, loose.data());
    const SwatchSP stored = assignment->getObjectSwatch(object.data(), 0);
    EXPECT_NE(stored.data(), loose.data());
    QSignalSpy changed(assignment.data(), &ColorAssignment::assignmentChanged);
    QSignalSpy colors(assignment.data(), &ColorAssignment::colorChanged);
    loose->setIndex(5);
    loose->setColor(Qt::blue);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(colors.count(), 0);
    EXPECT_EQ(stored->index(), 2);

    // A swatch of a stored palette is shared and heard at every place.
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p.jpl"), {Qt::red});
    // The swatch is the asset of the palette's first child resource, which makes it a managed one.
    const SwatchSP managed(palette->childResources().first()->asset());
    ASSERT_TRUE(managed);
    managed->setIndex(1);
    assignment->setObjectSwatch(object.data(), 1, managed.data());
    assignment->setObjectSwatch(other.data(), 0, managed.data());
    EXPECT_EQ(assignment->getObjectSwatch(other.data(), 0).data(), managed.data());
    // The reverse map lists each place that uses the swatch, here one point on each of the two
    // objects.
    EXPECT_EQ(assignment->swatchAssignments().value(managed.data()).size(), 2);
    changed.clear();
    colors.clear();

    // An index change is announced once for each place. The swatch changed in place, so old and
    // new in the signal are the same pointer, and the index cache has to follow to 4.
    managed->setIndex(4);
    ASSERT_EQ(changed.count(), 2);
    for (const QList<QVariant> &arguments : changed)
        EXPECT_EQ(arguments.at(3).value<SwatchSP>().data(), arguments.at(4).value<SwatchSP>().data());
    EXPECT_EQ(colors.count(), 0);
    EXPECT_EQ(assignment->maxSwatchIndexInUse(), 4);

    managed->setColor(Qt::green);
    EXPECT_EQ(colors.count(), 2);
    managed->setName(QStringLiteral("renamed"));
    // Renaming is reported through colorChanged too. The spy was not cleared after the colour
    // change, so two more places bring the total to 4.
    EXPECT_EQ(colors.count(), 4);

    // Once both places are cleared the swatch is no longer heard.
    assignment->setObjectSwatch(object.data(), 1, nullptr);
    assignment->setObjectSwatch(other.data(), 0, nullptr);
    EXPECT_FALSE(assignment->swatchAssignments().contains(managed.data()));
    colors.clear();
    changed.clear();
    managed->setColor(Qt::blue);
    managed->setIndex(6);
    EXPECT_EQ(colors.count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ColorAssignmentTest, ReferenceIsStoredAsItsPalettePosition)
{
    // A reference is not stored itself: variant index 3 turns into a plain swatch with index 3 and
    // no valid colour.
    const ObjectPointer<SwatchReference> reference(new SwatchReference());
    reference->setVariantIndex(3);
    assignment->setObjectSwatch(object.data(), 0, reference.data());
    const SwatchSP stored = assignment->getObjectSwatch(object.data(), 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(qobject_cast<SwatchReference *>(stored.data()), nullptr);
    EXPECT_EQ(stored->index(), 3);
    EXPECT_FALSE(stored->color().isValid());
}

// Scripts hand over swatches that nobody counts yet and may use them again
// right after the call; the assignment must neither free them under the
// caller nor leak them.
TEST_F(ColorAssignmentTest, UncountedSwatchIsTakenOverWithoutFreeingItUnderTheCaller)
{
    struct Row
    {
        const char *name;
        bool reference; // offered as a palette reference
        bool alreadyEqual; // the point holds an equal swatch already
        // Whether the point ends up holding the very object that was handed in.
        bool storedItself;
    };
    const Row rows[] = {
        {"new colour", false, false, true},
        {"equal to what is stored", false, true, false},
        {"palette reference", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ColorAssignmentSP fresh(new ColorAssignment());
        if (row.alreadyEqual)
            fresh->setObjectSwatch(object.data(), 0, colored(Qt::red).data());

        // A raw pointer on purpose: with a counting pointer around it the swatch would no longer
        // arrive uncounted.
        Swatch *handed = nullptr;
        if (row.reference) {
            auto *reference = new SwatchReference();
            reference->setVariantIndex(2);
            handed = reference;
        } else {
            handed = new Swatch(QColor(Qt::red));
        }
        int destroyed = 0;
        // Counts destructions of the handed swatch for this row; in the end each row has to show
        // exactly one.
        QObject::connect(handed, &QObject::destroyed, [&destroyed]() { ++destroyed; });

        fresh->setObjectSwatch(object.data(), 0, handed);
        ASSERT_EQ(destroyed, 0);
        // The caller goes on with it, as for a second item.
        EXPECT_EQ(handed->color().isValid(), !row.reference);
        fresh->setObjectSwatch(other.data(), 0, handed);
        ASSERT_EQ(destroyed, 0);
        EXPECT_EQ(fresh->getObjectSwatchPtr(object.data(), 0) == handed, row.storedItself);
        // The second place gets a swatch of its own in each row, even when the first place holds
        // the handed one.
        EXPECT_NE(fresh->getObjectSwatchPtr(other.data(), 0), handed);
        EXPECT_TRUE(fresh->hasObjectSwatchAssigned(other.data(), 0));

        if (row.storedItself) {
            // Replacing red with blue takes away the last holder, so the swatch goes at once.
            fresh->setObjectSwatch(object.data(), 0, colored(Qt::blue).data());
            EXPECT_EQ(destroyed, 1);
        }
        // In the rows where it was not stored, the swatch lives on after the calls and goes only
        // when posted events are delivered. That delay is what lets the caller keep using it.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(destroyed, 1);
        // Dropping the assignment must not destroy the swatch a second time.
        fresh = ColorAssignmentSP();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(destroyed, 1);
    }
}

TEST_F(ColorAssignmentTest, ShorterListClearsPointsBeyondItsEnd)
{
    assignment->setObjectSwatches(object.data(), {colored(Qt::red), colored(Qt::green), SwatchSP(), colored(Qt::blue)});
    QSignalSpy changed(assignment.data(), &ColorAssignment::assignmentChanged);
    // Point 0 receives an equal red and stays silent, point 2 was null already, so only points 1
    // and 3 are announced as cleared.
    assignment->setObjectSwatches(object.data(), {colored(Qt::red)});
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(2).toUInt(), 1u);
    EXPECT_EQ(changed.at(1).at(2).toUInt(), 3u);
    EXPECT_EQ(assignment->getObjectSwatches(object.data()).size(), 1);
}

TEST_F(ColorAssignmentTest, IndexCacheIgnoresZeroAndNoIndex)
{
    // With no index in use the maximum reads -1.
    EXPECT_EQ(assignment->maxSwatchIndexInUse(), -1);
    EXPECT_TRUE(assignment->swatchIndicesInUse().isEmpty());
    // Index 0 and a missing index are both stored at their points but do not enter the cache.
    assignment->setObjectSwatch(object.data(), 0, indexed(0).data());
    assignment->setObjectSwatch(object.data(), 1, colored(Qt::red).data());
    EXPECT_FALSE(assignment->isSwatchIndexInUse(0));
    EXPECT_FALSE(assignment->isSwatchIndexInUse(-1));
    EXPECT_EQ(assignment->maxSwatchIndexInUse(), -1);

    assignment->setObjectSwatch(object.data(), 2, indexed(5).data());
    assignment->setObjectSwatch(other.data(), 0, indexed(2).data());
    // Index 5 is now used at two places but is listed once.
    assignment->setObjectSwatch(other.data(), 1, indexed(5).data());
    QList<int> indices = assignment->swatchIndicesInUse();
    // Sorted first, so the comparison does not depend on the order in which the indices are
    // returned.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (QList<int>{2, 5}));
    EXPECT_TRUE(assignment->isSwatchIndexInUse(2));
    EXPECT_EQ(assignment->maxSwatchIndexInUse(), 5);

    assignment->removeObjectSwatches(other.data());
    // Removing the other object took away index 2 and one use of 5; this takes the last use of 5.
    // What remains has index 0 or none, so the maximum falls back to -1.
    assignment->setObjectSwatch(object.data(), 2, nullptr);
    EXPECT_EQ(assignment->maxSwatchIndexInUse(), -1);
}

TEST_F(ColorAssignmentTest, ClearEmitsOnePairPerAssignedPoint)
{
    QSignalSpy changed(assignment.data(), &ColorAssignment::assignmentChanged);
    QSignalSpy colors(assignment.data(), &ColorAssignment::colorChanged);
    // Clearing an empty table is silent.
    assignment->clear();
    EXPECT_EQ(changed.count(), 0);

    assignment->setObjectSwatch(object.data(), 0, colored(Qt::red).data());
    // This leaves a null at point 1, which must not count: three set points give three signals of
    // each kind.
    assignment->setObjectSwatch(object.data(), 2, colored(Qt::green).data());
    assignment->setObjectSwatch(other.data(), 1, colored(Qt::blue).data());
    changed.clear();
    colors.clear();
    assignment->clear();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(colors.count(), 3);
    for (const QList<QVariant> &arguments : changed)
        EXPECT_TRUE(arguments.at(4).value<SwatchSP>().isNull());
    EXPECT_TRUE(assignment->assignments().isEmpty());
    EXPECT_TRUE(assignment->swatchAssignments().isEmpty());
}

TEST_F(ColorAssignmentTest, CopyFromSignalsOnlyRealDifferences)
{
    assignment->setObjectSwatch(object.data(), 0, indexed(1, Qt::red).data());
    ColorAssignmentSP copy(new ColorAssignment());
    // The same index in another colour counts as equal, so the copy below changes nothing and both
    // tables compare as equal.
    copy->setObjectSwatch(object.data(), 0, indexed(1, Qt::blue).data());
    QSignalSpy changed(copy.data(), &ColorAssignment::assignmentChanged);
    copy->copyFrom(*assignment);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(copy->assignmentsEquals(assignment.data()));

    assignment->setObjectSwatch(other.data(), 1, colored(Qt::green).data());
    // Only the entry missing from the copy is announced, object and point included; the equal one
    // stays silent.
    copy->copyFrom(*assignment);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<Object *>(), other.data());
    EXPECT_EQ(changed.at(0).at(2).toUInt(), 1u);

    // The copy is heard on its own swatches.
    copy->setObjectSwatch(object.data(), 0, indexed(3).data());
    EXPECT_FALSE(copy->assignmentsEquals(assignment.data()));
    EXPECT_FALSE(assignment->assignmentsEquals(nullptr));
    EXPECT_TRUE(assignment->assignmentsEquals(assignment.data()));

    const ColorAssignmentSP constructed(new ColorAssignment(*assignment));
    EXPECT_TRUE(constructed->assignmentsEquals(assignment.data()));
}

// A setter on one thread races readers of the index cache on another.
TEST_F(ColorAssignmentTest, IndexCacheReadersRaceASetter)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            const int max = assignment->maxSwatchIndexInUse();
            // The setter uses indices 1 to 50 only, so a reader may see -1 or a value in that
            // range. Anything else would be a half-updated cache.
            EXPECT_TRUE(max == -1 || (max >= 1 && max <= 50));
            assignment->swatchIndicesInUse();
            assignment->isSwatchIndexInUse(7);
        }
    });
    for (int round = 0; round < 200; ++round) {
        const int index = 1 + round % 50;
        assignment->setObjectSwatch(object.data(), uint(round % 4), indexed(index).data());
        // Removing the object now and then makes the cache shrink to nothing as well as grow while
        // it is being read.
        if (round % 7 == 0)
            assignment->removeObjectSwatches(object.data());
    }
    stop.store(true);
    // The reader has to finish before the test goes on, since it uses locals of this function and
    // a thread must be joined before it is destroyed.
    reader.join();
    assignment->clear();
    EXPECT_EQ(assignment->maxSwatchIndexInUse(), -1);
}

TEST_F(ColorAssignmentTest, AssignedCopyKeepsHearingItsSwatches)
{
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p.jpl"), {Qt::red});
    const SwatchSP managed(palette->childResources().first()->asset());
    ASSERT_TRUE(managed);
    managed->setIndex(2);
    assignment->setObjectSwatch(object.data(), 0, managed.data());
    assignment->setName(QStringLiteral("Source"));

    ColorAssignmentSP target(new ColorAssignment());
    // An entry the source does not have: after the assignment the maximum has to be 2, so index 7
    // must be gone.
    target->setObjectSwatch(other.data(), 0, indexed(7).data());
    *target = *assignment;
    EXPECT_EQ(target->name(), QStringLiteral("Source"));
    EXPECT_TRUE(target->assignmentsEquals(assignment.data()));
    EXPECT_EQ(target->maxSwatchIndexInUse(), 2);

    QSignalSpy changed(target.data(), &ColorAssignment::assignmentChanged);
    // The palette swatch is shared, so the target hears its change directly, once for its single
    // place, and updates its own cache.
    managed->setIndex(3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(target->maxSwatchIndexInUse(), 3);
}

// A receiver that locks an object which elsewhere is locked before the
// assignment: a signal sent under the assignment's lock inverts the two.
TEST_F(ColorAssignmentTest, ChangesAreAnnouncedWithItsLockLetGo)
{
    const struct Row
    {
        const char *name;
        // A plain function pointer suffices because the lambdas in the rows capture nothing.
        void (*change)(ColorAssignment &assignment, Object *object);
    } rows[] = {
        {"one point", [](ColorAssignment &a, Object *o) { a.setObjectSwatch(o, 0, colored(Qt::red).data()); }},
        {"a list",
         [](ColorAssignment &a, Object *o) {
             a.setObjectSwatches(o, {colored(Qt::red), colored(Qt::blue)});
         }},
        {"removed",
         [](ColorAssignment &a, Object *o) {
             const SwatchSP kept = colored(Qt::red);
             {
                 // Signals are blocked while the swatch is stored, so the receiver runs only for
                 // the removal this row is about.
                 const QSignalBlocker quiet(&a);
                 a.setObjectSwatch(o, 0, kept.data());
             }
             a.removeObjectSwatches(o);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ColorAssignmentSP fresh(new ColorAssignment());
        QStringList reports;
        const LockOrder::Reporter previous
            = LockOrder::setReporter([&reports](const QString &report) { reports.append(report); });
        LockOrder::forgetReports();
        {
            // Establishes the order to compare against: the other object first, the assignment
            // second. Both locks are released at the end of the block, before the change is made.
            ObjectMutexLocker otherLocker(other->mutex());
            ObjectMutexLocker assignmentLocker(fresh->mutex());
        }
        QObject::connect(fresh.data(), &ColorAssignment::assignmentChanged,
                         [this](ColorAssignment *, Object *, uint, SwatchSP, SwatchSP) {
                             // Were the assignment still locked while it signals, this would lock
                             // the two in the opposite order and produce a report.
                             ObjectMutexLocker locker(other->mutex());
                         });
        row.change(*fresh, object.data());
        // The reporter refers to the local list, so the previous one has to be back in place
        // before that list goes out of scope.
        LockOrder::setReporter(previous);
        EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    }
}
