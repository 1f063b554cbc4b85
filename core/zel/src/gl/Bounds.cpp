/*
 * Provides planes and axis-aligned boxes, with point tests, transformation and clipping. To clip,
 * a box is turned into eight corners, the corners into six faces, and the faces are cut by one
 * plane after another; the surviving points come back as a flat list from which a new box can be
 * built. The corner numbering is shared by corners(), planes() and kFaces, so these must change
 * together.
 */
#include "gl/Bounds.h"

#include "core/Assert.h"

#include <limits>

namespace Oberline {
namespace Zel {

namespace {

// Min/max accumulation over points read at the stride of a QVector3D; NaN
// components never win a comparison and so change nothing.
void accumulate(const float *points, int count, int size, float *lower, float *upper)
{
    constexpr int arraySize = 3;
    if (!ZEL_CHECK(0 < size, "Size must be geater than 0") || !ZEL_CHECK(size <= 3, "Size %d must be less than 4", size)
        || !ZEL_CHECK(size <= arraySize, "Size %d must be less than or equal to %d", size, arraySize))
        return;
    const float largest = std::numeric_limits<float>::max();
    for (int c = 0; c < size; ++c) {
        // Starting inverted lets the first real point set both limits. The upper limit starts at
        // -max() because min() of a float type is the smallest positive value.
        lower[c] = largest;
        upper[c] = -largest;
    }
    for (int i = 0; i < count; ++i) {
        const float *p = points + i * 3;
        for (int c = 0; c < size; ++c) {
            // Two separate tests, not an else: the first point has to set both limits.
            if (p[c] > upper[c])
                upper[c] = p[c];
            if (lower[c] > p[c])
                lower[c] = p[c];
        }
    }
}

using Polygon = QVector<QVector3D>;

// Sutherland-Hodgman, plane after plane, with no tolerance: only an exact
// zero distance lies on a plane.
QVector<Polygon> clip(QVector<Polygon> polygons, const QVector<Plane> &planes)
{
    for (const Plane &plane : planes) {
        QVector<Polygon> output;
        for (const Polygon &polygon : qAsConst(polygons)) {
            const int n = polygon.size();
            if (n < 2)
                continue;
            Polygon clipped;
            for (int i = 0; i < n; ++i) {
                const QVector3D &current = polygon[i];
                const QVector3D &previous = polygon[i == 0 ? n - 1 : i - 1];
                const float w = plane.DistanceTo(current);
                const float d = plane.DistanceTo(previous);
                // Strictly opposite signs keep w - d away from zero, and a vertex lying on the
                // plane is not added twice. With w = 1 and d = -3 the factor is 1/4, a quarter of
                // the way from current to previous, where the distance is 0.
                if (w != 0.0f && d != 0.0f && ((w < 0.0f) != (d < 0.0f)))
                    clipped.append(current + (previous - current) * (w / (w - d)));
                // The side behind the plane is kept, which suits outward normals. Adding the
                // crossing before the vertex keeps the points in order round the polygon.
                if (w < 0.0f || w == 0.0f)
                    clipped.append(current);
            }
            if (!clipped.isEmpty())
                output.append(clipped);
        }
        polygons = output;
    }
    return polygons;
}

QVector<Polygon> facesOf(const QVector<QVector3D> &corners)
{
    QVector<Polygon> faces;
    for (const auto &face : Bounds::kFaces)
        faces.append({corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]});
    return faces;
}

void flattenInto(const QVector<Polygon> &polygons, QVector<QVector3D> &points)
{
    for (const Polygon &polygon : polygons)
        points += polygon;
}

} // namespace

// Neighbours in a row differ in one bit, so each row walks round its face along real edges, as
// clip() needs. The faces are not in the order of planes(), so an index into one doesn't fit the
// other.
const int Bounds::kFaces[6][4] = {{0, 1, 3, 2}, {1, 5, 7, 3}, {5, 4, 6, 7}, {4, 0, 2, 6}, {2, 3, 7, 6}, {4, 5, 1, 0}};

Plane::Plane(const QVector3D &n, float c)
    : normal(n)
    , constant(c)
{
}

Plane::Plane(const QVector3D &n, const QVector3D &point)
    : normal(n)
    , constant(QVector3D::dotProduct(n, point))
{
}

// The constant uses the normal, which works because normal is declared first and so initialised
// first.
Plane::Plane(const QVector3D &a, const QVector3D &b, const QVector3D &c)
    : normal(QVector3D::crossProduct(b - a, c - a).normalized())
    , constant(QVector3D::dotProduct(normal, a))
{
}

int Plane::WhichSide(const QVector3D &point) const
{
    const float s = DistanceTo(point);
    if (s < 0.0f)
        return -1;
    if (s > 0.0f)
        return 1;
    return 0;
}

float Plane::DistanceTo(const QVector3D &point) const
{
    return QVector3D::dotProduct(normal, point) - constant;
}

Bounds::Bounds(const QVector<QVector3D> &points)
{
    float lower[3];
    float upper[3];
    // Relies on QVector3D being three packed floats.
    accumulate(reinterpret_cast<const float *>(points.constData()), points.size(), 3, lower, upper);
    m_lower = QVector3D(lower[0], lower[1], lower[2]);
    m_upper = QVector3D(upper[0], upper[1], upper[2]);
}

Bounds::Bounds(const QVector3D &lower, const QVector3D &upper)
    : m_lower(lower)
    , m_upper(upper)
{
}

// True for a box shrunk to a single point. A flat box is not null, nor is the inverted box of an
// empty list.
bool Bounds::isNull() const
{
    return m_lower.x() == m_upper.x() && m_lower.y() == m_upper.y() && m_lower.z() == m_upper.z();
}

QVector<QVector3D> Bounds::corners() const
{
    QVector<QVector3D> points;
    points.reserve(8);
    // Corner 5, binary 101, takes upper x, lower y and upper z.
    for (int i = 0; i < 8; ++i)
        points.append(QVector3D((i & 1) ? m_upper.x() : m_lower.x(), (i & 2) ? m_upper.y() : m_lower.y(),
                                (i & 4) ? m_upper.z() : m_lower.z()));
    return points;
}

QVector<Plane> Bounds::planes() const
{
    const QVector<QVector3D> c = corners();
    // Each plane passes through a corner on its own face. With a lower z of -2 the first has
    // constant 2, and a point at z = -5 lies 3 in front of it, outside.
    return {Plane(QVector3D(0, 0, -1), c[3]), Plane(QVector3D(0, 0, 1), c[7]), Plane(QVector3D(-1, 0, 0), c[2]),
            Plane(QVector3D(0, 1, 0), c[3]),  Plane(QVector3D(1, 0, 0), c[1]), Plane(QVector3D(0, -1, 0), c[0])};
}

QVector<QVector3D> Bounds::frustrumClipped(const QVector<Plane> &clipPlanes, const QVector<QVector3D> &frustum) const
{
    // Points can repeat, since a corner belongs to three faces. The second pass matters when the
    // box encloses the frustum: its own faces are then cut away entirely.
    QVector<QVector3D> points;
    flattenInto(clip(facesOf(corners()), clipPlanes), points);
    // Only a whole hexahedron has faces to cut.
    if (frustum.size() == 8)
        flattenInto(clip(facesOf(frustum), planes()), points);
    return points;
}

bool Bounds::isInside(const float *p) const
{
    // Points on the surface count as inside.
    return !(p[0] < m_lower.x() || p[1] < m_lower.y() || p[2] < m_lower.z() || p[0] > m_upper.x() || p[1] > m_upper.y()
             || p[2] > m_upper.z());
}

bool Bounds::isInside(const QVector3D &point) const
{
    const float p[3] = {point.x(), point.y(), point.z()};
    return isInside(p);
}

Bounds Bounds::transform(const QMatrix4x4 &matrix) const
{
    // Every corner, so that a rotated box stays enclosed; no division by w.
    QVector<QVector3D> mapped = corners();
    for (QVector3D &corner : mapped)
        corner = (matrix * QVector4D(corner, 1.0f)).toVector3D();
    return Bounds(mapped);
}

} // namespace Zel
} // namespace Oberline
