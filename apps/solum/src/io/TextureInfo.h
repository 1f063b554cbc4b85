#pragma once

#include <QtGlobal>

#include <memory>

namespace ImageUtils {

// Decoded pixels with their data window, as the PNG reader hands them on.
struct TextureInfo
{
    std::unique_ptr<unsigned char[]> pixels;
    quint64 pixelsSize = 0;
    quint64 bytesPerLine = 0;
    quint32 width = 0;
    quint32 height = 0;
    quint8 bitDepth = 8;
    quint8 channels = 4;
    bool halfFloat = false;
    bool empty = false;
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;

    void allocatePixels(quint64 byteCount);
    // True when it computed the data window now, false when it was valid.
    bool ensureBoundsValid();
};

} // namespace ImageUtils
