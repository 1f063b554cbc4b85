// Reading a large SVG document of many paths, side by side with librsvg's
// parse of the same bytes (rsvg_handle_new_from_data + rsvg_handle_close).
// BM_SVGRead_LW and BM_SVGRead_rsvg are the pair; the ratio is the figure.

// glib before Qt: Qt's "signals" keyword would break glib's headers.
#include <librsvg/rsvg.h>

#include "shapes/PathShape.h"
#include "svg/SVGReader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <random>

namespace {

using namespace Oberline::Linewright;

// About 5 MB: groups of filled and stroked paths with lines, cubics and arcs,
// made from a fixed seed.
const QByteArray &document(int *pathCount = nullptr)
{
    static int paths = 0;
    static const QByteArray bytes = [] {
        std::mt19937 gen(20261219u);
        auto coord = [&gen] { return QString::number((gen() % 100000) / 100.0, 'f', 2); };
        QByteArray out;
        out.reserve(5300000);
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" width=\"1000mm\" height=\"1000mm\" "
               "viewBox=\"0 0 1000 1000\">\n";
        int group = 0;
        while (out.size() < 5 * 1024 * 1024) {
            out += "<g id=\"g" + QByteArray::number(group++) + "\" transform=\"translate(1,2)\">\n";
            for (int i = 0; i < 50; ++i) {
                QString d = QStringLiteral("M") + coord() + QLatin1Char(',') + coord();
                for (int k = 0; k < 12; ++k) {
                    switch (gen() % 3) {
                    case 0:
                        d += QStringLiteral(" L") + coord() + QLatin1Char(',') + coord();
                        break;
                    case 1:
                        d += QStringLiteral(" C") + coord() + QLatin1Char(',') + coord() + QLatin1Char(',') + coord()
                             + QLatin1Char(',') + coord() + QLatin1Char(',') + coord() + QLatin1Char(',') + coord();
                        break;
                    default:
                        d += QStringLiteral(" A 20 30 15 0 1 ") + coord() + QLatin1Char(' ') + coord();
                        break;
                    }
                }
                d += QStringLiteral(" z");
                out += "<path d=\"" + d.toLatin1() + "\" fill=\"rgb(" + QByteArray::number(int(gen() % 256))
                       + ",20,30)\" stroke=\"#336699\" stroke-width=\"1.5\" fill-rule=\"evenodd\"/>\n";
                ++paths;
            }
            out += "</g>\n";
        }
        out += "</svg>\n";
        return out;
    }();
    if (pathCount)
        *pathCount = paths;
    return bytes;
}

int countPaths(const ShapeIP &s)
{
    int n = s->asPathShape() ? 1 : 0;
    for (const ShapeIP &c : s->shapes())
        n += countPaths(c);
    return n;
}

void BM_SVGRead_LW(benchmark::State &state)
{
    int expected = 0;
    const QByteArray &bytes = document(&expected);
    int read = 0;
    for (auto _ : state) {
        SVGReader reader;
        reader.addData(bytes);
        IntrusivePointer<Scene> scene(reader.readScene(false));
        benchmark::DoNotOptimize(scene.data());
        state.PauseTiming();
        read = countPaths(scene);
        state.ResumeTiming();
    }
    state.counters["paths"] = read;
    state.counters["expected"] = expected;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SVGRead_LW)->Unit(benchmark::kMillisecond);

void BM_SVGRead_rsvg(benchmark::State &state)
{
    const QByteArray &bytes = document();
    bool ok = true;
    for (auto _ : state) {
        GError *error = nullptr;
        RsvgHandle *handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8 *>(bytes.constData()),
                                                       gsize(bytes.size()), &error);
        // The parse the peer offers for data given at once; its newer stream
        // reading does the same work.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ok = handle && rsvg_handle_close(handle, &error) && ok;
#pragma GCC diagnostic pop
        if (error)
            g_error_free(error);
        if (handle)
            g_object_unref(handle);
    }
    state.counters["ok"] = ok ? 1 : 0;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SVGRead_rsvg)->Unit(benchmark::kMillisecond);

} // namespace
