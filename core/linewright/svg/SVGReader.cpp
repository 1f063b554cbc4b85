/*
 * Builds a scene tree from an SVG document and restores shapes and groups described by lw:
 * attributes. readScene sets up the root, and parse then pulls XML tokens, sends each element to
 * its reader and adds the result to m_currentParent, with the enclosing groups kept on a stack.
 * readCommonShape gives each shape its name, style and transform. Transforms stay on their
 * elements until the whole document is read; bakeTree then carries them down into the geometry,
 * except for shapes listed in m_keepTransform. Gradients and named shapes are also entered in
 * m_references under their id.
 */
#include "svg/SVGReader.h"

#include "shapes/ArcShape.h"
#include "shapes/Circle.h"
#include "shapes/Circle3.h"
#include "shapes/Ellipse.h"
#include "shapes/Ellipse3.h"
#include "shapes/FactoryRegistry.h"
#include "shapes/GroupShape.h"
#include "shapes/Layer.h"
#include "shapes/MirrorGroupShape.h"
#include "shapes/PathShape.h"
#include "shapes/Polygon.h"
#include "shapes/Rectangle.h"
#include "shapes/RoundRectangle.h"
#include "shapes/SmartGroup.h"
#include "shapes/Spiral.h"
#include "shapes/Star.h"
#include "shapes/TextShape.h"
#include "shapes/TransformGroupShape.h"
#include "shapes/UVIslandClipper.h"
#include "shapes/UniqueNameIndex.h"
#include "svg/SVGNumbers.h"

#include "TextConversion.h"
#include "ValueConversion.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <cmath>
#include <cstdio>

