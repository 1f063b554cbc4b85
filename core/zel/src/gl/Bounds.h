#pragma once

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

namespace Oberline {
namespace Zel {

// An oriented plane: the points p with normal . p == constant. Distances are
// signed, negative behind the plane (away from the normal), and true
// distances only for a unit normal.
class Plane
{
public:
    Plane() = default;
    Plane(const QVector3D &normal, float constant);
    Plane(const QVector3D &normal, const QVector3D &point);
    // Normal by the right-hand rule of a, b, c, normalised.
    Plane(const QVector3D &a, const QVector3D &b, const QVector3D &c);

    int WhichSide(const QVector3D &point) const;
    float DistanceTo(const QVector3D &point) const;

    QVector3D normal;
    float constant = 0.0f;
};

// The engine's axis-aligned box. Corner i takes x, y, z from the upper
// corner where bit 0, 1, 2 of i is set, from the lower one elsewhere.
class Bounds
{
public:
    Bounds() = default;
    // The box around the points; an empty list gives the inverted box
    // (lower at +FLT_MAX, upper at -FLT_MAX) that holds nothing.
    explicit Bounds(const QVector<QVector3D> &points);
    // The corners as given, in whatever order.
    Bounds(const QVector3D &lower, const QVector3D &upper);

    QVector3D boxLowerBounds() const { return m_lower; }
    QVector3D boxUpperBounds() const { return m_upper; }
    bool isNull() const;

    QVector<QVector3D> corners() const;
    // The six face planes with outward unit normals: -z, +z, -x, +y, +x, -y.
    QVector<Plane> planes() const;

    // The points that bound this box cut by the planes, followed, when eight
    // frustum corners are given, by the frustum's faces cut by this box.
    QVector<QVector3D> frustrumClipped(const QVector<Plane> &planes, const QVector<QVector3D> &frustum) const;

    bool isInside(const float *point) const;
    bool isInside(const QVector3D &point) const;

    // The box around all eight transformed corners.
    Bounds transform(const QMatrix4x4 &matrix) const;

    // Corner quadruples of the six faces of a hexahedron in corner numbering.
    static const int kFaces[6][4];

private:
    QVector3D m_lower;
    QVector3D m_upper;
};

} // namespace Zel
} // namespace Oberline
