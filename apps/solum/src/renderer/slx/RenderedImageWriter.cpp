/*
 * Scales a rendered image to the size in the settings and encodes it through saveFile, passing
 * failures back as text.
 */
#include "renderer/slx/RenderedImageWriter.h"

#include "base/SaveFile.h"
#include "model/slx/RenderSettings.h"

#include <QImageWriter>

namespace Hueloom {
namespace Solum {

bool writeRenderedImage(const QImage &image, const RenderSettings &settings, const QString &filePath,
                        QString &errorText)
{
    if (image.isNull()) {
        errorText = QStringLiteral("Nothing was rendered");
        return false;
    }
    const QSize size = settings.size();
    // An invalid or zero size keeps the image as it is. Otherwise the exact size wins over the
    // proportions, so 800x600 asked for as 500x500 is squeezed.
    const QImage scaled = size.isValid() && !size.isEmpty() && image.size() != size
                              ? image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              : image;
    const int rate = qBound(0, settings.compressionRate(), 100);
    return saveFile(
        filePath,
        [&](QIODevice &file) {
            QImageWriter writer(&file, settings.imageFormat().toLatin1());
            // Image formats differ in which of the two values they heed, so both are set: rate 30
            // gives quality 70 and compression 30.
            writer.setQuality(100 - rate);
            writer.setCompression(rate);
            if (writer.write(scaled))
                return true;
            errorText = writer.errorString();
            return false;
        },
        &errorText);
}

} // namespace Solum
} // namespace Hueloom
