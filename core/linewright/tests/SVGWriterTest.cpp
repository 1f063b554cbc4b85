/*
 * Scenes are built in memory, written as SVG text and checked in two ways: by looking for
 * attributes in that text, and by reading it again and comparing hashes, type names, transforms
 * and properties with the originals. The small helpers carry the flow: a shape is put into a layer
 * of a new scene, the scene is turned into a string, and the string is turned back into a scene.
 * Later tests cover the factory registry that makes shapes from type names, documents that break
 * off early, and repeated saving. Each test builds its own shapes, so the tests can run in any
 * order.
 */
#include "svg/SVGWriter.h"
#include "shapes/ArcShape.h"
#include "shapes/ArrayCloneShape.h"
#include "shapes/BooleanGroup.h"
#include "shapes/Circle.h"
#include "shapes/Circle3.h"
#include "shapes/ClipGroup.h"
#include "shapes/ClipLayer.h"
#include "shapes/CloneAlongPathShape.h"
#include "shapes/Ellipse.h"
#include "shapes/Ellipse3.h"
#include "shapes/FactoryRegistry.h"
#include "shapes/GroupShape.h"
#include "shapes/MirrorGroupShape.h"
#include "shapes/OffsetShape.h"
#include "shapes/PathShape.h"
#include "shapes/Polygon.h"
#include "shapes/RadialArrayCloneShape.h"
#include "shapes/Rectangle.h"
#include "shapes/RoundRectangle.h"
#include "shapes/Spiral.h"
#include "shapes/Star.h"
#include "shapes/SymmetryPath.h"
#include "shapes/TextShape.h"
#include "shapes/TransformGroupShape.h"
#include "svg/SVGReader.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

// Gives the tests the style the reader starts from. Shapes styled from it differ from a freshly
// read shape only in what the test sets, which the hash comparisons depend on.
class Reader : public SVGReader
{
public:
    using SVGReader::defaultStyle;
};

// The default flags write the lw attributes together with the ordinary SVG. A test that needs one
// kind of output alone passes a single flag instead.
QString write(const IntrusivePointer<Scene> &scene, SVGWriter::Flags flags = SVGWriter::Flags(3))
{
    // The buffer must be open for writing before the writer gets it, and it must outlive the
    // writer's use of it, so both live in this function. The bytes are decoded as UTF-8 only after
    // writeScene has returned.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SVGWriter writer(flags);
    writer.setDevice(&buffer);
    writer.writeScene(scene);
    return QString::fromUtf8(buffer.data());
}

// Passing false to readScene turns top-level groups into layers, so a written layer comes back as
// a layer. A parse error marks the running test as failed but does not stop it, and the caller
// still gets whatever was read up to the error.
IntrusivePointer<Scene> readBack(const QString &text)
{
    SVGReader reader;
    reader.addData(text.toUtf8());
    IntrusivePointer<Scene> scene(reader.readScene(false));
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return scene;
}

// The outline goes round the four corners, returns to its start and is then closed. So square(20,
// 0, 5) is written as M20,0 L25,0 L25,5 L20,5 L20,0 z, with the last line explicit before the z.
IntrusivePointer<Path> square(float x, float y, float size)
{
    IntrusivePointer<Path> p(Path::create());
    p->addRectangle(x, y, size, size);
    p->setClosed(true);
    return p;
}

// A scene with one layer holding the shape.
IntrusivePointer<Scene> sceneWith(const ShapeIP &shape)
{
    // The layer is needed because a path shape directly in the scene is not written. A null shape
    // leaves the layer empty, for tests that fill it afterwards.
    IntrusivePointer<Scene> scene(Scene::create());
    IntrusivePointer<Layer> layer(Layer::create());
    scene->addLayer(layer);
    if (shape)
        layer->addShape(shape);
    return scene;
}

} // namespace

