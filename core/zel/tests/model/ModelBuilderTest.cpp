/*
 * Checks how face counts, indexed attributes and material groups become vertices with one shared
 * index list and draw commands sorted by feature key. Tests fill a builder, often through
 * Mesh::fill(), run the streams step or the whole upload preparation through the inspector, and
 * compare what comes out. Corners with byte-equal values in all attributes are welded into one
 * vertex, so many expectations come down to which corners stay apart. No GL context is needed.
 */
#include "MessageCapture.h"
#include "ModelBuilderInspector.h"

#include "model/ModelBuilder.h"
#include "model/ModelDataArray.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>
#include <vector>

using namespace Oberline::Zel;

namespace {

// The OpenGL values of GL_FLOAT and, below, GL_INT, written as numbers because the builder is
// tested without GL.
constexpr unsigned kFloat = 0x1406;
constexpr unsigned kInt = 0x1404;

// A builder with one group holding every face and float attributes given as
// (name, components, values, per-corner indices).
struct Mesh
{
    struct Attribute
    {
        QString name;
        int components;
        std::vector<float> values;
        // One entry per face corner, in face order, so a full list is as long as the sum of the
        // face counts.
        std::vector<quint32> indices;
    };

    static void fill(ModelBuilder &builder, const std::vector<quint32> &counts,
                     const std::vector<Attribute> &attributes)
    {
        // The group has to exist first: adding faces to an unknown group returns false, and that
        // result is not looked at here.
        builder.createMaterialGroup(QStringLiteral("group"), InstanceData(), -1, 0);
        builder.addVertexCountsToFaces(counts.size(), counts.data());
        std::vector<quint32> faces;
        for (quint32 f = 0; f < counts.size(); ++f)
            faces.push_back(f);
        builder.addFacesToMaterialGroup(QStringLiteral("group"), faces.size(), faces.data(), QString());
        for (const Attribute &a : attributes) {
            builder.createVertexAttribute(a.name, a.components, kFloat, 0, 0);
            // The size is the number of floats, not of vertices; one position with three
            // components counts as 3.
            builder.addValuesToVertexAttribute(a.name, a.values.size(), a.values.data(), kFloat);
            builder.addIndicesToVertexAttribute(a.name, a.indices.size(), a.indices.data());
        }
    }
};

} // namespace

TEST(ModelBuilderTest, MaterialGroupIdsAndFlags)
{
    ModelBuilder builder;
    // An id of -1 asks for the next one, which is the number of groups so far: 0 for the first, 1
    // for the second. Any other id, like 17 below, is taken as given.
    builder.createMaterialGroup(QStringLiteral("a"), InstanceData(), -1, 5);
    builder.createMaterialGroup(QStringLiteral("b"), InstanceData(), -1, 0);
    builder.createMaterialGroup(QStringLiteral("c"), InstanceData(), 17, 0);
    EXPECT_EQ(builder.materialGroupId(QStringLiteral("a")), 0);
    EXPECT_EQ(builder.materialGroupId(QStringLiteral("b")), 1);
    EXPECT_EQ(builder.materialGroupId(QStringLiteral("c")), 17);
    EXPECT_EQ(builder.materialGroupFlags(QStringLiteral("a")), 5u);
    // Three groups exist by now and the old "a" is still counted, so the new id is 3. The flags
    // are replaced, not combined: 2, not 5 | 2 = 7.
    builder.createMaterialGroup(QStringLiteral("a"), InstanceData(), -1, 2);
    EXPECT_EQ(builder.materialGroupId(QStringLiteral("a")), 3) << "re-created with the current group count";
    EXPECT_EQ(builder.materialGroupFlags(QStringLiteral("a")), 2u);
    EXPECT_EQ(builder.materialGroupId(QStringLiteral("none")), -1);
    // A known group can have flags of 0 too, as "b" does, so only hasMaterialGroup() or the id
    // tells the two cases apart.
    EXPECT_EQ(builder.materialGroupFlags(QStringLiteral("none")), 0u);
    EXPECT_TRUE(builder.hasMaterialGroup(QStringLiteral("c")));
    EXPECT_FALSE(builder.hasMaterialGroup(QStringLiteral("none")));
}

