// Opening and saving a 3D project of 2,000 parts, 20 looks and 200 small
// textures, against a plain QXmlStreamReader pass over the same Project.xml
// and Assets.xml. The figure is the ratio of the plain pass's time to the
// project reader's (reading at least half as fast gives 0.5 or more); the
// per_part counters give the time per part.
#include "base/Settings.h"
#include "io/slx/ProjectFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/XMLProjectReader.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/slx/Project.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <chrono>
#include <cstdio>
#include <random>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace {

constexpr int kParts = 2000;
constexpr int kGroups = 40;
constexpr int kLooks = 20;
constexpr int kTextures = 200;
constexpr int kMaterials = 200;

// The project, generated once from a fixed seed.
ProjectSP makeProject()
{
    std::mt19937 random(44);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ProjectSP project(new Project());
    Project &p = *project;
    p.setName(QStringLiteral("Benchmark"));
    p.setSize(QSize(1920, 1080));

    QList<PartGroupSP> groups;
    for (int g = 0; g < kGroups; ++g) {
        PartGroupSP group(new PartGroup(&p));
        group->setIdentifier(10000 + g);
        group->setName(QStringLiteral("Group %1").arg(g));
        group->setStringIdentifier(QStringLiteral("group%1").arg(g));
        group->insertToParent(p.partTree().data(), -1);
        groups.append(group);
    }
    QList<PartSP> parts;
    for (int i = 0; i < kParts; ++i) {
        PartSP part(new Part(&p));
        part->setIdentifier(i + 1);
        part->setName(QStringLiteral("Part %1").arg(i + 1));
        part->setStringIdentifier(QStringLiteral("mesh_%1").arg(i + 1));
        part->setOpacity(unit(random));
        part->setTextureRotate(unit(random) * 360.0f);
        part->setMetadata({{QStringLiteral("index"), i}});
        part->insertToParent(groups.at(i % kGroups).data(), -1);
        parts.append(part);
    }
    p.setParts(parts);
    p.setPartGroups(groups);

    QVector<TextureSP> textures = p.textures();
    for (int t = 0; t < kTextures; ++t) {
        QImage image(8, 8, QImage::Format_RGBA8888);
        image.fill(QColor::fromRgbF(unit(random), unit(random), unit(random)));
        TextureSP texture(new Texture());
        texture->setIdentifier(t + 1);
        texture->setName(QStringLiteral("texture%1").arg(t + 1));
        texture->setFilename(texture->name() + QStringLiteral(".png"));
        texture->setTexture(OpenGL::Texture(texture->name(), image, true));
        texture->setSaved(false);
        textures.append(texture);
    }
    p.setTextures(textures);

    QVector<MaterialSP> materials;
    for (int m = 0; m < kMaterials; ++m) {
        MaterialSP material(new Material());
        material->setIdentifier(m + 1);
        material->setName(QStringLiteral("Material %1").arg(m + 1));
        material->setColor(QColor::fromRgbF(unit(random), unit(random), unit(random)));
        material->textureSetup()->setTexture(textures.at(1 + m % kTextures));
        materials.append(material);
    }
    p.setMaterials(materials);

    QVector<LookSP> looks;
    for (int l = 0; l < kLooks; ++l) {
        LookSP look(new Look(&p));
        look->setIdentifier(l + 1);
        look->setName(QStringLiteral("Look %1").arg(l + 1));
        look->initFromProject();
        for (const PartStateSP &state : look->partStates())
            state->setMaterial(materials.at(int(random() % kMaterials)));
        looks.append(look);
    }
    p.setLooks(looks);
    return project;
}

struct Documents
{
    QByteArray project;
    QByteArray assets;
};

Documents writeDocuments(Project &project)
{
    Documents documents;
    QBuffer projectBuffer(&documents.project);
    projectBuffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeProject(&projectBuffer, false, nullptr);
    QBuffer assetsBuffer(&documents.assets);
    assetsBuffer.open(QIODevice::WriteOnly);
    XMLProjectWriter(&project).writeAssets(&assetsBuffer, nullptr);
    return documents;
}

const Documents &documents()
{
    static const Documents built = [] {
        const ProjectSP project = makeProject();
        return writeDocuments(*project);
    }();
    return built;
}

