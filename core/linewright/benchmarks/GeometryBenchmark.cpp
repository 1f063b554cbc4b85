// Hot paths of the geometry kernel over random segments. The inputs are plain
// point lists (four points per segment, then query points) made from a fixed
// seed, so the same data can be fed to another geometry library for comparison.

#include "BenchmarkInputs.h"

#include "geometry/Intersections.h"
#include "geometry/TCubicBezier.h"

#include <benchmark/benchmark.h>

namespace {

using namespace LWSceneBenchmarks;
using Oberline::Linewright::TCubicBezier;
using Oberline::Linewright::TPoint2D;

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
    state.counters["crossings/pair"] = benchmark::Counter(double(crossings) / double(state.iterations() * kSegments));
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