namespace Oberline {
namespace Linewright {

namespace {

// Nesting of groups beyond this is skipped with its content.
const int kMaxGroupDepth = 256;

QString attr(const QXmlStreamAttributes &a, const char *name)
{
    return a.value(QLatin1String(name)).toString();
}

// An attribute that is present but empty counts as absent, unlike with hasAttribute.
bool hasAttr(const QXmlStreamAttributes &a, const char *name)
{
    return !a.value(QLatin1String(name)).isEmpty();
}

// Primitives written by the dialect as paths with their type: made again from
// it (not through the shape registry, whose keys are the groups).
const FactoryRegistry<Shape> &primitiveFactories()
{
    static FactoryRegistry<Shape> registry;
    // Filling the registry inside a static's initialiser makes it happen once, and C++ makes other
    // threads wait for it, so the registry is complete before it is returned.
    static const bool registered = [] {
        registry.registerFactory<Rectangle>(QStringLiteral("Rectangle"), [] { return Rectangle::create(); });
        registry.registerFactory<RoundRectangle>(QStringLiteral("Round Rectangle"),
                                                 [] { return RoundRectangle::create(0.0); });
        registry.registerFactory<Circle>(QStringLiteral("Circle"), [] { return Circle::create(); });
        registry.registerFactory<Circle3>(QStringLiteral("Circle3"), [] { return Circle3::create(); });
        registry.registerFactory<Ellipse>(QStringLiteral("Ellipse"), [] { return Ellipse::create(); });
        registry.registerFactory<Ellipse3>(QStringLiteral("Ellipse3"), [] { return Ellipse3::create(); });
        registry.registerFactory<ArcShape>(QStringLiteral("Arc"), [] { return ArcShape::create(); });
        registry.registerFactory<Polygon>(QStringLiteral("Polygon"), [] { return Polygon::create(); });
        registry.registerFactory<Star>(QStringLiteral("Star"), [] { return Star::create(); });
        registry.registerFactory<Spiral>(QStringLiteral("Spiral"), [] { return Spiral::create(); });
        return true;
    }();
    (void)registered;
    return registry;
}

} // namespace

SVGReader::SVGReader() = default;

SVGReader::~SVGReader() = default;

// Null until an lw:map element has been read, since readMap creates the clipper on first need.
UVIslandClipper *SVGReader::islandClipper() const
{
    return m_clipper.data();
}

// These are SVG's initial values: black fill and no stroke. Width, cap, join and miter limit are
// set as well, so they hold if a style later turns the stroke on.
UniquePointer<Style> SVGReader::defaultStyle() const
{
    QPen pen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::NoPen, Qt::FlatCap, Qt::SvgMiterJoin);
    pen.setMiterLimit(4.0);
    return Style::create(pen, QBrush(Qt::black, Qt::SolidPattern));
}

UniquePointer<Scene> SVGReader::readScene(bool asGroups)
{
    UniquePointer<Scene> scene = Scene::create();
    m_scene = scene;
    m_currentParent = IntrusivePointer<CompoundShape>(scene);
    m_scene->setStyle(IntrusivePointer<Style>(defaultStyle()));
    // A depth of 0 makes outermost groups into layers in readGroup. Starting at 1 makes them
    // ordinary groups, which also lets their lw:type count.
    m_groupDepth = asGroups ? 1 : 0;
    m_keepTransform.clear();
    parse();
    if (!m_scene) {
        raiseError(QCoreApplication::translate("QObject", "The file is not a valid SVG file."));
        return UniquePointer<Scene>();
    }
    // A list of counted pointers, so the shapes stay alive while removeAllShapes below empties the
    // scene.
    const QVector<ShapeIP> top = m_scene->shapes();
    bool allLayers = true;
    for (const ShapeIP &s : top) {
        if (!dynamic_cast<Layer *>(s.data()))
            allLayers = false;
    }
    // One loose shape at the top is enough to move all top-level shapes, layers included, into a
    // single new layer. An empty scene counts as all layers and gets none.
    if (!allLayers) {
        IntrusivePointer<Layer> layer(Layer::create());
        m_scene->removeAllShapes();
        m_scene->addLayer(layer);
        layer->setShapes(top);
    }
    m_scene.reset();
    m_currentParent.reset();
    m_parentStack.clear();
    m_groupStates.clear();
    return scene;
}

// Walks the document in one loop, with open groups on m_parentStack instead of the call stack.
// m_groupStates and m_groupDepth move in step with it: pushed at a group's start tag, popped at
// its end tag. Element readers that consume their own end tag keep it from reaching the loop.
IntrusivePointer<Shape> SVGReader::parse()
{
    while (!atEnd()) {
        const TokenType token = readNext();
        if (token == StartElement) {
            const QStringRef name = qualifiedName();
            const QXmlStreamAttributes attributes = this->attributes();
            // After a generated group's sources come its generated shapes,
            // which the group makes again itself.
            if (!m_groupStates.isEmpty()) {
                const GroupState &g = m_groupStates.last();
                // contentsRead is set when the group's lw:contents block closes, so skipping
                // starts with the element after that block.
                if (g.generated && g.contentsRead && !g.contentsOpen) {
                    readUnknownElement();
                    continue;
                }
            }
            if (name == QLatin1String("svg")) {
                readSVG();
            } else if (name == QLatin1String("g")) {
                if (m_parentStack.size() >= kMaxGroupDepth) {
                    ++m_skippedGroups;
                    if (m_skippedGroups == 1)
                        std::printf("Warning: groups nested deeper than %d levels are skipped\n", kMaxGroupDepth);
                    // Consumes the group's end tag too; otherwise the end branch would pop a
                    // parent that was not pushed for it.
                    readUnknownElement();
                    continue;
                }
                // The enclosing group stays current until readGroup is done, because the new group
                // takes its inherited style from it. Only then does the new group become the
                // parent.
                m_parentStack.append(m_currentParent);
                IntrusivePointer<CompoundShape> group = readGroup(attributes);
                if (m_currentParent)
                    m_currentParent->addShape(group);
                GroupState state;
                // readGroup lists a SmartGroup in m_keepTransform, and that mark is reused here to
                // tell generated groups from plain ones.
                state.generated = m_keepTransform.contains(group.data());
                m_groupStates.append(state);
                m_currentParent = group;
                ++m_groupDepth;
            } else if (name == QLatin1String("rect")) {
                addShape(readRect(attributes));
            } else if (name == QLatin1String("circle")) {
                addShape(readCircle(attributes));
            } else if (name == QLatin1String("ellipse")) {
                addShape(readEllipse(attributes));
            } else if (name == QLatin1String("line")) {
                addShape(readLine(attributes));
            } else if (name == QLatin1String("path")) {
                // Null when lw:type is missing or makes no primitive; the element is then read
                // from its path data like a plain path.
                IntrusivePointer<Shape> primitive = readPrimitive(attributes);
                addShape(primitive ? primitive : readPath(attributes));
            } else if (name == QLatin1String("polygon")) {
                addShape(readPolygon(attributes));
            } else if (name == QLatin1String("polyline")) {
                addShape(readPolyline(attributes));
            } else if (name == QLatin1String("text")) {
                addShape(readText(attributes));
            } else if (name == QLatin1String("defs")) {
                // Inside a generated group, a defs with lw:contents holds the group's source
                // shapes, which must be added to it. Other defs raise m_defsDepth, which makes
                // addShape leave their shapes out of the tree.
                const bool contents = !m_groupStates.isEmpty() && m_groupStates.last().generated
                                      && !m_groupStates.last().contentsRead && hasAttr(attributes, "lw:contents");
                // End tags carry no attributes, so the kind is remembered here for the matching
                // close.
                m_defsKinds.append(contents);
                if (contents)
                    m_groupStates.last().contentsOpen = true;
                else
                    ++m_defsDepth;
            } else if (name == QLatin1String("linearGradient")) {
                readLinearGradient(attributes);
            } else if (name == QLatin1String("radialGradient")) {
                readRadialGradient(attributes);
            } else if (name == QLatin1String("lw:map")) {
                readMap(attributes);
            }
        } else if (token == EndElement) {
            const QStringRef ended = this->name();
            if (ended == QLatin1String("g")) {
                if (!m_parentStack.isEmpty())
                    m_currentParent = m_parentStack.takeLast();
                if (!m_groupStates.isEmpty())
                    m_groupStates.removeLast();
                --m_groupDepth;
            } else if (ended == QLatin1String("defs")) {
                const bool contents = !m_defsKinds.isEmpty() && m_defsKinds.takeLast();
                if (contents && !m_groupStates.isEmpty()) {
                    m_groupStates.last().contentsOpen = false;
                    m_groupStates.last().contentsRead = true;
                } else if (!contents) {
                    --m_defsDepth;
                }
            }
        }
    }
    // A document that broke off closes its open groups here, so its tree is
    // baked from the root as a closed document's is.
    while (!m_parentStack.isEmpty()) {
        m_currentParent = m_parentStack.takeLast();
        if (!m_groupStates.isEmpty())
            m_groupStates.removeLast();
        --m_groupDepth;
    }
    // bakeTree reports a shape that must go and leaves the removal to its caller. The root has no
    // parent to remove it, so it is emptied instead.
    if (m_currentParent && !bakeTree(m_currentParent, QTransform()))
        m_currentParent->removeAllShapes();
    return m_currentParent;
}

namespace {

// Tests whether a double still fits once stored as a float. 1e39 is finite as a double but too
// large for a float, so it fails; NaN and infinity fail too.
bool finiteInFloat(double v)
{
    return std::isfinite(v) && std::abs(v) < 3.0e38;
}

bool finiteInFloat(const QRectF &r)
{
    // Testing right and bottom catches sums that overflow: a left of 2e38 and a width of 2e38 each
    // fit, but the right edge at 4e38 does not.
    return finiteInFloat(r.left()) && finiteInFloat(r.top()) && finiteInFloat(r.right()) && finiteInFloat(r.bottom());
}

bool finiteInFloat(const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!finiteInFloat(v))
            return false;
    }
    return true;
}

} // namespace

