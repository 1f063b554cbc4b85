/*
 * Reads OBJ and MTL text and checks what reaches the ModelBuilder, then loads whole files into GPU
 * models. The lowest level drives OBJReader directly and looks at the resolved corners of one
 * face. The middle level passes text through readOBJIntoBuilder without GL and inspects groups,
 * faces, attributes and materials. The OBJLoadTest cases need the GL context and go through
 * loadModelFromOBJFile and LoadTexture. Libraries and images are written to a temporary folder
 * that lasts as long as the test's Files object.
 */
#include "MessageCapture.h"
#include "ModelBuilderInspector.h"
#include "ModelGLFixture.h"

#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "model/ModelBuilder.h"
#include "model/OBJFile.h"
#include "model/OBJReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Marks an index as absent. A corner without a normal or texture coordinate carries it, and so
// does a word whose index resolves to nothing, such as 0.
constexpr quint32 kNo = 0x7FFFFFFF;

// A folder holding the files a test writes.
class Files
{
public:
    Files() { EXPECT_TRUE(_dir.isValid()); }
    QString path(const QString &name) const { return _dir.filePath(name); }
    QString root() const { return _dir.path(); }
    QString write(const QString &name, const QByteArray &text) const
    {
        const QString file = path(name);
        // Creates the subfolders of names like model/sub/lib.mtl, since opening a file for writing
        // does not create them.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Opened without text mode, so line ends reach the disk as given. The file is flushed and
        // closed when out goes out of scope, before the caller reads it.
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }

private:
    // Deletes the folder with its contents on destruction, so a Files object has to outlive each
    // load from it.
    QTemporaryDir _dir;
};

// Reads OBJ text into a builder as the loader does, without GL.
struct Read
{
    ModelBuilder builder;
    // Must stay below builder: members are initialised in the order they are declared, and this
    // one is built from builder.
    ModelBuilderInspector inspect{builder};
    QString error;
    bool ok = false;

    Read(const QByteArray &text, const QString &folder = QDir::tempPath())
    {
        // QBuffer takes a pointer to a modifiable array, so the const text is copied first.
        QByteArray copy = text;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // The same folder serves for both path arguments. On failure ok is false and error holds
        // the message.
        ok = readOBJIntoBuilder(&buffer, folder, folder, builder, InstanceData(QStringLiteral("OBJMaterial")), error);
    }
};

std::vector<OBJFaceVertex> cornersOf(const QByteArray &text)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    OBJReader reader(&buffer, QStringLiteral("/m"));
    // Skips to the first face. The end-of-file check stops the loop for text that has none.
    while (reader.kind() != OBJReader::Face && reader.kind() != OBJReader::EndOfFile)
        reader.readStatement();
    // A face that fails to parse gives an empty list, the same as no face at all, so tests can use
    // empty to mean refused.
    if (reader.kind() != OBJReader::Face || !reader.parse())
        return {};
    return std::vector<OBJFaceVertex>(reader.corners().begin(), reader.corners().end());
}

QVector3D vec3(const InstanceData &data, const char *member)
{
    // Starts at -1 so that a member that is not written does not pass for a zero vector.
    float v[3] = {-1, -1, -1};
    data.get(QLatin1String(member), v, sizeof(v));
    return QVector3D(v[0], v[1], v[2]);
}

} // namespace

TEST(OBJReaderTest, CornerWordsResolveAgainstTheCountsSoFar)
{
    struct Case
    {
        const char *text;
        std::vector<std::array<quint32, 3>> corners; // position, normal, texture coordinate
    };
    // Words are position/texture/normal and count from 1, while the expected triples list the
    // normal second: 1/2/3 becomes {0, 2, 1}. Negative indices count back from the values read so
    // far, so after four positions -1 is 4 - 1 = 3. Zero, or a step back past the start like -5,
    // gives kNo. The parser does not check the upper end: 2 and 3 pass here with one position
    // read.
    const Case cases[] = {
        {"v 0 0 0\nf 1/2/3\n", {{0, 2, 1}}},
        {"v 0 0 0\nf 1//3\n", {{0, 2, kNo}}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf -1 -2 -3\n", {{3, kNo, kNo}, {2, kNo, kNo}, {1, kNo, kNo}}},
        {"v 0 0 0\nf 1 2 3 # note\n", {{0, kNo, kNo}, {1, kNo, kNo}, {2, kNo, kNo}}},
        {"v 0 0 0\nf 0/-5\n", {{kNo, kNo, kNo}}},
    };
    for (const Case &c : cases) {
        const std::vector<OBJFaceVertex> corners = cornersOf(c.text);
        ASSERT_EQ(corners.size(), c.corners.size()) << c.text;
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(corners[i].position, c.corners[i][0]) << c.text;
            EXPECT_EQ(corners[i].normal, c.corners[i][1]) << c.text;
            EXPECT_EQ(corners[i].texCoord, c.corners[i][2]) << c.text;
        }
    }
    // One bad word refuses the whole face. A comment needs a space before it, so 3#note is a bad
    // word, while the note in the table above is skipped.
    for (const char *bad : {"f 1 2 x\n", "f 1 2 3#note\n", "f 1/a/2\n", "f 99999999999 1 2\n", "f /1 2 3\n"})
        EXPECT_TRUE(cornersOf(bad).empty()) << bad;
}

