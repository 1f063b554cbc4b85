#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/Path.h"
#include "geometry/TCubicBezier.h"

#include <QPen>
#include <QVector>

namespace Oberline {
namespace Linewright {

// Outlines of a path's stroke as closed cubic paths: each dash piece is offset
// to both sides by half the width, joined at corners and capped at open ends.
class PathStroker
{
public:
    PathStroker() = default;
    PathStroker(double width, Qt::PenJoinStyle join, Qt::PenCapStyle cap);
    explicit PathStroker(const QPen &pen);

    void setWidth(double width) { m_halfWidth = width * 0.5; }
    double width() const { return 2.0 * m_halfWidth; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    double miterLimit() const { return m_miterLimit; }
    void setJoinStyle(Qt::PenJoinStyle join) { m_joinStyle = join; }
    Qt::PenJoinStyle joinStyle() const { return m_joinStyle; }
    void setCapStyle(Qt::PenCapStyle cap) { m_capStyle = cap; }
    Qt::PenCapStyle capStyle() const { return m_capStyle; }
    void setDashPattern(const QVector<double> &pattern) { m_dashPattern = pattern; }
    QVector<double> dashPattern() const { return m_dashPattern; }
    void setDashOffset(double offset) { m_dashOffset = offset; }
    double dashOffset() const { return m_dashOffset; }

    QVector<IntrusivePointer<Path>> createStroke(IntrusivePointer<Path> path) const;
    QVector<IntrusivePointer<Path>> createStroke(const QVector<IntrusivePointer<Path>> &paths) const;
    // The path offset by the half width to one side, with joins.
    IntrusivePointer<Path> createOffsetPath(IntrusivePointer<Path> path) const;

    // Dash pieces of path: pattern alternates dash and gap lengths in units of
    // width, offset shifts the start into it. Without a pattern of our own the
    // result is the path itself.
    QVector<IntrusivePointer<Path>> dashPath(IntrusivePointer<Path> path, double width, QVector<double> pattern,
                                             double offset) const;

    void strokeSide(Path *source, double d0, double d1, Path *out) const;
    void joinPoints(TCubicBezier<float> &previous, TCubicBezier<float> &next, const TPoint2D<float> &direction,
                    Qt::PenJoinStyle join, Path *out) const;
    void capPoints(const TPoint2D<float> &a, const TPoint2D<float> &b, const TPoint2D<float> &direction,
                   Qt::PenCapStyle cap, Path *out) const;

private:
    double m_halfWidth = 0.5;
    double m_miterLimit = 4.0;
    Qt::PenJoinStyle m_joinStyle = Qt::SvgMiterJoin;
    Qt::PenCapStyle m_capStyle = Qt::SquareCap;
    QVector<double> m_dashPattern;
    double m_dashOffset = 0.0;
};

} // namespace Linewright
} // namespace Oberline
