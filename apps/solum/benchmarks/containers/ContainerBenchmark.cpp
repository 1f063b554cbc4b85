// Stored-file throughput of an encrypted project container against the same
// container code on an unencrypted database: 200 MB in 10 MiB entries.
#include "io/slx/SolumtintFile.h"
#include "io/slx/SolumtintIOPrivateImpl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <random>

using namespace Hueloom::Solum;

namespace {

constexpr int kChunk = 10 * 1024 * 1024;
constexpr int kChunks = 20;

// The container classes' own code with the cipher left out.
class PlainContainerImpl : public SolumtintIOPrivateImpl
{
public:
    using SolumtintIOPrivateImpl::SolumtintIOPrivateImpl;
    std::string cipherName() const override { return std::string(); }
    quint32 magic() const override { return magicFromLetters("PLNC"); }
};

class PlainContainer : public SolumtintIO
{
public:
    explicit PlainContainer(const std::string &path)
        : SolumtintIO(new PlainContainerImpl(path))
    {
    }
};

const QByteArray &chunk()
{
    static const QByteArray bytes = [] {
        QByteArray b(kChunk, '\0');
        std::mt19937 random(7);
        for (char &c : b)
            c = char(random());
        return b;
    }();
    return bytes;
}

template <typename Container>
void writeThenRead(benchmark::State &state)
{
    QTemporaryDir dir;
    int round = 0;
    QByteArray buffer(kChunk, '\0');
    for (auto _ : state) {
        const std::string path = dir.filePath(QStringLiteral("c%1").arg(round++)).toStdString();
        Container container(path);
        std::string error;
        if (!container.create(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < kChunks; ++i)
            container.addFile(error, "Textures/" + std::to_string(i), chunk().constData(), kChunk);
        container.close();
        container.open(error, true);
        for (int i = 0; i < kChunks; ++i)
            benchmark::DoNotOptimize(container.readFile(error, "Textures/" + std::to_string(i), buffer.data(), kChunk));
        container.close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kChunks * kChunk);
}

} // namespace

BENCHMARK_TEMPLATE(writeThenRead, SolumtintFile)->Name("Encrypted/write+read 200MB")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(writeThenRead, PlainContainer)->Name("Plain/write+read 200MB")->Unit(benchmark::kMillisecond)->Iterations(3);
