/*
 * Turns a repository definition file into a ResourceProvider and back. The public methods check
 * the device and the extension, then pass on to the JSON methods. Loading reads "type" to create
 * the provider and hands it "configuration"; saving asks the provider for both and writes them
 * under the same two keys, so the two directions have to stay in step.
 */
#include "io/brookhold/RepositoryLoader.h"

#include "model/brookhold/PythonRepository.h"
#include "model/brookhold/ResourceProvider.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::RepositoryLoader", text);
}

} // namespace

// The extension may be missing, but one other than "repo" is refused before anything is read.
// asset is assigned in loadAsJson as its last step, so a failure leaves the caller's pointer as it
// was.
AssetLoader::EErrors RepositoryLoader::loadResource(Resource *resource, QIODevice &device, const QString &path,
                                                    ObjectPointer<Asset> &asset, QString &error, bool,
                                                    IProgressListener *)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return ReadError;
    }
    if (!hasExtensionOrNone(path, "repo")) {
        error = tr("Cannot load repository - unsupported target file extension\n    %1").arg(path);
        return WrongExtension;
    }
    return loadAsJson(resource, device, asset, error);
}

AssetLoader::EErrors RepositoryLoader::loadAsJson(Resource *, QIODevice &device, ObjectPointer<Asset> &asset,
                                                  QString &error)
{
    const QByteArray bytes = device.readAll();
    // readAll() returns an empty array both for an empty file and for a read error, so the two
    // share one message.
    if (bytes.isEmpty()) {
        error = tr("Error of reading data from file.");
        return ReadError;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return ParseError;
    }
    if (!document.isObject()) {
        error = tr("Main JSON entity is not an object.");
        return ParseError;
    }
    const QJsonObject root = document.object();
    const QString type = root.value(QStringLiteral("type")).toString();
    // A missing "type", or one that is not a string, is looked up as empty text. A null result
    // means that no provider could be made for it.
    const ObjectPointer<ResourceProvider> provider(ResourceProvider::createByTypeId(type));
    if (!provider) {
        error = tr("Cannot create ResourceProvider of type '%1'").arg(type);
        return ParseError;
    }

    // Without a "configuration" object the provider is still loaded, from an empty one.
    QJsonObject configuration = root.value(QStringLiteral("configuration")).toObject();
    // A file never switches on a provider that runs code: a Python entry only
    // names a module, and the Python repositories decide which modules they
    // know. Until they list it, it stays off.
    if (type == PythonRepository::staticTypeId())
        configuration.insert(QStringLiteral("enabled"), false);
    // The "enabled" entry has to be overwritten before this call, because the provider takes its
    // settings from this object.
    provider->loadRepository(configuration);
    asset = provider;
    return Success;
}

AssetLoader::EErrors RepositoryLoader::saveResource(Resource *resource, QIODevice &device, const QString &path,
                                                    QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    if (!hasExtensionOrNone(path, "repo")) {
        error = tr("Cannot save repository - unsupported target file extension\n    %1").arg(path);
        return WrongExtension;
    }
    return saveAsJson(resource, device, path, error);
}

AssetLoader::EErrors RepositoryLoader::saveAsJson(Resource *resource, QIODevice &device, const QString &path,
                                                  QString &error)
{
    // No resource, no asset and an asset of another kind all end in a null provider and the same
    // error. The local pointer holds the asset while the provider is used.
    const AssetSP asset = resource ? resource->asset() : AssetSP();
    ResourceProvider *provider = qobject_cast<ResourceProvider *>(asset.data());
    if (!provider) {
        error = tr("Resource asset is not a repository:\n    '%1'").arg(path);
        return WrongAssetType;
    }
    QJsonObject configuration;
    provider->saveRepository(configuration);
    QJsonObject root;
    root.insert(QStringLiteral("configuration"), configuration);
    // loadAsJson gives this string to createByTypeId, so it must be an id known there.
    root.insert(QStringLiteral("type"), provider->typeId());
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A partial write counts as a failure; the bytes already written are not taken back here.
    if (device.write(bytes) != bytes.size()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return WriteError;
    }
    return Success;
}

} // namespace Brookhold
} // namespace Hueloom
