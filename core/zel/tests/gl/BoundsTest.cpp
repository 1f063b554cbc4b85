/*
 * Checks box and plane arithmetic against numbers worked out by hand, without a GL fixture. Boxes
 * are built from point lists or from two limits, and their corners() and planes() then serve as
 * input to the clipping test. There frustrumClipped() gets planes and frustum corners made from
 * other boxes, and its result goes back into a Bounds to be measured. The last test sends boxes
 * through matrices and compares the box that encloses the result.
 */
#include "gl/Bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Oberline::Zel::Bounds;
using Oberline::Zel::Plane;

TEST(BoundsTest, BoxesFromPointsAndCorners)
{
    // With no points the lower limit stays at +max and the upper at -max. No point can satisfy
    // both limits, and the box does not count as null, unlike the one-point box below.
    const float big = std::numeric_limits<float>::max();
    const Bounds empty{QVector<QVector3D>()};
    EXPECT_EQ(empty.boxLowerBounds(), QVector3D(big, big, big));
    EXPECT_EQ(empty.boxUpperBounds(), QVector3D(-big, -big, -big));
    EXPECT_FALSE(empty.isNull());
    EXPECT_FALSE(empty.isInside(QVector3D(0, 0, 0)));

    const Bounds single{QVector<QVector3D>{QVector3D(1, 2, 3)}};
    EXPECT_TRUE(single.isNull());
    EXPECT_TRUE(single.isInside(QVector3D(1, 2, 3)));
    EXPECT_FALSE(single.isInside(QVector3D(1, 2, 3.001f)));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so the second point's x and z move no limit, while its y
    // of 5 still raises the upper bound.
    const Bounds withNan{QVector<QVector3D>{QVector3D(0, 0, 0), QVector3D(nan, 5, nan), QVector3D(1, 1, 1)}};
    EXPECT_EQ(withNan.boxLowerBounds(), QVector3D(0, 0, 0));
    EXPECT_EQ(withNan.boxUpperBounds(), QVector3D(1, 5, 1));

    const Bounds inverted(QVector3D(2, 0, 0), QVector3D(1, 1, 1));
    EXPECT_EQ(inverted.boxLowerBounds(), QVector3D(2, 0, 0)) << "kept as given";
    EXPECT_FALSE(inverted.isInside(QVector3D(1.5f, 0.5f, 0.5f)));

    const QVector<QVector3D> corners = Bounds(QVector3D(0, 0, 0), QVector3D(1, 2, 3)).corners();
    // The corner index works as three bits: 1 picks the upper x, 2 the upper y, 4 the upper z.
    // Index 5 is 1 + 4, hence (1, 0, 3).
    const QVector<QVector3D> expected
        = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}, {0, 0, 3}, {1, 0, 3}, {0, 2, 3}, {1, 2, 3}};
    EXPECT_EQ(corners, expected);

    const QVector<Plane> planes = Bounds(QVector3D(1, 2, 3), QVector3D(4, 5, 6)).planes();
    ASSERT_EQ(planes.size(), 6);
    // The six limits all differ, so a constant identifies its face. With outward normals the order
    // reads -Z, +Z, -X, +Y, +X, -Y; the lower z of 3 gives -3.
    const float constants[] = {-3, 6, -1, 5, 4, -2};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(planes[i].constant, constants[i]);
        EXPECT_FLOAT_EQ(planes[i].normal.length(), 1.0f);
    }
}

TEST(BoundsTest, Planes)
{
    const Plane fromPoints(QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0));
    EXPECT_EQ(fromPoints.normal, QVector3D(0, 0, 1)) << "right-hand rule";
    EXPECT_EQ(fromPoints.WhichSide(QVector3D(5, 5, 0)), 0);
    // The side test has no tolerance: a millionth off the plane already counts as a side.
    EXPECT_EQ(fromPoints.WhichSide(QVector3D(0, 0, -1e-6f)), -1);
    EXPECT_EQ(fromPoints.WhichSide(QVector3D(0, 0, 1e-6f)), 1);
    const Plane scaled(QVector3D(0, 2, 0), QVector3D(0, 1, 0));
    EXPECT_FLOAT_EQ(scaled.constant, 2.0f);
    // The normal (0, 2, 0) is not normalized: 2 * 3 - 2 = 4, twice the true distance from y = 1 to
    // y = 3.
    EXPECT_FLOAT_EQ(scaled.DistanceTo(QVector3D(0, 3, 0)), 4.0f) << "scales with the normal's length";
}

