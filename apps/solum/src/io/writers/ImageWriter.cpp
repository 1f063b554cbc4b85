#include "io/writers/ImageWriter.h"

#include "io/writers/Png.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace Hueloom {
namespace Writers {

namespace {

void writeToSaveFile(png_structp png, png_bytep data, png_size_t length)
{
    QSaveFile *file = static_cast<QSaveFile *>(png_get_io_ptr(png));
    if (file->write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
        png_error(png, "Write error");
}

bool writePng(const QImage &image, const QString &path)
{
    // Images of 16 bits a channel stay 16-bit PNGs.
    const bool wide = image.depth() == 64;
    const QImage rgba = image.convertToFormat(wide ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    if (rgba.isNull())
        return false;
    ImageUtils::TextureInfo info;
    info.width = quint32(rgba.width());
    info.height = quint32(rgba.height());
    info.bitDepth = wide ? 16 : 8;
    info.channels = 4;
    info.bytesPerLine = quint64(rgba.width()) * (wide ? 8u : 4u);
    info.allocatePixels(info.bytesPerLine * info.height);
    for (int y = 0; y < rgba.height(); ++y) {
        uchar *row = info.pixels.get() + quint64(y) * info.bytesPerLine;
        if (wide) {
            // The record's 16-bit samples are little-endian.
            qToLittleEndian<quint16>(rgba.constScanLine(y), qsizetype(rgba.width()) * 4, row);
        } else {
            std::memcpy(row, rgba.constScanLine(y), size_t(info.bytesPerLine));
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!Png::writePngImage(&writeToSaveFile, &file, info, false)) {
        file.cancelWriting();
        return false;
    }
    // A write error in the last buffered block shows only here; commit would
    // keep the short file.
    return file.flush() && file.commit();
}

} // namespace

QStringList ImageWriter::supportedFileFormats()
{
    QStringList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        formats.append(QString::fromLatin1(format).toLower());
    const int png = formats.indexOf(QStringLiteral("png"));
    if (png > 0)
        formats.move(png, 0);
    return formats;
}

QStringList ImageWriter::supportedFileFormatFilters()
{
    const QStringList formats = supportedFileFormats();
    QStringList filters;
    filters.append(tr("All image files") + QStringLiteral(" (*.") + formats.join(QStringLiteral(" *."))
                   + QStringLiteral(")"));
    for (const QString &format : formats)
        filters.append(tr("%1 files").arg(format) + QStringLiteral(" (*.") + format + QStringLiteral(")"));
    return filters;
}

QString ImageWriter::getExtensionForFilter(const QString &filter)
{
    const int position = supportedFileFormatFilters().indexOf(filter);
    if (position <= 0)
        return QStringLiteral("png");
    return supportedFileFormats().value(position - 1, QStringLiteral("png"));
}

bool ImageWriter::write(const QImage &image, const QString &path, const int &quality)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return writePng(image, path);
    if (suffix.isEmpty() || !supportedFileFormats().contains(suffix))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, suffix.toLatin1());
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    // A write error in the last buffered block shows only here; commit would
    // keep the short file.
    return file.flush() && file.commit();
}

bool ImageWriter::write(const QList<QImage> &, const QString &, const int &)
{
    return false;
}

} // namespace Writers
} // namespace Hueloom
