/*
 * Checks how SlxLoader loads and saves projects, both called directly and through the resources of
 * repositories. The helpers build a small project container on disk or a project that lives in
 * memory, change the version in a file's header, and answer the message boxes that an interactive
 * load opens. Most tests follow one path: write a file, load or save it, then load the result
 * again and compare part names, textures and flags, so that the file is judged and not the objects
 * in memory. The failing saves also check that the old target, the project's link to its own file
 * and its unsaved state survive. Tests that create textures make an OpenGL context current first.
 */
#include "FileSizeLimit.h"
#include "ProviderTestSupport.h"

#include "io/brookhold/SlxLoader.h"
#include "io/slx/ProjectFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

using namespace ProviderTest;
using Hueloom::Solum::Project;
using Hueloom::Solum::ProjectSP;

namespace {

// A project file holding one part of the given name.
void writeProjectFile(const QString &path, const QString &partName)
{
    {
        // The inner block ends the container's lifetime before the project opens the same path.
        Hueloom::Solum::SolumtintFile container(path.toStdString());
        std::string error;
        ASSERT_TRUE(container.create(error)) << error;
    }
    ProjectSP project(new Project());
    QString error;
    // A fatal assertion returns from this helper alone, and the calling test goes on with whatever
    // was written so far.
    ASSERT_TRUE(project->open(path, error, false)) << error.toStdString();
    project->setSize(QSize(200, 100));
    Hueloom::Solum::PartSP part(new Hueloom::Solum::Part(project.data()));
    part->setIdentifier(1);
    part->setName(partName);
    part->setStringIdentifier(QStringLiteral("p1"));
    project->setParts({part});
    QByteArray projectXml;
    QBuffer projectBuffer(&projectXml);
    projectBuffer.open(QIODevice::WriteOnly);
    // Both documents are written to memory first and then stored in the container under the two
    // names below. A container without them cannot be loaded, as the last test shows.
    Hueloom::Solum::XMLProjectWriter(project.data()).writeProject(&projectBuffer, false, nullptr);
    QByteArray assetsXml;
    QBuffer assetsBuffer(&assetsXml);
    assetsBuffer.open(QIODevice::WriteOnly);
    Hueloom::Solum::XMLProjectWriter(project.data()).writeAssets(&assetsBuffer, nullptr);
    ASSERT_TRUE(project->projectFile()->writeFile(QStringLiteral("Project.xml"), projectXml));
    ASSERT_TRUE(project->projectFile()->writeFile(QStringLiteral("Assets.xml"), assetsXml));
}

// Reads the version as a big-endian 32-bit number from bytes 8 to 11. A file that cannot be opened
// or is shorter than 12 bytes gives 0.
quint32 versionOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(12);
    return header.size() == 12 ? qFromBigEndian<quint32>(header.constData() + 8) : 0;
}

void setVersion(const QString &path, quint32 version)
{
    QFile file(path);
    // ReadWrite keeps the existing content, where WriteOnly would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    uchar bytes[4];
    qToBigEndian(version, bytes);
    // Just the four version bytes are replaced: version 6 is written as 0, 0, 0, 6 from byte 8 on.
    ASSERT_TRUE(file.seek(8));
    ASSERT_EQ(file.write(reinterpret_cast<const char *>(bytes), 4), 4);
}

// Gives an empty string for a null asset, for an asset that is no project and for a project
// without parts, so a failed load shows up as a wrong name and not as a crash.
QString firstPartName(const AssetSP &asset)
{
    auto *project = qobject_cast<Project *>(asset.data());
    return project && !project->parts().isEmpty() ? project->parts().first()->name() : QString();
}

// A project made in code and never saved: two parts, two looks and a red
// texture that only memory holds.
ProjectSP projectInMemory()
{
    ProjectSP project(new Project());
    project->setSize(QSize(64, 32));
    QList<Hueloom::Solum::PartSP> parts;
    for (const char *name : {"Body", "Lid"}) {
        Hueloom::Solum::PartSP part(new Hueloom::Solum::Part(project.data()));
        // The list grows at the end of the loop body, so Body gets 1 and Lid gets 2.
        part->setIdentifier(parts.size() + 1);
        part->setStringIdentifier(QString::number(parts.size() + 1));
        part->setName(QString::fromLatin1(name));
        // The part goes into the tree here and into the project's list through setParts below.
        part->insertToParent(project->partTree().data(), -1);
        parts << part;
    }
    project->setParts(parts);
    const Hueloom::Solum::LookSP day = project->createLook();
    day->setName(QStringLiteral("Day"));
    const Hueloom::Solum::LookSP night = project->createLook();
    night->setName(QStringLiteral("Night"));
    project->setLooks({day, night});
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    const Hueloom::TextureSP texture(new Hueloom::Texture());
    texture->setIdentifier(1);
    texture->setName(QStringLiteral("Paint"));
    // Needs a current OpenGL context, which the tests calling this function set up beforehand.
    texture->setTexture(OpenGL::Texture(texture->name(), image, true));
    // Marks the texture as still to be written. A save that failed must leave this flag false, or
    // the next one would pass the texture over.
    texture->setSaved(false);
    // A new project already has a texture at index 0, which is kept, so Paint sits at index 1.
    project->setTextures({project->textures().at(0), texture});
    return project;
}

QStringList partNames(const Project &project)
{
    QStringList names;
    for (const Hueloom::Solum::PartSP &part : project.parts())
        names << part->name();
    return names;
}

