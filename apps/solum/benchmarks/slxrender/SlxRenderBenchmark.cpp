// Cost of the 3D project renderer: a full render of a 1280 x 1080 look of
// a project with 200 parts, and thumbnails of 20 looks. The passes are
// generated once (fixed pattern) into a real container; every measured
// render runs every stage and waits for the GPU. The counters report the
// time per frame or thumbnail and the GPU bytes per pixel of the buffers.

#include "base/Logging.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureManager.h"
#include "renderer/slx/ProjectRenderer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace {

const QSize kFrame(1280, 1080);
const int kParts = 200;
const int kLooks = 20;

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 200 parts on a 20 x 10 grid of tiles, each with a UV pass over its tile;
// one light over the whole frame; the view's alpha.
struct BenchProject
{
    BenchProject()
    {
        path = folder.filePath(QStringLiteral("bench.slx"));
        {
            SolumtintFile container(path.toStdString());
            std::string error;
            container.create(error);
        }
        project = ProjectSP(new Project());
        SqlProjectFile *file = new SqlProjectFile(path);
        QString error;
        file->open(&error, false);
        project->setProjectFile(file);
        project->setSize(kFrame);
        project->setReflectionsEnabled(false);
        view = ViewSP(new View());
        view->setStringIdentifier(QStringLiteral("front"));
        view->setStartFrame(1);
        project->setViews({view});
        project->setCurrentView(view);
        project->setCurrentFrame(1);
        QList<PartSP> parts;
        const int tileWidth = kFrame.width() / 20;
        const int tileHeight = kFrame.height() / 10;
        for (int i = 0; i < kParts; ++i) {
            PartSP part(new Part());
            part->setIdentifier(i + 1);
            part->setStringIdentifier(QString::number(i + 1));
            part->setName(QStringLiteral("Part %1").arg(i + 1));
            parts << part;
            QImage uv(kFrame, QImage::Format_ARGB32);
            uv.fill(Qt::transparent);
            const QRect tile((i % 20) * tileWidth + 2, (i / 20) * tileHeight + 2, tileWidth - 4, tileHeight - 4);
            for (int y = tile.top(); y <= tile.bottom(); ++y)
                for (int x = tile.left(); x <= tile.right(); ++x)
                    uv.setPixel(
                        x, y,
                        qRgba((x - tile.left()) * 255 / tile.width(), (y - tile.top()) * 255 / tile.height(), 0, 255));
            file->writeFile(QStringLiteral("Views/front/Materials/%1/UV_0001.png").arg(i + 1), png(uv));
        }
        project->setParts(parts);
        LightSP light(new Light());
        light->setStringIdentifier(QStringLiteral("1"));
        project->setLights({light});
        QImage lightPass(kFrame, QImage::Format_ARGB32);
        for (int y = 0; y < kFrame.height(); ++y)
            for (int x = 0; x < kFrame.width(); ++x)
                lightPass.setPixel(x, y, qRgba(128 + x % 100, 128 + y % 100, 200, 255));
        file->writeFile(QStringLiteral("Views/front/Lights/1/LightPass_0001.png"), png(lightPass));
        QImage alpha(kFrame, QImage::Format_ARGB32);
        alpha.fill(qRgba(255, 0, 0, 255));
        file->writeFile(QStringLiteral("Views/front/ProjectPasses/Alpha_0001.png"), png(alpha));

        LookSP working = project->workingLook();
        working->initFromProject();
        working->lightStates().first()->setEffectiveColor(QVector4D(1, 1, 1, 1));
        for (int l = 0; l < kLooks; ++l) {
            LookSP look(new Look(*working, project.data(), nullptr));
            for (int i = 0; i < kParts; ++i) {
                MaterialSP material(new Material());
                material->setColor(QColor::fromHsv((i * 7 + l * 37) % 360, 200, 220));
                look->partStates()[i]->setEffectiveMaterial(material);
            }
            looks << look;
        }
        // Decode every pass once: the renders measure the GPU work.
        project->initializeTexturesForRendering(true, nullptr);
    }

    QTemporaryDir folder;
    QString path;
    ProjectSP project;
    ViewSP view;
    QVector<LookSP> looks;
};

BenchProject &benchProject()
{
    static BenchProject instance;
    return instance;
}

void finish()
{
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions())
        gl->glFinish();
}

// Every stage of every iteration runs: the alternating switch of an option
// that draws nothing here changes all four stage hashes.
void BM_RenderLook1280x1080With200Parts(benchmark::State &state)
{
    BenchProject &bench = benchProject();
    ProjectRenderer renderer(bench.project, kFrame);
    renderer.setOutputColorSpace(Colors::sRGB);
    renderer.renderLook(bench.looks.first());
    finish();
    int i = 0;
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        renderer.setRenderOptions(++i % 2 ? -1 : (-1 & ~ProjectRenderer::eWatermarkOption));
        timer.start();
        renderer.renderLook(bench.looks.first());
        finish();
        nanoseconds += timer.nsecsElapsed();
    }
    state.counters["ms_per_frame"] = double(nanoseconds) * 1e-6 / double(state.iterations());
    state.counters["gpu_bytes_per_pixel"] = double(renderer.bufferBytes()) / double(kFrame.width() * kFrame.height());
}
BENCHMARK(BM_RenderLook1280x1080With200Parts)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty look thumbnails of 128 x 108, each read back as an image.
void BM_TwentyLookThumbnails(benchmark::State &state)
{
    BenchProject &bench = benchProject();
    ProjectRenderer renderer(bench.project, QSize(128, 108));
    renderer.setOutputColorSpace(Colors::sRGB);
    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        timer.start();
        for (const LookSP &look : bench.looks) {
            renderer.renderLook(look);
            benchmark::DoNotOptimize(renderer.outputImage());
        }
        nanoseconds += timer.nsecsElapsed();
    }
    state.counters["ms_per_thumbnail"] = double(nanoseconds) * 1e-6 / double(state.iterations() * kLooks);
    state.counters["gpu_bytes_per_pixel"] = double(renderer.bufferBytes()) / double(128 * 108);
}
BENCHMARK(BM_TwentyLookThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    OpenGL::ContextProvider::CreateSingleton();
    OpenGL::TextureManager::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    {
        OpenGL::ScopedGLContext scope;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    // The project, its textures and the shared programs go with the process.
    std::_Exit(0);
}
