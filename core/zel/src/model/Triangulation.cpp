/*
 * Cuts 3D polygons into triangles and searches 2D triangle lists for needles. Triangulate3D takes
 * a normal or sums one from the vertices; triangulateLocal then projects the polygon onto the
 * plane across that normal and finds its winding. EarClipper works purely on positions within the
 * polygon, and triangulate maps these back through indices before appending them to the caller's
 * list.
 */
#include "model/Triangulation.h"

#include <QVector2D>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Oberline {
namespace Zel {

namespace {

// The z part of the cross product: positive when b points counter-clockwise of a, zero when the
// two are parallel or one is null.
float cross2(const QVector2D &a, const QVector2D &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// A polygon corner as a node of a doubly linked ring. Clipping unlinks a corner and clears active,
// but the record stays in place so that positions remain valid.
struct VertexRecord
{
    int next = 0;
    int prev = 0;
    float cross = 0.0f;
    float dot = 0.0f;
    bool active = true;
    bool ear = false;
};

// Ear clipping over the projected points; fills tris with positions into the polygon.
class EarClipper
{
public:
    EarClipper(const QVector<QVector2D> &points, bool clockwise, QVector<int> &tris)
        : _points(points)
        , _clockwise(clockwise)
        , _tris(tris)
    {
    }

    // Expects at least 3 points, which triangulate checks. Clockwise input is emitted in reverse,
    // 0 2 1 instead of 0 1 2, so the result is counter-clockwise for either winding.
    void run()
    {
        _tris.clear();
        const int count = _points.size();
        if (count == 3) {
            _tris << 0 << (_clockwise ? 2 : 1) << (_clockwise ? 1 : 2);
            return;
        }
        if (count == 4) {
            runQuad();
            return;
        }
        clip();
    }

private:
    // The fixed split along 1-3 folds a quad that is concave at 0 or 2 over
    // itself; such a quad is split through its reflex corner instead.
    void runQuad()
    {
        // The cross product of the edges meeting at corner k, negated for clockwise input so that
        // a negative value means reflex in both windings.
        auto turn = [this](int k) {
            const QVector2D &p = _points[(k + 3) % 4];
            const QVector2D &c = _points[k];
            const QVector2D &n = _points[(k + 1) % 4];
            const float t = cross2(c - p, n - c);
            return _clockwise ? -t : t;
        };
        const bool reflex0 = turn(0) < 0.0f;
        const bool reflex1 = turn(1) < 0.0f;
        const bool reflex2 = turn(2) < 0.0f;
        const bool reflex3 = turn(3) < 0.0f;
        // For (3,3), (4,0), (4,4), (0,4) the turns are -8, 4, 16 and 4. Corner 0 is reflex, so the
        // split runs from 0 to 2 and gives 0 1 2 and 0 2 3.
        if ((reflex0 || reflex2) && !reflex1 && !reflex3) {
            if (_clockwise)
                _tris << 0 << 2 << 1 << 0 << 3 << 2;
            else
                _tris << 0 << 1 << 2 << 0 << 2 << 3;
            return;
        }
        if (_clockwise)
            _tris << 0 << 3 << 1 << 1 << 3 << 2;
        else
            _tris << 0 << 1 << 3 << 1 << 2 << 3;
    }

    void clip()
    {
        const int count = _points.size();
        _v.assign(size_t(count), VertexRecord());
        _x.resize(size_t(count));
        _y.resize(size_t(count));
        float magnitude = 0.0f;
        for (int k = 0; k < count; ++k) {
            VertexRecord &r = _v[size_t(k)];
            r.next = (k + 1) % count;
            r.prev = (k - 1 + count) % count;
            // Swapping the links makes next run counter-clockwise for both windings, so evaluate
            // needs no separate case for clockwise input.
            if (_clockwise)
                std::swap(r.next, r.prev);
            _x[size_t(k)] = _points[k].x();
            _y[size_t(k)] = _points[k].y();
            if (std::isfinite(_x[size_t(k)]) && std::isfinite(_y[size_t(k)]))
                magnitude = std::max({magnitude, std::fabs(_x[size_t(k)]), std::fabs(_y[size_t(k)])});
        }
        _magnitude = magnitude;
        // This needs the finished loop above, because evaluate reads the links and coordinates of
        // other corners as well as _magnitude.
        for (int k = 0; k < count; ++k)
            evaluate(k);

        int remaining = count;
        while (remaining > 3) {
            int best = -1;
            // The ear with the largest dot, the cosine of its angle, is the sharpest: 60 degrees
            // (0.5) goes before 90 degrees (0). On a tie the lower position wins.
            for (int k = 0; k < count; ++k) {
                const VertexRecord &r = _v[size_t(k)];
                if (r.active && r.ear && (best < 0 || r.dot > _v[size_t(best)].dot))
                    best = k;
            }
            // Without an ear the partial list is dropped, so the caller's list gains nothing from
            // this polygon.
            if (best < 0) {
                qWarning("Unable to triangulate polygon.");
                _tris.clear();
                return;
            }
            const int p = _v[size_t(best)].prev;
            const int q = _v[size_t(best)].next;
            _tris << p << best << q;
            _v[size_t(p)].next = q;
            _v[size_t(q)].prev = p;
            _v[size_t(best)].active = false;
            --remaining;
            // Only p and q have new neighbours, so only their records are computed again.
            evaluate(p);
            evaluate(q);
        }
        // Three corners are left. The first active one with its two links gives the last triangle,
        // which makes count - 2 in all.
        for (int k = 0; k < count; ++k) {
            if (_v[size_t(k)].active) {
                _tris << _v[size_t(k)].prev << k << _v[size_t(k)].next;
                break;
            }
        }
    }

    // Decides whether corner k can be cut off: it must be convex, and no other active corner may
    // lie in the triangle it forms with its two neighbours. The result also depends on the current
    // links, so it goes stale when a neighbour is clipped.
    void evaluate(int k)
    {
        VertexRecord &r = _v[size_t(k)];
        const int a = r.next;
        const int b = r.prev;
        const QVector2D &pk = _points[k];
        const QVector2D &pa = _points[a];
        const QVector2D &pb = _points[b];
        const QVector2D e1 = (pa - pk).normalized();
        const QVector2D e2 = (pb - pk).normalized();
        r.cross = cross2(e1, e2);
        r.dot = QVector2D::dotProduct(e1, e2);
        r.ear = false;
        // Written as a negation so that a NaN is rejected along with straight and reflex corners.
        if (!(r.cross > 0.0f))
            return;
        const QVector2D d0 = (pa - pk).normalized();
        const QVector2D d1 = (pb - pa).normalized();
        const QVector2D d2 = (pk - pb).normalized();
        // Points well outside the triangle's box cannot pass the three edge
        // tests; the margin covers rounding and the zero-length directions of
        // points closer than 1e-6 to a corner.
        const float margin = 1e-5f * (_magnitude + 1.0f);
        const float minX = std::min({pk.x(), pa.x(), pb.x()}) - margin;
        const float maxX = std::max({pk.x(), pa.x(), pb.x()}) + margin;
        const float minY = std::min({pk.y(), pa.y(), pb.y()}) - margin;
        const float maxY = std::max({pk.y(), pa.y(), pb.y()}) + margin;
        // With a non-finite bound the box is ignored, and the other active corners go on to the
        // exact tests.
        const bool boxUsable = std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY);
        const int count = int(_v.size());
        for (int j = 0; j < count; ++j) {
            if (j == k || j == a || j == b || !_v[size_t(j)].active)
                continue;
            const float x = _x[size_t(j)];
            const float y = _y[size_t(j)];
            if (boxUsable && (x < minX || x > maxX || y < minY || y > maxY))
                continue;
            const QVector2D pj(x, y);
            // A duplicate of a triangle corner would pass the edge tests through its zero-length
            // direction and block the ear, so it is skipped.
            if (pj == pk || pj == pa || pj == pb)
                continue;
            const QVector2D w0 = (pj - pk).normalized();
            const QVector2D w1 = (pj - pa).normalized();
            const QVector2D w2 = (pj - pb).normalized();
            // The edges run counter-clockwise, so a point to the left of all three is inside; a
            // point exactly on an edge counts as inside too.
            if (cross2(d0, w0) >= 0.0f && cross2(d1, w1) >= 0.0f && cross2(d2, w2) >= 0.0f)
                return;
        }
        r.ear = true;
    }

    // Points and tris are held by reference, so both must outlive the clipper.
    const QVector<QVector2D> &_points;
    bool _clockwise;
    QVector<int> &_tris;
    std::vector<VertexRecord> _v;
    std::vector<float> _x;
    std::vector<float> _y;
    float _magnitude = 0.0f;
};

// Sums the cross products of consecutive vertices, starting with the pair last to first. For the
// unit square in the xy plane the sum is (0, 0, 2), which normalizes to (0, 0, 1). Collinear
// vertices sum to about zero and give no usable direction. Needs count of at least 1.
QVector3D polygonNormal(int count, const int *indices, const float *positions)
{
    QVector3D normal;
    // The offset is computed in 64 bits, since three times an index above 715827882 overflows an
    // int.
    const float *last = positions + 3 * qint64(indices[count - 1]);
    QVector3D previous(last[0], last[1], last[2]);
    for (int i = 0; i < count; ++i) {
        const float *p = positions + 3 * qint64(indices[i]);
        const QVector3D point(p[0], p[1], p[2]);
        normal += QVector3D::crossProduct(previous, point);
        previous = point;
    }
    normal.normalize();
    return normal;
}

// The local triangle list of one polygon, positions 0 to count - 1.
QVector<int> triangulateLocal(const QVector3D &normal, int count, const int *indices, const float *positions)
{
    // The helper axis must not be nearly parallel to the normal, or the cross product for u would
    // shrink towards zero. Within about 26 degrees of the y axis, z is used instead. Then u, v and
    // the normal form a right-handed frame, so counter-clockwise in 2D is counter-clockwise around
    // the normal.
    QVector3D reference(0.0f, 1.0f, 0.0f);
    if (std::fabs(QVector3D::dotProduct(reference, normal)) > 0.9f)
        reference = QVector3D(0.0f, 0.0f, 1.0f);
    const QVector3D u = QVector3D::crossProduct(reference, normal).normalized();
    const QVector3D v = QVector3D::crossProduct(normal, u).normalized();
    const float *o = positions + 3 * qint64(indices[0]);
    // Coordinates are taken relative to the first vertex, which keeps them small for a polygon far
    // from the origin.
    const QVector3D origin(o[0], o[1], o[2]);
    QVector<QVector2D> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float *p = positions + 3 * qint64(indices[i]);
        const QVector3D d = QVector3D(p[0], p[1], p[2]) - origin;
        points.append(QVector2D(QVector3D::dotProduct(u, d), QVector3D::dotProduct(v, d)));
    }
    // This sums to minus twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives -2, so
    // it counts as counter-clockwise, as does a zero area.
    float s = 0.0f;
    for (int i = 0; i < count; ++i) {
        const QVector2D &pi = points[i];
        const QVector2D &pj = points[(i - 1 + count) % count];
        s += (pi.x() - pj.x()) * (pi.y() + pj.y());
    }
    // A NaN sum compares false and counts as clockwise, as the order test says.
    const bool clockwise = !(s <= 0.0f);
    QVector<int> tris;
    EarClipper(points, clockwise, tris).run();
    return tris;
}

template <typename T>
void triangulate(const QVector3D &normal, int count, const int *indices, const float *positions, QVector<T> &out)
{
    if (count < 3) {
        qWarning("Cannot triangulate a polygon with fewer than 3 vertices");
        return;
    }
    const QVector<int> tris = triangulateLocal(normal, count, indices, positions);
    // Growing geometrically: an exact reserve per polygon would copy the
    // whole list for every face a caller appends.
    const int needed = out.size() + tris.size();
    if (out.capacity() < needed)
        out.reserve(qMax(needed, 2 * out.capacity()));
    // Positions become index values here. For 16-bit output the value 70000 turns into 4464.
    for (int k : tris)
        out.append(T(unsigned(indices[k])));
}

} // namespace