// The time per part: the iteration's time divided among the parts.
void reportPerPart(benchmark::State &state)
{
    state.counters["per_part"]
        = benchmark::Counter(kParts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What any reader has to do at the least: every token, every attribute's text.
qint64 plainPass(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    qint64 seen = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                seen += attribute.value().size();
        }
    }
    return reader.hasError() ? -1 : seen;
}

void BM_PlainStreamPass(benchmark::State &state)
{
    const Documents &docs = documents();
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainPass(docs.assets));
        benchmark::DoNotOptimize(plainPass(docs.project));
    }
    reportPerPart(state);
}

void BM_ReadDocuments(benchmark::State &state)
{
    const Documents &docs = documents();
    for (auto _ : state) {
        ProjectSP project(new Project());
        {
            XMLProjectReader reader(project, docs.assets, docs.project);
            if (reader.hasError() || project->parts().size() != kParts || project->looks().size() != kLooks) {
                state.SkipWithError("the project did not read back");
                break;
            }
        }
        // Freeing the project is not part of opening it.
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    reportPerPart(state);
}

// Both sides in one run on the same bytes; the ratio is the figure asked for.
void BM_ReadRatio(benchmark::State &state)
{
    const Documents &docs = documents();
    double plain = 0.0;
    double ours = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainPass(docs.assets));
        benchmark::DoNotOptimize(plainPass(docs.project));
        const auto middle = std::chrono::steady_clock::now();
        ProjectSP project(new Project());
        {
            XMLProjectReader reader(project, docs.assets, docs.project);
            benchmark::DoNotOptimize(project->parts().size());
        }
        const auto end = std::chrono::steady_clock::now();
        project.reset();
        plain += std::chrono::duration<double>(middle - start).count();
        ours += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["plain_ms"] = plain * 1000.0 / double(state.iterations());
    state.counters["reader_ms"] = ours * 1000.0 / double(state.iterations());
    state.counters["ratio"] = ours > 0.0 ? plain / ours : 0.0;
}

class ContainerFixture : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State &) override
    {
        m_path = QDir(m_dir.path()).filePath(QStringLiteral("benchmark.slx"));
    }

    QString newContainer()
    {
        QFile::remove(m_path);
        SolumtintFile container(m_path.toStdString());
        std::string error;
        container.create(error);
        return m_path;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// Writing both documents and the 200 textures into a new container.
BENCHMARK_DEFINE_F(ContainerFixture, Save)(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    for (auto _ : state) {
        state.PauseTiming();
        const ProjectSP project = makeProject();
        QString error;
        project->open(newContainer(), error, false);
        state.ResumeTiming();
        const Documents docs = writeDocuments(*project);
        const bool written = project->projectFile()->writeFile(QStringLiteral("Project.xml"), docs.project)
                             && project->projectFile()->writeFile(QStringLiteral("Assets.xml"), docs.assets)
                             && project->saveTextures(nullptr);
        if (!written) {
            state.SkipWithError("saving failed");
            break;
        }
        state.PauseTiming();
        project->setProjectFile(nullptr);
        state.ResumeTiming();
    }
    reportPerPart(state);
}

// Opening the container and reading the project from it.
BENCHMARK_DEFINE_F(ContainerFixture, Open)(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    {
        const ProjectSP project = makeProject();
        QString error;
        project->open(newContainer(), error, false);
        const Documents docs = writeDocuments(*project);
        project->projectFile()->writeFile(QStringLiteral("Project.xml"), docs.project);
        project->projectFile()->writeFile(QStringLiteral("Assets.xml"), docs.assets);
        project->saveTextures(nullptr);
    }
    for (auto _ : state) {
        ProjectSP project(new Project());
        QString error;
        if (!project->open(m_path, error, true)) {
            state.SkipWithError("opening failed");
            break;
        }
        {
            XMLProjectReader reader(project);
            if (reader.hasError() || project->parts().size() != kParts) {
                state.SkipWithError("the project did not read back");
                break;
            }
        }
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    reportPerPart(state);
}

} // namespace

BENCHMARK(BM_PlainStreamPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocuments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(ContainerFixture, Save)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_REGISTER_F(ContainerFixture, Open)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Settings::CreateSingleton();
    OpenGL::ContextProvider::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
