/*
 * Runs the palette loader on small JSON (.jpl) and CSV (.hsw) palettes, mostly through in-memory
 * buffers, and checks the swatch tree, result code and error text. The fixture holds one
 * repository with an empty palette; load() fills the current resource from bytes, tree() flattens
 * it to strings and save() writes it out again. Several tests point the resource member at a new
 * palette halfway, and from then on the helpers act on that one. ASE export uses a static function
 * instead, and its output is read back with the ASE parser.
 */
#include "Fixtures.h"
#include "RepositoryFixture.h"
#include "TreeDump.h"

#include "io/brookhold/PaletteLoader.h"
#include "io/parsers/ASEFileParser.h"
#include "io/writers/ASEFileWriter.h"
#include "model/base/Link.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

using namespace ColourTest;

namespace {

// GoogleTest builds a new instance for each test, so swatches loaded by one test are not seen by
// the next. Inside a test the state does carry over: a second load() meets the tree the first one
// left.
class PaletteLoaderTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        // The name is part of the absolute paths used further down, such as "/Repo/Other/Target"
        // and "/Repo/p.jpl". Renaming the repository or the palette breaks the link test and the
        // test on names that look like paths.
        repository = addRepository(QStringLiteral("Repo"));
        resource = addChild(ResourceSP(repository.data()), QStringLiteral("p.jpl"), ResourceType_Palette);
    }

    // The path is not opened here; its extension picks the format while the content comes from the
    // buffer. Any text can therefore be tried under any extension, as the failure cases do.
    AssetLoader::EErrors load(const QByteArray &data, const QString &path = QStringLiteral("/data/p.jpl"))
    {
        // QBuffer needs a pointer to a byte array it may modify, so the const argument is copied
        // first.
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Clears the message of an earlier call, so a text found afterwards belongs to this load.
        // The asset member is not reset; a test that wants to prove that nothing was handed out
        // must clear it itself.
        error.clear();
        return loader.loadResource(resource.data(), buffer, path, asset, error, false, nullptr);
    }

    // Returns the bytes written, which may be empty. The code is handed back only if result is
    // given, so a caller that leaves it out must judge by the bytes. Unlike load(), this does not
    // clear the error member first.
    QByteArray save(const QString &path, AssetLoader::EErrors *result = nullptr)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const AssetLoader::EErrors code = loader.saveResource(resource.data(), buffer, path, error, false, nullptr);
        if (result)
            *result = code;
        return bytes;
    }

    // "name=#rrggbbaa" per swatch, folders as paths, in tree order.
    QStringList tree() const { return TestSupport::dumpTree(resource, &TestSupport::swatchLeaf); }

    PaletteLoader loader;
    RepositorySP repository;
    ResourceSP resource;
    // Output of the last load that handed one out. After a successful load it is the same object
    // the resource holds.
    AssetSP asset;
    QString error;
};

} // namespace

