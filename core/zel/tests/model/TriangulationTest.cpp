/*
 * Pins down the index lists, return values, warnings and file contents that the triangulation
 * functions and the two OBJ writers produce for small hand-made shapes. Outlines are lists of
 * vertex numbers that look up xyz triples in a Positions array, while the degenerate-triangle
 * search and the OBJ writers take packed xy pairs. Expected triangulations are exact index lists,
 * so a change in clipping order or in a triangle's starting vertex fails here even if the shape is
 * still covered. Warnings are read from a MessageCapture created before the calls it observes.
 */
#include "MessageCapture.h"

#include "model/PolygonOBJ.h"
#include "model/Triangulation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Positions indexed by value: value v is at floats 3v..3v+2.
struct Positions
{
    std::vector<float> floats;
    void set(int index, float x, float y, float z)
    {
        // Grows but never shrinks, so vertices can be set in any order. A first set(10, ...) makes
        // room for 33 floats and leaves vertices 0 to 9 at the origin.
        if (floats.size() < size_t(3 * index + 3))
            floats.resize(size_t(3 * index + 3), 0.0f);
        floats[size_t(3 * index)] = x;
        floats[size_t(3 * index + 1)] = y;
        floats[size_t(3 * index + 2)] = z;
    }
};

// Uses the overload that takes no normal, so the facing has to come from the outline itself. Tests
// that need a given normal or earlier entries in the output call Triangulate3D directly.
QVector<unsigned int> triangulate(const std::vector<int> &indices, const Positions &p)
{
    QVector<unsigned int> out;
    Triangulate3D(int(indices.size()), indices.data(), p.floats.data(), out);
    return out;
}

// Twice the signed area of the triangle a, b, c in the xy plane.
float signedArea(const Positions &p, unsigned a, unsigned b, unsigned c)
{
    // The lambdas return copies of single floats; p must already hold all three vertices, as
    // nothing checks the range.
    auto x = [&](unsigned i) { return p.floats[3 * i]; };
    auto y = [&](unsigned i) { return p.floats[3 * i + 1]; };
    return (x(b) - x(a)) * (y(c) - y(a)) - (y(b) - y(a)) * (x(c) - x(a));
}

} // namespace

TEST(TriangulationTest, LShapeClipsTheSharpestUnblockedCornerFirst)
{
    Positions p;
    p.set(10, 0, 0, 0);
    p.set(11, 2, 0, 0);
    p.set(12, 2, 1, 0);
    p.set(13, 1, 1, 0);
    p.set(14, 1, 2, 0);
    p.set(15, 0, 2, 0);
    const std::vector<int> indices = {10, 11, 12, 13, 14, 15};
    // Corner 10 is as sharp as 11, but its ear 15, 10, 11 has vertex 13 on its long edge, so 11
    // goes first. Corner 12 then narrows to about 27 degrees and is clipped next, followed by 10
    // at 45 degrees, which leaves 15, 13, 14. Numbering from 10 shows that the output holds vertex
    // numbers, not places in the outline.
    const QVector<unsigned int> expected = {10, 11, 12, 10, 12, 13, 15, 10, 13, 15, 13, 14};

    EXPECT_EQ(triangulate(indices, p), expected);
    QVector<unsigned int> withNormal;
    Triangulate3D(QVector3D(0, 0, 1), 6, indices.data(), p.floats.data(), withNormal);
    EXPECT_EQ(withNormal, expected);
}

TEST(TriangulationTest, FixedPatternsForTrianglesAndQuads)
{
    Positions p;
    p.set(0, 0, 0, 0);
    p.set(1, 1, 0, 0);
    p.set(2, 1, 1, 0);
    p.set(3, 0, 1, 0);

    // Seen from (0, 0, -1) the triangle runs clockwise: it is reversed.
    const int triangle[3] = {0, 1, 2};
    QVector<unsigned int> out;
    Triangulate3D(QVector3D(0, 0, -1), 3, triangle, p.floats.data(), out);
    EXPECT_EQ(out, (QVector<unsigned int>{0, 2, 1}));

    EXPECT_EQ(triangulate({0, 1, 2, 3}, p), (QVector<unsigned int>{0, 1, 3, 1, 2, 3}));
    // The pattern applies to places in the outline, not to vertex numbers: places 0, 1, 3 and 1,
    // 2, 3 of {3, 2, 1, 0} are 3, 2, 0 and 2, 1, 0.
    EXPECT_EQ(triangulate({3, 2, 1, 0}, p), (QVector<unsigned int>{3, 2, 0, 2, 1, 0}));
}

