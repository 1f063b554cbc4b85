/*
 * Scales 32-bit images on the CPU in two passes: first along the width into a buffer of floats
 * with the source's height, then along the height into the result. The Lanczos route samples a
 * kernel table that is built on first use and shared by later calls; it works out weights for
 * whole columns and rows before spreading the pixel work over threads. The area average does the
 * same two passes on the calling thread. Values stay unclamped floats between the passes and
 * become bytes at the end, so the overshoot of the first pass still counts in the second. The
 * half-float helpers at the end stand apart from the scaling.
 */
#include "renderer/imageutils/ImageScaler.h"

#include "renderer/imageutils/InRanges.h"

#include "base/Logging.h"

#include <QMutex>
#include <qfloat16.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ImageUtils {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("ImageUtils.ImageScaler");
    return instance;
}

constexpr int kLanczosA = 4;
constexpr int kSamplesPerUnit = 4000;
constexpr int kTableSize = (kLanczosA + 1) * kSamplesPerUnit;

// Computes sin(pi v) / (pi v). Close to zero the quotient would become 0 / 0, so the series 1 -
// b²/6 + b⁴/120 takes over there.
float sincf(float v)
{
    const float b = float(double(v) * M_PI);
    if (b > -0.01f && b < 0.01f)
        return 1.0f + b * b * (b * b / 120.0f - 0.16666667f);
    return std::sin(b) / b;
}

// Fills the table under the lock on the first call and hands out the same pointer afterwards. The
// table is not written again or freed, so callers read it without the lock.
const float *kernelTable()
{
    static QMutex mutex;
    static float *table = nullptr;
    QMutexLocker locker(&mutex);
    if (!table) {
        float *built = new float[kTableSize];
        double x = 0.0;
        for (int i = 0; i < kTableSize; ++i) {
            const float xf = float(x);
            // The kernel is sinc(x / 4) * sinc(x) and ends at 4. The last 4000 of the 20000
            // entries are therefore zeros, covering lookups from 4 up to 5.
            built[i] = xf < float(kLanczosA) ? sincf(xf / float(kLanczosA)) * sincf(xf) : 0.0f;
            // This step is 1 / kSamplesPerUnit; the two must change together, or kernelAt reads
            // the wrong samples.
            x += 0.00025;
        }
        table = built;
    }
    return table;
}

// Nearest-sample lookup that uses the kernel's symmetry: a distance of -1.5 becomes 1.5 * 4000 +
// 0.5 and reads entry 6000. Distances past the table weigh nothing.
inline float kernelAt(const float *table, float t)
{
    const int index = int(std::fabs(t) * float(kSamplesPerUnit) + 0.5f);
    return index < kTableSize ? table[index] : 0.0f;
}

// Without a callback the scaling cannot be cancelled.
bool cancelled(CancelCallback cancel, void *user)
{
    return cancel && cancel(user);
}

// 32-bit images only; the result has the source's format.
bool usable(const QImage &source, int width, int height)
{
    // The passes step through a line four bytes a pixel, which holds for a depth of 32. Positive
    // target sizes also keep the ratios computed later finite.
    return !source.isNull() && source.depth() == 32 && width > 0 && height > 0;
}

void logStart(const char *operation, int width, int height)
{
    LOG4CPLUS_TRACE(logger(), operation << " dstSize: " << width << "x" << height);
}

// Reached on success, so a start without its done in the trace means a cancelled scaling or a
// result that could not be allocated.
void logDone(const char *operation, int width, int height)
{
    LOG4CPLUS_TRACE(logger(), operation << " dstSize: " << width << "x" << height << " - done");
}

} // namespace

namespace detail {

const float *lanczosKernelTable(int *size)
{
    if (size)
        *size = kTableSize;
    return kernelTable();
}

float lanczosKernel(float t)
{
    return kernelAt(kernelTable(), t);
}

// Cuts the fraction off instead of rounding, so 127.9 gives 127. The upper limit lets a value such
// as 254.95, just short of white through float error, still reach 255.
unsigned char clampChannel(float value)
{
    if (value < 0.1f)
        return 0;
    if (value > 254.9f)
        return 255;
    return static_cast<unsigned char>(value);
}

} // namespace detail