// Carries transforms from the groups down into the leaf shapes, depth first. A false result means
// the shape cannot be kept and the caller has to remove it; a compound whose children are all
// dropped still returns true and stays, empty.
bool SVGReader::bakeTree(const ShapeIP &shape, const QTransform &outer)
{
    // Qt applies the left factor first, so the shape's own transform comes before its parents'. A
    // point at x = 1, moved by 10 and inside a group scaled by 2, lands at 22.
    const QTransform t = shape->transform() * outer;
    // Geometry that would leave the float range (huge numbers, huge
    // transforms) is not kept: the element is skipped.
    if (!finiteInFloat(t))
        return false;
    // As bakeTransform, except that shapes recreated from the dialect keep
    // their own transforms and contents: they come back as they were written.
    if (m_keepTransform.contains(shape.data())) {
        // The parents' transforms are folded into this one and the children are not visited, so a
        // generated group moves as a whole.
        shape->setTransform(t);
        return true;
    }
    if (CompoundShape *compound = dynamic_cast<CompoundShape *>(shape.data())) {
        // The group's transform is now part of t and goes to the children; left here as well, it
        // would apply twice.
        shape->setTransform(QTransform());
        for (const ShapeIP &c : shape->shapes()) {
            if (c && !bakeTree(c, t))
                compound->removeShape(c);
        }
        return true;
    }
    // Tested before the shape is changed, using the box as it will lie after baking. A modest
    // shape under a huge transform is caught here.
    if (!finiteInFloat(t.mapRect(shape->boundingBox())))
        return false;
    shape->setTransform(t);
    shape->bakeTransform();
    return true;
}

// Sets the document scale and the scene bounds. Width is read first because the scale is width
// over view box width; the bounds come last because they are measured with that scale.
void SVGReader::readSVG()
{
    const QXmlStreamAttributes a = attributes();
    bool widthGiven = false;
    double w = 0.0;
    const QString width = attr(a, "width");
    if (!width.isEmpty()) {
        const QChar *p = width.constData();
        // Only the number is taken, so "200px" and "200" both give 200.
        if (SVGNumbers::findNumber(p, p + width.size(), w)) {
            m_scale = 1.0f;
            widthGiven = true;
        }
    }
    const QString viewBox = attr(a, "viewBox");
    if (!viewBox.isEmpty()) {
        // Blanks and commas both separate the values, as in SVG.
        QString v = viewBox;
        v.replace(QLatin1Char(','), QLatin1Char(' '));
        const QStringList parts = v.simplified().split(QLatin1Char(' '));
        if (parts.size() == 4) {
            bool ok = false;
            const double vw = SVGNumbers::toNumber(parts[2], &ok);
            // Needs no flag of its own: a height that does not read comes back as 0 and fails the
            // test for a positive area.
            const double vh = SVGNumbers::toNumber(parts[3]);
            // A view box without area has no scale: it is ignored.
            if (ok && vw > 0.0 && vh > 0.0 && std::isfinite(vw) && std::isfinite(vh)) {
                // A width of 200 over a view box 100 wide gives a scale of 2. Very large or small
                // widths can make the quotient overflow or vanish, and the scale is then left
                // alone.
                if (widthGiven && w / vw > 0.0 && std::isfinite(w / vw))
                    m_scale = float(w / vw);
                if (m_scene) {
                    // The measurements apply the new m_scale, so "0 0 100 50" at scale 2 gives
                    // bounds of 200 by 100.
                    m_scene->setBounds(QRectF(
                        readMeasurementAsPixels(parts[0], Horizontal), readMeasurementAsPixels(parts[1], Vertical),
                        readMeasurementAsPixels(parts[2], Horizontal), readMeasurementAsPixels(parts[3], Vertical)));
                }
                return;
            }
        }
    }
    // Without a usable view box the bounds come from width and height, and both must hold a
    // number; otherwise the scene keeps the bounds it had.
    if (widthGiven) {
        const QString height = attr(a, "height");
        double h = 0.0;
        const QChar *p = height.constData();
        if (!height.isEmpty() && SVGNumbers::findNumber(p, p + height.size(), h) && m_scene)
            m_scene->setBounds(QRectF(0, 0, SVGNumbers::toFloat(w), SVGNumbers::toFloat(h)));
    }
}