TEST_F(PaletteLoaderTest, JsonColourForms)
{
    // Six digits are red, green, blue; eight put alpha first, so "80ff0000" is red with alpha 128.
    // Sixteen digits run alpha, blue, green, red with four digits each: "#8000123456789abc" gives
    // alpha 0x8000, blue 0x1234, green 0x5678 and red 0x9abc. Blanks around the value and a
    // missing "#" are accepted.
    const struct
    {
        const char *hex;
        bool sRGB;
        QColor expected;
    } cases[] = {
        {"#ff0000", false, QColor(255, 0, 0, 255)},
        {"ff0000", false, QColor(255, 0, 0, 255)},
        {"80ff0000", false, QColor(255, 0, 0, 128)},
        {"#ffff00000000ffff", false, QColor::fromRgba64(65535, 0, 0, 65535)},
        {"#8000123456789abc", false, QColor::fromRgba64(0x9abc, 0x5678, 0x1234, 0x8000)},
        {" #00ff00 ", false, QColor(0, 255, 0)},
        {"invalid", false, QColor()},
        {"invalid", true, QColor()},
        {"#zz0000", false, QColor()},
        {"#808080", true, Hueloom::Colors::linearColorFromSRgb(QColor(128, 128, 128))},
    };
    // All cases load into the same palette under the same swatch name, so the size check below
    // also shows that a reload replaces the colour and does not append a second "Red".
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.hex) + (c.sRGB ? " sRGB" : " linear"));
        const QByteArray json = QByteArray("{\"sRGB\": ") + (c.sRGB ? "true" : "false")
                                + ", \"swatches\": [{\"stringIdentifier\": \"Red\", \"hexValue\": \"" + c.hex + "\"}]}";
        // Unreadable colours such as "#zz0000" do not fail the load; the swatch is kept with an
        // invalid QColor.
        ASSERT_EQ(load(json), AssetLoader::Success);
        const QList<ResourceSP> children = resource->childResources();
        ASSERT_EQ(children.size(), 1);
        const Swatch *swatch = qobject_cast<Swatch *>(children.at(0)->assetPtr());
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(children.at(0)->name(), QStringLiteral("Red"));
        // For "#808080" with sRGB set, the loader must convert to linear before storing. "invalid"
        // has to stay invalid with the flag on as well, so the conversion may not turn it into
        // black.
        EXPECT_EQ(swatch->color(), c.expected);
    }
}

TEST_F(PaletteLoaderTest, JsonRoundTripKeepsSixteenBitsAndFolders)
{
    ASSERT_EQ(load("{\"swatches\": [{\"stringIdentifier\": \"A\", \"hexValue\": \"#ffff00000000ffff\"},"
                   " {\"stringIdentifier\": \"Greys\", \"swatches\": ["
                   "   {\"stringIdentifier\": \"G1\", \"hexValue\": \"#1234567890abcdef\"},"
                   "   {\"stringIdentifier\": \"Bad\", \"hexValue\": \"invalid\"}]}]}"),
              AssetLoader::Success);
    ASSERT_TRUE(qobject_cast<Palette *>(asset.data()));
    EXPECT_EQ(resource->assetPtr(), asset.data());
    const QStringList before = tree();
    // One line per swatch: A, Greys/G1 and Greys/Bad. The folder adds no line of its own.
    EXPECT_EQ(before.size(), 3);

    const QByteArray saved = save(QStringLiteral("/data/p.jpl"));
    EXPECT_TRUE(saved.contains("\"hexValue\": \"#ffff00000000ffff\""));
    // Colours are held in linear form, so the file has to say so. With true here, the next load
    // would convert the values a second time.
    EXPECT_TRUE(saved.contains("\"sRGB\": false"));
    EXPECT_TRUE(saved.contains("\"hexValue\": \"invalid\""));

    // Reading the saved file into a fresh palette resource gives the same tree.
    resource = addChild(ResourceSP(repository.data()), QStringLiteral("copy.jpl"), ResourceType_Palette);
    ASSERT_EQ(load(saved), AssetLoader::Success);
    EXPECT_EQ(tree(), before);
    // Index 1 is the Greys folder, after A, and index 0 inside it is G1; the order in the file is
    // the order of the children.
    const Swatch *g1 = qobject_cast<Swatch *>(resource->childResources().at(1)->childResources().at(0)->assetPtr());
    ASSERT_NE(g1, nullptr);
    // Compared as 16-bit channels, because the #rrggbbaa strings from tree() would hide a loss of
    // the low bytes. "#1234567890abcdef" splits into alpha 1234, blue 5678, green 90ab and red
    // cdef.
    EXPECT_EQ(g1->color().rgba64(), QColor::fromRgba64(0xcdef, 0x90ab, 0x5678, 0x1234).rgba64());
}

