#pragma once

// Plain-number inputs of the kernel benchmarks, made from fixed seeds so the same
// data can be fed to another geometry library in the same run.

#include "geometry/TCubicBezier.h"

#include <cstdint>
#include <random>
#include <vector>

namespace LWSceneBenchmarks {

struct PlainPoint
{
    double x;
    double y;
};

const std::uint32_t kSeed = 20240607u;
const int kSegments = 512;
const double kExtent = 1000.0;

// mt19937's sequence is fixed by the standard; the scaling is done by hand because
// the standard distributions differ between library implementations. Values are
// rounded to float so both sides see exactly the stored geometry.
inline double unit(std::mt19937 &gen)
{
    return gen() / 4294967296.0;
}

inline std::vector<PlainPoint> randomPoints(int count, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<PlainPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double x = float(unit(gen) * kExtent);
        const double y = float(unit(gen) * kExtent);
        points.push_back({x, y});
    }
    return points;
}

inline const std::vector<PlainPoint> &segmentPoints()
{
    static const std::vector<PlainPoint> points = randomPoints(4 * kSegments, kSeed);
    return points;
}

inline const std::vector<PlainPoint> &queryPoints()
{
    static const std::vector<PlainPoint> points = randomPoints(kSegments, kSeed + 1);
    return points;
}

inline std::vector<Oberline::Linewright::TCubicBezier<float>> segments()
{
    using Oberline::Linewright::TPoint2D;
    const std::vector<PlainPoint> &p = segmentPoints();
    std::vector<Oberline::Linewright::TCubicBezier<float>> result;
    for (int i = 0; i < kSegments; ++i) {
        auto pt = [&](int k) { return TPoint2D<float>(p[4 * i + k].x, p[4 * i + k].y); };
        result.emplace_back(pt(0), pt(1), pt(2), pt(3));
    }
    return result;
}

} // namespace LWSceneBenchmarks
