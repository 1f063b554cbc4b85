// Resolution of string identifiers and the handle registry over a tree of
// 20,000 resources in 200 folders.
#include "base/Logging.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Brookhold;

namespace {

// Times lookups by string identifier and the creation and destruction of resource handles. The
// benchmarks share one resource tree, which the first of them to run builds before its timed loop,
// so setup stays out of the figures. The identifier lists in that tree must match the resources
// built beside them: no benchmark checks a result, so a mismatch would time failed lookups without
// any sign.
const int kFolders = 200;
const int kPerFolder = 100;

// The two lists run in parallel: identifiers[i] is the full path of resources[i], with i = folder
// * kPerFolder + image, so /Bench/folder3/image7.png is at 307. The big folder's 10,000 images
// stay out of both, and bigIdentifiers holds bare names relative to that folder.
struct Tree
{
    RepositorySP repository;
    QStringList identifiers;
    std::vector<ResourceSP> resources;
    ResourceSP bigFolder;
    QStringList bigIdentifiers;
};

ResourceSP addChild(Resource *parent, const QString &id, int type)
{
    return ResourceTypeInfo::createResource(ObjectSP(parent), type, nullptr, id, false, false, -1, false);
}

// Builds everything on the first call and returns the same object afterwards. The tree is never
// deleted, so no teardown of it runs at exit.
Tree &tree()
{
    static Tree *instance = nullptr;
    if (instance)
        return *instance;
    // Resources and the temporary repository's watcher expect an application.
    static int argc = 1;
    // QCoreApplication keeps references to argc and argv, so both must live as long as the
    // application, hence the statics.
    static char name[] = "HueloomBrookholdBenchmark";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    // Types are registered and the manager is created before the first resource is made and the
    // repository is inserted under the manager.
    ResourceTypeInfo::registerBuiltInResourceTypes();
    Manager::CreateSingleton();
    instance = new Tree();
    instance->repository = RepositorySP(new Repository());
    // This name is the first segment of every path built below; change both together.
    instance->repository->setStringIdentifier("Bench");
    instance->repository->insertToParent(Manager::InstancePtr(), -1, false);
    for (int f = 0; f < kFolders; ++f) {
        ResourceSP folder = addChild(instance->repository.data(), QString("folder%1").arg(f), ResourceType_Directory);
        for (int r = 0; r < kPerFolder; ++r) {
            const QString id = QString("image%1.png").arg(r);
            instance->resources.push_back(addChild(folder.data(), id, ResourceType_Image));
            instance->identifiers.append(QString("/Bench/folder%1/%2").arg(f).arg(id));
        }
    }
    instance->bigFolder = addChild(instance->repository.data(), "big", ResourceType_Directory);
    for (int r = 0; r < 10000; ++r) {
        const QString id = QString("item%1.png").arg(r);
        addChild(instance->bigFolder.data(), id, ResourceType_Image);
        instance->bigIdentifiers.append(id);
    }
    return *instance;
}

void BM_ResolveIdentifiers(benchmark::State &state)
{
    // Fetched before the loop, because this call may have to build the whole tree.
    Tree &t = tree();
    Manager &manager = Manager::Instance();
    for (auto _ : state) {
        for (const QString &id : t.identifiers)
            benchmark::DoNotOptimize(manager.findResourceByStringId(id));
    }
    state.SetItemsProcessed(state.iterations() * t.identifiers.size());
}
BENCHMARK(BM_ResolveIdentifiers)->Unit(benchmark::kMillisecond);

// One folder of 10,000 resources: each lookup must stay constant-time.
void BM_ResolveInLargeFolder(benchmark::State &state)
{
    Tree &t = tree();
    for (auto _ : state) {
        for (const QString &id : t.bigIdentifiers)
            benchmark::DoNotOptimize(t.bigFolder->findResourceByStringId(id));
    }
    state.SetItemsProcessed(state.iterations() * t.bigIdentifiers.size());
}
BENCHMARK(BM_ResolveInLargeFolder)->Unit(benchmark::kMillisecond);

// Bound handles: binding registers each with the manager, destruction
// unregisters it.
void BM_RegisterUnregisterBoundHandles(benchmark::State &state)
{
    Tree &t = tree();
    for (auto _ : state) {
        std::vector<std::unique_ptr<ResourceHandle>> handles;
        handles.reserve(t.resources.size());
        for (size_t i = 0; i < t.resources.size(); ++i)
            handles.emplace_back(new ResourceHandle(t.identifiers.at(int(i)), t.resources[i]));
        // Destruction happens inside the timed loop, so one processed item stands for one handle
        // both made and destroyed.
        handles.clear();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(t.resources.size()));
}
BENCHMARK(BM_RegisterUnregisterBoundHandles)->Unit(benchmark::kMillisecond);

// Handles built from identifiers alone: each resolves through the manager.
void BM_ResolveAndBindHandles(benchmark::State &state)
{
    Tree &t = tree();
    for (auto _ : state) {
        std::vector<std::unique_ptr<ResourceHandle>> handles;
        handles.reserve(t.identifiers.size());
        for (const QString &id : t.identifiers)
            handles.emplace_back(new ResourceHandle(id));
        handles.clear();
    }
    state.SetItemsProcessed(state.iterations() * t.identifiers.size());
}
BENCHMARK(BM_ResolveAndBindHandles)->Unit(benchmark::kMillisecond);

// Dangling handles: registered in and removed from the dangling set.
void BM_RegisterUnregisterDanglingHandles(benchmark::State &state)
{
    // Called only for its setup: the handles below need the manager and the repository.
    tree();
    QStringList missing;
    // The tree has no folder called "nowhere", so none of these 20,000 paths resolves and every
    // handle stays dangling.
    for (int i = 0; i < kFolders * kPerFolder; ++i)
        missing.append(QString("/Bench/nowhere/missing%1.png").arg(i));
    for (auto _ : state) {
        std::vector<std::unique_ptr<ResourceHandle>> handles;
        handles.reserve(missing.size());
        for (const QString &id : missing)
            handles.emplace_back(new ResourceHandle(id));
        handles.clear();
    }
    state.SetItemsProcessed(state.iterations() * missing.size());
}
BENCHMARK(BM_RegisterUnregisterDanglingHandles)->Unit(benchmark::kMillisecond);

} // namespace
