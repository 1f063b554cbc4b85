/*
 * Walks a path by distance and reports each stop as a path parameter. initialize() turns offset
 * and pattern into the distance of the first stop, at or before the start of the path, and calls
 * advance() once, so a new iterator already stands on a stop or is at its end. advance() resumes
 * from the saved segment, sample and distance travelled and returns at the next stop. That state
 * describes the path as it was sampled, so the path must stay unchanged during a walk.
 */
#include "geometry/PathFlatIterator.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

const int kChordsPerSegment = 100;

} // namespace

PathFlatIterator::PathFlatIterator(IntrusivePointer<Path> path, double spacing)
{
    initialize(path, spacing, QVector<double>{1.0, 1.0}, 0.0);
}

PathFlatIterator::PathFlatIterator(IntrusivePointer<Path> path, double scale, QVector<double> pattern, double offset)
{
    initialize(path, scale, pattern, offset);
}

void PathFlatIterator::initialize(IntrusivePointer<Path> path, double scale, QVector<double> pattern, double offset)
{
    m_path = path;
    m_scale = scale;
    m_pattern = pattern;
    m_offset = offset;
    m_travelled = 0.0;
    m_nextStop = 0.0;
    m_patternIndex = 0;
    m_segmentIndex = 0;
    m_sampleIndex = 0;
    m_atEnd = false;
    m_firstSample = true;
    // NaN scales fail this test too.
    if (!(scale > 0.0) || !m_path)
        m_atEnd = true;
    const int m = usedEntries();
    double total = 0.0;
    for (int i = 0; i < m; ++i)
        total += m_pattern[i];
    // One entry alone leaves no used pair, hence a total of 0 and no stops. Past this test m is at
    // least 2, which the modulo operations rely on.
    if (!(std::abs(total) > 1e-12)) {
        m_atEnd = true;
        return;
    }
    // Negative entries would walk backwards for ever: such a pattern stops nothing.
    for (int i = 0; i < m; ++i) {
        if (!(m_pattern[i] >= 0.0)) {
            m_atEnd = true;
            return;
        }
    }
    if (m_atEnd)
        return;
    // With entries 4 and 2, offsets 5 and -1 both give phase 5; the loop below takes off 4 and
    // leaves 1 inside the second entry.
    double phase = offset - std::floor(offset / total) * total;
    if (!std::isfinite(phase))
        phase = 0.0;
    m_nextStop = phase;
    // At most one pass over the pattern: the phase lies within one period.
    for (int guard = 0; guard <= m && m_nextStop >= m_pattern[m_patternIndex]; ++guard) {
        m_nextStop -= m_pattern[m_patternIndex];
        m_patternIndex = (m_patternIndex + 1) % m;
    }
    // The current entry began before the path did: a remainder of 1 at scale 2 puts its start at
    // -2.
    m_nextStop = -scale * m_nextStop;
    advance();
}

void PathFlatIterator::advance()
{
    if (m_atEnd)
        return;
    const int n = m_path->numSegments();
    if (m_segmentIndex >= n) {
        m_atEnd = true;
        return;
    }
    const int m = usedEntries();
    for (; m_segmentIndex < n; ++m_segmentIndex) {
        const TCubicBezier<float> c = m_path->segment(m_segmentIndex);
        for (int k = m_sampleIndex; k <= kChordsPerSegment; ++k) {
            const TPoint2D<float> q = c.pointAtParameter(double(k) / kChordsPerSegment);
            if (!m_firstSample) {
                const double d = (q - m_previousSample).length();
                // An infinite chord would hold every further stop.
                if (std::isinf(d)) {
                    m_atEnd = true;
                    return;
                }
                // Strictly greater, so a stop exactly on the chord's end waits for the next chord,
                // and one exactly on the path's end is not reported.
                if (m_travelled + d > m_nextStop) {
                    // Interpolates inside chord k: a stop 0.05 into a chord of 0.1 at k = 3 gives
                    // (0.5 + 2) / 100 = 0.025.
                    double t = d == 0.0 ? double(k) / kChordsPerSegment
                                        : ((m_nextStop - m_travelled) / d + (k - 1)) / kChordsPerSegment;
                    if (t < 0.0)
                        t = 0.0;
                    m_parameter = m_segmentIndex + t;
                    m_nextStop += m_pattern[m_patternIndex] * m_scale;
                    m_patternIndex = (m_patternIndex + 1) % m;
                    if (m_nextStop >= m_travelled + d) {
                        m_travelled += d;
                        m_previousSample = q;
                        m_sampleIndex = k + 1;
                    } else {
                        // The next stop falls on this same chord, so sample and distance stay put
                        // and the next call measures it again.
                        m_sampleIndex = k;
                    }
                    return;
                }
                m_travelled += d;
            }
            m_previousSample = q;
            m_sampleIndex = k + 1;
            m_firstSample = false;
        }
        m_sampleIndex = 0;
    }
    m_atEnd = true;
}

TPoint2D<float> PathFlatIterator::point() const
{
    return m_path ? m_path->pointAtParameter(m_parameter) : TPoint2D<float>::Zero;
}

TPoint2D<float> PathFlatIterator::tangent() const
{
    return m_path ? m_path->tangentAtParameter(m_parameter) : TPoint2D<float>::Zero;
}

double PathFlatIterator::length() const
{
    if (!m_path)
        return 0.0;
    double sum = 0.0;
    bool first = true;
    TPoint2D<float> previous;
    const int n = m_path->numSegments();
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<float> c = m_path->segment(i);
        for (int k = 0; k <= kChordsPerSegment; ++k) {
            const TPoint2D<float> q = c.pointAtParameter(double(k) / kChordsPerSegment);
            if (!first)
                sum += (q - previous).length();
            previous = q;
            first = false;
        }
    }
    return sum;
}

} // namespace Linewright
} // namespace Oberline
