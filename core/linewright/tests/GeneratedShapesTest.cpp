/*
 * Builds groups that generate shapes from their children and checks what outputShapes returns.
 * Each test adds children, sets the parameters, then reads the output and measures it by bounding
 * box, area, knots or painted pixels. In some groups the first child has a role of its own: it is
 * the guide to walk along, the contour to repeat or the mask to clip with. Parameters that leave
 * nothing to generate must give an empty list. The boolean test also counts generations, since
 * output is kept until the operation or a child changes.
 */
#include "shapes/ArrayCloneShape.h"
#include "shapes/BooleanGroup.h"
#include "shapes/ClipGroup.h"
#include "shapes/CloneAlongPathShape.h"
#include "shapes/MirrorGroupShape.h"
#include "shapes/OffsetShape.h"
#include "shapes/PathShape.h"
#include "shapes/RadialArrayCloneShape.h"
#include "shapes/Rectangle.h"
#include "shapes/SymmetryPath.h"
#include "shapes/TransformGroupShape.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

const double kPi = 3.141592653589793;

IntrusivePointer<Path> squarePath(float x, float y, float size)
{
    IntrusivePointer<Path> p(Path::create());
    p->addRectangle(x, y, size, size);
    p->setClosed(true);
    return p;
}

// Wraps the square in a PathShape, because groups that need outlines take nothing from a primitive
// such as Rectangle.
ShapeIP square(float x, float y, float size)
{
    return ShapeIP(PathShape::create(squarePath(x, y, size)));
}

ShapeIP disc(float x, float y, double r)
{
    IntrusivePointer<Path> p(Path::create());
    p->addCircle(PF(x, y), r);
    p->setClosed(true, Path::KeepClosingCurve);
    return ShapeIP(PathShape::create(p));
}

ShapeIP line(PF a, PF b)
{
    IntrusivePointer<Path> p(Path::create());
    p->addPoint(a);
    p->addPoint(b);
    return ShapeIP(PathShape::create(p));
}

// For a square the centre of the bounding box stays the square's centre however it is turned, so
// rotated copies can be located with it.
QPointF centreOf(const ShapeIP &s)
{
    const QRectF b = s->boundingBox();
    return b.center();
}

// Sums the signed area of each contour with the shoelace formula, after cutting every segment into
// 64 chords. Contours running the opposite way subtract, so a hole counts as a hole, and the sign
// is dropped only at the end. The shape must have a path form, and only existing segments are
// summed, so an open contour gets no closing side.
double area(const ShapeIP &s)
{
    const IntrusivePointer<PathShape> p = s->asPathShape();
    double sum = 0.0;
    for (const IntrusivePointer<Path> &c : p->contours()) {
        double a = 0.0;
        for (int i = 0; i < c->numSegments(); ++i) {
            for (int k = 0; k < 64; ++k) {
                const PF p0 = c->segment(i).pointAtParameter(k / 64.0),
                         p1 = c->segment(i).pointAtParameter((k + 1) / 64.0);
                // This is twice the signed area of the triangle from the origin to the chord,
                // hence the halving below. The casts make the products double before they are
                // subtracted.
                a += double(p0.x) * p1.y - double(p1.x) * p0.y;
            }
        }
        sum += a / 2;
    }
    return std::abs(sum);
}

// Counts generations, to see that output is made once per change.
class CountingBooleanGroup : public BooleanGroup
{
public:
    static UniquePointer<CountingBooleanGroup> make()
    {
        return UniquePointer<CountingBooleanGroup>(new CountingBooleanGroup);
    }
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override
    {
        // Counting sits in the override that does the generating, so an answer from kept output
        // leaves the count alone.
        ++generations;
        return BooleanGroup::generateShapes(children);
    }
    // Mutable, because generateShapes is const and still has to count.
    mutable int generations = 0;

protected:
    // The implicit copy constructor takes the count along, so a clone starts from its source's
    // number, not from 0.
    Shape *virtualClone() const override { return new CountingBooleanGroup(*this); }
};

} // namespace

