#include "io/TextureInfo.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace ImageUtils {

void TextureInfo::allocatePixels(quint64 byteCount)
{
    if (pixels && pixelsSize == byteCount)
        return;
    pixels.reset();
    pixels.reset(new unsigned char[size_t(byteCount)]);
    pixelsSize = byteCount;
}

namespace {

// The first and one past the last non-zero byte of [begin, end), or end and
// end when all are zero; whole words at a time where the row allows.
std::pair<const unsigned char *, const unsigned char *> nonZeroSpan(const unsigned char *begin,
                                                                    const unsigned char *end)
{
    const unsigned char *first = begin;
    while (end - first >= 8) {
        quint64 word;
        std::memcpy(&word, first, 8);
        if (word != 0)
            break;
        first += 8;
    }
    while (first != end && *first == 0)
        ++first;
    if (first == end)
        return {end, end};
    const unsigned char *last = end;
    while (last - first >= 8) {
        quint64 word;
        std::memcpy(&word, last - 8, 8);
        if (word != 0)
            break;
        last -= 8;
    }
    while (last[-1] == 0)
        --last;
    return {first, last};
}

} // namespace

bool TextureInfo::ensureBoundsValid()
{
    if (left >= 0)
        return false;
    int minX = INT_MAX;
    int maxX = -1;
    int minY = INT_MAX;
    int maxY = -1;
    const int sampleBytes = bitDepth == 16 ? 2 : 1;
    const quint64 pixelBytes = quint64(sampleBytes) * channels;
    const quint64 rowBytes = quint64(width) * pixelBytes;
    for (quint32 y = 0; pixels && pixelBytes > 0 && y < height; ++y) {
        const unsigned char *row = pixels.get() + quint64(y) * bytesPerLine;
        if (quint64(y) * bytesPerLine + rowBytes > pixelsSize)
            break;
        // A pixel counts when any of its bytes is non-zero: the row's first
        // and last such bytes give its leftmost and rightmost pixels.
        const auto span = nonZeroSpan(row, row + rowBytes);
        if (span.first == span.second)
            continue;
        minX = std::min(minX, int(quint64(span.first - row) / pixelBytes));
        maxX = std::max(maxX, int(quint64(span.second - 1 - row) / pixelBytes));
        minY = std::min(minY, int(y));
        maxY = std::max(maxY, int(y));
    }
    if (maxX < 0) {
        left = 0;
        right = 1;
        top = 0;
        bottom = 1;
        empty = true;
    } else {
        left = minX;
        right = maxX;
        top = minY;
        bottom = maxY;
        empty = false;
    }
    return true;
}

} // namespace ImageUtils
