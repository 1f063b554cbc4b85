#include "io/brookhold/ImageLoader.h"

#include "model/base/VectorImage.h"

#include "base/IProgressListener.h"
#include "model/base/Texture.h"
#include "model/brookhold/Resource.h"
#include "renderer/imageutils/PictureLimits.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>

#include <memory>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::ImageLoader", text);
}

// The reader's name of the format an extension names ("jpg" is "jpeg").
QByteArray formatOfSuffix(const QString &suffix)
{
    if (suffix == QLatin1String("jpg"))
        return QByteArrayLiteral("jpeg");
    if (suffix == QLatin1String("tif"))
        return QByteArrayLiteral("tiff");
    return suffix.toLatin1();
}

QByteArray formatOfBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

} // namespace

namespace detail {

QImage straightAlpha(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
        return image.convertToFormat(QImage::Format_ARGB32);
    case QImage::Format_RGBA8888_Premultiplied:
        return image.convertToFormat(QImage::Format_RGBA8888);
    case QImage::Format_RGBA64_Premultiplied:
        return image.convertToFormat(QImage::Format_RGBA64);
    default:
        return image;
    }
}

} // namespace detail

namespace {

// The frames of one file, read by the given format's reader or, with none
// given, by the reader its content names; none, with the reason in
// `refusal`, for a picture that declares more pixels than any may have.
QList<TextureFrameSP> readFrames(const QByteArray &bytes, const QByteArray &format, const QString &fileName,
                                 IProgressListener *listener, QString &refusal)
{
    {
        QBuffer sizeBuffer;
        sizeBuffer.setData(bytes);
        sizeBuffer.open(QIODevice::ReadOnly);
        const QSize declared = ImageUtils::declaredPictureSize(sizeBuffer, format);
        if (!ImageUtils::pictureSizeAllowed(declared)) {
            refusal = ImageUtils::pictureSizeRefusal(declared);
            return {};
        }
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Asking a reader anything before its first read spoils some (TGA
    // answers 0 and then reads nothing): a reader of its own counts.
    QBuffer countBuffer;
    countBuffer.setData(bytes);
    countBuffer.open(QIODevice::ReadOnly);
    const int count = QImageReader(&countBuffer, format).imageCount();
    if (listener)
        listener->setMaximum(2 * count + 1);
    // A reader that pages through its file (TIFF) finds its pages only when
    // counted before the first read.
    const bool paged = count > 1;
    if (paged)
        reader.imageCount();

    // Some readers (TIFF, TGA) stay readable and hand out the same picture
    // again: stop at the count when the reader knows it, else when the reader
    // cannot move on to another image.
    QList<TextureFrameSP> frames;
    for (;;) {
        const int position = paged ? reader.currentImageNumber() : -1;
        QImage image;
        if (!reader.read(&image) || image.isNull())
            break;
        IProgressListener::CheckAndProgress(listener, 1);
        OpenGL::Texture texture;
        {
            OpenGL::ScopedGLContext scope;
            const int number = frames.size() + 1;
            const QString name = number == 1 ? fileName : fileName + QLatin1Char(':') + QString::number(number);
            texture = OpenGL::Texture(name, detail::straightAlpha(image), true);
            texture.generateMipmap();
        }
        IProgressListener::CheckAndProgress(listener, 1);
        frames.append(TextureFrameSP(new TextureFrame(texture, reader.nextImageDelay())));
        if (count > 0 && frames.size() >= count)
            break;
        // A reader that moved on by itself is read again; one that did not
        // is moved on, and the load ends where it cannot be.
        if (!paged || reader.currentImageNumber() == position) {
            if (!reader.jumpToNextImage() || (paged && reader.currentImageNumber() == position))
                break;
        }
        if (!reader.canRead())
            break;
    }
    return frames;
}

} // namespace

AssetLoader::EErrors ImageLoader::loadResource(Resource *, QIODevice &device, const QString &path,
                                               ObjectPointer<Asset> &asset, QString &error, bool,
                                               IProgressListener *listener)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return kErrorRead;
    }
    std::unique_ptr<IProgressListener> ownListener;
    if (!listener && IProgressListener::kDefaultFactory) {
        ownListener.reset(IProgressListener::kDefaultFactory(tr("Loading"), path));
        listener = ownListener.get();
        if (listener) {
            listener->setMaximum(3);
            listener->setCancellable(false);
            IProgressListener::CheckAndProgress(listener, 0);
        }
    }

    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) {
        // The vector image decides what to show of broken artwork.
        ObjectPointer<VectorImage> artwork(new VectorImage());
        artwork->setSvg(device.readAll());
        asset = artwork;
        return kNoError;
    }

    const QByteArray bytes = device.readAll();
    const QString fileName = QFileInfo(path).fileName();
    QString refusal;
    QList<TextureFrameSP> frames = readFrames(bytes, QByteArray(), fileName, listener, refusal);
    // Some files read as another format by their first bytes (an uncompressed
    // TGA without an image id starts like an icon directory): the reader the
    // extension names gets its turn.
    const QByteArray named = formatOfSuffix(suffix);
    if (frames.isEmpty() && refusal.isEmpty() && !named.isEmpty() && named != formatOfBytes(bytes))
        frames = readFrames(bytes, named, fileName, listener, refusal);
    if (frames.isEmpty() && !refusal.isEmpty()) {
        error = tr("The picture is too large to load:\n    '%1'\n%2").arg(path, refusal);
        return kErrorFailed;
    }
    if (frames.isEmpty()) {
        error = tr("The selected image format is not supported:\n    '%1'").arg(path);
        return kErrorExtension;
    }
    ObjectPointer<Texture> texture(new Texture());
    texture->setFilename(fileName);
    texture->setFullFilePath(path);
    texture->setFrames(frames);
    texture->setRawData(bytes);
    IProgressListener::CheckAndProgress(listener, 1);
    asset = texture;
    return kNoError;
}

