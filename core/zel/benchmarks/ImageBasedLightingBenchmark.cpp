// Lighting maps of an environment as large as a 512x512 cube map (six faces
// hold 1.57 million texels; the lat-long map here holds 1024x512 = 0.52 million
// at level 0 and is filtered into 1024x512 maps), and texture registration
// through the manager. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
#include "TestGLContext.h"

#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/ImageBasedLighting.h"
#include "gl/SamplerTextureManager.h"
#include "gl/Texture.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Oberline::Zel;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// One application and one context for the whole run; the manager's debug
// lines would otherwise be timed too.
HueloomTest::TestGLContext &context()
{
    static const QtMessageHandler previous = qInstallMessageHandler(&quiet);
    Q_UNUSED(previous);
    static int argc = 1;
    static char name[] = "ZelGLBenchmark";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    static HueloomTest::TestGLContext gl;
    static const bool loaded = gl.isValid() && initializeGLFunctions();
    Q_UNUSED(loaded);
    return gl;
}

// A fixed-seed environment with a bright spot, so the filters have work to do.
std::unique_ptr<Texture> environment(int width, int height)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> texels;
    texels.reserve(size_t(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float spot = std::hypot(float(x - width / 3), float(y - height / 2)) < 20.0f ? 20.0f : 0.0f;
            texels.insert(texels.end(), {noise(random) + spot, noise(random) + 0.3f, noise(random) + 0.5f, 1.0f});
        }
    auto texture = std::make_unique<Texture>(nullptr);
    texture->create2D(GL_TEXTURE_2D, GL_RGBA16F, width, height);
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
    zgl::glGenerateMipmap(GL_TEXTURE_2D);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

void prefilter(benchmark::State &state, ShadingModel model)
{
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL 3.2 core context");
        return;
    }
    std::unique_ptr<Texture> source = environment(1024, 512);
    const unsigned samples = unsigned(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<Texture> map(CreatePrefilteredLatLongEnvMap(source.get(), 1024, 512, samples, model));
        zgl::glFinish();
        benchmark::DoNotOptimize(map.get());
    }
}

void BM_IrradianceMap(benchmark::State &state)
{
    prefilter(state, ShadingLambertianDiffuse);
}

void BM_PrefilteredSpecularMap(benchmark::State &state)
{
    prefilter(state, ShadingPhysicallyBased);
}

void BM_BrdfTable(benchmark::State &state)
{
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL 3.2 core context");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<Texture> table(CreatePreintegratedBRDFTable(128, 128, 10, ShadingPhysicallyBased));
        zgl::glFinish();
        benchmark::DoNotOptimize(table.get());
    }
}

// Outside textures handed to the manager: token, tables and hooks only.
void BM_RegisterTextures(benchmark::State &state)
{
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL 3.2 core context");
        return;
    }
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<SamplerTextureManager>();
        std::vector<Texture *> textures;
        for (int i = 0; i < count; ++i)
            textures.push_back(new Texture(nullptr));
        state.ResumeTiming();
        for (Texture *texture : textures)
            benchmark::DoNotOptimize(manager->tokenForTexture(texture));
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Colour textures made and registered on demand.
void BM_RegisterColourTextures(benchmark::State &state)
{
    if (!context().isValid()) {
        state.SkipWithError("no OpenGL 3.2 core context");
        return;
    }
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<SamplerTextureManager>();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(manager->textureForColor(QColor::fromRgb(QRgb(0xFF000000u | quint32(i)))));
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_IrradianceMap)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrefilteredSpecularMap)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BrdfTable)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RegisterTextures)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterColourTextures)->Arg(2000)->Unit(benchmark::kMillisecond);