// Runs one set of children through every operation in the table and then looks at when output is
// made again, at shared edges and at the group's own transform.
TEST(BooleanGroupTest, OperationsOnChildrenAndRegeneration)
{
    const UniquePointer<CountingBooleanGroup> group = CountingBooleanGroup::make();
    EXPECT_EQ(group->typeName(), "BooleanGroup");
    EXPECT_TRUE(group->outputShapes().isEmpty());
    group->addShape(ShapeIP(Rectangle::create(0, 0, 10, 10))); // primitives contribute nothing
    EXPECT_TRUE(group->outputShapes().isEmpty());
    group->removeAllShapes();

    // Offset diagonally (no shared edges): pairwise overlaps 500, 500 and 200, all three 200.
    const ShapeIP a = square(0, 0, 30), b = square(10, 5, 30), c = square(20, 10, 30);
    group->addShape(a);
    group->addShape(b);
    group->addShape(c);
    struct Case
    {
        BooleanOp::Op op;
        int shapes;
        double area;
    };
    // Union is inclusion and exclusion: 2700 - 1200 + 200 = 1700. Difference keeps what only a
    // covers: 900 - 500 - 200 + 200 = 400, the common 200 being added back because both overlaps
    // removed it. Trim gives two shapes, whose areas match a's overlaps with b (500) and with c
    // (200).
    const Case cases[] = {
        {BooleanOp::Union, 1, 2700 - 1200 + 200},
        {BooleanOp::Intersection, 1, 200},
        {BooleanOp::Difference, 1, 900 - 500 - 200 + 200},
        {BooleanOp::Trim, 2, 500 + 200},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.op));
        // Read before the operation is set, so the check below covers the change and the read
        // together: exactly one generation per case. In the first case one is due anyway, as the
        // three children were added after the last output.
        const int before = group->generations;
        group->setOperation(k.op);
        const QVector<ShapeIP> out = group->outputShapes();
        ASSERT_EQ(out.size(), k.shapes);
        double total = 0;
        for (const ShapeIP &s : out) {
            total += area(s);
            // The pointers are compared: the output shares the group's style object and does not
            // carry a copy.
            EXPECT_EQ(s->style().data(), group->style().data());
        }
        EXPECT_NEAR(total, k.area, 0.5);
        EXPECT_EQ(group->generations, before + 1);
    }
    // Children on one baseline share edges: still the areas of the rule.
    const UniquePointer<BooleanGroup> row = BooleanGroup::create();
    // The squares cover x from 0 to 50 together and share only 20 to 30, hence the widths 50 and
    // 10. The first area is read without setting an operation, so it also fixes Union as the
    // default.
    for (float x : {0.0f, 10.0f, 20.0f})
        row->addShape(square(x, 0, 30));
    EXPECT_NEAR(area(row->outputShapes().value(0)), 50 * 30, 1.0);
    row->setOperation(BooleanOp::Intersection);
    EXPECT_NEAR(area(row->outputShapes().value(0)), 10 * 30, 1.0);

    // Painting twice without change generates nothing new; a child change once.
    QImage image(64, 64, QImage::Format_ARGB32);
    QPainter painter(&image);
    group->paint(painter);
    group->paint(painter);
    // Taken after two paints, so whatever they generated is left out and the next pair may add
    // just one.
    const int settled = group->generations;
    // The knot is moved on the child's path, not through the group, so the change has to travel
    // from path to shape to group for the output to be renewed.
    a->asPathShape()->contour(0)->setKnotHandle(0, Path::Knot::Point, PF(-5, 0));
    group->paint(painter);
    group->paint(painter);
    EXPECT_EQ(group->generations, settled + 1);
    painter.end();

    // A single child: the outline is a copy, the child's own geometry untouched by the group's transform.
    const UniquePointer<BooleanGroup> lone = BooleanGroup::create();
    const ShapeIP only = square(0, 0, 10);
    lone->addShape(only);
    lone->setTransform(QTransform().translate(100, 0));
    const QVector<ShapeIP> out = lone->outputShapes();
    ASSERT_EQ(out.size(), 1);
    EXPECT_NE(out[0]->asPathShape()->contour(0).data(), only->asPathShape()->contour(0).data());
    EXPECT_EQ(only->boundingBox().left(), 0);
    // The transform counts once: the output lies at 100, and so does the group
    // as its parent sees it.
    EXPECT_NEAR(out[0]->boundingBox().left(), 100, 1e-4);
    EXPECT_NEAR(lone->boundingBox().left(), 100, 1e-4) << "the box follows the painted output";
    lone->setTransform(QTransform().translate(50, 0));
    EXPECT_NEAR(lone->boundingBox().left(), 50, 1e-4) << "a new transform alone moves the box";
    lone->setTransform(QTransform().translate(100, 0));
    const UniquePointer<GroupShape> parent = GroupShape::create();
    parent->addShape(ShapeIP(lone));
    EXPECT_NEAR(parent->boundingBox().left(), 100, 1e-4);
}

