/*
 * Builds small shapes in memory and checks their geometry, styles, hashes, hit tests, painting and
 * cloning with GoogleTest. Most geometry starts from the square helpers, and boxes are compared
 * through expectRect. Identifiers, the shape count, the default style and the layer colour cycle
 * are shared by the whole process, so tests that touch them measure from a starting value or run
 * in a child process. Painting is checked by reading pixels back from a QImage, and two tests also
 * save their image beside the test executable.
 */
#include "shapes/GroupShape.h"
#include "shapes/ImageShape.h"
#include "shapes/Layer.h"
#include "shapes/PathShape.h"
#include "shapes/PictureShape.h"
#include "shapes/Scene.h"
#include "shapes/SmartGroup.h"
#include "shapes/Style.h"
#include "shapes/TextShape.h"
#include "shapes/UniqueNameIndex.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

// Makes a new Path on each call, so two squares with the same numbers have equal content but no
// geometry in common. The hash and clone tests rely on this.
IntrusivePointer<Path> square(float x, float y, float size)
{
    IntrusivePointer<Path> p(Path::create());
    p->addRectangle(x, y, size, size);
    p->setClosed(true);
    return p;
}

ShapeIP squareShape(float x, float y, float size)
{
    return ShapeIP(PathShape::create(square(x, y, size)));
}

// Boxes come from float geometry: compared to a few ulps.
void expectRect(const QRectF &got, const QRectF &expected)
{
    // EXPECT rather than ASSERT lets all four numbers be reported when a box is wrong.
    EXPECT_NEAR(got.x(), expected.x(), 1e-4);
    EXPECT_NEAR(got.y(), expected.y(), 1e-4);
    EXPECT_NEAR(got.width(), expected.width(), 1e-4);
    EXPECT_NEAR(got.height(), expected.height(), 1e-4);
}

} // namespace

// Identifiers are process-wide: this test checks a fresh process by running
// itself again as a child.
TEST(ShapeIdentifierTest, FirstIdentifiersInAFreshProcess)
{
    // The variable tells the two roles apart. The child runs this branch and returns at its end,
    // which keeps it from starting a child of its own.
    if (qEnvironmentVariableIsSet("LWSCENE_FRESH_IDENTIFIERS")) {
        ShapeIP a = squareShape(0, 0, 1), b = squareShape(0, 0, 1), c = squareShape(0, 0, 1);
        // The numbers follow the order in which the identifiers are first asked for, so these
        // three checks must stay in this order and ahead of the rest.
        ASSERT_EQ(a->identifier(), "1");
        ASSERT_EQ(b->identifier(), "2");
        ASSERT_EQ(c->identifier(), "3");
        // Generated but not inserted: the same name twice.
        UniqueNameIndex *index = Shape::uniqueNameIndex();
        // The name is a proposal until a shape takes it, so the counter still stands at "4" for
        // the next shape.
        ASSERT_EQ(index->generateUniqueName(), "4");
        ASSERT_EQ(index->generateUniqueName(), "4");
        // An explicit "5" is skipped by the counter.
        ShapeIP d = squareShape(0, 0, 1), e = squareShape(0, 0, 1);
        // d is renamed before its identifier was ever read. Identifiers are handed out on first
        // request, so "4" is still free for e; then f would be "5", finds it taken by d and
        // becomes "6".
        d->setIdentifier("5");
        ASSERT_EQ(e->identifier(), "4");
        ShapeIP f = squareShape(0, 0, 1);
        ASSERT_EQ(f->identifier(), "6");
        // A clash is reported and the newer shape wins the entry.
        b->setIdentifier("1");
        ASSERT_EQ(index->lookup("1"), b.data());
        // Renaming b dropped its old entry "2". The shape a keeps "1" as its own identifier
        // although the index now leads to b.
        ASSERT_EQ(index->lookup("2"), nullptr);
        ASSERT_EQ(a->identifier(), "1");
        // Removing either holder removes the entry.
        a = ShapeIP();
        ASSERT_EQ(index->lookup("1"), nullptr);
        // A copy gets a fresh identifier, the same name and the same style.
        c->setName("Copy me");
        ShapeIP copy(c->clone());
        ASSERT_NE(copy->identifier(), c->identifier());
        ASSERT_EQ(copy->name(), "Copy me");
        // The style is shared by pointer, not copied along with the shape.
        ASSERT_EQ(copy->style().data(), c->style().data());
        return;
    }
    QProcess child;
    // Starts from the parent's environment so that the child still finds what it needs to run, and
    // adds just the role variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LWSCENE_FRESH_IDENTIFIERS", "1");
    child.setProcessEnvironment(env);
    // The filter limits the child to this one test. Another test creating shapes first would move
    // the counter and the expected "1", "2", "3" would not hold.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ShapeIdentifierTest.FirstIdentifiersInAFreshProcess"});
    // False on a timeout and also when the child could not be started; the output is worth reading
    // only after this holds.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // An exit code of 0 can also come from a filter that matches no test, so the summary line is
    // needed to show that the test really ran after a rename.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
    // The one clash is b taking "1" from a. Setting "5" on d must stay silent, because no shape
    // held that identifier.
    EXPECT_EQ(out.count("ERROR: Shape::setIdentifier: Unique ID clash\n"), 1) << out.constData();
}

