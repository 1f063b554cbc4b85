/*
 * Checks the CPU image helpers: scaling, the window of non-zero pixels in a texture, the count of
 * usable cores and 16-bit to half-float conversion. The scaler is compared byte for byte with a
 * plain reference that builds the weights for one output position at a time, filters horizontally
 * into a float buffer and then vertically. Because equality is exact, the reference has to keep
 * the same float steps and rounding as the scaler. Repeatable noise serves as input, so
 * neighbouring pixels differ and a misplaced weight changes the result.
 */
#include "renderer/imageutils/ImageScaler.h"

#include "io/TextureInfo.h"
#include "renderer/imageutils/InRanges.h"

#include <QImage>
#include <gtest/gtest.h>
#include <qfloat16.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using ImageUtils::ImageScaler;

namespace {

// A linear congruential generator that relies on quint32 wrapping, so one seed gives the same
// picture on each run. The whole word is stored, so alpha is noise as well.
QImage noise(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = seed;
        }
    }
    return image;
}

// The separable filters as their formulas read, one channel value at a
// time, for comparison with the scaler.
using Weights = std::vector<std::pair<int, float>>;

// Weights of the source pixels that make up output i. Going from 1000 to 250 pixels, step is 4 and
// radius 16; for i = 0 the centre is 0.5 * 4 - 0.5 = 1.5, so base is 1, f is 0.5 and the 33 taps
// run from -15 to 17. Indices outside the source are clamped, so the edge pixel is repeated with
// several weights.
Weights lanczosWeights(int i, int outputs, int inputs)
{
    const float step = 1.0f / (float(outputs) / float(inputs));
    const int radius = int(step * 4.0f);
    // The halves place pixel centres, not corners, on each other. The sum is done in double and
    // rounded to float once; doing it in float could change the last bit and with it a byte of the
    // result.
    const float c = float((i + 0.5) * double(step) - 0.5);
    const int base = int(std::floor(c));
    const float f = c - float(base);
    Weights weights;
    for (int j = -radius; j <= radius; ++j)
        weights.push_back({qBound(0, base + j, inputs - 1),
                           ImageUtils::detail::lanczosKernel((f - float(j)) * (float(outputs) / float(inputs)))});
    return weights;
}

// Weights each source pixel by how much of it the output pixel covers. From 23 to 9 pixels step is
// about 2.556: output 0 takes pixels 0 and 1 whole and 0.556 of pixel 2, and output 1 takes the
// other 0.444 of pixel 2, all of 3 and 4, and 0.111 of 5.
Weights areaWeights(int i, int outputs, int inputs)
{
    const float step = 1.0f / (float(outputs) / float(inputs));
    const float start = float(i) * step;
    const float end = float(i + 1) * step;
    Weights weights;
    // The last k may lie one past the source, as for output 8 of 9, which ends at about 23. Its
    // weight is then close to zero and the index is clamped to the last pixel.
    for (int k = int(start); k <= int(end); ++k) {
        float weight = 1.0f;
        if (start > float(k))
            weight = 1.0f - (start - float(k));
        else if (end < float(k + 1))
            weight = std::max(end - float(k), 0.0f);
        weights.push_back({qBound(0, k, inputs - 1), weight});
    }
    return weights;
}

