/*
 * Walks paths with PathFlatIterator and compares the parameters at which it stops. Spacings and
 * patterns are lengths, while the results are path parameters, whose whole part counts segments.
 * The evenLine helper makes the two proportional, so expected values can be worked out by hand,
 * and stops collects a whole walk for comparison. The last test feeds unusable spacings, patterns
 * and paths and only bounds how many stops come back.
 */
#include "geometry/PathFlatIterator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

// One straight segment of length 10 traversed at constant speed.
IntrusivePointer<Path> evenLine()
{
    IntrusivePointer<Path> p(Path::create());
    // With the handles at thirds of the chord, x is exactly 10 * t up to rounding, so a walked
    // length of 2.5 is parameter 0.25.
    p->addSegment(TCubicBezier<float>(PF(0, 0), PF(10.0f / 3, 0), PF(20.0f / 3, 0), PF(10, 0)), false);
    return p;
}

// The iterator is taken by value, so walking it leaves the const case table's own iterator at its
// start.
QVector<double> stops(PathFlatIterator it)
{
    QVector<double> result;
    // The guard turns a walk that never ends into a wrong count of 1000 instead of a hanging test.
    for (int guard = 0; !it.atEnd() && guard < 1000; ++guard) {
        result.append(it.parameter());
        ++it;
    }
    return result;
}

} // namespace

TEST(PathFlatIteratorTest, StopsAtSpacingsAndPatternEnds)
{
    struct Case
    {
        const char *name;
        PathFlatIterator it;
        QVector<double> expected;
    };
    const IntrusivePointer<Path> line = evenLine();
    // Pattern entries alternate as steps and are multiplied by the second argument: {2, 3} stops
    // at lengths 0, 2, 5 and 7, and {1, 1.5} at scale 2 gives the same. Offset 1 uses up part of
    // the first entry, leaving 1, then 3, 2 and 3: lengths 1, 4, 6 and 9.
    const Case cases[] = {
        // The walked length at the end equals the next target: no stop at 1.
        {"spacing 2.5", PathFlatIterator(line, 2.5), {0, 0.25, 0.5, 0.75}},
        {"pattern 2 3", PathFlatIterator(line, 1.0, {2, 3}, 0.0), {0, 0.2, 0.5, 0.7}},
        {"pattern 2 3 offset 1", PathFlatIterator(line, 1.0, {2, 3}, 1.0), {0, 0.1, 0.4, 0.6, 0.9}},
        // An unpaired last entry is ignored; an offset of whole periods changes nothing.
        {"odd pattern", PathFlatIterator(line, 1.0, {2, 3, 7}, 10.0), {0, 0.2, 0.5, 0.7}},
        {"scaled", PathFlatIterator(line, 2.0, {1, 1.5}, 0.0), {0, 0.2, 0.5, 0.7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<double> got = stops(c.it);
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5) << i;
    }
}

TEST(PathFlatIteratorTest, PointTangentAndLength)
{
    PathFlatIterator it(evenLine(), 2.5);
    ++it;
    EXPECT_NEAR(it.point().x, 2.5, 1e-4);
    EXPECT_NEAR(it.tangent().x, 1.0, 1e-6);
    EXPECT_NEAR(it.length(), 10.0, 1e-4);

    // A closed square is walked across its closing side too: 40 / 5 stops.
    IntrusivePointer<Path> square(Path::create());
    square->addRectangle(0, 0, 10, 10);
    square->setClosed(true);
    const QVector<double> got = stops(PathFlatIterator(square, 5.0));
    ASSERT_EQ(got.size(), 8);
    // The eighth stop is at length 35, halfway along the fourth side, hence 3 + 0.5; length 40 is
    // the end and no stop.
    EXPECT_NEAR(got.last(), 3.5, 1e-5);
    EXPECT_NEAR(PathFlatIterator(square, 5.0).length(), 40.0, 1e-4);
}

TEST(PathFlatIteratorTest, DegenerateInputEndsAtOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const IntrusivePointer<Path> line = evenLine();
    IntrusivePointer<Path> dot(Path::create());
    dot->addPoint(PF(3, 3));
    IntrusivePointer<Path> broken(Path::create());
    broken->addPoint(PF(0, 0));
    broken->addPoint(PF(std::numeric_limits<float>::infinity(), 0));
    broken->addPoint(PF(5, 5));
    struct Case
    {
        const char *name;
        PathFlatIterator it;
        int maxStops;
    };
    // The numbers are upper limits, not exact counts. Ten for the NaN offset is what steps of 1
    // give on a line of length 10 without an offset: 0 to 9.
    const Case cases[] = {
        {"zero spacing", PathFlatIterator(line, 0.0), 0},
        {"negative spacing", PathFlatIterator(line, -1.0), 0},
        {"NaN spacing", PathFlatIterator(line, nan), 0},
        {"one entry", PathFlatIterator(line, 1.0, {2}, 0.0), 0},
        {"zero pattern", PathFlatIterator(line, 1.0, {0, 0}, 0.0), 0},
        {"negative entry", PathFlatIterator(line, 1.0, {-1, 2}, 0.0), 0},
        {"no segments", PathFlatIterator(dot, 1.0), 0},
        {"empty path", PathFlatIterator(IntrusivePointer<Path>(Path::create()), 1.0), 0},
        {"null path", PathFlatIterator(IntrusivePointer<Path>(), 1.0), 0},
        {"infinite chord", PathFlatIterator(broken, 1.0), 2},
        {"NaN offset", PathFlatIterator(line, 1.0, {1, 1}, nan), 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(stops(c.it).size(), c.maxStops);
    }
}