float SVGReader::readMeasurementAsPixels(const QString &text, MeasurementAxis axis) const
{
    return readMeasurementAsPixels(QStringRef(&text), axis);
}

// Finds the first number, reads the unit after it and converts to scaled pixels. Text without a
// number gives 0, which is how absent attributes read. Units not listed, px among them, leave the
// number as it is.
float SVGReader::readMeasurementAsPixels(const QStringRef &text, MeasurementAxis axis) const
{
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    double v = 0.0;
    if (!SVGNumbers::findNumber(p, end, v))
        return 0.0f;
    while (p < end && SVGNumbers::isSpace(*p))
        ++p;
    const QChar *u = p;
    while (p < end && ((p->unicode() >= 'a' && p->unicode() <= 'z') || p->unicode() == '%'))
        ++p;
    // QStringRef counts from the start of the whole string, so the reference's own position has to
    // be added to the offset within it.
    const QStringRef unit = QStringRef(text.string(), text.position() + int(u - text.constData()), int(p - u));
    if (unit == QLatin1String("pt"))
        v = v * m_ppi / 72.0;
    else if (unit == QLatin1String("pc"))
        v = v * m_ppi / 6.0;
    else if (unit == QLatin1String("mm"))
        v = v * m_ppi / 25.4;
    else if (unit == QLatin1String("cm"))
        v = v * m_ppi / 2.54;
    else if (unit == QLatin1String("in"))
        v = v * m_ppi;
    else if (unit == QLatin1String("%")) {
        // Percentages are taken of the scene bounds, or of a 1024 square when there is no scene.
        const QRectF b = m_scene ? m_scene->bounds() : QRectF(0, 0, 1024, 1024);
        // Lengths tied to neither axis use the diagonal over the square root of two, as SVG
        // defines it. For bounds of 300 by 400 that is 500 / 1.414, about 353.6, so 10% is about
        // 35.4.
        const double base = axis == Horizontal
                                ? b.width()
                                : (axis == Vertical ? b.height() : std::hypot(b.width(), b.height()) / std::sqrt(2.0));
        v = v / 100.0 * base;
    }
    return SVGNumbers::toFloat(v * m_scale);
}

float SVGReader::readMeasurementAttrAsPixels(const QXmlStreamAttributes &attributes, const QString &name,
                                             MeasurementAxis axis, const QString &defaultValue) const
{
    // An empty attribute takes the default as an absent one does. The default is text, so it may
    // carry a unit or percent sign and goes through the same conversion.
    const QStringRef value = attributes.value(name);
    return value.isEmpty() ? readMeasurementAsPixels(defaultValue, axis) : readMeasurementAsPixels(value, axis);
}

// A declaration in the style attribute wins over the attribute of the same name, as in CSS.
// Presence decides, so an empty declaration still hides the attribute.
QString SVGReader::attributeValue(const QXmlStreamAttributes &attributes, const QXmlStreamAttributes &cssAttributes,
                                  const QString &name) const
{
    if (cssAttributes.hasAttribute(name))
        return cssAttributes.value(name).toString();
    return attributes.value(name).toString();
}

// The mirror group is made with placeholder values; readGroup then applies the properties given as
// lw: attributes.
IntrusivePointer<CompoundShape> SVGReader::createTransformGroup(const QXmlStreamAttributes &a) const
{
    // Both step-and-repeat and mirror groups are called "Transform Group"; the
    // mirror group is the one with mirror axes.
    if (a.hasAttribute(QLatin1String("lw:axes")))
        return IntrusivePointer<CompoundShape>(MirrorGroupShape::create(QPointF(), 0.0, 1));
    QTransform step;
    const QString stepText = attr(a, "lw:step");
    if (!stepText.isEmpty())
        step = parseTransform(stepText);
    bool ok = false;
    // toInt gives 0 for missing or unreadable text, so ok is needed to tell that from a written 0,
    // which is passed on.
    int count = attr(a, "lw:count").toInt(&ok);
    if (!ok)
        count = 1;
    return IntrusivePointer<CompoundShape>(TransformGroupShape::create(step, count));
}

