/*
 * Ties an int resource type to what the program can do with it: a loader for its files, a factory,
 * an editor and file extensions. Callers turn a type id or file extension into the int, then fetch
 * the record by that int and use its loader, as TemporaryRepository does to load and save. The
 * create functions start from the same int. A type has to be registered before a lookup can find
 * it.
 */
#pragma once

#include "model/base/Object.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace Hueloom {
class Asset;

namespace Brookhold {

class AssetLoader;
class Repository;
class Resource;
class ResourceHandle;
using ResourceSP = ObjectPointer<Resource>;

// Type identifiers are plain ints; meta-object signatures name them
// Hueloom::Brookhold::ResourceType.
typedef int ResourceType;

// Declared without values, so they are not constant expressions here and cannot serve as case
// labels; code compares them with if.
extern const int ResourceType_Unknown;
extern const int ResourceType_Repository;
extern const int ResourceType_Directory;
extern const int ResourceType_Link;
extern const int ResourceType_CanvasDocument;
extern const int ResourceType_CanvasProject;
extern const int ResourceType_Collection;
extern const int ResourceType_Slx;
extern const int ResourceType_SlxLook;
extern const int ResourceType_SlxPart;
extern const int ResourceType_Font;
extern const int ResourceType_Image;
extern const int ResourceType_Palette;
extern const int ResourceType_RuleSet;
extern const int ResourceType_Swatch;
extern const int ResourceType_Table;
extern const int ResourceType_Text;

// One entry of the resource type table and, through its static members, the
// process-wide table itself. The table is filled on the GUI thread at
// start-up and only read afterwards, so it takes no lock.
class ResourceTypeInfo
{
public:
    typedef Resource *(*ResourceFactory)(Repository *repository, int type);
    typedef bool (*Editor)(const ResourceHandle &handle, QString &error);

    ResourceTypeInfo();
    ResourceTypeInfo(int id, const QString &typeId, const QString &name, bool isContainer,
                     const QSharedPointer<AssetLoader> &loader, ResourceFactory resourceFactory);

    int id = 0;
    QString typeId;
    QString name;
    bool isContainer = false;
    // May be null for a type without file support: TemporaryRepository tests it and answers
    // WrongAssetType before it loads or saves.
    QSharedPointer<AssetLoader> loader;
    ResourceFactory resourceFactory = nullptr;
    Editor editor = nullptr;
    // Stored without a leading dot, and the order matters: TemporaryRepository lists them all in
    // its save filter but appends the first one to a file name typed without a suffix.
    QList<QString> fileExtensions;
    bool skipChildrenOnClone = false;

    static const QVector<ResourceTypeInfo> &registeredResourceTypes();
    static void registerBuiltInResourceTypes();
    static int registerResourceType(const QString &typeId, const QString &name, bool isContainer,
                                    const QSharedPointer<AssetLoader> &loader, ResourceFactory resourceFactory);
    static void registerResourceTypeFileExtension(int type, const QString &extension);
    static void registerResourceTypeEditor(int type, Editor editor);

    static const ResourceTypeInfo &getResourceTypeInfo(int type);
    static int getResourceTypeById(const QString &key);
    static int getResourceTypeByFileExtension(const QString &text);
    static int getResourceTypeByFilesystemPath(const QString &path);

    static ResourceSP createDetachedResource(int type, Repository *repository);
    static ResourceSP createLoadedResource(int type, Asset *asset, const QString &stringIdentifier, const QString &name,
                                           Object *parent, int index);
    static ResourceSP createResource(const ObjectPointer<Object> &parent, int type, Asset *asset, const QString &name,
                                     bool markModified, bool uniqueFileName, int index, bool parentLocked);

private:
    static void enterNames(const ResourceTypeInfo &info);

    // Records are held by value, so a reference or pointer to one lasts only until the vector
    // reallocates.
    static QVector<ResourceTypeInfo> s_types;
    static int s_highestId;
    // QString keys compare case-sensitively in these maps: "PNG" and "png" are two keys unless the
    // caller brings them to one case.
    static QMap<QString, int> s_byTypeId;
    static QMap<QString, int> s_byName;
    static QMap<QString, int> s_byExtension;
};

} // namespace Brookhold
} // namespace Hueloom