using detail::clampChannel;

namespace {

// The taps of one output column or row, computed once for all its pixels.
struct Taps
{
    // Tap j reads source index base + j, which may lie outside the image; whoever applies the taps
    // clamps it.
    int base = 0;
    int radius = 0;
    float inverseSum = 0.0f;
    std::vector<float> weights; // for j = -radius .. radius
};

// Polls the cancel callback once per output index; false when cancelled.
bool lanczosTaps(const float *table, int outputs, int inputs, int radius, float step, CancelCallback cancel, void *user,
                 std::vector<Taps> &taps)
{
    // Distances in source pixels times this are distances in output pixels, the unit of the
    // kernel. Halving an image gives 0.5, so the kernel reaches 8 source pixels to either side,
    // matching a radius of 8.
    const float scale = float(outputs) / float(inputs);
    taps.resize(size_t(outputs));
    for (int i = 0; i < outputs; ++i) {
        if (cancelled(cancel, user))
            return false;
        Taps &tap = taps[size_t(i)];
        // Maps pixel centres rather than corners. Going from 100 to 200 the step is 0.5, and
        // output 0 lands at -0.25: base -1 with a fraction f of 0.75.
        const float center = float((i + 0.5) * double(step) - 0.5);
        tap.base = int(std::floor(center));
        tap.radius = radius;
        const float f = center - float(tap.base);
        tap.weights.resize(size_t(2 * radius + 1));
        float sum = 0.0f;
        for (int j = -radius; j <= radius; ++j) {
            tap.weights[size_t(j + radius)] = kernelAt(table, (f - float(j)) * scale);
            sum += tap.weights[size_t(j + radius)];
        }
        // Enlarging by more than four times can leave no weight at all:
        // such a pixel becomes 0 rather than a division by zero.
        tap.inverseSum = sum != 0.0f ? 1.0f / sum : 0.0f;
    }
    return true;
}

// Runs body(first, last) over [0, count) on a few threads when the work is
// large enough to pay for them.
template <typename Body>
void parallelRanges(int count, quint64 workPerItem, const Body &body)
{
    const quint64 total = quint64(count) * workPerItem;
    // At most eight threads. Small jobs, and those with fewer than two items a thread, stay on the
    // calling thread. The body must cope with running on several disjoint ranges at once.
    int threads = int(std::min<quint64>(quint64(usableCores()), 8u));
    if (total < 4000000u || count < 2 * threads)
        threads = 1;
    runInRanges(count, threads, body);
}

} // namespace