TEST_F(PaletteLoaderTest, LoadingAgainFollowsTheFile)
{
    ASSERT_EQ(load("{\"swatches\": [{\"stringIdentifier\": \"A\", \"hexValue\": \"#ff0000\"},"
                   "{\"stringIdentifier\": \"B\", \"hexValue\": \"#00ff00\"},"
                   "{\"stringIdentifier\": \"C\", \"hexValue\": \"#0000ff\"}]}"),
              AssetLoader::Success);
    // Holding a shared pointer keeps the old B alive during the reload, so a newly created swatch
    // cannot land at the same address and pass the identity check by chance.
    const ResourceSP b = resource->childResources().at(1);
    ASSERT_EQ(load("{\"swatches\": [{\"stringIdentifier\": \"B\", \"hexValue\": \"#ffffff\"},"
                   "{\"stringIdentifier\": \"A\", \"hexValue\": \"#ff0000\"}]}"),
              AssetLoader::Success);
    // C is gone because the second file does not name it, B has its new colour, and the order is
    // that of the second file.
    EXPECT_EQ(tree(), (QStringList{"B=#ffffffff", "A=#ffff0000"}));
    EXPECT_EQ(resource->childResources().at(0).data(), b.data()); // moved, not recreated
}

TEST_F(PaletteLoaderTest, UnreadableFilesLeaveThePaletteAsItWas)
{
    ASSERT_EQ(load("{\"swatches\": [{\"stringIdentifier\": \"Keep\", \"hexValue\": \"#ff0000\"}]}"),
              AssetLoader::Success);
    // Failed loads must leave the resource holding this very asset, not an equal replacement,
    // hence the pointer comparison in the loop.
    Asset *const loaded = resource->assetPtr();
    const QStringList kept = tree();

    // The loader has to find each of these problems before it touches the palette. Parsing
    // straight into the resource would lose "Keep" when the text breaks off in the middle.
    const struct
    {
        const char *name;
        QByteArray data;
        const char *path;
        AssetLoader::EErrors result;
        const char *message;
    } cases[] = {
        {"not JSON", "{\"swatches\": [", "/d/p.jpl", AssetLoader::ParseError, "Can't parse JSON Palette!"},
        {"empty", "", "/d/p.jpl", AssetLoader::ParseError, "Can't parse JSON Palette!"},
        {"array root", "[{\"stringIdentifier\": \"X\"}]", "/d/p.jpl", AssetLoader::ParseError,
         "Can't parse JSON Palette!"},
        {"swatches not an array", "{\"swatches\": {\"a\": 1}}", "/d/p.jpl", AssetLoader::ParseError,
         "Can't parse JSON Palette!"},
        {"CSV without colour columns", "#category,name,r\nx,y,1\n", "/d/p.hsw", AssetLoader::ParseError,
         "Cannot load palette - there should be at least 'name', 'r', 'g' & 'b' columns defined in the first row\n"
         "    /d/p.hsw"},
        {"CSV empty", "", "/d/p.hsw", AssetLoader::ParseError, "Cannot load palette"},
        {"unknown extension", "{}", "/d/p.aco", AssetLoader::WrongExtension,
         "Cannot load palette - unsupported target file extension\n    /d/p.aco"},
    };
    for (const auto &c : cases) {
        // Starts each case without an asset, so that a non-null value afterwards can only come
        // from the failed load.
        asset = AssetSP();
        EXPECT_EQ(load(c.data, QString::fromLatin1(c.path)), c.result) << c.name;
        // Only the start is compared, which leaves room for details after the message.
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.message))) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(asset) << c.name;
        EXPECT_EQ(resource->assetPtr(), loaded) << c.name;
        EXPECT_EQ(tree(), kept) << c.name;
    }

    // This buffer was not opened, so the load stops at the readability check. The result is
    // ReadError rather than the ParseError an opened empty buffer gives.
    QBuffer closed;
    EXPECT_EQ(loader.loadResource(resource.data(), closed, QStringLiteral("/d/p.jpl"), asset, error, false, nullptr),
              AssetLoader::ReadError);
    EXPECT_EQ(error, QStringLiteral("Target is not readable:\n    '/d/p.jpl'"));
}

