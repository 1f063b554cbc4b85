#pragma once

#include "model/base/ObjectPointer.h"

#include <QIcon>
#include <QString>

class QIODevice;

namespace Hueloom {
class Asset;
class IProgressListener;

namespace Brookhold {

class Resource;

// Reads, writes and previews the stored file of one resource type. Loaders
// keep no state between calls: one object serves every resource of its type.
class AssetLoader
{
public:
    // Result codes; the numbers are fixed (-8 and -11 are not used).
    enum EErrors : int
    {
        kNoError = 0,
        kErrorFailed = -1,
        kErrorCancelled = -2,
        kErrorWrongType = -3,
        kErrorNoFormat = -4,
        kErrorWrite = -5,
        kErrorRead = -6,
        kErrorNotFound = -7,
        kErrorVersion = -9,
        kErrorNoLocation = -10,
        kErrorExtension = -12,

        // Older names, still used by the loaders and repositories.
        Success = kNoError,
        ParseError = kErrorFailed,
        Cancelled = kErrorCancelled,
        WrongAssetType = kErrorWrongType,
        NoFileFormat = kErrorNoFormat,
        WriteError = kErrorWrite,
        ReadError = kErrorRead,
        FileNotFound = kErrorNotFound,
        UnsupportedVersion = kErrorVersion,
        NoTarget = kErrorNoLocation,
        WrongExtension = kErrorExtension
    };

    AssetLoader() = default;
    AssetLoader(const AssetLoader &) { }
    AssetLoader &operator=(const AssetLoader &) { return *this; }
    virtual ~AssetLoader();

    // The largest file of the type that is read: more is no such file.
    static constexpr qint64 kDefaultMaxFileBytes = 512ll * 1024 * 1024;
    virtual qint64 maxFileBytes() const;

    // Opens the file read-only and reads it through the device form; refuses
    // what is not a regular file of at most maxFileBytes().
    virtual EErrors loadResource(Resource *resource, const QString &path, ObjectPointer<Asset> &asset, QString &error,
                                 bool interactive, IProgressListener *listener);
    virtual EErrors loadResource(Resource *resource, QIODevice &device, const QString &path,
                                 ObjectPointer<Asset> &asset, QString &error, bool interactive,
                                 IProgressListener *listener)
        = 0;
    // Creates the folder, writes through a save file and replaces the target
    // only when the device form succeeded and the file was written in full.
    virtual EErrors saveResource(Resource *resource, const QString &path, QString &error, bool interactive,
                                 IProgressListener *listener);
    virtual EErrors saveResource(Resource *resource, QIODevice &device, const QString &path, QString &error,
                                 bool interactive, IProgressListener *listener)
        = 0;
    // A null icon means "use the type's default icon"; an unreadable file
    // gives one too, never an error.
    virtual QIcon loadThumbnail(const Resource *resource, const QString &path);
    virtual QIcon loadThumbnail(const Resource *resource, QIODevice &device, const QString &path);

protected:
    // The thumbnail of the resource's asset, for loaders whose files carry no
    // preview of their own; loads the asset when needed.
    static QIcon assetThumbnail(const Resource *resource);
    // True for a path with the given extension (any case) and for one
    // without an extension.
    static bool hasExtensionOrNone(const QString &path, const char *extension);
};

} // namespace Brookhold
} // namespace Hueloom