// Checks where copies land, which counts give no copies, and that a radial array's handle can be
// set to its own position.
TEST(ArrayCloneTest, GridsAndRadialArrays)
{
    const UniquePointer<ArrayCloneShape> grid = ArrayCloneShape::create();
    grid->addShape(square(0, 0, 10));
    grid->setGrid(QSize(3, 2));
    grid->setSpacing(QPointF(20, 50));
    // Cells come row by row, and the spacing runs from origin to origin, not from edge to edge:
    // cell 2 is at 2 * 20 = 40 and cell 3 opens the second row at 50.
    const QVector<ShapeIP> cells = grid->outputShapes();
    ASSERT_EQ(cells.size(), 6);
    EXPECT_NEAR(cells[0]->boundingBox().left(), 0, 1e-4);
    EXPECT_NEAR(cells[2]->boundingBox().left(), 40, 1e-4);
    EXPECT_NEAR(cells[3]->boundingBox().top(), 50, 1e-4);
    grid->setGrid(QSize(0, 5));
    EXPECT_TRUE(grid->outputShapes().isEmpty());
    grid->setGrid(QSize(-1, -1));
    EXPECT_TRUE(grid->outputShapes().isEmpty());

    // Count 4 without the last: 0, 120 and 240 degrees about the children's centre.
    const UniquePointer<RadialArrayCloneShape> radial = RadialArrayCloneShape::create();
    radial->addShape(square(0, 0, 10));
    // The step is 360 / (4 - 1) = 120 degrees: the count includes the last copy even while that
    // one is left out.
    radial->setCount(4);
    radial->setStartRadius(100);
    const QVector<ShapeIP> copies = radial->outputShapes();
    ASSERT_EQ(copies.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QPointF c = centreOf(copies[i]);
        const double angle = std::atan2(c.y() - 5, c.x() - 5) * 180 / kPi;
        // atan2 reports 240 degrees as -120. The remainder folds the difference of -360 to 0, so
        // whole turns do not matter.
        EXPECT_NEAR(std::remainder(angle - 120 * i, 360.0), 0, 1e-2);
        EXPECT_NEAR(std::hypot(c.x() - 5, c.y() - 5), 100, 1e-2);
    }
    radial->setAddLast(true);
    EXPECT_EQ(radial->outputShapes().size(), 4);
    // A count of 1 belongs here too, as a full turn cannot be divided into count - 1 = 0 steps.
    for (int count : {0, 1, -5}) {
        radial->setCount(count);
        EXPECT_TRUE(radial->outputShapes().isEmpty()) << count;
    }
    // Handles: moving handle 2 to its own position keeps it there.
    radial->setCount(4);
    const PF h2 = radial->handlePos(2);
    radial->setHandlePos(2, h2);
    EXPECT_NEAR((radial->handlePos(2) - h2).length(), 0, 1e-2);
}

