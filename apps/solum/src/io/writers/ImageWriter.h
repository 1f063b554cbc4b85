#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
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
    // Whether an extension (any case) names a format the platform writes.
    static bool isSupportedFormat(const QString &extension);
    // Through Qt's image writer into a checked save: false for an extension
    // no writer knows and for any failed write, the old file left as it was.
    static bool write(const QImage &image, const QString &path, const int &quality);
    // The same, with the reason of a failure in `error`.
    static bool write(const QImage &image, const QString &path, const int &quality, QString &error);
    static bool write(const QList<QImage> &images, const QString &path, const int &quality);
    // The bytes write() stores for an image in the format an extension
    // names, made in memory; false with the reason in `error` for an
    // extension no writer knows, an empty image or a failed encoding.
    static bool encode(const QImage &image, const QString &extension, const int &quality, QByteArray &bytes,
                       QString &error);
    // The quality handed to Qt's writer for a format: Qt turns PNG qualities
    // above 39 into zlib levels below the default (90 is level 0, no
    // compression), so those become 39, zlib's default level.
    static int writerQuality(const QString &format, int quality);

private:
    // What both write() and encode() refuse before any writing.
    static bool canWrite(const QImage &image, const QString &suffix, QString &error);
    static bool writeTo(QIODevice &device, const QImage &image, const QString &suffix, int quality, QString &error);
};

} // namespace Writers
} // namespace Hueloom
