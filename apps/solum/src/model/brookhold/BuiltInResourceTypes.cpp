/*
 * Fills the static resource type table from a fixed list, then ties file extensions to those
 * types. Each row carries an id, a key, a display name, a container flag and optional pointers to
 * a factory and a loader maker. The table is sized first, the rows are stored by id, names are
 * entered for the whole table, and extensions are registered last. DiskRepository later looks
 * types up here to choose the loader for a resource and to decide which files it lists.
 */
#include "model/brookhold/ResourceTypeInfo.h"

#include "io/brookhold/CanvasDocumentLoader.h"
#include "io/brookhold/CanvasProjectLoader.h"
#include "io/brookhold/CollectionLoader.h"
#include "io/brookhold/FilterLoader.h"
#include "io/brookhold/ImageLoader.h"
#include "io/brookhold/LinkLoader.h"
#include "io/brookhold/PaletteLoader.h"
#include "io/brookhold/RepositoryLoader.h"
#include "io/brookhold/SlxLoader.h"
#include "io/brookhold/TableLoader.h"
#include "io/brookhold/TextLoader.h"
#include "model/brookhold/AssetLoader.h"
#include "model/brookhold/EmbeddedRepository.h"
#include "model/brookhold/Repository.h"

#include <QCoreApplication>

namespace Hueloom {
namespace Brookhold {

namespace {

// A constructor has no address that a table could hold, so each loader class gets a plain function
// with one common signature.
template <typename Loader>
AssetLoader *make()
{
    // The caller owns the new object; the registration loop hands it straight to a QSharedPointer.
    return new Loader();
}

} // namespace

void ResourceTypeInfo::registerBuiltInResourceTypes()
{
    // Types whose files this library does not read keep their keys and
    // extensions but have no loader.
    struct BuiltIn
    {
        int id;
        const char *typeId;
        const char *name;
        bool isContainer;
        ResourceFactory factory;
        // Null means no loader. DiskRepository::loadAsset then answers WrongAssetType, as it does
        // for fonts, while saveAsset still handles a directory by creating it.
        AssetLoader *(*loader)();
    };
    // Holds only literals and function addresses, so no loader exists until the loop below calls
    // its maker. Row order is free, because each row is stored by its id.
    static const BuiltIn builtIns[] = {
        {ResourceType_Unknown, "unknown", QT_TRANSLATE_NOOP("QObject", "Unknown"), false, nullptr, nullptr},
        {ResourceType_Repository, "repository", QT_TRANSLATE_NOOP("QObject", "Repository"), false,
         &Repository::resourceFactory, &make<RepositoryLoader>},
        {ResourceType_Directory, "directory", QT_TRANSLATE_NOOP("QObject", "Directory"), false, nullptr, nullptr},
        {ResourceType_Link, "link", QT_TRANSLATE_NOOP("QObject", "Link"), false, nullptr, &make<LinkLoader>},
        {ResourceType_CanvasDocument, "document", QT_TRANSLATE_NOOP("QObject", "Document"), false, nullptr,
         &make<CanvasDocumentLoader>},
        {ResourceType_CanvasProject, "project", QT_TRANSLATE_NOOP("QObject", "Project"), false, nullptr,
         &make<CanvasProjectLoader>},
        {ResourceType_Collection, "collection", QT_TRANSLATE_NOOP("QObject", "Collection"), true,
         &EmbeddedRepository::resourceFactory, &make<CollectionLoader>},
        {ResourceType_Slx, "slx", QT_TRANSLATE_NOOP("QObject", "SLX Project"), true,
         &EmbeddedRepository::resourceFactory, &make<SlxLoader>},
        {ResourceType_SlxLook, "slxLook", QT_TRANSLATE_NOOP("QObject", "SLX Look"), false, nullptr, &make<SlxLoader>},
        {ResourceType_SlxPart, "slxPart", QT_TRANSLATE_NOOP("QObject", "SLX Part"), false, nullptr, nullptr},
        {ResourceType_Font, "font", QT_TRANSLATE_NOOP("QObject", "Font"), false, nullptr, nullptr},
        {ResourceType_Image, "image", QT_TRANSLATE_NOOP("QObject", "Image"), false, nullptr, &make<ImageLoader>},
        {ResourceType_Palette, "palette", QT_TRANSLATE_NOOP("QObject", "Palette"), true,
         &EmbeddedRepository::resourceFactory, &make<PaletteLoader>},
        {ResourceType_RuleSet, "ruleset", QT_TRANSLATE_NOOP("QObject", "Rule Set"), false, nullptr,
         &make<Vars::FilterLoader>},
        {ResourceType_Swatch, "swatch", QT_TRANSLATE_NOOP("QObject", "Swatch"), false, nullptr, nullptr},
        {ResourceType_Table, "table", QT_TRANSLATE_NOOP("QObject", "Table"), false, nullptr, &make<TableLoader>},
        {ResourceType_Text, "text", QT_TRANSLATE_NOOP("QObject", "Text"), false, nullptr, &make<TextLoader>},
    };

    // Grows but never shrinks the table, so entries already there survive. The highest id is
    // itself an index, hence the one extra slot.
    if (s_types.size() < s_highestId + 1)
        s_types.resize(s_highestId + 1);
    for (const BuiltIn &builtIn : builtIns) {
        // Every row with a maker gets a loader of its own: the SLX project and SLX look rows share
        // a class but not an instance.
        ResourceTypeInfo info(
            builtIn.id, QString::fromLatin1(builtIn.typeId), QCoreApplication::tr(builtIn.name), builtIn.isContainer,
            QSharedPointer<AssetLoader>(builtIn.loader ? builtIn.loader() : nullptr), builtIn.factory);
        // True for the SLX project alone; collections and palettes are containers too, but keep
        // false.
        info.skipChildrenOnClone = builtIn.id == ResourceType_Slx;
        s_types[builtIn.id] = info;
    }
    // Walks the whole table, not just the rows above, so slots without a built-in row are passed
    // to enterNames as well.
    for (int i = 0; i < s_types.size(); ++i)
        enterNames(s_types.at(i));

    // Several extensions may lead to one type, as "ttf" and "otf" both do to the font type. They
    // are spelled in lower case without the dot.
    static const struct
    {
        int type;
        const char *extension;
    } extensions[] = {
        {ResourceType_Repository, "repo"},    {ResourceType_Link, "link"},      {ResourceType_CanvasDocument, "hdm"},
        {ResourceType_CanvasProject, "hulm"}, {ResourceType_Collection, "hgr"}, {ResourceType_Slx, "slx"},
        {ResourceType_Font, "ttf"},           {ResourceType_Font, "otf"},       {ResourceType_Image, "png"},
        {ResourceType_Image, "bmp"},          {ResourceType_Image, "gif"},      {ResourceType_Image, "jpeg"},
        {ResourceType_Image, "jpg"},          {ResourceType_Image, "tga"},      {ResourceType_Image, "tif"},
        {ResourceType_Image, "tiff"},         {ResourceType_Image, "svg"},      {ResourceType_Palette, "jpl"},
        {ResourceType_Palette, "hsw"},        {ResourceType_Palette, "ase"},    {ResourceType_RuleSet, "rules"},
        {ResourceType_Table, "csv"},          {ResourceType_Text, "htm"},       {ResourceType_Text, "html"},
        {ResourceType_Text, "txt"},
    };
    for (const auto &entry : extensions)
        registerResourceTypeFileExtension(entry.type, QString::fromLatin1(entry.extension));
}

} // namespace Brookhold
} // namespace Hueloom
