/*
 * Checks the path-based load and save of AssetLoader through a ScriptedLoader, whose device
 * overloads record what reaches them and answer with a code the test picks. The base class opens
 * the file, refuses what it will not read, calls the device overload and, for a save, puts the new
 * content in place of the old. The tests look at the code, the error text, the number of device
 * loads and the file afterwards. Failures come from the file system itself, such as a FIFO, a
 * vanished folder or a file size limit. The last test saves a Resource that has no repository.
 */
#include "model/brookhold/AssetLoader.h"
#include "FileSizeLimit.h"
#include "model/base/Asset.h"
#include "model/base/Text.h"
#include "model/brookhold/Resource.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using TestSupport::FileSizeLimit;

namespace {

// Writes a fixed text and answers with a chosen code; counts device calls.
class ScriptedLoader : public AssetLoader
{
public:
    EErrors result = kNoError;
    int deviceLoads = 0;
    QByteArray read;
    QByteArray written = "new content";
    int repeats = 1;
    // Runs while the save file is open, before the code is returned.
    std::function<void()> duringSave;
    qint64 maxBytes = kDefaultMaxFileBytes;

    qint64 maxFileBytes() const override { return maxBytes; }

    // Overriding this overload hides the path-based ones of the same name; the using declarations
    // at the end bring them back for the tests.
    EErrors loadResource(Resource *, QIODevice &device, const QString &, AssetSP &, QString &, bool,
                         IProgressListener *) override
    {
        // Saves are not counted. Zero after a failed load means the base class refused before it
        // passed a device on.
        ++deviceLoads;
        read = device.readAll();
        return result;
    }
    EErrors saveResource(Resource *, QIODevice &device, const QString &, QString &error, bool,
                         IProgressListener *) override
    {
        // Like a careless loader, ignores the byte count.
        for (int i = 0; i < repeats; ++i)
            device.write(written);
        // The written data is not yet in its final place here, so the callback can spoil the
        // folder before the save is finished.
        if (duringSave)
            duringSave();
        if (result != kNoError)
            error = QStringLiteral("device failed");
        return result;
    }
    using AssetLoader::loadResource;
    using AssetLoader::saveResource;
};

// The marker keeps a missing file apart from an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(AssetLoaderTest, LoadingWhatCannotBeOpenedFailsWithTheReadCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const QString &name :
         {QStringLiteral("missing.file"), QStringLiteral("folder"), QStringLiteral("no such folder/missing.file")}) {
        const QString path = dir.path() + "/" + name;
        ScriptedLoader loader;
        // The failed load is to leave the caller's asset as it was, so the test starts with one
        // and not with null.
        TextSP previous(new Text);
        AssetSP asset(previous.data());
        QString error = "old text";
        EXPECT_EQ(loader.loadResource(nullptr, path, asset, error, false, nullptr), AssetLoader::kErrorRead)
            << name.toStdString();
        EXPECT_EQ(error, "Cannot open target file for reading:\n    " + path);
        EXPECT_EQ(loader.deviceLoads, 0) << name.toStdString();
        EXPECT_EQ(asset.data(), previous.data()) << name.toStdString();
        EXPECT_TRUE(loader.loadThumbnail(nullptr, path).isNull()) << name.toStdString();
    }
}

// A document may name a FIFO (opening it would wait for a writer for good), a
// device (reading it never ends) or a file larger than its kind can be: each
// is refused at once, before the loader reads a byte.
TEST(AssetLoaderTest, LoadingRefusesWhatIsNoRegularFileOrTooLargeAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/pipe.txt";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.path() + "/zero.txt";
    // The check has to look through the symbolic link: the name ends in .txt, and the link itself
    // is no device.
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    const QString large = dir.path() + "/large.txt";
    {
        // The block closes the file, which writes its 11 bytes out, one more than the limit of 10
        // set below.
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("eleven byte");
    }
    const struct
    {
        QString path;
        const char *error;
    } cases[] = {
        {fifo, "Not a regular file, not read:\n    "},
        {device, "Not a regular file, not read:\n    "},
        {large, "File too large to read (11 bytes, at most 10):\n    "},
    };
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.path.toStdString());
        ScriptedLoader loader;
        loader.maxBytes = 10;
        AssetSP asset;
        QString error;
        EXPECT_EQ(loader.loadResource(nullptr, refused.path, asset, error, false, nullptr), AssetLoader::kErrorRead);
        EXPECT_EQ(error, refused.error + refused.path);
        EXPECT_EQ(loader.deviceLoads, 0);
        // Thumbnails have to meet the same refusal; opening the FIFO here would block the test.
        EXPECT_TRUE(loader.loadThumbnail(nullptr, refused.path).isNull());
    }
}

TEST(AssetLoaderTest, LoadingPassesTheOpenFileAndKeepsTheErrorTextOnSuccess)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/present.file";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("stored");
    file.close();
    ScriptedLoader loader;
    AssetSP asset;
    QString error = "untouched";
    EXPECT_EQ(loader.loadResource(nullptr, path, asset, error, false, nullptr), AssetLoader::kNoError);
    EXPECT_EQ(loader.read, "stored");
    EXPECT_EQ(error, "untouched");
}

