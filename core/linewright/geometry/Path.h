#pragma once

#include "geometry/HitContext.h"
#include "geometry/HitInfo.h"
#include "geometry/IntrusivePointer.h"
#include "geometry/TCubicBezier.h"
#include "geometry/TPoint2D.h"
#include "geometry/UniquePointer.h"

#include "Hash.h"

#include <QFlags>
#include <QPainterPath>
#include <QRectF>
#include <QSharedData>
#include <QTransform>
#include <QVector>

namespace Oberline {
namespace Linewright {

class Arc;
class PathIterator;
class SegmentIterator;

// An ordered list of knots, open or closed; consecutive knots span one cubic
// segment. Shared through IntrusivePointer<Path>; a path parameter is segment
// index + local curve parameter (2.25 is 0.25 on segment 2).
class Path : public QSharedData
{
public:
    class Knot
    {
    public:
        enum Type : quint32
        {
            Corner = 0,
            Cusp = 1,
            Smooth = 2,
            Symmetric = 3,
            Seam = 4
        };
        enum Selection : quint32
        {
            KnotSelected = 1,
            InSelected = 2,
            OutSelected = 4
        };
        enum Index
        {
            In = 0,
            Point = 1,
            Out = 2
        };

        Knot()
            : m_flags(Symmetric)
        {
        }
        explicit Knot(const TPoint2D<float> &p)
            : point(p)
            , in(p)
            , out(p)
            , m_flags(Corner)
        {
        }

        TPoint2D<float> position(int index) const;
        void setPosition(int index, const TPoint2D<float> &p);
        void setPoints(const TPoint2D<float> &inHandle, const TPoint2D<float> &knotPoint,
                       const TPoint2D<float> &outHandle);
        // Moves one position with the coupling of the knot's type.
        void movePoint(int index, const TPoint2D<float> &p);
        void retractTangent(int index);
        void reverse();
        void transform(const QTransform &m);

        Type type() const { return static_cast<Type>(m_flags & 7u); }
        void setType(quint32 type) { m_flags = (m_flags & ~7u) | (type & 7u); }
        void calculateType();

        quint32 selection() const { return (m_flags >> 3) & 7u; }
        void setSelection(quint32 selection) { m_flags = (m_flags & 7u) | ((selection & 7u) << 3); }
        bool isSelected() const { return selection() & KnotSelected; }
        bool isInSelected() const { return selection() & InSelected; }
        void setInSelected(bool on)
        {
            setSelection(on ? selection() | InSelected : selection() & ~quint32(InSelected));
        }
        bool isOutSelected() const { return selection() & OutSelected; }
        void setOutSelected(bool on)
        {
            setSelection(on ? selection() | OutSelected : selection() & ~quint32(OutSelected));
        }

        TPoint2D<float> point;
        TPoint2D<float> in;
        TPoint2D<float> out;

    private:
        quint32 m_flags;
    };

    enum CloseFlagsEnum
    {
        MergeEnds = 1,
        KeepClosingCurve = 2
    };
    Q_DECLARE_FLAGS(CloseFlags, CloseFlagsEnum)

    Path();
    Path(const Path &other);
    ~Path();

    static UniquePointer<Path> create();
    UniquePointer<Path> clone() const;

    // Index rule: clamped to [0, n - 1] on open paths, wrapped on closed ones.
    int knotIndex(int i) const;

    int numKnots() const { return m_knots.size(); }
    QVector<Knot> knots() const { return m_knots; }
    void setKnots(const QVector<Knot> &knots);
    const Knot &knot(int i) const;
    const Knot &operator[](int i) const { return knot(i); }
    // Writable access does not clear the caches: call invalidate() after editing.
    Knot &operator[](int i);
    const Knot &nextKnot(int i) const { return knot(i + 1); }
    const Knot &previousKnot(int i) const { return knot(i - 1); }
    const Knot &firstKnot() const;
    const Knot &lastKnot() const;