TEST(ShapeTest, DefaultsPenBrushAndVisualBounds)
{
    const ShapeIP s = squareShape(0, 0, 10);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->isSelectable());
    EXPECT_FALSE(s->isLocked());
    EXPECT_TRUE(s->isFolded());
    EXPECT_TRUE(s->transform().isIdentity());
    EXPECT_TRUE(s->name().isEmpty());
    // Compares pointers: a new shape refers to the shared default style itself, not to an equal
    // copy.
    EXPECT_EQ(s->style().data(), Shape::defaultStyle().data());
    const QPen pen = s->pen();
    EXPECT_EQ(pen.color(), QColor(Qt::black));
    EXPECT_EQ(pen.widthF(), 1.0);
    // The default style has a flat cap, while a style from a plain Style::create() stores a square
    // one, as the style test checks.
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::SvgMiterJoin);
    EXPECT_EQ(pen.miterLimit(), 4.0);
    EXPECT_EQ(s->brush().color(), QColor(Qt::white));
    EXPECT_EQ(s->brush().style(), Qt::SolidPattern);

    // Visual margin: max(4, 1.5 * width + 1).
    expectRect(s->visualBoundingBox(), QRectF(-4, -4, 18, 18));
    const ShapeIP other = squareShape(0, 0, 10);
    // Width 4 gives 1.5 * 4 + 1 = 7, so the box grows by 7 on each side to 24. The width of 1
    // above gave 2.5, which the minimum of 4 replaced. The call also gives s a style of its own,
    // since the default one is shared with other.
    s->setPen(QPen(Qt::red, 4));
    expectRect(s->visualBoundingBox(), QRectF(-7, -7, 24, 24));
    // The default style itself is never changed.
    EXPECT_EQ(other->pen().color(), QColor(Qt::black));
    EXPECT_NE(s->style().data(), Shape::defaultStyle().data());
    // A null style is accepted and means going back to the shared default.
    s->setStyle(IntrusivePointer<Style>());
    EXPECT_EQ(s->style().data(), Shape::defaultStyle().data());

    // Taken as a baseline because s and other are alive and counted too. A clone counts as a shape
    // of its own.
    const int before = Shape::Count();
    {
        ShapeIP t = squareShape(0, 0, 1);
        ShapeIP copy(t->clone());
        EXPECT_EQ(Shape::Count(), before + 2);
    }
    EXPECT_EQ(Shape::Count(), before);
}

