// A resource list model over one folder of 20,000 resources: building the
// rows, sorting them by name, and filtering them by typed text as the QML
// views do (the pattern between two "*").
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/ResourceListFilter.h"
#include "ui/models/ResourceListModel.h"
#include "ui/models/ResourceListModelSimple.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace Hueloom;
using namespace Hueloom::Brookhold;

namespace {

const int kResources = 20000;

// Built on the first call and shared by the benchmarks from then on, so they all measure the same
// tree. The shared pointer sits on the heap and is not deleted, which keeps static destruction
// from taking the tree down after main. The first call needs the registered resource types and the
// Manager singleton, so main sets up both before it runs a benchmark.
ResourceSP &folder()
{
    static ResourceSP *instance = nullptr;
    if (instance)
        return *instance;
    RepositorySP repository(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    repository->setStringIdentifier(QStringLiteral("Bench"));
    repository->insertToParent(&Manager::Instance(), -1, false);
    instance = new ResourceSP(repository->createSubDirectory(QStringLiteral("many"), false));
    // The fixed seed gives the same names in every run, which keeps timings comparable.
    QRandomGenerator random(7);
    for (int i = 0; i < kResources; ++i) {
        // The random number stands before the index, so rows are created out of name order and the
        // sort has real work. The index keeps names distinct when a number is drawn twice: a draw
        // of 512 at i = 3 gives "swatch-512-3.png".
        const QString name = QStringLiteral("swatch-%1-%2.png").arg(random.bounded(100000)).arg(i);
        ResourceTypeInfo::createResource(ObjectSP(*instance), ResourceType_Image, nullptr, name, false, false, -1,
                                         false);
    }
    return *instance;
}

void BM_BuildList(benchmark::State &state)
{
    const ResourceHandle root(folder().data());
    for (auto _ : state) {
        // The model lives for one iteration, so the timing covers tearing it down as well as
        // building it.
        ResourceListModelSimple model(root, false, true);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = kResources;
}

void BM_SortByName(benchmark::State &state)
{
    ResourceListModelSimple model(ResourceHandle(folder().data()), false, true);
    for (auto _ : state) {
        // A fresh proxy each time makes every iteration sort from the source order; one kept
        // across iterations would already be sorted.
        ResourceListFilter proxy;
        proxy.setSourceModel(&model);
        proxy.setSortRole(ResourceListModel::NameSortRole);
        proxy.sort(0);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

void BM_FilterByText(benchmark::State &state)
{
    ResourceListModelSimple model(ResourceHandle(folder().data()), false, true);
    ResourceListFilter proxy;
    proxy.setSourceModel(&model);
    const QStringList typed{QStringLiteral("*12*"), QStringLiteral("*swatch-9*"), QStringLiteral("*none*")};
    int next = 0;
    for (auto _ : state) {
        // The index runs 0, 1, 2, 0 and so on, so each iteration sets a different pattern from the
        // one before. No generated name contains "none", which makes the third pattern the case
        // without matches.
        proxy.setFilterWildcard(typed.at(next++ % typed.size()));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

void BM_LookUpEveryHandle(benchmark::State &state)
{
    ResourceListModelSimple model(ResourceHandle(folder().data()), false, true);
    ResourceListFilter proxy;
    proxy.setSourceModel(&model);
    QList<ResourceHandle> handles;
    for (const ResourceSP &child : folder()->childResources())
        handles.append(ResourceHandle(child->absoluteStringId()));
    for (auto _ : state) {
        int found = 0;
        // The comparison adds 1 for a handle that has a row and 0 otherwise. One iteration looks
        // up the whole folder, so the reported time is for 20,000 lookups, not for one.
        for (const ResourceHandle &handle : qAsConst(handles))
            found += proxy.indexOf(handle) >= 0;
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_BuildList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpEveryHandle)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    QTemporaryDir settings;
    // The format and path are set before the Settings singleton is created, so user-scope settings
    // opened in the default format from here on land in the temporary directory, which is removed
    // when main returns.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ResourceTypeInfo::registerBuiltInResourceTypes();
    Settings::CreateSingleton();
    PerfCounterManager::CreateSingleton();
    MemoryManager::CreateSingleton();
    Manager::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
