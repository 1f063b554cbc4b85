// Opening and saving a 3D project of 2,000 parts, 20 looks and 200 small
// textures. The figure is BM_OpenRatio's ratio: opening the saved project
// (container and reader) over a peer that takes Project.xml and Assets.xml
// out of the same container and makes a plain QXmlStreamReader pass over
// them; BM_OpenOverPlainPassRatio's peer is that pass alone, over the two
// documents already in memory. Run them with --benchmark_repetitions=5 for
// their min, median and max.
// The per_part counters give the time per part.
#include "base/Settings.h"
#include "io/slx/ProjectCacheFile.h"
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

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

// The saved project, written once for the opening benchmarks.
struct SavedProject
{
    SavedProject()
    {
        path = QDir(dir.path()).filePath(QStringLiteral("open.slx"));
        {
            SolumtintFile container(path.toStdString());
            std::string error;
            container.create(error);
        }
        OpenGL::ScopedGLContext scope;
        {
            const ProjectSP project = makeProject();
            QString error;
            project->open(path, error, false);
            const Documents docs = writeDocuments(*project);
            project->projectFile()->writeFile(QStringLiteral("Project.xml"), docs.project);
            project->projectFile()->writeFile(QStringLiteral("Assets.xml"), docs.assets);
            project->saveTextures(nullptr);
        }
        // The first opening makes the project's cache file; the timed ones
        // find it, as a user's next opening does.
        const ProjectSP first(new Project());
        QString error;
        if (first->open(path, error, true))
            XMLProjectReader reader(first);
        cachePath = ProjectCacheFile(path).path();
    }
    // The cache file lives among the user's own: it goes with the project.
    ~SavedProject() { QFile::remove(cachePath); }

    QTemporaryDir dir;
    QString path;
    QString cachePath;
};

const QString &savedContainer()
{
    static const SavedProject saved;
    return saved.path;
}

// Opening the saved project as the program does: the container, then the reader.
ProjectSP openProject(const QString &path)
{
    ProjectSP project(new Project());
    QString error;
    if (!project->open(path, error, true))
        return ProjectSP();
    XMLProjectReader reader(project);
    if (reader.hasError() || project->parts().size() != kParts || project->looks().size() != kLooks)
        return ProjectSP();
    return project;
}

// The peer: both documents' bytes out of the container and a plain stream
// pass over each.
qint64 peerOpen(const QString &path)
{
    SolumtintFile container(path.toStdString());
    std::string error;
    QByteArray assets;
    QByteArray project;
    if (!container.open(error, true) || !container.readWholeFile(error, "Assets.xml", assets)
        || !container.readWholeFile(error, "Project.xml", project))
        return -1;
    const qint64 assetsSeen = plainPass(assets);
    const qint64 projectSeen = plainPass(project);
    return assetsSeen < 0 || projectSeen < 0 ? -1 : assetsSeen + projectSeen;
}