IntrusivePointer<CompoundShape> SVGReader::readGroup(const QXmlStreamAttributes &attributes)
{
    IntrusivePointer<CompoundShape> group;
    // At the outermost level a group becomes a layer whatever its lw:type says, and the properties
    // below are skipped to match.
    if (m_groupDepth == 0) {
        group = IntrusivePointer<CompoundShape>(Layer::create());
    } else {
        const QString type = attr(attributes, "lw:type");
        if (!type.isEmpty()) {
            if (type == QLatin1String("Transform Group")) {
                group = createTransformGroup(attributes);
            } else {
                UniquePointer<Shape> made = shapeFactoryRegistry().create(type);
                // A type that makes no CompoundShape, null included, leaves group empty, and a
                // plain GroupShape takes its place so the children still have a parent.
                if (CompoundShape *c = dynamic_cast<CompoundShape *>(made.data()))
                    group = IntrusivePointer<CompoundShape>(c);
            }
        }
        if (!group)
            group = IntrusivePointer<CompoundShape>(GroupShape::create());
        // The mark has two readers: parse uses it to skip the generated shapes, and bakeTree to
        // leave the group's contents alone.
        if (dynamic_cast<SmartGroup *>(group.data()))
            m_keepTransform.insert(group.data());
    }
    // readCommonShape leaves out the lw: properties of compound shapes, so they are read once,
    // here.
    readCommonShape(group, attributes);
    // A recreated group takes back its published properties.
    if (m_groupDepth > 0 && attributes.hasAttribute(QLatin1String("lw:type")))
        readExtensionProperties(group, attributes);
    return group;
}

namespace {

// enumeration() alternates names and values, so the values sit at odd indexes. For the list "A",
// 0, "B", 2 the loop compares with 0 and 2, and a 1 is refused.
bool isListedValue(const Oberline::PropertyUI::Property &property, const QVariant &value)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        return false;
    const QList<QVariant> namesAndValues = property.enumeration();
    // A value that is not an integer also reads as 0, so listed has to hold as well, or it would
    // match a real 0.
    for (int i = 1; i < namesAndValues.size(); i += 2) {
        bool listed = false;
        if (namesAndValues.at(i).toInt(&listed) == v && listed)
            return true;
    }
    return false;
}

} // namespace

// Looks for an lw: attribute for each property the shape publishes, so attributes that match none
// are ignored. Each text is parsed, checked and then set, and one bad value does not stop the
// others.
void SVGReader::readExtensionProperties(IntrusivePointer<Shape> shape, const QXmlStreamAttributes &attributes) const
{
    using namespace Oberline::PropertyUI;
    PropertyList *list = shape ? shape->propertyList() : nullptr;
    if (!list)
        return;
    for (Property *p : list->properties()) {
        const QString name = p->internalName();
        // Identifiers stay unique in the process: a file does not take them over.
        if (name == QLatin1String("identifier"))
            continue;
        const QString key = QStringLiteral("lw:") + name;
        if (!attributes.hasAttribute(key))
            continue;
        const QString text = attributes.value(key).toString();
        const int index = list->propertyIndex(name);
        if (index < 0)
            continue;
        // The present value is fetched for its type, which picks the parser below.
        const QVariant current = shape->property(index);
        QVariant value;
        bool ok = true;
        switch (current.userType()) {
        case QMetaType::QPointF:
            value = QPointF_fromString(text, &ok);
            break;
        case QMetaType::QSize:
            value = QSize_fromString(text, &ok);
            break;
        case QMetaType::QSizeF:
            value = QSizeF_fromString(text, &ok);
            break;
        case QMetaType::QVector2D:
            value = QVector2D_fromString(text, &ok);
            break;
        case QMetaType::QVector3D:
            value = QVector3D_fromString(text, &ok);
            break;
        case QMetaType::QVector4D:
            value = QVector4D_fromString(text, &ok);
            break;
        case QMetaType::QColor: {
            const QColor c = QColor_fromString(text);
            ok = c.isValid();
            value = c;
            break;
        }
        case QMetaType::Bool:
            // Just the two exact words are accepted; "1" or "True" leaves the property unchanged.
            ok = text == QLatin1String("true") || text == QLatin1String("false");
            value = text == QLatin1String("true");
            break;
        case QMetaType::Int:
            value = text.toInt(&ok);
            break;
        case QMetaType::Double:
            value = text.toDouble(&ok);
            ok = ok && std::isfinite(value.toDouble());
            break;
        case QMetaType::Float:
            value = text.toFloat(&ok);
            ok = ok && std::isfinite(value.toFloat());
            break;
        case QMetaType::QString:
            value = text;
            break;
        default:
            value = text;
            // convert changes value in place to the type of the current value. An invalid current
            // value gives no type to convert to, so the text is refused.
            ok = current.isValid() && value.convert(current.userType());
            break;
        }
        // An enumerated value reaches an enum cast: only the listed values do.
        if (ok && p->type() == QLatin1String(kPropertyTypeEnumeration))
            ok = isListedValue(*p, value);
        // Values that do not read leave the construction value in place.
        if (ok)
            shape->setProperty(index, value);
    }
}

// Rebuilds a typed primitive from its handles and properties instead of its path data. A null
// result tells parse to read the element as an ordinary path.
IntrusivePointer<Shape> SVGReader::readPrimitive(const QXmlStreamAttributes &a)
{
    const QString type = attr(a, "lw:type");
    if (type.isEmpty())
        return IntrusivePointer<Shape>();
    IntrusivePointer<Shape> shape(primitiveFactories().create(type));
    if (!shape)
        return shape;
    // Handles first: the published properties then override what they hold.
    const QStringList handles = attr(a, "lw:handles").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Handles are x y pairs, so i / 2 is the handle index: "0 0 10 5" puts handle 0 at (0,0) and
    // handle 1 at (10,5). A lone last number and pairs beyond numHandles are ignored, and a bad
    // pair leaves its handle where it was.
    for (int i = 0; i + 1 < handles.size() && i / 2 < shape->numHandles(); i += 2) {
        bool okX = false, okY = false;
        const float x = handles[i].toFloat(&okX), y = handles[i + 1].toFloat(&okY);
        if (okX && okY && std::isfinite(x) && std::isfinite(y))
            shape->setHandlePos(i / 2, TPoint2D<float>(x, y));
    }
    readCommonShape(shape, a);
    // Makes bakeTree put the final transform on the shape without baking it, so the primitive
    // keeps its handles and properties as read.
    m_keepTransform.insert(shape.data());
    return shape;
}

