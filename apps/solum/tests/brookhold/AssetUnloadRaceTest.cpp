#include "BrookholdTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace BrookholdTest;

using AssetUnloadRaceTest = ManagerFixture;

// Holders take the asset and drop it back to the resource's own reference
// while memory stays over budget, so every drop to one offers the asset and
// another thread unloads whatever is offered. The drop-to-one path must keep
// the asset alive until it has released the asset's lock; without that the
// unloader deletes it under the releasing thread (a crash here, a
// use-after-free under the sanitizers).
TEST_F(AssetUnloadRaceTest, DropToOneSurvivesAConcurrentUnload)
{
    TestProvider *provider = nullptr;
    RepositorySP repository = addRepository("R", &provider);
    ResourceSP image = addChild(ResourceSP(repository.data()), "a.png");
    ASSERT_FALSE(image->asset().isNull());

    Object who;
    const qint64 excess = qint64(MemoryManager::Instance().ramMemoryMaxSize()) + 1;
    MemoryManager::Instance().reserveRam(who, excess);

    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::vector<std::thread> holders;
    for (int t = 0; t < 4; ++t) {
        holders.emplace_back([&]() {
            for (int i = 0; i < 3000; ++i) {
                AssetSP held = image->asset();
                if (!held)
                    continue; // another thread is loading it again
                AssetSP second = held;
                second.reset();
                held->stringIdentifier();
                ++seen;
            }
        });
    }
    std::thread unloader([&]() {
        while (!stop.load())
            MemoryManager::Instance().ensureMemoryLimitsFullfiled();
    });
    for (std::thread &holder : holders)
        holder.join();
    stop = true;
    unloader.join();
    MemoryManager::Instance().reserveRam(who, -excess);

    EXPECT_GT(seen.load(), 0);
    EXPECT_GT(provider->loads, 1) << "the asset was really unloaded and loaded again meanwhile";
    AssetSP again = image->asset();
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(image.data(), again->owningResource());
}
