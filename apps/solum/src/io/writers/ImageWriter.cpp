/*
 * Builds the format lists and file-dialog filters from what Qt can write, and encodes images
 * either into a file or into memory. Both routes refuse bad input in canWrite() and then share
 * writeTo(), so they apply the same quality rule. The filter list runs parallel to the format
 * list, shifted by one, and the lookup from filter to extension depends on that order.
 */
#include "io/writers/ImageWriter.h"

#include "base/SaveFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace Hueloom {
namespace Writers {

namespace {

// Qt's PNG writer uses zlib level (100 - quality) * 9 / 91.
constexpr int kPngDefaultLevelQuality = 39;

} // namespace

QStringList ImageWriter::supportedFileFormats()
{
    QStringList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        formats.append(QString::fromLatin1(format).toLower());
    const int png = formats.indexOf(QStringLiteral("png"));
    // Moves PNG to the front as the first choice; 0 means it is there already and -1 that it is
    // absent.
    if (png > 0)
        formats.move(png, 0);
    return formats;
}

QStringList ImageWriter::supportedFileFormatFilters()
{
    const QStringList formats = supportedFileFormats();
    QStringList filters;
    // This combined filter takes index 0, so the format at index n has its own filter at n + 1.
    filters.append(tr("All image files") + QStringLiteral(" (*.") + formats.join(QStringLiteral(" *."))
                   + QStringLiteral(")"));
    for (const QString &format : formats)
        filters.append(tr("%1 files").arg(format) + QStringLiteral(" (*.") + format + QStringLiteral(")"));
    return filters;
}

QString ImageWriter::getExtensionForFilter(const QString &filter)
{
    const int position = supportedFileFormatFilters().indexOf(filter);
    // Both the combined filter (0) and an unknown text (-1) fall back to PNG. The text must match
    // exactly, in the current translation.
    if (position <= 0)
        return QStringLiteral("png");
    return supportedFileFormats().value(position - 1, QStringLiteral("png"));
}

bool ImageWriter::isSupportedFormat(const QString &extension)
{
    return !extension.isEmpty() && supportedFileFormats().contains(extension.toLower());
}

int ImageWriter::writerQuality(const QString &format, int quality)
{
    // Qualities up to 39 pass unchanged: 20 gives 80 * 9 / 91, zlib level 7, and -1 leaves the
    // choice to Qt. The cap applies to PNG alone.
    if (format.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 && quality > kPngDefaultLevelQuality)
        return kPngDefaultLevelQuality;
    return quality;
}

bool ImageWriter::write(const QImage &image, const QString &path, const int &quality)
{
    QString error;
    return write(image, path, quality, error);
}

bool ImageWriter::write(const QImage &image, const QString &path, const int &quality, QString &error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!canWrite(image, suffix, error))
        return false;
    QString writerError;
    // The encoder's message is kept apart and used only if saveFile() leaves no reason of its own
    // in the error text.
    const bool written = saveFile(
        path, [&](QIODevice &device) { return writeTo(device, image, suffix, quality, writerError); }, &error);
    if (!written && error.isEmpty())
        error = writerError;
    return written;
}

bool ImageWriter::encode(const QImage &image, const QString &extension, const int &quality, QByteArray &bytes,
                         QString &error)
{
    // Cleared before the checks, so a refused image cannot leave the caller with bytes from an
    // earlier call.
    bytes.clear();
    const QString suffix = extension.toLower();
    if (!canWrite(image, suffix, error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (writeTo(buffer, image, suffix, quality, error))
        return true;
    // A failed encoding may already have put part of the image in the buffer.
    bytes.clear();
    return false;
}

bool ImageWriter::canWrite(const QImage &image, const QString &suffix, QString &error)
{
    // Also catches a path without an extension, whose suffix is empty.
    if (!isSupportedFormat(suffix)) {
        error = tr("Unsupported image format: %1").arg(suffix);
        return false;
    }
    if (image.isNull()) {
        error = tr("The image is empty");
        return false;
    }
    return true;
}

bool ImageWriter::writeTo(QIODevice &device, const QImage &image, const QString &suffix, int quality, QString &error)
{
    // Qt's PNG writer keeps 16-bit samples and the dots per metre.
    QImageWriter writer(&device, suffix.toLatin1());
    writer.setQuality(writerQuality(suffix, quality));
    if (writer.write(image))
        return true;
    error = writer.errorString();
    return false;
}

bool ImageWriter::write(const QList<QImage> &, const QString &, const int &)
{
    return false;
}

} // namespace Writers
} // namespace Hueloom