IntrusivePointer<Shape> SVGReader::readRect(const QXmlStreamAttributes &a)
{
    const float x = readMeasurementAsPixels(a.value(QLatin1String("x")), Horizontal);
    const float y = readMeasurementAsPixels(a.value(QLatin1String("y")), Vertical);
    const float w = readMeasurementAsPixels(a.value(QLatin1String("width")), Horizontal);
    const float h = readMeasurementAsPixels(a.value(QLatin1String("height")), Vertical);
    const float rx = readMeasurementAsPixels(a.value(QLatin1String("rx")), Horizontal);
    const float ry = readMeasurementAsPixels(a.value(QLatin1String("ry")), Vertical);
    IntrusivePointer<Shape> shape;
    // One positive radius is enough for a rounded rectangle; both are passed on as read, with 0
    // for a missing one.
    if (rx > 0 || ry > 0)
        shape = IntrusivePointer<Shape>(RoundRectangle::create(x, y, w, h, rx, ry)->toPathShape());
    else
        shape = IntrusivePointer<Shape>(Rectangle::create(x, y, w, h)->toPathShape());
    readCommonShape(shape, a);
    return shape;
}

IntrusivePointer<Shape> SVGReader::readCircle(const QXmlStreamAttributes &a)
{
    const float cx = readMeasurementAsPixels(a.value(QLatin1String("cx")), Horizontal);
    const float cy = readMeasurementAsPixels(a.value(QLatin1String("cy")), Vertical);
    // A radius belongs to neither axis, so a percentage is taken of the diagonal measure.
    const float r = readMeasurementAsPixels(a.value(QLatin1String("r")), Other);
    IntrusivePointer<Shape> shape(Circle::create(TPoint2D<float>(cx, cy), r)->toPathShape());
    readCommonShape(shape, a);
    return shape;
}

IntrusivePointer<Shape> SVGReader::readEllipse(const QXmlStreamAttributes &a)
{
    const float cx = readMeasurementAsPixels(a.value(QLatin1String("cx")), Horizontal);
    const float rx = readMeasurementAsPixels(a.value(QLatin1String("rx")), Horizontal);
    const float cy = readMeasurementAsPixels(a.value(QLatin1String("cy")), Vertical);
    const float ry = readMeasurementAsPixels(a.value(QLatin1String("ry")), Vertical);
    IntrusivePointer<Shape> shape(Ellipse::create(TPoint2D<float>(cx, cy), rx, ry)->toPathShape());
    readCommonShape(shape, a);
    return shape;
}

IntrusivePointer<Shape> SVGReader::readLine(const QXmlStreamAttributes &a)
{
    IntrusivePointer<Path> path(Path::create());
    path->addPoint(TPoint2D<float>(readMeasurementAsPixels(a.value(QLatin1String("x1")), Horizontal),
                                   readMeasurementAsPixels(a.value(QLatin1String("y1")), Vertical)));
    path->addPoint(TPoint2D<float>(readMeasurementAsPixels(a.value(QLatin1String("x2")), Horizontal),
                                   readMeasurementAsPixels(a.value(QLatin1String("y2")), Vertical)));
    IntrusivePointer<Shape> shape(PathShape::create(path));
    readCommonShape(shape, a);
    return shape;
}

namespace {

// The "points" list: numbers in pairs, separated by blanks and/or commas.
IntrusivePointer<Path> readPoints(const QStringRef &text, float scale)
{
    IntrusivePointer<Path> path(Path::create());
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    // Coordinates wait here until a pair is complete. In "1,2 3" the 3 has no partner and is
    // dropped, leaving one point.
    double values[2];
    int n = 0;
    while (p < end) {
        if (SVGNumbers::isSpace(*p) || p->unicode() == ',') {
            ++p;
            continue;
        }
        double v = 0.0;
        if (!SVGNumbers::readNumber(p, end, v))
            break; // SVG: the list ends at the first error
        values[n++] = v;
        if (n == 2) {
            path->addPoint(
                TPoint2D<float>(SVGNumbers::toFloat(values[0] * scale), SVGNumbers::toFloat(values[1] * scale)));
            n = 0;
        }
    }
    return path;
}

} // namespace

IntrusivePointer<Shape> SVGReader::readPolyline(const QXmlStreamAttributes &a)
{
    IntrusivePointer<Shape> shape(PathShape::create(readPoints(a.value(QLatin1String("points")), m_scale)));
    readCommonShape(shape, a);
    return shape;
}

IntrusivePointer<Shape> SVGReader::readPolygon(const QXmlStreamAttributes &a)
{
    IntrusivePointer<Path> path = readPoints(a.value(QLatin1String("points")), m_scale);
    // The list does not repeat its first point, so closing the path supplies the last side. This
    // is the one difference from readPolyline.
    path->setClosed(true);
    IntrusivePointer<Shape> shape(PathShape::create(path));
    readCommonShape(shape, a);
    return shape;
}