TEST(AssetLoaderTest, SavingCreatesFoldersAndReplacesTheFileOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a/b/c/target.file";
    ScriptedLoader loader;
    QString error = "untouched";
    EXPECT_EQ(loader.saveResource(nullptr, path, error, false, nullptr), AssetLoader::kNoError);
    EXPECT_EQ(contentOf(path), "new content");
    EXPECT_EQ(error, "untouched");

    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    for (AssetLoader::EErrors code : {AssetLoader::kErrorFailed, AssetLoader::kErrorCancelled, AssetLoader::kErrorWrite,
                                      AssetLoader::kErrorWrongType, AssetLoader::kErrorExtension}) {
        // The loader writes "new content" before it returns the code, so "previous" survives only
        // if those bytes went somewhere other than the target.
        loader.result = code;
        EXPECT_EQ(loader.saveResource(nullptr, path, error, false, nullptr), code);
        EXPECT_EQ(contentOf(path), "previous") << int(code);
    }
}

TEST(AssetLoaderTest, SavingWhereNoFolderCanBeMadeFailsWithTheWriteCode)
{
    QTemporaryDir dir;
    // A plain file in place of a folder stops the creation for root too, which missing permissions
    // would not.
    const QString blocker = dir.path() + "/plain.file";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedLoader loader;
    QString error;
    EXPECT_EQ(loader.saveResource(nullptr, blocker + "/inside/target.file", error, false, nullptr),
              AssetLoader::kErrorWrite);
    // Names the folder that could not be made, not the target file.
    EXPECT_EQ(error, "Cannot create directory hierarchy:\n    " + blocker + "/inside");
}

TEST(AssetLoaderTest, SavingThatCannotBeCompletedIsReportedAsWriteError)
{
    QTemporaryDir dir;

    // The folder vanishes while the save file is open: nothing can be renamed
    // into place.
    {
        const QString folder = dir.path() + "/vanishing";
        const QString path = folder + "/target.file";
        ScriptedLoader loader;
        loader.duringSave = [folder]() { QDir(folder).removeRecursively(); };
        QString error = "old text";
        EXPECT_EQ(loader.saveResource(nullptr, path, error, false, nullptr), AssetLoader::kErrorWrite);
        EXPECT_EQ(error, "Target is not writeable:\n    '" + path + "'\nNo such file or directory");
        EXPECT_FALSE(QFile::exists(path));
    }

    // The data does not fit: the loader's writes come up short.
    {
        const QString path = dir.path() + "/short.file";
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        ScriptedLoader loader;
        // 256 writes of 1024 bytes make 262144, 64 times the limit of 4096, and the loader ignores
        // each short count. The save has to notice the failure by itself.
        loader.written = QByteArray(1024, 'x');
        loader.repeats = 256;
        QString error;
        AssetLoader::EErrors result;
        {
            // The limit object ends with this block, before the checks run; `result` is declared
            // outside to outlast it.
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.isValid());
            result = loader.saveResource(nullptr, path, error, false, nullptr);
        }
        EXPECT_EQ(result, AssetLoader::kErrorWrite);
        // The system's reason, as a full disk's "No space left on device" is.
        EXPECT_EQ(error, "Target is not writeable:\n    '" + path + "'\nFile too large");
        EXPECT_EQ(contentOf(path), "previous");
    }
}

// A save smaller than the write buffer only fails when the buffer is flushed;
// the child process keeps the lowered file size limit away from the test run.
TEST(AssetLoaderTest, BufferedSaveCutByTheFileSizeLimitKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/buffered.file";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    // The statement runs in a child process. It leaves with 0 when all three conditions hold, 1
    // when one fails and 3 when the limit could not be set. The 5000 bytes exceed the limit of
    // 4096. The pattern also needs the printed code to be -5 and the file to hold the 8 bytes of
    // "previous"; its ".*" spans the line breaks in the error text.
    EXPECT_EXIT(
        {
            ScriptedLoader loader;
            loader.written = QByteArray(5000, 'y');
            QString error;
            AssetLoader::EErrors result;
            {
                FileSizeLimit limit(4096);
                if (!limit.isValid())
                    std::_Exit(3);
                result = loader.saveResource(nullptr, path, error, false, nullptr);
            }
            const QByteArray content = contentOf(path);
            std::fprintf(stderr, "result %d, error '%s', file of %d bytes\n", int(result), qPrintable(error),
                         int(content.size()));
            const bool sound = result == AssetLoader::kErrorWrite
                               && error == "Target is not writeable:\n    '" + path + "'\nFile too large"
                               && content == "previous";
            std::_Exit(sound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "result -5, .* file of 8 bytes");
}

// All three modes have to stop at the missing repository, with the same code, text and unsaved
// state for each.
TEST(AssetLoaderTest, SavingAResourceWithoutRepositoryFailsWithTheWrongTypeCode)
{
    for (Resource::SaveMode mode : {Resource::SaveMode_Root, Resource::SaveMode_Tree, Resource::SaveMode_Children}) {
        ResourceSP resource(new Resource(nullptr, ResourceType_Text));
        TextSP text(new Text);
        text->setText("unsaved");
        // With true the resource counts as modified from the start, which the next line checks;
        // otherwise the check after the save would prove nothing.
        resource->setAsset(text.data(), true);
        ASSERT_TRUE(resource->isModified());
        QString error = "old text";
        EXPECT_EQ(resource->save(error, false, nullptr, mode), AssetLoader::kErrorWrongType) << int(mode);
        EXPECT_EQ(error, "Cannot save resource that does not belong to any repository");
        // Nothing was written, so the changes are still unsaved.
        EXPECT_TRUE(resource->isModified()) << int(mode);
        EXPECT_EQ(resource->asset().data(), text.data());
    }
}

} // namespace
