/*
 * Checks the size a picture declares before decoding it, so that a small file cannot claim a huge
 * amount of memory. Sizes are asked of a short-lived reader, and decoding uses a fresh one.
 */
#include "renderer/imageutils/PictureLimits.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImageReader>

namespace ImageUtils {

bool pictureSizeAllowed(const QSize &declared)
{
    if (!declared.isValid())
        return true;
    // Both limits count: 16384 x 4096 just fits the pixel budget, while 16384 x 16384 passes the
    // side limit and fails here. The product is taken in 64 bits.
    return declared.width() <= kMaxPictureSide && declared.height() <= kMaxPictureSide
           && qint64(declared.width()) * declared.height() <= kMaxPicturePixels;
}

QString pictureSizeRefusal(const QSize &declared)
{
    return QCoreApplication::translate("ImageUtils",
                                       "The picture declares %1 x %2 pixels, more than a picture may have (at most "
                                       "%3 pixels a side and %4 pixels in all)")
        .arg(declared.width())
        .arg(declared.height())
        .arg(kMaxPictureSide)
        .arg(kMaxPicturePixels);
}

QSize declaredPictureSize(QIODevice &device, const QByteArray &format)
{
    const qint64 position = device.pos();
    QSize size;
    {
        QImageReader reader(&device, format);
        size = reader.size();
    }
    device.seek(position);
    return size;
}

QImage readPictureWithinLimit(const QString &path, QString *refusal, QString *readError)
{
    QSize declared;
    {
        QImageReader sizer(path);
        declared = sizer.size();
    }
    // An unknown size passes this check, so such a picture is decoded without a limit.
    if (!pictureSizeAllowed(declared)) {
        if (refusal)
            *refusal = pictureSizeRefusal(declared);
        return QImage();
    }
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull() && readError)
        *readError = reader.errorString();
    return image;
}

} // namespace ImageUtils