TEST(ModelBuilderTest, FacesOfAnotherObjectWarnAndAreStillAdded)
{
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    const quint32 faces[2] = {0, 1};
    EXPECT_FALSE(builder.addFacesToMaterialGroup(QStringLiteral("none"), 2, faces, QStringLiteral("a")));
    builder.createMaterialGroup(QStringLiteral("g"), InstanceData(), -1, 0);
    MessageCapture messages;
    // The first faces give the group its object name, without a message.
    EXPECT_TRUE(builder.addFacesToMaterialGroup(QStringLiteral("g"), 1, faces, QStringLiteral("a")));
    EXPECT_TRUE(messages.messages().isEmpty());
    // Another object name causes a warning only. The call still returns true and face 1 is
    // appended after face 0.
    EXPECT_TRUE(builder.addFacesToMaterialGroup(QStringLiteral("g"), 1, faces + 1, QStringLiteral("b")));
    EXPECT_EQ(messages.lines(QtWarningMsg),
              QStringList{QStringLiteral("adding object 'b'' to material group for object 'a'")});
    EXPECT_EQ(inspect.groupFaces(QStringLiteral("g")), (std::vector<quint32>{0, 1}));
}

TEST(ModelBuilderTest, ValuesOfAnotherTypeAreDroppedAndValidityNeedsEveryStream)
{
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    EXPECT_FALSE(builder.isValid());
    builder.createMaterialGroup(QStringLiteral("g"), InstanceData(), -1, 0);
    builder.createVertexAttribute(QStringLiteral("va_Vertex"), 3, kFloat, 0, 0);
    const qint32 ints[3] = {1, 2, 3};
    // The attribute was created for floats. Values of another type are dropped as a whole, not
    // converted.
    builder.addValuesToVertexAttribute(QStringLiteral("va_Vertex"), 3, ints, kInt);
    EXPECT_TRUE(inspect.values(QStringLiteral("va_Vertex")).empty());
    const float floats[3] = {1, 2, 3};
    builder.addValuesToVertexAttribute(QStringLiteral("va_Vertex"), 3, floats, kFloat);
    builder.addValuesToVertexAttribute(QStringLiteral("missing"), 3, floats, kFloat);
    const quint32 index = 0;
    builder.addIndicesToVertexAttribute(QStringLiteral("va_Vertex"), 1, &index);
    EXPECT_FALSE(builder.isValid()) << "no face counts";
    const quint32 count = 1;
    builder.addVertexCountsToFaces(1, &count);
    EXPECT_TRUE(builder.isValid());
    // The position attribute stays complete, yet one attribute without indices makes the whole
    // builder invalid.
    builder.createVertexAttribute(QStringLiteral("va_Normal"), 3, kFloat, 0, 0);
    builder.addValuesToVertexAttribute(QStringLiteral("va_Normal"), 3, floats, kFloat);
    EXPECT_FALSE(builder.isValid()) << "an attribute with values and no indices";
}

