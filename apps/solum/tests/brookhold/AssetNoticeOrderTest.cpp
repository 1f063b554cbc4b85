#include "BrookholdTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace BrookholdTest;

using AssetNoticeOrderTest = ManagerFixture;

namespace {

// Whether another thread could take the resource's lock while the asset
// heard that it lost its resource, inside the asset's lock: a save or a
// reader takes the asset's lock first and then the resource's, so a
// resource that tells its asset while it is held deadlocks against them.
struct Probe
{
    std::atomic<int> told{0};
    std::atomic<int> resourceFree{0};

    void watch(Asset *asset, const Resource *resource)
    {
        QObject::connect(asset, &Asset::owningResourceChanged, [this, asset, resource]() {
            if (asset->owningResource() != nullptr)
                return;
            ++told;
            std::thread other([this, resource]() {
                if (resource->mutex().tryLock()) {
                    ++resourceFree;
                    resource->mutex().unlock();
                }
            });
            other.join();
        });
    }
};

} // namespace

TEST_F(AssetNoticeOrderTest, TheAssetIsToldOnceTheResourceIsLetGo)
{
    struct Case
    {
        const char *name;
        std::function<void(ResourceSP &)> letGo;
    };
    const Case cases[] = {
        {"unload", [](ResourceSP &resource) { resource->unloadAsset(); }},
        {"reload", [](ResourceSP &resource) { resource->reloadAsset(); }},
        {"destruction", [](ResourceSP &resource) { resource.reset(); }},
    };
    RepositorySP repository = addRepository("R");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResourceSP resource;
        AssetSP asset;
        if (std::string(c.name) == "destruction") {
            // One outside any tree, so that dropping the handle destroys it.
            resource = ResourceSP(new Resource());
            asset = new Asset();
            resource->setAsset(asset, false);
        } else {
            resource = addChild(ResourceSP(repository.data()), QString::fromLatin1(c.name) + ".png");
            asset = resource->asset();
        }
        ASSERT_FALSE(asset.isNull());
        ASSERT_EQ(asset->owningResource(), resource.data());
        Probe probe;
        probe.watch(asset.data(), resource.data());
        c.letGo(resource);
        EXPECT_EQ(probe.told.load(), 1);
        EXPECT_EQ(probe.resourceFree.load(), probe.told.load()) << "the resource was held while its asset was told";
        EXPECT_EQ(asset->owningResource(), nullptr);
    }
}