QStringList lookNames(const Project &project)
{
    QStringList names;
    for (const Hueloom::Solum::LookSP &look : project.looks())
        names << look->name();
    return names;
}

// The colour of the stored texture of that name, invalid when there is none.
QColor storedTextureColour(const Project &project, const QString &name)
{
    for (const Hueloom::TextureSP &texture : project.textures()) {
        // Without a project file nothing is stored, so a project that lives in memory gives the
        // invalid colour.
        if (texture->name() != name || !project.projectFile())
            continue;
        // Decodes the PNG from the container and not the texture object, so the result shows what
        // a save has really written.
        const QImage image = QImage::fromData(project.projectFile()->readTexture(texture.data()), "png");
        return image.isNull() ? QColor() : image.pixelColor(1, 1);
    }
    return QColor();
}

// Answers the next message box with the button of the given text (or the
// standard one), after a screenshot of it into the build folder.
class BoxAnswer
{
public:
    // An interactive load blocks inside the message box, so the answer has to come from a timer
    // that runs in the box's own event loop. Create the object before the load and keep it alive
    // until the load returns. The texts are captured by value because the timer fires after the
    // constructor has returned.
    BoxAnswer(const QString &text, QMessageBox::StandardButton standard, const QString &screenshot)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, text, standard, screenshot] {
            // The cast gives null when no modal widget is open or when it is not a message box,
            // and the timer then tries again 20 ms later.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the click, so one object answers one box.
            m_timer.stop();
            shown = true;
            title = box->windowTitle();
            message = box->text();
            box->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/") + screenshot);
            // The standard button is preferred. The text is compared only when none was asked for
            // or the box does not have it.
            QAbstractButton *button = standard != QMessageBox::NoButton ? box->button(standard) : nullptr;
            for (QAbstractButton *candidate : box->buttons()) {
                if (!button && candidate->text() == text)
                    button = candidate;
            }
            // Without a matching button the box is rejected, so that the load returns and the test
            // fails on its result instead of hanging.
            if (button)
                button->click();
            else
                box->reject();
        });
        m_timer.start();
    }
    // Stays false when no box appeared, which is how a test shows that no question was asked.
    bool shown = false;
    QString title;
    QString message;

private:
    QTimer m_timer;
};

class SlxLoaderTest : public ManagerFixture
{
protected:
    QString file(const char *name) const { return root() + QStringLiteral("/") + QString::fromLatin1(name); }

    // Hands the loader a file device that has not been opened, together with its path. The
    // interactive flag decides whether the loader may ask questions. The resource may be null, as
    // it is in the calls here.
    AssetLoader::EErrors load(const QString &path, AssetSP &asset, QString &error, bool interactive,
                              Resource *resource = nullptr)
    {
        QFile device(path);
        return m_loader.loadResource(resource, device, path, asset, error, interactive, nullptr);
    }

    Hueloom::Brookhold::SlxLoader m_loader;
};

} // namespace

TEST_F(SlxLoaderTest, ResultCodesOfLoading)
{
    Resource look(nullptr, ResourceType_SlxLook);
    AssetSP asset;
    QString error;
    QBuffer empty;
    // A look is refused by its resource type, with a message of its own.
    EXPECT_EQ(m_loader.loadResource(&look, empty, file("a.slx"), asset, error, false, nullptr),
              AssetLoader::kErrorWrongType);
    EXPECT_EQ(error, QStringLiteral("Cannot load SLX look directly."));

    const QString path = file("future.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    // One above version 5, to which the next test sees older files upgraded.
    setVersion(path, 6);
    EXPECT_EQ(load(path, asset, error, false), AssetLoader::kErrorVersion);
    EXPECT_EQ(error, QStringLiteral("Failed to load the project file %1.\nVersion 6 is not supported by this "
                                    "version of Hueloom. Please upgrade!")
                         .arg(path));
    EXPECT_FALSE(asset);

    // Not a project container at all.
    ASSERT_TRUE(writeFile(file("text.slx"), "just text"));
    // Which error code comes back is left open here. What counts is that the load fails and hands
    // out no asset.
    EXPECT_NE(load(file("text.slx"), asset, error, false), AssetLoader::kNoError);
    EXPECT_FALSE(asset);
}

TEST_F(SlxLoaderTest, OlderProjectsAreUpgradedOrOpenedReadOnly)
{
    const QString path = file("old.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    // Written as a current file and then marked as version 3, so the content itself needs no
    // conversion for this test.
    setVersion(path, 3);
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error, false), AssetLoader::kNoError) << error.toStdString();
    EXPECT_EQ(firstPartName(asset), QStringLiteral("Cap"));
    EXPECT_EQ(versionOf(path), 5u) << "upgraded in place without a question";
    // Lets go of the loaded project before the header of its file is changed underneath it.
    asset.reset();

    // The load above has raised the file to version 5, so it is set back to make the question
    // appear.
    setVersion(path, 3);
    {
        BoxAnswer answer(QStringLiteral("Read-only"), QMessageBox::NoButton,
                         QStringLiteral("slx-upgrade-question.png"));
        ASSERT_EQ(load(path, asset, error, true), AssetLoader::kNoError) << error.toStdString();
        EXPECT_TRUE(answer.shown);
        EXPECT_EQ(answer.title, QStringLiteral("Upgrade Project?"));
        EXPECT_EQ(answer.message, QStringLiteral("This project was created in an older version of Hueloom.\nDo you "
                                                 "wish to upgrade, or continue in read-only mode?"));
    }
    ASSERT_TRUE(asset);
    EXPECT_TRUE(qobject_cast<Project *>(asset.data())->isReadOnly());
    // Opening read-only must not touch the file, so the header still says 3.
    EXPECT_EQ(versionOf(path), 3u);
    asset.reset();

    {
        BoxAnswer answer(QString(), QMessageBox::Cancel, QStringLiteral("slx-upgrade-cancel.png"));
        // Cancelling gives an error code and a text, and leaves the file at version 3 for the next
        // block.
        EXPECT_EQ(load(path, asset, error, true), AssetLoader::kErrorCancelled);
        EXPECT_EQ(error, QStringLiteral("Project loading has been cancelled by user."));
    }
    EXPECT_EQ(versionOf(path), 3u);

    {
        BoxAnswer answer(QStringLiteral("Upgrade"), QMessageBox::NoButton, QStringLiteral("slx-upgrade-yes.png"));
        ASSERT_EQ(load(path, asset, error, true), AssetLoader::kNoError) << error.toStdString();
    }
    // The same file, upgraded on request, can be written to again.
    EXPECT_FALSE(qobject_cast<Project *>(asset.data())->isReadOnly());
    EXPECT_EQ(versionOf(path), 5u);
}