void Triangulate3D(const QVector3D &normal, int count, const int *indices, const float *positions,
                   QVector<unsigned int> &out)
{
    triangulate(normal, count, indices, positions, out);
}

void Triangulate3D(int count, const int *indices, const float *positions, QVector<unsigned int> &out)
{
    // Checked before polygonNormal is called, because that reads indices[count - 1].
    if (count < 3) {
        qWarning("Cannot triangulate a polygon with fewer than 3 vertices");
        return;
    }
    triangulate(polygonNormal(count, indices, positions), count, indices, positions, out);
}

void Triangulate3D(const QVector3D &normal, int count, const int *indices, const float *positions,
                   QVector<unsigned short> &out)
{
    triangulate(normal, count, indices, positions, out);
}

void Triangulate3D(int count, const int *indices, const float *positions, QVector<unsigned short> &out)
{
    if (count < 3) {
        qWarning("Cannot triangulate a polygon with fewer than 3 vertices");
        return;
    }
    triangulate(polygonNormal(count, indices, positions), count, indices, positions, out);
}

// Here count is the number of indices, while start and the result are offsets into them. Steps of
// 3 are taken from start, so start must lie on a triangle boundary; a search goes on from the
// result plus 3.
int FindDegenerateTriangle(int count, const unsigned int *indices, const float *points, int start)
{
    if (start < 0 || start >= count)
        return -1;
    auto point = [points](unsigned i) { return QVector2D(points[2 * qint64(i)], points[2 * qint64(i) + 1]); };
    for (int t = start; t + 2 < count; t += 3) {
        const QVector2D a = point(indices[t]);
        const QVector2D b = point(indices[t + 1]);
        const QVector2D c = point(indices[t + 2]);
        const QVector2D ab = (b - a).normalized();
        const QVector2D bc = (c - b).normalized();
        const QVector2D ca = (a - c).normalized();
        // Catches edges within about 0.26 degrees of parallel. If two corners coincide, the two
        // remaining edges are opposite and their dot of -1 is caught as well.
        const float limit = 0.00001f;
        if (1.0f - std::fabs(QVector2D::dotProduct(ab, bc)) < limit
            || 1.0f - std::fabs(QVector2D::dotProduct(bc, ca)) < limit
            || 1.0f - std::fabs(QVector2D::dotProduct(ca, ab)) < limit)
            return t;
    }
    return -1;
}

} // namespace Zel
} // namespace Oberline
