// Flattening of the same fixed-seed cubics by the kernel and by cairo at one
// tolerance. The figures are the time ratio of BM_FlattenCubics_LW and
// BM_FlattenCubics_cairo and their counters: polyline vertices per cubic (after
// the start point, the end point included) and the largest distance of the
// exact curve from each side's polyline, measured here on dense samples.

#include "BenchmarkInputs.h"

#include <cairo.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace LWSceneBenchmarks;
using Oberline::Linewright::TCubicBezier;
using Oberline::Linewright::TPoint2D;

const double kTolerance = 0.25;
const int kDeviationSamples = 1000;

double distanceToChord(const PlainPoint &p, const PlainPoint &a, const PlainPoint &b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The exact curve in double against a polyline that starts at its start point.
double deviation(const TCubicBezier<float> &c, const std::vector<PlainPoint> &polyline)
{
    const TCubicBezier<double> d(TPoint2D<double>(c.p0.x, c.p0.y), TPoint2D<double>(c.p1.x, c.p1.y),
                                 TPoint2D<double>(c.p2.x, c.p2.y), TPoint2D<double>(c.p3.x, c.p3.y));
    double worst = 0.0;
    for (int k = 0; k <= kDeviationSamples; ++k) {
        const TPoint2D<double> q = d.pointAtParameter(double(k) / kDeviationSamples);
        const PlainPoint p{q.x, q.y};
        double nearest = 1e300;
        for (size_t i = 0; i + 1 < polyline.size(); ++i)
            nearest = std::min(nearest, distanceToChord(p, polyline[i], polyline[i + 1]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

std::vector<PlainPoint> lwPolyline(const TCubicBezier<float> &c, QVector<TPoint2D<float>> &points)
{
    points.clear();
    c.flatten(points, kTolerance);
    std::vector<PlainPoint> out{{c.p0.x, c.p0.y}};
    for (const TPoint2D<float> &p : points)
        out.push_back({p.x, p.y});
    out.push_back({c.p3.x, c.p3.y});
    return out;
}

struct Cairo
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t *cr = cairo_create(surface);
    Cairo() { cairo_set_tolerance(cr, kTolerance); }
    ~Cairo()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Cairo(const Cairo &) = delete;
    Cairo &operator=(const Cairo &) = delete;

    cairo_path_t *flatten(const TCubicBezier<float> &c)
    {
        cairo_new_path(cr);
        cairo_move_to(cr, c.p0.x, c.p0.y);
        cairo_curve_to(cr, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
        return cairo_copy_path_flat(cr);
    }
};

// The points of a flat path, its move-to first.
std::vector<PlainPoint> cairoPolyline(const cairo_path_t *path)
{
    std::vector<PlainPoint> out;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t &h = path->data[i];
        if (h.header.type == CAIRO_PATH_MOVE_TO || h.header.type == CAIRO_PATH_LINE_TO)
            out.push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
    }
    return out;
}

void BM_FlattenCubics_LW(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> cubics = segments();
    QVector<TPoint2D<float>> points;
    for (auto _ : state) {
        for (const TCubicBezier<float> &c : cubics) {
            points.clear();
            c.flatten(points, kTolerance);
            benchmark::DoNotOptimize(points.constData());
        }
    }
    double vertices = 0.0, worst = 0.0;
    for (const TCubicBezier<float> &c : cubics) {
        const std::vector<PlainPoint> polyline = lwPolyline(c, points);
        vertices += double(polyline.size() - 1);
        worst = std::max(worst, deviation(c, polyline));
    }
    state.counters["points_per_cubic"] = vertices / double(cubics.size());
    state.counters["max_deviation"] = worst;
    state.SetItemsProcessed(state.iterations() * std::int64_t(cubics.size()));
}
BENCHMARK(BM_FlattenCubics_LW);

void BM_FlattenCubics_cairo(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> cubics = segments();
    Cairo cairo;
    for (auto _ : state) {
        for (const TCubicBezier<float> &c : cubics) {
            cairo_path_t *path = cairo.flatten(c);
            benchmark::DoNotOptimize(path->data);
            cairo_path_destroy(path);
        }
    }
    double vertices = 0.0, worst = 0.0;
    for (const TCubicBezier<float> &c : cubics) {
        cairo_path_t *path = cairo.flatten(c);
        const std::vector<PlainPoint> polyline = cairoPolyline(path);
        cairo_path_destroy(path);
        vertices += double(polyline.size() - 1);
        worst = std::max(worst, deviation(c, polyline));
    }
    state.counters["points_per_cubic"] = vertices / double(cubics.size());
    state.counters["max_deviation"] = worst;
    state.SetItemsProcessed(state.iterations() * std::int64_t(cubics.size()));
}
BENCHMARK(BM_FlattenCubics_cairo);

} // namespace
