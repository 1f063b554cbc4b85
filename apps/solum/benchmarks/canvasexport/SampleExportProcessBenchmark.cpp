// The sample's export as a person runs it: the script runner opening the
// sample project and exporting its three variations as PNG, a whole process,
// against rsvg-convert and Inkscape turning the same sheet, written as one SVG
// a variation, into PNG, one process a variation. The three run in rounds
// whose order turns each round, so all meet the same load. The figures are per
// variation: medians, minima and maxima of the rounds, and our median over
// each peer's. A peer that is not installed is named in the label and left
// out; neither is needed to build or to run the rest. With HUELOOM_BENCH_KEEP
// set, the folder with the sheets and every image stays for a look.
//
// Everything runs on four cores (the first four this process may use, with
// llvmpipe's threads set to match), and the CPU time of each side's
// processes and the load average are given beside the times, since a loaded
// machine stretches the times but not the CPU time.
//
// BM_ManyVariationsByCores: the sample sheet in 30 variations exported in one
// call, on 1, 2, 4 and 8 cores; the call's own time and CPU time per
// variation, without the process's start.
#include "../common/MachineLoad.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Measures exports from outside, by starting programs through runProcess and waiting for them one
// at a time. BM_SampleExportBesidePeers first runs the sample script once, cuts the product view
// out of the images it wrote to build matching SVG sheets, then times a list of Side entries in
// rounds. BM_ManyVariationsByCores instead reads the times that its script prints. Both hold a
// Cores object for their whole run, so the processes they start inherit its restriction, and both
// rely on Run::error carrying the program's output on success too.
constexpr int kVariations = 3;

// What the sample script puts on its sheet, in its own words: swatch names,
// the variations' palettes, the items' places (pixels on a 1240 x 874 sheet).
const char *const kSwatchNames[] = {"Body", "Cap", "Ground", "Accent"};
// Runs parallel to kSwatchNames and to Palette::colours: index k means the same swatch in all
// three, so they must be reordered together.
const char *const kUses[] = {"flask body", "cap", "artwork ground", "stripe and ring"};
struct Palette
{
    const char *name;
    const char *colours[4];
};
const Palette kPalettes[kVariations] = {{"Coral", {"#d9503a", "#f2cc8c", "#fbede4", "#7a2e22"}},
                                        {"Meadow", {"#3c9a47", "#edede2", "#eaf4e4", "#1f5128"}},
                                        {"Ocean", {"#2255cc", "#c4cad2", "#e4ecf8", "#14285c"}}};
// Used twice, to cut the view out of our exported image and to place it in the SVG, so it holds
// only while the export has the sheet's 1240 x 874 pixels. It spans x 616 to 1192 and y 150 to
// 474.
const QRect kProduct(616, 150, 576, 324);

// The outcome of one process. On failure error holds a message; on success it holds the full
// output, which callers search for result lines.
struct Run
{
    bool ok = false;
    QString error;
};

Run runProcess(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Puts standard error in the same stream as standard output, so a failure message includes
    // both and the callers' searches see both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run run;
    // A negative timeout waits without limit; false here means the program could not be launched,
    // for example because the path is wrong.
    if (!process.waitForStarted(-1)) {
        run.error = program + QStringLiteral(" did not start");
        return run;
    }
    // Waits without the default limit of 30 seconds, which a slow export could exceed. It also
    // reaps the child, and until that happens its CPU time is missing from childrenCpuSeconds().
    process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        run.error = program + QStringLiteral(" failed: ") + output.left(400);
    else
        run.error = output;
    return run;
}

