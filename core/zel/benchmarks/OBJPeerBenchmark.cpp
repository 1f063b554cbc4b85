// tinyobjloader, Debian's OBJ parser, reading the same generated file as
// BM_OBJRead: the ratio of the two times is the figure. The counts of both
// are compared, and the first and last faces' values, before timing.
#include "ModelBuilderInspector.h"
#include "OBJBenchmarkFile.h"

#include "gl/InstanceData.h"
#include "model/ModelBuilder.h"
#include "model/OBJReader.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <string>

using namespace Oberline::Zel;

namespace {

bool readPeer(tinyobj::attrib_t &attrib, std::vector<tinyobj::shape_t> &shapes)
{
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    std::string error;
    const std::string path = ModelBenchmark::objFile().toStdString();
    return tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, path.c_str(), nullptr, false);
}

// Our reader and the peer agree on the counts and on the corners' values.
bool sameAsOurs(const tinyobj::attrib_t &attrib, const std::vector<tinyobj::shape_t> &shapes)
{
    QFile file(ModelBenchmark::objFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    ModelBuilder builder;
    QString error;
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (!readOBJIntoBuilder(&file, folder, folder, builder, InstanceData(QStringLiteral("OBJMaterial")), error))
        return false;
    ModelBuilderInspector inspect(builder);
    if (shapes.size() != 1)
        return false;
    const tinyobj::mesh_t &mesh = shapes[0].mesh;
    const std::vector<float> positions = inspect.values(QStringLiteral("va_Vertex"));
    const std::vector<float> texCoords = inspect.values(QStringLiteral("va_TexCoord"));
    const std::vector<quint32> positionIndices = inspect.indices(QStringLiteral("va_Vertex"));
    const std::vector<quint32> texIndices = inspect.indices(QStringLiteral("va_TexCoord"));
    if (mesh.num_face_vertices.size() != inspect.faceCounts().size() || positions.size() != attrib.vertices.size()
        || texCoords.size() != attrib.texcoords.size() || attrib.normals.size() != 3
        || positionIndices.size() != mesh.indices.size())
        return false;
    for (size_t c : {size_t(0), mesh.indices.size() / 2, mesh.indices.size() - 1}) {
        if (int(positionIndices[c]) != mesh.indices[c].vertex_index
            || int(texIndices[c]) != mesh.indices[c].texcoord_index)
            return false;
        for (int k = 0; k < 3; ++k)
            if (positions[3 * positionIndices[c] + size_t(k)]
                != attrib.vertices[3 * size_t(mesh.indices[c].vertex_index) + size_t(k)])
                return false;
    }
    return true;
}

void BM_OBJReadPeerTinyObjLoader(benchmark::State &state)
{
    if (ModelBenchmark::objFile().isEmpty()) {
        state.SkipWithError("the OBJ file cannot be written");
        return;
    }
    {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        if (!readPeer(attrib, shapes) || !sameAsOurs(attrib, shapes)) {
            state.SkipWithError("the two readers disagree");
            return;
        }
    }
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        if (!readPeer(attrib, shapes) || shapes.empty()
            || shapes[0].mesh.num_face_vertices.size() != size_t(ModelBenchmark::kTriangles)) {
            state.SkipWithError("wrong counts");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * ModelBenchmark::kTriangles);
}
BENCHMARK(BM_OBJReadPeerTinyObjLoader)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