// Applies weightsOf first along the rows and then along the columns. A direction whose size does
// not change is copied without filtering. Bytes are filtered as they are, with no regard to what
// the format says about alpha, and the result keeps the source's format.
QImage reference(const QImage &source, int width, int height, Weights (*weightsOf)(int, int, int))
{
    const int w = source.width();
    const int h = source.height();
    std::vector<float> buffer(size_t(w == width ? w : width) * size_t(h) * 4u);
    // Columns are the outer loop because the weights and their sum depend only on the column, so
    // they are built once for all rows.
    for (int i = 0; i < width; ++i) {
        const Weights weights = weightsOf(i, width, w);
        float sum = 0.0f;
        for (const auto &weight : weights)
            sum += weight.second;
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 4; ++c) {
                float acc = 0.0f;
                if (w == width)
                    acc = source.constScanLine(y)[i * 4 + c];
                else {
                    for (const auto &weight : weights)
                        if (weight.second != 0.0f)
                            acc += weight.second * float(source.constScanLine(y)[weight.first * 4 + c]);
                    // Multiplying by the reciprocal and dividing by the sum can round differently,
                    // so this form matters for byte equality.
                    acc *= 1.0f / sum;
                }
                buffer[(size_t(y) * size_t(width) + size_t(i)) * 4u + size_t(c)] = acc;
            }
    }
    QImage result(width, height, source.format());
    for (int i = 0; i < height; ++i) {
        const Weights weights = weightsOf(i, height, h);
        float sum = 0.0f;
        for (const auto &weight : weights)
            sum += weight.second;
        // Walks bytes, not pixels: the vertical pass never mixes channels, so all four can be
        // treated alike.
        for (int x = 0; x < width * 4; ++x) {
            float acc = 0.0f;
            if (h == height)
                acc = buffer[size_t(i) * size_t(width) * 4u + size_t(x)];
            else {
                for (const auto &weight : weights)
                    if (weight.second != 0.0f)
                        acc += weight.second * buffer[size_t(weight.first) * size_t(width) * 4u + size_t(x)];
                acc *= 1.0f / sum;
            }
            // Clamping happens only here. Lanczos weights can be negative, so the buffer may hold
            // values below 0 or above 255 that the vertical pass still needs.
            result.scanLine(i)[x] = ImageUtils::detail::clampChannel(acc);
        }
    }
    return result;
}

// Returns -1 when size or format differ, so a mismatch cannot be taken for zero differences. Only
// width * 4 bytes of a row are compared, which suits four-byte formats.
int differentBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            count += a.constScanLine(y)[x] != b.constScanLine(y)[x] ? 1 : 0;
    return count;
}

// A cancel callback that says yes the first time it is asked.
bool cancelAtOnce(void *)
{
    return true;
}

} // namespace

// An index is the distance times 4000, so 8000 stands for distance 2. The kernel is zero at the
// whole distances 1 to 4, and the 20000 entries run on to distance 5, so the tail after 16000 must
// be exactly zero.
TEST(ImageScaler, KernelTableHoldsLanczosFourAtFourThousandSamplesPerUnit)
{
    int size = 0;
    const float *table = ImageUtils::detail::lanczosKernelTable(&size);
    ASSERT_EQ(size, 20000);
    EXPECT_FLOAT_EQ(table[0], 1.0f);
    for (int zero : {4000, 8000, 12000, 16000}) {
        SCOPED_TRACE(zero);
        // A tolerance is needed because the sine of a multiple of pi is not exactly zero in
        // floating point.
        EXPECT_NEAR(table[zero], 0.0f, 1e-6f);
    }
    int nonZeroTail = 0;
    for (int i = 16001; i < size; ++i)
        nonZeroTail += table[i] != 0.0f ? 1 : 0;
    EXPECT_EQ(nonZeroTail, 0);
    // Distance 100 is far past the table, so it must give zero without being used as an index. The
    // kernel is even, so the sign of the distance must not matter.
    EXPECT_EQ(ImageUtils::detail::lanczosKernel(100.0f), 0.0f);
    EXPECT_EQ(ImageUtils::detail::lanczosKernel(-0.5f), ImageUtils::detail::lanczosKernel(0.5f));
}

