#pragma once

#include <QImage>
#include <QtGlobal>

namespace ImageUtils {

// Asked once per output column and row; true stops the scaling.
using CancelCallback = bool (*)(void *user);

// Resamples 32-bit images on the CPU, the four bytes of a pixel as four
// independent channels (premultiplied images stay premultiplied).
class ImageScaler
{
public:
    virtual ~ImageScaler() = default;

    // Separable Lanczos (a = 4); targets below 10 x 10 take the area average.
    // A null image when cancelled, or for an empty source or target.
    static QImage scaleQImageLanczos(const QImage &source, int width, int height, CancelCallback cancel, void *user);
    static QImage scaleQImageLinear(const QImage &source, int width, int height, CancelCallback cancel, void *user);
    // Two-dimensional Lanczos window per pixel; slow, kept for comparison.
    static QImage scaleQImage_slow(const QImage &source, int width, int height);
};

void convertToHalfFloat(quint16 *samples, quint64 count);
void convertFromHalfFloat(quint16 *samples, quint64 count);

namespace detail {

// The shared kernel table and its lookup, for tests.
const float *lanczosKernelTable(int *size);
float lanczosKernel(float t);
unsigned char clampChannel(float value);

} // namespace detail
} // namespace ImageUtils