QImage ImageScaler::scaleQImageLanczos(const QImage &source, int width, int height, CancelCallback cancel, void *user)
{
    // Both sides must be below 10 for this: 5 x 200 still takes the Lanczos route. It comes before
    // the size check, so a 0 x 0 target goes there too and is turned away by that method's own
    // check.
    if (width < 10 && height < 10)
        return scaleQImageLinear(source, width, height, cancel, user);
    // Nothing to scale from or to: the empty result, never a division by 0.
    if (!usable(source, width, height))
        return QImage();
    static const char *const kName = "ImageUtils::ImageScaler::scaleQImageLanczos";
    logStart(kName, width, height);
    const float *table = kernelTable();
    const int w = source.width();
    const int h = source.height();
    // Source pixels per output pixel: 2 when halving, 0.5 when doubling. The radius below is four
    // of these, cut to a whole number.
    const float sx = 1.0f / (float(width) / float(w));
    const float sy = 1.0f / (float(height) / float(h));
    const int rx = int(sx * 4.0f);
    const int ry = int(sy * 4.0f);

    std::vector<Taps> columns;
    // Cancelling is asked here and before the row pass, on the calling thread, and not inside the
    // threaded loops. A callback therefore need not be thread-safe, but a running pass is finished
    // first.
    if (w != width && !lanczosTaps(table, width, w, rx, sx, cancel, user, columns))
        return QImage();
    // An unchanged width needs no taps, yet the callback is still asked once per column, as in the
    // scaling case.
    if (w == width) {
        for (int i = 0; i < width; ++i)
            if (cancelled(cancel, user))
                return QImage();
    }

    // Horizontal pass into h rows of width x 4 floats, row by row. Every
    // value is written by the pass, so the buffer is not cleared first: on
    // the export's path that was a serial pass over several megabytes.
    const std::unique_ptr<float[]> buffer(new float[size_t(h) * size_t(width) * 4u]);
    // Each column's taps that weigh anything, with their source pixel
    // clamped once: every row then makes the same products and sums in the
    // same order, without a test and a clamp for each tap of each pixel.
    std::vector<int> tapsBegin;
    // Entry k of this list belongs with entry k of tapWeights. Offsets count floats, four to a
    // pixel, and column i owns the entries from tapsBegin[i] up to tapsBegin[i + 1].
    std::vector<size_t> tapOffsets;
    std::vector<float> tapWeights;
    if (w != width) {
        tapsBegin.reserve(size_t(width) + 1u);
        for (const Taps &tap : columns) {
            tapsBegin.push_back(int(tapOffsets.size()));
            for (int j = -tap.radius; j <= tap.radius; ++j) {
                const float weight = tap.weights[size_t(j + tap.radius)];
                if (weight == 0.0f)
                    continue;
                // Positions beyond the border repeat the edge pixel, so the weights keep the sum
                // that inverseSum was made from.
                tapOffsets.push_back(size_t(qBound(0, tap.base + j, w - 1)) * 4u);
                tapWeights.push_back(weight);
            }
        }
        // A closing entry gives the last column an end too: columns with 2, 3 and 2 taps make 0,
        // 2, 5, 7.
        tapsBegin.push_back(int(tapOffsets.size()));
    }
    parallelRanges(h, quint64(width) * quint64(2 * rx + 1), [&](int first, int last) {
        // A source row's values as floats, made once for all its taps.
        std::vector<float> values(w != width ? size_t(w) * 4u : 0u);
        for (int y = first; y < last; ++y) {
            // The const accessor does not detach the image, so reading creates no copy of the
            // pixels.
            const uchar *line = source.constScanLine(y);
            float *out = &buffer[size_t(y) * size_t(width) * 4u];
            if (w == width) {
                for (int k = 0; k < width * 4; ++k)
                    out[k] = float(line[k]);
                continue;
            }
            for (int k = 0; k < w * 4; ++k)
                values[size_t(k)] = float(line[k]);
            for (int i = 0; i < width; ++i) {
                float acc[4] = {0, 0, 0, 0};
                for (int k = tapsBegin[size_t(i)], end = tapsBegin[size_t(i) + 1u]; k < end; ++k) {
                    const float weight = tapWeights[size_t(k)];
                    const float *pixel = values.data() + tapOffsets[size_t(k)];
                    acc[0] += weight * pixel[0];
                    acc[1] += weight * pixel[1];
                    acc[2] += weight * pixel[2];
                    acc[3] += weight * pixel[3];
                }
                // Scales the weights to a sum of 1, so an even area keeps its value whatever the
                // taps add up to. The product is not clamped, as negative kernel weights can push
                // it below 0 or above 255.
                const float inverseSum = columns[size_t(i)].inverseSum;
                float *target = out + size_t(i) * 4u;
                for (int c = 0; c < 4; ++c)
                    target[c] = acc[c] * inverseSum;
            }
        }
    });

    std::vector<Taps> rows;
    // The last chance to cancel: once the row pass has started, it runs to its end.
    if (h != height && !lanczosTaps(table, height, h, ry, sy, cancel, user, rows))
        return QImage();
    if (h == height) {
        for (int i = 0; i < height; ++i)
            if (cancelled(cancel, user))
                return QImage();
    }

    QImage result(width, height, source.format());
    if (result.isNull())
        return QImage();
    const int rowValues = width * 4;
    // Divided by four to count pixels times taps, the same measure as in the first pass.
    parallelRanges(height, quint64(rowValues) * quint64(2 * ry + 1) / 4u, [&](int first, int last) {
        // Belongs to one range, so threads do not share sums; it is cleared again for each scaled
        // row.
        std::vector<float> acc(static_cast<size_t>(rowValues), 0.0f);
        for (int i = first; i < last; ++i) {
            uchar *line = result.scanLine(i);
            if (h == height) {
                const float *row = &buffer[size_t(i) * size_t(rowValues)];
                for (int k = 0; k < rowValues; ++k)
                    line[k] = clampChannel(row[k]);
                continue;
            }
            const Taps &tap = rows[size_t(i)];
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (int j = -tap.radius; j <= tap.radius; ++j) {
                const float weight = tap.weights[size_t(j + tap.radius)];
                if (weight == 0.0f)
                    continue;
                const float *row = &buffer[size_t(qBound(0, tap.base + j, h - 1)) * size_t(rowValues)];
                // Adds a whole buffered row for one tap before going to the next, which reads the
                // buffer along its rows instead of jumping between them for each value.
                for (int k = 0; k < rowValues; ++k)
                    acc[size_t(k)] += weight * row[k];
            }
            for (int k = 0; k < rowValues; ++k)
                line[k] = clampChannel(acc[size_t(k)] * tap.inverseSum);
        }
    });
    logDone(kName, width, height);
    return result;
}