// The sheet of one variation as SVG: the texts, the artwork in the palette's
// colours, the swatches and the table as vector shapes; the 3D view, a raster
// in any form, is our export's own pixels there.
QByteArray sheetSvg(const Palette &palette, const QImage &productView)
{
    // The view is embedded in the SVG as PNG data, so the peers have no second file to find. The
    // inner block closes the buffer before the bytes are read.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        productView.save(&buffer, "PNG");
    }
    const auto c = [&](int k) { return QString::fromLatin1(palette.colours[k]); };
    QString svg;
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"1240\" height=\"874\" viewBox=\"0 0 1240 874\" font-family=\"DejaVu Sans\">\n"
                          "<rect width=\"1240\" height=\"874\" fill=\"#ffffff\"/>\n");
    svg += QStringLiteral("<text x=\"48\" y=\"94\" font-size=\"60\">Flask in %1</text>\n")
               .arg(QString::fromLatin1(palette.name));
    // The nested viewBox scales the artwork's 500 units to 520 pixels, a factor of 1.04: the
    // circle of radius 200 is drawn at 208, centred on x = 48 + 250 * 1.04 = 308. The four colours
    // are filled by number, not by order of appearance: %1 body, %2 cap, %3 ground, %4 accent.
    svg += QStringLiteral("<svg x=\"48\" y=\"150\" width=\"520\" height=\"520\" viewBox=\"0 0 500 500\">\n"
                          "<rect x=\"0\" y=\"0\" width=\"500\" height=\"500\" fill=\"%3\"/>\n"
                          "<circle cx=\"250\" cy=\"270\" r=\"200\" fill=\"none\" stroke=\"%4\" stroke-width=\"14\"/>\n"
                          "<path fill=\"%1\" d=\"M215 120 L285 120 L285 175 C355 205 390 250 390 320 C390 400 330 440 "
                          "250 440 C170 440 110 400 110 320 C110 250 145 205 215 175 Z\"/>\n"
                          "<rect x=\"112\" y=\"300\" width=\"276\" height=\"36\" fill=\"%4\"/>\n"
                          "<rect x=\"200\" y=\"70\" width=\"100\" height=\"56\" rx=\"14\" fill=\"%2\"/>\n</svg>\n")
               .arg(c(0), c(1), c(2), c(3));
    // The href attribute is left open here; the next statement appends the encoded image and
    // closes it, which keeps that long text out of the arg() replacements.
    svg += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" xlink:href=\"data:image/png;base64,")
               .arg(kProduct.x())
               .arg(kProduct.y())
               .arg(kProduct.width())
               .arg(kProduct.height());
    svg += QString::fromLatin1(png.toBase64()) + QStringLiteral("\"/>\n");
    for (int k = 0; k < 4; ++k) {
        // Four cells of 144 pixels share the product view's width of 576, each swatch 86 wide and
        // centred. For k = 3, x is 1077 and the label's centre 1120, the middle of the cell from
        // 1048 to 1192.
        const int x = 645 + 144 * k;
        svg += QStringLiteral("<rect x=\"%1\" y=\"500\" width=\"86\" height=\"85\" fill=\"%2\"/>\n"
                              "<text x=\"%3\" y=\"604\" font-size=\"20\" text-anchor=\"middle\">%4</text>\n")
                   .arg(x)
                   .arg(c(k))
                   .arg(x + 43)
                   .arg(QString::fromLatin1(kSwatchNames[k]));
    }
    // The half-pixel offsets centre a stroke of width 1 on a pixel, so it fills one row or column
    // instead of being smeared over two.
    svg += QStringLiteral("<g fill=\"none\" stroke=\"#000000\" stroke-width=\"1\">"
                          "<rect x=\"616.5\" y=\"636.5\" width=\"575\" height=\"199\"/>");
    // Four inner lines divide the 200 pixel height into a header and four rows of 40. The marker
    // is followed by a literal .5, so row 1 gives 676.5.
    for (int row = 1; row < 5; ++row)
        svg += QStringLiteral("<line x1=\"616\" y1=\"%1.5\" x2=\"1192\" y2=\"%1.5\"/>").arg(636 + 40 * row);
    // Two inner lines make three columns of 192: x is 808.5 and 1000.5.
    for (int column = 1; column < 3; ++column)
        svg += QStringLiteral("<line x1=\"%1.5\" y1=\"636\" x2=\"%1.5\" y2=\"836\"/>").arg(616 + 192 * column);
    svg += QStringLiteral("</g>\n<g font-size=\"24\" text-anchor=\"middle\">\n");
    const QStringList header = {QStringLiteral("Swatch"), QStringLiteral("Colour"), QStringLiteral("Used for")};
    // Text is anchored at the column centres, 616 + 96 = 712 and then 192 further each time, so
    // the last is at 1096.
    for (int column = 0; column < 3; ++column)
        svg += QStringLiteral("<text x=\"%1\" y=\"665\" font-weight=\"bold\">%2</text>")
                   .arg(712 + 192 * column)
                   .arg(header.at(column));
    // Baselines go on from the header's 665 in steps of 40: 705 for the first row, 825 for the
    // last, which is still above the table's lower edge at 836.
    for (int row = 0; row < 4; ++row) {
        const QStringList cells
            = {QString::fromLatin1(kSwatchNames[row]), c(row).toUpper(), QString::fromLatin1(kUses[row])};
        for (int column = 0; column < 3; ++column)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\">%3</text>")
                       .arg(712 + 192 * column)
                       .arg(705 + 40 * row)
                       .arg(cells.at(column));
    }
    svg += QStringLiteral("\n</g>\n</svg>\n");
    return svg.toUtf8();
}