TEST(ShapeTest, TypeNames)
{
    // The type name of a path shape depends on its contours: none or one gives "Path", two give
    // "Compound Path".
    QVector<IntrusivePointer<Path>> two{square(0, 0, 1), square(5, 5, 1)};
    const struct
    {
        ShapeIP shape;
        const char *name;
    } cases[] = {
        {ShapeIP(PathShape::create()), "Path"},
        {squareShape(0, 0, 1), "Path"},
        {ShapeIP(PathShape::create(two)), "Compound Path"},
        {ShapeIP(CompoundShape::create()), "Compound Shape"},
        {ShapeIP(GroupShape::create()), "Group"},
        {ShapeIP(Layer::create()), "Layer"},
        {ShapeIP(Scene::create()), "Scene"},
        {ShapeIP(TextShape::create()), "Text"},
        {ShapeIP(ImageShape::create(QImage(2, 2, QImage::Format_ARGB32))), "Image"},
        {ShapeIP(PictureShape::create(QPicture())), "Image"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.shape->typeName(), c.name);
}

TEST(ShapeTest, HashesFollowTheLook)
{
    const ShapeIP a = squareShape(0, 0, 10), b = squareShape(0, 0, 10);
    // Position and name are left out of the hash, visibility is part of it. Equal hashes therefore
    // mean the same look in the shape's own coordinates.
    b->setTransform(QTransform().translate(5, 5));
    b->setName("other");
    EXPECT_EQ(a->hash().value(), b->hash().value());
    b->setVisible(false);
    EXPECT_NE(a->hash().value(), b->hash().value());

    // Everything a style draws differently changes its hash.
    struct Case
    {
        const char *name;
        // Each change is applied to a fresh style, so a case shows the effect of one setter alone.
        std::function<void(Style &)> change;
    };
    const Case cases[] = {
        {"fill colour", [](Style &s) { s.setFillColor(Qt::red); }},
        {"fill opacity", [](Style &s) { s.setFillOpacity(0.5f); }},
        {"fill disabled", [](Style &s) { s.setFillEnabled(false); }},
        {"stroke disabled", [](Style &s) { s.setStrokeEnabled(false); }},
        {"stroke opacity", [](Style &s) { s.setStrokeOpacity(0.3f); }},
        {"dashes",
         [](Style &s) {
             s.setDashPattern({2, 1});
         }},
        {"other dashes",
         [](Style &s) {
             s.setDashPattern({3, 1});
         }},
        {"miter limit", [](Style &s) { s.setMiterLimit(2.0f); }},
        {"non-scaling", [](Style &s) { s.setNonScalingStroke(true); }},
        {"brush matrix", [](Style &s) { s.transform(QTransform().scale(2, 2)); }},
        {"width", [](Style &s) { s.setPenWidth(3.0f); }},
    };
    // Collects the hash of the plain style and of each variant, so a variant must differ from all
    // earlier ones as well as from the base. The two dash cases show that the lengths count, not
    // just the presence of a pattern.
    QSet<quint64> seen;
    const UniquePointer<Style> base = Style::create();
    seen.insert(base->hash().value());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UniquePointer<Style> s = Style::create();
        c.change(*s);
        EXPECT_FALSE(seen.contains(s->hash().value()));
        seen.insert(s->hash().value());
    }
    // The cache follows the setters.
    UniquePointer<Style> s = Style::create();
    // Reading the hash first fills the cache; without this read the next check would not show that
    // a setter makes it stale.
    const quint64 h0 = s->hash().value();
    s->setFillColor(Qt::blue);
    EXPECT_NE(s->hash().value(), h0);
    // White is the initial fill, so going back to it must restore the first hash: the value
    // depends on the content, not on the history of edits.
    s->setFillColor(Qt::white);
    EXPECT_EQ(s->hash().value(), h0);
}

TEST(StyleTest, EffectivePenBrushAndPainting)
{
    UniquePointer<Style> s = Style::create();
    EXPECT_EQ(s->storedPen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(s->storedPen().miterLimit(), 4.0);
    QPen thin(Qt::blue, 2);
    thin.setMiterLimit(7);
    // The limit of the given pen is kept and not replaced by the usual 4.
    EXPECT_EQ(Style::create(thin, QBrush(Qt::red))->pen().miterLimit(), 7.0);

    // pen() is worked out from storedPen() with the enabled flag and the opacity applied. The
    // stored pen stays as it was, so enabling the stroke again brings it back whole.
    s->setStrokeEnabled(false);
    EXPECT_EQ(s->pen().style(), Qt::NoPen);
    s->setStrokeEnabled(true);
    EXPECT_EQ(s->pen(), s->storedPen());
    s->setStrokeOpacity(0.5f);
    // QColor keeps alpha in integer steps, so 0.5 comes back slightly off.
    EXPECT_NEAR(s->pen().color().alphaF(), 0.5, 1e-3);
    EXPECT_EQ(s->storedPen().color().alphaF(), 1.0);
    s->setFillEnabled(false);
    EXPECT_EQ(s->brush().style(), Qt::NoBrush);
    // Setting a pattern also switches the pen style; no separate call is needed.
    s->setDashPattern({4, 2});
    EXPECT_EQ(s->penStyle(), Qt::CustomDashLine);

    // Opacity multiplies the painter's and is restored afterwards.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(0.8);
    // No pen, so the tested pixel shows the fill alone.
    UniquePointer<Style> red = Style::create(QPen(Qt::NoPen), QBrush(Qt::red));
    red->setOpacity(0.5f);
    red->setCompositionMode(QPainter::CompositionMode_Source);
    const ShapeIP shape = squareShape(0, 0, 20);
    // Paints the outline of the shape with red, although the shape itself carries the default
    // style. Opacity and composition mode must both be put back on the painter.
    red->paintShape(painter, shape);
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.8);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    painter.end();
    // 0.8 from the painter times 0.5 from the style is 0.4, an alpha of about 102 on the
    // transparent canvas. The tolerance of 2 covers rounding to 8 bits.
    EXPECT_NEAR(qAlpha(image.pixel(10, 10)), 0.4 * 255, 2);

    // Properties round-trip through the published list.
    UniquePointer<Style> p = Style::create();
    p->setProperty(QStringLiteral("stroke-width"), 3.5f);
    EXPECT_FLOAT_EQ(p->penWidth(), 3.5f);
    p->setProperty(QStringLiteral("fill-rule"), int(Qt::OddEvenFill));
    EXPECT_EQ(p->fillRule(), Qt::OddEvenFill);
    // QVariant has no constructor for a vector of qreal, so the value is wrapped with fromValue.
    p->setProperty(QStringLiteral("stroke-dasharray"), QVariant::fromValue(QVector<qreal>{1, 2}));
    EXPECT_EQ(p->dashPattern(), (QVector<qreal>{1, 2}));
    EXPECT_EQ(p->property(QStringLiteral("text-anchor")).toInt(), 0);
    // Adding or removing a published property changes this count, and index 18 below is the last
    // of the nineteen.
    EXPECT_EQ(p->propertyList()->count(), 19);
    EXPECT_EQ(p->propertyList()->at(18)->enumeration().size(), 6);
}