    void addKnot(const Knot &knot);
    void addPoint(const TPoint2D<float> &p);
    void insertKnot(int index, const Knot &knot);
    void removeKnot(int index);
    void replaceKnots(int index, int count, const QVector<Knot> &knots);
    void clear();

    void setKnot(int i, const Knot &knot);
    void setKnotPosition(int i, int index, const TPoint2D<float> &p);
    void setKnotHandle(int i, int index, const TPoint2D<float> &p);
    void setKnotType(int i, quint32 type);
    TPoint2D<float> knotPosition(int i, int index) const;

    void setKnotSelected(int i, bool on);
    bool isKnotSelected(int i) const;
    void setAllKnotsSelected(bool on);
    void setSegmentSelected(int i, bool on);
    bool isSegmentSelected(int i) const;

    int numSegments() const;
    TCubicBezier<float> segment(int i) const;
    void setSegment(int i, const TCubicBezier<float> &c);
    void addSegment(const TCubicBezier<float> &c, bool close);

    bool isClosed() const { return m_closed; }
    void setClosed(bool closed, CloseFlags flags = CloseFlags());

    void reverse();
    void transform(const QTransform &m);
    QRectF boundingBox() const;
    Oberline::Base::Hash hash() const;
    QPainterPath toPainterPath() const;
    bool isClockwise() const;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) const;
    void invalidate();

    PathIterator begin() const;
    PathIterator end(bool includeClosingKnot = false) const;
    PathIterator insert(PathIterator it, const Knot &knot);
    PathIterator erase(PathIterator it);
    PathIterator erase(PathIterator first, PathIterator last);
    SegmentIterator beginSegments() const;
    SegmentIterator endSegments() const;

    // Editing: retracts knot i's out handle and knot i + 1's in handle.
    void straightenSegment(int i);
    // Splits segment i at curve parameter t with a new knot; the shape is unchanged.
    void insertKnot(int i, double t);
    // Drags the curve point at t of segment i to p (0.05 <= t <= 0.95 only).
    void adjustSegment(int i, double t, const TPoint2D<float> &p);
    void smoothSegment(int i);
    // Automatic handles from the neighbours, a third of the distance each.
    void smooth();
    // Turns each knot's two handles into one straight line, keeping their lengths.
    void smoothTangents();
    // Fuses the two end knots of segment i (0 <= i < numSegments) into one.
    void mergeKnots(int i);
    void mergeCloseKnots(float tolerance);

    // Builders: each appends knots and leaves the closed flag alone.
    void addCircle(const TPoint2D<float> &centre, double radius);
    void addCircle(const TPoint2D<float> &centre, const TPoint2D<float> &pointOnCircle);
    void addEllipse(double x, double y, double w, double h);
    void addRectangle(double x, double y, double w, double h);
    void addRoundRectangle(double x, double y, double w, double h, double rx, double ry);
    void addPolygon(const TPoint2D<float> &centre, const TPoint2D<float> &firstVertex, int n);
    void addArc(const Arc &arc);
    void addArc(const TPoint2D<float> &start, const TPoint2D<float> &tangent, const TPoint2D<float> &end);
    void addArc(const TPoint2D<float> &tangent, const TPoint2D<float> &end);

    void append(IntrusivePointer<Path> other, bool join);
    void appendReversed(IntrusivePointer<Path> other);
    void prepend(IntrusivePointer<Path> other);

    UniquePointer<Path> subPath(double t0, double t1) const;
    UniquePointer<Path> forwardSubPath(double t0, double t1) const;

    TPoint2D<float> pointAtParameter(double t) const;
    TPoint2D<float> tangentAtParameter(double t) const;
    TPoint2D<float> normalAtParameter(double t) const;
    double length() const;
    double lengthAtParameter(double t) const;
    double parameterAtLength(double length) const;
    TPoint2D<float> closestPointTo(const TPoint2D<float> &p, double *parameter) const;