// The first child is the guide and the rest are the sources, so the order of the addShape calls
// matters throughout.
TEST(CloneAlongPathTest, CountSpacingAndRamps)
{
    struct Case
    {
        const char *name;
        int count;
        double spacing;
        QVector<double> xs;
    };
    // A positive count wins over the spacing and divides the length: 100 / 4 = 25. Count 0 uses
    // the spacing, and 30 fits at 0, 30, 60 and 90. In the first case the guide's end at 100 gets
    // no copy.
    const Case cases[] = {
        {"count 4", 4, 30, {0, 25, 50, 75}},
        {"spacing 30", 0, 30, {0, 30, 60, 90}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UniquePointer<CloneAlongPathShape> along = CloneAlongPathShape::create(c.count);
        along->setSpacing(c.spacing);
        along->setRotate(false);
        along->addShape(line(PF(0, 0), PF(100, 0)));
        // Centred on the origin, so the centre of a copy is the point of the guide it was placed
        // at.
        along->addShape(square(-2, -2, 4));
        const QVector<ShapeIP> out = along->outputShapes();
        ASSERT_EQ(out.size(), c.xs.size());
        for (int i = 0; i < out.size(); ++i)
            EXPECT_NEAR(centreOf(out[i]).x(), c.xs[i], 0.3) << i;
    }

    // Spacing mode with rotation and ramps: finite transforms, the ramp running
    // over the copies placed.
    const UniquePointer<CloneAlongPathShape> ramp = CloneAlongPathShape::create();
    ramp->setSpacing(25);
    ramp->setEndScale(2.0);
    ramp->setEndAngle(90);
    ramp->addShape(line(PF(0, 0), PF(100, 0)));
    ramp->addShape(square(-2, -2, 4));
    const QVector<ShapeIP> out = ramp->outputShapes();
    // Spacing 25 on a length of 100 places copies at 0, 25, 50 and 75; the end itself gets none.
    ASSERT_EQ(out.size(), 4);
    for (const ShapeIP &s : out) {
        const QRectF b = s->boundingBox();
        EXPECT_TRUE(std::isfinite(b.x()) && std::isfinite(b.width()));
    }
    EXPECT_NEAR(out[0]->boundingBox().width(), 4, 1e-3);
    // t = 2/4: scale 1.5 and a turn of 45 degrees.
    EXPECT_NEAR(out[2]->boundingBox().width(), 6 * std::sqrt(2.0), 1e-2);
    // The ramp divides by the number of copies, so the last stays short of the end values. Copy 3
    // has scale 1.75 at 67.5 degrees, about 9.15 wide, and copy 1 has 1.25 at 22.5 degrees, about
    // 6.53.
    EXPECT_GT(out[3]->boundingBox().width(), out[1]->boundingBox().width());

    // Nothing to walk: a guide of length 0, a guide without a path form, no sources.
    const UniquePointer<CloneAlongPathShape> empty = CloneAlongPathShape::create(3);
    // The guide has two knots and so a segment, but no length to place copies on.
    empty->addShape(line(PF(5, 5), PF(5, 5)));
    empty->addShape(square(0, 0, 1));
    EXPECT_TRUE(empty->outputShapes().isEmpty());
    const UniquePointer<CloneAlongPathShape> groupGuide = CloneAlongPathShape::create();
    groupGuide->addShape(ShapeIP(GroupShape::create()));
    groupGuide->addShape(square(0, 0, 1));
    EXPECT_TRUE(groupGuide->outputShapes().isEmpty());
    const UniquePointer<CloneAlongPathShape> alone = CloneAlongPathShape::create();
    alone->addShape(line(PF(0, 0), PF(100, 0)));
    EXPECT_TRUE(alone->outputShapes().isEmpty());
}

// Each iteration gives two shapes for a child with a path form, and the one at index 1 is the
// widened outline measured here.
TEST(OffsetShapeTest, StrokesAndSideOffsets)
{
    const UniquePointer<OffsetShape> offset = OffsetShape::create();
    const ShapeIP child = square(0, 0, 100);
    offset->addShape(child);
    offset->setIterations(1);
    offset->setOffset(20);
    QVector<ShapeIP> out = offset->outputShapes();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[1]->style().data(), child->style().data());
    // A 20-wide stroke: 10 beyond the square on every side (round joins at the corners).
    EXPECT_NEAR(out[1]->boundingBox().left(), -10, 0.05);
    EXPECT_NEAR(out[1]->boundingBox().width(), 120, 0.1);
    // The original comes once on top of the iteration's two shapes: 2 + 1 = 3.
    offset->setIncludeOriginal(true);
    EXPECT_EQ(offset->outputShapes().size(), 3);
    offset->setIncludeOriginal(false);
    offset->setIterations(3);
    out = offset->outputShapes();
    // Three iterations of two shapes make 6. The first pair belongs to the widest stroke, 3 * 20 =
    // 60, which reaches 30 beyond each side: 100 + 2 * 30 = 160.
    ASSERT_EQ(out.size(), 6);
    EXPECT_NEAR(out[1]->boundingBox().width(), 160, 0.1); // widest first: 60 wide

    // Sides: outside and inside do not depend on the contour's direction.
    offset->setIterations(1);
    struct Case
    {
        OffsetShape::Mode mode;
        double offset;
        bool reversed;
        double width;
    };
    // A side offset moves the edge by half its value, as a stroke of that width does: 100 + 2 * 10
    // = 120 outside and 100 - 2 * 10 = 80 inside. Each side is tried in both directions.
    const Case cases[] = {
        {OffsetShape::Outside, 20, false, 120},
        {OffsetShape::Outside, 20, true, 120},
        {OffsetShape::Inside, 20, false, 80},
        {OffsetShape::Inside, 20, true, 80},
    };
    for (const Case &k : cases) {
        // Puts both varying parts into one number: the last digit tells whether the contour was
        // reversed, the rest is the mode.
        SCOPED_TRACE(int(k.mode) * 10 + int(k.reversed));
        const UniquePointer<OffsetShape> o = OffsetShape::create();
        const ShapeIP s = square(0, 0, 100);
        if (k.reversed)
            s->asPathShape()->contour(0)->reverse();
        o->addShape(s);
        o->setIterations(1);
        o->setMode(k.mode);
        o->setOffset(k.offset);
        const QVector<ShapeIP> r = o->outputShapes();
        ASSERT_EQ(r.size(), 2);
        EXPECT_NEAR(r[1]->boundingBox().width(), k.width, 0.1);
    }
    // Left with a negative offset is Right with a positive one.
    const UniquePointer<OffsetShape> left = OffsetShape::create(), right = OffsetShape::create();
    // Each shape gets a line of its own with equal points, so matching hashes cannot come from a
    // shared child.
    left->addShape(line(PF(0, 0), PF(100, 0)));
    right->addShape(line(PF(0, 0), PF(100, 0)));
    left->setIterations(1);
    right->setIterations(1);
    left->setMode(OffsetShape::Left);
    right->setMode(OffsetShape::Right);
    left->setOffset(-20);
    right->setOffset(20);
    EXPECT_EQ(left->outputShapes()[1]->hash().value(), right->outputShapes()[1]->hash().value());
    offset->setIterations(0);
    EXPECT_TRUE(offset->outputShapes().isEmpty());
    // A child without a path form contributes its copies only.
    const UniquePointer<OffsetShape> groups = OffsetShape::create();
    groups->addShape(ShapeIP(GroupShape::create()));
    groups->setIterations(2);
    // Two iterations with one copy each, where a path child would give four shapes.
    EXPECT_EQ(groups->outputShapes().size(), 2);
}

