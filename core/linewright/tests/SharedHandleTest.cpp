/*
 * Checks the shared-ownership handles by reading the reference count stored in the object itself,
 * then the default values of the hit-test records. A probe that counts its own destructions shows
 * when the last handle lets go, while real paths cover the move from unique to shared ownership
 * and copy-on-write.
 */
#include "geometry/HitContext.h"
#include "geometry/HitInfo.h"
#include "geometry/Path.h"

#include <gtest/gtest.h>

using namespace Oberline::Linewright;

namespace {

// Takes a raw pointer so that reading the count does not add a handle to it.
int refs(const Path *p)
{
    return p->ref.loadRelaxed();
}

// Counts destructions, to see the last handle delete its object.
class Probe : public QSharedData
{
public:
    explicit Probe(int *deaths)
        : m_deaths(deaths)
    {
    }
    ~Probe() { ++*m_deaths; }

private:
    // Not owned; the counter must outlive every probe, so the test declares it outside the
    // handles' block.
    int *m_deaths;
};

} // namespace

TEST(SharedHandleTest, CountsAndDeletion)
{
    int deaths = 0;
    {
        IntrusivePointer<Probe> a(new Probe(&deaths));
        EXPECT_EQ(a->ref.loadRelaxed(), 1);
        IntrusivePointer<Probe> b = a;
        EXPECT_EQ(a->ref.loadRelaxed(), 2);
        b = a; // same object: no change
        b = b.data();
        EXPECT_EQ(a->ref.loadRelaxed(), 2);
        IntrusivePointer<Probe> c(std::move(b));
        EXPECT_FALSE(b);
        EXPECT_EQ(c, a);
        EXPECT_TRUE(c == a.data());
        c.reset();
        EXPECT_TRUE(!c);
        c.reset(); // harmless on null
        EXPECT_EQ(a->ref.loadRelaxed(), 1);

        IntrusivePointer<Probe> other(new Probe(&deaths));
        IntrusivePointer<Probe> moved(new Probe(&deaths));
        // The probe that other held now sits in moved, so nothing dies until moved.reset() below.
        other = std::move(moved); // swaps
        EXPECT_EQ(deaths, 0);
        EXPECT_TRUE(moved);
        moved.reset();
        EXPECT_EQ(deaths, 1);
    }
    // One death came from moved.reset(); leaving the block released a and other, giving 1 + 2 = 3.
    EXPECT_EQ(deaths, 3);

    IntrusivePointer<Probe> null(static_cast<Probe *>(nullptr));
    EXPECT_FALSE(null);
}

TEST(SharedHandleTest, UniqueToIntrusiveShares)
{
    Path *raw = nullptr;
    IntrusivePointer<Path> shared;
    {
        UniquePointer<Path> unique = Path::create();
        raw = unique.data();
        shared = unique;
        EXPECT_EQ(refs(raw), 2);
        IntrusivePointer<Path> constructed(unique);
        EXPECT_EQ(refs(raw), 3);
    }
    // Both unique and constructed are gone, so the count falls from 3 to 1 and raw stays valid
    // through shared.
    EXPECT_EQ(refs(raw), 1);
    EXPECT_EQ(shared.data(), raw);
}

TEST(SharedHandleTest, DetachCopiesOnlyWhenShared)
{
    IntrusivePointer<Path> a(Path::create());
    a->addPoint(TPoint2D<float>(1, 2));
    Path *first = a.data();
    a.detach();
    EXPECT_EQ(a.data(), first);

    IntrusivePointer<Path> b = a;
    // The count is 2 here, so b moves to its own copy and each object ends at 1.
    b.detach();
    EXPECT_NE(b.data(), first);
    EXPECT_EQ(a.data(), first);
    EXPECT_EQ(refs(first), 1);
    EXPECT_EQ(refs(b.data()), 1);
    EXPECT_EQ(b->hash(), a->hash());
    EXPECT_EQ(b->knot(0).point, TPoint2D<float>(1, 2));
}

TEST(HitRecordTest, Defaults)
{
    const HitContext context;
    EXPECT_EQ(int(context.flags), 31);
    EXPECT_EQ(context.tolerance, 0.0);
    EXPECT_FALSE(context.shape);
    const HitContext copy = HitContext(HitContext::Knots, 2.5);
    EXPECT_EQ(int(copy.flags), 2);
    EXPECT_EQ(copy.tolerance, 2.5);

    const HitInfo info;
    EXPECT_EQ(info.kind, HitInfo::Nothing);
    EXPECT_EQ(info.knot, 0);
    EXPECT_EQ(info.parameter, 0.0);
    EXPECT_FALSE(info.shape);
    EXPECT_FALSE(info.resumeAfter);
}
