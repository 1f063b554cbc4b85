/*
 * Tests how textures are saved into a project's container and how TextureReferenceManager follows
 * the image files they refer to. The fixture gives each test a temporary folder, an empty
 * container and a current GL context; a test then adds textures, saves them, changes files on disk
 * and hands the textures to a manager. Files are read on a worker, so a test calls settle before
 * it looks at states, pixels or the log. Most reference tests save first, so that there is a
 * stored copy for the file to differ from. Named pipes stand in for files that block.
 */
#include "base/IProgressListener.h"
#include "base/Settings.h"
#include "io/slx/ProjectFile.h"
#include "io/slx/SolumtintFile.h"
#include "model/slx/Project.h"
#include "model/slx/TextureReferenceManager.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "LibraryTestEnvironment.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Hueloom;
using namespace Hueloom::Solum;

namespace {

// Adds up the steps reported through either method, so a test can compare the total with the
// expected weight. It answers that nothing was cancelled, which lets a save run to its end.
class CountingListener : public IProgressListener
{
public:
    bool isCancelled() override { return false; }
    void setMaximum(int) override { }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int step) override { total += step; }
    void advance(int step) override { total += step; }
    int total = 0;
};

// A project in a container of its own, with a current GL context for the
// textures' pixels.
class ProjectTextureTest : public ::testing::Test
{
protected:
    // Settings are redirected to the temporary folder before the singleton is created, and the GL
    // context is current before any texture is made. A failed assertion here keeps the test body
    // from running.
    void SetUp() override
    {
        LibraryTest::useIsolatedSettings(m_dir, QStringLiteral("ProjectTextureTest"));
        Settings::CreateSingleton();
        // The provider is created by the first test that needs it and reused, since TearDown
        // leaves it in place.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        m_scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("project.slx"));
        // The empty container is created and closed first, then opened again by the project under
        // the same path.
        SolumtintFile container(path.toStdString());
        std::string created;
        ASSERT_TRUE(container.create(created)) << created;
        container.close();
        project = ProjectSP(new Project());
        QString error;
        ASSERT_TRUE(project->open(path, error, false)) << error.toStdString();
    }
    void TearDown() override
    {
        // The project goes while the context is still current, because its textures hold GL
        // textures. Settings are destroyed last, after everything that might still ask for them.
        project = ProjectSP();
        m_scope.reset();
        Settings::DestroySingleton();
    }

    // Makes a 4 x 4 texture of one colour and adds it to the project. It is marked unsaved, so the
    // next saveTextures has it to write. With a file name it also becomes a reference to that
    // file, which need not exist yet.
    TextureSP addTexture(int id, const QColor &colour, const QString &file = QString())
    {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(colour);
        const TextureSP texture(new Texture());
        texture->setIdentifier(id);
        texture->setName(QStringLiteral("T%1").arg(id));
        texture->setTexture(OpenGL::Texture(texture->name(), image, true));
        texture->setSaved(false);
        if (!file.isEmpty()) {
            texture->setFullFilePath(file);
            texture->setReferenced(true);
        }
        // setTextures takes the whole list, so the current one is copied and extended. What was
        // there stays in front, including the null texture a new project starts with.
        QVector<TextureSP> textures = project->textures();
        textures.append(texture);
        project->setTextures(textures);
        return texture;
    }