IntrusivePointer<Shape> SVGReader::readText(const QXmlStreamAttributes &a)
{
    const float x = readMeasurementAsPixels(a.value(QLatin1String("x")), Horizontal);
    const float y = readMeasurementAsPixels(a.value(QLatin1String("y")), Vertical);
    // Spans inside the text give their characters; the text is one line.
    const QString text = readElementText(IncludeChildElements).simplified();
    IntrusivePointer<Shape> shape(TextShape::create(TPoint2D<float>(x, y), text));
    // a is the copy parse made, so the attributes can still be read after readElementText has
    // moved the reader to the end tag.
    readCommonShape(shape, a);
    return shape;
}

// Gives a new shape its name, style and transform. It has to run while m_currentParent is still
// the enclosing group, as the style is inherited from there.
void SVGReader::readCommonShape(IntrusivePointer<Shape> shape, const QXmlStreamAttributes &a)
{
    if (!shape)
        return;
    QString id = attr(a, "id");
    if (id.isEmpty())
        id = attr(a, "xml:id");
    if (!id.isEmpty()) {
        shape->setName(id);
        // Entered whether or not the shape joins the tree, so a named shape inside defs is still
        // recorded.
        m_references.insert(id, QVariant::fromValue(ShapeIP(shape)));
    }
    IntrusivePointer<Style> base = m_currentParent ? m_currentParent->style() : IntrusivePointer<Style>();
    // Cloned because readStyle writes into it; changing the parent's style directly would restyle
    // the parent and the siblings read later.
    IntrusivePointer<Style> style(base ? base->clone() : defaultStyle());
    readStyle(a, style);
    shape->setStyle(style);
    const QString transform = attr(a, "transform");
    // A transform the shape already has is applied first, and the attribute's after it.
    if (!transform.isEmpty())
        shape->setTransform(shape->transform() * parseTransform(transform));
    // Published properties written with the dialect's extensions.
    if (!dynamic_cast<CompoundShape *>(shape.data()) && a.hasAttribute(QLatin1String("lw:type")))
        readExtensionProperties(shape, a);
}

void SVGReader::readLinearGradient(const QXmlStreamAttributes &a)
{
    const QString id = attr(a, "id");
    const QString full = QStringLiteral("100%");
    QLinearGradient g(readMeasurementAttrAsPixels(a, QStringLiteral("x1"), Horizontal, full),
                      readMeasurementAttrAsPixels(a, QStringLiteral("y1"), Vertical, full),
                      readMeasurementAttrAsPixels(a, QStringLiteral("x2"), Horizontal, full),
                      readMeasurementAttrAsPixels(a, QStringLiteral("y2"), Vertical, full));
    // The stops must be in before readCommonGradient, because QBrush copies the gradient and would
    // miss later ones. readStops also moves the reader to the gradient's end tag, so parse does
    // not see the children.
    readStops(g, a);
    m_references.insert(id, QVariant::fromValue(readCommonGradient(g, a)));
}

void SVGReader::readRadialGradient(const QXmlStreamAttributes &a)
{
    const QString id = attr(a, "id");
    const QString half = QStringLiteral("50%");
    QRadialGradient g(QPointF(readMeasurementAttrAsPixels(a, QStringLiteral("cx"), Horizontal, half),
                              readMeasurementAttrAsPixels(a, QStringLiteral("cy"), Vertical, half)),
                      readMeasurementAttrAsPixels(a, QStringLiteral("r"), Other, half));
    readStops(g, a);
    m_references.insert(id, QVariant::fromValue(readCommonGradient(g, a)));
}

void SVGReader::readStops(QGradient &gradient, const QXmlStreamAttributes &)
{
    while (!atEnd()) {
        const TokenType token = readNext();
        // Each child element is consumed up to its own end tag, so an end tag seen here is the
        // gradient's.
        if (token == EndElement)
            break;
        if (token != StartElement)
            continue;
        if (qualifiedName() != QLatin1String("stop")) {
            readUnknownElement();
            continue;
        }
        const QXmlStreamAttributes a = attributes();
        QXmlStreamAttributes css;
        const QString style = attr(a, "style");
        if (!style.isEmpty())
            css = readCSSStyle(style);
        QString offsetText = attr(a, "offset").trimmed();
        double offset = 0.0;
        // "25%" and "0.25" both give 0.25. Text that does not read gives 0, which places the stop
        // at the start.
        if (offsetText.endsWith(QLatin1Char('%'))) {
            offsetText.chop(1);
            offset = SVGNumbers::toNumber(offsetText) / 100.0;
        } else {
            offset = SVGNumbers::toNumber(offsetText);
        }
        // QGradient takes positions from 0 to 1 and ignores others, so an offset of 150% becomes 1
        // instead of losing its stop.
        offset = qBound(0.0, offset, 1.0);
        QColor colour = parseColor(attributeValue(a, css, QStringLiteral("stop-color")));
        const QString opacityText = attributeValue(a, css, QStringLiteral("stop-opacity"));
        const double opacity = opacityText.isEmpty() ? 1.0 : qBound(0.0, SVGNumbers::toNumber(opacityText), 1.0);
        if (!colour.isValid())
            colour = QColor(Qt::black);
        // Set after the fallback to black so that the opacity applies there too. It replaces any
        // alpha the parsed colour had.
        colour.setAlphaF(opacity);
        gradient.setColorAt(offset, colour);
        // The stop's end tag (and anything inside it).
        readUnknownElement();
    }
}

