// The model builder's readers and triangulator. OBJ reading: the generated
// 1,000,000-triangle file read into a builder (parse only, the part that
// compares with a plain OBJ parser), and read plus the CPU half of the upload
// (welding, triangulation, normals). Triangulation: ear clipping of polygons
// with up to 100,000 vertices, fitted against n^2. Run from the build folder.
#include "ModelBuilderInspector.h"
#include "OBJBenchmarkFile.h"

#include "gl/InstanceData.h"
#include "model/ModelBuilder.h"
#include "model/OBJReader.h"
#include "model/Triangulation.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Oberline::Zel;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

bool readInto(ModelBuilder &builder)
{
    QFile file(ModelBenchmark::objFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString error;
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    return readOBJIntoBuilder(&file, folder, folder, builder, InstanceData(QStringLiteral("OBJMaterial")), error);
}

void BM_OBJRead(benchmark::State &state)
{
    qInstallMessageHandler(&quiet);
    if (ModelBenchmark::objFile().isEmpty()) {
        state.SkipWithError("the OBJ file cannot be written");
        return;
    }
    for (auto _ : state) {
        ModelBuilder builder;
        if (!readInto(builder)) {
            state.SkipWithError("the OBJ file cannot be read");
            return;
        }
        ModelBuilderInspector inspect(builder);
        if (inspect.faceCounts().size() != size_t(ModelBenchmark::kTriangles)
            || inspect.values(QStringLiteral("va_Vertex")).size() != size_t(3 * ModelBenchmark::kVertices)) {
            state.SkipWithError("wrong counts");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * ModelBenchmark::kTriangles);
}
BENCHMARK(BM_OBJRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OBJReadAndPrepare(benchmark::State &state)
{
    qInstallMessageHandler(&quiet);
    for (auto _ : state) {
        ModelBuilder builder;
        if (!readInto(builder)) {
            state.SkipWithError("the OBJ file cannot be read");
            return;
        }
        ModelBuilderInspector inspect(builder);
        if (!inspect.prepare(QStringLiteral("va_Vertex"))
            || inspect.drawIndices().size() != size_t(3 * ModelBenchmark::kTriangles)
            || inspect.gpuValues(QStringLiteral("va_Vertex")).size() != size_t(3 * ModelBenchmark::kVertices)) {
            state.SkipWithError("wrong upload preparation");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * ModelBenchmark::kTriangles);
}
BENCHMARK(BM_OBJReadAndPrepare)->Unit(benchmark::kMillisecond)->Iterations(2);

// Polygons of n vertices: a circle (every corner an ear) and a star whose
// inner corners are reflex (ears alternate, and the blocking test meets
// points near every candidate).
std::vector<float> polygon(int n, bool star)
{
    std::vector<float> positions;
    positions.reserve(size_t(3 * n));
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const double radius = star && (i % 2) ? 0.8 : 1.0;
        positions.insert(positions.end(), {float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.0f});
    }
    return positions;
}

void triangulate(benchmark::State &state, bool star)
{
    qInstallMessageHandler(&quiet);
    const int n = int(state.range(0));
    const std::vector<float> positions = polygon(n, star);
    std::vector<int> indices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        indices[size_t(i)] = i;
    for (auto _ : state) {
        QVector<unsigned int> out;
        Triangulate3D(n, indices.data(), positions.data(), out);
        if (out.size() != 3 * (n - 2)) {
            state.SkipWithError("wrong triangle count");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_TriangulateCircle(benchmark::State &state)
{
    triangulate(state, false);
}
void BM_TriangulateStar(benchmark::State &state)
{
    triangulate(state, true);
}
BENCHMARK(BM_TriangulateCircle)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_TriangulateStar)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oNSquared);

} // namespace