    // Reports failure with EXPECT, since the fatal ASSERT forms can't be used in a function that
    // returns a value. An existing file of that name is overwritten, which tests use to change a
    // picture.
    QString writeImage(const char *name, const QColor &colour)
    {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(colour);
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    // The files are read on the manager's worker: waits until what was
    // asked for has come back.
    static void settle(TextureReferenceManager &manager)
    {
        // The spy is attached before isBusy is asked, so a signal sent in between can't be lost.
        QSignalSpy idle(&manager, &TextureReferenceManager::idle);
        // With nothing pending there would be no signal to wait for, and the wait would run into
        // its time limit.
        if (manager.isBusy()) {
            // The wait runs an event loop for up to 10 seconds, which is what lets results reach
            // this thread. A failed assertion leaves only this function; the calling test goes on.
            ASSERT_TRUE(idle.wait(10000)) << "the reads did not come back";
        }
    }

    // The stored copy is what was written; makes the file exactly that.
    void storeAsFile(const TextureSP &texture, const QString &path)
    {
        // Opening for writing empties the file first. Copying the stored bytes matters because two
        // encodings of the same pixels need not be equal byte for byte.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(project->projectFile()->readTexture(texture.data()));
    }

    // Declared first and so destroyed last: the folder outlives the context and project handles of
    // the fixture.
    QTemporaryDir m_dir;
    std::unique_ptr<OpenGL::ScopedGLContext> m_scope;
    ProjectSP project;
};

// A PNG that declares a picture of width x height and holds no pixels: what
// a small file that would decode to gigabytes shows before it is decoded.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // The CRC-32 that PNG puts at the end of each chunk, worked out bit by bit. With correct
    // checksums the file is rejected, if at all, for its size and not as damaged.
    const auto crc = [](const QByteArray &bytes) {
        quint32 value = 0xFFFFFFFFu;
        for (char c : bytes) {
            value ^= quint8(c);
            for (int bit = 0; bit < 8; ++bit)
                value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
        }
        return value ^ 0xFFFFFFFFu;
    };
    // Most significant byte first, as PNG stores its numbers: 20000 is 0x4E20 and becomes 00 00 4E
    // 20.
    const auto be32 = [](quint32 value) {
        QByteArray bytes(4, 0);
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
        return bytes;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        // The length counts the data alone, while the checksum covers type and data.
        return be32(quint32(data.size())) + type + data + be32(crc(type + data));
    };
    QByteArray header = be32(width) + be32(height);
    // Brings the header to its 13 bytes: 4 for the width, 4 for the height and these 5. The length
    // is passed because the bytes contain zeros, at which a plain C string would end.
    header += QByteArray("\x08\x06\x00\x00\x00", 5);
    // The whole file is 65 bytes whatever size it declares: 8 for the signature, 25 for IHDR, 20
    // for IDAT and 12 for IEND. At four bytes a pixel, 20000 x 20000 would take 1.6 GB once
    // decoded.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(8, 0))
           + chunk("IEND", QByteArray());
}

} // namespace

// One save has to write the new texture and remove the stored copy of a deleted one, and count a
// step for each. A second save with nothing pending must do and report nothing.
TEST_F(ProjectTextureTest, NewTexturesAreWrittenDeletedOnesRemoved)
{
    const TextureSP gone = addTexture(2, Qt::blue);
    ASSERT_TRUE(project->saveTextures(nullptr));
    // Makes sure there is a stored copy, so that the empty result after the second save proves a
    // removal.
    ASSERT_FALSE(project->projectFile()->readTexture(gone.data()).isEmpty());
    // Removed from the project as the editor does: out of the list, marked deleted.
    project->setTextures({project->textures().at(0)});
    const TextureSP red = addTexture(1, Qt::red);
    // Marked deleted without ever having been in the container: it still counts as a step, and
    // removing it must not make the save fail.
    const TextureSP neverSaved(new Texture());
    neverSaved->setIdentifier(3);
    neverSaved->setSaved(false);
    project->setTextureDeleted(gone, true);
    project->setTextureDeleted(neverSaved, true);
    EXPECT_EQ(project->calculateTexturesSavingSteps(), 3) << "two deleted, one new; the null texture never";

    CountingListener listener;
    EXPECT_TRUE(project->saveTextures(&listener));
    // Each step weighs kTextureComputationWeight, so the total ties the reported progress to the
    // number of steps calculated above.
    EXPECT_EQ(listener.total, 3 * Project::kTextureComputationWeight);
    EXPECT_TRUE(red->isSaved());
    // With its stored copy gone the texture counts as unsaved again.
    EXPECT_FALSE(gone->isSaved());
    EXPECT_TRUE(project->projectFile()->readTexture(gone.data()).isEmpty());
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(project->projectFile()->readTexture(red.data()), "png"));
    EXPECT_EQ(stored.pixelColor(1, 1), QColor(Qt::red));

    // Nothing left to do: nothing written, no progress.
    project->setTextureDeleted(gone, false);
    // With both marks cleared, neither texture is pending: they are not in the project's list, so
    // being unsaved does not bring them back into the count. What the list holds is the null
    // texture and the saved red one.
    project->setTextureDeleted(neverSaved, false);
    CountingListener idle;
    EXPECT_TRUE(project->saveTextures(&idle));
    EXPECT_EQ(idle.total, 0);
    EXPECT_EQ(project->calculateTexturesSavingSteps(), 0);
}

