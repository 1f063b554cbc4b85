/*
 * Drives the canvas controller through opening a project, saving, save as, consolidating and
 * choosing an archive name, and checks the return values together with the dialogs shown. The
 * controller fixture puts a scripted provider into the repository, so a test picks the result code
 * of a write, while a ModalAnswerer answers dialogs and records their titles, texts and number. An
 * answerer has to exist before the call that may open a dialog. The full disk test works on a
 * small disk of its own instead, fills it between two saves and compares the file's bytes.
 */
#include "CanvasTestSupport.h"
#include "ModalAnswerer.h"
#include "SmallDisk.h"

#include "ui/canvas/CanvasController.h"
#include "ui/canvas/UndoStack.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace CanvasTest;
using CanvasEditorTest::ModalAnswerer;
using Hueloom::Canvas::UI::CanvasController;

namespace {

// Saving answers the code the test sets, with a message.
class CodeProvider : public MemoryProvider
{
public:
    // Cast unchecked to EErrors. With 0 the controller's save succeeds; the tests set negative
    // values to make it fail.
    int code = 0;
    QString message;
    // Counts calls, failed ones included, so it shows how many resources a save tried to write.
    int saves = 0;

protected:
    Hueloom::Brookhold::AssetLoader::EErrors saveAsset(Resource &, QString &error, bool,
                                                       Hueloom::IProgressListener *) override
    {
        // Counted before the result is chosen, and the error text is overwritten on each call,
        // even with an empty message.
        ++saves;
        error = message;
        return Hueloom::Brookhold::AssetLoader::EErrors(code);
    }
};

class ControllerFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        provider = new CodeProvider();
        // The provider has to be in place before a test builds its controller, because the number
        // of saves is checked right after opening.
        repository->setAsset(provider, false);
        addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
    }

    // Kept as a plain pointer to script the provider and read its counter; the fixture itself does
    // not delete it.
    CodeProvider *provider = nullptr;
};

} // namespace

TEST_F(ControllerFixture, SetsUpTheProjectFoldersAndFollowsTheDirectoryResource)
{
    // Held by pointer so that the test can destroy it halfway and then look at the list of open
    // controllers.
    auto controller = std::make_unique<CanvasController>(project, nullptr);
    EXPECT_EQ(controller->project(), project.data());
    EXPECT_EQ(controller->projectDirectoryHandle().resource().data(), projectFolder.data());
    ASSERT_NE(controller->undoStack(), nullptr);
    EXPECT_TRUE(CanvasController::openControllers().contains(controller.get()));
    for (const ResourceHandle &folder : {project->assetsDirectory(), project->documentsDirectory(),
                                         project->palettesDirectory(), project->repositoriesDirectory()})
        EXPECT_TRUE(folder.resource()) << folder.stringIdentifier().toStdString();
    // Thumbnails are forwarded.
    controller->setThumbnailsSheet(sheet.data());
    EXPECT_EQ(controller->thumbnails().sheet(), sheet.data());
    controller->setThumbnailUpdatesEnabled(false);
    EXPECT_FALSE(controller->thumbnailUpdatesEnabled());

    // The spy is connected before the folder leaves, or the one signal would be missed.
    QSignalSpy changed(controller.get(), &CanvasController::projectDirectoryHandleChanged);
    projectFolder->removeFromParent();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(controller->projectDirectoryHandle().isValid());
    // Losing the folder takes the undo stack away but not the project, so callers must expect a
    // null stack on a living controller.
    EXPECT_EQ(controller->undoStack(), nullptr);
    EXPECT_EQ(controller->project(), project.data());
    controller.reset();
    // The destructor has to take the controller off the list; a stale entry would leave a dangling
    // pointer there.
    EXPECT_TRUE(CanvasController::openControllers().isEmpty());
}