TEST(CompoundShapeTest, ChildrenParentsAndBounds)
{
    UniquePointer<GroupShape> group = GroupShape::create();
    expectRect(group->boundingBox(), QRectF(0, 0, 0, 0));
    // The qualified call bypasses the override: with no children, the group adds nothing to the
    // base hash.
    EXPECT_EQ(group->hash().value(), group->Shape::hash().value());
    const ShapeIP a = squareShape(0, 0, 10), b = squareShape(20, 0, 10), c = squareShape(0, 0, 1);
    group->addShape(a);
    group->addShape(b);
    EXPECT_EQ(a->parent(), group.data());
    b->setVisible(false);
    expectRect(group->boundingBox(), QRectF(0, 0, 30, 10)); // hidden children count
    // The result is the index the shape had, or -1 when it is not a child.
    EXPECT_EQ(group->removeShape(c), -1);
    EXPECT_EQ(group->removeShape(a), 0);
    EXPECT_EQ(a->parent(), nullptr);
    // Replaces one child at index 0, which is b, by two. The shape taken out loses its parent, and
    // setShapes below does the same for those it drops.
    group->replaceShapes(0, 1, {a, c});
    EXPECT_EQ(group->numShapes(), 2);
    EXPECT_EQ(group->shape(1), c);
    EXPECT_EQ(b->parent(), nullptr);
    group->setShapes({b});
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), group.data());
    // An index past the end gives a null pointer rather than a failure.
    EXPECT_EQ(group->shape(5), ShapeIP());

    // Cycles through re-parenting are refused.
    UniquePointer<GroupShape> inner = GroupShape::create();
    group->addShape(ShapeIP(inner));
    // inner is already a child of group, so this would close a loop, and the next line would make
    // inner its own parent. Both calls leave inner empty.
    inner->addShape(ShapeIP(group));
    inner->addShape(ShapeIP(inner));
    EXPECT_EQ(inner->numShapes(), 0);
    // Deep nesting is bounded and freeing it does not exhaust the stack.
    ShapeIP top(GroupShape::create());
    ShapeIP current = top;
    int depth = 1;
    for (int i = 0; i < 5000; ++i) {
        ShapeIP next(GroupShape::create());
        static_cast<CompoundShape *>(current.data())->addShape(next);
        // A refused child is recognised by its parent, which is not set to the group it was
        // offered to. The loop then stops with the deepest tree allowed.
        if (next->parent() != current.data())
            break;
        current = next;
        ++depth;
    }
    EXPECT_LT(depth, 5000);
    EXPECT_GT(depth, 100);
    // Hashing and cloning must also get through the deepest tree without running out of stack. The
    // clone is released at the end of its statement.
    top->hash();
    ShapeIP(top->clone());
}

TEST(CompoundShapeTest, HitTestsResumeBelowTheTopmost)
{
    UniquePointer<Layer> layer = Layer::create();
    UniquePointer<GroupShape> group = GroupShape::create();
    // All three cover the point (7, 7). hidden was added last and lies on top, but is passed over
    // for being invisible, so the 5 to 15 square is hit.
    const ShapeIP bottom = squareShape(0, 0, 10), top = squareShape(5, 5, 10), hidden = squareShape(0, 0, 10);
    group->addShape(bottom);
    group->addShape(top);
    group->addShape(hidden);
    hidden->setVisible(false);
    layer->addShape(ShapeIP(group));
    HitInfo info;
    ASSERT_TRUE(layer->hitTest(PF(7, 7), HitContext(), info));
    EXPECT_EQ(info.shape, top);
    EXPECT_EQ(info.group.data(), group.data());
    EXPECT_EQ(info.layer.data(), layer.data());
    // Resuming works among the children of the compound that holds the shape.
    HitInfo again;
    // Asks for the next hit below top, which is bottom. The search clears the field when it has
    // used it, so a further step has to set it again.
    again.resumeAfter = top;
    ASSERT_TRUE(group->hitTest(PF(7, 7), HitContext(), again));
    EXPECT_EQ(again.shape, bottom);
    EXPECT_FALSE(again.resumeAfter);
    HitInfo miss;
    EXPECT_FALSE(layer->hitTest(PF(50, 50), HitContext(), miss));
    // A transformed child is tested in its own coordinates.
    top->setTransform(QTransform().translate(100, 0));
    HitInfo moved;
    // The translation of 100 is undone first: (107, 7) becomes (7, 7), inside the square's own 5
    // to 15.
    ASSERT_TRUE(layer->hitTest(PF(107, 7), HitContext(), moved));
    EXPECT_EQ(moved.shape, top);
}

