#include "ItemsTestSupport.h"
#include "KilledSaves.h"

#include "io/brookhold/CanvasDocumentLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <random>

using namespace ItemsTest;

namespace {

const char *const kTargetVariable = "HUELOOM_SAVE_LOOP_FILE";

// A document of many sheets, all named after one generation.
QByteArray sheetsOfGeneration(int generation)
{
    QByteArray json = R"({"version":5,"sheets":[)";
    for (int i = 0; i < 400; ++i) {
        json += (i ? "," : "") + QByteArray(R"({"type":"Hueloom::Canvas::SheetItem","id":)") + QByteArray::number(i + 1)
                + R"(,"name":"g)" + QByteArray::number(generation)
                + R"(","width":100,"height":50,"localTransform":{}})";
    }
    return json + "]}";
}

class DocumentSaveKillTest : public ItemsFixture
{
protected:
    AssetLoader::EErrors load(const ResourceSP &resource, const QByteArray &bytes, AssetSP &asset, QString &error)
    {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return loader.loadResource(resource.data(), buffer, QStringLiteral("/x/doc.hdm"), asset, error, false, nullptr);
    }

    // The generations the sheets of the saved file name; empty when it does not read.
    QSet<QString> generationsIn(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const ResourceSP resource = addChild(projectFolder, QStringLiteral("read.hdm"), ResourceType_CanvasDocument);
        AssetSP asset;
        QString error;
        QSet<QString> names;
        if (load(resource, file.readAll(), asset, error) != AssetLoader::kNoError)
            return names;
        for (const SheetItemSP &sheet : qobject_cast<Document *>(asset.data())->sheets())
            names.insert(sheet->name());
        return names;
    }

    CanvasDocumentLoader loader;
};

} // namespace

// Run only by the test below, in a process of its own: saves the document
// again and again, one generation further each time, until it is killed.
TEST_F(DocumentSaveKillTest, DISABLED_SavesUntilKilled)
{
    const QString path = QString::fromLocal8Bit(qgetenv(kTargetVariable));
    ASSERT_FALSE(path.isEmpty());
    const ResourceSP resource = addChild(projectFolder, QStringLiteral("doc.hdm"), ResourceType_CanvasDocument);
    for (int generation = 1;; ++generation) {
        AssetSP asset;
        QString error;
        ASSERT_EQ(load(resource, sheetsOfGeneration(generation), asset, error), AssetLoader::kNoError)
            << error.toStdString();
        resource->setAsset(asset.data(), false);
        ASSERT_EQ(static_cast<AssetLoader &>(loader).saveResource(resource.data(), path, error, false, nullptr),
                  AssetLoader::kNoError)
            << error.toStdString();
        std::printf("saved %d\n", generation);
        std::fflush(stdout);
    }
}

// A save killed at any moment leaves a document that reads, all of one save.
TEST_F(DocumentSaveKillTest, AKilledSaveLeavesADocumentThatReads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("killed.hdm"));
    KilledSaves::killWhileSaving(QStringLiteral("DocumentSaveKillTest.DISABLED_SavesUntilKilled"), kTargetVariable,
                                 path, folder.path() + QStringLiteral("/child-tmp"), 30, 30, 60, [&] {
                                     EXPECT_EQ(generationsIn(path).size(), 1)
                                         << "the file reads, and all its sheets are of one save";
                                 });
    // The next save clears what the killed ones left beside the file.
    const ResourceSP resource = addChild(projectFolder, QStringLiteral("again.hdm"), ResourceType_CanvasDocument);
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(resource, sheetsOfGeneration(1), asset, error), AssetLoader::kNoError) << error.toStdString();
    resource->setAsset(asset.data(), false);
    ASSERT_EQ(static_cast<AssetLoader &>(loader).saveResource(resource.data(), path, error, false, nullptr),
              AssetLoader::kNoError)
        << error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"killed.hdm"});
}
