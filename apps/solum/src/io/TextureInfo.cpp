#include "io/TextureInfo.h"

#include <algorithm>
#include <climits>

namespace ImageUtils {

void TextureInfo::allocatePixels(quint64 byteCount)
{
    if (pixels && pixelsSize == byteCount)
        return;
    pixels.reset();
    pixels.reset(new unsigned char[size_t(byteCount)]);
    pixelsSize = byteCount;
}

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
    for (quint32 y = 0; pixels && y < height; ++y) {
        const unsigned char *row = pixels.get() + quint64(y) * bytesPerLine;
        if (quint64(y) * bytesPerLine + quint64(width) * pixelBytes > pixelsSize)
            break;
        for (quint32 x = 0; x < width; ++x) {
            const unsigned char *pixel = row + quint64(x) * pixelBytes;
            bool nonZero = false;
            for (quint64 b = 0; b < pixelBytes && !nonZero; ++b)
                nonZero = pixel[b] != 0;
            if (!nonZero)
                continue;
            minX = std::min(minX, int(x));
            maxX = std::max(maxX, int(x));
            minY = std::min(minY, int(y));
            maxY = std::max(maxY, int(y));
        }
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