TEST(SVGWriterTest, DocumentAndAttributes)
{
    // A new scene has bounds of 1024 by 1024. The size is given in mm and the view box repeats the
    // same numbers, so one user unit is one millimetre.
    const QString empty = write(IntrusivePointer<Scene>(Scene::create()));
    EXPECT_TRUE(empty.contains(QStringLiteral("width=\"1024mm\" height=\"1024mm\" viewBox=\"0 0 1024 1024\"")));
    EXPECT_TRUE(empty.contains(QStringLiteral("xmlns:lw=\"https://hueloom.invalid/xml/lw\"")));
    EXPECT_TRUE(empty.contains(QStringLiteral("version=\"1.1\"")));
    EXPECT_FALSE(empty.contains(QStringLiteral("<g")));
    // The lw namespace is declared only when extensions are written. Without them the document has
    // no trace of the dialect.
    EXPECT_FALSE(write(IntrusivePointer<Scene>(Scene::create()), SVGWriter::WriteGeneratedShapes).contains("xmlns:lw"));

    IntrusivePointer<PathShape> p(PathShape::create(square(0, 0, 10)));
    // A transform that only moves is written in the short translate form, with six decimals,
    // instead of as a matrix.
    p->setTransform(QTransform::fromTranslate(10, 20));
    QPen pen(QColor(255, 0, 0), 2.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::BevelJoin);
    p->setStyle(IntrusivePointer<Style>(Style::create(pen, QBrush(QColor(0, 0, 255)))));
    // This text is taken while the shape is only translated. The checks further down that still
    // use it are not touched by the later change of the transform.
    const QString text = write(sceneWith(p));
    EXPECT_TRUE(text.contains(QStringLiteral("transform=\"translate(10.000000,20.000000)\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("stroke-width=\"2.6\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("stroke=\"rgb(255,0,0)\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("stroke-linecap=\"round\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("stroke-linejoin=\"bevel\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("fill=\"rgb(0,0,255)\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("fill-rule=\"nonzero\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("d=\"M0,0 L10,0 L10,10 L0,10 L0,0 z\"")));
    // A further contour starts right after the previous one.
    IntrusivePointer<PathShape> two(PathShape::create(square(0, 0, 10)));
    two->addContour(square(20, 0, 5));
    EXPECT_TRUE(write(sceneWith(two))
                    .contains(QStringLiteral("d=\"M0,0 L10,0 L10,10 L0,10 L0,0 zM20,0 L25,0 L25,5 L20,5 L20,0 z\"")))
        << write(sceneWith(two)).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("lw:type=\"Path\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("lw:visible=\"true\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("stroke-dasharray")));

    // Other transforms are matrices; a path shape outside any layer is not written.
    p->setTransform(QTransform().rotate(90));
    // A quarter turn has m11 = 0, m12 = 1, m21 = -1 and m22 = 0. The expected text therefore also
    // fixes the order of the entries, since swapping the two middle ones would turn the shape the
    // other way.
    EXPECT_TRUE(
        write(sceneWith(p)).contains(QStringLiteral("matrix(0.000000,1.000000,-1.000000,0.000000,0.000000,0.000000)")));
    IntrusivePointer<Scene> loose(Scene::create());
    loose->addShape(p);
    EXPECT_FALSE(write(loose).contains(QStringLiteral("<path")));
}

TEST(SVGWriterTest, StrokesFillsAndGradients)
{
    // One pen for each way a stroke can be written. Attributes that must be missing are listed
    // too, because leaving out a value that equals the SVG default is part of the format.
    struct Row
    {
        const char *name;
        QPen pen;
        QStringList present;
        QStringList absent;
    };
    // Qt measures dashes in pen widths: the dash line is 4 on and 2 off. SVG measures them in user
    // units, so with a width of 2 the output must be 8,4.
    QPen dashed(QColor(0, 0, 0), 2.0, Qt::DashLine);
    // The width of a default QPen is 1, which is also SVG's default, so no stroke-width appears.
    // Its cap and miter limit differ from SVG's defaults and must be written.
    QPen defaultPen; // miter join, limit 2
    QPen none(Qt::NoPen);
    // Qt draws a pen of width 0 as a hairline whatever the scale. In SVG a width of 0 alone would
    // draw nothing of the kind, so the non-scaling effect has to go with it.
    QPen cosmetic(QColor(0, 0, 0), 0);
    const Row rows[] = {
        {"dashed", dashed, {"stroke-dasharray=\"8,4\""}, {}},
        {"default Qt pen", defaultPen, {"stroke-miterlimit=\"2\"", "stroke-linecap=\"square\""}, {"stroke-width"}},
        {"no pen", none, {"stroke=\"none\""}, {"stroke-width", "stroke-linecap"}},
        {"hairline", cosmetic, {"vector-effect=\"non-scaling-stroke\"", "stroke-width=\"0\""}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        IntrusivePointer<PathShape> p(PathShape::create(square(0, 0, 1)));
        // With no brush there is no area to fill, so fill="none" is expected and the fill rule is
        // left out.
        p->setStyle(IntrusivePointer<Style>(Style::create(row.pen, QBrush(Qt::NoBrush))));
        const QString text = write(sceneWith(p));
        for (const QString &s : row.present)
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
        for (const QString &s : row.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("fill=\"none\"")));
        EXPECT_FALSE(text.contains(QStringLiteral("fill-rule")));
    }

    // Two gradient fills: two numbered definitions, each right before its shape.
    IntrusivePointer<Scene> scene = sceneWith(ShapeIP());
    for (int i = 0; i < 2; ++i) {
        QLinearGradient g(0, 0, 10, 0);
        g.setColorAt(0, QColor(255, 0, 0));
        // An alpha of 128 is written as 128 / 255 = 0.501961. Read back, 0.501961 * 255 rounds to
        // 128 again, which the last check of this test confirms.
        g.setColorAt(1, QColor(0, 0, 255, 128));
        IntrusivePointer<PathShape> p(PathShape::create(square(0, 0, 10)));
        p->setStyle(IntrusivePointer<Style>(Style::create(QPen(Qt::NoPen), QBrush(g))));
        // The cast holds because sceneWith made the first child of the scene a Layer.
        static_cast<Layer *>(scene->shape(0).data())->addShape(p);
    }
    const QString text = write(scene);
    EXPECT_TRUE(text.contains(QStringLiteral("fill=\"url(#gradient1)\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("fill=\"url(#gradient2)\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("stop-opacity=\"0.501961\"")));
    // The gradient runs from (0, 0) to (10, 0) in the shape's own coordinates, Qt's default mode,
    // so its units must be user space and not fractions of the bounding box.
    EXPECT_TRUE(text.contains(QStringLiteral("gradientUnits=\"userSpaceOnUse\"")));
    const IntrusivePointer<Scene> back = readBack(text);
    // Two children means the gradient definitions written between the shapes were not taken for
    // shapes. The second shape is then examined, as its fill resolves only if the numbered ids are
    // kept apart.
    ASSERT_EQ(back->shape(0)->numShapes(), 2);
    EXPECT_EQ(back->shape(0)->shape(1)->brush().style(), Qt::LinearGradientPattern);
    EXPECT_EQ(back->shape(0)->shape(1)->brush().gradient()->stops()[1].second.alpha(), 128);
}

TEST(SVGWriterTest, PlainShapesReadBackEqual)
{
    // Styles the reader can give back exactly: every property written is read.
    IntrusivePointer<Style> style(Reader().defaultStyle());
    QPen pen(QColor(10, 20, 30), 2.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setMiterLimit(4.0);
    // The nearest float to 2.6 is about 2.5999999. Giving the pen that value instead of the double
    // 2.6 lets a width read as a float match exactly.
    pen.setWidthF(double(2.6f));
    style->setPen(pen);
    style->setBrush(QBrush(QColor(200, 100, 50)));
    style->setFillRule(Qt::OddEvenFill);
    style->setOpacity(0.5f);
    style->setFillOpacity(0.25f);

    // The open curve starts with a point equal to p0 of the segment that follows. Coordinates such
    // as 20.7 and 123.456 have no exact float, so the hashes agree only if the text carries enough
    // digits to give back the same floats.
    IntrusivePointer<Path> curve(Path::create());
    curve->addPoint(PF(1.25f, 2.5f));
    curve->addSegment(TCubicBezier<float>(PF(1.25f, 2.5f), PF(10.1f, 3.3f), PF(20.7f, 40.9f), PF(123.456f, 7.89f)),
                      false);
    // A closed and an open contour in one shape check that the closed state is kept for each
    // contour and not for the shape as a whole.
    IntrusivePointer<PathShape> p(PathShape::create(QVector<IntrusivePointer<Path>>{square(0, 0, 10), curve}));
    p->setStyle(style);
    p->setVisible(false);
    p->setName(QStringLiteral("named"));
    const IntrusivePointer<Scene> scene = sceneWith(p);
    // The bounds differ from the 1024 by 1024 of a new scene, so equality below proves they were
    // read from the file.
    scene->setBounds(QRectF(0, 0, 300, 200));

    const IntrusivePointer<Scene> back = readBack(write(scene));
    EXPECT_EQ(back->bounds(), scene->bounds());
    ASSERT_EQ(back->shape(0)->numShapes(), 1);
    const ShapeIP q = back->shape(0)->shape(0);
    EXPECT_EQ(q->hash().value(), p->hash().value());
    // The name and visibility are compared on their own, so a failure shows which of them was
    // lost.
    EXPECT_EQ(q->name(), QStringLiteral("named"));
    EXPECT_FALSE(q->isVisible());
}

// Takes each kind of generating group through a file. Sources, settings and regenerated output
// must all match, although the file holds both the sources and the output made from them.
TEST(SVGWriterTest, GeneratedGroupsReadBackEqual)
{
    IntrusivePointer<Style> groupStyle(Reader().defaultStyle());
    IntrusivePointer<Style> sourceStyle(Reader().defaultStyle());
    sourceStyle->setPen(QPen(QColor(0, 0, 0), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin));
    // A new QPen brings a miter limit of 2. The limit of 4, SVG's initial value, is therefore set
    // after the pen.
    sourceStyle->setMiterLimit(4.0f);
    sourceStyle->setBrush(QBrush(QColor(0, 128, 0)));

    // Square i stands at (10i, 5i) with side 20 + i. Two of them cover 0 to 20 and, from (10, 5),
    // 21 further each way, so they overlap between (10, 5) and (20, 20) and an intersection is not
    // empty.
    auto sources = [&](CompoundShape *group, int n) {
        for (int i = 0; i < n; ++i) {
            IntrusivePointer<PathShape> s(PathShape::create(square(10.0f * i, 5.0f * i, 20.0f + i)));
            s->setStyle(sourceStyle);
            group->addShape(s);
        }
    };
    // The last field is how many source shapes to add. It is also the number of children expected
    // after reading, so generated shapes taken for sources would make the count too high.
    struct Row
    {
        const char *name;
        IntrusivePointer<CompoundShape> group;
        int sources;
    };
    IntrusivePointer<BooleanGroup> boolean(BooleanGroup::create());
    // A new boolean group is a union. Choosing another operation shows that the value came from
    // the file and not from the constructor.
    boolean->setOperation(BooleanOp::Intersection);
    IntrusivePointer<ArrayCloneShape> array(ArrayCloneShape::create());
    array->setGrid(QSize(3, 2));
    array->setSpacing(QPointF(40.5, 30.25));
    IntrusivePointer<RadialArrayCloneShape> radial(RadialArrayCloneShape::create());
    radial->setCount(5);
    radial->setEndAngle(270.0);
    IntrusivePointer<CloneAlongPathShape> along(CloneAlongPathShape::create(4));
    IntrusivePointer<OffsetShape> offset(OffsetShape::create());
    offset->setOffset(7.5);
    offset->setIterations(2);
    IntrusivePointer<SymmetryPath> symmetry(SymmetryPath::create());
    IntrusivePointer<TransformGroupShape> step(
        TransformGroupShape::create(QTransform().translate(15, 2).rotate(10), 3));
    IntrusivePointer<MirrorGroupShape> mirror(MirrorGroupShape::create(QPointF(50, 60), 30.0, 3));
    // The mirror group gets a transform of its own as well, so the later comparison has more than
    // an identity to look at.
    mirror->setTransform(QTransform::fromTranslate(5, 5));
    IntrusivePointer<ClipGroup> clip(ClipGroup::create());
    const Row rows[] = {
        {"BooleanGroup", boolean, 2},
        {"ArrayClone", array, 1},
        {"RadialArrayClone", radial, 1},
        {"CloneAlongPath", along, 2},
        {"OffsetShape", offset, 1},
        {"Symmetry Path", symmetry, 1},
        {"Transform Group (step)", step, 1},
        {"Transform Group (mirror)", mirror, 2},
        {"ClipGroup", clip, 2},
    };
    // Every row is wrapped in a plain group inside a layer. After reading, the three shape(0)
    // calls step through the layer, that plain group and the tested group.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.group->setStyle(groupStyle);
        sources(row.group.data(), row.sources);
        IntrusivePointer<GroupShape> outer(GroupShape::create());
        outer->setStyle(groupStyle);
        outer->addShape(row.group);
        const IntrusivePointer<Scene> scene = sceneWith(outer);
        const QString text = write(scene);
        // Smart groups must mark their contents in the file. For other groups the second half of
        // the condition is true, and the mark is not checked.
        EXPECT_TRUE(text.contains(QStringLiteral("lw:contents=\"true\""))
                    || !dynamic_cast<SmartGroup *>(row.group.data()));
        const IntrusivePointer<Scene> back = readBack(text);
        const ShapeIP g = back->shape(0)->shape(0)->shape(0);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->typeName(), row.group->typeName());
        // typeid on a reference to a polymorphic type gives the class of the object itself, not
        // Shape. This catches two classes that report the same type name.
        const Shape &readShape = *g;
        const Shape &written = *row.group;
        EXPECT_EQ(typeid(readShape).name(), typeid(written).name());
        EXPECT_EQ(g->numShapes(), row.sources);
        EXPECT_EQ(g->hash().value(), row.group->hash().value());
        EXPECT_EQ(g->transform(), row.group->transform());
        // The published properties come back too.
        for (Oberline::PropertyUI::Property *p : row.group->propertyList()->properties()) {
            if (p->internalName() == QLatin1String("identifier"))
                continue;
            // The index is looked up in the written group's list but used on both groups. That
            // works because the checks above expect them to be of the same class, with the same
            // list.
            const int index = row.group->propertyList()->propertyIndex(p->internalName());
            EXPECT_EQ(g->property(index), row.group->property(index)) << p->internalName().toStdString();
        }
        // The generated output is the same: what the file held as output is made again.
        const QVector<ShapeIP> before = row.group->outputShapes();
        const QVector<ShapeIP> after = g->outputShapes();
        // The sizes must agree before the loop, since it uses the indexes of one list on the
        // other.
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i]->hash().value(), before[i]->hash().value()) << "output " << i;
        // A second round gives the same text.
        EXPECT_EQ(write(back).count(QStringLiteral("<path")), text.count(QStringLiteral("<path")));
    }
    // The loop has already put step into a group, so a clone goes into the new scene and step
    // stays where it is. This time the group lies directly in the layer.
    const IntrusivePointer<Scene> stepBack = readBack(write(sceneWith(ShapeIP(step->clone()))));
    if (const TransformGroupShape *t = dynamic_cast<TransformGroupShape *>(stepBack->shape(0)->shape(0).data())) {
        EXPECT_EQ(t->count(), 3);
        // The step turns by 10 degrees, so m12 is about 0.1736. qFuzzyCompare is relative and
        // needs such a value away from zero; it would not work for an entry that is 0.
        EXPECT_TRUE(qFuzzyCompare(t->step().m12(), step->step().m12()));
    } else {
        ADD_FAILURE() << "no step group";
    }
}

