#include "renderer/slx/RenderedImageWriter.h"

#include "model/slx/RenderSettings.h"

#include <QImageWriter>
#include <QSaveFile>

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
    const QImage scaled = size.isValid() && !size.isEmpty() && image.size() != size
                              ? image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              : image;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        errorText = file.errorString();
        return false;
    }
    QImageWriter writer(&file, settings.imageFormat().toLatin1());
    const int rate = qBound(0, settings.compressionRate(), 100);
    writer.setQuality(100 - rate);
    writer.setCompression(rate);
    if (!writer.write(scaled)) {
        errorText = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace Solum
} // namespace Hueloom