TEST(ModelBuilderTest, ClearKeepsTheFeatureMask)
{
    // The second argument is a mask on the group flags, and the feature key is what remains: 6 & 3
    // = 2. A mask lost in clear() would show in the second run, as key 6 with all bits set or key
    // 0 with none.
    ModelBuilder builder(QSharedPointer<ModelDataStreamAllocator>(new ModelDataArrayAllocator), 3);
    ModelBuilderInspector inspect(builder);
    auto fillTriangle = [&] {
        Mesh::fill(builder, {3}, {{QStringLiteral("va_Vertex"), 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}}});
        // Creating the group again sets the flags to 6 but drops the faces that Mesh::fill()
        // added, so the face is added once more below.
        builder.createMaterialGroup(QStringLiteral("group"), InstanceData(), -1, 6);
        const quint32 face = 0;
        builder.addFacesToMaterialGroup(QStringLiteral("group"), 1, &face, QString());
    };
    fillTriangle();
    ASSERT_TRUE(inspect.prepare(QStringLiteral("va_Vertex")));
    EXPECT_EQ(inspect.featureKeys(), QList<quint64>{2});
    builder.clear();
    EXPECT_FALSE(builder.isValid());
    EXPECT_TRUE(inspect.drawIndices().empty());
    fillTriangle();
    ASSERT_TRUE(inspect.prepare(QStringLiteral("va_Vertex")));
    EXPECT_EQ(inspect.featureKeys(), QList<quint64>{2}) << "6 & 3 after clear()";
}

TEST(ModelBuilderTest, DistinctCornersStayApartInBothModes)
{
    for (bool tuples : {false, true}) {
        ModelBuilder builder;
        ModelBuilderInspector inspect(builder);
        Mesh::fill(builder, {4},
                   {{QStringLiteral("va_Vertex"), 3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 3}},
                    {QStringLiteral("va_Normal"), 3, {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, -1}, {3, 2, 1, 0}},
                    {QStringLiteral("va_TexCoord"), 2, {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3}}});
        inspect.build(tuples);
        EXPECT_EQ(inspect.gpuIndices(QStringLiteral("va_Vertex")), (std::vector<quint32>{0, 1, 2, 3})) << tuples;
        // The normal indices run 3, 2, 1, 0, so the normals come out in reverse: value 3, (0, 0,
        // -1), goes to vertex 0 and value 0 to vertex 3. After the build they follow the same
        // vertex order as the positions.
        EXPECT_EQ(inspect.gpuValues(QStringLiteral("va_Normal")),
                  (std::vector<float>{0, 0, -1, 1, 0, 0, 0, 1, 0, 0, 0, 1}))
            << tuples;
    }
}