void BM_Open(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    const QString &path = savedContainer();
    for (auto _ : state) {
        ProjectSP project = openProject(path);
        if (!project) {
            state.SkipWithError("the project did not open");
            break;
        }
        // Freeing the project is not part of opening it.
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    reportPerPart(state);
}

void BM_PeerOpen(benchmark::State &state)
{
    const QString &path = savedContainer();
    for (auto _ : state) {
        if (peerOpen(path) < 0) {
            state.SkipWithError("the peer did not read the project");
            break;
        }
    }
    reportPerPart(state);
}

// Both sides in one run on the same container, the order swapped every
// iteration so neither always finds the caches warmed by the other. The
// ratio is the opening's time over the peer's. peer() returns what it saw,
// or -1 when it failed.
template <typename Peer>
void runOpenRatio(benchmark::State &state, const Peer &peer)
{
    OpenGL::ScopedGLContext scope;
    const QString &path = savedContainer();
    using Clock = std::chrono::steady_clock;
    double peerTime = 0.0;
    double ours = 0.0;
    bool peerFirst = true;
    for (auto _ : state) {
        ProjectSP project;
        qint64 seen = 0;
        const auto timePeer = [&] {
            const auto start = Clock::now();
            seen = peer(path);
            peerTime += std::chrono::duration<double>(Clock::now() - start).count();
        };
        const auto timeOurs = [&] {
            const auto start = Clock::now();
            project = openProject(path);
            ours += std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (peerFirst) {
            timePeer();
            timeOurs();
        } else {
            timeOurs();
            timePeer();
        }
        peerFirst = !peerFirst;
        if (!project || seen < 0) {
            state.SkipWithError(project ? "the peer did not read the project" : "the project did not open");
            break;
        }
        benchmark::DoNotOptimize(seen);
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["peer_ms"] = peerTime * 1000.0 / iterations;
    state.counters["open_ms"] = ours * 1000.0 / iterations;
    state.counters["ratio"] = peerTime > 0.0 ? ours / peerTime : 0.0;
}

void BM_OpenRatio(benchmark::State &state)
{
    runOpenRatio(state, peerOpen);
}

// The same opening over the least any reader does: a plain stream pass over
// the two XML files, their bytes already in memory.
void BM_OpenOverPlainPassRatio(benchmark::State &state)
{
    QByteArray assets;
    QByteArray project;
    {
        SolumtintFile container(savedContainer().toStdString());
        std::string error;
        if (!container.open(error, true) || !container.readWholeFile(error, "Assets.xml", assets)
            || !container.readWholeFile(error, "Project.xml", project)) {
            state.SkipWithError("the documents did not read");
            return;
        }
    }
    runOpenRatio(state, [&](const QString &) {
        const qint64 assetsSeen = plainPass(assets);
        const qint64 projectSeen = plainPass(project);
        return assetsSeen < 0 || projectSeen < 0 ? qint64(-1) : assetsSeen + projectSeen;
    });
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// A project opened right after the one before was closed, as a user opens
// the next: what the allocator does with the freed project at the opening's
// first large allocation is the opening's cost here. The peer is the plain
// pass over the documents in memory, run while the project is open. The
// counters are medians, in wall and in process CPU time.
void BM_OpenAfterCloseOverPlainPassRatio(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    const QString &path = savedContainer();
    const Documents &docs = documents();
    using Clock = std::chrono::steady_clock;
    std::vector<double> openWall;
    std::vector<double> openCpu;
    std::vector<double> peerWall;
    std::vector<double> peerCpu;
    ProjectSP project = openProject(path);
    for (auto _ : state) {
        auto start = Clock::now();
        double cpu = cpuSeconds();
        const qint64 seen = plainPass(docs.assets) + plainPass(docs.project);
        peerCpu.push_back(cpuSeconds() - cpu);
        peerWall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(seen);
        project.reset();
        start = Clock::now();
        cpu = cpuSeconds();
        project = openProject(path);
        openCpu.push_back(cpuSeconds() - cpu);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        openWall.push_back(wall);
        state.SetIterationTime(wall);
        if (!project) {
            state.SkipWithError("the project did not open");
            break;
        }
    }
    project.reset();
    state.counters["open_ms"] = median(openWall) * 1000.0;
    state.counters["peer_ms"] = median(peerWall) * 1000.0;
    state.counters["ratio"] = median(peerWall) > 0.0 ? median(openWall) / median(peerWall) : 0.0;
    state.counters["open_cpu_ms"] = median(openCpu) * 1000.0;
    state.counters["peer_cpu_ms"] = median(peerCpu) * 1000.0;
    state.counters["ratio_cpu"] = median(peerCpu) > 0.0 ? median(openCpu) / median(peerCpu) : 0.0;
}

double smallest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(BM_PlainStreamPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocuments)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(ContainerFixture, Save)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerOpen)->Unit(benchmark::kMillisecond);
// An even count, so that each order runs as often as the other.
BENCHMARK(BM_OpenRatio)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);
BENCHMARK(BM_OpenOverPlainPassRatio)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);
BENCHMARK(BM_OpenAfterCloseOverPlainPassRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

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
