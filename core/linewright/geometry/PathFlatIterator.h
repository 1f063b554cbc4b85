#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/Path.h"
#include "geometry/TPoint2D.h"

#include <QVector>

namespace Oberline {
namespace Linewright {

// Walks a path and stops at regular arc lengths, or wherever the entries of a
// length pattern end. Lengths are measured on 100 chords per segment.
class PathFlatIterator
{
public:
    PathFlatIterator(IntrusivePointer<Path> path, double spacing);
    PathFlatIterator(IntrusivePointer<Path> path, double scale, QVector<double> pattern, double offset);

    bool atEnd() const { return m_atEnd; }
    PathFlatIterator &operator++()
    {
        advance();
        return *this;
    }

    double parameter() const { return m_parameter; }
    TPoint2D<float> point() const;
    TPoint2D<float> tangent() const;
    // The polyline length of the whole path, independent of the walk.
    double length() const;

private:
    void initialize(IntrusivePointer<Path> path, double scale, QVector<double> pattern, double offset);
    void advance();
    int usedEntries() const { return m_pattern.size() & ~1; }

    IntrusivePointer<Path> m_path;
    double m_scale = 0.0;
    QVector<double> m_pattern;
    double m_offset = 0.0;
    double m_parameter = 0.0;
    double m_travelled = 0.0;
    double m_nextStop = 0.0;
    int m_patternIndex = 0;
    int m_segmentIndex = 0;
    int m_sampleIndex = 0;
    TPoint2D<float> m_previousSample;
    bool m_atEnd = false;
    bool m_firstSample = true;
};

} // namespace Linewright
} // namespace Oberline
