#include "renderer/opengl/TexturePixels.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/Texture.h"

#include "renderer/imageutils/InRanges.h"

#include "base/Colors.h"

#include <QOpenGLFunctions_3_2_Core>
#include <qfloat16.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace OpenGL {

namespace {

int code(float value)
{
    return qBound(0, int(std::lround(value * 255.0f)), 255);
}

// The code of every half-float value, as a colour and as alpha: a half
// channel has only 65536 values, so a table replaces a power per channel
// and gives the very codes the formula gives.
struct HalfCodes
{
    HalfCodes()
    {
        for (int bits = 0; bits < 65536; ++bits) {
            const quint16 raw = quint16(bits);
            qfloat16 half;
            std::memcpy(static_cast<void *>(&half), &raw, sizeof raw);
            const float value = float(half);
            colour[bits] = uchar(code(Hueloom::Colors::Float::linearToSRgb({value, value, value, value}).r));
            alpha[bits] = uchar(code(value));
        }
    }
    uchar colour[65536];
    uchar alpha[65536];
};

const HalfCodes &halfCodes()
{
    static const HalfCodes codes;
    return codes;
}

// Reads the texture's RGBA values of `type` into `values`, as GL keeps
// them, bottom row first.
void readRgba(QOpenGLFunctions_3_2_Core *gl, const Texture &texture, GLenum type, void *values)
{
    texture.bind(0, GL_NEAREST);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(texture.target(), 0, GL_RGBA, type, values);
    texture.unbind(0, false);
}

template <typename Value>
std::vector<Value> readValues(QOpenGLFunctions_3_2_Core *gl, const Texture &texture, GLenum type)
{
    std::vector<Value> values(size_t(texture.width()) * 4u * size_t(texture.height()));
    readRgba(gl, texture, type, values.data());
    return values;
}

// A half-float texture read as it is kept: half the bytes of floats, and
// every value exactly as the float read would give it.
QImage sRgbCodedHalfImage(const Texture &texture, QImage::Format format)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    const int width = texture.width();
    const int height = texture.height();
    if (!gl || width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, format);
    if (image.isNull())
        return image;
    const size_t rowLength = size_t(width) * 4u;
    // The read fills every value: no cleared buffer first (a 3D view is
    // several megabytes, read once for each exported variation).
    const std::unique_ptr<quint16[]> halves(new quint16[rowLength * size_t(height)]);
    readRgba(gl, texture, GL_HALF_FLOAT, halves.get());
    const HalfCodes &codes = halfCodes();
    uchar *const bits = image.bits();
    const size_t bytesPerLine = size_t(image.bytesPerLine());
    const auto codeRows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            // GL keeps the rows bottom first.
            const quint16 *row = halves.get() + size_t(height - 1 - y) * rowLength;
            auto *line = reinterpret_cast<QRgb *>(bits + size_t(y) * bytesPerLine);
            for (int x = 0; x < width; ++x, row += 4)
                line[x] = qRgba(codes.colour[row[0]], codes.colour[row[1]], codes.colour[row[2]], codes.alpha[row[3]]);
        }
    };
    // A 3D view of a million pixels is coded on a few threads: the export
    // waits for it before it draws the sheet.
    const int parts
        = qBound(1, int(quint64(width) * quint64(height) / 262144u), std::min(4, ImageUtils::usableCores()));
    ImageUtils::runInRanges(height, parts, codeRows);
    return image;
}

} // namespace

std::vector<float> textureFloatsTopFirst(const Texture &texture)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    const int width = texture.width();
    const int height = texture.height();
    if (!gl || width <= 0 || height <= 0)
        return {};
    const size_t rowLength = size_t(width) * 4u;
    std::vector<float> pixels = readValues<float>(gl, texture, GL_FLOAT);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(size_t(top) * rowLength),
                         pixels.begin() + std::ptrdiff_t(size_t(top + 1) * rowLength),
                         pixels.begin() + std::ptrdiff_t(size_t(bottom) * rowLength));
    return pixels;
}

QImage sRgbCodedImage(const Texture &texture, bool premultiplied)
{
    const QImage::Format format = premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    if (texture.type() == GL_HALF_FLOAT)
        return sRgbCodedHalfImage(texture, format);
    const std::vector<float> pixels = textureFloatsTopFirst(texture);
    if (pixels.empty())
        return QImage();
    const int width = texture.width();
    const int height = texture.height();
    QImage image(width, height, format);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        const float *row = pixels.data() + size_t(y) * size_t(width) * 4u;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Hueloom::Colors::Float::Rgba c
                = Hueloom::Colors::Float::linearToSRgb({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
            line[x] = qRgba(code(c.r), code(c.g), code(c.b), code(row[4 * x + 3]));
        }
    }
    return image;
}

} // namespace OpenGL