TEST(CompoundShapeTest, LayersAndScenes)
{
    // Layer colours cycle through six in creation order.
    const QColor cycle[6] = {Qt::red, Qt::green, Qt::blue, Qt::darkCyan, Qt::magenta, Qt::darkYellow};
    UniquePointer<Layer> first = Layer::create();
    int start = -1;
    // Layers made by earlier tests have moved the cycle on by an unknown amount, so the place of
    // the first colour is looked up instead of assumed.
    for (int i = 0; i < 6; ++i)
        start = first->uiColor() == cycle[i] ? i : start;
    ASSERT_GE(start, 0);
    // Seven steps run past the end of the cycle. With start at 4, the colours expected are those
    // at 5, 0, 1 and so on, and the seventh equals the first.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(Layer::create()->uiColor(), cycle[(start + i) % 6]) << i;
    EXPECT_EQ(first->name(), "Layer");

    UniquePointer<Scene> scene = Scene::create();
    EXPECT_EQ(scene->bounds(), QRectF(0, 0, 1024, 1024));
    expectRect(scene->boundingBox(), QRectF(0, 0, 1024, 1024));
    EXPECT_EQ(scene->pen().style(), Qt::NoPen);
    EXPECT_EQ(scene->brush().color(), QColor(Qt::white));
    IntrusivePointer<Layer> layer(Layer::create());
    scene->addLayer(layer);
    const ShapeIP s = squareShape(10, 10, 100);
    s->setName("square");
    layer->addShape(s);
    layer->addShape(ShapeIP(Layer::create()));
    // The layer nested inside another one is not listed; layers() gives the direct children of the
    // scene.
    EXPECT_EQ(scene->layers().size(), 1);
    EXPECT_EQ(s->layer(), layer.data());
    EXPECT_EQ(layer->shape(1)->layer(), layer.data()); // the outermost layer

    // Copies the whole tree: shapes get new identifiers, names and layer colours are kept, styles
    // stay shared. The hashes agree because identifiers do not enter them.
    IntrusivePointer<Scene> copy(scene->clone());
    ASSERT_EQ(copy->layers().size(), 1);
    const ShapeIP copied = copy->layers()[0]->shape(0);
    EXPECT_NE(copied.data(), s.data());
    EXPECT_NE(copied->identifier(), s->identifier());
    EXPECT_EQ(copied->name(), "square");
    EXPECT_EQ(copied->style().data(), s->style().data());
    EXPECT_EQ(copy->layers()[0]->uiColor(), layer->uiColor());
    EXPECT_EQ(copy->hash().value(), scene->hash().value());

    // Painting: white page without outline, then the children.
    QImage image(64, 64, QImage::Format_ARGB32);
    // Black shows that the white at (2, 2) really was painted by the page. That pixel lies outside
    // the square, which starts at 10.
    image.fill(Qt::black);
    QPainter painter(&image);
    scene->setBounds(QRectF(0, 0, 64, 64));
    s->setBrush(QBrush(Qt::red));
    scene->paint(painter);
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(40, 40), QColor(Qt::red).rgb());
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/lwscene-scene.png"));
    EXPECT_EQ(layer->shapesInRect(QRectF(0, 0, 200, 200)).size(), 1);
    // The rectangle reaches 20 and the square runs from 10 to 110, so touching a corner is enough
    // here. The empty nested layer is in neither result.
    EXPECT_EQ(layer->shapesIntersectingRect(QRectF(0, 0, 20, 20)).size(), 1);
}

