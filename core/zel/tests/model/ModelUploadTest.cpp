/*
 * Uploads built models into a live GL context and checks the drawables that come out: index type,
 * draw commands, material data and instance data. A small strip mesh is fed to a ModelBuilder,
 * uploaded into a GPUModel with an instance matrix, and its index buffer is read back from GL.
 * ModelBuilderInspector exposes what the builder prepared on the CPU side, so both sides can be
 * compared. The fixture creates the shared context on first use and clears pending GL errors
 * before each test.
 */
#include "MessageCapture.h"
#include "ModelBuilderInspector.h"
#include "ModelGLFixture.h"

#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/TextureManager.h"
#include "model/ModelBuilder.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Type code given both for the attribute's storage and for the values handed in, which are floats
// in either case.
constexpr unsigned kFloat = 0x1406;

// A strip of quads with n + 1 distinct positions per row: (n + 1) * 2 vertices.
void fillStrip(ModelBuilder &builder, int quads)
{
    // Positions go in column by column, so the vertex at column i and row r has index 2 * i + r.
    // The index formula below relies on this order.
    std::vector<float> positions;
    for (int i = 0; i <= quads; ++i)
        for (int row = 0; row < 2; ++row)
            positions.insert(positions.end(), {float(i), float(row), 0.0f});
    std::vector<quint32> counts(size_t(quads), 4);
    std::vector<quint32> indices;
    // Walks round each quad: lower left, lower right, upper right, upper left. With two quads the
    // lists are 0 2 3 1 and 2 4 5 3, so the quads share vertices 2 and 3.
    for (int i = 0; i < quads; ++i)
        indices.insert(indices.end(), {quint32(2 * i), quint32(2 * i + 2), quint32(2 * i + 3), quint32(2 * i + 1)});
    // Faces are numbered in the order their vertex counts are added, starting at 0.
    std::vector<quint32> faces;
    for (int i = 0; i < quads; ++i)
        faces.push_back(quint32(i));
    builder.createMaterialGroup(QStringLiteral("strip"), InstanceData(QStringLiteral("OBJMaterial")), -1, 0);
    builder.addVertexCountsToFaces(counts.size(), counts.data());
    builder.addFacesToMaterialGroup(QStringLiteral("strip"), faces.size(), faces.data(), QStringLiteral("object"));
    builder.createVertexAttribute(QStringLiteral("va_Vertex"), 3, kFloat, 0, 0);
    // The size passed here counts single floats, not vertices: one quad has 4 positions and passes
    // 12.
    builder.addValuesToVertexAttribute(QStringLiteral("va_Vertex"), positions.size(), positions.data(), kFloat);
    builder.addIndicesToVertexAttribute(QStringLiteral("va_Vertex"), indices.size(), indices.data());
}

InstanceData identityInstance()
{
    InstanceData instance(QStringLiteral("InstanceInfo"));
    // The identity matrix reads the same in row and column order, so the layout does not matter
    // here.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    instance.set(QStringLiteral("ModelMatrix"), identity, sizeof(identity));
    return instance;
}

// The index buffer of a drawable as GL holds it.
std::vector<unsigned> readIndices(DrawBuffers *buffers)
{
    const QSharedPointer<BufferObject> index = buffers->indexBO();
    const int count = buffers->numIndexes();
    std::vector<unsigned> out(static_cast<size_t>(count));
    // The copy target is used because the element array binding belongs to the bound vertex array
    // object, which this read must not disturb.
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, index->getBO());
    if (buffers->indexType() == GL_UNSIGNED_SHORT) {
        // Short indices are read into a buffer of their own width and then widened, so callers can
        // compare plain unsigned values whichever type was uploaded.
        std::vector<unsigned short> shorts(static_cast<size_t>(count));
        zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * 2), shorts.data());
        out.assign(shorts.begin(), shorts.end());
    } else {
        zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * 4), out.data());
    }
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return out;
}

} // namespace

using ModelUploadTest = ModelGLFixture;