TEST_F(SlxLoaderTest, ANewerAutoSaveCopyIsOffered)
{
    const QString path = file("bottle.slx");
    // The auto-save copy lies next to the project under the same name with "~tmp" added.
    const QString autoSave = path + QStringLiteral("~tmp");
    writeProjectFile(path, QStringLiteral("Saved"));
    writeProjectFile(autoSave, QStringLiteral("AutoSaved"));
    // The 60 makes the copy the newer of the two files, and the -60 further down makes it the
    // older one.
    ASSERT_TRUE(setModificationTime(autoSave, 60));
    AssetSP asset;
    QString error;

    // Not interactive: the copy is ignored.
    ASSERT_EQ(load(path, asset, error, false), AssetLoader::kNoError) << error.toStdString();
    EXPECT_EQ(firstPartName(asset), QStringLiteral("Saved"));

    {
        BoxAnswer answer(QString(), QMessageBox::Yes, QStringLiteral("slx-autosave-question.png"));
        ASSERT_EQ(load(path, asset, error, true), AssetLoader::kNoError) << error.toStdString();
        EXPECT_EQ(answer.message,
                  QStringLiteral("A newer version of this project exists. Would you like to load the auto-save file?"));
    }
    EXPECT_EQ(firstPartName(asset), QStringLiteral("AutoSaved"));
    // The project came out of the copy but stays tied to the original path, so a later save does
    // not go into the copy.
    EXPECT_EQ(qobject_cast<Project *>(asset.data())->projectFilePath(), path) << "saves into its own file";
    asset.reset();

    // A marker text: cancelling this question leaves the error string alone, unlike cancelling the
    // upgrade question.
    error = QStringLiteral("unchanged");
    {
        BoxAnswer answer(QString(), QMessageBox::Cancel, QStringLiteral("slx-autosave-cancel.png"));
        EXPECT_EQ(load(path, asset, error, true), AssetLoader::kErrorCancelled);
    }
    EXPECT_EQ(error, QStringLiteral("unchanged"));
    // Cancel keeps the copy for another try, while the answer No below deletes it.
    EXPECT_TRUE(QFile::exists(autoSave));

    {
        BoxAnswer answer(QString(), QMessageBox::No, QStringLiteral("slx-autosave-no.png"));
        ASSERT_EQ(load(path, asset, error, true), AssetLoader::kNoError) << error.toStdString();
    }
    EXPECT_EQ(firstPartName(asset), QStringLiteral("Saved"));
    EXPECT_FALSE(QFile::exists(autoSave));

    // An older copy is not offered.
    writeProjectFile(autoSave, QStringLiteral("AutoSaved"));
    // The answer No has removed the copy, so it was written again, this time to be older than the
    // project.
    ASSERT_TRUE(setModificationTime(autoSave, -60));
    // Should a question appear after all, Cancel makes the load fail at once instead of leaving
    // the test stuck in the box.
    BoxAnswer unexpected(QString(), QMessageBox::Cancel, QStringLiteral("slx-autosave-unexpected.png"));
    ASSERT_EQ(load(path, asset, error, true), AssetLoader::kNoError) << error.toStdString();
    EXPECT_FALSE(unexpected.shown);
    EXPECT_EQ(firstPartName(asset), QStringLiteral("Saved"));
}

