/*
 * Stores a link as a small text file that holds just the target. Loading cleans the text up before
 * it makes the link, and saving writes the target as UTF-8 with nothing around it, so a saved file
 * needs no clean-up when read again.
 */
#include "io/brookhold/LinkLoader.h"

#include "model/base/Link.h"

#include <QCoreApplication>
#include <QIODevice>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::LinkLoader", text);
}

} // namespace

AssetLoader::EErrors LinkLoader::loadResource(Resource *, QIODevice &device, const QString &path,
                                              ObjectPointer<Asset> &asset, QString &error, bool, IProgressListener *)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return ReadError;
    }
    QByteArray bytes = device.readAll();
    // Text ends at the first zero byte: "a/b", a zero and more bytes give "a/b". The cut comes
    // before decoding and trimming, so white space just ahead of the zero is removed too.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // What `echo path > name.link` and editors write ends in a line end that
    // no identifier has: the target is the text without the white space
    // around it.
    const QString target = QString::fromUtf8(bytes).trimmed();
    // Also true for a file of nothing but white space, or one that starts with a zero byte; no
    // link with an empty target is created.
    if (target.isEmpty()) {
        error = tr("File is empty:\n    '%1'").arg(path);
        return ParseError;
    }
    const LinkSP link(new Link());
    link->setLinkTarget(target);
    asset = link;
    return Success;
}

AssetLoader::EErrors LinkLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                              QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    // A null resource and an asset of another type both end as a null link and share one error.
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    const Link *link = qobject_cast<const Link *>(asset.data());
    if (!link) {
        error = tr("Resource asset is not a link:\n    '%1'").arg(path);
        return WrongAssetType;
    }
    const QByteArray bytes = link->linkTarget().toUtf8();
    // A partial write is an error too, since a shortened target would name something else.
    if (device.write(bytes) != bytes.size()) {
        error = tr("Error writing link to:\n    '%1'").arg(path);
        return ParseError;
    }
    return Success;
}

} // namespace Brookhold
} // namespace Hueloom