TEST_F(ModelUploadTest, IndexTypeFollowsTheVertexCount)
{
    // 32766 quads: 65534 vertices; 32767 quads: 65536 vertices; one more
    // vertex for exactly 65535 comes from an extra triangle.
    struct Case
    {
        int quads;
        bool extraTriangle;
        unsigned expectedType;
    };
    // These two cases sit on either side of the switch: 65534 vertices get 16-bit indices, 65535
    // get 32-bit ones.
    for (const Case &c : {Case{32766, false, GL_UNSIGNED_SHORT}, Case{32766, true, GL_UNSIGNED_INT}}) {
        ModelBuilder builder;
        fillStrip(builder, c.quads);
        if (c.extraTriangle) {
            // Strip positions have x and y of at least 0, so this one equals none of them and must
            // add a vertex of its own.
            const float far[3] = {-5, -5, 0};
            builder.addValuesToVertexAttribute(QStringLiteral("va_Vertex"), 3, far, kFloat);
            const quint32 count = 3;
            builder.addVertexCountsToFaces(1, &count);
            // The strip fills indices 0 to 2 * quads + 1, so the new position has index 2 * 32766
            // + 2 = 65534.
            const quint32 corner[3] = {0, 1, quint32(2 * c.quads + 2)};
            builder.addIndicesToVertexAttribute(QStringLiteral("va_Vertex"), 3, corner);
            // The strip's faces are numbered 0 to quads - 1, which makes the triangle's number
            // equal to quads.
            const quint32 face = quint32(c.quads);
            builder.addFacesToMaterialGroup(QStringLiteral("strip"), 1, &face, QStringLiteral("object"));
        }
        ModelBuilderInspector inspect(builder);
        GPUModel model;
        builder.upload(&model, identityInstance(), QStringLiteral("va_Vertex"), QString(), GL_STATIC_DRAW,
                       GL_TRIANGLES);
        // Each vertex has three floats, so the division gives the vertex count after preparation,
        // which may differ from the number of positions added.
        const quint64 vertices = inspect.gpuValues(QStringLiteral("va_Vertex")).size() / 3;
        EXPECT_EQ(vertices, c.extraTriangle ? 65535u : 65534u);
        ASSERT_EQ(model.numDrawables(), 1);
        DrawBuffers *buffers = model.drawBuffers(0);
        EXPECT_EQ(buffers->indexType(), c.expectedType) << vertices << " vertices";
        EXPECT_EQ(buffers->numVerts(), int(vertices));
        const std::vector<unsigned> uploaded = readIndices(buffers);
        const std::vector<quint32> prepared = inspect.drawIndices();
        // Equality here shows that storing the indices as shorts lost no value.
        EXPECT_EQ(std::vector<unsigned>(prepared.begin(), prepared.end()), uploaded);
    }
}

TEST_F(ModelUploadTest, MaterialsPerCommandOrIdsInTheInstanceData)
{
    auto make = [](ModelBuilder &builder) {
        fillStrip(builder, 2);
        // Creates the strip group again, now with id 4 and flags 1 in place of -1 and 0. The ids 4
        // and 9 expected further down depend on this second call taking effect.
        builder.createMaterialGroup(QStringLiteral("strip"), InstanceData(QStringLiteral("OBJMaterial")), 4, 1);
        builder.createMaterialGroup(QStringLiteral("other"), InstanceData(QStringLiteral("OBJMaterial")), 9, 3);
        // One face goes to each group, so the two materials need separate draw commands.
        const quint32 a = 0, b = 1;
        builder.addFacesToMaterialGroup(QStringLiteral("strip"), 1, &a, QStringLiteral("object"));
        builder.addFacesToMaterialGroup(QStringLiteral("other"), 1, &b, QStringLiteral("object"));
    };
    {
        // The mask picks the flag bits that keep groups apart: 1 & 1 and 3 & 1 are both 1, so the
        // difference in the second bit does not split the drawable.
        ModelBuilder builder(QSharedPointer<ModelDataStreamAllocator>(), 1);
        make(builder);
        GPUModel model;
        builder.upload(&model, identityInstance(), QStringLiteral("va_Vertex"), QString(), GL_STATIC_DRAW,
                       GL_TRIANGLES);
        ASSERT_EQ(model.numDrawables(), 1) << "flags 1 and 3 under mask 1 share one drawable";
        // One command per material group, with one material entry and one object entry for each
        // command.
        EXPECT_EQ(model.drawBuffers(0)->numDrawCommands(), 2);
        ASSERT_NE(model.materialData(0), nullptr);
        EXPECT_EQ(model.materialData(0)->size(), 2);
        ASSERT_NE(model.objectData(0), nullptr);
        EXPECT_EQ(model.objectData(0)->size(), 2);
        EXPECT_TRUE(model.materialNames().contains(QStringLiteral("other")));
        EXPECT_EQ(model.objectNames(), QStringList{QStringLiteral("object")});

        // A second upload repeats the prepared results into a new drawable.
        ModelBuilderInspector inspect(builder);
        // Taken before the second upload, to show that uploading again leaves the prepared indices
        // unchanged.
        const std::vector<quint32> before = inspect.drawIndices();
        GPUModel again;
        builder.upload(&again, identityInstance(), QStringLiteral("va_Vertex"), QString(), GL_STATIC_DRAW,
                       GL_TRIANGLES);
        ASSERT_EQ(again.numDrawables(), 1);
        EXPECT_NE(again.drawBuffers(0), model.drawBuffers(0));
        EXPECT_EQ(readIndices(again.drawBuffers(0)), readIndices(model.drawBuffers(0)));
        EXPECT_EQ(inspect.drawIndices(), before);
    }
    {
        // The material ids go into a uint-sized member of the instance data.
        ModelBuilder builder(QSharedPointer<ModelDataStreamAllocator>(), 0);
        // Under mask 0 both flags become 0, so the groups share one drawable here as well.
        make(builder);
        // The plan is passed to the registry as a raw pointer and is not deleted here. It is
        // registered before the upload call builds an InstanceData under the same name.
        InstanceDataPlan *plan = new InstanceDataPlan(QStringLiteral("UploadTestInstance"));
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
        plan->addMember(InstanceDataPlan::eInt, QStringLiteral("MaterialID"));
        InstanceDataRegistry::Instance().registerPlan(plan);
        GPUModel model;
        builder.upload(&model, InstanceData(QStringLiteral("UploadTestInstance")), QStringLiteral("va_Vertex"),
                       QStringLiteral("MaterialID"), GL_STATIC_DRAW, GL_TRIANGLES);
        ASSERT_EQ(model.numDrawables(), 1);
        // Naming an id member in the upload call replaces the separate material collection: each
        // object entry carries its material's id instead.
        EXPECT_EQ(model.materialData(0), nullptr);
        ASSERT_NE(model.objectData(0), nullptr);
        QList<int> ids;
        for (int i = 0; i < model.objectData(0)->size(); ++i) {
            // Starts at -1, which is not an expected id, so a get that writes nothing fails the
            // comparison.
            int id = -1;
            model.objectData(0)->get(i, QStringLiteral("MaterialID"), &id);
            ids << id;
        }
        // Sorted because the order of the draw commands is not part of what is checked.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (QList<int>{4, 9}));
    }
}