// The CPU time of the children waited for so far, in seconds.
double childrenCpuSeconds()
{
    // The total only grows and counts children that have ended and been waited for, so callers
    // take the difference of two readings around the work they measure.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// This process and its children on the first cores it may use, with the
// rasteriser's threads to match; undone when it goes. Fewer cores than asked
// when the machine has fewer.
class Cores
{
public:
    // Picks from the CPUs already allowed, which need not start at 0 or be adjacent: with 2, 3, 6,
    // 7 and 8 allowed and 4 wanted, it takes 2, 3, 6 and 7. The mask applies to the calling thread
    // and is inherited by processes started from it afterwards, so the object must exist before
    // they are launched.
    explicit Cores(int wanted)
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu = 0; cpu < CPU_SETSIZE && m_count < wanted; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &chosen);
                ++m_count;
            }
        }
        sched_setaffinity(0, sizeof chosen, &chosen);
    }
    ~Cores() { sched_setaffinity(0, sizeof m_before, &m_before); }
    int count() const { return m_count; }
    // Takes the environment by value and returns the changed copy; it has to be passed to
    // runProcess, as this process's own environment is left alone.
    QProcessEnvironment environment(QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("LP_NUM_THREADS"), QString::number(m_count));
        return environment;
    }

private:
    // The mask found at construction, which the destructor puts back, so one benchmark's
    // restriction does not carry over into the next.
    cpu_set_t m_before;
    // The number of CPUs really chosen, which may be lower than asked; it is also the thread count
    // given to the rasteriser.
    int m_count = 0;
};

// Sorts its own copy, so the caller's rounds stay in order. Seven values give the one at index 3;
// an even count gives the upper of the middle two, and an empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// One contestant. Each successful round adds one entry to both lists, so equal indices belong to
// the same round.
struct Side
{
    QString name;
    std::function<double()> run; // seconds a variation, negative on failure
    std::vector<double> times;
    std::vector<double> cpuTimes; // CPU seconds a variation of its processes
};

