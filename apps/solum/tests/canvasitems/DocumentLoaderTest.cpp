/*
 * Exercises the document and project loaders through in-memory buffers, checking result codes,
 * exact error texts and what is left in the caller's asset pointer or output bytes. The path
 * arguments are plain strings next to the buffer, so here they supply the extension to test and
 * the name quoted in messages. Failure cases run from tables in which rows share one loop of
 * checks, while the remaining tests follow a load, attach to resource, save sequence. The attach
 * step matters because saving takes a resource, not an asset, and works on whatever asset that
 * resource holds.
 */
#include "ItemsTestSupport.h"

#include "io/brookhold/CanvasDocumentLoader.h"
#include "io/brookhold/CanvasProjectLoader.h"
#include "model/canvas/obdocumentjson.h"

#include "base/IProgressListener.h"

#include <QBuffer>

using namespace ItemsTest;

namespace {

// GoogleTest builds a new fixture object for each test, so the loader, the project folder and the
// repository used here don't carry state from one test to the next.
class DocumentLoaderTest : public ItemsFixture
{
protected:
    // Wraps the bytes in a buffer opened with the given mode and returns the loader's own result.
    // Passing WriteOnly is how a test gets an unreadable device. The buffer dies on return, so a
    // loaded asset has to stand without its device.
    AssetLoader::EErrors load(Resource *resource, const QByteArray &bytes, const QString &path, AssetSP &asset,
                              QString &error, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                              IProgressListener *listener = nullptr)
    {
        // QBuffer needs a pointer to a modifiable array, and the copy also keeps the shared
        // constant out of reach of a buffer opened for writing.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(mode);
        return loader.loadResource(resource, buffer, path, asset, error, false, listener);
    }

    CanvasDocumentLoader loader;
};

// Smallest document these tests load successfully: one sheet named S. Other tests depend on its
// details: the sheet count and name are asserted after loading, and the exact text "version":5,
// without a space, is searched for and replaced to make a newer file.
const QByteArray kOneSheet = R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::SheetItem","id":1,"name":"S",
    "width":100,"height":50,"localTransform":{}}]})";

// Each row spoils one input and leaves the others valid, so the expected code can come from that
// fault alone. Keep this when adding rows, or the result will depend on the order of the loader's
// checks.
TEST_F(DocumentLoaderTest, LoadFailures)
{
    // These shared pointers must outlive the table, whose rows keep raw pointers to the resources.
    const ResourceSP inProject = addChild(projectFolder, QStringLiteral("doc.hdm"), ResourceType_CanvasDocument);
    const ResourceSP loose
        = addChild(ResourceSP(repository.data()), QStringLiteral("loose.hdm"), ResourceType_CanvasDocument);
    struct Row
    {
        const char *name;
        Resource *resource;
        QByteArray bytes;
        QString path;
        AssetLoader::EErrors result;
        QString message;
        // Rows that give no seventh value fall back to a readable device; only the first row
        // overrides it.
        QIODevice::OpenMode mode = QIODevice::ReadOnly;
    } rows[] = {
        {"device not readable", inProject.data(), kOneSheet, QStringLiteral("/x/doc.hdm"), AssetLoader::kErrorRead,
         QStringLiteral("Target is not readable:\n    '/x/doc.hdm'"), QIODevice::WriteOnly},
        {"empty file", inProject.data(), QByteArray(), QStringLiteral("/x/doc.hdm"), AssetLoader::kErrorFailed,
         QStringLiteral("Error reading data from file.")},
        {"outside a project", loose.data(), kOneSheet, QStringLiteral("/x/loose.hdm"), AssetLoader::kErrorWrongType,
         QStringLiteral("Cannot load document that does not belong to any project.")},
        {"wrong extension", inProject.data(), kOneSheet, QStringLiteral("/x/doc.json"), AssetLoader::kErrorExtension,
         QStringLiteral("Cannot load document - unsupported target file extension\n    /x/doc.json")},
        {"unknown item kind", inProject.data(),
         R"({"version":5,"sheets":[{"type":"Hueloom::Canvas::CalendarItem","localTransform":{}}]})",
         QStringLiteral("/x/doc.hdm"), AssetLoader::kErrorFailed,
         QStringLiteral("Invalid Hueloom document data layout: Cannot create item (invalid item's type): "
                        "'Hueloom::Canvas::CalendarItem'")},
        {"bad layout", inProject.data(), "[]", QStringLiteral("/x/doc.hdm"), AssetLoader::kErrorFailed,
         QStringLiteral("Invalid Hueloom document data layout: Main JSON entity is not an object.")},
        {"not JSON", inProject.data(), R"({"sheets": [)", QStringLiteral("/x/doc.hdm"), AssetLoader::kErrorFailed,
         QStringLiteral("unterminated array\n    in /x/doc.hdm at line 1, column 13")},
    };
    // The asset is filled beforehand so that a failing load which cleared or replaced it would
    // show. The message is compared whole, so line breaks, indentation and the quoted path count
    // too. For the unterminated array the text is 12 characters long, and the reported column 13
    // is the position just past its end.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AssetSP asset(new Asset());
        const Asset *before = asset.data();
        QString error;
        EXPECT_EQ(load(row.resource, row.bytes, row.path, asset, error, row.mode), row.result);
        EXPECT_EQ(error, row.message);
        EXPECT_EQ(asset.data(), before) << "a failed load keeps the caller's asset";
    }
}

