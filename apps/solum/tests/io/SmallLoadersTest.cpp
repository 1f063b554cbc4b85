/*
 * Checks the loaders for links, repositories, tables and texts in memory: what they accept, what
 * they write back, and which result code and message a failure gives. The fixture's load() leaves
 * its outcome in the shared asset and error members, and save() wraps an asset in a temporary
 * resource and returns the bytes. Since a failed load is expected to leave the asset member alone,
 * tests either keep the earlier pointer to compare or clear it first. The last test gives each
 * loader a device that refuses all data.
 */
#include "RepositoryFixture.h"

#include "io/brookhold/LinkLoader.h"
#include "io/brookhold/RepositoryLoader.h"
#include "io/brookhold/TableLoader.h"
#include "io/brookhold/TextLoader.h"
#include "model/base/Link.h"
#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/PythonRepository.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ColourTest;

namespace {

// Opens for writing, then refuses every byte (a full disk, say).
class RefusingDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    // QIODevice takes -1 as a failed write, as opposed to 0 bytes written. The base class open()
    // still succeeds, so loaders get past a check for a writable device.
    qint64 writeData(const char *, qint64) override { return -1; }
};

// The loader is passed to both helpers because each test makes its own; only the outcome of the
// last call is kept here.
class SmallLoadersTest : public RepositoryFixture
{
protected:
    // The resource is null by default, so these loaders must hand their result back through the
    // asset member without needing a resource to attach it to.
    AssetLoader::EErrors load(AssetLoader &loader, const QByteArray &data, const QString &path,
                              Resource *resource = nullptr)
    {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        error.clear();
        return loader.loadResource(resource, buffer, path, asset, error, false, nullptr);
    }

    // Result must not be null, unlike in many helpers of this kind, since it is written without a
    // check. The type defaults to unknown, which is enough for the wrong-asset cases, where the
    // loader must refuse by looking at the asset itself.
    QByteArray save(AssetLoader &loader, Asset *content, const QString &path, AssetLoader::EErrors *result,
                    int type = ResourceType_Unknown)
    {
        const ResourceSP resource = ResourceTypeInfo::createLoadedResource(type, content, "r", "r", nullptr, -1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        error.clear();
        *result = loader.saveResource(resource.data(), buffer, path, error, false, nullptr);
        return bytes;
    }

    AssetSP asset;
    QString error;
};

} // namespace