// A texture that could not be written stays unsaved, and the save says so.
TEST_F(ProjectTextureTest, AFailedWriteIsReportedAndTheTextureStaysUnsaved)
{
    const TextureSP texture = addTexture(1, Qt::green);
    // Without a project file there is nowhere to write, so the save has to fail.
    project->setProjectFile(nullptr);
    EXPECT_FALSE(project->saveTextures(nullptr));
    EXPECT_FALSE(texture->isSaved());
    const TextureSP empty(new Texture());
    empty->setIdentifier(2);
    empty->setSaved(false);
    // Keeps the null texture in front and replaces the green one, so the texture without pixels is
    // the one waiting to be saved.
    project->setTextures({project->textures().at(0), empty});
    EXPECT_FALSE(project->saveTextures(nullptr)) << "no pixels to write is no success either";
    EXPECT_FALSE(empty->isSaved());
}

// Goes through the three outcomes of comparing a file with the stored copy: equal, different and
// reloaded, and different but only reported. One manager serves all three, so its spies go on
// counting unless cleared.
TEST_F(ProjectTextureTest, ReferencedFilesAreComparedAndReloaded)
{
    const QString same = writeImage("same.png", Qt::red);
    const TextureSP stored = addTexture(1, Qt::red, same);
    ASSERT_TRUE(project->saveTextures(nullptr));
    // Overwrites the PNG made by writeImage with the stored bytes, so that file and stored copy
    // agree exactly.
    storeAsFile(stored, same);
    TextureReferenceManager manager(project);
    QSignalSpy states(&manager, &TextureReferenceManager::textureReferenceStateChanged);
    QSignalSpy reloaded(&manager, &TextureReferenceManager::textureReloaded);
    manager.addTexture(stored);
    // Added twice on purpose; see the count of states below.
    manager.addTexture(stored);
    settle(manager);
    EXPECT_EQ(stored->referenceState(), kReferenceUpToDate);
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_EQ(states.count(), 1) << "a second add of the same texture does nothing";

    // Another picture on disk: reloaded at once.
    const QString other = writeImage("other.png", Qt::blue);
    const TextureSP changed = addTexture(2, Qt::red, other);
    // Saving marks the texture saved, so finding it unsaved further down shows that the reload did
    // it.
    ASSERT_TRUE(project->saveTextures(nullptr));
    states.clear();
    manager.addTexture(changed);
    settle(manager);
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(states.count(), 2) << "once from the reload, once from the add";
    EXPECT_EQ(changed->referenceState(), kReferenceUpToDate);
    EXPECT_FALSE(changed->isSaved()) << "its data is the file's now, not the stored copy";
    EXPECT_EQ(changed->texture().toImage(false).pixelColor(1, 1), QColor(Qt::blue));

    // Without automatic reloading it is only reported changed.
    QSettings().setValue(QStringLiteral("textureReferencing/autoReload"), false);
    const QString third = writeImage("third.png", Qt::green);
    const TextureSP modified = addTexture(3, Qt::red, third);
    ASSERT_TRUE(project->saveTextures(nullptr));
    manager.addTexture(modified);
    settle(manager);
    EXPECT_EQ(modified->referenceState(), kReferenceModified);
    // Still the one reload of the blue picture, as this spy was not cleared.
    EXPECT_EQ(reloaded.count(), 1);
}