void BM_SampleExportBesidePeers(benchmark::State &state)
{
    const QString runner = QStringLiteral(HUELOOM_SCRIPT_RUNNER);
    const QString script = QStringLiteral(HUELOOM_SAMPLE_SCRIPT);
    QTemporaryDir work;
    work.setAutoRemove(!qEnvironmentVariableIsSet("HUELOOM_BENCH_KEEP"));
    const Cores cores(4);
    QProcessEnvironment environment = cores.environment(QProcessEnvironment::systemEnvironment());
    // Points temporary files of the started programs at the work folder, so they are removed or
    // kept along with it.
    environment.insert(QStringLiteral("TMPDIR"), work.path());

    // The sample project, built and exported once outside the timing.
    const Run built = runProcess(runner, {script}, environment);
    if (!built.ok) {
        state.SkipWithError(built.error.toUtf8().constData());
        return;
    }
    QString project;
    // The script reports the project's folder in its output; 24 is the length of the prefix
    // searched for. If several lines match, the last one counts, and trimming drops a trailing
    // carriage return.
    for (const QString &line : built.error.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Sample project saved in ")))
            project = line.mid(24).trimmed();
    if (project.isEmpty()) {
        state.SkipWithError("the sample script did not say where it saved the project");
        return;
    }
    const QString firstExport = project + QStringLiteral("/Export");
    QStringList svgs;
    for (const Palette &palette : kPalettes) {
        // The null test covers both a missing and an unreadable image. The file name is built from
        // the palette's name, so the names in kPalettes must match those the script gives its
        // variations.
        const QImage image(QStringLiteral("%1/Sample_Card_%2.png").arg(firstExport, QString::fromLatin1(palette.name)));
        if (image.isNull()) {
            state.SkipWithError("the sample's first export has no image of a variation");
            return;
        }
        const QString path = QStringLiteral("%1/%2.svg").arg(work.path(), QString::fromLatin1(palette.name));
        QFile file(path);
        // The file is closed when this pass of the loop ends, so the sheet is complete on disk
        // before a peer opens it.
        if (!file.open(QIODevice::WriteOnly) || file.write(sheetSvg(palette, image.copy(kProduct))) < 0) {
            state.SkipWithError("cannot write the sheets as SVG");
            return;
        }
        svgs << path;
    }

    // The lambdas below capture round and failure by reference. The current round goes into each
    // output name, so a file left by an earlier round cannot pass for a new one.
    int round = 0;
    QString failure;
    // Turns a whole side's run into seconds per variation: 6 s for the three becomes 2. A failed
    // body gives -1, which the round loop recognises by its sign.
    const auto timed = [&](const std::function<bool()> &body) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = body();
        return ok ? double(timer.nsecsElapsed()) * 1e-9 / kVariations : -1.0;
    };
    std::vector<Side> sides;
    // Our side must stay first in the list: the iteration time and the ratios below take it from
    // sides.front(). Its lambda, like the peers', refers to locals of this function and must not
    // outlive them.
    sides.push_back({QStringLiteral("ours"),
                     [&] {
                         const QString output = QStringLiteral("%1/ours%2").arg(work.path()).arg(round);
                         return timed([&] {
                             const Run run = runProcess(runner, {script, project, output}, environment);
                             if (!run.ok)
                                 failure = run.error;
                             // A normal exit is not enough; the new folder must also hold one PNG
                             // for each variation.
                             return run.ok && QDir(output).entryList({QStringLiteral("*.png")}).size() == kVariations;
                         });
                     },
                     {},
                     {}});
    QStringList missing;
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (!rsvg.isEmpty())
        sides.push_back(
            {QStringLiteral("rsvg"),
             [&] {
                 return timed([&] {
                     for (int v = 0; v < kVariations; ++v) {
                         const QString output = QStringLiteral("%1/rsvg%2_%3.png").arg(work.path()).arg(round).arg(v);
                         const Run run = runProcess(rsvg, {QStringLiteral("-o"), output, svgs.at(v)}, environment);
                         // The output file is checked as well as the exit code, so a converter
                         // that reports success without writing an image still fails the round.
                         if (!run.ok || !QFileInfo::exists(output)) {
                             failure = run.error;
                             return false;
                         }
                     }
                     return true;
                 });
             },
             {},
             {}});
    else
        missing << QStringLiteral("rsvg-convert is not installed (Debian package librsvg2-bin): its side is left out");
    const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
    // Inkscape keeps its preferences under HOME: a folder of the run's own.
    QProcessEnvironment inkscapeEnvironment = environment;
    inkscapeEnvironment.insert(QStringLiteral("HOME"), work.path());
    if (!inkscape.isEmpty())
        sides.push_back({QStringLiteral("inkscape"),
                         [&] {
                             return timed([&] {
                                 for (int v = 0; v < kVariations; ++v) {
                                     const QString output
                                         = QStringLiteral("%1/inkscape%2_%3.png").arg(work.path()).arg(round).arg(v);
                                     const Run run
                                         = runProcess(inkscape,
                                                      {QStringLiteral("--export-type=png"),
                                                       QStringLiteral("--export-filename=") + output, svgs.at(v)},
                                                      inkscapeEnvironment);
                                     if (!run.ok || !QFileInfo::exists(output)) {
                                         failure = run.error;
                                         return false;
                                     }
                                 }
                                 return true;
                             });
                         },
                         {},
                         {}});
    else
        missing << QStringLiteral("inkscape is not installed");

    double loadMin = loadAverage();
    double loadMax = loadMin;
    for (auto _ : state) {
        // Moves the starting side on by one each round. With three sides, round 0 runs 0, 1, 2 and
        // round 1 runs 1, 2, 0, so no side keeps the first or last place.
        const size_t first = size_t(round) % sides.size();
        double ours = 0.0;
        QString line = QStringLiteral("round %1 (ms a variation, CPU ms in brackets):").arg(round + 1);
        for (size_t k = 0; k < sides.size(); ++k) {
            Side &side = sides[(first + k) % sides.size()];
            // The sides run one after another and their processes have been waited for when run()
            // returns, so the difference between the two readings belongs to this side alone.
            const double cpuBefore = childrenCpuSeconds();
            const double seconds = side.run();
            if (seconds < 0) {
                state.SkipWithError((side.name + QStringLiteral(": ") + failure).toUtf8().constData());
                return;
            }
            const double cpu = (childrenCpuSeconds() - cpuBefore) / kVariations;
            side.times.push_back(seconds);
            side.cpuTimes.push_back(cpu);
            line
                += QStringLiteral(" %1 %2 (%3)").arg(side.name).arg(seconds * 1e3, 0, 'f', 0).arg(cpu * 1e3, 0, 'f', 0);
            // Compared by address, because the position k changes from round to round while our
            // entry stays at the front of the vector.
            if (&side == &sides.front())
                ours = seconds;
        }
        const double load = loadAverage();
        loadMin = std::min(loadMin, load);
        loadMax = std::max(loadMax, load);
        fprintf(stderr, "%s, load %.2f, %d cores\n", line.toUtf8().constData(), load, cores.count());
        // The benchmark uses manual time, so its headline figure is our side's seconds per
        // variation, not the length of the round with the peers in it.
        state.SetIterationTime(ours);
        ++round;
    }
    state.counters["cores"] = cores.count();
    state.counters["load_min"] = loadMin;
    state.counters["load_max"] = loadMax;
    const double oursMedian = median(sides.front().times);
    for (const Side &side : sides) {
        const std::string name = side.name.toStdString();
        state.counters[name + "_ms"] = median(side.times) * 1e3;
        state.counters[name + "_cpu_ms"] = median(side.cpuTimes) * 1e3;
        // Dereferencing the result needs at least one recorded round. The registration fixes
        // seven, and a failed round has returned before this point.
        state.counters[name + "_min_ms"] = *std::min_element(side.times.begin(), side.times.end()) * 1e3;
        state.counters[name + "_max_ms"] = *std::max_element(side.times.begin(), side.times.end()) * 1e3;
        // The ratio is our median over the peer's: 2 s against 0.5 s gives 4, so values above 1
        // mean the peer was faster. The test keeps a zero out of the divisor.
        if (&side != &sides.front() && median(side.times) > 0)
            state.counters["x_" + name] = oursMedian / median(side.times);
    }
    if (!missing.isEmpty())
        state.SetLabel(missing.join(QStringLiteral("; ")).toStdString());
}