// Joins turned copies of one contour into a single closed outline, so the knots can be checked by
// index, copy after copy.
TEST(SymmetryPathTest, RepeatsTheContourAboutItsCentre)
{
    const UniquePointer<SymmetryPath> sym = SymmetryPath::create();
    EXPECT_TRUE(sym->outputShapes().isEmpty());
    // A spike from the centre outwards; start and end radius 0.
    const ShapeIP spike = line(PF(0, 0), PF(10, 0));
    sym->addShape(spike);
    sym->setStartRadius(0);
    // The angle step is 360 / (6 - 1) = 72 degrees, and the sixth copy is left out until
    // setAddLast. Five copies of a two-knot line give the 10 knots expected below.
    sym->setCount(6);
    sym->setEndAngle(360);
    QVector<ShapeIP> out = sym->outputShapes();
    ASSERT_EQ(out.size(), 1);
    const IntrusivePointer<Path> outline = out[0]->asPathShape()->contour(0);
    EXPECT_TRUE(outline->isClosed());
    // Five copies turned by 0, 72, 144, 216 and 288 degrees about (5, 0).
    ASSERT_EQ(outline->numKnots(), 10);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Qt applies the call written last first: move the centre to the origin, turn, move back.
        // For i = 1 the point (10, 0) goes to about (6.545, 4.755).
        const QPointF expected = QTransform().translate(5, 0).rotate(72 * i).translate(-5, 0).map(QPointF(10, 0));
        // Every copy adds two knots, inner end first, so the outer end of copy i is knot 2 * i +
        // 1.
        EXPECT_NEAR(outline->knot(2 * i + 1).point.x, expected.x(), 1e-3);
        EXPECT_NEAR(outline->knot(2 * i + 1).point.y, expected.y(), 1e-3);
    }
    EXPECT_EQ(out[0]->style().data(), sym->style().data());
    sym->setAddLast(true);
    EXPECT_EQ(sym->outputShapes()[0]->asPathShape()->contour(0)->numKnots(), 12);
    // Properties by index after the base shape's six.
    sym->setProperty(10, 2);
    EXPECT_EQ(sym->count(), 2);
    EXPECT_EQ(sym->property(QStringLiteral("count")).toInt(), 2);
    EXPECT_EQ(sym->property(QStringLiteral("name")).toString(), sym->name());
    sym->setCount(1);
    EXPECT_TRUE(sym->outputShapes().isEmpty());
    // A primitive as the first child is not converted.
    const UniquePointer<SymmetryPath> prim = SymmetryPath::create();
    prim->addShape(ShapeIP(Rectangle::create(0, 0, 5, 5)));
    EXPECT_TRUE(prim->outputShapes().isEmpty());
}