TEST(OBJReaderTest, TriangleGetsTheDefaultGroupGeneratedNormalsAndZeroTexCoords)
{
    Read r("# a triangle\nv 0 0 0\nv 1 0 0\nv 0 1 0 5\nvt 0.5\nf 1 2 3\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.inspect.groups(), QStringList{QStringLiteral("<default>")});
    EXPECT_EQ(r.inspect.groupFaces(QStringLiteral("<default>")), std::vector<quint32>{0});
    EXPECT_EQ(r.inspect.faceCounts(), std::vector<quint32>{3});
    // The fourth number of the last position is dropped, and the single number after vt is
    // completed with 0.
    EXPECT_EQ(r.inspect.values(QStringLiteral("va_Vertex")), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(r.inspect.values(QStringLiteral("va_TexCoord")), (std::vector<float>{0.5f, 0}));
    // The text has no vn line, so an attribute for generated normals is named.
    EXPECT_EQ(r.inspect.normalsAttribute(), QStringLiteral("va_Normal"));

    Read plain("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // Without any vt line a single (0, 0) is stored and each corner points at it.
    EXPECT_EQ(plain.inspect.values(QStringLiteral("va_TexCoord")), (std::vector<float>{0, 0}));
    EXPECT_EQ(plain.inspect.indices(QStringLiteral("va_TexCoord")), (std::vector<quint32>{0, 0, 0}));
}

TEST(OBJReaderTest, BadFacesAddNothingAtAll)
{
    // The good face must become face 0 with indices 0 1 2. Anything left behind by the two refused
    // ones, be it a count, an index or a group entry, would shift the faces after them.
    Read r("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\nf 1 2 3#note\nf 1 2 3\n");
    EXPECT_EQ(r.inspect.faceCounts(), std::vector<quint32>{3});
    EXPECT_EQ(r.inspect.indices(QStringLiteral("va_Vertex")), (std::vector<quint32>{0, 1, 2}));
    EXPECT_EQ(r.inspect.groupFaces(QStringLiteral("<default>")), std::vector<quint32>{0});
}

// Indices past the values read would make the builder read outside its
// streams; such faces are refused whole, while absent indices are fine.
TEST(OBJReaderTest, IndicesBeyondTheArraysAreRefused)
{
    // With three positions read, 4 resolves to index 3, one past the end, and -4 to 3 - 4 = -1. In
    // the fourth entry the 0 leaves a corner without a position, which is required. The last two
    // exceed the single normal and the single texture coordinate.
    const char *refused[] = {
        "f 1 2 4\n", "f 1 2 2147483647\n",           "f 1 2 -4\n",
        "f 0 1 2\n", "vn 0 0 1\nf 1//2 2//1 3//1\n", "vt 0 0\nf 1/1 2/1 3/7\n",
    };
    for (const char *face : refused) {
        Read r(QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\n") + face);
        // Refusing a face is not a read error, so the rest of the file still counts.
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.inspect.faceCounts().empty()) << face;
        EXPECT_TRUE(r.inspect.groupFaces(QStringLiteral("<default>")).empty()) << face;
    }
    Read absent("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1 2 3//1\n");
    EXPECT_EQ(absent.inspect.faceCounts(), std::vector<quint32>{3});
    EXPECT_EQ(absent.inspect.indices(QStringLiteral("va_Normal")), (std::vector<quint32>{kNo, kNo, 0}));
}

// The index list of an attribute first seen mid-file covers the earlier
// corners too, so later corners use their own values.
TEST(OBJReaderTest, AttributeFirstSeenMidFileDoesNotShiftIndices)
{
    Read r("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nvn 0 0 1\nvn 1 0 0\nf 1//2 2//2 3//1\n");
    ASSERT_TRUE(r.ok);
    // The first face had no normals, so its three corners are filled with kNo. Then 2, 2 and 1
    // become 1, 1 and 0.
    EXPECT_EQ(r.inspect.indices(QStringLiteral("va_Normal")), (std::vector<quint32>{kNo, kNo, kNo, 1, 1, 0}));
    // The file brings normals of its own, so no attribute is named for generating them, even
    // though the first face lacks them.
    EXPECT_TRUE(r.inspect.normalsAttribute().isNull());
    // The GPU-side values and indices read below are results of this step, so it has to come
    // first.
    ASSERT_TRUE(r.inspect.prepare(QStringLiteral("va_Vertex")));
    const std::vector<quint32> corners = r.inspect.gpuIndices(QStringLiteral("va_Normal"));
    const std::vector<float> normals = r.inspect.gpuValues(QStringLiteral("va_Normal"));
    ASSERT_EQ(corners.size(), 6u);
    auto normalOf = [&](int corner) {
        // Goes from corner to prepared vertex, then to that vertex's three floats.
        const quint32 v = corners[size_t(corner)];
        return QVector3D(normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]);
    };
    // An absent normal comes out as the zero vector.
    EXPECT_EQ(normalOf(0), QVector3D(0, 0, 0));
    EXPECT_EQ(normalOf(3), QVector3D(1, 0, 0));
    EXPECT_EQ(normalOf(4), QVector3D(1, 0, 0));
    EXPECT_EQ(normalOf(5), QVector3D(0, 0, 1));
}

TEST(OBJReaderTest, MaterialLibrariesFeedTheGroups)
{
    Files files;
    // The first Kd stands before any newmtl and so belongs to no material. The second newmtl a
    // repeats a name already taken, and the unknown bogus line is skipped without ending material
    // b, whose d still arrives.
    files.write(QStringLiteral("lib.mtl"), "Kd 9 9 9\nnewmtl a\n  Kd 1 0 0 # red\nNs 4\nnewmtl a\nKd 0 1 0\n"
                                           "newmtl b\nKd 0.5 0.5\nKa 1 1 1\nbogus 1\nd 0.25\n");
    Read r("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\nusemtl b\nf 3 2 1\n", files.root());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList groups = r.inspect.groups();
    groups.sort();
    // The default group is listed although no face uses it.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("<default>"), QStringLiteral("a"), QStringLiteral("b")}));
    const InstanceData a = r.inspect.groupMaterial(QStringLiteral("a"));
    EXPECT_EQ(vec3(a, "Kd"), QVector3D(1, 0, 0)) << "the first definition of a name holds";
    float ns = 0, d = 0;
    a.get(QStringLiteral("Ns"), &ns, 4);
    a.get(QStringLiteral("d"), &d, 4);
    EXPECT_EQ(ns, 4.0f);
    // Material a sets no d, so it keeps the default of 1.
    EXPECT_EQ(d, 1.0f);
    const InstanceData b = r.inspect.groupMaterial(QStringLiteral("b"));
    EXPECT_EQ(vec3(b, "Kd"), QVector3D(0, 0, 0)) << "two numbers are no Kd";
    b.get(QStringLiteral("d"), &d, 4);
    EXPECT_EQ(d, 0.25f);
    EXPECT_EQ(r.inspect.groupFaces(QStringLiteral("a")), std::vector<quint32>{0});
    EXPECT_EQ(r.inspect.groupFaces(QStringLiteral("b")), std::vector<quint32>{1});
}

// A usemtl before the library that defines it (or naming no material at
// all) keeps its faces: they join the material once it exists, else the
// default group.
TEST(OBJReaderTest, UsemtlBeforeMtllibKeepsTheFaces)
{
    Files files;
    files.write(QStringLiteral("lib.mtl"), "newmtl red\nKd 1 0 0\n");
    Read r("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\nusemtl nowhere\nf 1 2 3\nmtllib lib.mtl\n"
           "usemtl red\nf 3 2 1\n",
           files.root());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Face 0 was read before the library and face 2 after it, and both end up in red. Face 1 named
    // a material that no library defines.
    EXPECT_EQ(r.inspect.groupFaces(QStringLiteral("red")), (std::vector<quint32>{0, 2}));
    EXPECT_EQ(r.inspect.groupFaces(QStringLiteral("<default>")), std::vector<quint32>{1});
}

TEST(OBJReaderTest, LibraryAndTexturePathsStayInsideTheModelFolder)
{
    Files files;
    // This file really exists, so leaving its material out is down to where it lies, not to a
    // failed open.
    files.write(QStringLiteral("outside.mtl"), "newmtl stolen\nKd 1 1 1\n");
    files.write(QStringLiteral("model/tex/wood.png"), "");
    // Texture paths are resolved from the library's own folder: sub/../tex/wood.png stays within
    // model, while ../../outside.png climbs out of it and the third path is absolute.
    files.write(QStringLiteral("model/sub/lib.mtl"), "newmtl m\nmap_Kd ../tex/wood.png\nmap_Ks ../../outside.png\n"
                                                     "map_Ns /etc/passwd\n");
    const QString modelFolder = files.path(QStringLiteral("model"));
    // Must exist before the read below, whose warnings it counts.
    MessageCapture messages;
    // The outside library is named once by a relative and once by an absolute path, giving the two
    // library warnings expected. Each is skipped and reading goes on to sub/lib.mtl.
    Read r("mtllib ../outside.mtl\nmtllib " + files.path(QStringLiteral("outside.mtl")).toUtf8()
               + "\nmtllib sub/lib.mtl\nv 0 0 0\nf 1 1 1\n",
           modelFolder);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.inspect.groups().contains(QStringLiteral("stolen")));
    EXPECT_EQ(messages.count(QtWarningMsg, QStringLiteral("Refusing material library outside the model's folder")), 2);
    EXPECT_EQ(messages.count(QtWarningMsg, QStringLiteral("Refusing texture outside the model's folder")), 2);
    InstanceData m = r.inspect.groupMaterial(QStringLiteral("m"));
    // ks and ns start at 1, so the zeros expected for the refused textures must have been read
    // from the material.
    quint64 kd = 0, ks = 1, ns = 1;
    m.get(QStringLiteral("map_Kd"), &kd, 8);
    m.get(QStringLiteral("map_Ks"), &ks, 8);
    m.get(QStringLiteral("map_Ns"), &ns, 8);
    EXPECT_NE(kd, 0u) << "the texture inside the folder is asked for";
    EXPECT_EQ(ks, 0u);
    EXPECT_EQ(ns, 0u);
    EXPECT_EQ(m.getTextureTokens().size(), 1);
}

TEST(OBJReaderTest, MissingFilesGiveTheirMessages)
{
    Files files;
    QString error;
    const QString missing = files.path(QStringLiteral("missing.obj"));
    EXPECT_EQ(loadModelFromOBJFile(missing, error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Failed to load OBJ file '%1'").arg(missing));

    Read r("v 0 0 0\nmtllib none.mtl\nf 1 1 1\n", files.root());
    // A library that cannot be found fails the whole read, unlike one refused for its place, which
    // gives a warning.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Failed to load MTL file '%1'").arg(files.path(QStringLiteral("none.mtl"))));
}

// Broken input reads to the end without a crash: truncated lines, NaN and
// huge numbers, mixed line ends and a byte-order mark.
TEST(OBJReaderTest, BadInputIsSkippedOrRead)
{
    const QByteArray inputs[] = {
        "v 1",
        "v\nvt\nvn\nf\nf 1/\nf 1//\nusemtl\nmtllib\n",
        "v nan nan nan\nv inf 0 0\nv 1e39 -1e39 0\nv 0 1 0\nf 1 2 3 4\n",
        "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n",
        "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3",
        QByteArray("v 0 0 0\nv 1 0 0\nf 1 2 ") + QByteArray(100000, '1'),
    };
    for (const QByteArray &input : inputs) {
        Read r(input);
        EXPECT_TRUE(r.ok) << input.left(40).constData();
        // Run for its effect alone: whatever was read has to get through preparation, with or
        // without faces.
        r.inspect.prepare(QStringLiteral("va_Vertex"));
    }
    Read crlf("v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n");
    EXPECT_EQ(crlf.inspect.faceCounts(), std::vector<quint32>{3});
    Read bom("\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3");
    EXPECT_EQ(bom.inspect.faceCounts(), std::vector<quint32>{3});
    // A NaN compares unequal even to itself, so preparing this five-cornered face must not depend
    // on finding its first position equal to anything.
    Read nan("v nan nan nan\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 2 0\nf 1 2 3 4 5\n");
    EXPECT_EQ(nan.inspect.faceCounts(), std::vector<quint32>{5});
    EXPECT_TRUE(std::isnan(nan.inspect.values(QStringLiteral("va_Vertex"))[0]));
    EXPECT_TRUE(nan.inspect.prepare(QStringLiteral("va_Vertex")));
}

// Vertex words follow QString::toFloat in the C locale, whatever spelling
// the fast path would take itself; MTL numbers are read as a text stream
// reads them.
TEST(OBJReaderTest, NumbersAreReadByTheTextRulesOfEachFile)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char *word;
        float expected;
    } words[] = {
        {"1.5", 1.5f},       {"+2", 2.0f},   {"-nan", 0.0f}, {"infinity", 0.0f},
        {"-Infinity", 0.0f}, {"inf", inf},   {"-inf", -inf}, {"3.40282347e+38", inf},
        {"1e39", inf},       {"0x10", 0.0f}, {"1.5f", 0.0f}, {"3.4028234e+38", 3.4028234e+38f},
    };
    for (const auto &w : words) {
        Read r(QByteArray("v ") + w.word + " 0 0\n");
        const std::vector<float> vertex = r.inspect.values(QStringLiteral("va_Vertex"));
        ASSERT_EQ(vertex.size(), size_t(3)) << w.word;
        EXPECT_EQ(vertex[0], w.expected) << w.word;
    }

    Files files;
    // In a library the leading number of a word counts, so 10x is 10 and 0y is 0, while 1.5f in a
    // vertex line above gives 0. The words x10 and x start with no number, and a Kd missing one of
    // its three numbers is dropped whole.
    files.write(QStringLiteral("lib.mtl"), "newmtl a\nNs 10x\nKd 1 0.5 0y\nnewmtl b\nNs x10\nKd 1 2 x\n");
    Read r("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\nusemtl b\nf 3 2 1\n", files.root());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    float ns = -1;
    const InstanceData a = r.inspect.groupMaterial(QStringLiteral("a"));
    a.get(QStringLiteral("Ns"), &ns, 4);
    EXPECT_EQ(ns, 10.0f);
    EXPECT_EQ(vec3(a, "Kd"), QVector3D(1, 0.5f, 0));
    const InstanceData b = r.inspect.groupMaterial(QStringLiteral("b"));
    float bns = -1;
    b.get(QStringLiteral("Ns"), &bns, 4);
    const InstanceData defaults(QStringLiteral("OBJMaterial"));
    // Starts at a different value from bns, so the comparison would fail if neither get wrote
    // anything.
    float defaultNs = -2;
    defaults.get(QStringLiteral("Ns"), &defaultNs, 4);
    EXPECT_EQ(bns, defaultNs) << "a word that starts with no number is no Ns";
    EXPECT_EQ(vec3(b, "Kd"), QVector3D(0, 0, 0));
}

using OBJLoadTest = ModelGLFixture;

TEST_F(OBJLoadTest, LoadsAModelWithTheDefaultMaterial)
{
    Files files;
    const QString path = files.write(QStringLiteral("quad.obj"), "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    QString error;
    std::unique_ptr<GPUModel> model(loadModelFromOBJFile(path, error));
    ASSERT_TRUE(model) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(model->numDrawables(), 1);
    // The quad is split into two triangles, 2 * 3 = 6 indices over four shared vertices.
    EXPECT_EQ(model->drawBuffers(0)->numIndexes(), 6);
    EXPECT_EQ(model->drawBuffers(0)->numVerts(), 4);
    EXPECT_EQ(model->materialNames(), QStringList{QStringLiteral("<default>")});
    ASSERT_NE(model->materialData(0), nullptr);
    float kd[3] = {0, 0, 0};
    float ns = 0;
    model->materialData(0)->get(0, QStringLiteral("Kd"), kd);
    model->materialData(0)->get(0, QStringLiteral("Ns"), &ns);
    EXPECT_FLOAT_EQ(kd[0], 0.7f);
    EXPECT_FLOAT_EQ(kd[2], 0.7f);
    EXPECT_FLOAT_EQ(ns, 10.0f);
    float matrix[16] = {};
    // No transform comes with the file, so the object's matrix is the identity. Entries 0 and 5
    // lie on the diagonal, entry 1 does not.
    model->objectData(0)->get(0, QStringLiteral("ModelMatrix"), matrix);
    EXPECT_EQ(matrix[0], 1.0f);
    EXPECT_EQ(matrix[5], 1.0f);
    EXPECT_EQ(matrix[1], 0.0f);

    // A file without faces is no error: a model is returned, with nothing to draw.
    const QString empty = files.write(QStringLiteral("empty.obj"), "v 0 0 0\n");
    std::unique_ptr<GPUModel> nothing(loadModelFromOBJFile(empty, error));
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->numDrawables(), 0);
}

// Files in UTF-16 with Windows line ends: every 0x0D byte belongs to the
// decoder, so the files are read as bytes.
TEST_F(OBJLoadTest, UTF16FilesWithWindowsLineEndsLoad)
{
    // Builds little-endian UTF-16: the FF FE mark, then the low byte of each character before the
    // high one. A line end becomes 0D 00 0A 00. Dropping the 0D alone would shift the rest by one
    // byte and pair the wrong halves.
    const auto utf16 = [](const char *text) {
        const QString lines = QString::fromLatin1(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : lines) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    };
    Files files;
    files.write(QStringLiteral("box.mtl"), utf16("newmtl red\nKd 1 0 0\n"));
    const QString path = files.write(QStringLiteral("box.obj"),
                                     utf16("mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n"
                                           "v 1 1 1\nv 0 1 1\nusemtl red\nf 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\n"
                                           "f 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n"));
    QString error;
    std::unique_ptr<GPUModel> model(loadModelFromOBJFile(path, error));
    ASSERT_TRUE(model) << error.toStdString();
    ASSERT_EQ(model->numDrawables(), 1);
    // Six quads give 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(model->drawBuffers(0)->numIndexes(), 36) << "six faces of two triangles";
    // All faces follow usemtl red, so the default group stays empty and does not appear among the
    // names.
    EXPECT_EQ(model->materialNames(), QStringList{QStringLiteral("red")});
    float kd[3] = {0, 0, 0};
    model->materialData(0)->get(0, QStringLiteral("Kd"), kd);
    EXPECT_EQ(kd[0], 1.0f);
    EXPECT_EQ(kd[1], 0.0f);
}

TEST_F(OBJLoadTest, LoadTextureCachesByPathString)
{
    Files files;
    QImage image(4, 2, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    // One pixel differs from the fill, which makes the row order visible in the texels read back
    // below.
    image.setPixelColor(0, 0, QColor(200, 100, 50));
    const QString path = files.path(QStringLiteral("t.png"));
    ASSERT_TRUE(image.save(path));
    Texture *first = LoadTexture(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadTexture(path), first);
    // The same file under another spelling. The cache compares the path as written, so this loads
    // a second texture.
    Texture *second = LoadTexture(files.root() + QStringLiteral("/./t.png"));
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A missing file and one that cannot be decoded both give null.
    EXPECT_EQ(LoadTexture(files.path(QStringLiteral("none.png"))), nullptr);
    files.write(QStringLiteral("broken.png"), "not an image");
    EXPECT_EQ(LoadTexture(files.path(QStringLiteral("broken.png"))), nullptr);

    // Rows are stored bottom first: the image's top-left pixel is the last row's first texel.
    zgl::glBindTexture(GL_TEXTURE_2D, first->textureID());
    // Four by two texels with four bytes each, although the image was saved without alpha.
    std::vector<unsigned char> texels(4 * 2 * 4);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    zgl::glBindTexture(GL_TEXTURE_2D, 0);
    // A row takes 4 * 4 = 16 bytes, so byte 16 starts the second stored row, the image's top one.
    // Byte 0 belongs to the bottom row and shows the fill colour.
    EXPECT_EQ(texels[16], 200);
    EXPECT_EQ(texels[17], 100);
    EXPECT_EQ(texels[18], 50);
    EXPECT_EQ(texels[0], 10);
}
