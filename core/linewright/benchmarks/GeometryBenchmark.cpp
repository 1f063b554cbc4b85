// Hot paths of the geometry kernel over random segments. The inputs are plain
// point lists (four points per segment, then query points) made from a fixed
// seed, so the same data can be fed to another geometry library for comparison.

#include "geometry/Intersections.h"
#include "geometry/TCubicBezier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Oberline::Linewright::TCubicBezier;
using Oberline::Linewright::TPoint2D;

struct PlainPoint
{
    double x;
    double y;
};

const std::uint32_t kSeed = 20240607u;
const int kSegments = 512;
const double kExtent = 1000.0;

// mt19937's sequence is fixed by the standard; the scaling is done by hand because
// the standard distributions differ between library implementations.
std::vector<PlainPoint> randomPoints(int count, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<PlainPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double x = gen() / 4294967296.0 * kExtent;
        const double y = gen() / 4294967296.0 * kExtent;
        points.push_back({x, y});
    }
    return points;
}

const std::vector<PlainPoint> &segmentPoints()
{
    static const std::vector<PlainPoint> points = randomPoints(4 * kSegments, kSeed);
    return points;
}

const std::vector<PlainPoint> &queryPoints()
{
    static const std::vector<PlainPoint> points = randomPoints(kSegments, kSeed + 1);
    return points;
}

std::vector<TCubicBezier<float>> segments()
{
    const std::vector<PlainPoint> &p = segmentPoints();
    std::vector<TCubicBezier<float>> result;
    for (int i = 0; i < kSegments; ++i) {
        auto pt = [&](int k) { return TPoint2D<float>(p[4 * i + k].x, p[4 * i + k].y); };
        result.emplace_back(pt(0), pt(1), pt(2), pt(3));
    }
    return result;
}

void BM_SegmentIntersection(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    std::size_t crossings = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            const auto found = Oberline::Linewright::findIntersections(segs[i], segs[(i + 1) % kSegments]);
            crossings += found.size();
            benchmark::DoNotOptimize(found.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
    state.counters["crossings/pair"] =
        benchmark::Counter(double(crossings) / double(state.iterations() * kSegments));
}
BENCHMARK(BM_SegmentIntersection);

void BM_ClosestPoint(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    const std::vector<PlainPoint> &q = queryPoints();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            double t = 0.0;
            const TPoint2D<float> p = segs[i].closestPointTo(TPoint2D<float>(q[i].x, q[i].y), &t);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ClosestPoint);

void BM_ArcLength(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            const double l = segs[i].length();
            benchmark::DoNotOptimize(l);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ArcLength);

} // namespace