TEST(PathShapeTest, PainterPathsContoursAndTransforms)
{
    QPainterPath pp;
    pp.moveTo(0, 0);
    pp.lineTo(10, 0);
    pp.lineTo(10, 10);
    pp.lineTo(0, 0);
    pp.moveTo(20, 20);
    pp.cubicTo(30, 20, 30, 30, 20, 30);
    pp.moveTo(50, 50);
    IntrusivePointer<PathShape> shape(PathShape::create(pp));
    // The first contour ends where it began, so it is closed but keeps the repeated point as a
    // fourth knot, and segment 3 leads from it back to the start. The cubic yields two knots and
    // the lone moveTo a contour of one.
    ASSERT_EQ(shape->numContours(), 3);
    EXPECT_TRUE(shape->contour(0)->isClosed());
    EXPECT_EQ(shape->contour(0)->numKnots(), 4);
    EXPECT_TRUE(shape->contour(0)->segment(3).isStraight());
    EXPECT_EQ(shape->contour(1)->numKnots(), 2);
    EXPECT_EQ(shape->contour(2)->numKnots(), 1);
    EXPECT_EQ(shape->typeName(), "Compound Path");
    EXPECT_TRUE(PathShape::create()->boundingBox().isNull());

    // Copies share no path; equal content hashes equally.
    IntrusivePointer<PathShape> copy(shape->clone());
    EXPECT_NE(copy->contour(0).data(), shape->contour(0).data());
    EXPECT_EQ(copy->hash().value(), shape->hash().value());
    // Takes out two contours from index 1 and puts in one: 3 - 2 + 1 = 2.
    shape->replaceContours(1, 2, {square(0, 0, 1)});
    EXPECT_EQ(shape->numContours(), 2);

    // Scaling scales the pen width on a copy of a shared style.
    IntrusivePointer<Style> shared(Style::create(QPen(Qt::black, 2), QBrush(Qt::white)));
    IntrusivePointer<PathShape> a(PathShape::create(square(0, 0, 10)));
    IntrusivePointer<PathShape> b(PathShape::create(square(0, 0, 10)));
    a->setStyle(shared);
    b->setStyle(shared);
    // Width 2 times scale 2 gives 4 for a. b still refers to the shared style and must stay at 2.
    a->transformShape(QTransform().scale(2, 2));
    EXPECT_EQ(a->style()->penWidth(), 4.0f);
    EXPECT_EQ(b->style()->penWidth(), 2.0f);
    expectRect(a->boundingBox(), QRectF(0, 0, 20, 20));
    // Each call acts on the current geometry, so an identity matrix leaves the width at 4 instead
    // of undoing the scaling.
    a->transformShape(QTransform());
    EXPECT_EQ(a->style()->penWidth(), 4.0f);
    // Baking moves the transform into the knots.
    b->setTransform(QTransform().translate(5, 0));
    b->bakeTransform();
    EXPECT_TRUE(b->transform().isIdentity());
    expectRect(b->boundingBox(), QRectF(5, 0, 10, 10));

    // A hole under the odd-even rule is no hit; under non-zero it is, when both
    // contours run the same way round.
    IntrusivePointer<PathShape> ring(
        PathShape::create(QVector<IntrusivePointer<Path>>{square(0, 0, 30), square(10, 10, 10)}));
    IntrusivePointer<Style> evenOdd(Style::create());
    evenOdd->setFillRule(Qt::OddEvenFill);
    ring->setStyle(evenOdd);
    HitInfo info;
    // Both squares enclose (15, 15) and come from the same helper, so they run the same way. Two
    // crossings are even, hence outside; a winding of 2 is not zero, hence inside.
    EXPECT_FALSE(ring->hitTest(PF(15, 15), HitContext(HitContext::AllFlags, 0.5), info));
    ring->setStyle(IntrusivePointer<Style>(Style::create()));
    ASSERT_TRUE(ring->hitTest(PF(15, 15), HitContext(HitContext::AllFlags, 0.5), info));
    EXPECT_EQ(info.kind, HitInfo::Body);
    EXPECT_EQ(info.contour, 0);
}