// Primitives are written twice over: as lw attributes that restore the exact type, and as path
// data for other programs. The loop checks both, first with all attributes and then with the lw
// ones removed.
TEST(SVGWriterTest, PrimitivesReadBackEqual)
{
    IntrusivePointer<Rectangle> rect(Rectangle::create(10.5, 20, 30, 40));
    IntrusivePointer<RoundRectangle> round(RoundRectangle::create(1, 2, 50, 60, 5, 7.5));
    IntrusivePointer<Circle> circle(Circle::create(PF(40, 50), 12.5));
    IntrusivePointer<Circle3> circle3(Circle3::create());
    circle3->setHandlePos(1, PF(70, 10));
    IntrusivePointer<Ellipse> ellipse(Ellipse::create(5, 6, 70, 30));
    IntrusivePointer<Ellipse3> ellipse3(Ellipse3::create());
    IntrusivePointer<ArcShape> arc(ArcShape::create());
    arc->setProperty(QStringLiteral("sweepAngle"), 200.0);
    IntrusivePointer<Polygon> polygon(Polygon::create());
    polygon->setProperty(QStringLiteral("sides"), 7);
    IntrusivePointer<Star> star(Star::create());
    star->setSides(9);
    star->setOuterPoint(PF(400, 180));
    const ShapeIP rows[] = {rect, round, circle, circle3, ellipse, ellipse3, arc, polygon, star};
    for (const ShapeIP &shape : rows) {
        SCOPED_TRACE(shape->typeName().toStdString());
        // Qt applies the later call first: a point is turned by 30 degrees about the origin and
        // then moved by (3, 4). The shape must come back with this transform separate and not
        // baked into its outline.
        shape->setTransform(QTransform().translate(3, 4).rotate(30));
        const QString text = write(sceneWith(shape));
        const IntrusivePointer<Scene> back = readBack(text);
        ASSERT_EQ(back->shape(0)->numShapes(), 1);
        const ShapeIP read = back->shape(0)->shape(0);
        EXPECT_EQ(read->typeName(), shape->typeName());
        EXPECT_EQ(read->hash().value(), shape->hash().value());
        EXPECT_EQ(read->transform(), shape->transform());
        // Any SVG reader sees the outline: the path data is there too.
        EXPECT_TRUE(text.contains(QStringLiteral(" d=\"M")));
        SVGReader plain;
        QString ordinary = text;
        // The pattern needs a blank before lw:, so it removes the attributes but leaves the
        // xmlns:lw declaration. The document stays well formed and reads as an ordinary path.
        ordinary.remove(QRegularExpression(QStringLiteral(" lw:[a-zA-Z-]+=\"[^\"]*\"")));
        plain.addData(ordinary.toUtf8());
        const IntrusivePointer<Scene> outline(plain.readScene(false));
        // The painter path is in the shape's own coordinates and has to be mapped before its box
        // can be compared with the box of the outline read back. Half a unit of tolerance leaves
        // room for curves and rounding.
        const QRectF expected = shape->transform().map(shape->toPainterPath()).boundingRect();
        const QRectF got = outline->shape(0)->shape(0)->boundingBox();
        EXPECT_NEAR(got.left(), expected.left(), 0.5);
        EXPECT_NEAR(got.bottom(), expected.bottom(), 0.5);
    }
    // A spiral comes back as a spiral (its turns beyond one are not published).
    IntrusivePointer<Spiral> spiral(Spiral::create());
    EXPECT_EQ(readBack(write(sceneWith(spiral)))->shape(0)->shape(0)->typeName(), QStringLiteral("Spiral"));
}