// Averages the source area under each output pixel, weighting partly covered pixels by their
// share. Columns are done first, then rows, with the callback asked before each one; a cancelled
// call drops what it has made.
QImage ImageScaler::scaleQImageLinear(const QImage &source, int width, int height, CancelCallback cancel, void *user)
{
    if (!usable(source, width, height))
        return QImage();
    static const char *const kName = "ImageUtils::ImageScaler::scaleQImageLinear";
    logStart(kName, width, height);
    const int w = source.width();
    const int h = source.height();
    const float sx = 1.0f / (float(width) / float(w));
    const float sy = 1.0f / (float(height) / float(h));

    // The covered span of output index i over the source: weights of the
    // source indices from (int)start to (int)end.
    auto spanWeights = [](int i, float step, int limit, int &first, std::vector<float> &weights) {
        // From 5 to 2 pixels the step is 2.5. Output 0 covers 0 to 2.5 with weights 1, 1, 0.5;
        // output 1 covers 2.5 to 5 with weights 0.5, 1, 1 and a 0 for index 5, just past the edge.
        const float start = float(i) * step;
        const float end = float(i + 1) * step;
        first = int(start);
        const int last = int(end);
        weights.clear();
        for (int k = first; k <= last; ++k) {
            float weight = 1.0f;
            // When enlarging, a span may lie within one pixel. Its weight is then below 1, but
            // dividing by the sum turns it into a plain copy.
            if (start > float(k))
                weight = 1.0f - (start - float(k));
            else if (end < float(k + 1))
                weight = std::max(end - float(k), 0.0f);
            weights.push_back(weight);
        }
        Q_UNUSED(limit);
    };

    std::vector<float> buffer(size_t(h) * size_t(width) * 4u);
    std::vector<float> weights;
    for (int i = 0; i < width; ++i) {
        if (cancelled(cancel, user))
            return QImage();
        if (w == width) {
            for (int y = 0; y < h; ++y) {
                const uchar *pixel = source.constScanLine(y) + size_t(i) * 4u;
                float *out = &buffer[(size_t(y) * size_t(width) + size_t(i)) * 4u];
                for (int c = 0; c < 4; ++c)
                    out[c] = pixel[c];
            }
            continue;
        }
        int first = 0;
        spanWeights(i, sx, w, first, weights);
        float sum = 0.0f;
        for (float weight : weights)
            sum += weight;
        const float inverse = sum != 0.0f ? 1.0f / sum : 0.0f;
        for (int y = 0; y < h; ++y) {
            const uchar *line = source.constScanLine(y);
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < weights.size(); ++k) {
                // A span ending on the image's edge also lists the index after it, so the index is
                // clamped before the read.
                const int column = qBound(0, first + int(k), w - 1);
                for (int c = 0; c < 4; ++c)
                    acc[c] += weights[k] * float(line[size_t(column) * 4u + size_t(c)]);
            }
            float *out = &buffer[(size_t(y) * size_t(width) + size_t(i)) * 4u];
            for (int c = 0; c < 4; ++c)
                out[c] = acc[c] * inverse;
        }
    }

    QImage result(width, height, source.format());
    if (result.isNull())
        return QImage();
    for (int i = 0; i < height; ++i) {
        if (cancelled(cancel, user))
            return QImage();
        uchar *line = result.scanLine(i);
        if (h == height) {
            const float *row = &buffer[size_t(i) * size_t(width) * 4u];
            for (int k = 0; k < width * 4; ++k)
                line[k] = clampChannel(row[k]);
            continue;
        }
        int first = 0;
        spanWeights(i, sy, h, first, weights);
        float sum = 0.0f;
        for (float weight : weights)
            sum += weight;
        const float inverse = sum != 0.0f ? 1.0f / sum : 0.0f;
        for (int x = 0; x < width * 4; ++x) {
            float acc = 0.0f;
            for (size_t k = 0; k < weights.size(); ++k) {
                const int row = qBound(0, first + int(k), h - 1);
                acc += weights[k] * buffer[size_t(row) * size_t(width) * 4u + size_t(x)];
            }
            line[x] = clampChannel(acc * inverse);
        }
    }
    logDone(kName, width, height);
    return result;
}

