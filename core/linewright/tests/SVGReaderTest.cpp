#include "svg/SVGReader.h"
#include "shapes/GroupShape.h"
#include "shapes/Layer.h"
#include "shapes/PathShape.h"
#include "shapes/TextShape.h"
#include "shapes/UVIslandClipper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

// Reaches the parsing helpers, which subclasses may use.
class Reader : public SVGReader
{
public:
    using SVGReader::parseColor;
    using SVGReader::parseFont;
    using SVGReader::parseTransform;
    using SVGReader::readCSSStyle;
    using SVGReader::readMeasurementAsPixels;
    using SVGReader::readStyle;
};

IntrusivePointer<Scene> read(const QString &body, const QString &root = QStringLiteral("<svg>"))
{
    Reader reader;
    const QString doc
        = root.left(root.size() - 1)
          + QStringLiteral(" xmlns='http://www.w3.org/2000/svg' xmlns:lw='https://hueloom.invalid/xml/lw'>") + body
          + QStringLiteral("</svg>");
    reader.addData(doc.toUtf8());
    return IntrusivePointer<Scene>(reader.readScene(false));
}

// The only shape of the first layer.
ShapeIP only(const IntrusivePointer<Scene> &scene)
{
    if (!scene || scene->numShapes() < 1 || scene->shape(0)->numShapes() < 1)
        return ShapeIP();
    return scene->shape(0)->shape(0);
}

IntrusivePointer<PathShape> path(const QString &d, float scale = 1.0f)
{
    Reader reader;
    reader.setScale(scale);
    reader.addData(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'><path d='%1'/></svg>").arg(d).toUtf8());
    const IntrusivePointer<Scene> scene(reader.readScene(false));
    const ShapeIP s = only(scene);
    return s ? s->asPathShape() : IntrusivePointer<PathShape>();
}

QVector<PF> knotPoints(const IntrusivePointer<Path> &p)
{
    QVector<PF> out;
    for (int i = 0; i < p->numKnots(); ++i)
        out.append(p->knot(i).point);
    return out;
}

} // namespace

TEST(SVGReaderTest, PathDataCommands)
{
    struct Row
    {
        const char *d;
        QVector<QVector<PF>> contours; // knot points per contour
        QVector<bool> closed;
    };
    const Row rows[] = {
        {"", {}, {}},
        {"M 0 0 L 10 0 10 10 z", {{{0, 0}, {10, 0}, {10, 10}}}, {true}},
        // Further pairs after a moveto are linetos, as in SVG.
        {"M 0 0 10 0 10 10", {{{0, 0}, {10, 0}, {10, 10}}}, {false}},
        {"m 5 5 10 0 0 10", {{{5, 5}, {15, 5}, {15, 15}}}, {false}},
        {"M10-20L30-40", {{{10, -20}, {30, -40}}}, {false}},
        {"M0,0H10V5h-4v2", {{{0, 0}, {10, 0}, {10, 5}, {6, 5}, {6, 7}}}, {false}},
        {"l 3 4", {{{0, 0}, {3, 4}}}, {false}},
        // Exponents, either case, with signs.
        {"M 1e1 1E1 L 2.5e+1 -1e-1", {{{10, 10}, {25, -0.1f}}}, {false}},
        // A second point starts the next number.
        {"M0.5.5L1.5.5", {{{0.5f, 0.5f}, {1.5f, 0.5f}}}, {false}},
        {"M 0 0 L 10", {{{0, 0}}}, {false}},
        // A character outside the grammar is skipped inside the number: one number, no line.
        {"M 0 0 L 150#80", {{{0, 0}}}, {false}},
        {"M 0 0 L 1#5$0 8#0", {{{0, 0}, {150, 80}}}, {false}},
        // After a closepath the next segment starts a new subpath at its start.
        {"M 0 0 L 10 0 L 10 10 Z l 0 10", {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {0, 10}}}, {true, false}},
        {"M 0 0 L 1 1 M 5 5 L 6 6", {{{0, 0}, {1, 1}}, {{5, 5}, {6, 6}}}, {false, false}},
        // A radius of zero is a straight line; an arc to its own start adds nothing.
        {"M 0 0 A 0 5 0 0 1 10 0 A 5 5 0 0 1 10 0", {{{0, 0}, {10, 0}}}, {false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.d);
        const IntrusivePointer<PathShape> shape = path(QString::fromLatin1(row.d));
        ASSERT_TRUE(shape);
        ASSERT_EQ(shape->numContours(), row.contours.size());
        for (int c = 0; c < row.contours.size(); ++c) {
            const QVector<PF> points = knotPoints(shape->contour(c));
            ASSERT_EQ(points.size(), row.contours[c].size()) << "contour " << c;
            for (int i = 0; i < points.size(); ++i) {
                EXPECT_NEAR(points[i].x, row.contours[c][i].x, 1e-5) << "knot " << i;
                EXPECT_NEAR(points[i].y, row.contours[c][i].y, 1e-5) << "knot " << i;
            }
            EXPECT_EQ(shape->contour(c)->isClosed(), row.closed[c]);
        }
    }
}