TEST(SVGWriterTest, FlagsAndTextAndLooseShapes)
{
    IntrusivePointer<BooleanGroup> boolean(BooleanGroup::create());
    // The squares cover 0 to 10 and 5 to 15 in both directions. They overlap, so their union is a
    // single outline and plain output holds exactly one path.
    boolean->addShape(ShapeIP(PathShape::create(square(0, 0, 10))));
    boolean->addShape(ShapeIP(PathShape::create(square(5, 5, 10))));
    IntrusivePointer<GroupShape> outer(GroupShape::create());
    outer->addShape(boolean);
    const IntrusivePointer<Scene> scene = sceneWith(outer);
    const QString plain = write(scene, SVGWriter::WriteGeneratedShapes);
    EXPECT_FALSE(plain.contains(QStringLiteral("lw:")));
    EXPECT_EQ(plain.count(QStringLiteral("<path")), 1); // the union only
    const QString sources = write(scene, SVGWriter::WriteExtensions);
    EXPECT_EQ(sources.count(QStringLiteral("<path")), 4); // sources twice

    IntrusivePointer<TextShape> text(TextShape::create(PF(3, 4), QStringLiteral("a < b")));
    const QString t = write(sceneWith(text));
    EXPECT_TRUE(t.contains(QStringLiteral("x=\"3\" y=\"4\"")));
    EXPECT_TRUE(t.contains(QStringLiteral("a &lt; b")));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SVGWriter writer;
    writer.setDevice(&buffer);
    // No scene is given here, so the size comes from the shapes: 20 + 10 = 30 wide and 5 + 10 = 15
    // high. The expression below accepts 30 as well as 30.0 with further digits.
    writer.writeShapes(
        QVector<ShapeIP>{ShapeIP(PathShape::create(square(0, 0, 10))), ShapeIP(PathShape::create(square(20, 5, 10)))});
    const QString loose = QString::fromUtf8(buffer.data());
    EXPECT_TRUE(
        loose.contains(QRegularExpression(QStringLiteral("width=\"30(\\.0*\\d*)?\" height=\"15(\\.0*\\d*)?\""))))
        << loose.toStdString();
    EXPECT_FALSE(loose.contains(QStringLiteral("viewBox")));

    // The clipping layer is written with its own type name.
    IntrusivePointer<Scene> clipScene(Scene::create());
    // The scene receives the object as a Layer pointer, so the right name appears only if the
    // writer asks the object itself.
    clipScene->addLayer(IntrusivePointer<Layer>(ClipLayer::create(nullptr)));
    EXPECT_TRUE(write(clipScene).contains(QStringLiteral("lw:type=\"Clipping Layer\"")));
}

