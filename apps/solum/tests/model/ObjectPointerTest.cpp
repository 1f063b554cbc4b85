/*
 * Exercises the reference-counting pointer ObjectPointer, its base class RefCountedObject, the
 * singleton helper and two small interfaces. A pointer made from an object alone counts a
 * reference, and the last one to go deletes the object; a pointer made with a release function
 * does not count and calls that function when it lets go. The tests follow numReferences() step by
 * step and see deletions through a counter the test object increments as it dies. Calls of the
 * release function are recorded in globals that the fixture resets before each test.
 */
#include "model/base/ObjectPointer.h"
#include "model/base/HueloomManager.h"
#include "model/base/ILockable.h"
#include "model/base/INamed.h"
#include "model/base/Object.h"
#include "model/base/RefCountedObject.h"
#include "model/base/Singleton.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <unordered_set>

namespace {

using Hueloom::ObjectPointer;
using Hueloom::RefCountedObject;

// Counts its own deletions so tests can see exactly when an object dies.
class Counted : public RefCountedObject
{
    Q_OBJECT
public:
    // Without a counter the object simply dies unrecorded.
    explicit Counted(int *deletions = nullptr)
        : m_deletions(deletions)
    {
    }
    ~Counted() override
    {
        // Written during destruction, so the counter must outlive the object; the tests declare it
        // before the pointers that own the object.
        if (m_deletions)
            ++*m_deletions;
    }

    // Lets a test reach the protected constructor form.
    std::uint32_t dropInConstructor() { return decReferencesInConstructor(); }

private:
    int *m_deletions;
};

// A sibling of Counted with a meta-object of its own, so a Qt cast between the two fails although
// both share a base class.
class OtherCounted : public RefCountedObject
{
    Q_OBJECT
};

using CountedSP = ObjectPointer<Counted>;
using OtherCountedSP = ObjectPointer<OtherCounted>;

// Release functions are plain function pointers without captured state, so their calls are
// recorded in globals.
int g_releaseCalls = 0;
// Compared by address and not dereferenced.
RefCountedObject *g_lastReleased = nullptr;
void recordRelease(Counted *object)
{
    ++g_releaseCalls;
    g_lastReleased = object;
}
// Does nothing, and is distinct from recordRelease, so g_releaseCalls shows which of the two
// functions ran.
void otherRelease(Counted *)
{
}

class ObjectPointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals survive from test to test, so both start afresh here.
        g_releaseCalls = 0;
        g_lastReleased = nullptr;
    }
};

