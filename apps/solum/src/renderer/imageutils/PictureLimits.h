#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace ImageUtils {

// Every decoded picture is held whole in memory: a small file may declare a
// huge one. Pictures are decoded only when the size they declare fits a GL
// texture (the smallest limit of the GL 3.2 drivers the program runs on) and
// a pixel budget (256 MiB at four bytes a pixel).
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 64ll * 1024 * 1024;

// Whether a picture of the declared size may be decoded; a size that is not
// known is not refused here.
bool pictureSizeAllowed(const QSize &declared);

// Why a picture of the declared size is not decoded, naming the size and the
// limit.
QString pictureSizeRefusal(const QSize &declared);

// The size the picture on the device declares, asked of a reader of its own
// (asking a reader anything before its first read spoils some); the device's
// position is kept. Invalid when the reader cannot tell.
QSize declaredPictureSize(QIODevice &device, const QByteArray &format = QByteArray());

// The picture of a file, decoded only when its declared size is allowed;
// else a null image and the reason in `refusal`. A file that does not read
// for another reason leaves `refusal` alone and gives the reader's error in
// `readError`.
QImage readPictureWithinLimit(const QString &path, QString *refusal, QString *readError = nullptr);

} // namespace ImageUtils