TEST_F(PaletteLoaderTest, NamesFromTheFileStayInsideThePalette)
{
    // Sits beside the palette, under the path the first swatch name below spells out. If names
    // were resolved as paths, loading could move or overwrite this folder.
    const ResourceSP outside
        = addChild(ResourceSP(repository.data()), QStringLiteral("Important"), ResourceType_Directory);
    // Names with a slash and the name ".." are dropped one by one while the load still succeeds,
    // so only "ok" is left.
    ASSERT_EQ(load("{\"swatches\": [{\"stringIdentifier\": \"/Repo/Important\", \"hexValue\": \"#ff0000\"},"
                   "{\"stringIdentifier\": \"..\", \"hexValue\": \"#ff0000\"},"
                   "{\"stringIdentifier\": \"a/b\", \"hexValue\": \"#ff0000\"},"
                   "{\"stringIdentifier\": \"ok\", \"hexValue\": \"#ff0000\"}]}"),
              AssetLoader::Success);
    EXPECT_EQ(tree(), QStringList{"ok=#ffff0000"});
    // The folder still has the repository as its parent, so it was not pulled into the palette.
    EXPECT_EQ(outside->parentResource().data(), static_cast<Resource *>(repository.data()));

    // A category, unlike a name, may contain slashes: "a/b" becomes two nested folders. The rows
    // with ".." or an empty part ("a//b") are skipped. The earlier "ok" vanishes because this file
    // does not list it.
    ASSERT_EQ(load("name,category,r,g,b\nx,../up,1,2,3\ny,a//b,1,2,3\nz,a/b,1,2,3\n", "/d/p.hsw"),
              AssetLoader::Success);
    EXPECT_EQ(tree(), QStringList{"a/b/z=#ff010203"});
}

TEST_F(PaletteLoaderTest, CsvPalettes)
{
    // Channels come as integers from 0 to 255, as hex such as 0x80, or as fractions with a decimal
    // point. So 1.0 is full blue here, while the 1 in "1,2,3" of the test above means 1/255. The
    // row without a name is skipped, and an empty sRGB field leaves the values as they are.
    ASSERT_EQ(load("#category,name,r,g,b,sRGB\n"
                   ",Red,255,0,0,\n"
                   ",Half,128,128,128,\n"
                   "Blues,Navy,0,0,0x80,\n"
                   "Blues,Sky,0.5,0.75,1.0,true\n"
                   ",,1,2,3,\n"
                   "Blues,Navy,0,0,255,\n",
                   QStringLiteral("/d/p.hsw")),
              AssetLoader::Success);
    // The second Navy row wins and moves the swatch to its own position.
    const QString sky = Hueloom::Colors::linearColorFromSRgb(QColor::fromRgbF(0.5, 0.75, 1.0)).name(QColor::HexArgb);
    EXPECT_EQ(tree(), (QStringList{"Red=#ffff0000", "Half=#ff808080", "Blues/Sky=" + sky, "Blues/Navy=#ff0000ff"}));
    const ResourceSP blues = resource->childResources().at(2);
    // Sky and a single Navy; the repeated row must not leave two swatches of one name in the
    // folder.
    ASSERT_EQ(blues->childResources().size(), 2);
    const Swatch *half = qobject_cast<Swatch *>(resource->childResources().at(1)->assetPtr());
    EXPECT_EQ(half->color(), QColor::fromRgbF(128 / 255.0, 128 / 255.0, 128 / 255.0));

    // Header without "#", only the needed columns, "swatchName" in place of "name".
    resource = addChild(ResourceSP(repository.data()), QStringLiteral("q.hsw"), ResourceType_Palette);
    // Columns are found by header name, not by position, so the name may come last. The CRLF must
    // not end up in it either, since "White" is compared exactly below.
    ASSERT_EQ(load("r,g,b,swatchName\r\n0xff,0xff,0xff,White\r\n", QStringLiteral("/d/q.hsw")), AssetLoader::Success);
    EXPECT_EQ(tree(), QStringList{"White=#ffffffff"});

    const QByteArray saved = save(QStringLiteral("/d/q.hsw"));
    // Saving settles on one layout whatever the source looked like: header with "#", category
    // first, decimal channels, LF line ends. The 0xff that was read comes back as 255.
    EXPECT_EQ(saved, QByteArray("#category,name,r,g,b\n,White,255,255,255\n"));
}

