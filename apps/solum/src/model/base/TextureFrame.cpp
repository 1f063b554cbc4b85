/*
 * Pairs a texture with its display time and finds the rectangle of its visible pixels. The search
 * reads the whole image back from OpenGL, so its result is cached after the first call.
 */
#include "model/base/TextureFrame.h"

#include <QImage>

namespace Hueloom {

TextureFrame::TextureFrame() = default;

TextureFrame::TextureFrame(const OpenGL::Texture &texture, int nextImageDelayMs)
    : m_texture(texture)
    , m_nextImageDelayMs(nextImageDelayMs)
{
}

TextureFrame::~TextureFrame() = default;

QRect TextureFrame::alphaMapBounds() const
{
    // A null rectangle means "not computed yet"; the results assigned below are never null, so
    // even a fully transparent image is read only once.
    if (!m_alphaMapBounds.isNull() || m_texture.isNull())
        return m_alphaMapBounds;
    const QImage image = m_texture.toImage(false);
    const int width = image.width();
    const int height = image.height();
    int minX = width;
    int maxX = 0;
    int minY = height;
    int maxY = 0;
    bool seen = false;
    for (int y = 0; y < height; ++y) {
        const uchar *row = image.constScanLine(y);
        int first = -1;
        for (int x = 0; x < width && first < 0; ++x)
            if (row[x * 4 + 3] != 0)
                first = x;
        if (first < 0)
            continue;
        int last = first;
        for (int x = width - 1; x > first; --x) {
            if (row[x * 4 + 3] != 0) {
                last = x;
                break;
            }
        }
        seen = true;
        minX = qMin(minX, first);
        maxX = qMax(maxX, last);
        minY = qMin(minY, y);
        maxY = qMax(maxY, y);
    }
    // Both maxima also stay 0 when only pixel (0, 0) is visible; seen tells that case from an
    // empty image.
    if (maxX > 0 || maxY > 0)
        m_alphaMapBounds = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    else if (seen)
        m_alphaMapBounds = QRect(0, 0, 1, 1);
    else
        m_alphaMapBounds = QRect(QPoint(0, 0), QPoint(1, 1));
    return m_alphaMapBounds;
}

} // namespace Hueloom