// A reference to something other than a regular file, or to a file beyond
// the size limit, is never opened for reading: a FIFO would block for good.
TEST_F(ProjectTextureTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    const QString fifo = QDir(m_dir.path()).filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link checks that the manager judges what a path leads to, not the link itself.
    const QString link = QDir(m_dir.path()).filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString huge = QDir(m_dir.path()).filePath(QStringLiteral("huge.png"));
    {
        QFile file(huge);
        // One byte over the limit, the smallest size that must be refused. Resizing sets the
        // length without writing the contents.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(TextureReferenceManager::kMaxReferenceBytes + 1)); // sparse
    }
    const QString linkedImage = QDir(m_dir.path()).filePath(QStringLiteral("linked.png"));
    // The counterpart to the refused rows: a link as such is fine when it ends at a regular file
    // within the limit.
    ASSERT_TRUE(QFile::link(writeImage("real.png", Qt::blue), linkedImage));

    // A reference that may not be read is reported as missing, like a file that is not there. The
    // last row starts red with a blue file, so it becomes up to date by being reloaded.
    const struct Row
    {
        const char *name;
        QString path;
        ReferencingState state;
    } rows[] = {
        {"a FIFO", fifo, kReferenceMissing},
        {"a link to a FIFO", link, kReferenceMissing},
        {"a file beyond the limit", huge, kReferenceMissing},
        {"a link to an image", linkedImage, kReferenceUpToDate},
    };
    TextureReferenceManager manager(project);
    int id = 1;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TextureSP texture = addTexture(id++, Qt::red, row.path);
        // Must stay above the watchdog: an assertion that left the test while the thread was
        // running would destroy a joinable std::thread, which ends the program.
        ASSERT_TRUE(project->saveTextures(nullptr));
        // A read that blocks is ended by a writer that comes and goes after
        // a while, and fails the test instead of hanging it.
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        std::atomic<bool> unblocked{false};
        // Sleeps until the test reports that it is done. If that takes 10 seconds it takes the
        // read for blocked, notes it in unblocked and starts freeing the reader.
        std::thread watchdog([&] {
            if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
                return;
            unblocked = true;
            do {
                // Opened without blocking, a FIFO gives a writer only when a reader has it open.
                // Closing that writer at once shows the blocked reader the end of the file. The
                // loop tries again every 50 ms, since the reader may come later or more than once.
                const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            } while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
        });
        manager.addTexture(texture);
        settle(manager);
        // Set before joining, or the watchdog would wait out its 10 seconds each time. This line
        // is reached even when settle fails, as its assertion returns only to here.
        done.set_value();
        watchdog.join();
        EXPECT_FALSE(unblocked) << "the reference was opened and read";
        EXPECT_EQ(texture->referenceState(), row.state);
    }
}

