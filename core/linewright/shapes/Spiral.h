/*
 * Holds the centre, angles and radii of a spiral and turns them into an open path on demand. The
 * handles move the centre, the start angle, and the sweep together with the outer radius. Both
 * path outputs start from untransformedPathShape(), and only toPathShape() bakes the transform in.
 */
#pragma once

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// An open spiral with one knot per quarter turn, Archimedean or logarithmic.
class Spiral : public Shape
{
public:
    enum Type : qint32
    {
        Archimedean = 0,
        Logarithmic = 1
    };

    static UniquePointer<Spiral> create();
    virtual UniquePointer<Shape> clone() const;

    void setRepetitions(int repetitions) { m_repetitions = repetitions; }
    int repetitions() const { return m_repetitions; }
    void setType(Type type) { m_type = type; }
    Type type() const { return m_type; }
    TPoint2D<float> centre() const { return m_centre; }
    double startAngle() const { return m_startAngle; }
    double sweep() const { return m_sweep; }
    double innerRadius() const { return m_inner; }
    double outerRadius() const { return m_outer; }

    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    Spiral()
        : m_centre(0, 0)
    {
    }
    Spiral(const Spiral &other) = default;
    Shape *virtualClone() const override;
    virtual UniquePointer<PathShape> untransformedPathShape() const;

private:
    int m_repetitions = 5;
    TPoint2D<float> m_centre;
    double m_startAngle = 0.0;
    // In degrees, added to 360 per repetition: the defaults give 5 * 360 + 1800 = 3600, which is
    // ten whole turns and so 40 knots. A total below one whole turn gives an empty path.
    double m_sweep = 1800.0;
    double m_inner = 0.0;
    double m_outer = 200.0;
    Type m_type = Archimedean;
};

} // namespace Linewright
} // namespace Oberline