TEST_F(ObjectPointerTest, CountingPointerOwnsTheObjectUntilTheLastOneLetsGo)
{
    int deletions = 0;
    Counted *object = new Counted(&deletions);
    // A new object starts at zero: the raw pointer from new holds no reference.
    EXPECT_EQ(object->numReferences(), 0u);
    {
        CountedSP first(object);
        EXPECT_EQ(object->numReferences(), 1u);
        CountedSP second = first;
        EXPECT_EQ(object->numReferences(), 2u);
        // Count 2 becomes 1, so the object lives on in second and dies at the end of the block.
        first.reset();
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(object->numReferences(), 1u);
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST_F(ObjectPointerTest, DecReferencesReturnsTheNewCountAndZeroWhenItDeletes)
{
    int deletions = 0;
    Counted *object = new Counted(&deletions);
    object->incReferences();
    object->incReferences();
    // Two references are held: the first drop returns 1, the second returns 0 and has deleted the
    // object, so object must not be used after that.
    EXPECT_EQ(object->decReferences(), 1u);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(object->decReferences(), 0u);
    EXPECT_EQ(deletions, 1);
}

TEST_F(ObjectPointerTest, DecReferencesInConstructorNeverDeletes)
{
    int deletions = 0;
    Counted *object = new Counted(&deletions);
    object->incReferences();
    // Takes the count from 1 back to 0 without deleting, so an object can let go of a temporary
    // reference while it is still being built.
    EXPECT_EQ(object->dropInConstructor(), 0u);
    EXPECT_EQ(deletions, 0);
    EXPECT_FALSE(object->isBeingDestroyed());
    // Reaching zero through the constructor form freed nothing, so the test deletes the object
    // itself.
    delete object;
}

TEST_F(ObjectPointerTest, SelfAssignmentAndSameObjectAssignmentChangeNothing)
{
    int deletions = 0;
    Counted *object = new Counted(&deletions);
    CountedSP counting(object);
    // Made with a release function, so it adds no reference and the count stays at 1.
    CountedSP nonCounting(object, &recordRelease);
    ASSERT_EQ(object->numReferences(), 1u);

    // Names the same pointer, which makes the next line a self-assignment. Dropping the old
    // reference before taking the new one would go from 1 to 0 and delete the object.
    CountedSP &alias = counting;
    counting = alias;
    EXPECT_EQ(object->numReferences(), 1u);
    EXPECT_EQ(counting.releaseFunction(), nullptr);

    // Same object, different release functions: neither side is touched.
    counting = nonCounting;
    EXPECT_EQ(object->numReferences(), 1u);
    EXPECT_EQ(counting.releaseFunction(), nullptr);
    nonCounting = counting;
    EXPECT_EQ(nonCounting.releaseFunction(), &recordRelease);
    // Assigning the raw pointer of the object already held is no change either: the release
    // function stays and no reference is added.
    nonCounting = object;
    EXPECT_EQ(nonCounting.releaseFunction(), &recordRelease);
    EXPECT_EQ(object->numReferences(), 1u);
    EXPECT_EQ(g_releaseCalls, 0);
    EXPECT_EQ(deletions, 0);
}

TEST_F(ObjectPointerTest, ReleaseFunctionPointersNeverCountAndCallTheirFunctionOncePerHolder)
{
    int deletions = 0;
    Counted *object = new Counted(&deletions);
    CountedSP owner(object);

    CountedSP weak(object, &recordRelease);
    EXPECT_EQ(object->numReferences(), 1u);
    EXPECT_FALSE(weak.isCounting());
    // A copy carries the release function along, so weak and copy will each call it once.
    CountedSP copy = weak;
    EXPECT_EQ(object->numReferences(), 1u);
    EXPECT_EQ(copy.releaseFunction(), &recordRelease);

    weak.reset();
    EXPECT_EQ(g_releaseCalls, 1);
    EXPECT_EQ(g_lastReleased, object);
    EXPECT_EQ(object->numReferences(), 1u);

    // Assigning something else releases the old object through its function.
    copy = CountedSP(new Counted(&deletions), &otherRelease);
    EXPECT_EQ(g_releaseCalls, 2);
    EXPECT_EQ(object->numReferences(), 1u);
    // The second object has a count of zero because copy does not count. Resetting copy calls
    // otherRelease, which frees nothing, so the raw pointer is kept for the delete.
    Counted *unowned = copy.data();
    copy.reset();
    delete unowned;

    owner.reset();
    // One deletion by hand, and one when owner dropped the last reference.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(g_releaseCalls, 2);
}

TEST_F(ObjectPointerTest, ConversionGoesThroughTheQtCastAndAlwaysCounts)
{
    Counted *object = new Counted;
    CountedSP owner(object);
    CountedSP weak(object, &recordRelease);

    // Converting to another pointer type leaves the release function behind and takes a real
    // reference: 1 becomes 2.
    ObjectPointer<RefCountedObject> base(weak);
    EXPECT_EQ(base.data(), object);
    EXPECT_TRUE(base.isCounting());
    EXPECT_EQ(object->numReferences(), 2u);

    CountedSP back(base);
    EXPECT_EQ(back.data(), object);
    EXPECT_EQ(object->numReferences(), 3u);

    // The object is a Counted, so the cast to OtherCounted gives null and no reference is taken.
    OtherCountedSP wrongClass(base);
    EXPECT_TRUE(wrongClass.isNull());
    EXPECT_EQ(object->numReferences(), 3u);

    OtherCountedSP fromNull{CountedSP()};
    EXPECT_TRUE(fromNull.isNull());

    // Assignment from another pointer type goes by the same cast as construction.
    wrongClass = base;
    EXPECT_TRUE(wrongClass.isNull());
    EXPECT_EQ(object->numReferences(), 3u);

    OtherCountedSP other(new OtherCounted);
    CountedSP notCounted(other);
    EXPECT_TRUE(notCounted.isNull());
    EXPECT_EQ(other->numReferences(), 1u);
}

TEST_F(ObjectPointerTest, CountingAndNonCountingPointersCompareEqualAndKeyContainersByObject)
{
    Counted *object = new Counted;
    Counted *another = new Counted;
    CountedSP counting(object);
    CountedSP nonCounting(object, &recordRelease);
    CountedSP other(another);

    EXPECT_TRUE(counting == nonCounting);
    EXPECT_FALSE(counting != nonCounting);
    EXPECT_TRUE(counting != other);
    EXPECT_TRUE(counting == object);
    EXPECT_TRUE(object == counting);
    EXPECT_TRUE(CountedSP() == nullptr);

    // Three entries but two objects: hash and equality look at the object and ignore how the
    // pointer holds it.
    QSet<CountedSP> set{counting, nonCounting, other};
    EXPECT_EQ(set.size(), 2);
    QMap<CountedSP, int> map;
    map[counting] = 1;
    // Finds the key stored by counting and replaces its value, 1 by 2.
    map[nonCounting] = 2;
    map[other] = 3;
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(counting), 2);
    std::unordered_set<CountedSP> stdSet{counting, nonCounting};
    EXPECT_EQ(stdSet.size(), 1u);
}

TEST_F(ObjectPointerTest, NullPointersAreSafeEverywhere)
{
    CountedSP empty;
    CountedSP fromNull(nullptr);
    CountedSP fromNullRaw(static_cast<Counted *>(nullptr));
    // With no object to release, the function is not called, neither by reset() nor at the end of
    // the scope.
    CountedSP nullWithRelease(nullptr, &recordRelease);
    EXPECT_TRUE(empty.isNull());
    EXPECT_FALSE(static_cast<bool>(fromNull));
    EXPECT_TRUE(empty == fromNullRaw);
    empty = fromNull;
    empty.reset();
    nullWithRelease.reset();
    EXPECT_EQ(g_releaseCalls, 0);

    Counted *object = new Counted;
    CountedSP held(object);
    // Assigning null drops the only reference, which deletes the object.
    held = static_cast<Counted *>(nullptr);
    EXPECT_TRUE(held.isNull());
}

TEST_F(ObjectPointerTest, AssigningTheOldObjectsOwnChildKeepsTheChildAlive)
{
    // The parent is the only holder of the child; replacing the parent by its
    // child must take the child's reference before the parent dies.
    Hueloom::Object *parent = new Hueloom::Object;
    Hueloom::ObjectSP pointer(parent);
    Hueloom::Object *child = new Hueloom::Object;
    child->setName(QStringLiteral("child"));
    child->addToParent(parent);
    // The parent's reference is the only one; child itself is a raw pointer.
    ASSERT_EQ(child->numReferences(), 1u);
    // QPointer turns null when its object dies, without affecting the count.
    QPointer<Hueloom::Object> parentWatch(parent);

    // The child goes from 1 to 2, the parent then dies and gives up its reference, and the child
    // ends at 1, held by pointer.
    pointer = child;
    EXPECT_TRUE(parentWatch.isNull());
    ASSERT_EQ(pointer.data(), child);
    EXPECT_EQ(child->numReferences(), 1u);
    EXPECT_EQ(child->name(), QStringLiteral("child"));
}

TEST_F(ObjectPointerTest, PointerIsTwoMachineWords)
{
    // One word for the object and one for the release function; an added member would enlarge
    // every stored pointer.
    EXPECT_EQ(sizeof(Hueloom::ObjectSP), 2 * sizeof(void *));
    EXPECT_EQ(sizeof(CountedSP), 2 * sizeof(void *));
}

TEST_F(ObjectPointerTest, ScriptsCannotChangeReferenceCounts)
{
    // A script or QML expression dropping a reference could free an object
    // that native code still uses.
    int deletions = 0;
    Counted *object = new Counted(&deletions);
    CountedSP owner(object);
    const QMetaObject *meta = object->metaObject();
    // An index of -1 means the meta-object does not list the method, so it cannot be called by
    // name.
    EXPECT_EQ(meta->indexOfMethod("incReferences()"), -1);
    EXPECT_EQ(meta->indexOfMethod("decReferences()"), -1);
    EXPECT_FALSE(QMetaObject::invokeMethod(object, "decReferences"));
    EXPECT_FALSE(QMetaObject::invokeMethod(object, "incReferences"));
    EXPECT_EQ(object->numReferences(), 1u);

    Hueloom::Object modelObject;
    EXPECT_EQ(modelObject.metaObject()->indexOfMethod("decReferences()"), -1);
}

// A minimal class for the singleton helper, used by a single test so that nothing else creates it
// beforehand.
class TestSingleton : public Hueloom::Singleton<TestSingleton>
{
public:
    TestSingleton() = default;
    virtual ~TestSingleton() = default;
    int value = 7;
};

TEST(SingletonTest, InstancePtrIsSetOnlyBetweenCreateAndDestroy)
{
    EXPECT_EQ(TestSingleton::InstancePtr(), nullptr);
    TestSingleton::DestroySingleton(); // nothing to destroy: no effect
    EXPECT_EQ(TestSingleton::InstancePtr(), nullptr);

    TestSingleton::CreateSingleton();
    ASSERT_NE(TestSingleton::InstancePtr(), nullptr);
    // Instance() gives a reference and needs an existing object; InstancePtr() may be asked at any
    // time and gives null when there is none.
    EXPECT_EQ(&TestSingleton::Instance(), TestSingleton::InstancePtr());
    EXPECT_EQ(TestSingleton::Instance().value, 7);

    TestSingleton::DestroySingleton();
    EXPECT_EQ(TestSingleton::InstancePtr(), nullptr);
}

TEST(SingletonTest, ModelObjectSingletonSurvivesTemporaryPointers)
{
    using Hueloom::HueloomManager;
    // Expects that nothing earlier in this process has left the manager created.
    EXPECT_EQ(HueloomManager::InstancePtr(), nullptr);
    HueloomManager::CreateSingleton();
    ASSERT_NE(HueloomManager::InstancePtr(), nullptr);
    {
        // Others take and drop counting pointers; that must not delete it.
        Hueloom::ObjectSP temporary(HueloomManager::InstancePtr());
    }
    ASSERT_NE(HueloomManager::InstancePtr(), nullptr);
    EXPECT_FALSE(HueloomManager::Instance().isBeingDestroyed());
    HueloomManager::DestroySingleton();
    EXPECT_EQ(HueloomManager::InstancePtr(), nullptr);
}

TEST(InterfaceTest, DefaultInterfaceOperationsDoNothing)
{
    Hueloom::ILockable lockable;
    // The default tryLock() reports success, so code written against the interface goes ahead with
    // an object that brings no lock.
    EXPECT_TRUE(lockable.tryLock());
    lockable.lock();
    lockable.unlock();
    Hueloom::INamed named;
    EXPECT_TRUE(named.name().isEmpty());
}

} // namespace

#include "ObjectPointerTest.moc"
