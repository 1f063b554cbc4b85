/*
 * Checks the built-in table of resource types and uses its loaders the way a repository does. The
 * first two tests read ResourceTypeInfo: which loader class, extensions, flags and factory belong
 * to a type. The other two write files into a temporary folder, put a DiskRepository over it under
 * the shared manager, and follow a table and a palette from file to resource to asset and back. An
 * asset is fetched first, then changed through a pointer into it, then the resource is saved, and
 * the file or a second repository shows the result.
 */
#include "RepositoryFixture.h"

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
#include "model/base/Palette.h"
#include "model/base/PaletteHelpers.h"
#include "model/base/Swatch.h"
#include "model/base/Table.h"
#include "model/brookhold/DiskRepository.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace ColourTest;

namespace {

class BuiltInLoadersTest : public RepositoryFixture
{
protected:
    // A disk repository over `path`, inserted under the manager.
    RepositorySP addDiskRepository(const QString &id, const QString &path)
    {
        // The resource is made from the type table, without a parent, and cast to Repository; it
        // joins the manager only at the end, when its provider has a path and is enabled.
        RepositorySP repository(qobject_cast<Repository *>(
            ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
        auto *provider = new DiskRepository();
        repository->setAsset(provider, false);
        // The identifier becomes the first part of absolute ids: "Lib" leads to
        // "/Lib/warm.jpl/Dark/Navy".
        repository->setName(id);
        repository->setStringIdentifier(id);
        // Tests write their files before this and look them up as soon as the function returns,
        // without waiting in between.
        provider->setDirectoryPath(path, true);
        provider->setEnabled(true);
        repository->insertToParent(&manager(), -1, false);
        return repository;
    }

    // True only if every byte was taken; a short write fails the test's ASSERT.
    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // A missing file gives a marker, so it cannot pass for an empty one.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Each test gets a fixture object of its own, so the folder starts empty and goes away with
    // it.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(BuiltInLoadersTest, EveryTypeWithAFileFormatHasItsOwnLoader)
{
    const struct
    {
        int type;
        const char *name;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own dynamic_cast.
        bool (*isRightClass)(AssetLoader *);
    } cases[] = {
        {ResourceType_Repository, "repository",
         [](AssetLoader *l) { return dynamic_cast<RepositoryLoader *>(l) != nullptr; }},
        {ResourceType_Link, "link", [](AssetLoader *l) { return dynamic_cast<LinkLoader *>(l) != nullptr; }},
        {ResourceType_Collection, "collection",
         [](AssetLoader *l) { return dynamic_cast<CollectionLoader *>(l) != nullptr; }},
        {ResourceType_Palette, "palette", [](AssetLoader *l) { return dynamic_cast<PaletteLoader *>(l) != nullptr; }},
        {ResourceType_Table, "table", [](AssetLoader *l) { return dynamic_cast<TableLoader *>(l) != nullptr; }},
        {ResourceType_Text, "text", [](AssetLoader *l) { return dynamic_cast<TextLoader *>(l) != nullptr; }},
    };
    // Holds each address once: if two types shared a loader, the size would be 5 and not 6.
    QSet<AssetLoader *> seen;
    for (const auto &c : cases) {
        const QSharedPointer<AssetLoader> loader = ResourceTypeInfo::getResourceTypeInfo(c.type).loader;
        ASSERT_FALSE(loader.isNull()) << c.name;
        EXPECT_TRUE(c.isRightClass(loader.data())) << c.name;
        seen.insert(loader.data());
    }
    EXPECT_EQ(seen.size(), 6) << "each type has a loader instance of its own";
    // Types that only group resources have no file format.
    EXPECT_TRUE(ResourceTypeInfo::getResourceTypeInfo(ResourceType_Directory).loader.isNull());
    EXPECT_TRUE(ResourceTypeInfo::getResourceTypeInfo(ResourceType_Swatch).loader.isNull());
}

// Every row of the built-in table: key, display name, container flag, loader,
// resource factory and extensions.
TEST_F(BuiltInLoadersTest, BuiltInTableRows)
{
    using IsLoader = bool (*)(AssetLoader *);
    // Rows without a loader are checked as well: this one accepts null alone.
    const IsLoader none = [](AssetLoader *l) { return l == nullptr; };
    // What a created resource must report: with NoFactory it is no repository, with
    // RepositoryFactory it is one but not embedded, with EmbeddedFactory it is both. The checks at
    // the end of the loop read it that way.
    enum Factory
    {
        NoFactory,
        RepositoryFactory,
        EmbeddedFactory
    };
    // Ids are written as numbers, not as ResourceType constants, so a renumbered type shows up
    // here. Extensions are compared as lists, so their order counts too.
    const struct
    {
        int id;
        const char *key;
        const char *name;
        bool container;
        IsLoader loader;
        Factory factory;
        QStringList extensions;
    } rows[] = {
        {0, "unknown", "Unknown", false, none, NoFactory, {}},
        {1,
         "repository",
         "Repository",
         false,
         [](AssetLoader *l) { return dynamic_cast<RepositoryLoader *>(l) != nullptr; },
         RepositoryFactory,
         {"repo"}},
        {2, "directory", "Directory", false, none, NoFactory, {}},
        {3,
         "link",
         "Link",
         false,
         [](AssetLoader *l) { return dynamic_cast<LinkLoader *>(l) != nullptr; },
         NoFactory,
         {"link"}},
        {4,
         "document",
         "Document",
         false,
         [](AssetLoader *l) { return dynamic_cast<CanvasDocumentLoader *>(l) != nullptr; },
         NoFactory,
         {"hdm"}},
        {5,
         "project",
         "Project",
         false,
         [](AssetLoader *l) { return dynamic_cast<CanvasProjectLoader *>(l) != nullptr; },
         NoFactory,
         {"hulm"}},
        {6,
         "collection",
         "Collection",
         true,
         [](AssetLoader *l) { return dynamic_cast<CollectionLoader *>(l) != nullptr; },
         EmbeddedFactory,
         {"hgr"}},
        {7,
         "slx",
         "SLX Project",
         true,
         [](AssetLoader *l) { return dynamic_cast<SlxLoader *>(l) != nullptr; },
         EmbeddedFactory,
         {"slx"}},
        {8,
         "slxLook",
         "SLX Look",
         false,
         [](AssetLoader *l) { return dynamic_cast<SlxLoader *>(l) != nullptr; },
         NoFactory,
         {}},
        {9, "slxPart", "SLX Part", false, none, NoFactory, {}},
        {10, "font", "Font", false, none, NoFactory, {"ttf", "otf"}},
        {11,
         "image",
         "Image",
         false,
         [](AssetLoader *l) { return dynamic_cast<ImageLoader *>(l) != nullptr; },
         NoFactory,
         {"png", "bmp", "gif", "jpeg", "jpg", "tga", "tif", "tiff", "svg"}},
        {12,
         "palette",
         "Palette",
         true,
         [](AssetLoader *l) { return dynamic_cast<PaletteLoader *>(l) != nullptr; },
         EmbeddedFactory,
         {"jpl", "hsw", "ase"}},
        {13,
         "ruleset",
         "Rule Set",
         false,
         [](AssetLoader *l) { return dynamic_cast<Hueloom::Vars::FilterLoader *>(l) != nullptr; },
         NoFactory,
         {"rules"}},
        {14, "swatch", "Swatch", false, none, NoFactory, {}},
        {15,
         "table",
         "Table",
         false,
         [](AssetLoader *l) { return dynamic_cast<TableLoader *>(l) != nullptr; },
         NoFactory,
         {"csv"}},
        {16,
         "text",
         "Text",
         false,
         [](AssetLoader *l) { return dynamic_cast<TextLoader *>(l) != nullptr; },
         NoFactory,
         {"htm", "html", "txt"}},
    };
    for (const auto &row : rows) {
        const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(row.id);
        EXPECT_EQ(info.id, row.id) << row.key;
        EXPECT_EQ(info.typeId, QString::fromLatin1(row.key)) << row.key;
        EXPECT_EQ(info.name, QString::fromLatin1(row.name)) << row.key;
        EXPECT_EQ(info.isContainer, row.container) << row.key;
        // True for a single row, the one whose id is ResourceType_Slx; this also ties that
        // constant to 7.
        EXPECT_EQ(info.skipChildrenOnClone, row.id == ResourceType_Slx) << row.key;
        if (row.loader) {
            EXPECT_TRUE(row.loader(info.loader.data())) << row.key;
        }
        EXPECT_EQ(info.fileExtensions, row.extensions) << row.key;
        for (const QString &extension : row.extensions) {
            // A path with an upper-case suffix and a bare extension must give the same type:
            // "/a/b/x.PNG" and "png" both give 11.
            EXPECT_EQ(ResourceTypeInfo::getResourceTypeByFileExtension("/a/b/x." + extension.toUpper()), row.id);
            EXPECT_EQ(ResourceTypeInfo::getResourceTypeByFileExtension(extension), row.id);
        }
        // Has to work for each row, also for "unknown", and without a parent.
        const ResourceSP made = ResourceTypeInfo::createDetachedResource(row.id, nullptr);
        ASSERT_TRUE(made) << row.key;
        EXPECT_EQ(made->resourceType(), row.id);
        EXPECT_EQ(made->isEmbeddedRepository(), row.factory == EmbeddedFactory) << row.key;
        EXPECT_EQ(made->isRepository(), row.factory != NoFactory) << row.key;
    }
    // The project and its looks each have a loader of their own.
    EXPECT_NE(ResourceTypeInfo::getResourceTypeInfo(ResourceType_Slx).loader.data(),
              ResourceTypeInfo::getResourceTypeInfo(ResourceType_SlxLook).loader.data());
    EXPECT_EQ(ResourceTypeInfo::getResourceTypeByFileExtension("photo.JPG"), ResourceType_Image);
    EXPECT_EQ(ResourceTypeInfo::getResourceTypeByFileExtension("archive.zip"), ResourceType_Unknown);
    // Besides the key, here in mixed case, the translated display name is accepted.
    EXPECT_EQ(ResourceTypeInfo::getResourceTypeById("ImAgE"), ResourceType_Image);
    EXPECT_EQ(ResourceTypeInfo::getResourceTypeById(QCoreApplication::tr("Image")), ResourceType_Image);

    // An image named with a foreign suffix is saved as the type's first one.
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), m_folder.path());
    const ResourceSP odd = ResourceTypeInfo::createResource(ObjectSP(repository.data()), ResourceType_Image, nullptr,
                                                            "sample.xyz", false, true, -1, false);
    ASSERT_TRUE(odd);
    // The base name is kept and "xyz" replaced by "png", which stands first in the image row.
    EXPECT_EQ(odd->stringIdentifier(), QStringLiteral("sample.png"));
}

// The path a user takes: files in a watched folder become resources whose
// assets come from the registered loaders, and saving writes them back.
TEST_F(BuiltInLoadersTest, DiskRepositoryReadsAndWritesTablesAndPalettes)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString root = m_folder.path();
    // The line that starts with # gives the column names and is not a data row.
    ASSERT_TRUE(writeFile(root + "/sizes.csv", "#a,b\n1,2\n3,4\n"));
    // An entry with `swatches` of its own is a group: "Navy" lies inside "Dark". With sRGB false
    // the hex values are expected back as they stand.
    ASSERT_TRUE(writeFile(root + "/warm.jpl", "{\"sRGB\": false, \"swatches\": ["
                                              "{\"stringIdentifier\": \"Red\", \"hexValue\": \"#ff0000\"},"
                                              "{\"stringIdentifier\": \"Dark\", \"swatches\": ["
                                              "  {\"stringIdentifier\": \"Navy\", \"hexValue\": \"#000080\"}]}]}"));
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), root);

    // The table.
    const ResourceSP sizes = repository->findResourceByStringId(QStringLiteral("sizes.csv"));
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->resourceType(), ResourceType_Table);
    QString error;
    const AssetSP tableAsset = sizes->asset(error, false, nullptr);
    // A plain pointer into the shared asset: tableAsset keeps it alive, and edits made through it
    // reach the resource.
    auto *table = qobject_cast<Table *>(tableAsset.data());
    ASSERT_NE(table, nullptr) << error.toStdString();
    EXPECT_EQ(table->columnNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(table->rows(), (QList<QStringList>{{"1", "2"}, {"3", "4"}}));

    // Row and column count from 0, so this turns the 4 into 5. The edit alone must mark the
    // resource as modified.
    table->setCell(1, 1, QStringLiteral("5"));
    EXPECT_TRUE(sizes->isModified());
    ASSERT_EQ(sizes->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::Success) << error.toStdString();
    EXPECT_FALSE(sizes->isModified());
    // The whole file is compared: the # of the header comes back and only the edited cell differs.
    EXPECT_EQ(readFile(root + "/sizes.csv"), QByteArray("#a,b\n1,2\n3,5\n"));

    // The palette: its colours become swatch resources below it.
    const ResourceSP warm = repository->findResourceByStringId(QStringLiteral("warm.jpl"));
    ASSERT_TRUE(warm);
    EXPECT_EQ(warm->resourceType(), ResourceType_Palette);
    // Both palette tests fetch the asset before they look up the swatches below the palette, since
    // those resources come from its colours.
    const AssetSP paletteAsset = warm->asset(error, false, nullptr);
    auto *palette = qobject_cast<Palette *>(paletteAsset.data());
    ASSERT_NE(palette, nullptr) << error.toStdString();
    // The group is not counted: "Red" and "Navy" make two.
    EXPECT_EQ(palette->swatches().size(), 2);
    const ResourceSP red = warm->findResourceByStringId(QStringLiteral("Red"));
    const ResourceSP navy = warm->findResourceByStringId(QStringLiteral("Dark/Navy"));
    ASSERT_TRUE(red);
    ASSERT_TRUE(navy);
    EXPECT_EQ(red->resourceType(), ResourceType_Swatch);
    EXPECT_EQ(qobject_cast<Swatch *>(red->asset().data())->color(), QColor(255, 0, 0));
    // Navy tells more than red here: 0 and 255 stay the same in a conversion from sRGB, 128 would
    // not.
    EXPECT_EQ(qobject_cast<Swatch *>(navy->asset().data())->color(), QColor(0, 0, 128));
    EXPECT_EQ(navy->absoluteStringId(), QStringLiteral("/Lib/warm.jpl/Dark/Navy"));

    PaletteHelpers::addSwatch(*palette, QColor(Qt::white), QStringLiteral("White"));
    EXPECT_EQ(palette->swatches().size(), 3);
    // Marked by hand; the test makes no claim that adding a swatch does so.
    warm->markModified(true);
    ASSERT_EQ(warm->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::Success) << error.toStdString();
    const QJsonObject saved = QJsonDocument::fromJson(readFile(root + "/warm.jpl")).object();
    const QJsonArray entries = saved.value("swatches").toArray();
    // Top-level entries are "Red", the group "Dark" and "White". The palette's three swatches
    // above are counted differently: "Red", "Navy" and "White".
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).toObject().value("stringIdentifier").toString(), QStringLiteral("Red"));
    // Saved colours have 16 bits a channel with alpha last: #ff0000 becomes ffff, 0000, 0000 and
    // an opaque ffff.
    EXPECT_EQ(entries.at(0).toObject().value("hexValue").toString(), QStringLiteral("#ffff00000000ffff"));
    EXPECT_EQ(entries.at(1).toObject().value("swatches").toArray().size(), 1);
    EXPECT_EQ(entries.at(2).toObject().value("stringIdentifier").toString(), QStringLiteral("White"));
    EXPECT_EQ(entries.at(2).toObject().value("hexValue").toString(), QStringLiteral("#ffffffffffffffff"));

    // The swatch resources live inside the palette file: no files appeared
    // for them in the folder.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"sizes.csv", "warm.jpl"}));
}