// A file that takes long to read (here a FIFO whose writer comes only
// later) is read on the manager's worker: the thread that added the texture
// goes on serving its events, and one of them finally brings the data.
TEST_F(ProjectTextureTest, AFileSlowToReadLeavesTheThreadServingItsEvents)
{
    const QString fifo = QDir(m_dir.path()).filePath(QStringLiteral("slow.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const TextureSP texture = addTexture(1, Qt::red, fifo);
    ASSERT_TRUE(project->saveTextures(nullptr));
    // The picture is encoded in memory beforehand, so the timer below has just bytes to push into
    // the FIFO.
    QByteArray blue;
    {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(Qt::blue);
        QBuffer buffer(&blue);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "png"));
    }
    // Opening for writing waits here until a reader has the FIFO open, so writer and worker meet
    // whichever comes first. Closing the FIFO at the end is what lets readAll on the other side
    // finish.
    const auto writeInto = [&](const QByteArray &bytes) {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (writer < 0)
            return;
        // A write may take fewer bytes than offered, so the rest is offered again until all are
        // through or an error ends the loop.
        for (qint64 done = 0; done < bytes.size();) {
            const ssize_t put = ::write(writer, bytes.constData() + done, size_t(bytes.size() - done));
            if (put <= 0)
                break;
            done += put;
        }
        ::close(writer);
    };

    TextureReferenceManager manager(project);
    // Reads the FIFO as the file it stands for: open and read block until
    // a writer has come and gone.
    manager.setFileReader([](const QString &path, QByteArray *bytes) {
        // Takes the place of the manager's own reading, which refuses a FIFO, as the test above
        // shows.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        // The caller may pass null for bytes; the file is then opened but its contents are not
        // read.
        if (bytes)
            *bytes = file.readAll();
        return true;
    });
    QSignalSpy states(&manager, &TextureReferenceManager::textureReferenceStateChanged);
    // Should the read hold this thread, a writer of nothing ends it after a
    // while and the test fails instead of hanging.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::atomic<bool> rescued{false};
    // Waits 15 seconds, longer than the 10 in settle, so an ordinary timeout there is reported
    // before this steps in. Writing nothing opens and closes the FIFO, which ends the read with no
    // data.
    std::thread watchdog([&] {
        if (finished.wait_for(std::chrono::seconds(15)) == std::future_status::ready)
            return;
        rescued = true;
        writeInto(QByteArray());
    });
    bool served = false;
    // A timer of zero runs only once this thread handles events, which first happens in the wait
    // inside settle. If addTexture read the file itself, the timer could not fire and the data
    // would not come.
    QTimer::singleShot(0, [&] {
        served = true;
        writeInto(blue);
    });
    manager.addTexture(texture);
    // Taken before any event is handled: a state announced by now would mean that addTexture had
    // waited for the file.
    const bool returnedUnread = states.isEmpty();
    settle(manager);
    done.set_value();
    watchdog.join();
    EXPECT_FALSE(rescued) << "the read held the thread that added the texture";
    EXPECT_TRUE(returnedUnread) << "the state was found before the file was read";
    EXPECT_TRUE(served);
    EXPECT_EQ(texture->referenceState(), kReferenceUpToDate);
    EXPECT_EQ(texture->texture().toImage(false).pixelColor(1, 1), QColor(Qt::blue)) << "the late data was loaded";
}

// A changed image outside the project's folder comes into the project only
// when the user allows it; without anyone to ask it stays out, and the log
// says why. The question comes once for the files read together, and its
// answer holds for later changes.
TEST_F(ProjectTextureTest, ImagesOutsideTheProjectFolderAreLoadedOnlyWhenAllowed)
{
    // The rows separate having nobody to ask from being told no: both leave the pictures out, but
    // only the first is logged.
    const struct Row
    {
        const char *name;
        bool ask;
        bool answer;
    } rows[] = {
        {"nobody to ask", false, false},
        {"the user refuses", true, false},
        {"the user allows", true, true},
    };
    int id = 1;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A second temporary folder, outside the one with the project. It is new for each row, so
        // no path from an earlier row comes back.
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        const QString first = QDir(elsewhere.path()).filePath(QStringLiteral("first.png"));
        const QString second = QDir(elsewhere.path()).filePath(QStringLiteral("second.png"));
        const TextureSP one = addTexture(id++, Qt::red, first);
        const TextureSP two = addTexture(id++, Qt::red, second);
        const TextureSP inside = addTexture(id++, Qt::red, writeImage("inside.png", Qt::red));
        ASSERT_TRUE(project->saveTextures(nullptr));
        // The files are written after the save, green against the red stored copies, so both count
        // as changed.
        for (const QString &path : {first, second}) {
            QImage image(4, 4, QImage::Format_RGBA8888);
            image.fill(Qt::green);
            ASSERT_TRUE(image.save(path, "png"));
        }
        // Overwrites the red file: a changed picture inside the folder, to compare with the two
        // outside.
        writeImage("inside.png", Qt::yellow);

        // A new manager for each row, so that an answer given in one does not carry over to the
        // next.
        TextureReferenceManager manager(project);
        QList<QStringList> asked;
        // Without this call the manager has no one to ask, which is the first row's case.
        if (row.ask)
            manager.setOutsideLoadQuestion([&](const QStringList &paths) {
                asked << paths;
                return row.answer;
            });
        QSignalSpy reloaded(&manager, &TextureReferenceManager::textureReloaded);
        HueloomTest::LogRecorder log("UI.Solum.TextureReferenceManager");
        manager.addTexture(one);
        manager.addTexture(two);
        manager.addTexture(inside);
        settle(manager);

        EXPECT_EQ(inside->referenceState(), kReferenceUpToDate) << "a file in the project's folder is not asked about";
        EXPECT_EQ(inside->texture().toImage(false).pixelColor(1, 1), QColor(Qt::yellow));
        // A refused picture leaves the texture as it was: still red, and marked as differing from
        // its file.
        const ReferencingState outsideState = row.answer ? kReferenceUpToDate : kReferenceModified;
        const QColor outsideColour = row.answer ? QColor(Qt::green) : QColor(Qt::red);
        for (const TextureSP &texture : {one, two}) {
            EXPECT_EQ(texture->referenceState(), outsideState);
            EXPECT_EQ(texture->texture().toImage(false).pixelColor(1, 1), outsideColour);
        }
        // With permission all three are reloaded; otherwise just the one inside the folder.
        EXPECT_EQ(reloaded.count(), row.answer ? 3 : 1);
        if (row.ask) {
            // Both paths come in one list, in the order the textures were added.
            EXPECT_EQ(asked, (QList<QStringList>{{first, second}})) << "one question for both";
        }
        const int refusals = log.countContaining("Not loading ");
        // One line for each of the two outside files when nobody can be asked. A refusal by the
        // user is not logged this way.
        EXPECT_EQ(refusals, row.ask ? 0 : 2);
        if (!row.ask) {
            EXPECT_TRUE(
                log.contains(QStringLiteral("Not loading ") + first
                             + QStringLiteral(" into the project: the file lies outside the project's folder")));
        }

        // The answer stands for the rest of the session.
        manager.fileChanged(first);
        // Reporting the first file as changed again must neither ask nor log a second time, and
        // the state stays as decided.
        settle(manager);
        EXPECT_EQ(asked.size(), row.ask ? 1 : 0);
        EXPECT_EQ(log.countContaining("Not loading "), refusals);
        EXPECT_EQ(one->referenceState(), outsideState);
        // Empties the project's list, so the next row saves and checks just its own textures.
        project->setTextures({});
    }
}

