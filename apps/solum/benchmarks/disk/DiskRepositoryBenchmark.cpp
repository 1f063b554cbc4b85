// Opening a disk repository over 20,000 files in nested folders and listing
// it by type, against `find` over the same tree in the same run. The tree is
// built once in a temporary folder; set HUELOOM_BENCH_TREE to a folder to
// keep it between runs.

#include "../common/AlternatedRounds.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Hueloom::Brookhold;

namespace {

QString treeRoot()
{
    static std::unique_ptr<QTemporaryDir> temporary;
    static QString root;
    if (!root.isEmpty())
        return root;
    root = qEnvironmentVariable("HUELOOM_BENCH_TREE");
    if (root.isEmpty()) {
        temporary.reset(new QTemporaryDir());
        root = temporary->path();
    }
    root += "/tree";
    if (QDir(root).exists())
        return root;
    // 20 folders of 10 sub-folders of 100 files; every tenth file has an
    // extension that no type claims.
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 10; ++b) {
            const QString folder = QString("%1/group%2/set%3").arg(root).arg(a).arg(b);
            QDir().mkpath(folder);
            for (int c = 0; c < 100; ++c) {
                QFile file(QString("%1/item%2.%3").arg(folder).arg(c).arg(c % 10 == 0 ? "zip" : "png"));
                file.open(QIODevice::WriteOnly);
            }
        }
    }
    return root;
}

// The allocator merges the many small blocks a teardown frees only at the
// next large allocation, which would charge that part of the teardown to the
// next opening: one large allocation here lets it happen while untimed.
void settleFreedBlocks()
{
    void *block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// One opening and listing, timed from the repository's creation to the
// count; the teardown is left out.
double openAndListOnce(const QString &root, unsigned &listed)
{
    const ResourceFilter images(ResourceType_Image, true);
    QElapsedTimer timer;
    timer.start();
    RepositorySP repository(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    auto *provider = new DiskRepository();
    repository->setAsset(provider, false);
    repository->setStringIdentifier("Bench");
    provider->setDirectoryPath(root, true);
    provider->setEnabled(true);
    listed = repository->countFilteredResources(images);
    benchmark::DoNotOptimize(listed);
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    repository.reset();
    settleFreedBlocks();
    return seconds;
}

// `find` started, walking the same tree and printing every file; a negative
// time when it failed.
double findOnce(const QString &root, int &listed)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
    if (!find.waitForFinished(60000) || find.exitStatus() != QProcess::NormalExit || find.exitCode() != 0)
        return -1;
    listed = int(find.readAllStandardOutput().count('\n'));
    return double(timer.nsecsElapsed()) * 1e-9;
}

void OpenAndListByType(benchmark::State &state)
{
    const QString root = treeRoot();
    unsigned listed = 0;
    for (auto _ : state)
        state.SetIterationTime(openAndListOnce(root, listed));
    state.counters["images"] = listed;
}
BENCHMARK(OpenAndListByType)->Unit(benchmark::kMillisecond)->UseManualTime();

// The opening against its peer, `find`, in alternated rounds. The
// benchmark's time is the opening's; the counters give the medians of the
// rounds and their ratio.
void OpenBesideFind(benchmark::State &state)
{
    const QString root = treeRoot();
    unsigned images = 0;
    int files = 0;
    BenchmarkSupport::AlternatedRounds rounds;
    for (auto _ : state) {
        if (!rounds.run([&] { return openAndListOnce(root, images); }, [&] { return findOnce(root, files); })) {
            state.SkipWithError("find failed");
            return;
        }
        state.SetIterationTime(rounds.lastSubject());
    }
    const double open = rounds.subjectMedian();
    const double find = rounds.peerMedian();
    state.counters["open_ms"] = open * 1e3;
    state.counters["find_ms"] = find * 1e3;
    state.counters["x_find"] = find > 0 ? open / find : 0;
    state.counters["images"] = images;
    state.counters["files"] = files;
}
BENCHMARK(OpenBesideFind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ResourceTypeInfo::registerBuiltInResourceTypes();
    Manager::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Manager::DestroySingleton();
    return 0;
}