TEST_F(DocumentLoaderTest, ACancelAtTheFirstCheckMakesNoDocument)
{
    class Cancelling : public IProgressListener
    {
    public:
        // The counter is raised before the comparison, so the very first call already answers
        // true, and the count shows how often the loader asked.
        bool isCancelled() override { return ++asked > 0; }
        void setMaximum(int value) override { maximum = value; }
        void setModal(bool) override { }
        void setCancellable(bool) override { }
        void setProgress(int, int) override { }
        void advance(int) override { }
        int asked = 0;
        int maximum = 0;
    } listener;
    // Outside a project: the cancel comes before the project is looked up,
    // so before any document could be made for it.
    const ResourceSP loose
        = addChild(ResourceSP(repository.data()), QStringLiteral("loose.hdm"), ResourceType_CanvasDocument);
    // Starts null, so the final check proves that cancelling put nothing in it.
    AssetSP asset;
    // A preset text tells "left alone" apart from "cleared": cancelling is reported by the code
    // only, without a message.
    QString error = QStringLiteral("untouched");
    EXPECT_EQ(
        load(loose.data(), kOneSheet, QStringLiteral("/x/loose.hdm"), asset, error, QIODevice::ReadOnly, &listener),
        AssetLoader::kErrorCancelled);
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(listener.asked, 1);
    // The maximum is already set when the load stops, so the loader announces its range before it
    // first asks about cancelling.
    EXPECT_EQ(listener.maximum, 2);
    EXPECT_FALSE(asset);
}

TEST_F(DocumentLoaderTest, LoadsAndSavesThroughDevices)
{
    const ResourceSP resource = addChild(projectFolder, QStringLiteral("doc.hdm"), ResourceType_CanvasDocument);
    AssetSP asset;
    QString error;
    // The upper-case extension is deliberate: matching must ignore case.
    ASSERT_EQ(load(resource.data(), kOneSheet, QStringLiteral("/x/DOC.HDM"), asset, error), AssetLoader::kNoError)
        << error.toStdString();
    auto *loaded = qobject_cast<Document *>(asset.data());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->owningProject(), project.data());
    // A second pointer keeps the first document alive, since its sheets are still to be inspected
    // and saved.
    AssetSP plain;
    EXPECT_EQ(load(resource.data(), kOneSheet, QStringLiteral("/x/doc"), plain, error), AssetLoader::kNoError)
        << "a path without extension loads too";
    EXPECT_TRUE(qobject_cast<Document *>(plain.data()));
    ASSERT_EQ(loaded->sheets().size(), 1);
    EXPECT_EQ(loaded->sheets().first()->name(), QStringLiteral("S"));
    // Loading filled only the local pointer; without this step the save below would not find the
    // document on the resource.
    resource->setAsset(asset.data(), false);

    QByteArray saved;
    QBuffer target(&saved);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(loader.saveResource(resource.data(), target, QStringLiteral("/x/doc.hdm"), error, false, nullptr),
              AssetLoader::kNoError);
    EXPECT_FALSE(saved.isEmpty());

    // A separate, empty buffer shows that the extension is refused before any byte is written.
    QByteArray refused;
    QBuffer json(&refused);
    json.open(QIODevice::WriteOnly);
    EXPECT_EQ(loader.saveResource(resource.data(), json, QStringLiteral("/x/doc.json"), error, false, nullptr),
              AssetLoader::kErrorExtension);
    EXPECT_TRUE(refused.isEmpty());
}