// Both groups return a plain list of placed copies, so the order within the list is part of what
// is checked.
TEST(TransformGroupTest, StepsAndMirrors)
{
    const UniquePointer<TransformGroupShape> steps = TransformGroupShape::create(QTransform::fromTranslate(10, 0), 3);
    steps->addShape(square(0, 0, 5));
    const QVector<ShapeIP> out = steps->outputShapes();
    ASSERT_EQ(out.size(), 3);
    // Copy i has the transform applied i times, so the first stays in place and the others start
    // at 10 and 20.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i]->boundingBox().left(), 10 * i, 1e-4);
    EXPECT_EQ(steps->typeName(), "Transform Group");
    EXPECT_EQ(steps->simplify()->typeName(), "Transform Group");
    EXPECT_TRUE(TransformGroupShape::create(QTransform(), 0)->outputShapes().isEmpty());

    // One axis: the child and its mirror in the horizontal line through the centre.
    const UniquePointer<MirrorGroupShape> mirror = MirrorGroupShape::create(QPointF(0, 0), 0, 1);
    mirror->addShape(square(10, 10, 5));
    const QVector<ShapeIP> m = mirror->outputShapes();
    ASSERT_EQ(m.size(), 2);
    EXPECT_NEAR(m[0]->boundingBox().top(), 10, 1e-4);
    // Mirroring in y = 0 takes the range 10 to 15 to -15 to -10, so the top is -15 while the left
    // edge stays at 10.
    EXPECT_NEAR(m[1]->boundingBox().top(), -15, 1e-4);
    EXPECT_NEAR(m[1]->boundingBox().left(), 10, 1e-4);
    const UniquePointer<MirrorGroupShape> two = MirrorGroupShape::create(QPointF(0, 0), 0, 2);
    two->addShape(square(10, 10, 5));
    const QVector<ShapeIP> m2 = two->outputShapes();
    // Each axis gives two shapes: a turned copy of the child and its mirror image. Index 2
    // therefore opens the second axis's pair.
    ASSERT_EQ(m2.size(), 4);
    EXPECT_NEAR(m2[2]->boundingBox().left(), -15, 1e-4); // turned by 180 degrees
    EXPECT_NEAR(m2[2]->boundingBox().top(), -15, 1e-4);
    EXPECT_TRUE(MirrorGroupShape::create(QPointF(0, 0), 0, 0)->outputShapes().isEmpty());
    EXPECT_TRUE(MirrorGroupShape::create(QPointF(0, 0), 0, -2)->outputShapes().isEmpty());
    // This class adds three properties after the base shape's six, at indices 6 to 8: the centre
    // is 6 and the number of axes 8.
    mirror->setProperty(8, 3);
    EXPECT_EQ(mirror->axes(), 3);
    EXPECT_EQ(mirror->propertyList()->count(), 3);
    // The centre is accepted as text, two numbers separated by a space.
    mirror->setProperty(6, QStringLiteral("4 5"));
    EXPECT_EQ(mirror->centre(), QPointF(4, 5));

    // Highlighting draws the axes with a dashed red pen.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const UniquePointer<MirrorGroupShape> axes = MirrorGroupShape::create(QPointF(50, 50), 0, 3);
    axes->highlight(painter);
    // The pen is read back from the painter after the call, so this relies on highlight leaving
    // its pen set; restoring the painter's state there would fail the check.
    EXPECT_EQ(painter.pen().style(), Qt::DashLine);
    painter.end();
    // The axis at angle 0 runs through (50, 50), so it must reach almost to the left edge on row
    // 50. Any colour other than white passes.
    EXPECT_NE(image.pixel(2, 50), QColor(Qt::white).rgb());
}