// A swatch is stored in its palette's file: changing its colour in place is a
// change of the palette, which saving writes; a fresh repository reads it back.
// Loading the palette (first or again) is no change.
TEST_F(BuiltInLoadersTest, SwatchEditedInPlaceIsSavedWithItsPalette)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString root = m_folder.path();
    ASSERT_TRUE(writeFile(root + "/warm.jpl", "{\"sRGB\": false, \"swatches\": ["
                                              "{\"stringIdentifier\": \"Red\", \"hexValue\": \"#ff0000\"},"
                                              "{\"stringIdentifier\": \"Dark\", \"swatches\": ["
                                              "  {\"stringIdentifier\": \"Navy\", \"hexValue\": \"#000080\"}]}]}"));
    QString error;
    {
        const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), root);
        const ResourceSP warm = repository->findResourceByStringId(QStringLiteral("warm.jpl"));
        ASSERT_TRUE(warm);
        const AssetSP palette = warm->asset(error, false, nullptr);
        ASSERT_TRUE(palette) << error.toStdString();
        EXPECT_FALSE(warm->isModified());
        const ResourceSP navy = warm->findResourceByStringId(QStringLiteral("Dark/Navy"));
        ASSERT_TRUE(navy);
        // Only the swatch's asset is touched; the palette resource has to learn of it without a
        // markModified call.
        qobject_cast<Swatch *>(navy->asset().data())->setColor(QColor(0, 255, 0));
        EXPECT_TRUE(warm->isModified());
        ASSERT_EQ(warm->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::Success)
            << error.toStdString();
        EXPECT_FALSE(warm->isModified());
        // Takes the repository out of the manager, which outlives this block, before a second one
        // is put over the same folder.
        repository->removeFromParent();
    }
    // Another id and newly made objects, so that the edited colour has to come from the file.
    const RepositorySP again = addDiskRepository(QStringLiteral("Again"), root);
    const ResourceSP warm = again->findResourceByStringId(QStringLiteral("warm.jpl"));
    ASSERT_TRUE(warm);
    ASSERT_TRUE(warm->asset(error, false, nullptr)) << error.toStdString();
    const ResourceSP navy = warm->findResourceByStringId(QStringLiteral("Dark/Navy"));
    ASSERT_TRUE(navy);
    // Navy was #000080 in the file written at the start, so green shows that the save reached the
    // nested entry.
    EXPECT_EQ(qobject_cast<Swatch *>(navy->asset().data())->color(), QColor(0, 255, 0));
    EXPECT_FALSE(warm->isModified());
}
