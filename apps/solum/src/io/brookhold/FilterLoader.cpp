/*
 * Reads and writes variation filters as plain rule text. A load decodes the bytes, lets a new
 * filter asset parse them and passes that asset on only if there was no parse error. A save takes
 * the text from the resource's asset and fails if that asset is not a filter. Thumbnails come from
 * the resource alone, not from the file.
 */
#include "io/brookhold/FilterLoader.h"

#include "model/brookhold/Resource.h"
#include "model/vars/VariationFilterAsset.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextCodec>

#include <stdexcept>

namespace Hueloom {
namespace Vars {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Vars::FilterLoader", text);
}

} // namespace

FilterLoader::~FilterLoader() = default;

Brookhold::AssetLoader::EErrors FilterLoader::loadResource(Brookhold::Resource *resource, QIODevice &device,
                                                           const QString &path, ObjectPointer<Asset> &asset,
                                                           QString &error, bool, IProgressListener *)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return kErrorRead;
    }
    const QByteArray bytes = device.readAll();
    // A byte-order mark names the encoding; without one the locale's.
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
    QString text = codec->toUnicode(bytes);
    // The mark names the encoding; it is no part of the text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Parsing happens in a separate object, so rejected text never reaches the caller's asset. The
    // text must be set before the parse error is queried.
    const ObjectPointer<VariationFilterAsset> loaded(new VariationFilterAsset(resource));
    loaded->setFilterText(text);
    const QString parseError = loaded->parseError();
    if (!parseError.isEmpty()) {
        error = parseError;
        return kErrorFailed;
    }
    asset = loaded;
    return kNoError;
}

Brookhold::AssetLoader::EErrors FilterLoader::saveResource(Brookhold::Resource *resource, QIODevice &device,
                                                           const QString &path, QString &error, bool,
                                                           IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return kErrorWrite;
    }
    // A null resource yields a null asset, the cast then gives null, and both cases end in the
    // same wrong-type error.
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    const auto *ruleSet = qobject_cast<const VariationFilterAsset *>(asset.data());
    if (!ruleSet) {
        error = tr("Resource asset is not a rule-set:\n    '%1'").arg(path);
        return kErrorWrongType;
    }
    try {
        const QByteArray bytes = ruleSet->filterText().toUtf8();
        // A short write counts as a failure, as does the -1 that signals a device error. The
        // exception only carries the message to the handler below; both string conversions use
        // UTF-8, so a path with non-Latin characters survives.
        if (device.write(bytes) != bytes.size())
            throw std::runtime_error(tr("Error writing rule set to:\n    '%1'").arg(path).toStdString());
    } catch (const std::runtime_error &e) {
        error = QString::fromStdString(e.what());
        return kErrorFailed;
    }
    return kNoError;
}

QIcon FilterLoader::loadThumbnail(const Brookhold::Resource *resource, const QString &)
{
    // The path is ignored, and the overload with a device reads nothing from it, so both give the
    // same icon.
    return assetThumbnail(resource);
}

QIcon FilterLoader::loadThumbnail(const Brookhold::Resource *resource, QIODevice &, const QString &)
{
    return assetThumbnail(resource);
}

} // namespace Vars
} // namespace Hueloom
