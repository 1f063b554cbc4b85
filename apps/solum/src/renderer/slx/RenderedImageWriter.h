#pragma once

#include <QImage>
#include <QString>

namespace Hueloom {
namespace Solum {

class RenderSettings;

// Writes a rendered image as the render settings ask: at their size, in
// their image format and with their compression rate (0 keeps the most
// quality, 100 compresses most). The file is replaced only when the whole
// image was written; false with a message otherwise.
bool writeRenderedImage(const QImage &image, const RenderSettings &settings, const QString &filePath,
                        QString &errorText);

} // namespace Solum
} // namespace Hueloom