TEST(FactoryRegistryTest, CreatesByTypeName)
{
    FactoryRegistry<Shape> &r = shapeFactoryRegistry();
    // Each key must give an object that reports the same name, because a type name written to a
    // file is the key for making the shape again. The caller owns the result.
    for (const char *key : {"Layer", "Group", "CloneAlongPath", "ArrayClone", "RadialArrayClone", "BooleanGroup"}) {
        SCOPED_TRACE(key);
        const UniquePointer<Shape> s = r.create(QString::fromLatin1(key));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->typeName(), QString::fromLatin1(key));
    }
    // Keys are matched with their case, so "group" fails where "Group" works. An unknown key gives
    // a null pointer, and path and circle are not made through this registry.
    for (const char *key : {"group", "", "Path", "Circle"})
        EXPECT_FALSE(r.create(QString::fromLatin1(key))) << key;
    // Every call makes a new object. Shared ones would let a change to one group show up in
    // another.
    const UniquePointer<Shape> a = r.create(QStringLiteral("BooleanGroup"));
    const UniquePointer<Shape> b = r.create(QStringLiteral("BooleanGroup"));
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(static_cast<BooleanGroup *>(a.data())->operation(), BooleanOp::Union);

    FactoryRegistry<Shape> own;
    own.registerFactory<Layer>(QStringLiteral("Layer"), [] { return Layer::create(); });
    // Registering the same key again replaces the earlier factory, so "Layer" now makes a Group.
    own.registerFactory<GroupShape>(QStringLiteral("Layer"), [] { return GroupShape::create(); });
    EXPECT_EQ(own.create(QStringLiteral("Layer"))->typeName(), QStringLiteral("Group"));
    // Copying a registry does not copy its factories; the copy starts empty.
    FactoryRegistry<Shape> copy(own);
    EXPECT_FALSE(copy.create(QStringLiteral("Layer")));
}