TEST(SVGReaderTest, CurvesAndArcs)
{
    // S reflects the last cubic's second control point; after a line it starts at the current point.
    IntrusivePointer<PathShape> s = path(QStringLiteral("M 0 0 C 0 5 5 10 10 10 S 20 5 20 0"));
    ASSERT_TRUE(s);
    TCubicBezier<float> second = s->contour(0)->segment(1);
    EXPECT_EQ(second.p1, PF(15, 10));
    EXPECT_EQ(second.p3, PF(20, 0));
    s = path(QStringLiteral("M 0 0 L 10 10 s 10 -5 10 -10"));
    second = s->contour(0)->segment(1);
    EXPECT_EQ(second.p1, PF(10, 10));
    EXPECT_EQ(second.p2, PF(20, 5));

    // Relative cubic and implicit repetition of C.
    s = path(QStringLiteral("M1 1 c 1 0 2 1 2 2 1 0 2 1 2 2"));
    ASSERT_EQ(s->contour(0)->numKnots(), 3);
    EXPECT_EQ(s->contour(0)->knot(2).point, PF(5, 5));

    // Quadratics become cubics with the two-thirds rule; T reflects the control.
    s = path(QStringLiteral("M 0 0 Q 30 30 60 0 T 120 0"));
    ASSERT_EQ(s->contour(0)->numKnots(), 3);
    const TCubicBezier<float> q = s->contour(0)->segment(0);
    EXPECT_NEAR(q.p1.x, 20, 1e-4);
    EXPECT_NEAR(q.p1.y, 20, 1e-4);
    EXPECT_NEAR(s->contour(0)->segment(1).p1.y, -20, 1e-4);

    // A half circle: ends where asked, through the far side; relative form the same.
    for (const char *d : {"M 0 0 A 10 10 0 0 1 20 0", "M 0 0 a 10 10 0 0 1 20 0", "M0 0A10 10 0 0120 0"}) {
        SCOPED_TRACE(d);
        s = path(QString::fromLatin1(d));
        ASSERT_TRUE(s);
        const IntrusivePointer<Path> c = s->contour(0);
        EXPECT_NEAR(c->knot(c->numKnots() - 1).point.x, 20, 1e-4);
        EXPECT_NEAR(c->knot(c->numKnots() - 1).point.y, 0, 1e-4);
        const QRectF box = c->boundingBox();
        EXPECT_NEAR(box.top(), -10, 0.05); // sweep flag 1 runs through y < 0 on screen
    }

    // With a reader scale of 2 the radii and end point double; rotation and flags do not change.
    s = path(QStringLiteral("M 0 0 A 5 5 30 1 0 10 0"), 2.0f);
    const IntrusivePointer<Path> c = s->contour(0);
    EXPECT_NEAR(c->knot(c->numKnots() - 1).point.x, 20, 1e-4);
    EXPECT_NEAR(c->knot(c->numKnots() - 1).point.y, 0, 1e-4);
    EXPECT_NEAR(c->boundingBox().width(), 20, 0.05);
}

TEST(SVGReaderTest, HostilePathDataStaysBounded)
{
    const char *rows[] = {"M 1e308 1e308 L -1e308 2",
                          "M 0 0 A 1e300 1e-300 1e300 9e99 -1 1e30 5",
                          "M nan inf L .",
                          "Q T t q 1 2",
                          "M 0 0 A 5 5 0 2e99 1 10 10",
                          "++--..eE,,,zzzZ"};
    for (const char *d : rows) {
        SCOPED_TRACE(d);
        const IntrusivePointer<PathShape> s = path(QString::fromLatin1(d));
        if (!s)
            continue; // geometry beyond the float range is skipped
        for (const IntrusivePointer<Path> &c : s->contours()) {
            for (int i = 0; i < c->numKnots(); ++i) {
                EXPECT_TRUE(std::isfinite(c->knot(i).point.x));
                EXPECT_TRUE(std::isfinite(c->knot(i).point.y));
            }
        }
    }
}