TEST_F(PaletteLoaderTest, SavingFollowsLinksAndSurvivesCycles)
{
    const ResourceSP elsewhere
        = addChild(ResourceSP(repository.data()), QStringLiteral("Other"), ResourceType_Directory);
    addChild(elsewhere, QStringLiteral("Target"), ResourceType_Swatch, new Swatch(QColor(Qt::blue)));
    addChild(resource, QStringLiteral("Own"), ResourceType_Swatch, new Swatch(QColor(Qt::red)));
    const LinkSP toSwatch(new Link());
    // Link targets are absolute paths that begin with the repository name, so the swatch is found
    // although it lies outside the palette.
    toSwatch->setLinkTarget(QStringLiteral("/Repo/Other/Target"));
    addChild(resource, QStringLiteral("Linked"), ResourceType_Link, toSwatch.data());
    const LinkSP toSelf(new Link());
    // Points back at the palette being saved. Following it without remembering what is already
    // being visited would not end.
    toSelf->setLinkTarget(QStringLiteral("/Repo/p.jpl"));
    addChild(resource, QStringLiteral("Loop"), ResourceType_Link, toSelf.data());

    // Starts with a failure code, so Success below must have been set by the save.
    AssetLoader::EErrors result = AssetLoader::ParseError;
    const QByteArray json = save(QStringLiteral("/d/p.jpl"), &result);
    EXPECT_EQ(result, AssetLoader::Success);
    // JSON stores the linked colour under the link's own name, while the CSV further down uses the
    // target's name, "Target". The looping link is left out of both and does not make the save
    // fail.
    EXPECT_TRUE(json.contains("\"stringIdentifier\": \"Linked\"")) << json.constData();
    EXPECT_TRUE(json.contains("\"#ffffffff00000000\"")); // the linked blue
    EXPECT_TRUE(json.contains("\"#ffff00000000ffff\"")); // the own opaque red
    EXPECT_FALSE(json.contains("Loop"));

    const QByteArray csv = save(QStringLiteral("/d/p.hsw"), &result);
    EXPECT_EQ(result, AssetLoader::Success);
    EXPECT_EQ(csv, QByteArray("#category,name,r,g,b\n,Own,255,0,0\n,Target,0,0,255\n"));

    save(QStringLiteral("/d/p.txt"), &result);
    EXPECT_EQ(result, AssetLoader::WrongExtension);
    EXPECT_EQ(error, QStringLiteral("Cannot save palette - unsupported target file extension\n    /d/p.txt"));
}

TEST_F(PaletteLoaderTest, SavingToAFileReplacesItOnlyOnSuccess)
{
    QTemporaryDir dir;
    // Neither "deep" nor "folder" exists in the new temporary directory, so this overload must
    // create the missing folders before it writes.
    const QString path = dir.filePath(QStringLiteral("deep/folder/p.jpl"));
    addChild(resource, QStringLiteral("Own"), ResourceType_Swatch, new Swatch(QColor(Qt::red)));
    ASSERT_EQ(loader.saveResource(resource.data(), path, error, false, nullptr), AssetLoader::Success);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();

    ResourceSP reread = addChild(ResourceSP(repository.data()), QStringLiteral("r.jpl"), ResourceType_Palette);
    // Reads through the overload that opens the file by path, into a second palette, so the swatch
    // count below comes from the file alone.
    ASSERT_EQ(loader.loadResource(reread.data(), path, asset, error, false, nullptr), AssetLoader::Success);
    ASSERT_EQ(reread->childResources().size(), 1);

    EXPECT_EQ(
        loader.saveResource(resource.data(), dir.filePath(QStringLiteral("deep/folder/p.bad")), error, false, nullptr),
        AssetLoader::WrongExtension);
    // A refused extension must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("deep/folder/p.bad"))));
}

