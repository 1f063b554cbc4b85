#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace Hueloom {
namespace Writers {

// The image formats the platform can write, their file-dialog filters, and
// writing an image in the format its file name's extension names.
class ImageWriter
{
    Q_DECLARE_TR_FUNCTIONS(ImageWriter)

public:
    static QStringList supportedFileFormats();
    static QStringList supportedFileFormatFilters();
    static QString getExtensionForFilter(const QString &filter);
    // PNG through libpng, the other formats through Qt; false for an
    // extension no writer knows, and for any failed write.
    static bool write(const QImage &image, const QString &path, const int &quality);
    static bool write(const QList<QImage> &images, const QString &path, const int &quality);
};

} // namespace Writers
} // namespace Hueloom
