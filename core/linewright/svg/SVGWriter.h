#pragma once

#include "geometry/IntrusivePointer.h"
#include "shapes/GroupShape.h"
#include "shapes/Layer.h"
#include "shapes/PathShape.h"
#include "shapes/Scene.h"
#include "shapes/Style.h"
#include "shapes/TextShape.h"

#include <QBrush>
#include <QFlags>
#include <QTransform>
#include <QVector>
#include <QXmlStreamWriter>

namespace Oberline {
namespace Linewright {

// The namespace of the dialect's extension elements and attributes.
extern const char *const kLinewrightNamespace;

// Writes a scene (or a list of shapes) as SVG in the library's dialect.
class SVGWriter : public QXmlStreamWriter
{
public:
    enum Flag
    {
        WriteExtensions = 1,
        WriteGeneratedShapes = 2
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    explicit SVGWriter(Flags flags = Flags(WriteExtensions | WriteGeneratedShapes));
    virtual ~SVGWriter();

    void writeScene(IntrusivePointer<Scene> scene);
    void writeShapes(const QVector<ShapeIP> &shapes);
    virtual void writeLayer(IntrusivePointer<Layer> layer);
    void setPPI(float ppi) { m_ppi = ppi; }
    void setScale(float scale) { m_scale = scale; }

protected:
    virtual void writeLayers(IntrusivePointer<Scene> scene);
    virtual void writeShape(ShapeIP shape, bool withExtensions);
    void writeShapes(IntrusivePointer<CompoundShape> compound);
    void writeGroup(IntrusivePointer<GroupShape> group);
    void writePath(IntrusivePointer<PathShape> shape);
    void writeText(IntrusivePointer<TextShape> shape);
    void writeCommon(ShapeIP shape, bool withExtensions);
    void writeStyle(IntrusivePointer<Style> style, int gradientId);
    int writeGradient(const QBrush &brush);
    void writeTransform(const QString &name, const QTransform &transform);

private:
    void beginDocument();

    int m_gradientCounter = 0;
    Flags m_flags;
    float m_ppi = 90.0f;
    double m_scale = 1.0;
};

// The shortest text of a number that reads back to the same float (at least
// the six significant digits of QString::number).
QString svgNumber(double value);

} // namespace Linewright
} // namespace Oberline

Q_DECLARE_OPERATORS_FOR_FLAGS(Oberline::Linewright::SVGWriter::Flags)