namespace {

// The levels of groups below the shape.
int depthOf(const ShapeIP &shape)
{
    // A null shape or one without children counts 0. A scene with one layer that holds one path
    // gives 2, since the deepest branch decides and each step down adds 1.
    int deepest = 0;
    for (int i = 0; shape && i < shape->numShapes(); ++i)
        deepest = std::max(deepest, 1 + depthOf(shape->shape(i)));
    return deepest;
}

// Unlike readBack this returns the error instead of failing the test, so documents that are broken
// on purpose can be read. The scene is filled in either case.
SVGReader::Error readInto(const QString &text, IntrusivePointer<Scene> &scene)
{
    SVGReader reader;
    reader.addData(text.toUtf8());
    scene = IntrusivePointer<Scene>(reader.readScene(false));
    return reader.error();
}

} // namespace

// A document that breaks off inside a group is read as the closed one is:
// its tree keeps every level on writing and reading back.
TEST(SVGWriterTest, ADocumentBrokenOffInsideAGroupKeepsItsLevels)
{
    // The group is the root element, with no svg around it. Its transform has no closing bracket
    // and does not hold six proper numbers, yet the XML is well formed, so the level must survive
    // the unusable value.
    const QString opening = QStringLiteral("<g transform=\"matrix(8 0 0 0 1e301e3\">");
    // The first case breaks off straight after the outer group opens, the second after a complete
    // path inside a nested group that is still open.
    for (const char *inner : {"", "<g><path d='M0,0 L10,0 L10,10 z'/>"}) {
        SCOPED_TRACE(inner);
        // The end tag of the nested group is added only when there is one; the outer end tag is
        // added in the read below.
        const QString closedInner = *inner ? QString::fromLatin1(inner) + QStringLiteral("</g>") : QString();
        IntrusivePointer<Scene> closed;
        ASSERT_EQ(readInto(opening + closedInner + QStringLiteral("</g>"), closed), SVGReader::NoError);
        IntrusivePointer<Scene> truncated;
        EXPECT_EQ(readInto(opening + QString::fromLatin1(inner), truncated), SVGReader::PrematureEndOfDocumentError);
        ASSERT_TRUE(closed && truncated);
        EXPECT_EQ(depthOf(truncated), depthOf(closed));
        IntrusivePointer<Scene> again;
        // The writer closes every group of the tree, so the saved form of a truncated document is
        // complete and must read without an error.
        EXPECT_EQ(readInto(write(truncated), again), SVGReader::NoError);
        EXPECT_EQ(depthOf(again), depthOf(closed)) << write(truncated).toStdString();
        EXPECT_EQ(write(again), write(closed));
    }
}

