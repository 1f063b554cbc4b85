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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
// time when it failed. It is spawned without forking this process: a fork
// marks every page of our heap copy-on-write, and the next opening would pay
// a page fault for each page it writes, a cost of the peer's start and none
// of the opening's.
double findOnce(const QString &root, int &listed)
{
    const QByteArray folder = QFile::encodeName(root);
    char find[] = "find";
    char type[] = "-type";
    char regular[] = "f";
    char *arguments[] = {find, const_cast<char *>(folder.constData()), type, regular, nullptr};
    QElapsedTimer timer;
    timer.start();
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, find, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    int lines = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t length = ::read(output[0], buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        lines += int(std::count(buffer, buffer + length, '\n'));
    }
    ::close(output[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    listed = lines;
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