// As with loading, each row has a single fault. A null resource is accepted as input and gives the
// same code and wording as a resource whose asset is of another type, with the path taken from the
// argument.
TEST_F(DocumentLoaderTest, SaveFailures)
{
    const ResourceSP document
        = addChild(projectFolder, QStringLiteral("doc.hdm"), ResourceType_CanvasDocument, new Document(project.data()));
    const ResourceSP other
        = addChild(projectFolder, QStringLiteral("other.hdm"), ResourceType_CanvasDocument, new Asset());
    struct Row
    {
        const char *name;
        Resource *resource;
        QString path;
        QIODevice::OpenMode mode;
        AssetLoader::EErrors result;
        QString message;
    } rows[] = {
        {"device not writable", document.data(), QStringLiteral("/x/doc.hdm"), QIODevice::ReadOnly,
         AssetLoader::kErrorWrite, QStringLiteral("Target is not writeable:\n    '/x/doc.hdm'")},
        {"wrong extension", document.data(), QStringLiteral("/x/doc.json"), QIODevice::WriteOnly,
         AssetLoader::kErrorExtension,
         QStringLiteral("Cannot save document - unsupported target file extension\n    /x/doc.json")},
        {"asset not a document", other.data(), QStringLiteral("/x/other.hdm"), QIODevice::WriteOnly,
         AssetLoader::kErrorWrongType, QStringLiteral("Resource asset is not a document:\n    '/x/other.hdm'")},
        {"no resource", nullptr, QStringLiteral("/x/none.hdm"), QIODevice::WriteOnly, AssetLoader::kErrorWrongType,
         QStringLiteral("Resource asset is not a document:\n    '/x/none.hdm'")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray written;
        QBuffer target(&written);
        target.open(row.mode);
        QString error;
        EXPECT_EQ(loader.saveResource(row.resource, target, row.path, error, false, nullptr), row.result);
        EXPECT_EQ(error, row.message);
        // A refused save must leave the output empty, not partly written.
        EXPECT_TRUE(written.isEmpty());
    }
}

TEST_F(DocumentLoaderTest, NewerFilesAreNeverSavedOver)
{
    const ResourceSP resource = addChild(projectFolder, QStringLiteral("doc.hdm"), ResourceType_CanvasDocument);
    QByteArray newer = kOneSheet;
    // Changes only this array; Qt's copy on write leaves the shared constant at version 5.
    newer.replace("\"version\":5", "\"version\":7");
    AssetSP asset;
    QString error;
    // A newer version is no obstacle to loading. The refusal comes at saving, where the version 7
    // read from the file is still remembered.
    ASSERT_EQ(load(resource.data(), newer, QStringLiteral("/x/doc.hdm"), asset, error), AssetLoader::kNoError);
    EXPECT_TRUE(asset->wasUpgraded());
    resource->setAsset(asset.data(), false);
    QByteArray saved;
    QBuffer target(&saved);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(loader.saveResource(resource.data(), target, QStringLiteral("/x/doc.hdm"), error, false, nullptr),
              AssetLoader::kErrorVersion);
    EXPECT_TRUE(error.contains(QStringLiteral("newer format")));
    EXPECT_TRUE(saved.isEmpty());

    // A copy holds no more of the file than the original does.
    const ResourceSP copyResource = addChild(projectFolder, QStringLiteral("copy.hdm"), ResourceType_CanvasDocument);
    const DocumentSP copy(qobject_cast<Document *>(asset.data())->clone(copyResource.data()));
    EXPECT_EQ(copy->fileVersion(), 7);
    copyResource->setAsset(copy.data(), false);
    // Without clearing, the text from the first refusal could satisfy the check below.
    error.clear();
    EXPECT_EQ(loader.saveResource(copyResource.data(), target, QStringLiteral("/x/copy.hdm"), error, false, nullptr),
              AssetLoader::kErrorVersion);
    EXPECT_TRUE(error.contains(QStringLiteral("newer format")));
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(DocumentLoaderTest, ProjectMarkersCarryNothing)
{
    // Neither direction needs a resource, and the content is irrelevant: arbitrary bytes still
    // yield a project, and a successful save writes zero bytes.
    CanvasProjectLoader projects;
    QByteArray bytes("anything");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    AssetSP asset;
    QString error;
    EXPECT_EQ(projects.loadResource(nullptr, buffer, QStringLiteral("/x/Project.hulm"), asset, error, false, nullptr),
              AssetLoader::kNoError);
    EXPECT_TRUE(qobject_cast<Project *>(asset.data()));
    QByteArray written;
    QBuffer target(&written);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(projects.saveResource(nullptr, target, QStringLiteral("/x/Project.hulm"), error, false, nullptr),
              AssetLoader::kNoError);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(projects.saveResource(nullptr, target, QStringLiteral("/x/Project.txt"), error, false, nullptr),
              AssetLoader::kErrorExtension);
    EXPECT_EQ(error, QStringLiteral("Cannot save project - unsupported target file extension\n    /x/Project.txt"));

    // The device is tested before the extension, and a failure keeps the
    // caller's asset.
    struct Row
    {
        const char *name;
        QString path;
        QIODevice::OpenMode mode;
        AssetLoader::EErrors result;
        QString message;
    } loads[] = {
        {"wrong extension", QStringLiteral("/x/Project.txt"), QIODevice::ReadOnly, AssetLoader::kErrorExtension,
         QStringLiteral("Cannot load project - unsupported target file extension\n    /x/Project.txt")},
        {"device not readable", QStringLiteral("/x/Project.txt"), QIODevice::WriteOnly, AssetLoader::kErrorRead,
         QStringLiteral("Target is not readable:\n    '/x/Project.txt'")},
        {"no extension", QStringLiteral("/x/Project"), QIODevice::ReadOnly, AssetLoader::kNoError, QString()},
    };
    for (const Row &row : loads) {
        SCOPED_TRACE(row.name);
        QByteArray data("anything");
        QBuffer device(&data);
        device.open(row.mode);
        AssetSP held(new Asset());
        const Asset *before = held.data();
        QString message;
        EXPECT_EQ(projects.loadResource(nullptr, device, row.path, held, message, false, nullptr), row.result);
        EXPECT_EQ(message, row.message);
        // Compares two truths: on failure the pointer must be unchanged, and on success it must
        // differ. For the path without extension both sides are false, so the placeholder asset
        // must have been replaced.
        EXPECT_EQ(held.data() == before, row.result != AssetLoader::kNoError);
    }
    // The saving side of the same order: the path has a bad extension as well, yet the write error
    // is the one reported.
    QByteArray none;
    QBuffer readOnly(&none);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_EQ(projects.saveResource(nullptr, readOnly, QStringLiteral("/x/Project.txt"), error, false, nullptr),
              AssetLoader::kErrorWrite);
    EXPECT_EQ(error, QStringLiteral("Target is not writeable:\n    '/x/Project.txt'"));
}

} // namespace