TEST(TextShapeTest, LayoutOutlinesAndHandles)
{
    const IntrusivePointer<TextShape> plain(TextShape::create());
    EXPECT_EQ(plain->text(), "Text");
    EXPECT_EQ(plain->numHandles(), 1);
    // The origin is the one handle, and indexes beyond it, like 3 here and 7 below, act on it too.
    EXPECT_EQ(plain->handlePos(3), PF(0, 0));
    plain->setHandlePos(7, PF(4, 5));
    EXPECT_EQ(plain->origin(), PF(4, 5));

    // A font from the system's font files, loaded by the test itself.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // Skips the rest of the test where the font is absent; the checks above have already run.
    if (id < 0)
        GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    // A size in pixels keeps the layout independent of the screen resolution.
    font.setPixelSize(40);
    IntrusivePointer<Style> style(Style::create());
    style->setFont(font);
    const IntrusivePointer<TextShape> text(TextShape::create(PF(10, 100), QStringLiteral("Hueloom 42")));
    text->setStyle(style);
    const QRectF outline = text->toPainterPath().boundingRect();
    // The metrics are relative to the start of the baseline, so they are moved to the text's
    // origin before being compared.
    const QRectF metrics = QFontMetricsF(font).tightBoundingRect(QStringLiteral("Hueloom 42")).translated(10, 100);
    EXPECT_NEAR(outline.left(), metrics.left(), 1.0);
    EXPECT_NEAR(outline.right(), metrics.right(), 1.0);
    EXPECT_NEAR(outline.top(), metrics.top(), 1.0);
    EXPECT_NEAR(outline.bottom(), metrics.bottom(), 1.0);

    // The path shape is in drawing coordinates and shares the style.
    text->setTransform(QTransform().translate(0, 50));
    const UniquePointer<PathShape> shape = text->toPathShape();
    // toPainterPath() leaves out the shape's transform while toPathShape() applies it, hence the
    // difference of 50.
    EXPECT_NEAR(shape->boundingBox().top(), outline.top() + 50, 1e-3);
    EXPECT_EQ(shape->style().data(), style.data());
    // An empty text gives a path shape without contours, not a null pointer as an image does.
    EXPECT_EQ(IntrusivePointer<TextShape>(TextShape::create(PF(0, 0), QString()))->toPathShape()->numContours(), 0);

    // Texts differing in one character hash differently.
    const IntrusivePointer<TextShape> other(TextShape::create(PF(10, 100), QStringLiteral("Hueloom 43")));
    other->setStyle(style);
    EXPECT_NE(other->hash().value(), text->hash().value());

    // Painted with a pen of none, the text is drawn filled; a centred anchor shifts it left.
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // text refers to this style object, so changes made here show when it is painted.
    style->setPen(QPen(Qt::NoPen));
    style->setBrush(QBrush(Qt::black));
    style->setTextAnchor(Qt::AlignHCenter);
    // Removes the shift of 50 set earlier, so that the origin alone places the text.
    text->setTransform(QTransform());
    text->setOrigin(PF(200, 100));
    text->paint(painter);
    painter.end();
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/lwscene-text.png"));
    int minX = 400, maxX = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                // Gathers the left and right edge of the dark pixels. With a centred anchor their
                // middle must lie near the origin at x = 200; a few pixels are allowed because the
                // ink need not fill the advance width evenly.
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_NEAR((minX + maxX) / 2.0, 200, 3);
}

TEST(ImageShapeTest, BoundsPaintAndHash)
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const ShapeIP image(ImageShape::create(picture));
    image->setTransform(QTransform().translate(10, 20));
    // The box is in the image's own coordinates and ignores the translation. The visual box adds
    // the minimum margin of 4 on each side.
    expectRect(image->boundingBox(), QRectF(0, 0, 200, 100));
    expectRect(image->visualBoundingBox(), QRectF(-4, -4, 208, 108));
    EXPECT_FALSE(image->toPathShape());
    EXPECT_TRUE(image->toPainterPath().isEmpty());

    QImage canvas(300, 200, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    image->paint(painter);
    EXPECT_TRUE(painter.transform().isIdentity());
    painter.end();
    // The image starts at (10, 20), so (5, 5) is still background while (15, 25) is covered.
    EXPECT_EQ(canvas.pixel(5, 5), QColor(Qt::white).rgb());
    EXPECT_EQ(canvas.pixel(15, 25), QColor(Qt::blue).rgb());

    // Different pixels, different hashes; a picture that did not load is empty.
    QImage red(200, 100, QImage::Format_ARGB32);
    red.fill(Qt::red);
    EXPECT_NE(ShapeIP(ImageShape::create(red))->hash().value(), image->hash().value());
    // Loading a missing file leaves a null QImage. The shape is created all the same, has an empty
    // box and must accept being painted.
    const ShapeIP nothing(ImageShape::create(QImage(QStringLiteral("/nonexistent.png"))));
    EXPECT_TRUE(nothing->boundingBox().isEmpty());
    QPainter again(&canvas);
    nothing->paint(again);
    const ShapeIP empty(PictureShape::create(QPicture()));
    EXPECT_TRUE(empty->boundingBox().isEmpty());
    empty->paint(again);
}