TEST(ModelBuilderTest, SharedEdgeIsWeldedAndTheWeldIsLogged)
{
    // Corners A B C and C B D, each attribute index distinct per tuple.
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    Mesh::fill(builder, {3, 3},
               {{QStringLiteral("va_Vertex"), 3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 2, 1, 3}},
                {QStringLiteral("va_TexCoord"), 2, {0, 0, 1, 0, 0, 1, 1, 1}, {0, 1, 2, 2, 1, 3}}});
    MessageCapture messages;
    inspect.build(false);
    // Corners 3 and 4 repeat C and B with the same position and texture coordinate, so they take
    // indices 2 and 1 again. Only D adds a vertex, which makes 4 out of 6 corners.
    EXPECT_EQ(inspect.gpuIndices(QStringLiteral("va_Vertex")), (std::vector<quint32>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(inspect.gpuValues(QStringLiteral("va_Vertex")), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(inspect.gpuValues(QStringLiteral("va_TexCoord")), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    // The line names the builder's address, the counts, the share kept and the index size.
    const QString expected = QString::asprintf("%p Vertices Map %8d -> %8d d %8d (%3d %%) %d",
                                               static_cast<const void *>(&builder), 6, 4, 2, 66, 4);
    QStringList lines = messages.lines(QtDebugMsg);
    ASSERT_EQ(lines.size(), 1) << messages.dump().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("] ") + expected)) << lines.first().toStdString();
    // 4 of 6 vertices are 66.67 percent; the share is cut off, not rounded to 67.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("66 %)")));

    // Built once: a second call changes nothing and logs nothing.
    messages.clear();
    inspect.build(false);
    EXPECT_TRUE(messages.lines(QtDebugMsg).isEmpty());
}

TEST(ModelBuilderTest, WeldingComparesBytesNotIndices)
{
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    // Corners 0 and 1 use different normal indices with byte-equal values;
    // corner 2 uses -0.0, which differs from 0.0 in its bytes.
    Mesh::fill(builder, {3},
               {{QStringLiteral("va_Vertex"), 3, {0, 0, 0}, {0, 0, 0}},
                {QStringLiteral("va_Normal"), 3, {0, 0, 1, 0, 0, 1, -0.0f, 0, 1}, {0, 1, 2}}});
    inspect.build(false);
    // The positions are all the same, so the normals decide. Corners 0 and 1 become vertex 0,
    // while the sign bit of -0.0 keeps corner 2 apart even though -0.0 == 0.0 holds for floats.
    EXPECT_EQ(inspect.gpuIndices(QStringLiteral("va_Vertex")), (std::vector<quint32>{0, 0, 1}));
}

TEST(ModelBuilderTest, IndexTupleModeMakesOneVertexPerDistinctTuple)
{
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    // Value 2 and value 3 of the positions are equal: tuples differ, the weld merges them.
    Mesh::fill(builder, {3, 3},
               {{QStringLiteral("va_Vertex"), 3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}, {0, 1, 2, 1, 0, 3}}});
    MessageCapture messages;
    inspect.build(true);
    // The six corners have four distinct indices, 0 to 3, which gives four vertices at first.
    // Vertices 2 and 3 both hold (0, 1, 0), so the weld merges them and the last corner ends up
    // with index 2.
    EXPECT_EQ(inspect.gpuIndices(QStringLiteral("va_Vertex")), (std::vector<quint32>{0, 1, 2, 1, 0, 2}));
    EXPECT_EQ(inspect.gpuValues(QStringLiteral("va_Vertex")), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    ASSERT_EQ(messages.lines(QtDebugMsg).size(), 1);
    // The first number counts the 4 distinct tuples in this mode, not the 6 corners that the other
    // mode starts from.
    EXPECT_TRUE(messages.lines(QtDebugMsg).first().contains(QStringLiteral("Vertices Map        4 ->        3")));
}

// Indices outside an attribute's values, and index lists shorter than the
// corners, read as zero values instead of memory past the streams.
TEST(ModelBuilderTest, IndicesOutsideTheValuesGiveZeroValues)
{
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    Mesh::fill(builder, {3, 3},
               {{QStringLiteral("va_Vertex"), 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 0, 1, 0x7FFFFFFF}},
                {QStringLiteral("va_Normal"), 3, {0, 0, 1}, {0, 0}}});
    inspect.build(false);
    const std::vector<float> positions = inspect.gpuValues(QStringLiteral("va_Vertex"));
    const std::vector<quint32> indices = inspect.gpuIndices(QStringLiteral("va_Vertex"));
    // An ASSERT, because the checks below use indices[5] to find their values.
    ASSERT_EQ(indices.size(), 6u);
    // None of the given position values is 0, so a zero here cannot come from a neighbouring
    // vertex.
    EXPECT_EQ(positions[3 * indices[5]], 0.0f);
    EXPECT_EQ(positions[3 * indices[5] + 2], 0.0f);
    const std::vector<float> normals = inspect.gpuValues(QStringLiteral("va_Normal"));
    EXPECT_EQ(normals[3 * indices[2] + 2], 0.0f) << "corner 2 has no normal index";
    // Corners that do have a normal index keep their real value, so missing indices do not blank
    // the whole attribute.
    EXPECT_EQ(normals[3 * indices[0] + 2], 1.0f);
}