// A copy left by a program that was killed holds work the file does not: once
// taken, the project is unsaved until a save writes the work into the file,
// and only then does the copy go.
TEST_F(SlxLoaderTest, ARecoveredAutoSaveCopyIsSavedBeforeItIsRemoved)
{
    const QString path = file("bottle.slx");
    const QString autoSave = path + QStringLiteral("~tmp");
    writeProjectFile(path, QStringLiteral("Saved"));
    writeProjectFile(autoSave, QStringLiteral("AutoSaved"));
    ASSERT_TRUE(setModificationTime(autoSave, 60));
    // A copy cut off while it was being written.
    ASSERT_TRUE(writeFile(autoSave + QStringLiteral(".new"), "cut"));
    // Goes through a resource instead of the loader alone, because the modified state checked
    // below belongs to the resource.
    const ResourceSP resource = Manager::Instance().findResourceByPath(path, true);
    ASSERT_TRUE(resource);
    QString error;
    AssetSP asset;
    {
        BoxAnswer answer(QString(), QMessageBox::Yes, QStringLiteral("slx-autosave-recover.png"));
        asset = resource->asset(error, true, nullptr);
    }
    ASSERT_TRUE(asset) << error.toStdString();
    EXPECT_EQ(firstPartName(asset), QStringLiteral("AutoSaved"));
    EXPECT_TRUE(resource->isModified()) << "its save would write nothing and remove the copy";

    // This form of save returns the error text, so an empty string means success.
    EXPECT_EQ(resource->save(false, Resource::SaveMode_Root), QString());
    EXPECT_FALSE(resource->isModified());
    EXPECT_FALSE(QFile::exists(autoSave));
    // The half-written copy is cleared away together with the complete one.
    EXPECT_FALSE(QFile::exists(autoSave + QStringLiteral(".new")));
    asset.reset();
    AssetSP reread;
    ASSERT_EQ(load(path, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    // The copy is gone and this load asks nothing, so the name can only come from the project file
    // itself.
    EXPECT_EQ(firstPartName(reread), QStringLiteral("AutoSaved"));
}

TEST_F(SlxLoaderTest, SavingIntoAnotherFileAndTheExtensions)
{
    const QString path = file("bottle.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error, false), AssetLoader::kNoError) << error.toStdString();
    auto *project = qobject_cast<Project *>(asset.data());
    project->setName(QStringLiteral("Bottle"));
    // Set so that the test can see the flag survive a save into a copy and be cleared by a save in
    // place.
    project->setModified(true);
    // Counted: the thumbnail renderer holds the project's resource while it lives.
    const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
    Resource &resource = *held;
    resource.setAsset(asset);

    // The test itself does not make the folder "other", so the save has to create it.
    const QString copy = file("other/copy.slx");
    ASSERT_EQ(m_loader.saveResource(&resource, copy, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    // Saving elsewhere is an export: the project keeps its path, its name and its modified flag.
    EXPECT_EQ(project->projectFilePath(), path);
    EXPECT_EQ(project->name(), QStringLiteral("Bottle"));
    EXPECT_TRUE(project->isModified());
    AssetSP reread;
    ASSERT_EQ(load(copy, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    EXPECT_EQ(firstPartName(reread), QStringLiteral("Cap"));
    {
        Hueloom::Solum::SqlProjectFile saved(copy);
        ASSERT_TRUE(saved.open(nullptr, true));
        // The project measures 200 by 100 and the thumbnail 360 by 180, which is the same 2:1
        // shape enlarged 1.8 times.
        EXPECT_EQ(QImage::fromData(saved.readFile(QStringLiteral("thumbnail.png")), "png").size(), QSize(360, 180));
    }

    // The extension is compared with its case, so "SLX" is refused just like "png".
    for (const char *name : {"bottle.png", "bottle.SLX"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_loader.saveResource(&resource, file(name), error, false, nullptr), AssetLoader::kErrorExtension);
        EXPECT_EQ(error, QStringLiteral("Cannot save SLX project - unsupported target file extension"));
    }
    // Gives the target known content, which the failed conversion below must leave as it was.
    ASSERT_TRUE(writeFile(file("bottle.quarn"), "previous"));
    EXPECT_EQ(m_loader.saveResource(&resource, file("bottle.quarn"), error, false, nullptr),
              AssetLoader::kErrorWrongType);
    EXPECT_EQ(error, QStringLiteral("Failed to convert file %1 to Quarn format.\nCheck the permissions on the file.")
                         .arg(file("bottle.quarn")));
    QFile quarn(file("bottle.quarn"));
    ASSERT_TRUE(quarn.open(QIODevice::ReadOnly));
    EXPECT_EQ(quarn.readAll(), QByteArray("previous"));

    // In place: the modified flag is cleared and the auto-save copy removed.
    ASSERT_TRUE(writeFile(path + QStringLiteral("~tmp"), "auto"));
    ASSERT_EQ(m_loader.saveResource(&resource, path, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    EXPECT_FALSE(project->isModified());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("~tmp")));

    // A resource that has no asset at all is refused, and the message names the target path.
    Resource notAProject(nullptr, ResourceType_Slx);
    EXPECT_EQ(m_loader.saveResource(&notAProject, path, error, false, nullptr), AssetLoader::kErrorWrongType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not a SLX project:\n    '%1'").arg(path));
}

TEST_F(SlxLoaderTest, OpenAndSaveThroughRepositories)
{
    const QString folder = root() + QStringLiteral("/lib");
    const QString path = folder + QStringLiteral("/bottle.slx");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeProjectFile(path, QStringLiteral("Cap"));

    // A disk repository.
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), folder);
    // The file was written before the repository was added on its folder, and it is found by its
    // path.
    const ResourceSP resource = repository->findResourceByPath(path);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->resourceType(), ResourceType_Slx);
    QString error;
    const AssetSP asset = resource->asset(error, false, nullptr);
    ASSERT_TRUE(asset) << error.toStdString();
    EXPECT_EQ(firstPartName(asset), QStringLiteral("Cap"));
    auto *project = qobject_cast<Project *>(asset.data());
    project->parts().first()->setName(QStringLiteral("Lid"));
    // The test does not mark anything as modified itself: renaming the part has to be enough for
    // the save to write it.
    ASSERT_EQ(resource->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::kNoError)
        << error.toStdString();
    AssetSP reread;
    ASSERT_EQ(load(path, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    EXPECT_EQ(firstPartName(reread), QStringLiteral("Lid"));
    reread.reset();

    // The temporary repository, with a loose file.
    const QString loose = root() + QStringLiteral("/loose.slx");
    writeProjectFile(loose, QStringLiteral("Loose"));
    // The loose file lies beside the folder "lib" and not in it, so it is opened through the
    // temporary repository.
    const ResourceSP temporary = Manager::Instance().temporaryRepository().openTemporaryResource(loose);
    ASSERT_TRUE(temporary);
    const AssetSP looseAsset = temporary->asset(error, false, nullptr);
    ASSERT_TRUE(looseAsset) << error.toStdString();
    EXPECT_EQ(firstPartName(looseAsset), QStringLiteral("Loose"));
    qobject_cast<Project *>(looseAsset.data())->parts().first()->setName(QStringLiteral("Changed"));
    // A resource of the temporary repository saves back into the loose file it came from, as the
    // load after this shows.
    ASSERT_EQ(temporary->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::kNoError)
        << error.toStdString();
    ASSERT_EQ(load(loose, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    EXPECT_EQ(firstPartName(reread), QStringLiteral("Changed"));
}

// A save on a script's thread takes the project's lock while the main thread
// fills the project's embedded repository, which takes the resource's: both
// go the project's way first, or the two end up waiting for each other.
TEST_F(SlxLoaderTest, ASaveOnAnotherThreadWhileTheEmbeddedRepositoryFills)
{
    const QString folder = root() + QStringLiteral("/lib");
    const QString path = folder + QStringLiteral("/bottle.slx");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeProjectFile(path, QStringLiteral("Cap"));
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), folder);
    const ResourceSP resource = repository->findResourceByPath(path);
    ASSERT_TRUE(resource);
    QString error;
    const AssetSP asset = resource->asset(error, false, nullptr);
    ASSERT_TRUE(asset) << error.toStdString();
    auto *project = qobject_cast<Project *>(asset.data());
    ASSERT_TRUE(project);
    // Checked before the threads start, so that the embedded repository is known to offer its
    // parts folder.
    ASSERT_TRUE(resource->findResourceByStringId(QStringLiteral("Parts")));

    constexpr int kSaves = 30;
    std::atomic<int> failed{0};
    std::atomic<bool> saving{true};
    // Joining a thread cannot time out. The promises let the main thread wait for the end of both
    // loops with a deadline and join only after that.
    std::promise<void> savesDone;
    std::promise<void> fillsDone;
    std::future<void> saves = savesDone.get_future();
    std::future<void> fills = fillsDone.get_future();
    std::thread saver([&]() {
        for (int i = 0; i < kSaves; ++i) {
            // Marked again in each round, because a save of an unmodified resource would write
            // nothing and never compete for the locks.
            resource->markModified(true);
            QString saveError;
            if (resource->save(saveError, false, nullptr, Resource::SaveMode_Root) != AssetLoader::kNoError)
                ++failed;
        }
        // Cleared once the last save is over, which ends the other thread's loop.
        saving = false;
        savesDone.set_value();
    });
    std::thread filler([&]() {
        while (saving)
            project->updateEmbeddedRepository();
        fillsDone.set_value();
    });
    // One point in time serves both waits, so together they take at most 60 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const bool finished = saves.wait_until(deadline) == std::future_status::ready
                          && fills.wait_until(deadline) == std::future_status::ready;
    if (!finished) {
        // The threads wait on each other for good: nothing after this ends.
        std::fprintf(stderr, "The save and the repository's filling are still waiting for each other\n");
        // _Exit runs no destructors. That is needed here, because destroying a std::thread that is
        // still running would end the program with std::terminate.
        std::fflush(stderr);
        std::_Exit(1);
    }
    saver.join();
    filler.join();
    // Failures are counted in the saving thread and checked here, after both joins.
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(resource->isModified());
    // The one part of the file can still be found after the repeated filling.
    EXPECT_TRUE(resource->findResourceByStringId(QStringLiteral("Parts/1")));
}

// Through a repository the copy is written into a temporary file first; it
// is still named after the identifier it is saved under.
TEST_F(SlxLoaderTest, ASaveUnderANewIdentifierTakesThatIdentifiersName)
{
    // An earlier test in the same process may have made the provider already, so it is created
    // only when there is none.
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    // Declared outside the loop, so the context is still current when the textures of each round
    // are destroyed.
    const OpenGL::ScopedGLContext context;
    const QString path = file("bottle.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    const struct
    {
        const char *name;
        bool inMemory;
    } rows[] = {
        {"project with a file", false},
        {"project made in memory", true},
    };
    // Both rows save under the same identifier. They differ in whether the project already has a
    // file to copy from.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString error;
        AssetSP asset;
        if (row.inMemory) {
            asset = projectInMemory();
        } else {
            ASSERT_EQ(load(path, asset, error, false), AssetLoader::kNoError) << error.toStdString();
        }
        qobject_cast<Project *>(asset.data())->setName(QStringLiteral("Bottle"));
        const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
        held->setAsset(asset);

        QByteArray bytes;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        // The project is called Bottle while the identifier ends in Flask.slx, so the name read
        // back tells which of the two was used.
        ASSERT_EQ(m_loader.saveResource(held.data(), device, QStringLiteral("brookhold:///Lib/Shelf/Flask.slx"), error,
                                        false, nullptr),
                  AssetLoader::kNoError)
            << error.toStdString();
        // Closed and opened again for reading, which puts the position back at the start of the
        // bytes just written.
        device.close();
        ASSERT_FALSE(bytes.isEmpty());
        // Checked for the project with a file only, since that save is a copy of something that
        // stays where it is.
        if (!row.inMemory) {
            EXPECT_EQ(asset->name(), QStringLiteral("Bottle")) << "a copy leaves the project's own name";
        }

        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        AssetSP reread;
        ASSERT_EQ(m_loader.loadResource(nullptr, device, QStringLiteral("brookhold:///Lib/Shelf/Flask.slx"), reread,
                                        error, false, nullptr),
                  AssetLoader::kNoError)
            << error.toStdString();
        ASSERT_TRUE(qobject_cast<Project *>(reread.data()));
        // The name is the last part of the identifier without its extension: ".../Shelf/Flask.slx"
        // gives "Flask".
        EXPECT_EQ(reread->name(), QStringLiteral("Flask"));
    }
}

// A copy written elsewhere takes the new textures and leaves out the deleted
// ones; the project's own file gets the same changes at its next save.
TEST_F(SlxLoaderTest, ACopyLeavesTextureChangesToTheProjectsOwnFile)
{
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    const OpenGL::ScopedGLContext context;
    const QString path = file("bottle.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    AssetSP asset;
    QString error;
    ASSERT_EQ(load(path, asset, error, false), AssetLoader::kNoError) << error.toStdString();
    auto *project = qobject_cast<Project *>(asset.data());
    const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
    held->setAsset(asset);
    // Adds an unsaved 4 by 4 texture of one colour to the project. setTextures replaces the whole
    // list, so the present list is copied, extended and set again. The texture is returned so that
    // the test can follow its saved flag.
    const auto addTexture = [&](int id, const QString &name, const QColor &colour) {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(colour);
        const Hueloom::TextureSP texture(new Hueloom::Texture());
        texture->setIdentifier(id);
        texture->setName(name);
        texture->setTexture(OpenGL::Texture(name, image, true));
        texture->setSaved(false);
        QVector<Hueloom::TextureSP> textures = project->textures();
        textures.append(texture);
        project->setTextures(textures);
        return texture;
    };
    const Hueloom::TextureSP old = addTexture(1, QStringLiteral("Old"), Qt::blue);
    // Puts Old into the project's own file, so that there is something to delete from it
    // afterwards.
    ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    ASSERT_TRUE(old->isSaved());
    // Takes Old out of the list, leaving the texture at index 0. The next line also records it as
    // deleted, because it is still stored in the file.
    project->setTextures({project->textures().at(0)});
    project->setTextureDeleted(old, true);
    addTexture(2, QStringLiteral("Paint"), Qt::red);

    const QString copy = file("copy.slx");
    // The copy comes first on purpose. If it used up the pending addition and deletion, the save
    // into the project's own file after it would miss them.
    ASSERT_EQ(m_loader.saveResource(held.data(), copy, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    // Both files have to show the same result: Paint stored in red and Old gone.
    for (const QString &saved : {copy, path}) {
        SCOPED_TRACE(saved.toStdString());
        AssetSP reread;
        ASSERT_EQ(load(saved, reread, error, false), AssetLoader::kNoError) << error.toStdString();
        EXPECT_EQ(storedTextureColour(*qobject_cast<Project *>(reread.data()), QStringLiteral("Paint")),
                  QColor(Qt::red));
        Hueloom::Solum::SqlProjectFile container(saved);
        ASSERT_TRUE(container.open(nullptr, true));
        // Looks up the deleted texture in the container itself, where empty data means that
        // nothing is stored for it.
        EXPECT_TRUE(container.readTexture(old.data()).isEmpty());
    }
}

// A project made in code goes into the repository's folder as a new file,
// which becomes its own: it reopens with what it held, and saves in place.
TEST_F(SlxLoaderTest, AProjectMadeInMemorySavesIntoTheRepositoryFolder)
{
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    const OpenGL::ScopedGLContext context;
    const QString folder = root() + QStringLiteral("/lib");
    ASSERT_TRUE(QDir().mkpath(folder));
    const RepositorySP repository = addDiskRepository(QStringLiteral("Lib"), folder);
    // A directory resource below the repository. The test makes no such folder on disk, so the
    // save has to create "Car" for the path expected below.
    const ResourceSP car
        = ResourceTypeInfo::createLoadedResource(ResourceType_Directory, nullptr, "Car", "Car", repository.data(), -1);
    const ProjectSP project = projectInMemory();
    const ResourceSP resource = ResourceTypeInfo::createLoadedResource(ResourceType_Slx, project.data(), "Car.slx",
                                                                       "Car.slx", car.data(), -1);
    resource->markModified(true);

    QString error;
    ASSERT_EQ(resource->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::kNoError)
        << error.toStdString();
    const QString path = folder + QStringLiteral("/Car/Car.slx");
    // The project had no path before, and the first save ties it to the file it has written.
    EXPECT_EQ(project->projectFilePath(), path);
    EXPECT_FALSE(project->isModified());
    // The save writes under the name with ".part" added, and that file must not be left behind.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    // Reads through the project's new file, so it also shows that the project has that file open
    // for use.
    EXPECT_EQ(storedTextureColour(*project, QStringLiteral("Paint")), QColor(Qt::red));

    AssetSP reread;
    ASSERT_EQ(load(path, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    auto *saved = qobject_cast<Project *>(reread.data());
    ASSERT_TRUE(saved);
    EXPECT_EQ(partNames(*saved), (QStringList{"Body", "Lid"}));
    EXPECT_EQ(lookNames(*saved), (QStringList{"Day", "Night"}));
    EXPECT_EQ(storedTextureColour(*saved, QStringLiteral("Paint")), QColor(Qt::red));
    // Lets go of the second project on this file before the file is saved again.
    reread.reset();

    // Saved again in place, the texture it wrote the first time stays.
    project->parts().first()->setName(QStringLiteral("Hull"));
    resource->markModified(true);
    ASSERT_EQ(resource->save(error, false, nullptr, Resource::SaveMode_Root), AssetLoader::kNoError)
        << error.toStdString();
    ASSERT_EQ(load(path, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    saved = qobject_cast<Project *>(reread.data());
    EXPECT_EQ(partNames(*saved), (QStringList{"Hull", "Lid"}));
    // The texture was stored by the first save and not changed since, so the second save has to
    // keep it without having it handed over anew.
    EXPECT_EQ(storedTextureColour(*saved, QStringLiteral("Paint")), QColor(Qt::red));
}

// A project made in code whose new file cannot take the target's place
// stays in memory, still to be saved with its texture.
TEST_F(SlxLoaderTest, AProjectMadeInMemoryThatCannotBeWrittenKeepsWhatItHolds)
{
    if (!OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::CreateSingleton();
    const OpenGL::ScopedGLContext context;
    const ProjectSP project = projectInMemory();
    project->setModified(true);
    const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
    held->setAsset(AssetSP(project.data()));
    // A folder of that name, with something in it, is in the way.
    const QString path = file("car.slx");
    // Writing a file below this path turns "car.slx" into a folder that is not empty, which a
    // finished file cannot replace.
    ASSERT_TRUE(writeFile(path + QStringLiteral("/inside.txt"), "x"));

    QString error;
    EXPECT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kErrorWrite);
    EXPECT_EQ(error, QStringLiteral("Can't write the file %1\nCheck the permissions on the folder.").arg(path));
    // Nothing may be taken over from the failed attempt: the project has no path, is still
    // modified and leaves no partial file.
    EXPECT_TRUE(project->projectFilePath().isEmpty());
    EXPECT_TRUE(project->isModified());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    // Index 1 is Paint. If it counted as saved now, the second attempt would leave it out.
    EXPECT_FALSE(project->textures().at(1)->isSaved());

    // Clears the way and saves the same objects again, to show that the failed attempt has cost
    // nothing.
    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_EQ(m_loader.saveResource(held.data(), path, error, false, nullptr), AssetLoader::kNoError)
        << error.toStdString();
    AssetSP reread;
    ASSERT_EQ(load(path, reread, error, false), AssetLoader::kNoError) << error.toStdString();
    EXPECT_EQ(storedTextureColour(*qobject_cast<Project *>(reread.data()), QStringLiteral("Paint")), QColor(Qt::red));
}

// A save into another file that cannot be completed leaves the file that was
// there and no cut project under its name. The lowered file size limit stays
// in a child process.
TEST_F(SlxLoaderTest, ASaveThatDoesNotFitKeepsTheOldTarget)
{
    const QString path = file("bottle.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    const QString copy = file("copy.slx");
    // Known content in the target, which the child compares after the failed save.
    ASSERT_TRUE(writeFile(copy, "previous"));
    // A forked child would inherit a GL driver whose threads it has not and
    // hang in the thumbnail's rendering: the child starts afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only when the child exits with 0 and its error output matches the pattern at the end:
    // the save failed, the old content is there, no partial file remains and the project is still
    // tied to its own file.
    EXPECT_EXIT(
        {
            // The child's own copy of the fixture's folder goes before it leaves,
            // which runs no destructors.
            const auto leave = [&](int code) {
                // In the threadsafe style the child runs the test from its start and so has a
                // folder of its own, which it has to remove itself.
                QDir(QFileInfo(path).absolutePath()).removeRecursively();
                // Code 3 means that the project did not load, 4 that the size limit could not be
                // set and 1 that the result was wrong.
                std::_Exit(code);
            };
            AssetSP asset;
            QString error;
            if (load(path, asset, error, false) != AssetLoader::kNoError)
                leave(3);
            auto *project = qobject_cast<Project *>(asset.data());
            QList<Hueloom::Solum::PartSP> parts;
            for (int i = 0; i < 2000; ++i) {
                // The 2000 parts are there to outgrow the limit, which lies 8192 bytes above the
                // size of the small project file and holds for the save alone.
                Hueloom::Solum::PartSP part(new Hueloom::Solum::Part(project));
                part->setIdentifier(i + 1);
                // The text has 32 characters before its number, so the names alone come to more
                // than 64000 characters.
                part->setName(QStringLiteral("A part with a long name, number %1").arg(i));
                parts << part;
            }
            project->setParts(parts);
            const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
            Resource &resource = *held;
            resource.setAsset(asset);
            AssetLoader::EErrors saved;
            {
                TestSupport::FileSizeLimit limit(QFileInfo(path).size() + 8192);
                if (!limit.isValid())
                    leave(4);
                saved = m_loader.saveResource(&resource, copy, error, false, nullptr);
            }
            QFile kept(copy);
            const QByteArray content = kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
            const bool leftover = QFile::exists(copy + QStringLiteral(".part"));
            std::fprintf(stderr, "saved %d, kept '%s', leftover %d, bound %d\n", int(saved), content.constData(),
                         int(leftover), int(project->projectFilePath() == path));
            leave(saved != AssetLoader::kNoError && content == "previous" && !leftover ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "saved -5, kept 'previous', leftover 0, bound 1");
    // The style is a setting of the whole process, so it is put back for the tests that follow.
    GTEST_FLAG_SET(death_test_style, "fast");
}

// A save into the project's own file that does not fit keeps the file and
// says why, below the hint that is always given.
TEST_F(SlxLoaderTest, ASaveIntoItsOwnFileThatDoesNotFitSaysWhy)
{
    const QString path = file("bottle.slx");
    writeProjectFile(path, QStringLiteral("Cap"));
    // As above: the child starts afresh rather than inherit the GL driver.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves with 0 once it has printed its line, so the text decides here. It reloads
    // the file to see that the single part "Cap" is still there. The path and the system's wording
    // of the reason differ between machines, so both are replaced by fixed words before the
    // comparison.
    EXPECT_EXIT(
        {
            const auto leave = [&](int code) {
                // Cleans up by hand, because _Exit skips the fixture's destructor.
                QDir(QFileInfo(path).absolutePath()).removeRecursively();
                std::_Exit(code);
            };
            AssetSP asset;
            QString error;
            if (load(path, asset, error, false) != AssetLoader::kNoError)
                leave(3);
            auto *project = qobject_cast<Project *>(asset.data());
            QList<Hueloom::Solum::PartSP> parts;
            for (int i = 0; i < 2000; ++i) {
                // As in the test before, the parts make the documents larger than the limit
                // allows.
                Hueloom::Solum::PartSP part(new Hueloom::Solum::Part(project));
                part->setIdentifier(i + 1);
                part->setName(QStringLiteral("A part with a long name, number %1").arg(i));
                parts << part;
            }
            project->setParts(parts);
            const ObjectPointer<Resource> held(new Resource(nullptr, ResourceType_Slx));
            held->setAsset(asset);
            AssetLoader::EErrors saved;
            {
                TestSupport::FileSizeLimit limit(QFileInfo(path).size() + 8192);
                if (!limit.isValid())
                    leave(4);
                saved = m_loader.saveResource(held.data(), path, error, false, nullptr);
            }
            asset.reset();
            AssetSP kept;
            QString keptError;
            const bool same = load(path, kept, keptError, false) == AssetLoader::kNoError
                              && qobject_cast<Project *>(kept.data())->parts().size() == 1
                              && firstPartName(kept) == QStringLiteral("Cap");
            QStringList lines = error.split(QLatin1Char('\n'));
            // The limit makes writes fail as too large; a full disk's reason
            // comes the same way.
            const bool reason = lines.size() == 3 && lines.last() == QString::fromLocal8Bit(std::strerror(EFBIG));
            if (reason)
                lines.last() = QStringLiteral("<reason>");
            std::fprintf(stderr, "saved %d, kept %d: %s\n", int(saved), int(same),
                         qPrintable(lines.join(QLatin1String(" | ")).replace(path, QStringLiteral("<path>"))));
            leave(0);
        },
        ::testing::ExitedWithCode(0),
        "saved -5, kept 1: Can't write file <path> \\| Check the permissions on the file\\. \\| <reason>");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST_F(SlxLoaderTest, ContainersWithoutTheDocumentsAndThumbnails)
{
    // A project container without Project.xml and Assets.xml.
    const QString path = file("empty.slx");
    {
        Hueloom::Solum::SolumtintFile container(path.toStdString());
        std::string error;
        // create() makes a container that is valid in itself, so the load gets as far as reading
        // the documents and fails there.
        ASSERT_TRUE(container.create(error)) << error;
    }
    AssetSP asset;
    QString error;
    EXPECT_EQ(load(path, asset, error, false), AssetLoader::kErrorFailed);
    // Compared up to the word "Line" only, because the position and the parser's own text follow
    // it.
    EXPECT_TRUE(error.startsWith(QStringLiteral("<b>Can't read the project file</b><p>An error occurred reading the "
                                                "file <b>%1</b>\nLine ")
                                     .arg(path)))
        << error.toStdString();
    EXPECT_FALSE(asset);

    // No thumbnail stored, no file: a null icon either way.
    Resource resource(nullptr, ResourceType_Slx);
    // A thumbnail that cannot be had gives a null icon, whether the container has none or the file
    // does not exist.
    EXPECT_TRUE(m_loader.loadThumbnail(&resource, path).isNull());
    EXPECT_TRUE(m_loader.loadThumbnail(&resource, file("missing.slx")).isNull());
    {
        Hueloom::Solum::SqlProjectFile stored(path);
        // Opened with false because the block writes into the container. The tests above that just
        // read one pass true.
        ASSERT_TRUE(stored.open(nullptr, false));
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "png"));
        ASSERT_TRUE(stored.writeFile(QStringLiteral("thumbnail.png"), png));
    }
    // The block above has ended, so the container it wrote to is closed before the loader reads
    // the same file.
    const QIcon icon = m_loader.loadThumbnail(&resource, path);
    ASSERT_FALSE(icon.isNull());
    // The stored image comes back in its own size of 8 by 4. value(0) gives an invalid size for an
    // empty list, which fails the comparison without going out of range.
    EXPECT_EQ(icon.availableSizes().value(0), QSize(8, 4));
}
