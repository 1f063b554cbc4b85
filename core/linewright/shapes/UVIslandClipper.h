/*
 * Declares the store of seams between UV islands and the operations that use it. Seams come in
 * edge by edge through addIslandEdge and are held as UVSegment records; the queries and the split,
 * weld, clip and map calls are const and work against those records and the layer. The records sit
 * in one block behind a shared pointer, so clippers that share the block also share its order and
 * its lifetime.
 */
#pragma once

#include "geometry/Path.h"
#include "shapes/Layer.h"
#include "shapes/PathShape.h"
#include "shapes/ShapeModifier.h"

#include <QSharedPointer>
#include <QTransform>
#include <QVector>

namespace Oberline {
namespace Linewright {

// One side of one seam edge between two UV islands.
struct UVSegment
{
    // Counted: the outline stays valid however the island shapes are edited.
    IntrusivePointer<Path> path;
    int index = 0;
    TPoint2D<float> start;
    TPoint2D<float> end;
    TPoint2D<float> direction;
    double length = 0.0;
    QTransform transform;
    // The struct has no destructor and owns nothing through this pointer; records are freed
    // through Records::list.
    UVSegment *twin = nullptr;

    TPoint2D<float> midpoint() const { return TPoint2D<float>((start.x + end.x) / 2, (start.y + end.y) / 2); }
};

// Knows the UV islands (the path shapes of one layer) and which of their
// edges are glued together, and cuts and carries shapes across those seams.
class UVIslandClipper : public ShapeModifier
{
public:
    UVIslandClipper();
    UVIslandClipper(const UVIslandClipper &other);
    ~UVIslandClipper() override;

    // s1 and s2 are segment indexes within path1 and path2. SVGReader::readMap passes reversed as
    // true when the second run counts down: 2-4 against 7-5 arrives as 2/7, 3/6 and 4/5.
    void addIslandEdge(IntrusivePointer<Path> path1, int s1, IntrusivePointer<Path> path2, int s2, bool reversed);
    void setLayer(IntrusivePointer<Layer> layer) { m_layer = layer; }
    IntrusivePointer<Layer> layer() const { return m_layer; }
    // Reads through m_records without a check, so each constructor has to leave it pointing at a
    // Records.
    int numSegments() const { return m_records->list.size(); }
    QVector<const UVSegment *> segments() const;

    Path *clipPathContaining(const TPoint2D<float> &p) const;
    bool pointIsOnAnIsland(const TPoint2D<float> &p) const { return clipPathContaining(p) != nullptr; }
    const UVSegment *nearestSegmentToPoint(const TPoint2D<float> &p) const;
    const UVSegment *nearestSegmentToPoint(const TPoint2D<float> &p1, const Path *path1, const TPoint2D<float> &p2,
                                           const Path *path2) const;
    // p is taken by non-const reference, so callers must expect their point to be moved.
    Path *catchEdgePoint(Path *path, TPoint2D<float> &p) const;
    bool crossesIslands(ShapeIP shape) const;
    TPoint2D<float> adjustPoint(const TPoint2D<float> &p) const;
    void adjustPoints(IntrusivePointer<Path> path) const;

    ShapeIP splitShapeAtSeams(ShapeIP shape, bool markSeams) const;
    ShapeIP weldShapeAtSeams(ShapeIP shape) const;
    ShapeIP clipShapeToSeams(ShapeIP shape) const;
    ShapeIP closeShape(ShapeIP shape) const;
    ShapeIP modifyShape(ShapeIP shape, bool asFill) const override;
    ShapeIP findUnmodifiedShape(ShapeIP shape) const { return shape; }

    void mapShapeToSingleUVSpace(IntrusivePointer<PathShape> shape, const TPoint2D<float> &ref) const;
    void mapPathToSingleUVSpace(IntrusivePointer<Path> path, const TPoint2D<float> &ref) const;
    void mapPointToSingleUVSpace(TPoint2D<float> &p, const TPoint2D<float> &ref) const;
    void mapKnotToSingleUVSpace(Path::Knot &knot, const TPoint2D<float> &ref) const;
    void mapShapeToIslandUVSpace(IntrusivePointer<PathShape> shape, const TPoint2D<float> &ref) const;
    void mapPathToIslandUVSpace(IntrusivePointer<Path> path, const TPoint2D<float> &ref) const;
    void mapPointToIslandUVSpace(TPoint2D<float> &p, const TPoint2D<float> &ref) const;
    void mapKnotToIslandUVSpace(Path::Knot &knot, const TPoint2D<float> &ref) const;

    void paint(QPainter &painter) override;
    void dump() const;

private:
    struct Records
    {
        // The list owns its records, so a Records must not be copied: both copies would delete the
        // same segments.
        ~Records() { qDeleteAll(list); }
        QVector<UVSegment *> list;
        bool needsSort = true;
    };

    // Can be const because the clipper's constness does not reach through QSharedPointer.
    void sortRecords() const;

    IntrusivePointer<Layer> m_layer;
    // Shared by copies of the clipper; freed with the last of them.
    QSharedPointer<Records> m_records;
};

} // namespace Linewright
} // namespace Oberline