AssetLoader::EErrors ImageLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                               QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return kErrorWrite;
    }
    const ObjectPointer<Texture> texture(resource ? qobject_cast<Texture *>(resource->asset().data()) : nullptr);
    if (!texture) {
        error = tr("Resource asset is not an image:\n    '%1'").arg(path);
        return kErrorWrongType;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) {
        const auto *artwork = qobject_cast<const VectorImage *>(texture.data());
        if (!artwork) {
            error = tr("Cannot save raster image to SVG:\n    '%1'").arg(path);
            return kErrorWrongType;
        }
        const QByteArray svg = artwork->serializeToSvg();
        if (device.write(svg) != svg.size()) {
            error = tr("Error writing SVG to:\n    '%1'").arg(path);
            return kErrorFailed;
        }
        return kNoError;
    }
    // The file's own bytes go out unchanged when they are in the format the
    // target names; otherwise the pixels are written in that format.
    const QByteArray raw = texture->rawData();
    if (!raw.isEmpty() && formatOfBytes(raw) == formatOfSuffix(suffix)) {
        if (device.write(raw) != raw.size()) {
            error = tr("Error writing image to:\n    '%1'").arg(path);
            return kErrorFailed;
        }
        return kNoError;
    }
    QImage image;
    {
        OpenGL::ScopedGLContext scope;
        image = texture->texture().toImage(false);
    }
    // Written in the format the extension names; an extension no writer
    // knows is a failure, not raw bytes under a wrong name.
    QImageWriter writer(&device, formatOfSuffix(suffix));
    if (image.isNull() || suffix.isEmpty() || !writer.canWrite() || !writer.write(image)) {
        error = tr("Error writing image to:\n    '%1'").arg(path);
        return kErrorFailed;
    }
    return kNoError;
}

QIcon ImageLoader::loadThumbnail(const Resource *, QIODevice &device, const QString &)
{
    if (!device.isReadable())
        return QIcon();
    QByteArray bytes = device.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize declared = ImageUtils::declaredPictureSize(buffer);
    if (!ImageUtils::pictureSizeAllowed(declared))
        return QIcon();
    // A large picture is decoded at the thumbnail's size, not whole.
    const QSize thumbnail(128, 128);
    QImageReader reader(&buffer);
    if (declared.isValid() && (declared.width() > thumbnail.width() || declared.height() > thumbnail.height()))
        reader.setScaledSize(declared.scaled(thumbnail, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QIcon();
    if (image.size() != image.size().scaled(thumbnail, Qt::KeepAspectRatio))
        image = image.scaled(thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap pixmap = QPixmap::fromImage(image);
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    return icon;
}

} // namespace Brookhold
} // namespace Hueloom