TEST(ModelBuilderTest, PreparationGroupsByFeatureKey)
{
    // With a mask of 1, flags 1 and 3 both give key 1, so the two groups share one list of
    // commands. The allocator may be null; the builder still prepares its streams.
    ModelBuilder builder(QSharedPointer<ModelDataStreamAllocator>(), 1);
    ModelBuilderInspector inspect(builder);
    Mesh::fill(builder, {3, 4},
               {{QStringLiteral("va_Vertex"), 3, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 3, 0, 1, 2, 3}}});
    builder.createMaterialGroup(QStringLiteral("one"), InstanceData(), -1, 1);
    builder.createMaterialGroup(QStringLiteral("three"), InstanceData(), -1, 3);
    builder.createMaterialGroup(QStringLiteral("empty"), InstanceData(), -1, 1);
    const quint32 first = 0, second = 1;
    builder.addFacesToMaterialGroup(QStringLiteral("one"), 1, &first, QString());
    builder.addFacesToMaterialGroup(QStringLiteral("three"), 1, &second, QString());
    // Creating "group" again empties it. With its faces left in, it would add a command under key
    // 0, since 0 & 1 = 0, and both faces would be drawn twice.
    builder.createMaterialGroup(QStringLiteral("group"), InstanceData(), -1, 0);
    ASSERT_TRUE(inspect.prepare(QStringLiteral("va_Vertex")));
    EXPECT_EQ(inspect.featureKeys(), QList<quint64>{1});
    const QVector<DrawElementsIndirectCommand> commands = inspect.commands(1);
    ASSERT_EQ(commands.size(), 2) << "the group without faces makes no command";
    const QVector<QString> names = inspect.commandGroups(1);
    // The order of the groups within a key is not relied on, so each command is found through the
    // group name at the same position.
    const int tri = names.indexOf(QStringLiteral("one"));
    const int quad = names.indexOf(QStringLiteral("three"));
    ASSERT_GE(tri, 0);
    ASSERT_GE(quad, 0);
    EXPECT_EQ(commands[tri].count, 3u);
    // A quad is split into two triangles, hence 6 indices for 4 corners.
    EXPECT_EQ(commands[quad].count, 6u);
    // The commands share one index list and lie back to back: the second starts at 3 or 6,
    // depending on which group comes first. Together they use 3 + 6 = 9 indices.
    EXPECT_EQ(commands[1].firstIndex, commands[0].count);
    EXPECT_EQ(commands[0].firstIndex, 0u);
    EXPECT_EQ(commands[0].instanceCount, 1u);
    EXPECT_EQ(inspect.drawIndices().size(), 9u);
}

TEST(ModelBuilderTest, GeneratedNormalsOfAFlatQuadAreEqualUnitVectors)
{
    ModelBuilder builder;
    ModelBuilderInspector inspect(builder);
    // The edges are normalised and crossed as (p2 - p0) x (p1 - p0): the
    // normal of a quad counter-clockwise around +z points to -z.
    Mesh::fill(builder, {4}, {{QStringLiteral("va_Vertex"), 3, {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, {0, 1, 2, 3}}});
    // Requested before the preparation, which is the step that fills in the normals.
    builder.generateNormals(QStringLiteral("va_Normal"));
    ASSERT_TRUE(inspect.prepare(QStringLiteral("va_Vertex")));
    const std::vector<float> normals = inspect.gpuValues(QStringLiteral("va_Normal"));
    // Four corners times three components. A flat face gives its corners equal normals, but their
    // positions differ, so none are welded.
    ASSERT_EQ(normals.size(), 12u);
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(normals[size_t(3 * v)], 0.0f, 1e-6f);
        EXPECT_NEAR(normals[size_t(3 * v + 1)], 0.0f, 1e-6f);
        // For the first three corners, (2, 1, 0) x (2, 0, 0) has z = 2 * 0 - 1 * 2 = -2, hence the
        // negative sign. With unit edges z is only about -0.447, so reaching -1 takes another
        // normalisation after the cross product.
        EXPECT_NEAR(normals[size_t(3 * v + 2)], -1.0f, 1e-6f);
    }
    // Generated normals are indexed like the positions, because a GL draw uses one index for all
    // attributes of a vertex.
    EXPECT_EQ(inspect.gpuIndices(QStringLiteral("va_Normal")), inspect.gpuIndices(QStringLiteral("va_Vertex")));
}