// The 1-3 diagonal of a quad that is concave at corner 0 or 2 runs outside
// it, and its two triangles overlap: such quads are split through the
// reflex corner. Concave at 1 or 3, the 1-3 split is the right one.
TEST(TriangulationTest, ConcaveQuadsAreSplitThroughTheirReflexCorner)
{
    struct Case
    {
        const char *name;
        float points[4][2];
        QVector<unsigned int> expected;
    };
    const Case cases[] = {
        {"reflex at 0", {{0.5f, 0.5f}, {0, 2}, {-2, -2}, {2, 0}}, {0, 1, 2, 0, 2, 3}},
        {"reflex at 2", {{-2, -2}, {2, 0}, {0.5f, 0.5f}, {0, 2}}, {0, 1, 2, 0, 2, 3}},
        {"reflex at 1", {{2, 0}, {0.5f, 0.5f}, {0, 2}, {-2, -2}}, {0, 1, 3, 1, 2, 3}},
        {"convex", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 3, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        Positions p;
        float area = 0.0f;
        for (int i = 0; i < 4; ++i) {
            p.set(i, c.points[i][0], c.points[i][1], 0);
            const int j = (i + 1) % 4;
            // Shoelace sum, twice the signed area like signedArea(), so the two can be compared
            // without a factor. The reflex cases give 10, the convex one 8.
            area += c.points[i][0] * c.points[j][1] - c.points[j][0] * c.points[i][1];
        }
        // Make every case counter-clockwise around +z.
        std::vector<int> order = {0, 1, 2, 3};
        // The fold check below takes positive as unfolded, which only holds for counter-clockwise
        // input.
        ASSERT_GT(area, 0.0f) << c.name;
        const QVector<unsigned int> out = triangulate(order, p);
        EXPECT_EQ(out, c.expected) << c.name;
        ASSERT_EQ(out.size(), 6) << c.name;
        float covered = 0.0f;
        for (int t = 0; t < 6; t += 3) {
            const float a = signedArea(p, out[t], out[t + 1], out[t + 2]);
            // The sum of the areas alone would miss a wrong split. For "reflex at 0", the 1-3
            // diagonal gives -2 and 12, which still add up to 10; the negative sign is what
            // reveals the overlap.
            EXPECT_GT(a, 0.0f) << c.name << ": triangle " << t / 3 << " is folded";
            covered += a;
        }
        EXPECT_NEAR(covered, area, 1e-4f) << c.name;
    }
}

TEST(TriangulationTest, PolygonsWithoutEarsAppendNothingAndKeepEarlierEntries)
{
    MessageCapture messages;
    Positions line;
    for (int i = 0; i < 5; ++i)
        line.set(i, float(i), 0, 0);
    // Seeded with three entries to show that a failed call neither clears the list nor leaves
    // partial triangles behind.
    QVector<unsigned int> out = {42, 43, 44};
    const std::vector<int> collinear = {0, 1, 2, 3, 4};
    Triangulate3D(QVector3D(0, 0, 1), 5, collinear.data(), line.floats.data(), out);
    EXPECT_EQ(out, (QVector<unsigned int>{42, 43, 44}));
    EXPECT_EQ(messages.lines(QtWarningMsg), QStringList{QStringLiteral("Unable to triangulate polygon.")});

    // A self-intersecting outline whose every convex corner holds another vertex.
    messages.clear();
    Positions star;
    star.set(0, 0, 0, 0);
    star.set(1, 4, 0, 0);
    star.set(2, 4, 4, 0);
    star.set(3, 2, -2, 0);
    star.set(4, 0, 4, 0);
    star.set(5, 2, 6, 0);
    // The edge from 5 to 3 runs down x = 2 and crosses three others, at y = 4, 2 and 0.
    const std::vector<int> crossing = {0, 1, 4, 2, 5, 3};
    QVector<unsigned int> crossed;
    Triangulate3D(int(crossing.size()), crossing.data(), star.floats.data(), crossed);
    EXPECT_TRUE(crossed.isEmpty());
    EXPECT_EQ(messages.count(QtWarningMsg, QStringLiteral("Unable to triangulate polygon.")), 1)
        << messages.dump().toStdString();

    // The check below compares the whole list of warnings, so the earlier ones must go first. out
    // still holds its three seeded entries.
    messages.clear();
    const int two[2] = {0, 1};
    Triangulate3D(2, two, line.floats.data(), out);
    EXPECT_EQ(out.size(), 3);
    EXPECT_EQ(messages.lines(QtWarningMsg),
              QStringList{QStringLiteral("Cannot triangulate a polygon with fewer than 3 vertices")});
}

TEST(TriangulationTest, SixteenBitOutputKeepsTheLowBits)
{
    Positions p;
    p.set(65537, 0, 0, 0);
    p.set(65538, 1, 0, 0);
    p.set(65539, 0, 1, 0);
    const int indices[3] = {65537, 65538, 65539};
    QVector<unsigned short> out;
    // Positions are looked up with the full numbers and only the output is narrowed, modulo 65536:
    // 65537 becomes 1. Vertices 1 to 3 exist in the array too, but all lie at the origin.
    Triangulate3D(3, indices, p.floats.data(), out);
    EXPECT_EQ(out, (QVector<unsigned short>{1, 2, 3}));
}

TEST(TriangulationTest, NaNPositionsNeverCrash)
{
    MessageCapture messages;
    Positions p;
    // Angles of 0 to 6 radians stay below a full turn, so the points form a convex
    // counter-clockwise heptagon before vertex 3 is spoiled.
    for (int i = 0; i < 7; ++i)
        p.set(i, std::cos(float(i)), std::sin(float(i)), 0);
    p.set(3, NAN, NAN, NAN);
    const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6};
    QVector<unsigned int> out = triangulate(indices, p);
    // Which triangles come out is left open; only whole triangles with valid vertex numbers are
    // required.
    EXPECT_EQ(out.size() % 3, 0);
    for (unsigned v : out)
        EXPECT_LT(v, 7u);
}