QBrush SVGReader::readCommonGradient(QGradient &gradient, const QXmlStreamAttributes &a)
{
    // Anything but userSpaceOnUse, a missing attribute included, means coordinates relative to the
    // shape's box, which is SVG's default.
    if (attr(a, "gradientUnits") != QLatin1String("userSpaceOnUse"))
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    QBrush brush(gradient);
    const QString t = attr(a, "gradientTransform");
    if (!t.isEmpty()) {
        const QTransform m = parseTransform(t);
        // Keeps the six affine entries; the third column becomes that of an affine transform.
        brush.setTransform(QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()));
    }
    return brush;
}

// Glues a run of edges of one path to a run of another. path1 and path2 are child indexes in the
// current group, so both paths must already have been read when this element comes. The run s1-t1
// is paired with s2-t2 edge by edge.
void SVGReader::readMap(const QXmlStreamAttributes &a)
{
    if (!m_clipper)
        m_clipper = IntrusivePointer<UVIslandClipper>(new UVIslandClipper);
    bool ok[6];
    const int path1 = attr(a, "path1").toInt(&ok[0]);
    const int path2 = attr(a, "path2").toInt(&ok[1]);
    int s1 = attr(a, "s1").toInt(&ok[2]);
    int t1 = attr(a, "t1").toInt(&ok[3]);
    int s2 = attr(a, "s2").toInt(&ok[4]);
    int t2 = attr(a, "t2").toInt(&ok[5]);
    std::printf("Map: path %d(%d-%d)  -->  path %d(%d-%d)\n", path1, s1, t1, path2, s2, t2);
    // Gives the first contour of a child, or null when the index is out of range or the child has
    // no path or contours.
    auto contour = [this](int index) -> IntrusivePointer<Path> {
        if (!m_currentParent || index < 0 || index >= m_currentParent->numShapes())
            return IntrusivePointer<Path>();
        const ShapeIP s = m_currentParent->shape(index);
        const IntrusivePointer<PathShape> p = s ? s->asPathShape() : IntrusivePointer<PathShape>();
        return p && p->numContours() > 0 ? p->contour(0) : IntrusivePointer<Path>();
    };
    const IntrusivePointer<Path> A = contour(path1);
    const IntrusivePointer<Path> B = contour(path2);
    // Checked before either path is closed, so a skipped map leaves the shapes as they were.
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && ok[5]) || !A || !B) {
        // A crafted file may name children that do not exist.
        std::printf("Warning: lw:map skipped: its paths or segments are not valid\n");
        readUnknownElement();
        return;
    }
    A->setClosed(true);
    B->setClosed(true);
    // Both runs are turned round together so that the first one ascends and the pairs stay the
    // same: 5-3 with 1-3 becomes 3-5 with 3-1.
    if (s1 > t1) {
        std::swap(s1, t1);
        std::swap(s2, t2);
    }
    // Widened before subtracting, because the difference of two ints can overflow. A mismatch is
    // reported but the run goes on, with the first path's range setting its length.
    if (std::abs(qint64(t2) - s2) != qint64(t1) - s1)
        std::printf("segments don't match\n");
    // Indexes outside the contours are refused by the clipper with a message;
    // the run is bounded by the larger contour so that no crafted run loops long.
    const qint64 limit = std::max(A->numSegments(), B->numSegments());
    // The 64-bit counter can step past the largest int, so the loop ends even when t1 is that
    // value. For 3-5 with 7-5 the pairs are 3/7, 4/6 and 5/5. A single edge has s2 equal to t2 and
    // so is passed as reversed.
    for (qint64 i = s1; i <= t1 && i - s1 <= limit; ++i) {
        if (s2 < t2)
            m_clipper->addIslandEdge(A, int(i), B, int(s2 + (i - s1)), false);
        else
            m_clipper->addIslandEdge(A, int(i), B, int(s2 - (i - s1)), true);
    }
    readUnknownElement();
}

// Shapes inside an ordinary defs are definitions and are not drawn, so they stay out of the tree.
// Null shapes are ignored.
void SVGReader::addShape(IntrusivePointer<Shape> shape)
{
    if (shape && m_defsDepth == 0 && m_currentParent)
        m_currentParent->addShape(shape);
}

// Moves from an element's start tag to its matching end tag. On any other token it returns without
// moving, so it must be called before anything inside the element is read.
void SVGReader::readUnknownElement()
{
    // Iterative: nesting depth is not bounded by the stack.
    if (!isStartElement())
        return;
    // Counts the element itself: for a parent with one child it goes 1, 2, 1, 0. Broken input ends
    // the loop through atEnd.
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        const TokenType token = readNext();
        if (token == StartElement)
            ++depth;
        else if (token == EndElement)
            --depth;
    }
}

} // namespace Linewright
} // namespace Oberline