// The line end an editor or "echo" leaves is no part of the target.
TEST_F(SmallLoadersTest, LinkFilesHoldTheirTargetWithoutTheLineEnd)
{
    LinkLoader loader;
    ASSERT_EQ(load(loader, "@Images/a.png\n", QStringLiteral("/d/l.link")), AssetLoader::Success);
    EXPECT_EQ(qobject_cast<Link *>(asset.data())->linkTarget(), QStringLiteral("@Images/a.png"));
    // The length is given because the constructor would otherwise stop at the NUL: 11 characters
    // of path, the NUL and 4 of "junk" make 16. The target ends at the NUL. The path also shows
    // that a file without an extension is accepted.
    ASSERT_EQ(load(loader, QByteArray("/Repo/a.png\0junk", 16), QStringLiteral("/d/l")), AssetLoader::Success);
    EXPECT_EQ(qobject_cast<Link *>(asset.data())->linkTarget(), QStringLiteral("/Repo/a.png"));

    // A second reference keeps the asset alive, so the comparison after the failed load is against
    // a live object.
    const AssetSP kept = asset;
    EXPECT_EQ(load(loader, "", QStringLiteral("/d/l.link")), AssetLoader::ParseError);
    EXPECT_EQ(error, QStringLiteral("File is empty:\n    '/d/l.link'"));
    EXPECT_EQ(asset.data(), kept.data());

    AssetLoader::EErrors result;
    const LinkSP link(new Link());
    link->setLinkTarget(QStringLiteral("../x.png"));
    // The target is written as it stands, with no line end added.
    EXPECT_EQ(save(loader, link.data(), QStringLiteral("/d/l.link"), &result, ResourceType_Link),
              QByteArray("../x.png"));
    EXPECT_EQ(result, AssetLoader::Success);
    save(loader, new Text(), QStringLiteral("/d/l.link"), &result);
    EXPECT_EQ(result, AssetLoader::WrongAssetType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not a link:\n    '/d/l.link'"));
}

TEST_F(SmallLoadersTest, RepositoryFiles)
{
    RepositoryLoader loader;
    ASSERT_EQ(load(loader, "{\"type\": \"disk\"}", QStringLiteral("/d/r.repo")), AssetLoader::Success);
    EXPECT_TRUE(qobject_cast<DiskRepository *>(asset.data()));

    // The messages are compared in full. A missing type is reported like an unknown one, with an
    // empty name between the quotes, and an empty file counts as a read error, not a parse error.
    const struct
    {
        const char *name;
        QByteArray data;
        const char *path;
        AssetLoader::EErrors result;
        const char *message;
    } cases[] = {
        {"unknown type", "{\"type\": \"ftp\"}", "/d/r.repo", AssetLoader::ParseError,
         "Cannot create ResourceProvider of type 'ftp'"},
        {"no type", "{\"configuration\": {}}", "/d/r.repo", AssetLoader::ParseError,
         "Cannot create ResourceProvider of type ''"},
        {"array", "[1, 2]", "/d/r.repo", AssetLoader::ParseError, "Main JSON entity is not an object."},
        {"empty", "", "/d/r.repo", AssetLoader::ReadError, "Error of reading data from file."},
        {"extension", "{\"type\": \"disk\"}", "/d/r.json", AssetLoader::WrongExtension,
         "Cannot load repository - unsupported target file extension\n    /d/r.json"},
    };
    for (const auto &c : cases) {
        // Without this the disk repository loaded above would still be in the member, and the
        // check for no asset would fail.
        asset = AssetSP();
        EXPECT_EQ(load(loader, c.data, QString::fromLatin1(c.path)), c.result) << c.name;
        EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.name;
        EXPECT_FALSE(asset) << c.name;
    }
    // JSON that breaks off is described by the parser's own text, so the test only asks that there
    // is some message.
    EXPECT_EQ(load(loader, "{\"type\": ", QStringLiteral("/d/r.repo")), AssetLoader::ParseError);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SmallLoadersTest, PythonRepositoryFilesNeverSwitchThemselvesOn)
{
    RepositoryLoader loader;
    // The file asks for "enabled": true, and the load still succeeds; the request is ignored
    // rather than treated as an error.
    ASSERT_EQ(load(loader,
                   "{\"type\": \"python\", \"configuration\": {\"name\": \"Py\", \"enabled\": true, "
                   "\"path\": \"evil_module\"}}",
                   QStringLiteral("/d/p.repo")),
              AssetLoader::Success);
    // A plain pointer: the provider stays alive through the asset member, so no other load may
    // come between here and the save.
    auto *provider = qobject_cast<PythonRepository *>(asset.data());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->status(), ResourceProvider::Status_Disabled);

    AssetLoader::EErrors result;
    const QByteArray saved = save(loader, provider, QStringLiteral("/d/p.repo"), &result, ResourceType_Repository);
    EXPECT_EQ(result, AssetLoader::Success);
    const QJsonObject root = QJsonDocument::fromJson(saved).object();
    EXPECT_EQ(root.value("type").toString(), QStringLiteral("python"));
    // The default of true matters. If the key were missing from the saved file, toBool would
    // return true and the check would fail, so "enabled" must be written, and as false.
    EXPECT_FALSE(root.value("configuration").toObject().value("enabled").toBool(true));

    save(loader, new Text(), QStringLiteral("/d/p.repo"), &result);
    EXPECT_EQ(result, AssetLoader::WrongAssetType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not a repository:\n    '/d/p.repo'"));
}

TEST_F(SmallLoadersTest, TablesAsCsv)
{
    TableLoader loader;
    AssetLoader::EErrors result;
    const TableSP table(new Table());
    table->setRows({{"1", "2"}, {"3", "4"}});
    table->setColumnNames({"a", "b"});
    const QByteArray file = save(loader, table.data(), QStringLiteral("/d/t.csv"), &result, ResourceType_Table);
    EXPECT_EQ(result, AssetLoader::Success);
    // The "#" marks the first line as column names. Without it a reader could not tell them from a
    // row of data.
    EXPECT_EQ(file, QByteArray("#a,b\n1,2\n3,4\n"));

    ASSERT_EQ(load(loader, file, QStringLiteral("/d/t.csv")), AssetLoader::Success);
    const Table *back = qobject_cast<Table *>(asset.data());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->columnNames(), (QStringList{"a", "b"}));
    EXPECT_EQ(back->rows(), (QList<QStringList>{{"1", "2"}, {"3", "4"}}));

    // No "#" on the first line, so "x,y" is a row. A line break inside quotes belongs to the cell,
    // while the later line that starts with "#" is dropped as a comment.
    ASSERT_EQ(load(loader, "x,y\r\n\"multi\nline\",z\r\n# skipped\r\n", QStringLiteral("/d/t")), AssetLoader::Success);
    back = qobject_cast<Table *>(asset.data());
    EXPECT_EQ(back->rows(), (QList<QStringList>{{"x", "y"}, {"multi\nline", "z"}}));
    // No stored names: the table makes its own.
    EXPECT_EQ(back->columnNames(), (QStringList{"Column 1", "Column 2"}));

    const AssetSP kept = asset;
    // The content is valid CSV, so only the extension can be the reason for the refusal, and the
    // table loaded before stays in place.
    EXPECT_EQ(load(loader, file, QStringLiteral("/d/t.xls")), AssetLoader::WrongExtension);
    EXPECT_EQ(error, QStringLiteral("Cannot load table - unsupported target file extension\n    /d/t.xls"));
    EXPECT_EQ(asset.data(), kept.data());

    const TableSP empty(new Table());
    // A table without rows or names writes nothing, not even a lone "#" line.
    EXPECT_EQ(save(loader, empty.data(), QStringLiteral("/d/t.csv"), &result, ResourceType_Table), QByteArray());
    save(loader, empty.data(), QStringLiteral("/d/t.txt"), &result, ResourceType_Table);
    EXPECT_EQ(result, AssetLoader::WrongExtension);
    save(loader, new Text(), QStringLiteral("/d/t.csv"), &result);
    EXPECT_EQ(result, AssetLoader::WrongAssetType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not a table:\n    '/d/t.csv'"));
}

TEST_F(SmallLoadersTest, TextsKeepHtmlAndTurnPlainTextIntoIt)
{
    TextLoader loader;
    // HTML would drop the leading space and treat the tab as a plain blank, so the space becomes a
    // non-breaking one, the tab goes into a span that preserves white space, and the line end
    // becomes a break.
    ASSERT_EQ(load(loader, " \tA\n", QStringLiteral("/d/t.txt")), AssetLoader::Success);
    const Text *text = qobject_cast<Text *>(asset.data());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              QStringLiteral("&nbsp;<span class=\"Apple-tab-span\" style=\"white-space:pre\">\t</span>A<br/>"));

    // Markup characters are escaped so that "<b>&" shows as typed. In "a  b" the first space stays
    // and the second becomes non-breaking, since HTML would fold the two into one.
    const struct
    {
        const char *plain;
        const char *html;
    } cases[] = {
        {"a  b", "a &nbsp;b"},
        {"x \ny", "x&nbsp<br/>y"},
        {"x\n y", "x<br/>&nbspy"},
        {"<b>&", "&lt;b&gt;&amp;"},
        {"end\t\t", "end<span class=\"Apple-tab-span\" style=\"white-space:pre\">\t\t"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextLoader::plainTextToHtml(QString::fromUtf8(c.plain)), QString::fromUtf8(c.html)) << c.plain;

    // With an HTML extension the text is taken as it is: the tab and line end that a .txt file
    // would have converted are still there.
    ASSERT_EQ(load(loader, "<p>\tkeep\n</p>", QStringLiteral("/d/t.html")), AssetLoader::Success);
    EXPECT_EQ(qobject_cast<Text *>(asset.data())->text(), QStringLiteral("<p>\tkeep\n</p>"));

    AssetLoader::EErrors result;
    const TextSP rich(new Text());
    rich->setText(QStringLiteral("<b>Bold</b> words"));
    // The extension decides on saving too. A .txt file gets the words without tags, and .htm gets
    // the markup unchanged.
    EXPECT_EQ(save(loader, rich.data(), QStringLiteral("/d/t.txt"), &result, ResourceType_Text),
              QByteArray("Bold words"));
    EXPECT_EQ(save(loader, rich.data(), QStringLiteral("/d/t.htm"), &result, ResourceType_Text),
              QByteArray("<b>Bold</b> words"));
    save(loader, new Table(), QStringLiteral("/d/t.txt"), &result);
    EXPECT_EQ(result, AssetLoader::WrongAssetType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not a text:\n    '/d/t.txt'"));
}

TEST_F(SmallLoadersTest, RefusedWritesAreReported)
{
    LinkLoader links;
    TableLoader tables;
    TextLoader texts;
    RepositoryLoader repositories;
    const LinkSP link(new Link());
    link->setLinkTarget(QStringLiteral("@a"));
    const TableSP table(new Table());
    // The table needs a row: an empty one writes no bytes, so the device would have nothing to
    // refuse.
    table->setRows({{"1"}});
    const TextSP text(new Text());
    text->setText(QStringLiteral("words"));
    const ObjectPointer<ResourceProvider> disk(ResourceProvider::createByTypeId(QStringLiteral("disk")));

    // The code for a refused write differs between loaders, so each row carries its own. What they
    // share is that the message names the path.
    const struct
    {
        const char *name;
        AssetLoader *loader;
        Asset *asset;
        const char *path;
        AssetLoader::EErrors result;
    } cases[] = {
        {"link", &links, link.data(), "/d/l.link", AssetLoader::ParseError},
        {"table", &tables, table.data(), "/d/t.csv", AssetLoader::WriteError},
        {"text", &texts, text.data(), "/d/t.txt", AssetLoader::ParseError},
        {"repository", &repositories, disk.data(), "/d/r.repo", AssetLoader::WriteError},
    };
    for (const auto &c : cases) {
        // The resource type is unknown for all four, and the loaders still get as far as writing,
        // because they go by the class of the asset.
        const ResourceSP resource
            = ResourceTypeInfo::createLoadedResource(ResourceType_Unknown, c.asset, "r", "r", nullptr, -1);
        RefusingDevice device;
        device.open(QIODevice::WriteOnly);
        error.clear();
        EXPECT_EQ(c.loader->saveResource(resource.data(), device, QString::fromLatin1(c.path), error, false, nullptr),
                  c.result)
            << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.path))) << c.name << ": " << error.toStdString();
    }
}
