#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/UniquePointer.h"
#include "shapes/CompoundShape.h"
#include "shapes/Scene.h"
#include "shapes/Style.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGradient>
#include <QMap>
#include <QSet>
#include <QTransform>
#include <QVariant>
#include <QVector>
#include <QXmlStreamReader>

namespace Oberline {
namespace Linewright {

class UVIslandClipper;

// Reads a document of the library's SVG dialect (or ordinary SVG within the
// same subset) into a scene whose top-level children are layers.
class SVGReader : public QXmlStreamReader
{
public:
    enum MeasurementAxis
    {
        Other = 0,
        Horizontal = 1,
        Vertical = 2
    };

    SVGReader();
    ~SVGReader();

    UniquePointer<Scene> readScene(bool asGroups);
    void setPPI(float ppi) { m_ppi = ppi; }
    void setScale(float scale) { m_scale = scale; }
    float scale() const { return m_scale; }
    UVIslandClipper *islandClipper() const;

protected:
    IntrusivePointer<Shape> parse();
    void readSVG();
    IntrusivePointer<CompoundShape> readGroup(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readRect(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readCircle(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readEllipse(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readLine(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readPolyline(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readPolygon(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readPath(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readText(const QXmlStreamAttributes &attributes);
    void readLinearGradient(const QXmlStreamAttributes &attributes);
    void readRadialGradient(const QXmlStreamAttributes &attributes);
    void readStops(QGradient &gradient, const QXmlStreamAttributes &attributes);
    QBrush readCommonGradient(QGradient &gradient, const QXmlStreamAttributes &attributes);
    void readCommonShape(IntrusivePointer<Shape> shape, const QXmlStreamAttributes &attributes);
    void readUnknownElement();
    void addShape(IntrusivePointer<Shape> shape);
    UniquePointer<Style> defaultStyle() const;
    float readMeasurementAsPixels(const QString &text, MeasurementAxis axis) const;
    float readMeasurementAsPixels(const QStringRef &text, MeasurementAxis axis) const;
    float readMeasurementAttrAsPixels(const QXmlStreamAttributes &attributes, const QString &name, MeasurementAxis axis,
                                      const QString &defaultValue) const;
    QString attributeValue(const QXmlStreamAttributes &attributes, const QXmlStreamAttributes &cssAttributes,
                           const QString &name) const;

    // Style, colour, transform and font values.
    void readStyle(const QXmlStreamAttributes &attributes, IntrusivePointer<Style> style);
    UniquePointer<Style> readStyle(const QXmlStreamAttributes &attributes);
    QXmlStreamAttributes readCSSStyle(const QString &text) const;
    QColor parseColor(const QString &text) const;
    QTransform parseTransform(const QString &text) const;
    QFont parseFont(const QString &text, const QFont &base) const;
    QFont readFont(const QXmlStreamAttributes &attributes, const QFont &base) const;
    float parseFontSize(const QString &text) const;
    int parseFontWeight(const QString &text, int current) const;

    // The shape's published properties from its "lw:" attributes.
    void readExtensionProperties(IntrusivePointer<Shape> shape, const QXmlStreamAttributes &attributes) const;

private:
    struct GroupState
    {
        bool generated = false; // a generated group recreated from the file
        bool contentsOpen = false; // inside its "defs" of sources
        bool contentsRead = false; // its sources are read: what follows is output
    };

    void readMap(const QXmlStreamAttributes &attributes);
    IntrusivePointer<Shape> readPrimitive(const QXmlStreamAttributes &attributes);
    // False when the shape cannot be kept (its geometry leaves the float range).
    bool bakeTree(const ShapeIP &shape, const QTransform &outer);
    IntrusivePointer<CompoundShape> createTransformGroup(const QXmlStreamAttributes &attributes) const;

    IntrusivePointer<UVIslandClipper> m_clipper;
    IntrusivePointer<Scene> m_scene;
    float m_scale = 1.0f;
    int m_groupDepth = 0;
    double m_ppi = 90.0;
    QMap<QString, QVariant> m_references;
    int m_defsDepth = 0;
    IntrusivePointer<CompoundShape> m_currentParent;
    QVector<IntrusivePointer<CompoundShape>> m_parentStack;
    QVector<GroupState> m_groupStates;
    // Per open "defs": whether it holds the sources of a generated group.
    QVector<bool> m_defsKinds;
    // Groups that keep their transforms when the tree is baked.
    QSet<const Shape *> m_keepTransform;
    int m_skippedGroups = 0;
};

} // namespace Linewright
} // namespace Oberline

// References of the reader's table hold shapes as this handle type.
Q_DECLARE_METATYPE(Oberline::Linewright::ShapeIP)