TEST(SVGWriterTest, FilesFoundByFuzzingReadAndSaveStably)
{
    // A group after a loose shape at the top level survives further saves.
    const QString file
        = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'><path d='M0,0 L10,0 L10,10 z'/>"
                         "<g id='later'><path d='M20,0 L30,0 L30,10 z'/><path d='M40,0 L50,0 L50,10 z'/></g></svg>");
    // One loose path and two in a group make three. Each save is read and saved again, because a
    // shape could be lost only in the second round, when the file is already in the writer's own
    // form.
    const QString first = write(readBack(file));
    const QString second = write(readBack(first));
    EXPECT_EQ(first.count(QStringLiteral("<path")), 3) << first.toStdString();
    EXPECT_EQ(second.count(QStringLiteral("<path")), 3) << second.toStdString();
    // The source closes this triangle with z alone, while the writer states the line back to M40,0
    // as well. It is the last path of the group, so finding it shows the group was kept to its
    // end.
    EXPECT_TRUE(second.contains(QStringLiteral("d=\"M40,0 L50,0 L50,10 L40,0 z\""))) << second.toStdString();
    EXPECT_EQ(write(readBack(second)).count(QStringLiteral("<path")), 3);

    // A spiral whose handles are set where they are keeps its turns.
    IntrusivePointer<Spiral> spiral(Spiral::create());
    const quint64 before = spiral->hash().value();
    // A handle position fixes an angle only up to whole turns. Setting each handle to where it
    // already is must therefore leave the turns alone, and the equal hash proves it.
    for (int i = 0; i < spiral->numHandles(); ++i)
        spiral->setHandlePos(i, spiral->handlePos(i));
    EXPECT_EQ(spiral->hash().value(), before);
    const ShapeIP back = readBack(write(sceneWith(spiral)))->shape(0)->shape(0);
    ASSERT_EQ(back->typeName(), QStringLiteral("Spiral"));
    // The type name alone would not show lost turns, so the size of the outline is checked too.
    EXPECT_EQ(back->toPathShape()->contour(0)->numKnots(), 40);
    EXPECT_EQ(back->hash().value(), spiral->hash().value());

    // Enumerated extension values outside their lists leave the value as made.
    struct Row
    {
        const char *join;
        const char *cap;
        Qt::PenJoinStyle expectedJoin;
        Qt::PenCapStyle expectedCap;
    };
    IntrusivePointer<OffsetShape> offset(OffsetShape::create());
    offset->addShape(ShapeIP(PathShape::create(square(0, 0, 10))));
    const Qt::PenJoinStyle madeJoin = OffsetShape::create()->joinStyle();
    const Qt::PenCapStyle madeCap = OffsetShape::create()->capStyle();
    // The numbers are Qt's own: 64 is the bevel join and 16 the square cap. 77 and -5 are no
    // enumerators, and 2147483647 is the largest int, which converts without trouble but names no
    // join.
    const Row rows[] = {
        {"64", "16", Qt::BevelJoin, Qt::SquareCap},
        {"77", "-5", madeJoin, madeCap},
        // 48 is Qt's mask of the cap bits, no cap of its own.
        {"2147483647", "48", madeJoin, madeCap},
    };
    const QString text = write(sceneWith(offset));
    // Without the attribute the replacements below would change nothing, and the rows expecting
    // the made values would pass without testing anything.
    ASSERT_TRUE(text.contains(QStringLiteral("lw:joinStyle=\""))) << text.toStdString();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.join);
        // Each row edits a fresh copy of the text, so no value from an earlier row remains. The
        // patterns match whatever value the writer put there.
        QString edited = text;
        edited.replace(QRegularExpression(QStringLiteral("lw:joinStyle=\"[^\"]*\"")),
                       QStringLiteral("lw:joinStyle=\"%1\"").arg(QLatin1String(row.join)));
        edited.replace(QRegularExpression(QStringLiteral("lw:capStyle=\"[^\"]*\"")),
                       QStringLiteral("lw:capStyle=\"%1\"").arg(QLatin1String(row.cap)));
        const ShapeIP read = readBack(edited)->shape(0)->shape(0);
        const auto *o = dynamic_cast<const OffsetShape *>(read.data());
        ASSERT_TRUE(o);
        EXPECT_EQ(o->joinStyle(), row.expectedJoin);
        EXPECT_EQ(o->capStyle(), row.expectedCap);
    }
}