TEST(BoundsTest, FrustumClipping)
{
    const Bounds box(QVector3D(0, 0, 0), QVector3D(1, 1, 1));
    const QVector<QVector3D> all = box.frustrumClipped({}, {});
    ASSERT_EQ(all.size(), 24);
    EXPECT_EQ(all[0], box.corners()[0]);
    EXPECT_EQ(all[23], box.corners()[0]) << "last face (4, 5, 1, 0) ends at corner 0";

    // A box wholly inside the planes keeps its 24 face points.
    const QVector<Plane> wide = Bounds(QVector3D(-5, -5, -5), QVector3D(5, 5, 5)).planes();
    EXPECT_EQ(box.frustrumClipped(wide, {}), all);
    // Wholly outside one plane: no box points, only the frustum cut by the box.
    const QVector<Plane> away = {Plane(QVector3D(1, 0, 0), -10.0f)};
    EXPECT_TRUE(box.frustrumClipped(away, {}).isEmpty());
    // These corners lie between 0.25 and 0.75, inside the unit box, so cutting by the box removes
    // nothing and six faces of four points remain.
    const QVector<QVector3D> frustum = Bounds(QVector3D(0.25f, 0.25f, 0.25f), QVector3D(0.75f, 0.75f, 0.75f)).corners();
    EXPECT_EQ(box.frustrumClipped(away, frustum).size(), 24);

    // Cutting the unit box at x = 0.5 leaves points with x <= 0.5 only.
    const QVector<QVector3D> half = box.frustrumClipped({Plane(QVector3D(1, 0, 0), 0.5f)}, {});
    const Bounds around(half);
    EXPECT_EQ(around.boxLowerBounds(), QVector3D(0, 0, 0));
    EXPECT_EQ(around.boxUpperBounds(), QVector3D(0.5f, 1, 1));

    // A plane through an edge keeps the face whole, without crossing points.
    const QVector<QVector3D> edge = box.frustrumClipped({Plane(QVector3D(1, 0, 0), 1.0f)}, {});
    // The points at x = 1 lie exactly on the plane and must count as inside, or the +X face would
    // be lost.
    EXPECT_EQ(edge.size(), 24);
}

TEST(BoundsTest, TransformEnclosesTheWholeBox)
{
    const Bounds box(QVector3D(-1, -1, -1), QVector3D(1, 1, 1));
    QMatrix4x4 rotation;
    rotation.rotate(45.0f, 0, 0, 1);
    const Bounds rotated = box.transform(rotation);
    // The corner (1, -1) turns to x = cos 45 + sin 45, the square root of 2.
    EXPECT_NEAR(rotated.boxUpperBounds().x(), std::sqrt(2.0f), 1e-5f) << "a rotated box grows, never shrinks";
    EXPECT_NEAR(rotated.boxLowerBounds().y(), -std::sqrt(2.0f), 1e-5f);

    QMatrix4x4 move;
    move.translate(10, 0, 0);
    EXPECT_EQ(box.transform(move).boxLowerBounds(), QVector3D(9, -1, -1)) << "Qt's translation moves the box";

    QMatrix4x4 mirror;
    mirror.scale(-1, 1, 1);
    // Mirroring turns x from 1..2 into -1..-2, so the limits have to be sorted again after the
    // transform; moving the two limits alone would give an inverted box.
    const Bounds mirrored = Bounds(QVector3D(1, 0, 0), QVector3D(2, 1, 1)).transform(mirror);
    EXPECT_EQ(mirrored.boxLowerBounds(), QVector3D(-2, 0, 0));
    EXPECT_EQ(mirrored.boxUpperBounds(), QVector3D(-1, 1, 1));
}