namespace {

// Generates one square per source, counting its generations.
class CountingGroup : public SmartGroup
{
public:
    // Returns a UniquePointer like the create functions of the library's shapes, so the tests can
    // handle this class in the same way.
    static UniquePointer<CountingGroup> create() { return UniquePointer<CountingGroup>(new CountingGroup); }
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &sources) const override
    {
        ++generations;
        QVector<ShapeIP> out;
        for (const ShapeIP &s : sources) {
            // Sources need a path form: an image returns null from toPathShape(), and the next
            // line would dereference it.
            out.append(ShapeIP(s->toPathShape()));
            // Makes the output of a hidden source visible, which the hit test on a hidden source
            // depends on.
            out.last()->setVisible(true);
        }
        return out;
    }
    // Mutable because generateShapes() is const. The implicit copy constructor used for cloning
    // copies the count as well.
    mutable int generations = 0;

protected:
    Shape *virtualClone() const override { return new CountingGroup(*this); }
};

} // namespace

TEST(SmartGroupTest, GeneratesOnlyOnChange)
{
    const UniquePointer<CountingGroup> group = CountingGroup::create();
    EXPECT_EQ(group->typeName(), "Clone Group");
    const ShapeIP source = squareShape(0, 0, 10);
    // Also gives the source a style of its own. The fill colour is later changed directly on that
    // style, which would otherwise alter the default style of the whole process.
    source->setBrush(QBrush(Qt::red));
    group->addShape(source);
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    group->paint(painter);
    group->paint(painter);
    // The second paint reuses the output of the first, and so do the two outputShapes() calls
    // below.
    EXPECT_EQ(group->generations, 1);
    const QVector<ShapeIP> out1 = group->outputShapes();
    EXPECT_EQ(group->outputShapes(), out1);
    // Nothing is called on the group here; it has to notice the change by itself at the next
    // paint.
    source->style()->setFillColor(Qt::green);
    group->paint(painter);
    EXPECT_EQ(group->generations, 2);
    // The output follows the group's transform, counted once: the group's box
    // is where its output is painted, and its parent sees it there too.
    group->setTransform(QTransform().translate(20, 0));
    // Unlike the image's box, this one already contains the transform. If the parent applied it
    // again, the holder's box would start at 40.
    expectRect(group->boundingBox(), QRectF(20, 0, 10, 10));
    const UniquePointer<GroupShape> holder = GroupShape::create();
    holder->addShape(ShapeIP(group));
    expectRect(holder->boundingBox(), QRectF(20, 0, 10, 10));
    // Hidden sources leave the generated output to be hit, recorded as the group.
    source->setVisible(false);
    HitInfo info;
    // The point is in the group's own coordinates, before the shift of 20, so it falls into the
    // square from 0 to 10.
    ASSERT_TRUE(group->hitTest(PF(5, 5), HitContext(), info));
    EXPECT_EQ(info.shape.data(), group.data());
    painter.end();

    // The bare base generates nothing.
    class Bare : public SmartGroup
    {
    public:
        static UniquePointer<Bare> make() { return UniquePointer<Bare>(new Bare); }

    protected:
        Shape *virtualClone() const override { return new Bare(*this); }
    };
    IntrusivePointer<Bare> bare(Bare::make());
    bare->addShape(squareShape(0, 0, 5));
    // The box comes from the output, which is empty, although the group holds a source. The source
    // can still be hit, as the last check shows.
    expectRect(bare->boundingBox(), QRectF(0, 0, 0, 0));
    HitInfo viaSource;
    EXPECT_TRUE(bare->hitTest(PF(2, 2), HitContext(), viaSource));
}

TEST(ShapeTest, ProcessWideStateFromManyThreads)
{
    // Identifiers from several threads stay unique; counts come back.
    const int before = Shape::Count();
    std::vector<std::thread> threads;
    QVector<QStringList> names(4);
    // Names are unique among live shapes: all are kept until the end.
    QVector<QVector<ShapeIP>> kept(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &names, &kept] {
            for (int i = 0; i < 200; ++i) {
                // Each thread writes just to its own slot t of containers sized before the threads
                // start. What the threads really share is the state behind the identifiers, the
                // shape count and the layer colours.
                kept[t].append(squareShape(0, 0, 1));
                names[t].append(kept[t].last()->identifier());
                // A layer made and let go at once; named, since clang reads the
                // unnamed form as a declaration of Layer::create.
                const IntrusivePointer<Layer> layer(Layer::create());
            }
        });
    }
    // The names may be read only after all threads have finished.
    for (std::thread &t : threads)
        t.join();
    QSet<QString> all;
    for (const QStringList &l : names)
        for (const QString &n : l)
            all.insert(n);
    // Four threads with 200 names each; the set drops duplicates, so one repeated identifier would
    // make it smaller than 800.
    EXPECT_EQ(all.size(), 800);
    // Lets go of the last references, after which the count must be back at its starting value.
    kept.clear();
    EXPECT_EQ(Shape::Count(), before);
}