// Weighs the whole two-dimensional window anew for each output pixel, without separate passes,
// threads or cancelling. Output i is centred on source i / fx, without the half-pixel shift that
// lanczosTaps applies, so the two results need not match exactly.
QImage ImageScaler::scaleQImage_slow(const QImage &source, int width, int height)
{
    if (!usable(source, width, height))
        return QImage();
    const float *table = kernelTable();
    const int w = source.width();
    const int h = source.height();
    const double fx = double(width) / double(w);
    const double fy = double(height) / double(h);
    QImage result(width, height, source.format());
    auto clampTruncated = [](double value) {
        // Cutting to an integer before clamping makes 254.95 into 254, where clampChannel alone
        // would give 255.
        const int truncated = int(value);
        return int(clampChannel(float(truncated)));
    };
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            double sum[4] = {0, 0, 0, 0};
            double total = 0.0;
            // The window reaches four output pixels to either side: halving, output 10 looks at
            // source columns 12 to 28.
            for (int k = int((i - 4) / fx); k <= (i + 4) / fx; ++k) {
                const float wx = kernelAt(table, float(k * fx - i));
                if (wx == 0.0f)
                    continue;
                for (int l = int((j - 4) / fy); l <= (j + 4) / fy; ++l) {
                    const float weight = wx * kernelAt(table, float(l * fy - j));
                    if (weight == 0.0f)
                        continue;
                    const QRgb pixel = source.pixel(qBound(0, k, w - 1), qBound(0, l, h - 1));
                    sum[0] += weight * qRed(pixel);
                    sum[1] += weight * qGreen(pixel);
                    sum[2] += weight * qBlue(pixel);
                    sum[3] += weight * qAlpha(pixel);
                    total += weight;
                }
            }
            // No weight means the sums are 0 as well, so the pixel becomes 0 in all four channels.
            if (total == 0.0)
                total = 1.0;
            result.setPixel(i, j,
                            qRgba(clampTruncated(sum[0] / total), clampTruncated(sum[1] / total),
                                  clampTruncated(sum[2] / total), clampTruncated(sum[3] / total)));
        }
    }
    return result;
}

// Maps 0..65535 to 0..1 and leaves the bits of the half in the same 16-bit slot, so the samples
// are no longer integers afterwards. The factor is 1 / 65535 to within one part in 2^32, and 65535
// becomes exactly 1.
void convertToHalfFloat(quint16 *samples, quint64 count)
{
    for (quint64 i = 0; i < count; ++i) {
        const qfloat16 half(float(samples[i]) * (65537.0f / 4294967296.0f));
        std::memcpy(&samples[i], static_cast<const void *>(&half), sizeof(quint16));
    }
}

// Expects halves from 0 to 1, since others do not fit the integer. The way back is not exact:
// halves carry 11 significant bits and the product is cut off, so 1000 returns as 999.
void convertFromHalfFloat(quint16 *samples, quint64 count)
{
    for (quint64 i = 0; i < count; ++i) {
        qfloat16 half;
        std::memcpy(static_cast<void *>(&half), &samples[i], sizeof(quint16));
        samples[i] = quint16(float(half) * 65535.0f);
    }
}

} // namespace ImageUtils
