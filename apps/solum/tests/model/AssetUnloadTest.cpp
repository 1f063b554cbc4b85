#include "model/base/Asset.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Resource.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <atomic>
#include <thread>
#include <vector>

using namespace Hueloom;

namespace {

// Counts the offers an asset makes to its owner instead of listing anything.
class CountingResource : public Brookhold::Resource
{
public:
    void markUnloadable(bool unloadable) const override
    {
        if (unloadable)
            ++offers;
        Brookhold::Resource::markUnloadable(unloadable);
    }
    mutable std::atomic<int> offers{0};
};

} // namespace

TEST(AssetUnload, DropToOneOffersTheOwnerOnce)
{
    ObjectPointer<CountingResource> resource(new CountingResource());
    AssetSP held(new Asset(resource.data()));
    {
        AssetSP other = held; // count 2
        EXPECT_EQ(2u, held->numReferences());
    }
    EXPECT_EQ(1, resource->offers.load());
    EXPECT_EQ(1u, held->numReferences());

    // Rising again and dropping back to one offers again; dropping from
    // three to two does not.
    AssetSP a = held;
    AssetSP b = held;
    b.reset();
    EXPECT_EQ(1, resource->offers.load());
    a.reset();
    EXPECT_EQ(2, resource->offers.load());
}

TEST(AssetUnload, NoOwnerNoOfferAndLastReleaseDeletes)
{
    QPointer<Asset> watch;
    {
        AssetSP held(new Asset());
        watch = held.data();
        AssetSP other = held;
        other.reset(); // falls to one without an owner: nothing to call
        ASSERT_FALSE(watch.isNull());
    }
    EXPECT_TRUE(watch.isNull());

    ObjectPointer<CountingResource> resource(new CountingResource());
    {
        AssetSP only(new Asset(resource.data()));
    }
    EXPECT_EQ(0, resource->offers.load()); // one to zero is no offer
}

TEST(AssetUnload, CloneCopiesIdentifierNotUpgradeFlag)
{
    AssetSP source(new Asset());
    source->setStringIdentifier("logo.png");
    source->setWasUpgraded(true);
    ObjectPointer<CountingResource> owner(new CountingResource());
    AssetSP copy(source->clone(owner.data()));
    EXPECT_EQ(QString("logo.png"), copy->stringIdentifier());
    EXPECT_FALSE(copy->wasUpgraded());
    EXPECT_EQ(owner.data(), copy->owningResource());
}

// Holders on several threads take and drop the asset while the owner keeps
// offering and another thread keeps the asset's lock busy. The temporary
// reference of the drop-to-one path keeps the asset alive while it is
// locked; run under ThreadSanitizer this shows no race on the asset.
TEST(AssetUnload, ConcurrentHoldersAndOffers)
{
    ObjectPointer<CountingResource> resource(new CountingResource());
    AssetSP held(new Asset(resource.data()));
    Asset *raw = held.data();
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([raw]() {
            for (int i = 0; i < 2000; ++i) {
                AssetSP local(raw);
                local->stringIdentifier();
            }
        });
    }
    threads.emplace_back([raw, &stop]() {
        while (!stop.load()) {
            raw->lock();
            raw->unlock();
        }
    });
    for (int t = 0; t < 4; ++t)
        threads[t].join();
    stop = true;
    threads.back().join();
    EXPECT_EQ(1u, held->numReferences());
    EXPECT_GE(resource->offers.load(), 1);
}