TEST(ImageScaler, ChannelsClampAndTruncate)
{
    // Fractions are dropped, not rounded: 254.8 gives 254 and 100.7 gives 100. Close to the top
    // 254.95 still has to reach 255, so a plain cast would fail the first row.
    const std::pair<float, int> rows[] = {{254.95f, 255}, {254.8f, 254}, {100.7f, 100}, {0.05f, 0}, {-3.0f, 0},
                                          {300.0f, 255},  {0.1f, 0},     {0.2f, 0},     {1.0f, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(int(ImageUtils::detail::clampChannel(row.first)), row.second);
    }
}

TEST(ImageScaler, ResultsFollowTheFormulas)
{
    struct Row
    {
        const char *label;
        QSize source;
        QSize target;
        bool lanczos; // which formula the scaler must follow
    };
    // The first two rows sit on either side of the switch between the filters: a 9 x 9 target is
    // averaged, one more row of pixels and Lanczos is used. The 30 x 40 source keeps its width, so
    // only the vertical pass filters.
    const Row rows[] = {
        {"9 x 9 takes the area average", {23, 17}, {9, 9}, false},
        {"9 x 10 takes Lanczos", {23, 17}, {9, 10}, true},
        {"quarter size, windows of 16", {1000, 500}, {250, 125}, true},
        {"enlarging by four", {10, 10}, {40, 40}, true},
        {"same width, new height", {30, 40}, {30, 12}, true},
        {"odd shrink", {37, 29}, {13, 11}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        const QImage source = noise(row.source.width(), row.source.height(), 99);
        const QImage scaled
            = ImageScaler::scaleQImageLanczos(source, row.target.width(), row.target.height(), nullptr, nullptr);
        const QImage expected
            = reference(source, row.target.width(), row.target.height(), row.lanczos ? &lanczosWeights : &areaWeights);
        EXPECT_EQ(differentBytes(expected, scaled), 0);
    }
    // scaleQImageLinear is held to the area average.
    const QImage source = noise(40, 30, 5);
    EXPECT_EQ(differentBytes(reference(source, 7, 5, &areaWeights),
                             ImageScaler::scaleQImageLinear(source, 7, 5, nullptr, nullptr)),
              0);
}

TEST(ImageScaler, SameSizeCopiesAndPremultipliedStaysPremultiplied)
{
    // Converting the noise brings each colour down to its alpha or below, which makes the pixels
    // valid premultiplied ones.
    const QImage source = noise(31, 17, 3).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage same = ImageScaler::scaleQImageLanczos(source, 31, 17, nullptr, nullptr);
    EXPECT_EQ(same.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(differentBytes(source, same), 0);
}

TEST(ImageScaler, CancelledAndEmptyScalingsGiveNullImages)
{
    const QImage source = noise(64, 64, 1);
    // A cancelled scaling has to give a null image, not a partly filled one.
    EXPECT_TRUE(ImageScaler::scaleQImageLanczos(source, 32, 32, &cancelAtOnce, nullptr).isNull());
    EXPECT_TRUE(ImageScaler::scaleQImageLinear(source, 8, 8, &cancelAtOnce, nullptr).isNull());
    // No division by zero for empty sources or targets.
    for (const QSize &target : {QSize(0, 10), QSize(10, 0), QSize(0, 0), QSize(-5, 20)}) {
        SCOPED_TRACE(target.width());
        EXPECT_TRUE(
            ImageScaler::scaleQImageLanczos(source, target.width(), target.height(), nullptr, nullptr).isNull());
        EXPECT_TRUE(ImageScaler::scaleQImageLinear(source, target.width(), target.height(), nullptr, nullptr).isNull());
        EXPECT_TRUE(ImageScaler::scaleQImage_slow(source, target.width(), target.height()).isNull());
    }
    EXPECT_TRUE(ImageScaler::scaleQImageLanczos(QImage(), 32, 32, nullptr, nullptr).isNull());
    EXPECT_TRUE(ImageScaler::scaleQImageLinear(QImage(), 4, 4, nullptr, nullptr).isNull());
}

TEST(ImageScaler, DirectLanczosKeepsAFlatImageFlat)
{
    QImage flat(20, 20, QImage::Format_ARGB32);
    flat.fill(qRgba(200, 100, 50, 255));
    // A flat source stays flat if the weights are divided by their sum; the tolerance of one
    // allows for a fraction lost on conversion to bytes.
    const QImage scaled = ImageScaler::scaleQImage_slow(flat, 10, 10);
    ASSERT_EQ(scaled.size(), QSize(10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const QRgb pixel = scaled.pixel(x, y);
            EXPECT_NEAR(qRed(pixel), 200, 1);
            EXPECT_NEAR(qGreen(pixel), 100, 1);
            EXPECT_NEAR(qBlue(pixel), 50, 1);
        }
}

TEST(TextureInfo, DataWindowCoversTheNonZeroSamples)
{
    ImageUtils::TextureInfo info;
    info.width = 6;
    info.height = 5;
    info.channels = 4;
    info.bitDepth = 16;
    // Four channels of two bytes make 8 bytes per pixel, so a row is 48 bytes with no padding.
    info.bytesPerLine = 6 * 8;
    info.allocatePixels(info.bytesPerLine * info.height);
    std::memset(info.pixels.get(), 0, size_t(info.pixelsSize));
    EXPECT_TRUE(info.ensureBoundsValid());
    EXPECT_TRUE(info.empty);
    // With nothing to cover, the window falls back to 0 to 1 in both directions, so empty has to
    // be read to tell this from real content.
    EXPECT_EQ(std::vector<int>({info.left, info.right, info.top, info.bottom}), std::vector<int>({0, 1, 0, 1}));
    // The call returns true when it works out the window and false when the window is already
    // valid.
    EXPECT_FALSE(info.ensureBoundsValid());

    // A left of -1 marks the window as unknown, so the next call scans the pixels again.
    info.left = -1;
    info.pixels[1 * info.bytesPerLine + 2 * 8 + 7] = 1; // alpha high byte of (2, 1)
    info.pixels[3 * info.bytesPerLine + 4 * 8 + 0] = 9; // red low byte of (4, 3)
    EXPECT_TRUE(info.ensureBoundsValid());
    EXPECT_FALSE(info.empty);
    // Right and bottom are inclusive: the pixels at (2, 1) and (4, 3) give columns 2 to 4 and rows
    // 1 to 3.
    EXPECT_EQ(std::vector<int>({info.left, info.right, info.top, info.bottom}), std::vector<int>({2, 4, 1, 3}));

    const quint64 size = info.pixelsSize;
    unsigned char *before = info.pixels.get();
    // Asking for the size already held must keep the same buffer.
    info.allocatePixels(size);
    EXPECT_EQ(info.pixels.get(), before);
}

// One or two non-zero bytes anywhere in a row's pixels, in rows longer than
// a word and padded with non-zero bytes past the pixels: the window is the
// pixels that hold them, and the padding never counts.
TEST(TextureInfo, DataWindowFindsAnyNonZeroByteAndIgnoresRowPadding)
{
    struct Format
    {
        quint8 bitDepth;
        quint8 channels;
    };
    // Pixels of 1, 3, 4, 2, 6 and 8 bytes give rows of 11, 33, 44, 22, 66 and 88 bytes. Only the
    // last is a multiple of eight, so a scan by words also meets leftover bytes and pixels that
    // straddle words.
    const Format formats[] = {{8, 1}, {8, 3}, {8, 4}, {16, 1}, {16, 3}, {16, 4}};
    const quint32 width = 11;
    const quint32 height = 4;
    const quint64 padding = 5;
    for (const Format &format : formats) {
        const quint64 pixelBytes = quint64(format.bitDepth / 8) * format.channels;
        const quint64 rowBytes = width * pixelBytes;
        ImageUtils::TextureInfo info;
        info.width = width;
        info.height = height;
        info.bitDepth = format.bitDepth;
        info.channels = format.channels;
        info.bytesPerLine = rowBytes + padding;
        info.allocatePixels(info.bytesPerLine * height);
        // Zeroes the whole buffer first and then fills the padding of each row, since the other
        // order would wipe the padding. It also marks the window unknown.
        const auto clear = [&]() {
            std::memset(info.pixels.get(), 0, size_t(info.pixelsSize));
            for (quint32 y = 0; y < height; ++y)
                std::memset(info.pixels.get() + y * info.bytesPerLine + rowBytes, 0xff, size_t(padding));
            info.left = -1;
        };
        clear();
        EXPECT_TRUE(info.ensureBoundsValid());
        EXPECT_TRUE(info.empty) << "padding only, " << int(format.bitDepth) << " bits " << int(format.channels);
        for (quint64 offset = 0; offset < rowBytes; ++offset) {
            SCOPED_TRACE(testing::Message()
                         << int(format.bitDepth) << " bits, " << int(format.channels) << " channels, byte " << offset);
            // Integer division turns a byte into its pixel: with 6 bytes per pixel, byte 13
            // belongs to column 2.
            const int x = int(offset / pixelBytes);
            clear();
            info.pixels[2 * info.bytesPerLine + offset] = 1;
            ASSERT_TRUE(info.ensureBoundsValid());
            EXPECT_FALSE(info.empty);
            EXPECT_EQ(std::vector<int>({info.left, info.right, info.top, info.bottom}), std::vector<int>({x, x, 2, 2}));
            // A second byte in the row above, mirrored: the window spans both.
            const quint64 mirrored = rowBytes - 1 - offset;
            // In the same 66-byte row byte 13 is mirrored to 65 - 13 = 52, in column 8, so the
            // window spans columns 2 to 8 and rows 1 to 2.
            const int mirroredX = int(mirrored / pixelBytes);
            info.pixels[1 * info.bytesPerLine + mirrored] = 0x80;
            // The call above left the window valid, so without this the new byte would not be
            // seen.
            info.left = -1;
            ASSERT_TRUE(info.ensureBoundsValid());
            EXPECT_EQ(std::vector<int>({info.left, info.right, info.top, info.bottom}),
                      std::vector<int>({std::min(x, mirroredX), std::max(x, mirroredX), 1, 2}));
        }
    }
}

// A thread pinned to some cores counts those, not the machine's: the row
// helpers would otherwise run more threads than it may use.
TEST(InRanges, TheCoresCountedAreTheOnesTheThreadMayRunOn)
{
    // Process id 0 means the calling thread. The mask is kept both as the expected count and to be
    // restored later.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(ImageUtils::usableCores(), CPU_COUNT(&before));
    for (int wanted : {1, 2}) {
        // A machine or container that allows a single core cannot test two.
        if (CPU_COUNT(&before) < wanted)
            continue;
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        // Takes the first cores from the current mask, because others may not be open to this
        // process.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &chosen);
                ++taken;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof chosen, &chosen), 0);
        const int counted = ImageUtils::usableCores();
        // Restored before the result is checked, so the tests that follow on this thread do not
        // inherit the narrow mask.
        sched_setaffinity(0, sizeof before, &before);
        EXPECT_EQ(counted, wanted);
    }
}

TEST(HalfFloat, SixteenBitSamplesConvertBothWays)
{
    // The conversion works in place, as a sample and a half float both take two bytes. 65535 maps
    // to 1.0 and 32768 to just over 0.5.
    quint16 samples[3] = {65535, 0, 32768};
    ImageUtils::convertToHalfFloat(samples, 3);
    qfloat16 halves[3];
    // Copying the bytes avoids reading quint16 storage through a qfloat16 pointer.
    std::memcpy(static_cast<void *>(halves), samples, sizeof(samples));
    EXPECT_EQ(float(halves[0]), 1.0f);
    EXPECT_EQ(float(halves[1]), 0.0f);
    EXPECT_NEAR(float(halves[2]), 0.5f, 1e-3f);

    const qfloat16 values[2] = {qfloat16(1.0f), qfloat16(0.5f)};
    std::memcpy(samples, static_cast<const void *>(values), sizeof(values));
    ImageUtils::convertFromHalfFloat(samples, 2);
    EXPECT_EQ(samples[0], 65535);
    // 0.5 * 65535 is 32767.5, and the fraction is dropped.
    EXPECT_EQ(samples[1], 32767);
}