// A file from outside the project's folder is decoded only once the user
// lets it in, a link inside the folder is judged by where it leads, and a
// picture is decoded only when the size it declares fits a texture: a refused
// or oversized file costs no decoding.
TEST_F(ProjectTextureTest, PicturesAreDecodedOnlyWhenLetInAndWithinTheirDeclaredSize)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("outside.png"));
    // The link is made before its target exists, which a symbolic link allows; the loops below
    // write the target.
    const QString link = QDir(m_dir.path()).filePath(QStringLiteral("linked.png"));
    ASSERT_TRUE(QFile::link(outside, link));
    int id = 1;
    // Eight cases: refused or allowed, plain or oversized, reached directly or through the link.
    // Both paths lead to the same file, which is written anew each time.
    for (const bool allow : {false, true}) {
        for (const bool oversized : {false, true}) {
            for (const QString &path : {outside, link}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(allow ? "allowed" : "refused", oversized ? "oversized" : "plain", path)
                                 .toStdString());
                const TextureSP texture = addTexture(id++, Qt::red, path);
                ASSERT_TRUE(project->saveTextures(nullptr));
                if (oversized) {
                    QFile file(outside);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(pngDeclaring(20000, 20000));
                } else {
                    QImage image(4, 4, QImage::Format_RGBA8888);
                    image.fill(Qt::green);
                    ASSERT_TRUE(image.save(outside, "png"));
                }

                TextureReferenceManager manager(project);
                HueloomTest::LogRecorder log("UI.Solum.TextureReferenceManager");
                QStringList asked;
                // Starts at -1, a value no count can have. Finding 0 afterwards shows both that
                // the question was asked and that nothing had been logged about a picture's size
                // by then.
                int decodedBeforeAsking = -1;
                // The log is read inside the question, the one moment that tells whether the size
                // was looked at before or after asking.
                manager.setOutsideLoadQuestion([&](const QStringList &paths) {
                    asked << paths;
                    decodedBeforeAsking = log.countContaining("the picture declares");
                    return allow;
                });
                manager.addTexture(texture);
                settle(manager);

                // The question names the path the texture refers to, so for the link it shows the
                // link and not its target.
                EXPECT_EQ(asked, QStringList{path}) << "a link inside the folder to a file outside it is asked about";
                EXPECT_EQ(decodedBeforeAsking, 0);
                // The line about the declared size serves as the trace of decoding: it appears
                // once when an oversized file was let in and not in the other three combinations.
                EXPECT_EQ(log.countContaining("the picture declares 20000 x 20000 pixels"), allow && oversized ? 1 : 0)
                    << "decoded once let in, and never when refused";
                const bool loaded = allow && !oversized;
                EXPECT_EQ(texture->referenceState(), loaded ? kReferenceUpToDate : kReferenceModified);
                EXPECT_EQ(texture->texture().toImage(false).pixelColor(1, 1),
                          loaded ? QColor(Qt::green) : QColor(Qt::red));
                project->setTextures({});
            }
        }
    }

    // Inside the folder: a small file declaring more than a texture holds is
    // not decoded, and the texture keeps its pixels, marked as differing.
    const struct Row
    {
        quint32 width;
        quint32 height;
    } rows[] = {{20000, 4}, {4, 20000}, {16000, 16000}};
    // The first two rows are too long on one side only, so width and height are each checked. The
    // third has shorter sides but 256 million pixels, so the area has to be checked as well.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("bomb.png"));
        {
            // The inner scope closes the file, so its bytes are on disk before the manager reads
            // it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(pngDeclaring(row.width, row.height));
        }
        const TextureSP texture = addTexture(id++, Qt::red, path);
        ASSERT_TRUE(project->saveTextures(nullptr));
        TextureReferenceManager manager(project);
        QSignalSpy reloaded(&manager, &TextureReferenceManager::textureReloaded);
        HueloomTest::LogRecorder log("UI.Solum.TextureReferenceManager");
        manager.addTexture(texture);
        settle(manager);
        // No question is installed here, and none is needed for a file inside the folder: it is
        // the declared size alone that keeps the picture out.
        EXPECT_EQ(texture->referenceState(), kReferenceModified) << "not loaded, so not up to date";
        EXPECT_EQ(reloaded.count(), 0);
        EXPECT_EQ(texture->texture().toImage(false).pixelColor(1, 1), QColor(Qt::red));
        EXPECT_TRUE(log.contains(QStringLiteral("Not loading %1: the picture declares %2 x %3 pixels")
                                     .arg(path)
                                     .arg(row.width)
                                     .arg(row.height)));
        project->setTextures({});
    }
}