TEST_F(ControllerFixture, SaveResultsAndWhatTheUserIsShown)
{
    CanvasController controller(project, nullptr);
    // Opening writes nothing; the first save writes the project and the
    // three folders opening had to make (assets, documents, palettes).
    EXPECT_EQ(provider->saves, 0);
    projectResource->markModified();
    {
        // The block ends this answerer before the loop below makes its own, so no two are alive
        // together.
        ModalAnswerer answer;
        EXPECT_TRUE(controller.save());
        EXPECT_TRUE(answer.titles.isEmpty());
        // One write for the project and three for the new folders make 4.
        EXPECT_EQ(provider->saves, 4);
    }
    // A provider's message is shown word for word, as with -5 and \"Disk full\". With -1 the
    // message is empty and a fixed text takes its place.
    struct Case
    {
        int code;
        QString message;
        QString title;
        QString text;
    } cases[] = {
        {-5, QStringLiteral("Disk full"), QStringLiteral("Error occured!"), QStringLiteral("Disk full")},
        {-1, QString(), QStringLiteral("Error occured!"), QStringLiteral("Unknown error")},
    };
    for (const Case &c : cases) {
        provider->code = c.code;
        provider->message = c.message;
        projectResource->markModified();
        // A new answerer for each case starts with empty lists, so comparing with a list of one
        // also proves that exactly one box was shown.
        ModalAnswerer answer;
        EXPECT_FALSE(controller.save()) << c.code;
        EXPECT_EQ(answer.titles, QStringList{c.title}) << c.code;
        EXPECT_EQ(answer.texts, QStringList{c.text}) << c.code;
    }
}

TEST_F(ControllerFixture, SomethingWithNowhereToGoIsNotASuccessfulSave)
{
    CanvasController controller(project, nullptr);
    // This code leads to a warning with a question, not to the plain error box of the other codes.
    provider->code = -10;
    provider->message = QStringLiteral("Temporary resource x has never been saved to a file");
    projectResource->markModified();
    // Declined: nothing saved, and the caller hears so.
    ModalAnswerer decline(QMessageBox::No);
    EXPECT_FALSE(controller.save());
    // Fatal on a mismatch, since the next check takes the first text and needs the list to hold
    // one.
    ASSERT_EQ(decline.titles, QStringList{QStringLiteral("Warning!")});
    // Only the beginning is compared, because the box may add its question after the provider's
    // message.
    EXPECT_TRUE(decline.texts.first().startsWith(provider->message));
    EXPECT_EQ(decline.fileDialogs, 0);
}

TEST_F(ControllerFixture, AcceptedSaveAsOfferOpensTheFolderDialog)
{
    CanvasController controller(project, nullptr);
    provider->code = -10;
    projectResource->markModified();
    // Accepting the offer asks for a folder; cancelling that saves nothing.
    ModalAnswerer accept(QMessageBox::Yes);
    // The answerer got no path, so the folder dialog it opens counts as cancelled and the save
    // still reports failure.
    EXPECT_FALSE(controller.save());
    EXPECT_EQ(accept.titles, QStringList{QStringLiteral("Warning!")});
    EXPECT_EQ(accept.fileDialogs, 1);
}

TEST_F(ControllerFixture, SaveAsChoosingTheSuggestedFileMeansItsFolderAndMakesMissingOnes)
{
    CanvasController controller(project, nullptr);
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    // Two levels are missing below the temporary directory, so making just the last one would not
    // be enough.
    const QString folder = target.filePath(QStringLiteral("New/Deeper"));
    // The answer is the suggested project file inside a folder that is not
    // there yet: the folder is made and the project's folder takes its name.
    ModalAnswerer answer(QMessageBox::Ok, folder + QLatin1Char('/') + projectResource->stringIdentifier());
    EXPECT_TRUE(controller.saveAs());
    EXPECT_EQ(answer.fileDialogs, 1);
    // File dialogs are counted apart from message boxes; an empty list means that no warning or
    // error came up.
    EXPECT_TRUE(answer.titles.isEmpty());
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_EQ(projectFolder->name(), QStringLiteral("Deeper"));
}

TEST_F(ControllerFixture, CancelledDialogsEndQuietly)
{
    CanvasController controller(project, nullptr);
    ModalAnswerer cancel;
    EXPECT_FALSE(controller.saveAs());
    EXPECT_TRUE(controller.consolidate(false, {}, 0).isNull());
    // One folder dialog comes from saveAs and one from consolidate. Neither cancellation may bring
    // up a message box.
    EXPECT_EQ(cancel.fileDialogs, 2);
    EXPECT_TRUE(cancel.titles.isEmpty());
}

