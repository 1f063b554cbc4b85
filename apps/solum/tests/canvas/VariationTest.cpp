/*
 * Exercises variations, the per-sheet sets of object states, on a sheet with two boxes: state
 * lookup and storage, palettes and their backups, highlighting, copying, and locking. Most tests
 * change a variation or its colour assignment and then read signal spies or the call records kept
 * in the BoxState objects. The working variation starts with a state for both boxes, while
 * variation seven starts with none, so tests can tell a stored state from a fallback. Several
 * tests record the order in which states and signal receivers are told, since other code may
 * depend on it. Two tests cover locks: one collects lock-order reports on a single thread, the
 * other parks a second thread on a palette's lock.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/obvariation.h"

#include "model/base/ObjectMutex.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include <functional>
#include <thread>
#include <vector>

using namespace CanvasTest;

namespace {

// Both variations share the sheet's working colour assignment, so a swatch set through either one
// applies to both. What differs at the start is the states: a test that needs one in seven has to
// add it.
class VariationTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        // Has to run first: the boxes below are added to the sheet that the base fixture provides.
        CanvasFixture::SetUp();
        box = addBox(sheet.data());
        other = addBox(sheet.data());
        working = sheet->workingVariation();
        // Gives the working variation its states for the two boxes made above, so it must follow
        // them. Tests dereference stateIn(working, ...) on the strength of it. Boxes that a test
        // adds later are not covered by this call.
        working->addMissingObjects();
        seven = addVariation(sheet, 7, QStringLiteral("Seven"));
    }

    // Looks in the given variation alone, without falling back to the working one, so a null
    // result means that the variation has no state of its own for the item.
    BoxStateSP stateIn(Variation *variation, BaseItem *item) { return variation->getStateFor<BoxState>(item, false); }

    BoxItemSP box;
    BoxItemSP other;
    Variation *working = nullptr;
    VariationSP seven;
};

// Collects the lock-order reports while it lives.
class ReportCollector
{
public:
    // Installs the collecting reporter and keeps the one it displaces, both in the initialiser
    // list. The lambda holds this object's address, so the collector must stay where it is until
    // the destructor has put the former reporter back.
    ReportCollector()
        : m_previous(LockOrder::setReporter([this](const QString &report) { m_reports.append(report); }))
    {
        LockOrder::forgetReports();
    }
    ~ReportCollector() { LockOrder::setReporter(m_previous); }
    QString text() const { return m_reports.join('\n'); }
    bool isEmpty() const { return m_reports.isEmpty(); }

private:
    // Declared ahead of m_previous, whose initialiser installs the reporter: members are built in
    // declaration order, so the list exists before a report can be appended to it.
    QStringList m_reports;
    LockOrder::Reporter m_previous;
};

// Whether the thread (a task of this process) is asleep, waiting for a lock.
bool threadIsAsleep(long tid)
{
    // Zero is the value the caller's variable has until the thread has stored its id, so a thread
    // that has not got that far counts as awake.
    if (tid == 0)
        return false;
    // The kernel lists a process's threads by their kernel ids, which is why the caller passes a
    // gettid value and not a std::thread id. The entry goes away with the thread, and the failed
    // open then answers false.
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the name in parentheses, which may hold spaces.
    const QByteArray line = stat.readAll();
    // The last parenthesis is searched for because the name may contain some itself. In "42 (a) b)
    // S 1" the first one would end the name too early; the last one is followed by a space and
    // then the state, hence the offset of two. "S" is the interruptible sleep in which a thread
    // waits for a contended lock.
    const int end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "S";
}

// Makes a swatch that refers to a palette entry by position, counted from zero, and has no valid
// colour of its own. A colour obtained through it must therefore come from the palette or from the
// caller's default.
SwatchSP indexed(int index)
{
    SwatchSP swatch(new Swatch(QColor()));
    swatch->setIndex(index);
    return swatch;
}

} // namespace

TEST_F(VariationTest, StateLookupFallsBackToTheWorkingVariationOnlyWhenAsked)
{
    const ObjectStateSP workingState = working->getStateFor(box.data(), false);
    ASSERT_TRUE(workingState);
    EXPECT_TRUE(seven->getStateFor(box.data(), false).isNull());
    // The very same state object comes back, not a copy made for seven: the lookup leaves seven
    // without a state.
    EXPECT_EQ(seven->getStateFor(box.data(), true), workingState);
    EXPECT_TRUE(seven->getStateFor(nullptr, true).isNull());

    // Made without being added to the sheet, so not even the working variation has an entry for it
    // and the fallback ends in null.
    BoxItemSP loose(new BoxItem(document.data()));
    EXPECT_TRUE(working->getStateFor(loose.data(), true).isNull());

    // An entry with a null state is answered as it stands, without fallback.
    ObjectWithStateSP bare(new ObjectWithState(document.data()));
    // Null is a legitimate result here: the entry is made although the object supplies no state.
    // Callers that need to know whether an object is present must ask containsObject, not test the
    // returned state.
    EXPECT_TRUE(seven->addObject(bare.data()).isNull());
    EXPECT_TRUE(seven->containsObject(bare.data()));
    EXPECT_TRUE(seven->getStateFor(bare.data(), true).isNull());
}

// The second call finds the entry of the first and returns its state. Nothing changed, so neither
// statesAdded nor redrawNeeded is emitted again, and the counts stay at one.
TEST_F(VariationTest, AddingAnObjectTwiceMakesOneState)
{
    QSignalSpy added(seven.data(), &Variation::statesAdded);
    QSignalSpy redraw(seven.data(), &Variation::redrawNeeded);
    const ObjectStateSP first = seven->addObject(box.data());
    const ObjectStateSP second = seven->addObject(box.data());
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_EQ(first->owningVariation(), seven.data());
    EXPECT_EQ(first->owningObject(), box.data());
    EXPECT_TRUE(seven->addObject(nullptr).isNull());
}

TEST_F(VariationTest, ReplacingAStateSignalsRemovalBeforeAddition)
{
    // Kept in a smart pointer for the whole test, so the old state is still alive, and its address
    // not reused, when the set of removed states is searched for it.
    const ObjectStateSP old = seven->addObject(box.data());
    QStringList order;
    QSet<ObjectState *> lastRemoved;
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    QObject::connect(seven.data(), &Variation::statesRemoved, &listening, [&](const QSet<ObjectState *> &states) {
        order << QStringLiteral("removed");
        lastRemoved = states;
    });
    QObject::connect(seven.data(), &Variation::statesAdded, &listening,
                     [&](const QSet<ObjectState *> &) { order << "added"; });

    // Storing the state that is already stored is no replacement and must stay silent; otherwise
    // listeners would drop and re-add a state that never left.
    seven->addState(old);
    EXPECT_TRUE(order.isEmpty());

    // Made for the same box, so it takes the place of the old state. Receivers hear of the removal
    // first and so never have to handle two states for one object.
    const ObjectStateSP replacement(new BoxState(box.data(), seven.data()));
    seven->addState(replacement);
    EXPECT_EQ(order, (QStringList{"removed", "added"}));
    EXPECT_TRUE(lastRemoved.contains(old.data()));
    EXPECT_EQ(seven->getStateFor(box.data()), replacement);

    // Removing a state that is not the stored one changes nothing.
    order.clear();
    // Removal goes by the identity of the state, not by its object: the old state still names the
    // box, yet the box's present state stays where it is.
    seven->removeState(old);
    EXPECT_TRUE(order.isEmpty());
    seven->removeState(replacement);
    EXPECT_EQ(order, QStringList{"removed"});
    EXPECT_FALSE(seven->containsObject(box.data()));
}

TEST_F(VariationTest, AddStatesBatchesItsSignalsAndEndsOneCompoundOperation)
{
    QSignalSpy added(seven.data(), &Variation::statesAdded);
    QSignalSpy changed(seven.data(), qOverload<Object *, const QString &>(&Object::objectChanged));
    QSignalSpy redraw(seven.data(), &Variation::redrawNeeded);
    // An empty list must not leave a compound operation open, since listeners registered
    // afterwards would then wait for an end that does not come.
    seven->addStates({});
    EXPECT_FALSE(seven->isCompoundOperationInProgress());
    EXPECT_EQ(added.count(), 0);

    BoxItemSP third = addBox(sheet.data());
    const BoxStateSP a(new BoxState(box.data(), seven.data()));
    const BoxStateSP b(new BoxState(other.data(), seven.data()));
    const BoxStateSP c(new BoxState(third.data(), seven.data()));
    // Each registers during the call, once or twice; each is called once.
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    // Runs inside addStates, which emits statesAdded while its compound operation is still open.
    // Registering at that moment is therefore in time for the operation's end.
    QObject::connect(seven.data(), &Variation::statesAdded, &listening, [&](const QSet<ObjectState *> &states) {
        EXPECT_TRUE(seven->isCompoundOperationInProgress());
        for (ObjectState *state : states) {
            seven->registerCompoundFinishedListener(state);
            seven->registerCompoundFinishedListener(state);
        }
    });
    // Three states give one statesAdded carrying all three and one redraw, but three objectChanged
    // signals, one per state. The six registrations made by the listener collapse to three calls
    // at the end.
    seven->addStates({ObjectStateSP(a), ObjectStateSP(b), ObjectStateSP(c)});
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.first().at(0).value<QSet<ObjectState *>>().size(), 3);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_EQ(a->compoundFinishedCalls + b->compoundFinishedCalls + c->compoundFinishedCalls, 3);
    EXPECT_FALSE(seven->isCompoundOperationInProgress());
}

// A sheet being read adds thousands of states; every state listens to the
// variation, so they are announced together once the last hold ends.
TEST_F(VariationTest, HeldAdditionsAreAnnouncedTogetherWhenTheLastHoldEnds)
{
    const BoxItemSP third = addBox(sheet.data());
    // Starts without states and is not added to the sheet, so the spies count nothing but what the
    // holds below let through.
    const VariationSP fresh(new Variation(sheet.data()));
    QSignalSpy added(fresh.data(), &Variation::statesAdded);
    QSignalSpy removed(fresh.data(), &Variation::statesRemoved);
    ObjectStateSP boxState;
    ObjectStateSP otherState;
    {
        // Holds nest: additions are gathered until the outermost one is destroyed. The braces are
        // part of the test, as they fix when each hold ends.
        const StatesAddedHold outer(fresh.data());
        {
            const StatesAddedHold inner(fresh.data());
            boxState = fresh->addObject(box.data());
            otherState = fresh->addObject(other.data());
            fresh->addObject(third.data());
        }
        EXPECT_EQ(added.count(), 0) << "an inner hold's end announces nothing";
        // Gone before the announcement: never announced.
        fresh->removeObject(third.data());
        EXPECT_EQ(removed.count(), 1);
    }
    ASSERT_EQ(added.count(), 1);
    const QSet<ObjectState *> announced = added.first().at(0).value<QSet<ObjectState *>>();
    // Compared as a set, since the order of additions within one announcement carries no meaning.
    // The third box's state is missing because it left before the outer hold ended.
    EXPECT_EQ(announced, (QSet<ObjectState *>{boxState.data(), otherState.data()}));

    // Without a hold each addition is announced at once.
    fresh->addObject(third.data());
    EXPECT_EQ(added.count(), 2);
}

// A listener that locks an object which elsewhere is locked before the
// variation: an announcement under the variation's lock inverts the two.
TEST_F(VariationTest, StatesAreAnnouncedWithTheVariationsLockLetGo)
{
    // Each row is a way of making the variation emit statesAdded, statesRemoved or both. The
    // lambdas capture nothing, which is what lets them convert to plain function pointers.
    const struct Row
    {
        const char *name;
        void (*change)(Variation &variation, BoxItem *box);
    } rows[] = {
        {"added", [](Variation &variation, BoxItem *box) { variation.addObject(box); }},
        {"added in a hold",
         [](Variation &variation, BoxItem *box) {
             // The hold ends after addObject has returned, so here the announcement comes from the
             // hold's destructor, a path that has to let go of the lock as well.
             const StatesAddedHold hold(&variation);
             variation.addObject(box);
         }},
        {"replaced",
         [](Variation &variation, BoxItem *box) {
             variation.addObject(box);
             // A second state for a box that already has one takes the replacing path, which emits
             // a removal and an addition in one call.
             variation.addState(ObjectStateSP(box->createState(&variation)));
         }},
        {"removed",
         [](Variation &variation, BoxItem *box) {
             variation.addObject(box);
             variation.removeObject(box);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Variation and probe are made anew for each row, so no row leans on a lock order that an
        // earlier one established between the same two mutexes.
        const VariationSP fresh(new Variation(sheet.data()));
        const ObjectSP probe(new Object);
        ReportCollector collector;
        {
            // Establishes the order probe, then variation. If a handler later locks the probe
            // while the variation's lock is held, the reverse order arises and is reported,
            // without a second thread or a real deadlock.
            ObjectMutexLocker probeLocker(probe->mutex());
            ObjectMutexLocker variationLocker(fresh->mutex());
        }
        // Connected without a context object, so it runs directly inside the emitting call, on the
        // same thread and under whatever locks the emitter still holds. That is what makes the
        // check meaningful.
        const auto lockProbe = [&probe](const QSet<ObjectState *> &) { ObjectMutexLocker locker(probe->mutex()); };
        QObject::connect(fresh.data(), &Variation::statesAdded, lockProbe);
        QObject::connect(fresh.data(), &Variation::statesRemoved, lockProbe);
        row.change(*fresh, box.data());
        EXPECT_TRUE(collector.isEmpty()) << collector.text().toStdString();
    }
}

TEST_F(VariationTest, CompoundListenersRunOnlyWhenTheOutermostOperationEnds)
{
    const BoxStateSP kept = stateIn(working, box.data());
    const BoxStateSP dropped = stateIn(working, other.data());
    // Begin and end calls are counted. The first end brings the depth from two to one and must
    // call nobody; the second brings it to zero and calls the listeners.
    working->beginCompoundOperation();
    working->beginCompoundOperation();
    working->registerCompoundFinishedListener(kept.data());
    working->registerCompoundFinishedListener(dropped.data());
    working->removeCompoundFinishedListener(dropped.data());
    working->endCompoundOperation();
    EXPECT_EQ(kept->compoundFinishedCalls, 0);
    working->endCompoundOperation();
    EXPECT_EQ(kept->compoundFinishedCalls, 1);
    EXPECT_EQ(dropped->compoundFinishedCalls, 0);
    // A further operation with no registration: the count stays at one, so a registration lasts
    // for one operation and must be renewed for the next.
    working->beginCompoundOperation();
    working->endCompoundOperation();
    EXPECT_EQ(kept->compoundFinishedCalls, 1);
}

// With nothing stored for the box, the flag decides: the same state compares equal with true and
// unequal with false, while null matches the absence. Once seven holds a state of its own the
// comparison is by content, because the stored state is a different object from the one passed.
TEST_F(VariationTest, StoredStateComparison)
{
    const ObjectStateSP state(new BoxState(box.data(), seven.data()));
    EXPECT_TRUE(seven->storedStateEquals(nullptr, false));
    EXPECT_TRUE(seven->storedStateEquals(state.data(), true));
    EXPECT_FALSE(seven->storedStateEquals(state.data(), false));
    seven->addObject(box.data());
    EXPECT_TRUE(seven->storedStateEquals(state.data(), false));
}

TEST_F(VariationTest, RemoveObjectOnAnUnreferencedVariationDoesNothing)
{
    // Deliberately a raw pointer: as long as no smart pointer refers to the variation,
    // removeObject returns without touching the entry or emitting. The checks up to the smart
    // pointer do not end the test on failure, so ownership is taken in every case.
    auto *unowned = new Variation(sheet.data());
    unowned->addObject(box.data());
    QSignalSpy removed(unowned, &Variation::statesRemoved);
    unowned->removeObject(box.data());
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(unowned->containsObject(box.data()));
    // The first reference. It makes the same removeObject call take effect, and it deletes the
    // variation when the test ends.
    VariationSP held(unowned);
    held->removeObject(box.data());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(held->containsObject(box.data()));
}

TEST_F(VariationTest, ColourAssignmentChangeReachesTheObjectsStateOnly)
{
    const BoxStateSP state = stateIn(working, box.data());
    const BoxStateSP otherState = stateIn(working, other.data());
    // The assignment is changed directly, not through the variation. The change has to travel to
    // the state of the box concerned, with the colour point, 2, as its argument; the other box's
    // state is not called.
    sheet->workingColors()->setObjectSwatch(box.data(), 2, indexed(1).data());
    EXPECT_EQ(state->colorPoints, QList<uint>{2});
    EXPECT_EQ(otherState->colorCalls, 0);
    // Seven shares the working colours but has no state of its own.
    EXPECT_TRUE(seven->getStateFor(box.data()).isNull());
}

TEST_F(VariationTest, SelectingAPaletteBacksItUpPerVariation)
{
    const ResourceSP first = addPalette(projectFolder, QStringLiteral("first.jpl"), {Qt::red, Qt::green});
    const ResourceSP second = addPalette(projectFolder, QStringLiteral("second.jpl"), {Qt::blue});
    QSignalSpy selected(seven.data(), &Variation::selectedPaletteChanged);

    seven->setSelectedPalette(ResourceHandle(first));
    // The backup's name comes from the variation's index, 7, so choosing another palette replaces
    // the file instead of adding a second one.
    EXPECT_EQ(backupNames(), QStringList{"Variation7.jpl"});
    // Held by a smart pointer, so the comparison with the later backup is between two live
    // resources and cannot be fooled by a reused address.
    const ResourceSP backup = seven->backupPalette().resource();
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->childResources().size(), 2);
    EXPECT_FALSE(seven->usesBackupPalette());
    EXPECT_EQ(seven->effectivePalette().stringIdentifier(), first->absoluteStringId());
    EXPECT_EQ(selected.count(), 1);

    // The same identifier again: no new backup, no signal.
    seven->setSelectedPalette(ResourceHandle(first));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(seven->backupPalette().resource(), backup);

    seven->setSelectedPalette(ResourceHandle(second));
    EXPECT_EQ(backupNames(), QStringList{"Variation7.jpl"});
    // Same name, new resource: the backup now has the single colour of the second palette, where
    // the former one had two.
    EXPECT_NE(seven->backupPalette().resource(), backup);
    EXPECT_EQ(seven->backupPalette().resource()->childResources().size(), 1);

    // The working variation gets no backup.
    working->setSelectedPalette(ResourceHandle(first));
    EXPECT_EQ(backupNames(), QStringList{"Variation7.jpl"});
    EXPECT_EQ(working->effectivePalette().stringIdentifier(), first->absoluteStringId());
}

TEST_F(VariationTest, PalettesFromTheBackupFolderAreNotKeptAsSelection)
{
    const ResourceSP first = addPalette(projectFolder, QStringLiteral("first.jpl"), {Qt::red});
    seven->setSelectedPalette(ResourceHandle(first));
    const ResourceHandle backup = seven->backupPalette();

    const VariationSP eight = addVariation(sheet, 8, QStringLiteral("Eight"));
    // Seven's backup is offered to eight as a selection. Eight does not keep it, so its selection
    // stays empty, but it does take the colours into a backup of its own. It therefore does not
    // depend on a file that seven replaces.
    eight->setSelectedPalette(backup);
    EXPECT_TRUE(eight->selectedPalette().stringIdentifier().isEmpty());
    EXPECT_TRUE(eight->usesBackupPalette());
    EXPECT_TRUE(backupNames().contains(QStringLiteral("Variation8.jpl")));

    // A selection whose resource is gone falls back to the backup.
    first->removeFromParent();
    EXPECT_TRUE(seven->usesBackupPalette());
    EXPECT_EQ(seven->effectivePalette().stringIdentifier(), seven->backupPalette().stringIdentifier());
}

TEST_F(VariationTest, EffectiveColourResolvesIndicesInThePalette)
{
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p.jpl"),
                                          {QColor::fromRgbF(1, 1, 1), QColor::fromRgbF(0.2, 0.6, 0.5)});
    // The palette has two entries, so the valid indices are 0 and 1. Index 1 is the colour (0.2,
    // 0.6, 0.5) that the checks below look for.
    seven->setSelectedPalette(ResourceHandle(palette));
    ColorAssignment *colors = seven->colorAssignment().data();
    const QColor fallback(Qt::magenta);

    // Nothing is assigned to the box yet, so the caller's default comes back unchanged.
    EXPECT_EQ(seven->getEffectiveColor(box.data(), 0, fallback), fallback);

    colors->setObjectSwatch(box.data(), 0, indexed(1).data());
    const QColor plain = seven->getEffectiveColor(box.data(), 0, fallback);
    EXPECT_NEAR(plain.redF(), 0.2, 1e-3);
    // Highlighting alters the resolved colour, not the palette entry. Red goes from 0.2 to 0.6,
    // green from 0.6 to 0.1 and blue from 0.5 to 0.9, with full opacity kept. The comparisons
    // allow a tolerance because QColor stores its channels as integers.
    seven->setHighlightedSwatchIndex(1);
    const QColor lit = seven->getEffectiveColor(box.data(), 0, fallback);
    EXPECT_NEAR(lit.redF(), 0.6, 1e-3);
    EXPECT_NEAR(lit.greenF(), 0.1, 1e-3);
    EXPECT_NEAR(lit.blueF(), 0.9, 1e-3);
    EXPECT_NEAR(lit.alphaF(), 1.0, 1e-3);

    // Beyond the palette: the default, still through the highlight.
    colors->setObjectSwatch(box.data(), 0, indexed(9).data());
    EXPECT_EQ(seven->getEffectiveColor(box.data(), 0, fallback), fallback);
    // Both ends of the range are checked: an index past the last entry and a negative one give a
    // null swatch, so callers must test the result before using it.
    EXPECT_TRUE(seven->getSwatchAtIndex(9).isNull());
    EXPECT_TRUE(seven->getSwatchAtIndex(-1).isNull());
    EXPECT_EQ(seven->getSwatchAtIndex(1)->color(), QColor::fromRgbF(0.2, 0.6, 0.5));

    // A swatch of its own colour: that colour, never highlighted.
    seven->setHighlightedSwatchIndex(-1);
    const SwatchSP own(new Swatch(QColor::fromRgbF(0.2, 0.6, 0.5)));
    colors->setObjectSwatch(box.data(), 0, own.data());
    EXPECT_EQ(seven->getEffectiveColor(box.data(), 0, fallback), QColor::fromRgbF(0.2, 0.6, 0.5));
    EXPECT_EQ(seven->getEffectiveSwatch(box.data(), 0)->color(), own->color());
}

TEST_F(VariationTest, HighlightNotifiesTheOldIndexThenTheNew)
{
    ColorAssignment *colors = sheet->workingColors();
    colors->setObjectSwatch(box.data(), 0, indexed(3).data());
    colors->setObjectSwatch(other.data(), 1, indexed(5).data());
    const BoxStateSP boxState = stateIn(working, box.data());
    const BoxStateSP otherState = stateIn(working, other.data());
    QStringList order;
    // Setting the swatches above has already reached these states, so their records are emptied to
    // count the highlight's calls alone.
    boxState->colorPoints.clear();
    otherState->colorPoints.clear();
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    // The lists are not cleared between steps, so the sizes are running totals. They are read when
    // the variation's signal arrives, which shows that the states were told beforehand.
    QObject::connect(working, &Variation::highlightedSwatchIndexChanged, &listening, [&] {
        order
            << QStringLiteral("box %1 other %2").arg(boxState->colorPoints.size()).arg(otherState->colorPoints.size());
    });

    working->setHighlightedSwatchIndex(3);
    working->setHighlightedSwatchIndex(5);
    working->setHighlightedSwatchIndex(-1);
    // 3: box; 5: box (old 3) and other; -1: other (old 5) only.
    EXPECT_EQ(order, (QStringList{"box 1 other 0", "box 2 other 1", "box 2 other 2"}));
}

TEST_F(VariationTest, CopiesMatchAssignmentsByNameAcrossSheets)
{
    const SheetItemSP target = newSheet();
    const ColorAssignmentSP named(new ColorAssignment());
    named->setName(QStringLiteral("Shared"));
    sheet->addColorAssignment(named.data(), -1, true);
    seven->setColorAssignment(named);
    seven->addObject(box.data());

    // The target sheet has no assignment called "Shared" yet, so the copy takes that sheet's
    // working colours. Its states are empty although seven has one for the box, because the box
    // belongs to the other sheet.
    const VariationSP onTarget(seven->clone(target.data()));
    EXPECT_EQ(onTarget->colorAssignment().data(), target->workingColors());
    EXPECT_TRUE(onTarget->states().isEmpty());

    const ColorAssignmentSP targetNamed(new ColorAssignment());
    targetNamed->setName(QStringLiteral("Shared"));
    target->addColorAssignment(targetNamed.data(), -1, true);
    const VariationSP matched(seven->clone(target.data()));
    // With an assignment of the same name on the target, the copy uses the target's own object,
    // not the one from the source sheet.
    EXPECT_EQ(matched->colorAssignment(), targetNamed);

    // On the same sheet the assignment is shared and the states cloned.
    const VariationSP sibling(seven->clone(nullptr));
    // A null target stands for the variation's own sheet. The assignment is the same object,
    // whereas the state is a new one that names the copy as its owner; sharing it would let an
    // edit of one variation show in the other.
    EXPECT_EQ(sibling->colorAssignment(), named);
    const ObjectStateSP cloned = sibling->getStateFor(box.data());
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned, seven->getStateFor(box.data()));
    EXPECT_EQ(cloned->owningVariation(), sibling.data());
}

TEST_F(VariationTest, CopyStatesFromClonesOnlyWhatDiffers)
{
    const SheetItemSP elsewhere = newSheet();
    const VariationSP foreign = addVariation(elsewhere, 3, QStringLiteral("Foreign"));
    seven->copyStatesFrom(*foreign);
    EXPECT_TRUE(seven->states().isEmpty());

    // Added before the spy is made, so the single signal counted below belongs to the state copied
    // for the other box.
    const ObjectStateSP own = seven->addObject(box.data());
    QSignalSpy added(seven.data(), &Variation::statesAdded);
    seven->copyStatesFrom(*working);
    // box's state equals the working one and stays; other's is cloned.
    EXPECT_EQ(seven->getStateFor(box.data()), own);
    ASSERT_TRUE(seven->getStateFor(other.data()));
    EXPECT_EQ(added.count(), 1);
}

TEST_F(VariationTest, VariationEqualityComparesAssignmentsAndStates)
{
    // Taken while seven has no states. Adding the box to one side breaks the equality, and adding
    // it to the other restores it, although the two states are separate objects: content is
    // compared, not identity.
    const VariationSP copy(seven->clone(nullptr));
    EXPECT_TRUE(seven->variationEquals(copy.data()));
    seven->addObject(box.data());
    EXPECT_FALSE(seven->variationEquals(copy.data()));
    copy->addObject(box.data());
    EXPECT_TRUE(seven->variationEquals(copy.data()));
    EXPECT_FALSE(seven->variationEquals(nullptr));
    EXPECT_EQ(working->debugName(), QStringLiteral("Working"));
    EXPECT_EQ(seven->debugName(), QStringLiteral("Seven"));
}

TEST_F(VariationTest, ReleasingCachedContentReachesEveryState)
{
    ObjectWithStateSP bare(new ObjectWithState(document.data()));
    // Leaves an entry with a null state among the real ones, which the release has to pass over on
    // its way to both boxes.
    working->addObject(bare.data());
    working->releaseCachedContent();
    EXPECT_EQ(stateIn(working, box.data())->releaseCalls, 1);
    EXPECT_EQ(stateIn(working, other.data())->releaseCalls, 1);
}

TEST_F(VariationTest, PaletteChangesReachTheStatesUsingThem)
{
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p.jpl"), {Qt::red, Qt::green, Qt::blue});
    working->setSelectedPalette(ResourceHandle(palette));
    // The box uses index 1 at colour point 0, the other box index 2 at colour point 2. The records
    // hold colour points, not palette indices, so the expected lists are {0} and {2}.
    sheet->workingColors()->setObjectSwatch(box.data(), 0, indexed(1).data());
    sheet->workingColors()->setObjectSwatch(other.data(), 2, indexed(2).data());
    const BoxStateSP boxState = stateIn(working, box.data());
    const BoxStateSP otherState = stateIn(working, other.data());
    boxState->colorPoints.clear();
    otherState->colorPoints.clear();

    // The entry at position 1 is renamed: only the state using index 1 hears.
    palette->childResources().at(1)->setName(QStringLiteral("renamed"));
    EXPECT_EQ(boxState->colorPoints, QList<uint>{0});
    EXPECT_TRUE(otherState->colorPoints.isEmpty());

    // Another selection reaches every indexed use.
    const ResourceSP second = addPalette(projectFolder, QStringLiteral("q.jpl"), {Qt::white});
    boxState->colorPoints.clear();
    // The new palette has one entry, so neither index 1 nor index 2 exists in it. Both states are
    // told even so, since the colours they showed are no longer valid.
    working->setSelectedPalette(ResourceHandle(second));
    EXPECT_EQ(boxState->colorPoints, QList<uint>{0});
    EXPECT_EQ(otherState->colorPoints, QList<uint>{2});
}

// Whichever way a palette is chosen, the states using it hear it ahead of the
// variation's selectedPaletteChanged receivers; not with the variation's
// signals blocked, nor while a copy takes the palette it copies.
TEST_F(VariationTest, AChosenPaletteReachesTheStatesAheadOfTheSignalsReceivers)
{
    struct Case
    {
        const char *how;
        bool blocked;
        std::function<void(Variation &, const ResourceSP &)> choose;
    };
    const std::vector<Case> cases{
        {"setSelectedPalette", false,
         [](Variation &v, const ResourceSP &p) { v.setSelectedPalette(ResourceHandle(p)); }},
        {"setPalettes", false,
         [](Variation &v, const ResourceSP &p) { v.setPalettes(ResourceHandle(p), ResourceHandle()); }},
        {"blocked", true, [](Variation &v, const ResourceSP &p) { v.setSelectedPalette(ResourceHandle(p)); }},
    };
    const ResourceSP first = addPalette(projectFolder, QStringLiteral("p.jpl"), {Qt::red, Qt::green});
    const ResourceSP second = addPalette(projectFolder, QStringLiteral("q.jpl"), {Qt::white});
    sheet->workingColors()->setObjectSwatch(box.data(), 0, indexed(1).data());
    for (const Case &c : cases) {
        // Every case starts from the first palette, so that choosing the second is a real change;
        // choosing a palette that is already selected would emit nothing.
        working->setSelectedPalette(ResourceHandle(first));
        // A copy of the working variation, with a state of its own for the box.
        const VariationSP copy(new Variation(*working, sheet.data()));
        const BoxStateSP copied = stateIn(copy.data(), box.data());
        ASSERT_TRUE(copied) << c.how;
        // Checked before the records are cleared: the copy takes over the palette as part of its
        // construction, and its new states must not be told of it as if it were a change.
        EXPECT_TRUE(copied->colorPoints.isEmpty()) << c.how << ": told while the copy was made";
        for (Variation *variation : {working, copy.data()}) {
            const BoxStateSP state = stateIn(variation, box.data());
            state->colorPoints.clear();
            QList<int> heardWhenSignalled;
            QObject listening;
            // Notes how many calls the state had received when the signal arrived. One means that
            // the state was told first; zero would mean that receivers could still read old
            // colours from it.
            QObject::connect(variation, &Variation::selectedPaletteChanged, &listening,
                             [&] { heardWhenSignalled << state->colorPoints.size(); });
            const bool wasBlocked = variation->blockSignals(c.blocked);
            c.choose(*variation, second);
            // Restores the former setting before the checks and before the first palette is chosen
            // again, so a blocked case does not carry over into what follows.
            variation->blockSignals(wasBlocked);
            EXPECT_EQ(state->colorPoints, c.blocked ? QList<uint>() : QList<uint>{0}) << c.how;
            EXPECT_EQ(heardWhenSignalled, c.blocked ? QList<int>() : QList<int>{1}) << c.how;
            c.choose(*variation, first);
        }
    }
}

TEST_F(VariationTest, ResourceBookkeepingCoversPalettesAndStates)
{
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p.jpl"), {Qt::red});
    seven->setSelectedPalette(ResourceHandle(palette));
    QList<ResourceHandle> handles;
    seven->collectResourcesUsedByObject(handles);
    // Repeated on the same list on purpose: handles already in it are not added again, so the
    // result is the selection followed by the backup, once each.
    seven->collectResourcesUsedByObject(handles);
    QStringList ids;
    for (const ResourceHandle &handle : handles)
        ids << handle.stringIdentifier();
    EXPECT_EQ(ids, (QStringList{palette->absoluteStringId(), seven->backupPalette().stringIdentifier()}));

    QList<Object *> users;
    // Both queries append to one list, and seven must still appear in it just once.
    seven->collectObjectsThatUseResourceHandle(ResourceHandle(projectFolder), users);
    seven->collectObjectsThatUseResourceHandle(ResourceHandle(palette), users);
    EXPECT_EQ(users, QList<Object *>{seven.data()});

    // Moving the palette's folder repoints the selection (and backs it up anew).
    const ResourceSP moved = addChild(projectFolder, QStringLiteral("Moved"), ResourceType_Directory);
    const ResourceSP copy = addPalette(moved, QStringLiteral("p.jpl"), {Qt::red});
    // The replaced resource is the folder, not the palette. The selection's path below the old
    // folder is looked up below the new one: p.jpl in the project folder becomes p.jpl in Moved,
    // which is why the copy has the same file name.
    seven->replaceResource(ResourceHandle(projectFolder), ResourceHandle(moved));
    EXPECT_EQ(seven->selectedPalette().stringIdentifier(), copy->absoluteStringId());
}

// A variation passes on the changes and new textures of the states it holds
// ahead of the states' own receivers, and no more once it lets a state go;
// a state it holds for another variation reaches both.
TEST_F(VariationTest, HeldStatesChangesReachTheVariationFirst)
{
    const BoxStateSP state = stateIn(working, box.data());
    ASSERT_TRUE(state);
    QStringList log;
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    const auto changed = qOverload<Object *, const QString &>(&Object::objectChanged);
    QObject::connect(state.data(), changed, &listening, [&](Object *, const QString &property) {
        // States report other properties through the same signal; filtering on the name keeps the
        // log to the changes made here.
        if (property == QLatin1String("name"))
            log << QStringLiteral("state");
    });
    QObject::connect(state.data(), &BaseItemState::textureChanged, &listening, [&] { log << "texture"; });
    for (Variation *variation : {working, seven.data()}) {
        const QString name = variation->debugName();
        // The variation passes the change on with the state as the sender argument, so the object
        // is checked too. The name is captured by value because it ends with the loop's pass,
        // before the signals come.
        QObject::connect(variation, changed, &listening, [&log, name, &state](Object *object, const QString &property) {
            if (object == state.data() && property == QLatin1String("name"))
                log << name;
        });
        QObject::connect(variation, &Variation::redrawNeeded, &listening, [&log, name] { log << name + " redraw"; });
    }
    // Called by name through the meta-object system. State and test share a thread, so the call is
    // direct and the log is complete when it returns.
    const auto newTexture = [&] { QMetaObject::invokeMethod(state.data(), "notifyTextureChanged"); };

    state->setName(QStringLiteral("a"));
    newTexture();
    EXPECT_EQ(log, (QStringList{"Working", "state", "Working redraw", "texture"}));

    log.clear();
    {
        // Blocking the state silences its variation as well: neither the name change nor the
        // redraw is passed on.
        const QSignalBlocker blocker(state.data());
        state->setName(QStringLiteral("b"));
        newTexture();
    }
    EXPECT_TRUE(log.isEmpty());

    seven->addState(state);
    // Adding a state makes the variation ask for a redraw, which the listener logs, so the log is
    // emptied before the change under test.
    log.clear();
    state->setName(QStringLiteral("c"));
    // Connected to the other variation's state, after the state's receiver.
    EXPECT_EQ(log, (QStringList{"Working", "state", "Seven"}));

    working->removeState(state);
    seven->removeState(state);
    log.clear();
    state->setName(QStringLiteral("d"));
    newTexture();
    EXPECT_EQ(log, (QStringList{"state", "texture"}));

    // Held again, it is heard first again, as a state just made is.
    working->addState(state);
    log.clear();
    state->setName(QStringLiteral("e"));
    EXPECT_EQ(log, (QStringList{"Working", "state"}));
}

// A copy made with or without a palette hears the palettes it is given
// later, whichever way they are given: their colours are there at once, and
// an entry's change reaches the copy's states that use it.
TEST_F(VariationTest, APaletteGivenToACopyLaterIsHeard)
{
    struct Case
    {
        const char *how;
        std::function<void(Variation &, const ResourceSP &)> give;
    };
    const std::vector<Case> cases{
        {"setSelectedPalette", [](Variation &v, const ResourceSP &p) { v.setSelectedPalette(ResourceHandle(p)); }},
        {"setPalettes, selected",
         [](Variation &v, const ResourceSP &p) { v.setPalettes(ResourceHandle(p), ResourceHandle()); }},
        {"setPalettes, backup",
         [](Variation &v, const ResourceSP &p) { v.setPalettes(ResourceHandle(), ResourceHandle(p)); }},
    };
    // The two palettes differ at index 1, red here and green in the other, so finding red proves
    // that the copy shows the palette given later and not the one it was copied with.
    const ResourceSP given = addPalette(projectFolder, QStringLiteral("given.jpl"), {Qt::white, Qt::red});
    const ResourceSP before = addPalette(projectFolder, QStringLiteral("before.jpl"), {Qt::white, Qt::green});
    sheet->workingColors()->setObjectSwatch(box.data(), 0, indexed(1).data());
    int renamed = 0;
    for (const bool copiedWithPalette : {false, true}) {
        for (const Case &c : cases) {
            const QString what = QStringLiteral("%1, copied %2 a palette")
                                     .arg(QLatin1String(c.how), copiedWithPalette ? "with" : "without");
            // The copy takes its palettes from the working variation, so these handles decide what
            // it starts with.
            working->setPalettes(copiedWithPalette ? ResourceHandle(before) : ResourceHandle(), ResourceHandle());
            const VariationSP copy(new Variation(*working, sheet.data()));
            if (copiedWithPalette) {
                ASSERT_TRUE(copy->getSwatchAtIndex(1)) << qPrintable(what);
                // Takes the palette away again, so both kinds of copy reach the common part with
                // no colours at index 1. The check before it makes sure that there was something
                // to take away.
                copy->setPalettes(ResourceHandle(), ResourceHandle());
            }
            EXPECT_FALSE(copy->getSwatchAtIndex(1)) << qPrintable(what);

            c.give(*copy, given);
            ASSERT_TRUE(copy->getSwatchAtIndex(1)) << qPrintable(what);
            EXPECT_EQ(copy->getSwatchAtIndex(1)->color(), QColor(Qt::red)) << qPrintable(what);
            const BoxStateSP state = stateIn(copy.data(), box.data());
            ASSERT_TRUE(state) << qPrintable(what);
            state->colorPoints.clear();
            // The counter gives a different name on each of the six passes, so each rename is a
            // real change. It tests that the copy follows the palette's entries, beyond having
            // read its colours once.
            given->childResources().at(1)->setName(QStringLiteral("renamed%1").arg(++renamed));
            EXPECT_EQ(state->colorPoints, QList<uint>{0}) << qPrintable(what);

            copy->setPalettes(ResourceHandle(), ResourceHandle());
            EXPECT_FALSE(copy->getSwatchAtIndex(1)) << qPrintable(what);
        }
    }
}

// A palette's resource tells the variations that show it of its removal with
// its own lock held, and their handlers take the variation's lock: whatever
// reaches the palette's lock from a variation must do so with the variation's
// lock let go, or the two threads wait for each other. Here the test holds the
// palette's lock, as a removal does, while another thread gives, reads or
// copies the palette; once that thread waits for the palette, the variation
// has to be free.
TEST_F(VariationTest, APaletteIsReachedWithTheVariationsLockLetGo)
{
    struct Case
    {
        const char *how;
        std::function<void(Variation &, const ResourceHandle &)> reach;
    };
    const std::vector<Case> cases{
        {"setPalettes, selected", [](Variation &v, const ResourceHandle &p) { v.setPalettes(p, ResourceHandle()); }},
        {"setPalettes, backup", [](Variation &v, const ResourceHandle &p) { v.setPalettes(ResourceHandle(), p); }},
        {"setSelectedPalette", [](Variation &v, const ResourceHandle &p) { v.setSelectedPalette(p); }},
        {"selectedPalette", [](Variation &v, const ResourceHandle &) { v.selectedPalette(); }},
        {"effectivePalette", [](Variation &v, const ResourceHandle &) { v.effectivePalette(); }},
        {"copied", [](Variation &v, const ResourceHandle &) { const VariationSP copy(new Variation(v)); }},
        {"effective colour",
         [this](Variation &v, const ResourceHandle &) { v.getEffectiveColor(box.data(), 0, QColor(Qt::magenta)); }},
    };
    // Without an indexed swatch on the box, asking for its effective colour would have no reason
    // to go to the palette, and that case would test nothing.
    sheet->workingColors()->setObjectSwatch(box.data(), 0, indexed(0).data());
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ++made;
        const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p%1.jpl").arg(made), {Qt::red});
        const VariationSP variation = addVariation(sheet, 100 + made, QStringLiteral("V%1").arg(made));
        const ResourceHandle handle(palette);
        // The reading cases read a palette given beforehand.
        const bool gives = QByteArray(c.how).startsWith("set");
        if (!gives)
            variation->setPalettes(handle, ResourceHandle());

        // Written by the worker and polled by this thread, hence atomic. Zero stands for a worker
        // that has not started.
        std::atomic<long> tid{0};
        std::atomic<bool> done{false};
        std::thread worker;
        bool variationFree = false;
        {
            // Taken before the worker exists, so the worker cannot get to the palette first and
            // finish without having waited.
            ObjectMutexLocker paletteLocker(palette->mutex());
            worker = std::thread([&] {
                tid = long(syscall(SYS_gettid));
                c.reach(*variation, handle);
                done = true;
            });
            // Asleep for a while: the only thing it can wait for is the
            // palette this thread holds.
            int asleep = 0;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // Three polls in a row must find the worker asleep or finished; one sighting awake
                // starts the count again, so a brief sleep on the way is not taken for the wait on
                // the palette. Finishing counts because a case that does not need the palette's
                // lock also leaves the variation free.
                asleep = done || threadIsAsleep(tid) ? asleep + 1 : 0;
                return asleep >= 3;
            }));
            // Only tries the lock: if the worker slept while holding it, a blocking call would
            // leave the two threads waiting for each other and hang the test instead of failing
            // it.
            if (variation->mutex().tryLock()) {
                variationFree = true;
                variation->mutex().unlock();
            }
        }
        // Must come after the block that holds the palette's lock, as the worker cannot finish
        // until that is released. The checks inside the block do not return early for a similar
        // reason: destroying a thread that has not been joined ends the program.
        worker.join();
        EXPECT_TRUE(variationFree);
        EXPECT_TRUE(done);
    }
}