// Follows one reference from missing to found to no longer watched. The file does not exist when
// the texture is added.
TEST_F(ProjectTextureTest, MissingFilesAreWatchedForTheirReturn)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("later.png"));
    const TextureSP texture = addTexture(1, Qt::red, path);
    TextureReferenceManager manager(project);
    QSignalSpy states(&manager, &TextureReferenceManager::textureReferenceStateChanged);
    manager.addTexture(texture);
    settle(manager);
    // Fatal on failure, because the next line reads the first recorded signal.
    ASSERT_EQ(states.count(), 1);
    // The new state is the signal's second argument.
    EXPECT_EQ(states.at(0).at(1).value<ReferencingState>(), kReferenceMissing);
    EXPECT_EQ(texture->referenceState(), kReferenceMissing);

    // The file appears: the folder's change notice brings it back, and the
    // picture is reloaded from it.
    writeImage("later.png", Qt::yellow);
    // The notice can't be missed: it needs the event loop, which does not run between writing the
    // file and this wait.
    ASSERT_TRUE(states.wait(5000));
    // The first signal need not be the last, so the remaining reads are waited for before the
    // result is checked.
    settle(manager);
    EXPECT_EQ(texture->referenceState(), kReferenceUpToDate);
    EXPECT_EQ(texture->texture().toImage(false).pixelColor(2, 2), QColor(Qt::yellow));

    manager.removeTexture(texture);
    states.clear();
    // Reports the change directly instead of touching the file, so the test does not depend on a
    // notice that may or may not come.
    manager.fileChanged(path);
    settle(manager);
    EXPECT_EQ(states.count(), 0) << "a texture no longer watched is left alone";
}