TEST_F(PaletteLoaderTest, IsJsonFile)
{
    // Blank space and empty lines before the first real character are skipped, and that character
    // decides: "{" or "[" means JSON. Input with nothing but line ends, or nothing at all, is not
    // JSON.
    const struct
    {
        QByteArray data;
        bool json;
    } cases[] = {{"\n  \n  {\"a\": 1}", true}, {"[1]", true}, {"name,r,g,b\n", false}, {"\n\n", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        QByteArray data = c.data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(PaletteLoader::isJSONFile(buffer), c.json);
        // The check only peeks. Whoever parses the device next has to start at the first byte, so
        // the position must be back at 0.
        EXPECT_EQ(buffer.pos(), 0);
    }
}

TEST_F(PaletteLoaderTest, AseExportWritesColourEntriesThatReadBack)
{
    {
        // No swatches: nothing at all.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(PaletteLoader::saveAsASE(resource.data(), buffer, error), AssetLoader::Success);
        EXPECT_TRUE(bytes.isEmpty());
        // A null resource is answered with a code and a message instead of being dereferenced.
        EXPECT_EQ(PaletteLoader::saveAsASE(nullptr, buffer, error), AssetLoader::WrongAssetType);
        EXPECT_EQ(error, QStringLiteral("Cannot save null resource."));
    }
    addChild(resource, QStringLiteral("Red"), ResourceType_Swatch, new Swatch(QColor::fromRgbF(1, 0, 0)));
    const ResourceSP folder = addChild(resource, QStringLiteral("Greys"), ResourceType_Directory);
    // The name has a letter outside ASCII, so a wrong text encoding in the writer or the parser
    // shows up when it is read back.
    addChild(folder, QString::fromUtf8("Grün"), ResourceType_Swatch,
             new Swatch(Hueloom::Colors::linearColorFromSRgb(QColor::fromRgbF(0.25, 0.5, 0.75))));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(PaletteLoader::saveAsASE(resource.data(), buffer, error), AssetLoader::Success);
    EXPECT_EQ(bytes.left(8).toHex(' '), QByteArray("41 53 45 46 00 01 00 00"));
    // The count is big-endian and says 2, one for each swatch. The Greys folder gets no entry, so
    // the export is flat.
    EXPECT_EQ(bytes.mid(8, 4).toHex(), QByteArray("00000002"));

    // Closing and opening again puts the position back at the start; after the export it stands at
    // the end of the data.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    // parse() returns a raw pointer that the caller must release with deleteDataSet. Binding both
    // in a unique_ptr frees it even when an ASSERT leaves the test early.
    std::unique_ptr<Hueloom::Parsers::ASE::DataSet, void (*)(Hueloom::Parsers::ASE::DataSet *)> parsed(
        Hueloom::Parsers::ASE::ASEFileParser::parse(&buffer), &Hueloom::Parsers::ASE::deleteDataSet);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2);
    // The cast is not checked at run time. It relies on the export having written colour entries
    // only, which the size check above supports.
    const auto *red = static_cast<Hueloom::Parsers::ASE::StubSwatch *>(parsed->at(0));
    const auto *green = static_cast<Hueloom::Parsers::ASE::StubSwatch *>(parsed->at(1));
    EXPECT_EQ(red->name, QStringLiteral("Red"));
    EXPECT_EQ(green->name, QString::fromUtf8("Grün"));
    EXPECT_EQ(red->color.rgba64(), QColor::fromRgbF(1, 0, 0).rgba64());
    const QColor expected = Hueloom::Colors::linearColorFromSRgb(QColor::fromRgbF(0.25, 0.5, 0.75));
    // Red has only the values 0 and 1 and comes back exactly. These fractions pass through
    // conversions and rounding, so a difference of 1e-4, about six 16-bit steps, is allowed.
    EXPECT_NEAR(green->color.redF(), expected.redF(), 1e-4);
    EXPECT_NEAR(green->color.greenF(), expected.greenF(), 1e-4);
    EXPECT_NEAR(green->color.blueF(), expected.blueF(), 1e-4);
}