TEST(ArchiveTarget, ATypedSupportedSuffixStaysOtherwiseTheFiltersIsAdded)
{
    const QString zip = QStringLiteral("Zip archive (*.zip)");
    const QString tgz = QStringLiteral("Gzipped tar archive (*.tgz)");
    // The suffix is split off only if it is a supported one: pack.tar gives tar despite the zip
    // filter, while pack.rar stays whole and gets zip. Just the last suffix goes, so
    // my.project.zip keeps my.project. The comparison minds case, so pack.ZIP stays whole and
    // takes the filter's tgz.
    const struct
    {
        QString chosen;
        QString filter;
        QString path;
        QString extension;
    } cases[] = {
        {QStringLiteral("/out/pack.tar"), zip, QStringLiteral("/out/pack"), QStringLiteral("tar")},
        {QStringLiteral("/out/pack"), tgz, QStringLiteral("/out/pack"), QStringLiteral("tgz")},
        {QStringLiteral("/out/pack.rar"), zip, QStringLiteral("/out/pack.rar"), QStringLiteral("zip")},
        {QStringLiteral("/out/my.project.zip"), tgz, QStringLiteral("/out/my.project"), QStringLiteral("zip")},
        {QStringLiteral("/out/pack.ZIP"), tgz, QStringLiteral("/out/pack.ZIP"), QStringLiteral("tgz")},
    };
    for (const auto &c : cases) {
        QString path;
        QString extension;
        CanvasController::archiveTarget(c.chosen, c.filter, path, extension);
        EXPECT_EQ(path, c.path) << c.chosen.toStdString();
        EXPECT_EQ(extension, c.extension) << c.chosen.toStdString();
    }
}

// Saving onto a full disk: the old document stays, and the user hears that
// the disk is full and which file could not be written, whether the write
// itself or only the flush of the buffered rest ran out of space.
TEST_F(CanvasFixture, SavingOntoAFullDiskKeepsTheOldFileAndSaysTheDiskIsFull)
{
    const struct
    {
        // Names the row in failure messages through SCOPED_TRACE.
        const char *name;
        // A sheet name long enough to pass the device's write buffer, or short.
        int nameLength;
    } rows[] = {{"Large", 64 * 1024}, {"Small", 8}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a disk of its own, so the space used by the large document does not affect
        // the small one.
        TestSupport::SmallDisk disk;
        // Skipping returns from the whole test with the reason, where such a disk cannot be had.
        if (!disk.isValid())
            GTEST_SKIP() << disk.reason().toStdString();
        ProjectSP onDisk(new Project());
        ResourceHandle folderHandle = onDisk->initializeProject(QStringLiteral("Studio"), disk.path());
        Document *cards = onDisk->createDocument(QStringLiteral("Cards"));
        ASSERT_TRUE(cards && cards->owningResource());
        SheetItemSP only(new SheetItem(cards));
        only->setName(QString(row.nameLength, QLatin1Char('a')));
        only->insertToParent(cards, -1, false);
        CanvasController controller(onDisk, nullptr);
        {
            ModalAnswerer first;
            // This save has to work, as it makes the old document that the failed save must leave
            // alone.
            ASSERT_TRUE(controller.save()) << first.texts.join(QLatin1Char('\n')).toStdString();
        }
        const QString path = disk.path() + QStringLiteral("/Documents/Cards.hdm");
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray before = saved.readAll();
        saved.close();

        // The name keeps its length and changes every letter, so even a partly written new
        // document would differ from the old bytes.
        only->setName(QString(row.nameLength, QLatin1Char('b')));
        cards->owningResource()->markModified();
        // Filled only after the first save and after the file was read, so that the next save is
        // the first to run out of space.
        ASSERT_TRUE(disk.fill());
        {
            ModalAnswerer answer;
            EXPECT_FALSE(controller.save());
            ASSERT_EQ(answer.texts.size(), 1);
            // This is the system's own wording for a full disk, so the controller has to pass the
            // cause on, along with the path checked below.
            EXPECT_TRUE(answer.texts.first().contains(QStringLiteral("No space left on device")))
                << answer.texts.first().toStdString();
            EXPECT_TRUE(answer.texts.first().contains(path)) << answer.texts.first().toStdString();
        }
        // Opened again by path, so this reads what now stands under that name, even if the save
        // had put another file there.
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), before);
        saved.close();

        // With room again the same save goes through.
        disk.release();
        // Its collected texts are printed if the retry fails. Nothing is marked modified in
        // between, so the retry starts from the state the failed save left.
        ModalAnswerer again;
        EXPECT_TRUE(controller.save()) << again.texts.join(QLatin1Char('\n')).toStdString();
    }
}