// Passed to the script when the project is built, then used to check the reported count and to
// work out the figures per variation.
constexpr int kManyVariations = 30;

void BM_ManyVariationsByCores(benchmark::State &state)
{
    const QString runner = QStringLiteral(HUELOOM_SCRIPT_RUNNER);
    const QString script = QStringLiteral(HUELOOM_MANY_VARIATIONS_SCRIPT);
    const QString scripts = QFileInfo(QStringLiteral(HUELOOM_SAMPLE_SCRIPT)).absolutePath();
    const Cores cores(int(state.range(0)));
    // Cores settles for fewer CPUs without complaint, so the count is compared here; otherwise a
    // result registered for 8 cores could come from 4.
    if (cores.count() < state.range(0)) {
        state.SkipWithError("the machine has fewer cores than asked");
        return;
    }
    // One project for every core count, built outside the timing.
    static QTemporaryDir work;
    // Static like the folder, since this function is entered again for each core count. It is set
    // only after a successful build, so after a failure the next entry tries again.
    static bool built = false;
    QProcessEnvironment environment = cores.environment(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("TMPDIR"), work.path());
    const QString project = work.path() + QStringLiteral("/project");
    if (!built) {
        const Run run = runProcess(
            runner, {script, scripts, QStringLiteral("build"), project, QString::number(kManyVariations)}, environment);
        if (!run.ok) {
            state.SkipWithError(run.error.toUtf8().constData());
            return;
        }
        built = true;
    }
    std::vector<double> calls, cpus, processes;
    double loadMin = loadAverage();
    double loadMax = loadMin;
    int round = 0;
    for (auto _ : state) {
        // The folder is shared by all core counts and round restarts at 0 for each, so the name
        // needs both: out4_0 is the first round on four cores.
        const QString output = QStringLiteral("%1/out%2_%3").arg(work.path()).arg(cores.count()).arg(round++);
        QElapsedTimer timer;
        timer.start();
        const Run run = runProcess(runner, {script, scripts, QStringLiteral("export"), project, output}, environment);
        const double process = double(timer.nsecsElapsed()) * 1e-9;
        // The script reports its call as elapsed seconds, CPU seconds and number of variations. A
        // line of "call 12.6 40.2 30" gives 0.42 s and 1.34 CPU seconds per variation.
        const QRegularExpressionMatch line
            = QRegularExpression(QStringLiteral("call ([0-9.]+) ([0-9.]+) ([0-9]+)")).match(run.error);
        // A zero exit code is not trusted alone: the result line must be there and must name the
        // full count, since the divisions below assume it.
        if (!run.ok || !line.hasMatch() || line.captured(3).toInt() != kManyVariations) {
            state.SkipWithError(("the export did not write every variation: " + run.error).toUtf8().constData());
            return;
        }
        calls.push_back(line.captured(1).toDouble() / kManyVariations);
        cpus.push_back(line.captured(2).toDouble() / kManyVariations);
        // Kept for the whole process, start-up included, and not divided by the variations, unlike
        // the two lists above.
        processes.push_back(process);
        // Reports the whole call, so the headline time is for all 30 variations; the figures for
        // one variation are in the counters.
        state.SetIterationTime(line.captured(1).toDouble());
        const double load = loadAverage();
        loadMin = std::min(loadMin, load);
        loadMax = std::max(loadMax, load);
        fprintf(stderr, "%d cores: the call %.0f ms a variation (CPU %.0f ms), the process %.0f ms, load %.2f\n",
                cores.count(), calls.back() * 1e3, cpus.back() * 1e3, process * 1e3, load);
    }
    state.counters["call_ms_per_variation"] = median(calls) * 1e3;
    state.counters["cpu_ms_per_variation"] = median(cpus) * 1e3;
    state.counters["process_ms"] = median(processes) * 1e3;
    state.counters["load_min"] = loadMin;
    state.counters["load_max"] = loadMax;
}

} // namespace

// Manual time goes with the SetIterationTime call in the loop. Seven rounds are an odd number, so
// the median is a true middle value.
BENCHMARK(BM_SampleExportBesidePeers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
// Each argument is a core count and starts a separate run of three iterations; counts the machine
// cannot offer end as skipped with an error.
BENCHMARK(BM_ManyVariationsByCores)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8);