TEST_F(PaletteLoaderTest, RefusedWritesAreReported)
{
    // The device opens normally and reports itself writable, so the failure comes from the write
    // call and not from the check on the open mode.
    class RefusingDevice : public QIODevice
    {
    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *, qint64) override { return -1; }
    };
    // At least one swatch is needed: the ASE export of an empty palette writes nothing and returns
    // Success, so the refusal would go unnoticed.
    addChild(resource, QStringLiteral("Own"), ResourceType_Swatch, new Swatch(QColor(Qt::red)));
    for (const char *path : {"/d/p.jpl", "/d/p.hsw"}) {
        RefusingDevice device;
        device.open(QIODevice::WriteOnly);
        EXPECT_EQ(loader.saveResource(resource.data(), device, QString::fromLatin1(path), error, false, nullptr),
                  AssetLoader::WriteError)
            << path;
        EXPECT_EQ(error, QStringLiteral("Target is not writeable:\n    '%1'").arg(QString::fromLatin1(path)));
        RefusingDevice ase;
        ase.open(QIODevice::WriteOnly);
        EXPECT_EQ(PaletteLoader::saveAsASE(resource.data(), ase, error), AssetLoader::WriteError);
    }
}

TEST_F(PaletteLoaderTest, GoldenFilesLoadAndSaveAsTheirFormatsSay)
{
    const struct
    {
        const char *file;
        QStringList tree;
    } cases[] = {
        {"warm.jpl",
         {"Red=#ffff0000", "Half Red=#80ff0000", "Deep=#ffff0000", "Unset=invalid", "Earth/Clay=#ff804020",
          "Earth/Sand=#ffe0a0c0"}},
        // A row whose category differs from the one before starts again at
        // the top of its folder: Grey and Broken come first.
        {"warm.hsw",
         {"Grey=#ff373737", "Broken=invalid", "Red=#ffff0000", "Hex Blue=#ff0000ff", "Earth/Clay=#ff804020",
          "Earth/Dry/Sand=#ffbf9f80"}},
    };
    // Each fixture is loaded into its own new palette, so nothing from the JSON case can mix with
    // the CSV case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        resource = addChild(ResourceSP(repository.data()), name, ResourceType_Palette);
        ASSERT_EQ(load(TestSupport::readFixture("palette/" + name), "/data/" + name), AssetLoader::Success);
        // Joined into one string so that a failure prints both trees in full.
        EXPECT_EQ(tree().join(" | ").toStdString(), c.tree.join(" | ").toStdString());

        AssetLoader::EErrors result = AssetLoader::WriteError;
        const QByteArray saved = save("/data/" + name, &result);
        ASSERT_EQ(result, AssetLoader::Success);
        // For "warm.jpl" this is "palette/warm-written.jpl": the expected output is a fixture of
        // its own, not the file that was loaded.
        const QString written
            = "palette/" + QFileInfo(name).completeBaseName() + "-written." + QFileInfo(name).suffix();
        const QByteArray expected = TestSupport::readFixture(written);
        if (QFileInfo(name).suffix() == QLatin1String("jpl")) {
            // Key order and indentation are Qt's own; the document is what counts.
            EXPECT_EQ(QJsonDocument::fromJson(saved).toJson().toStdString(),
                      QJsonDocument::fromJson(expected).toJson().toStdString());
        } else {
            // The CSV layout is the loader's own, so here every byte counts, line ends included.
            EXPECT_EQ(saved.toStdString(), expected.toStdString());
        }
    }
}