TEST(ClipGroupTest, OnlyTheMaskAreaShows)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    // Starts from a white image on each call, so nothing remains of an earlier paint, and the
    // painter is destroyed before the pixels are read.
    auto paint = [&image](ClipGroup &g) {
        image.fill(Qt::white);
        QPainter painter(&image);
        g.paint(painter);
    };
    const UniquePointer<ClipGroup> clip = ClipGroup::create();
    EXPECT_EQ(clip->typeName(), "ClipGroup");
    // The first child is the mask. It covers x and y from 30 to 70, so (50, 50) is inside it and
    // (5, 5) outside.
    const ShapeIP mask = disc(50, 50, 20);
    const ShapeIP content = square(0, 0, 100);
    content->setBrush(QBrush(Qt::red));
    // Without an outline, only the red fill can colour the pixels that are tested.
    content->setPen(QPen(Qt::NoPen));
    clip->addShape(mask);
    paint(*clip); // one child: nothing
    EXPECT_EQ(image.pixel(50, 50), QColor(Qt::white).rgb());
    clip->addShape(content);
    paint(*clip);
    // The checks use the image in memory; none depends on the saved file.
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/lwscene-clip.png"));
    EXPECT_EQ(image.pixel(50, 50), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgb());
    // With a path shape as its mask, painting has hidden the mask child, so it is not drawn as
    // content. The plain group below leaves its first child visible.
    EXPECT_FALSE(mask->isVisible());
    EXPECT_NEAR(clip->boundingBox().width(), 100, 1e-3); // the clipping is for painting only

    // A mask that is not a path shape clips nothing.
    const UniquePointer<ClipGroup> plain = ClipGroup::create();
    const ShapeIP rect(Rectangle::create(40, 40, 10, 10));
    plain->addShape(rect);
    // The same content shape is handed to both groups, and clip is used again further down.
    plain->addShape(content);
    paint(*plain);
    // The pixel lies outside the rectangle, which spans 40 to 50, and is red all the same: no
    // clipping took place.
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_TRUE(rect->isVisible());

    // Simplified: the content cut to the mask.
    const UniquePointer<Shape> simple = clip->simplify();
    ASSERT_EQ(simple->numShapes(), 1);
    // The content was 100 wide; cut to a disc of radius 20 it is 40 wide. Here the geometry itself
    // changes, unlike in painting.
    EXPECT_NEAR(simple->shape(0)->boundingBox().width(), 40, 0.1);
}