    TPoint2D<float> outDirectionAt(int i) const;
    TPoint2D<float> inDirectionAt(int i) const;
    TPoint2D<float> directionAtStart() const;
    TPoint2D<float> directionAtEnd() const;
    double turningAngle(int i) const;

    // An open path counts as closed by a straight line back to its first knot.
    int windingNumber(const TPoint2D<float> &p) const;
    bool contains(const TPoint2D<float> &p, Qt::FillRule rule) const;

protected:
    Path *virtualClone() const;

private:
    friend class PathIterator;

    QVector<Knot> m_knots;
    bool m_closed = false;
    mutable bool m_boundsValid = false;
    mutable QRectF m_bounds;
    mutable bool m_hashValid = false;
    mutable Oberline::Base::Hash m_hashValue;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Path::CloseFlags)

// Knot classification, on the handles relative to the knot's point.
bool isCorner(const Path::Knot &k);
bool isSmooth(const Path::Knot &k);
bool isSymmetric(const Path::Knot &k);
bool isCusp(const Path::Knot &k);

// Walks the knots; an index at or past the end yields knot 0, so a closed path
// iterated to end(true) visits its first knot again last.
class PathIterator
{
public:
    PathIterator(const Path *path = nullptr, int index = 0)
        : m_path(path)
        , m_index(index)
    {
    }

    const Path::Knot &operator*() const;
    const Path::Knot *operator->() const { return &**this; }
    PathIterator &operator++()
    {
        ++m_index;
        return *this;
    }
    PathIterator operator++(int)
    {
        PathIterator old = *this;
        ++m_index;
        return old;
    }
    PathIterator &operator--()
    {
        --m_index;
        return *this;
    }
    PathIterator operator--(int)
    {
        PathIterator old = *this;
        --m_index;
        return old;
    }
    bool operator==(const PathIterator &o) const { return m_path == o.m_path && m_index == o.m_index; }
    bool operator!=(const PathIterator &o) const { return !(*this == o); }

    int index() const { return m_index; }
    const Path *path() const { return m_path; }

private:
    const Path *m_path;
    int m_index;
};

// Walks the segments; the held cubic is a copy, editing it leaves the path alone.
class SegmentIterator
{
public:
    SegmentIterator(const Path *path = nullptr, int index = 0)
        : m_path(path)
        , m_index(index)
    {
    }

    TCubicBezier<float> &operator*() const;
    TCubicBezier<float> *operator->() const { return &**this; }
    SegmentIterator &operator++()
    {
        ++m_index;
        return *this;
    }
    SegmentIterator operator++(int)
    {
        SegmentIterator old = *this;
        ++m_index;
        return old;
    }
    SegmentIterator &operator--()
    {
        --m_index;
        return *this;
    }
    SegmentIterator operator--(int)
    {
        SegmentIterator old = *this;
        --m_index;
        return old;
    }
    bool operator==(const SegmentIterator &o) const { return m_path == o.m_path && m_index == o.m_index; }
    bool operator!=(const SegmentIterator &o) const { return !(*this == o); }

    int index() const { return m_index; }

private:
    const Path *m_path;
    int m_index;
    mutable TCubicBezier<float> m_cubic;
};

// A clone of a (closed flag included) with b's knots appended unjoined.
IntrusivePointer<Path> operator+(IntrusivePointer<Path> a, IntrusivePointer<Path> b);

// Contour lists, read with one fill rule over the summed winding numbers.
int windingNumber(const QVector<IntrusivePointer<Path>> &paths, const TPoint2D<float> &p);
bool contains(const QVector<IntrusivePointer<Path>> &paths, const TPoint2D<float> &p, Qt::FillRule rule);
bool contains(const QVector<IntrusivePointer<Path>> &paths, const Path *inner, Qt::FillRule rule);
bool contains(IntrusivePointer<Path> outer, IntrusivePointer<Path> inner, Qt::FillRule rule);
bool intersects(IntrusivePointer<Path> a, IntrusivePointer<Path> b, bool closeBoth);

} // namespace Linewright
} // namespace Oberline
