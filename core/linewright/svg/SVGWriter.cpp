/*
 * Turns a scene, or a loose list of shapes, into an SVG document by walking layers and groups down
 * to single shapes and writing each as an XML element. Both entry points open the root through
 * beginDocument, and writeShape then picks the element by the kind of shape, recursing through
 * writeShapes for compounds. Attributes can only be added while a start tag is still open, so
 * writeCommon, writePath and writeStyle must run before a child element or text is written. A
 * gradient goes out ahead of the shape that uses it, and its number, taken from the running
 * m_gradientCounter, links the two. The flags decide whether lw: attributes for reading back are
 * added and whether a smart group's output shapes are written.
 */
#include "svg/SVGWriter.h"

#include "shapes/SmartGroup.h"
#include "shapes/TransformGroupShape.h"

#include "TextConversion.h"
#include "TextureChoice.h"
#include "ValueConversion.h"

#include <QGenericMatrix>
#include <QGradient>
#include <QMetaType>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <cmath>

namespace Oberline {
namespace Linewright {

// The root element binds this to the prefix lw, while the methods below spell the prefix out in
// each attribute name. The two must stay in step.
const char *const kLinewrightNamespace = "https://hueloom.invalid/xml/lw";

namespace {

const char *const kSvgNamespace = "http://www.w3.org/2000/svg";

// Alpha is dropped here. Gradient stops write theirs as stop-opacity, and writeStyle takes
// opacities from the style.
QString colourText(const QColor &c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Six decimals, or all the digits the value needs when six would change it.
QString fixed(double v)
{
    // 0.5 gives 0.500000, which reads back equal and is kept. 0.0000001 would give 0.000000, so it
    // is written with 17 significant digits instead, enough to restore any double.
    const QString text = QString::number(v, 'f', 6);
    return text.toDouble() == v ? text : QString::number(v, 'g', 17);
}

// The id is handed out at run time, so it can't be a case label in propertyText and is compared
// after the switch. The static keeps registration to the first call.
int matrixType()
{
    static const int id = qRegisterMetaType<QMatrix3x3>("QMatrix3x3");
    return id;
}

int textureChoiceType()
{
    static const int id = qRegisterMetaType<Oberline::PropertyUI::TextureChoice>("Oberline::PropertyUI::TextureChoice");
    return id;
}

// Built-in types go through the switch, the two registered ones through the tests after it, and
// the rest through QString conversion. A value that can't be converted gives an empty string, and
// writeCommon still writes the attribute.
QString propertyText(const QVariant &v)
{
    using namespace Oberline::PropertyUI;
    switch (v.userType()) {
    case QMetaType::QPointF:
        return QPointF_toString(v.toPointF());
    case QMetaType::QSize:
        return QSize_toString(v.toSize());
    case QMetaType::QSizeF:
        return QSizeF_toString(v.toSizeF());
    case QMetaType::QVector2D:
        return QVector2D_toString(v.value<QVector2D>());
    case QMetaType::QVector3D:
        return QVector3D_toString(v.value<QVector3D>());
    case QMetaType::QVector4D:
        return QVector4D_toString(v.value<QVector4D>());
    case QMetaType::QColor:
        return QColor_toString(v.value<QColor>());
    default:
        break;
    }
    if (v.userType() == matrixType())
        return QMatrix3x3_toString(v.value<QMatrix3x3>());
    if (v.userType() == textureChoiceType())
        return TextureChoice_toString(v.value<TextureChoice>());
    return v.canConvert<QString>() ? v.toString() : QString();
}

} // namespace

QString svgNumber(double value)
{
    const float f = float(value);
    // A double too large for a float, such as 1e300, becomes infinite when narrowed, so the text
    // is made from the double itself.
    if (!std::isfinite(f))
        return QString::number(value);
    for (int precision = 6; precision < 9; ++precision) {
        const QString text = QString::number(double(f), 'g', precision);
        if (text.toFloat() == f)
            return text;
    }
    return QString::number(double(f), 'g', 9);
}

SVGWriter::SVGWriter(Flags flags)
    : m_flags(flags)
{
}

SVGWriter::~SVGWriter() = default;

// Leaves the svg element open, so that the caller can add its size attributes before the first
// child. The caller must also close it with writeEndElement.
void SVGWriter::beginDocument()
{
    setAutoFormatting(true);
    // A negative indent means tabs rather than spaces.
    setAutoFormattingIndent(-1);
    writeStartDocument(QStringLiteral("1.0"));
    writeStartElement(QStringLiteral("svg"));
    writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    writeAttribute(QStringLiteral("xmlns"), QLatin1String(kSvgNamespace));
    // Each place that writes an lw: name tests the same flag, so the prefix is never used without
    // being declared.
    if (m_flags & WriteExtensions)
        writeAttribute(QStringLiteral("xmlns:lw"), QLatin1String(kLinewrightNamespace));
}

// A null scene still gives a complete svg element, with zero size and no children.
void SVGWriter::writeScene(IntrusivePointer<Scene> scene)
{
    // Numbering restarts, so the first gradient of each scene is gradient1.
    m_gradientCounter = 0;
    beginDocument();
    const QRectF b = scene ? scene->bounds() : QRectF();
    // The size is in millimetres and unscaled, while the viewBox is scaled, which fixes the user
    // unit at 1/m_scale mm. With a scale of 2, a scene 100 wide gets a width of 100mm and a
    // viewBox 200 wide.
    writeAttribute(QStringLiteral("width"), svgNumber(b.width()) + QStringLiteral("mm"));
    writeAttribute(QStringLiteral("height"), svgNumber(b.height()) + QStringLiteral("mm"));
    writeAttribute(QStringLiteral("viewBox"),
                   QStringLiteral("%1 %2 %3 %4")
                       .arg(svgNumber(b.x() * m_scale), svgNumber(b.y() * m_scale), svgNumber(b.width() * m_scale),
                            svgNumber(b.height() * m_scale)));
    if (scene)
        writeLayers(scene);
    writeEndElement();
}

// Unlike writeScene, this doesn't restart the gradient numbers, so they run on from whatever the
// same writer wrote before.
void SVGWriter::writeShapes(const QVector<ShapeIP> &shapes)
{
    // A rectangle with no width and no height is null to Qt, and uniting with it returns the other
    // one. The start value therefore doesn't pull the origin into the result.
    QRectF united(0, 0, 0, 0);
    for (const ShapeIP &s : shapes) {
        if (!s)
            continue;
        const QRectF b = s->boundingBox();
        if (b.width() != 0 || b.height() != 0)
            united = united | b;
    }
    beginDocument();
    writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    writeAttribute(QStringLiteral("width"), svgNumber(united.width() * m_scale));
    writeAttribute(QStringLiteral("height"), svgNumber(united.height() * m_scale));
    for (const ShapeIP &s : shapes) {
        if (s)
            writeShape(s, true);
    }
    writeEndElement();
}

void SVGWriter::writeLayers(IntrusivePointer<Scene> scene)
{
    for (const IntrusivePointer<Layer> &layer : scene->layers())
        writeLayer(layer);
}

void SVGWriter::writeLayer(IntrusivePointer<Layer> layer)
{
    if (!layer)
        return;
    writeStartElement(QStringLiteral("g"));
    // Must come before the children, since it adds attributes to the g just opened.
    writeCommon(layer, true);
    writeShapes(IntrusivePointer<CompoundShape>(layer));
    writeEndElement();
}

void SVGWriter::writeShapes(IntrusivePointer<CompoundShape> compound)
{
    for (const ShapeIP &s : compound->shapes()) {
        if (s)
            writeShape(s, true);
    }
}

// The order of the tests matters: paths, text, groups and layers are taken first, and the outline
// branch at the end is left with other shapes that have no children. The style is used without a
// null test, so a shape must have one.
void SVGWriter::writeShape(ShapeIP shape, bool withExtensions)
{
    if (!shape)
        return;
    const IntrusivePointer<Style> style = shape->style();
    const QBrush brush = style->brush();
    int gradient = 0;
    // Written before the shape's own element is opened, because a defs started later would close
    // that element's start tag. The number stays 0 for other brushes, and writeStyle then doesn't
    // read it.
    if (brush.style() == Qt::LinearGradientPattern || brush.style() == Qt::RadialGradientPattern)
        gradient = writeGradient(brush);
    if (const IntrusivePointer<PathShape> path = shape->asPathShape()) {
        writeStartElement(QStringLiteral("path"));
        writeCommon(shape, withExtensions);
        writePath(path);
        writeStyle(style, gradient);
        writeEndElement();
    } else if (TextShape *text = dynamic_cast<TextShape *>(shape.data())) {
        writeStartElement(QStringLiteral("text"));
        writeCommon(shape, withExtensions);
        // Style comes before text here, since writing characters closes the start tag.
        writeStyle(style, gradient);
        writeText(IntrusivePointer<TextShape>(text));
        writeEndElement();
    } else if (GroupShape *group = dynamic_cast<GroupShape *>(shape.data())) {
        writeGroup(IntrusivePointer<GroupShape>(group));
    } else if (Layer *nested = dynamic_cast<Layer *>(shape.data())) {
        // A layer inside another compound is written as a group, so its shapes are kept.
        writeStartElement(QStringLiteral("g"));
        writeCommon(shape, withExtensions);
        writeShapes(IntrusivePointer<CompoundShape>(nested));
        writeEndElement();
    } else if (shape->numShapes() == 0) {
        // A primitive: its outline in its own coordinates, under its transform,
        // so that any reader sees it; the extensions let ours make it again.
        UniquePointer<Shape> plain = shape->clone();
        // writeCommon writes the transform as an attribute. If the outline carried it as well, a
        // shift of 10 would show as 20.
        plain->setTransform(QTransform());
        const UniquePointer<PathShape> outline = plain->toPathShape();
        // Leaves before the path element is opened, so nothing is left unclosed.
        if (!outline)
            return;
        writeStartElement(QStringLiteral("path"));
        writeCommon(shape, withExtensions);
        if (withExtensions && (m_flags & WriteExtensions) && shape->numHandles() > 0) {
            QStringList handles;
            for (int i = 0; i < shape->numHandles(); ++i) {
                const TPoint2D<float> h = shape->handlePos(i);
                // Handles go out as a flat list of x and y in turn, unscaled, so two handles at
                // (0,0) and (10,5) give "0 0 10 5". Nine digits restore each float exactly.
                handles << QString::number(double(h.x), 'g', 9) << QString::number(double(h.y), 'g', 9);
            }
            writeAttribute(QStringLiteral("lw:handles"), handles.join(QLatin1Char(' ')));
        }
        writePath(IntrusivePointer<PathShape>(outline));
        writeStyle(style, gradient);
        writeEndElement();
    }
}

// A plain group is just its children inside a g. For a smart group the two flags act separately:
// one stores the source shapes, the other chooses the output shapes as the visible part in place
// of the children.
void SVGWriter::writeGroup(IntrusivePointer<GroupShape> group)
{
    writeStartElement(QStringLiteral("g"));
    writeCommon(group, true);
    SmartGroup *smart = dynamic_cast<SmartGroup *>(group.data());
    if (!smart) {
        writeShapes(IntrusivePointer<CompoundShape>(group));
        writeEndElement();
        return;
    }
    if (m_flags & WriteExtensions) {
        // Viewers don't draw what is inside defs, so the source shapes travel along unseen, and
        // lw:contents tells this defs from one that holds a gradient.
        writeStartElement(QStringLiteral("defs"));
        writeAttribute(QStringLiteral("lw:contents"), QStringLiteral("true"));
        writeShapes(IntrusivePointer<CompoundShape>(group));
        writeEndElement();
    }
    if (m_flags & WriteGeneratedShapes) {
        for (const ShapeIP &s : smart->outputShapes()) {
            // Output shapes are written without extensions, which leaves lw:type off them and
            // marks them as results rather than sources.
            if (s)
                writeShape(s, false);
        }
    } else {
        writeShapes(IntrusivePointer<CompoundShape>(group));
    }
    writeEndElement();
}

// Adds attributes only, so it must follow writeStartElement directly. The id and transform are
// written whatever the flags, as any reader can use them.
void SVGWriter::writeCommon(ShapeIP shape, bool withExtensions)
{
    const QString id = shape->identifier();
    if (!id.isEmpty())
        writeAttribute(QStringLiteral("id"), id);
    writeTransform(QStringLiteral("transform"), shape->transform());
    if (!withExtensions || !(m_flags & WriteExtensions))
        return;
    writeAttribute(QStringLiteral("lw:type"), shape->typeName());
    if (Oberline::PropertyUI::PropertyList *list = shape->propertyList()) {
        for (Oberline::PropertyUI::Property *p : list->properties()) {
            // The shape takes an index rather than a name, so the name is looked up in its list
            // first. Internal names become attribute names: they must be valid in XML, and one
            // called "type" would repeat the lw:type above.
            const int index = list->propertyIndex(p->internalName());
            writeAttribute(QStringLiteral("lw:") + p->internalName(), propertyText(shape->property(index)));
        }
    }
    // A step-and-repeat group is fixed at creation and publishes no
    // properties: its step and count are written so that it reads back.
    if (TransformGroupShape *t = dynamic_cast<TransformGroupShape *>(shape.data())) {
        const QTransform s = t->step();
        // Seventeen digits restore any double, so no rounding builds up when the step is repeated
        // count times.
        auto exact = [](double v) { return QString::number(v, 'g', 17); };
        writeAttribute(QStringLiteral("lw:step"),
                       QStringLiteral("matrix(%1,%2,%3,%4,%5,%6)")
                           .arg(exact(s.m11()), exact(s.m12()), exact(s.m21()), exact(s.m22()), exact(s.dx() * m_scale),
                                exact(s.dy() * m_scale)));
        writeAttribute(QStringLiteral("lw:count"), QString::number(t->count()));
    }
}

// An identity writes no attribute, and a pure shift takes the short form. The translation is
// divided by m_scale: with a scale of 2, a dx of 30 is written as 15.
void SVGWriter::writeTransform(const QString &name, const QTransform &t)
{
    switch (t.type()) {
    case QTransform::TxNone:
        return;
    case QTransform::TxTranslate:
        writeAttribute(name, QStringLiteral("translate(%1,%2)").arg(fixed(t.dx() / m_scale), fixed(t.dy() / m_scale)));
        return;
    default:
        // Qt's m11, m12, m21, m22, dx, dy are already in the order of SVG's matrix(a,b,c,d,e,f),
        // so no transposing is needed.
        writeAttribute(name, QStringLiteral("matrix(%1,%2,%3,%4,%5,%6)")
                                 .arg(fixed(t.m11()), fixed(t.m12()), fixed(t.m21()), fixed(t.m22()),
                                      fixed(t.dx() / m_scale), fixed(t.dy() / m_scale)));
        return;
    }
}

// Joins the contours into one d attribute, so that the fill rule works across them and inner
// contours can cut holes. At a scale of 1, an open contour through (0,0), (10,0) and (10,10) gives
// "M0,0 L10,0 L10,10".
void SVGWriter::writePath(IntrusivePointer<PathShape> shape)
{
    QString d;
    const double s = m_scale;
    auto pair = [&](const TPoint2D<float> &p) {
        d += svgNumber(p.x * s);
        d += QLatin1Char(',');
        d += svgNumber(p.y * s);
    };
    for (const IntrusivePointer<Path> &contour : shape->contours()) {
        if (!contour)
            continue;
        // Does two jobs: it writes the start point once, as each later segment begins where the
        // last one ended, and after the loop it tells whether there was any segment at all.
        bool first = true;
        for (SegmentIterator it = contour->beginSegments(); it != contour->endSegments(); ++it) {
            const TCubicBezier<float> &c = *it;
            if (first) {
                d += QLatin1Char('M');
                pair(c.p0);
                first = false;
            }
            // A straight segment needs just its end point, so its control points are not written.
            if (c.isStraight()) {
                d += QStringLiteral(" L");
                pair(c.p3);
            } else {
                d += QStringLiteral(" C");
                pair(c.p1);
                d += QLatin1Char(',');
                pair(c.p2);
                d += QLatin1Char(',');
                pair(c.p3);
            }
        }
        // A contour of one knot has no segment, but its point still counts.
        if (first && contour->numKnots() > 0) {
            if (!d.isEmpty())
                d += QLatin1Char(' ');
            d += QLatin1Char('M');
            pair(contour->knot(0).point);
        }
        if (contour->isClosed())
            d += QStringLiteral(" z");
    }
    writeAttribute(QStringLiteral("d"), d);
}

// The first handle is the text's origin, so the shape must have at least one.
void SVGWriter::writeText(IntrusivePointer<TextShape> shape)
{
    const TPoint2D<float> origin = shape->handlePos(0);
    writeAttribute(QStringLiteral("x"), svgNumber(origin.x));
    writeAttribute(QStringLiteral("y"), svgNumber(origin.y));
    // Has to be last, as it ends the start tag. The stream writer escapes characters such as & and
    // < itself.
    writeCharacters(shape->text());
}

// Values equal to SVG's defaults, such as full opacity, butt caps, miter joins and a miter limit
// of 4, are left out. The gradientId must be the number writeGradient returned for this same
// style's brush.
void SVGWriter::writeStyle(IntrusivePointer<Style> style, int gradientId)
{
    if (style->opacity() != 1.0f)
        writeAttribute(QStringLiteral("opacity"), svgNumber(style->opacity()));
    const QPen pen = style->pen();
    if (pen.style() == Qt::NoPen) {
        writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
    } else {
        writeAttribute(QStringLiteral("stroke"), colourText(pen.color()));
        // The width as stored: 2.6 stays 2.6.
        const double w = pen.widthF() * m_scale;
        if (pen.widthF() != 1.0)
            writeAttribute(QStringLiteral("stroke-width"), svgNumber(w));
        if (pen.capStyle() == Qt::RoundCap)
            writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        else if (pen.capStyle() != Qt::FlatCap)
            writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("square"));
        if (pen.joinStyle() == Qt::RoundJoin)
            writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
        else if (pen.joinStyle() == Qt::BevelJoin)
            writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("bevel"));
        // Written for every join, so that it reads back whatever the join.
        if (pen.miterLimit() != 4.0)
            writeAttribute(QStringLiteral("stroke-miterlimit"), svgNumber(pen.miterLimit()));
        if (style->strokeOpacity() != 1.0f)
            writeAttribute(QStringLiteral("stroke-opacity"), svgNumber(style->strokeOpacity()));
        if (pen.style() != Qt::SolidLine) {
            // Qt measures dashes in pen widths and SVG in user units, so each length is multiplied
            // by the width. At a scale of 1, a pen 2 wide with the pattern 4,2 gives 8,4. A
            // zero-width pen counts as 1 wide here, or its dashes would all shrink to nothing.
            const double unit = pen.widthF() > 0 ? w : m_scale;
            if (pen.dashOffset() != 0)
                writeAttribute(QStringLiteral("stroke-dashoffset"), svgNumber(pen.dashOffset() * unit));
            QStringList dashes;
            for (qreal d : pen.dashPattern())
                dashes << svgNumber(d * unit);
            writeAttribute(QStringLiteral("stroke-dasharray"), dashes.join(QLatin1Char(',')));
        }
        // A cosmetic pen keeps its width under any transform, and this is the SVG way to ask for
        // that.
        if (pen.isCosmetic())
            writeAttribute(QStringLiteral("vector-effect"), QStringLiteral("non-scaling-stroke"));
    }
    const QBrush brush = style->brush();
    switch (brush.style()) {
    case Qt::NoBrush:
        // Has to be written out, because SVG fills with black when no fill is given.
        writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        return;
    case Qt::SolidPattern:
        writeAttribute(QStringLiteral("fill"), colourText(brush.color()));
        break;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
        // The name must match the id that writeGradient builds.
        writeAttribute(QStringLiteral("fill"), QStringLiteral("url(#gradient%1)").arg(gradientId));
        break;
    default:
        break;
    }
    if (style->fillOpacity() != 1.0f)
        writeAttribute(QStringLiteral("fill-opacity"), svgNumber(style->fillOpacity()));
    // The rule as it is: the reader takes it back.
    writeAttribute(QStringLiteral("fill-rule"),
                   style->fillRule() == Qt::OddEvenFill ? QStringLiteral("evenodd") : QStringLiteral("nonzero"));
}

// Writes the gradient in a defs of its own and returns its number. With the counter at 2, the id
// is gradient3, 3 is returned, and the fill becomes url(#gradient3).
int SVGWriter::writeGradient(const QBrush &brush)
{
    const QGradient *g = brush.gradient();
    writeStartElement(QStringLiteral("defs"));
    if (g && g->type() == QGradient::LinearGradient) {
        const QLinearGradient *l = static_cast<const QLinearGradient *>(g);
        writeStartElement(QStringLiteral("linearGradient"));
        writeAttribute(QStringLiteral("x1"), svgNumber(l->start().x()));
        writeAttribute(QStringLiteral("y1"), svgNumber(l->start().y()));
        writeAttribute(QStringLiteral("x2"), svgNumber(l->finalStop().x()));
        writeAttribute(QStringLiteral("y2"), svgNumber(l->finalStop().y()));
    } else if (g && g->type() == QGradient::RadialGradient) {
        const QRadialGradient *r = static_cast<const QRadialGradient *>(g);
        writeStartElement(QStringLiteral("radialGradient"));
        writeAttribute(QStringLiteral("cx"), svgNumber(r->center().x()));
        writeAttribute(QStringLiteral("cy"), svgNumber(r->center().y()));
        writeAttribute(QStringLiteral("r"), svgNumber(r->radius()));
    } else {
        // Closes the defs, the one element open at this point. The counter hasn't moved, so no
        // number is used up.
        writeEndElement();
        return 0;
    }
    ++m_gradientCounter;
    writeAttribute(QStringLiteral("id"), QStringLiteral("gradient%1").arg(m_gradientCounter));
    // Bounding-box units are SVG's default and need no attribute. The other coordinate modes are
    // written as user space.
    if (g->coordinateMode() != QGradient::ObjectBoundingMode)
        writeAttribute(QStringLiteral("gradientUnits"), QStringLiteral("userSpaceOnUse"));
    if (!brush.transform().isIdentity())
        writeTransform(QStringLiteral("gradientTransform"), brush.transform());
    for (const QGradientStop &stop : g->stops()) {
        writeStartElement(QStringLiteral("stop"));
        writeAttribute(QStringLiteral("offset"), svgNumber(stop.first));
        writeAttribute(QStringLiteral("stop-color"), colourText(stop.second));
        // colourText has no alpha, so a stop that isn't opaque carries it here: 128 of 255 gives
        // 0.501961.
        if (stop.second.alpha() != 255)
            writeAttribute(QStringLiteral("stop-opacity"), QString::number(stop.second.alphaF()));
        writeEndElement();
    }
    // Two elements are open here, the gradient and the defs around it, so two ends are needed.
    writeEndElement();
    writeEndElement();
    return m_gradientCounter;
}

} // namespace Linewright
} // namespace Oberline