TEST(SVGReaderTest, Colours)
{
    Reader r;
    struct Row
    {
        const char *text;
        QColor colour;
    };
    const Row rows[] = {
        {"#ff0000", QColor(255, 0, 0)},
        {"#F00", QColor(255, 0, 0)},
        {"rgb( 255 , 0 , 0 )", QColor(255, 0, 0)},
        {"rgb(100%, 0%, 50%)", QColor(255, 0, 128)},
        {"red", QColor(255, 0, 0)},
        {"RED", QColor(255, 0, 0)},
        {"Navy", QColor(0, 0, 128)},
        {"cornflowerblue", QColor(100, 149, 237)},
        // Eight digits: the alpha comes last.
        {"#ff000080", QColor(255, 0, 0, 128)},
        {"#0f08", QColor(0, 255, 0, 136)},
        // Out of range components are clipped.
        {"rgb(300,-5,0)", QColor(255, 0, 0)},
        {"none", QColor(Qt::transparent)},
        {"#ff00", QColor(255, 255, 0, 0)},
        {"#12345", QColor(Qt::transparent)},
        {"#gg0000", QColor(Qt::transparent)},
        {"nosuchcolour", QColor(Qt::transparent)},
        {"", QColor(Qt::transparent)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const QColor c = r.parseColor(QString::fromLatin1(row.text));
        EXPECT_EQ(c.rgba(), row.colour.rgba());
    }
}

TEST(SVGReaderTest, Transforms)
{
    Reader r;
    struct Row
    {
        const char *text;
        QPointF in;
        QPointF out;
    };
    const Row rows[] = {
        {"translate(10,20)", {0, 0}, {10, 20}},
        // One value: the y translation is 0.
        {"translate(7)", {1, 1}, {8, 1}},
        {"translate(, 5 6)", {0, 0}, {5, 6}},
        {"scale(2)", {3, 4}, {6, 8}},
        {"scale(2 3)", {3, 4}, {6, 12}},
        {"rotate(90 10 10)", {20, 10}, {10, 20}},
        {"rotate(90)", {1, 0}, {0, 1}},
        {"matrix(1 0 0 1 5 6)", {1, 1}, {6, 7}},
        {"skewX(45)", {0, 10}, {10, 10}},
        {"skewY(45)", {10, 0}, {10, 10}},
        // Entries act from the right, as in SVG: scale first, then translate.
        {"translate(10,0) scale(2)", {1, 1}, {12, 2}},
        {"scale(2) translate(10,0)", {1, 1}, {22, 2}},
        {"rotate(1 2)", {1, 1}, {1, 1}},
        // Unknown entries are passed over.
        {"bogus(1,2) translate(5)", {0, 0}, {5, 0}},
        {"translate(1e1,2E0)", {0, 0}, {10, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const QPointF p = r.parseTransform(QString::fromLatin1(row.text)).map(row.in);
        EXPECT_NEAR(p.x(), row.out.x(), 1e-9);
        EXPECT_NEAR(p.y(), row.out.y(), 1e-9);
    }
}

TEST(SVGReaderTest, StyleAttributes)
{
    Reader r;
    auto style = [&](const QString &attrs) {
        QXmlStreamReader x(QStringLiteral("<e %1/>").arg(attrs));
        while (!x.isStartElement() && !x.atEnd())
            x.readNext();
        return IntrusivePointer<Style>(r.readStyle(x.attributes()));
    };
    // The element's own attribute beats the declaration.
    EXPECT_EQ(style("style='fill:red' fill='blue'")->storedBrush().color(), QColor(0, 0, 255));
    // A stroke colour keeps the width set before it.
    IntrusivePointer<Style> s = style("style='stroke-width:5' stroke='red'");
    EXPECT_EQ(s->storedPen().widthF(), 5.0);
    EXPECT_EQ(s->penStyle(), Qt::SolidLine);
    EXPECT_EQ(s->strokeCap(), Qt::FlatCap);
    s = style("stroke='red' stroke-width='2' stroke-dasharray='5'");
    EXPECT_EQ(s->dashPattern(), (QVector<qreal>{2.5, 2.5}));
    s = style("stroke='red' stroke-dasharray='5 3 2'");
    EXPECT_EQ(s->dashPattern(), (QVector<qreal>{5, 3, 2, 5, 3, 2}));
    // Negative or all-zero patterns draw solid.
    EXPECT_EQ(style("stroke='red' stroke-dasharray='5 -1'")->penStyle(), Qt::SolidLine);
    EXPECT_EQ(style("stroke='red' stroke-dasharray='0 0'")->penStyle(), Qt::SolidLine);
    EXPECT_EQ(style("stroke='none' stroke-width='3'")->pen().style(), Qt::NoPen);
    EXPECT_EQ(style("fill-rule='evenodd'")->fillRule(), Qt::OddEvenFill);
    EXPECT_EQ(style("style='fill-rule:evenodd' fill-rule='nonzero'")->fillRule(), Qt::WindingFill);
    EXPECT_EQ(style("fill='none'")->brush().style(), Qt::NoBrush);
    // A reference to an id that is not (yet) known gives no fill.
    EXPECT_EQ(style("fill='url(#missing)'")->brush().style(), Qt::NoBrush);
    s = style("stroke='red' stroke-linecap='round' stroke-linejoin='bevel' stroke-miterlimit='7' opacity='0.5' "
              "fill-opacity='0.25' stroke-opacity='2' vector-effect='non-scaling-stroke'");
    EXPECT_EQ(s->strokeCap(), Qt::RoundCap);
    EXPECT_EQ(s->strokeJoin(), Qt::BevelJoin);
    EXPECT_EQ(s->miterLimit(), 7.0f);
    EXPECT_EQ(s->opacity(), 0.5f);
    EXPECT_EQ(s->fillOpacity(), 0.25f);
    EXPECT_EQ(s->strokeOpacity(), 1.0f);
    EXPECT_TRUE(s->nonScalingStroke());
    EXPECT_EQ(style("stroke-width='1e1'")->storedPen().widthF(), 10.0);
    EXPECT_EQ(style("stroke-width='1e38'")->storedPen().widthF(), 1.0);
    EXPECT_EQ(style("stroke-width='-2'")->storedPen().widthF(), 1.0);
}

TEST(SVGReaderTest, Fonts)
{
    Reader r;
    QFont base(QStringLiteral("Base"));
    base.setWeight(50);
    struct Row
    {
        const char *text;
        const char *family;
        int pixelSize;
        int weight;
        QFont::Style style;
    };
    const Row rows[] = {
        {"bold 12px Arial", "Arial", 12, 70, QFont::StyleNormal},
        {"12px Arial", "Arial", 12, 50, QFont::StyleNormal},
        {"italic small-caps 900 20px/30px \"DejaVu Sans\", serif", "DejaVu Sans", 20, 90, QFont::StyleItalic},
        {"16px Times New Roman", "Times New Roman", 16, 50, QFont::StyleNormal},
        // A size no font can have leaves the base size.
        {"1e32px Mono", "Mono", -1, 50, QFont::StyleNormal},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const QFont f = r.parseFont(QString::fromLatin1(row.text), base);
        EXPECT_EQ(f.family(), QString::fromLatin1(row.family));
        EXPECT_EQ(f.pixelSize(), row.pixelSize);
        EXPECT_EQ(f.weight(), row.weight);
        EXPECT_EQ(f.style(), row.style);
    }
    auto font = [&](const QString &attrs) {
        QXmlStreamReader x(QStringLiteral("<e %1/>").arg(attrs));
        while (!x.isStartElement() && !x.atEnd())
            x.readNext();
        return r.readStyle(x.attributes())->font();
    };
    EXPECT_EQ(font("font-family=\"'Liberation Mono', monospace\"").family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(font("font-size='large'").pointSizeF(), 14.4f);
    EXPECT_EQ(font("font-weight='bolder'").weight(), QFont(QFont().family()).weight() < 35 ? 40 : 70);
}

TEST(SVGReaderTest, DocumentStructure)
{
    // Loose shapes and groups go into one layer; top-level groups become layers there.
    IntrusivePointer<Scene> scene = read(QStringLiteral("<rect width='5' height='5'/><g id='a'/>"));
    ASSERT_EQ(scene->numShapes(), 1);
    ShapeIP layer = scene->shape(0);
    ASSERT_EQ(layer->numShapes(), 2);
    EXPECT_TRUE(layer->shape(0)->asPathShape());
    EXPECT_TRUE(dynamic_cast<Layer *>(layer->shape(1).data()));

    scene = read(QStringLiteral("<g id='one'><g lw:type='Layer'/></g><g id='two'/>"));
    ASSERT_EQ(scene->numShapes(), 2);
    EXPECT_EQ(scene->shape(0)->name(), QStringLiteral("one"));
    EXPECT_EQ(scene->shape(0)->shape(0)->typeName(), QStringLiteral("Layer"));

    // Read as groups: a typed top-level group is still a layer, a plain one a group in a new layer.
    {
        Reader reader;
        reader.addData(QByteArray("<svg xmlns:lw='x'><g lw:type='Layer' lw:name='kept'/><g/></svg>"));
        const IntrusivePointer<Scene> groups(reader.readScene(true));
        // The loose group sends every top-level shape into one new layer.
        ASSERT_EQ(groups->numShapes(), 1);
        ASSERT_EQ(groups->shape(0)->numShapes(), 2);
        EXPECT_TRUE(dynamic_cast<Layer *>(groups->shape(0)->shape(0).data()));
        EXPECT_EQ(groups->shape(0)->shape(0)->name(), QStringLiteral("kept"));
        EXPECT_EQ(groups->shape(0)->shape(1)->typeName(), QStringLiteral("Group"));
    }

    // Shapes inside defs are dropped, groups are kept.
    scene = read(QStringLiteral("<g><defs><rect width='1' height='1'/><g id='kept'><circle r='1'/></g></defs></g>"));
    ASSERT_EQ(scene->shape(0)->numShapes(), 1);
    EXPECT_EQ(scene->shape(0)->shape(0)->name(), QStringLiteral("kept"));
    EXPECT_EQ(scene->shape(0)->shape(0)->numShapes(), 0);

    // Unknown and prefixed elements are skipped; their children still read.
    scene = read(QStringLiteral("<g><switch><rect width='1' height='1'/></switch><svg:rect xmlns:svg='x'/></g>"));
    EXPECT_EQ(scene->shape(0)->numShapes(), 1);

    // Text with spans gives its characters.
    scene = read(QStringLiteral("<text x='3' y='4'> Hello <tspan>world</tspan> </text>"));
    TextShape *text = dynamic_cast<TextShape *>(only(scene).data());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Hello world"));
    EXPECT_EQ(text->origin(), PF(3, 4));

    // Group transforms are baked into the paths below them.
    scene = read(QStringLiteral("<g transform='translate(10 0)'><g transform='scale(2)'>"
                                "<path d='M 1 1 L 2 2' transform='translate(7)'/></g></g>"));
    const IntrusivePointer<PathShape> baked = scene->shape(0)->shape(0)->shape(0)->asPathShape();
    ASSERT_TRUE(baked);
    EXPECT_EQ(baked->contour(0)->knot(0).point, PF(26, 2));
    EXPECT_TRUE(baked->transform().isIdentity());

    // Polygons and polylines: blank- or comma-separated pairs.
    scene = read(QStringLiteral("<polygon points='0,0 10,0 10,10'/><polyline points='1 2 3 4,5 6'/>"));
    EXPECT_EQ(scene->shape(0)->shape(0)->asPathShape()->contour(0)->numKnots(), 3);
    EXPECT_TRUE(scene->shape(0)->shape(0)->asPathShape()->contour(0)->isClosed());
    EXPECT_EQ(scene->shape(0)->shape(1)->asPathShape()->contour(0)->numKnots(), 3);
}

TEST(SVGReaderTest, RootSizeAndUnits)
{
    struct Row
    {
        const char *root;
        QRectF bounds;
        float rectX; // x='10' of a rectangle
    };
    const Row rows[] = {
        {"<svg width='100mm' viewBox='0 0 100 50'>", {0, 0, 100, 50}, 10},
        {"<svg width='200' viewBox='0 0 100 50'>", {0, 0, 200, 100}, 20},
        {"<svg width='10cm' height='5cm'>", {0, 0, 10, 5}, 10},
        {"<svg viewBox='0,0,300,200'>", {0, 0, 300, 200}, 10},
        // A view box without area is ignored.
        {"<svg width='100' height='80' viewBox='0 0 0 50'>", {0, 0, 100, 80}, 10},
        {"<svg width='100' viewBox='0 0 100'>", {0, 0, 1024, 1024}, 10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.root);
        const IntrusivePointer<Scene> scene
            = read(QStringLiteral("<rect x='10' width='1' height='1'/>"), QString::fromLatin1(row.root));
        EXPECT_EQ(scene->bounds(), row.bounds);
        EXPECT_NEAR(only(scene)->boundingBox().left(), row.rectX, 1e-4);
    }
    Reader r;
    r.setPPI(72);
    EXPECT_NEAR(r.readMeasurementAsPixels(QStringLiteral("1in"), SVGReader::Other), 72, 1e-4);
    EXPECT_NEAR(r.readMeasurementAsPixels(QStringLiteral("2.54cm"), SVGReader::Other), 72, 1e-3);
    EXPECT_NEAR(r.readMeasurementAsPixels(QStringLiteral("3 pt"), SVGReader::Other), 3, 1e-4);
    EXPECT_NEAR(r.readMeasurementAsPixels(QStringLiteral("1.5e1em"), SVGReader::Other), 15, 1e-4);
    EXPECT_EQ(r.readMeasurementAsPixels(QStringLiteral("none"), SVGReader::Other), 0.0f);

    // Percentages of the bounds at the time: x of the width, r of the diagonal / sqrt 2.
    IntrusivePointer<Scene> scene = read(QStringLiteral("<rect x='50%' width='1' height='1'/><circle r='50%'/>"),
                                         QStringLiteral("<svg viewBox='0 0 200 100'>"));
    EXPECT_NEAR(scene->shape(0)->shape(0)->boundingBox().left(), 100, 1e-3);
    EXPECT_NEAR(scene->shape(0)->shape(1)->boundingBox().width(), std::hypot(200, 100) / std::sqrt(2.0), 1e-2);
}

TEST(SVGReaderTest, GradientsAndReferences)
{
    IntrusivePointer<Scene> scene
        = read(QStringLiteral("<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='0'>"
                              "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue' "
                              "stop-opacity='0.5' style='stop-opacity:1'/>"
                              "</linearGradient></defs><rect width='10' height='10' fill='url(#g)'/>"
                              "<rect width='10' height='10' fill='url(#later)'/><radialGradient id='later'/>"));
    ASSERT_EQ(scene->shape(0)->numShapes(), 2);
    const QBrush b = scene->shape(0)->shape(0)->brush();
    ASSERT_EQ(b.style(), Qt::LinearGradientPattern);
    ASSERT_EQ(b.gradient()->stops().size(), 2);
    EXPECT_EQ(b.gradient()->stops()[1].second.alpha(), 255);
    EXPECT_EQ(b.gradient()->coordinateMode(), QGradient::ObjectBoundingMode);
    EXPECT_EQ(scene->shape(0)->shape(1)->brush().style(), Qt::NoBrush);
}

TEST(SVGReaderTest, BadInputNeverCrashes)
{
    const char *docs[] = {
        "",
        "not xml at all",
        "<svg><g><rect width='1'",
        "<svg><lw:undeclared/></svg>",
        "<svg xmlns:lw='x'><g><lw:map path1='0' path2='7' s1='0' t1='3' s2='0' t2='3'/></g></svg>",
        // One document over two lines: the parentheses tell clang the joined literal is meant.
        ("<svg xmlns:lw='x'><g><path d='M0 0 L1 0 L1 1 z'/><path d='M2 0 L3 0 L3 1 z'/>"
         "<lw:map path1='0' path2='1' s1='-5' t1='2147483647' s2='0' t2='-2147483648'/></g></svg>"),
        "<svg xmlns:lw='x'><g><g lw:type='ArrayClone' lw:grid='huge' lw:spacing='1 2 3'/></g></svg>",
        "<svg><rect width='1e999' height='-1e999' x='nan'/><circle r='1e39'/></svg>",
        "<svg><text>a<b/>c</text><rect width='1' height='1'/></svg>",
    };
    for (const char *doc : docs) {
        SCOPED_TRACE(doc);
        Reader reader;
        reader.addData(QByteArray(doc));
        const IntrusivePointer<Scene> scene(reader.readScene(false));
        ASSERT_TRUE(scene);
        for (const ShapeIP &s : scene->shapes())
            EXPECT_TRUE(dynamic_cast<Layer *>(s.data()));
    }
    // Malformed XML keeps what was read before the error and reports it.
    Reader reader;
    reader.addData(QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/><g></svg>"));
    const IntrusivePointer<Scene> scene(reader.readScene(false));
    EXPECT_TRUE(reader.hasError());
    EXPECT_EQ(scene->shape(0)->numShapes(), 2);

    // Deep nesting is capped: the groups beyond 256 levels are skipped.
    QByteArray deep("<svg>");
    for (int i = 0; i < 3000; ++i)
        deep += "<g>";
    deep += "<rect width='1' height='1'/>";
    for (int i = 0; i < 3000; ++i)
        deep += "</g>";
    deep += "</svg>";
    Reader deepReader;
    deepReader.addData(deep);
    const IntrusivePointer<Scene> deepScene(deepReader.readScene(false));
    int depth = 0;
    for (ShapeIP s = deepScene; s && s->numShapes() > 0; s = s->shape(0))
        ++depth;
    EXPECT_LE(depth, 258);
    EXPECT_GE(depth, 250);
}

TEST(SVGReaderTest, IslandMapsFromTheFile)
{
    Reader reader;
    reader.addData(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' xmlns:lw='x'><g>"
                              "<path d='M 0 0 L 10 0 L 10 10 L 0 10 z'/><path d='M 20 0 L 30 0 L 30 10 L 20 10 z'/>"
                              "<lw:map path1='0' path2='1' s1='1' t1='1' s2='3' t2='3'/>"
                              "<lw:map path1='0' path2='9' s1='0' t1='0' s2='0' t2='0'/>"
                              "</g></svg>"));
    const IntrusivePointer<Scene> scene(reader.readScene(false));
    ASSERT_TRUE(reader.islandClipper());
    // One accepted edge (two records); the map naming a missing child is skipped.
    EXPECT_EQ(reader.islandClipper()->numSegments(), 2);
}

TEST(SVGReaderTest, NumbersReadAsTheCLibraryReadsThem)
{
    // The fast decimal path must give the same floats as strtod for every form.
    const char *texts[] = {"0.1",    "123.456", "-0.000123",           "1e-3", "1E2", "9007199254740993",
                           "1.5e22", "3e-25",   "0.30000000000000004", "+7.",  ".5",  "123456789012345678901234",
                           "4e38"};
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        const IntrusivePointer<PathShape> s = path(QStringLiteral("M %1 0").arg(QString::fromLatin1(t)));
        ASSERT_TRUE(s);
        const double expected = std::strtod(t, nullptr);
        const float f = std::isfinite(float(expected)) ? float(expected) : 3.0e38f;
        EXPECT_EQ(s->contour(0)->knot(0).point.x, f);
    }
}

TEST(SVGReaderTest, Fixtures)
{
    // Small files of our own: ordinary constructs, the dialect, hostile values.
    // __FILE__ may be relative to the build folder (compiler caches rewrite it),
    // which lies three levels above this executable.
    QFileInfo source(QString::fromUtf8(__FILE__));
    if (source.isRelative())
        source
            = QFileInfo(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../..")), source.filePath());
    const QDir dir(source.absoluteDir().filePath(QStringLiteral("svg")));
    struct Row
    {
        const char *file;
        int layers;
        int shapesInFirstLayer;
    };
    const Row rows[] = {{"ordinary.svg", 2, 4}, {"dialect.svg", 2, 2}, {"hostile.svg", 2, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        QFile file(dir.filePath(QString::fromLatin1(row.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Reader reader;
        reader.setDevice(&file);
        const IntrusivePointer<Scene> scene(reader.readScene(false));
        ASSERT_TRUE(scene);
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_EQ(scene->numShapes(), row.layers);
        EXPECT_EQ(scene->shape(0)->numShapes(), row.shapesInFirstLayer);
        for (const ShapeIP &layer : scene->shapes()) {
            EXPECT_TRUE(dynamic_cast<Layer *>(layer.data()));
            const QRectF box = layer->boundingBox();
            EXPECT_TRUE(std::isfinite(box.width()) && std::isfinite(box.height()));
        }
    }
}