TEST_F(ModelUploadTest, InvalidInputLeavesTheModelAlone)
{
    ModelBuilder builder;
    GPUModel model;
    // The builder is still empty here, so there is no attribute and no face to upload.
    builder.upload(&model, identityInstance(), QStringLiteral("va_Vertex"), QString(), GL_STATIC_DRAW, GL_TRIANGLES);
    EXPECT_EQ(model.numDrawables(), 0);
    fillStrip(builder, 1);
    // The mesh is valid now, but its position attribute is called va_Vertex. An unknown name must
    // add no drawable either.
    builder.upload(&model, identityInstance(), QStringLiteral("va_Position"), QString(), GL_STATIC_DRAW, GL_TRIANGLES);
    EXPECT_EQ(model.numDrawables(), 0);
}

TEST_F(ModelUploadTest, DefaultMaterialValues)
{
    const InstanceData material = makeDefaultMaterial();
    EXPECT_EQ(material.name(), QStringLiteral("OBJMaterial"));
    float kd[3], ks[3], ke[3], ns = 0, d = 0;
    material.get(QStringLiteral("Kd"), kd, sizeof(kd));
    material.get(QStringLiteral("Ks"), ks, sizeof(ks));
    material.get(QStringLiteral("Ke"), ke, sizeof(ke));
    material.get(QStringLiteral("Ns"), &ns, sizeof(ns));
    material.get(QStringLiteral("d"), &d, sizeof(d));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(kd[i], 0.7f);
        EXPECT_FLOAT_EQ(ks[i], 1.0f);
        EXPECT_FLOAT_EQ(ke[i], 0.0f);
    }
    EXPECT_FLOAT_EQ(ns, 10.0f);
    EXPECT_FLOAT_EQ(d, 1.0f);
    // mapNs starts at 1 so that the 0 expected below can come from nothing but the get.
    quint64 mapKd = 0, mapKs = 0, mapNs = 1;
    material.get(QStringLiteral("map_Kd"), &mapKd, 8);
    material.get(QStringLiteral("map_Ks"), &mapKs, 8);
    material.get(QStringLiteral("map_Ns"), &mapNs, 8);
    // Asks for the white texture again. The comparison holds as long as the manager answers with
    // the same token each time.
    const TextureToken white
        = TextureManager::Instance().tokenForTexture(TextureManager::Instance().textureForColor(Qt::white));
    EXPECT_EQ(mapKd, white.token);
    EXPECT_EQ(mapKs, white.token);
    EXPECT_EQ(mapNs, 0u);
}
