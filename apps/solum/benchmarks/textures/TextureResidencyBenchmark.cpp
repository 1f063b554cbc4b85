// Cost of the texture budgets: moving pixels from the GPU to RAM and back,
// and from RAM to the paging file and back. Bytes per second are the pixels
// of level 0 moved by one step.

#include "base/Logging.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using OpenGL::Texture;

namespace {

QImage noiseImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    quint32 state = 12345u;
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = state;
        }
    }
    return image;
}

struct Fixture
{
    explicit Fixture(int side)
        : texture(QStringLiteral("benchmark"), noiseImage(side), true)
        , bytes(qint64(side) * side * 4)
    {
    }
    OpenGL::TextureData &data() { return *texture.textureData(); }

    Texture texture;
    qint64 bytes;
};

// GPU to RAM: a read-back of the pixels and the shrink of the GPU storage.
void BM_EvictGpuToRam(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.texture.lockInGpu();
        fixture.texture.unlockInGpu(true); // no cached copy: eviction reads back
        state.ResumeTiming();
        Texture::ensureMemoryLimitsFullfiled(0);
    }
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

// RAM to GPU: the upload when a relocated texture is locked again.
void BM_RestoreRamToGpu(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Texture::ensureMemoryLimitsFullfiled(0);
        state.ResumeTiming();
        fixture.texture.lockInGpu();
        state.PauseTiming();
        fixture.texture.unlockInGpu(false);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

// RAM to the paging file: a relocated texture gives up its RAM copy.
void BM_PageOutRamToFile(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.texture.lockInGpu();
        fixture.texture.unlockInGpu(true); // a changed content needs a new file
        Texture::ensureMemoryLimitsFullfiled(0);
        state.ResumeTiming();
        fixture.data().releaseRam();
    }
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

// The paging file back to RAM.
void BM_PageInFileToRam(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    Fixture fixture(int(state.range(0)));
    Texture::ensureMemoryLimitsFullfiled(0);
    fixture.data().releaseRam();
    for (auto _ : state) {
        fixture.data().loadDataToRam(true);
        state.PauseTiming();
        fixture.data().releaseRam(); // the file is kept: nothing is written
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

} // namespace

BENCHMARK(BM_EvictGpuToRam)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreRamToGpu)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOutRamToFile)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageInFileToRam)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// The application and the provider live around the whole run and go in
// order: textures, the provider's contexts, then the application.
int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    OpenGL::ContextProvider::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    {
        OpenGL::ScopedGLContext scope;
        benchmark::RunSpecifiedBenchmarks();
        Texture::ReleaseStaticTextures();
    }
    benchmark::Shutdown();
    OpenGL::ContextProvider::DestroySingleton();
    return 0;
}