TEST(TriangulationTest, FindDegenerateTriangle)
{
    const float line[] = {0, 0, 1, 0, 2, 0};
    const float right[] = {0, 0, 1, 0, 0, 1};
    const float same[] = {1, 1, 1, 1, 1, 1};
    const unsigned one[] = {0, 1, 2};
    // The result is the offset of the first degenerate triangle in the index list, or -1. The last
    // argument is the offset at which the search starts, so starting at 3 in a list of 3 finds
    // nothing.
    EXPECT_EQ(FindDegenerateTriangle(3, one, line, 0), 0);
    EXPECT_EQ(FindDegenerateTriangle(3, one, right, 0), -1);
    EXPECT_EQ(FindDegenerateTriangle(3, one, same, 0), -1) << "all unit edges are zero";
    EXPECT_EQ(FindDegenerateTriangle(3, one, line, 3), -1);

    const float points[] = {0, 0, 1, 0, 2, 0, 0, 1};
    const unsigned two[] = {0, 1, 2, 0, 1, 3};
    EXPECT_EQ(FindDegenerateTriangle(6, two, points, 0), 0);
    EXPECT_EQ(FindDegenerateTriangle(6, two, points, 3), -1) << "only the second triangle is tested";
    // Triangle 0, 1, 3 is sound and 0, 1, 2 is collinear, so the answer is its offset 3, not its
    // triangle number 1.
    const unsigned secondBad[] = {0, 1, 3, 0, 1, 2, 3};
    EXPECT_EQ(FindDegenerateTriangle(7, secondBad, points, 0), 3) << "the trailing entry is no triangle";
}

TEST(PolygonOBJTest, DumpsPointsAndFacesAsOBJLines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const float points[] = {0, 0, 1, 0, 0.5f, 2};
    const QString polygon = folder.filePath(QStringLiteral("polygon.obj"));
    WritePolygonOBJ(polygon, 3, points);
    QFile a(polygon);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    // OBJ counts vertices from 1. The polygon writer puts a space before each number after "f ",
    // hence the double space here and the bare "f " for an empty polygon below.
    EXPECT_EQ(a.readAll(), QByteArray("v 0 0\nv 1 0\nv 0.5 2\nf  1 2 3\n"));

    const QString triangles = folder.filePath(QStringLiteral("triangles.obj"));
    // The fourth index starts no full triangle and must not yield a face line.
    WriteTrianglesOBJ(triangles, 3, points, QVector<int>{0, 1, 2, 1});
    QFile b(triangles);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("v 0 0\nv 1 0\nv 0.5 2\nf 1 2 3\n"));

    const QString empty = folder.filePath(QStringLiteral("empty.obj"));
    WritePolygonOBJ(empty, 0, points);
    QFile c(empty);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("f \n"));

    // Values that need an exponent at six significant digits: 1234567 is rounded to 1.23457e+06.
    const float small[] = {0.00001f, 1234567.0f};
    const QString numbers = folder.filePath(QStringLiteral("numbers.obj"));
    WritePolygonOBJ(numbers, 1, small);
    QFile d(numbers);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), QByteArray("v 1e-05 1.23457e+06\nf  1\n"));
}

TEST(PolygonOBJTest, UnwritablePathWarnsAndCreatesNothing)
{
    QTemporaryDir folder;
    MessageCapture messages;
    // The folder "missing" does not exist, and opening a file for writing does not create its
    // parent folders, so both writers fail to open the path and warn once each.
    const QString path = folder.filePath(QStringLiteral("missing/polygon.obj"));
    const float points[] = {0, 0};
    WritePolygonOBJ(path, 1, points);
    WriteTrianglesOBJ(path, 1, points, {});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(messages.count(QtWarningMsg, QStringLiteral("Couldn't write obj file ") + path), 2);
}
