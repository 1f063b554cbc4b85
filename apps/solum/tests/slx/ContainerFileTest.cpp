/*
 * Checks the container classes on real files in a temporary directory, judging them from outside
 * as well as through their own calls. A typical test builds a container, closes it, damages or
 * edits the file directly, then opens it with a new object and compares results and error texts.
 * The outside view comes from raw bytes or from a second SQLite connection whose key is derived
 * from the header. Direct edits assume a 64-byte header with the magic at 0, a big-endian version
 * at 8, random bytes from 16 and the database from 64 on. They are made while no container object
 * has the file open, so each result comes from the bytes on disk.
 */
#include "ContainerTestSupport.h"

#include "io/slx/CacheFile.h"
#include "io/slx/LooksFile.h"
#include "io/slx/QuarnFile.h"
#include "io/slx/ShowdeckLooksFile.h"
#include "io/slx/SolumtintFile.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

using namespace Hueloom::Solum;
using namespace ContainerTest;

namespace {

// One stored file. The data is a QByteArray because entries may hold zero bytes, so lengths always
// come from size(), not from a terminator.
struct Entry
{
    std::string path;
    QByteArray data;
};

// Built once and shared by the tests. The explicit lengths matter: the second entry begins with a
// zero byte, and without the 12 (five bytes plus the seven of " binary") the literal would count
// as empty. The 70,000-byte entry is larger than SQLite's largest page of 65,536 bytes, so its
// data has to span several pages. The paths cover no folder, one folder and several nested ones.
const QList<Entry> &sampleEntries()
{
    static const QList<Entry> entries = {
        {"Project.xml", QByteArray("<project name=\"chair\"/>")},
        {"Textures/12", QByteArray("\x00\x01\x02\xff\x00 binary", 12)},
        {"Views/front/Materials/body/beauty_0007.png", QByteArray(70000, 'p')},
        {"thumbnail.png", QByteArray("\x89PNG", 4)},
    };
    return entries;
}

// GoogleTest makes a new fixture for every test, so each one starts with an empty directory of its
// own and names such as a.slx can be reused. The directory goes away with the fixture.
class ContainerFileTest : public ::testing::Test
{
protected:
    // Builds a path inside the temporary directory; nothing is created on disk.
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // A project container holding the sample entries, closed again.
    QString makeProject(const QString &name)
    {
        const QString path = file(name);
        SolumtintFile container(path.toStdString());
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failure
        // the path is still returned, so later errors in a test may be consequences of the one
        // reported here.
        EXPECT_TRUE(container.create(error)) << error;
        for (const Entry &entry : sampleEntries())
            EXPECT_TRUE(container.addFile(error, entry.path, entry.data.constData(), entry.data.size())) << error;
        return path;
    }

    // Compares a container that is already open with the samples, in either mode. The count rules
    // out extra entries and the loop finds each expected one, so the order of the listing does not
    // matter. An ASSERT failing here leaves this helper but not the calling test.
    static void expectSampleEntries(const SolumtintIO &container)
    {
        std::string error;
        std::vector<std::string> listed;
        ASSERT_TRUE(container.listFiles(error, listed));
        EXPECT_EQ(listed.size(), size_t(sampleEntries().size()));
        for (const Entry &entry : sampleEntries()) {
            SCOPED_TRACE(entry.path);
            // Fatal on a mismatch, because the read below uses a buffer of the expected size and
            // would otherwise compare a cut or short result.
            ASSERT_EQ(container.fileSize(entry.path), entry.data.size());
            QByteArray read(entry.data.size(), '\0');
            EXPECT_EQ(container.readFile(error, entry.path, read.data(), read.size()), entry.data.size());
            EXPECT_EQ(read, entry.data);
        }
    }

    QTemporaryDir m_dir;
};

// The busy time-out for one test.
struct BusyTimeout
{
    // Stores the time-out in the application's settings, so it has to be constructed before the
    // container call it should influence. The destructor removes the key again, which keeps a
    // short time-out from reaching later tests.
    explicit BusyTimeout(int milliseconds)
    {
        QSettings().setValue(QLatin1String(Hueloom::SettingsNamesIO::kContainerBusyTimeout), milliseconds);
    }
    ~BusyTimeout() { QSettings().remove(QLatin1String(Hueloom::SettingsNamesIO::kContainerBusyTimeout)); }
};

// Another connection holds the database's exclusive lock from construction
// for the given time, on a thread of its own.
class LockHolder
{
public:
    // Returns once the thread has tried to take the lock, whether or not that worked, so a test
    // must check locked() before it relies on the lock. The holding time starts at about the
    // moment the constructor returns.
    LockHolder(const QString &path, int milliseconds)
    {
        // The thread is started in the body and not in the initialiser list: m_thread is declared
        // before the two flags, and the lambda must not touch them before they are initialised.
        // The connection is opened, used and closed on this one thread.
        m_thread = std::thread([this, path, milliseconds] {
            sqlite3 *db = openDirect(path, expectedKey(readAll(path), false), SQLITE_OPEN_READWRITE);
            // The result is stored before m_ready, so whoever sees m_ready set also sees the final
            // value of m_locked.
            m_locked = db && sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
            m_ready = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        while (!m_ready)
            std::this_thread::yield();
    }
    // Waits for the rest of the holding time, so a block with a 1,500 ms lock lasts at least that
    // long even if the call under test gave up after 400 ms. It also ensures that the lock is gone
    // before the next block begins.
    ~LockHolder() { m_thread.join(); }
    bool locked() const { return m_locked; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_locked{false};
};

// CPU time of the calling thread alone, so the work of a LockHolder thread does not count. For
// example, 2 s and 500,000 ns give 2000.5.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and CPU time of a call on this thread, in milliseconds.
template <typename Call>
std::pair<qint64, double> timed(Call call)
{
    // Time spent asleep adds to the wall time but hardly to the CPU time, which is how the lock
    // tests tell a sleeping wait from a busy loop.
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadCpuMs();
    call();
    return {wall.elapsed(), threadCpuMs() - cpu};
}

} // namespace

// Derives the key from the file's own header, independently of the container classes, and opens
// the database with it. A change to the header layout or the derivation fails here even if the
// classes still agree with themselves.
TEST_F(ContainerFileTest, HeaderLayoutAndKeyDerivation)
{
    const QString projectPath = makeProject("a.slx");
    const QString looksPath = file("a.lks");
    {
        LooksFile looks(looksPath.toStdString());
        std::string error;
        ASSERT_TRUE(looks.create(error)) << error;
    }
    // The last value of a row is passed to expectedKey and says whether the magic is part of the
    // salt: not for the project container, but for the looks container. Each file is then tried
    // with the opposite value as well.
    for (const auto &row : {std::make_tuple(projectPath, QByteArray("QVKY"), false),
                            std::make_tuple(looksPath, QByteArray("QVLK"), true)}) {
        const QString path = std::get<0>(row);
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = readAll(path);
        ASSERT_GT(bytes.size(), 64 + 512);
        EXPECT_EQ(bytes.left(4), std::get<1>(row));
        // Four bytes, most significant first, so version 5 is stored as 00 00 00 05.
        EXPECT_EQ(bytes.mid(8, 4), bigEndian(5));
        // The database starts behind the header and is encrypted: no plain
        // SQLite signature anywhere at its start.
        EXPECT_NE(bytes.mid(64, 16), QByteArray("SQLite format 3\0", 16));

        sqlite3 *db = openDirect(path, expectedKey(bytes, std::get<2>(row)));
        EXPECT_NE(db, nullptr) << "the key derived from the header must open the database";
        sqlite3_close(db);
        // The other scheme (magic in or out of the salt) must not.
        db = openDirect(path, expectedKey(bytes, !std::get<2>(row)));
        EXPECT_EQ(db, nullptr);
        // The pointer is expected to be null here; sqlite3_close does nothing for null, so both
        // outcomes can be closed alike.
        sqlite3_close(db);
    }
    // Two containers never share their random header bytes.
    EXPECT_NE(readAll(projectPath).mid(16, 32), readAll(looksPath).mid(16, 32));
}

TEST_F(ContainerFileTest, EntriesSurviveCloseAndReopen)
{
    const QString path = makeProject("a.slx");
    SolumtintFile container(path.toStdString());
    std::string error;
    ASSERT_TRUE(container.open(error, true)) << error;
    EXPECT_TRUE(container.isReadOnly());
    EXPECT_EQ(container.version(), 5u);
    expectSampleEntries(container);

    // A buffer smaller than the stored file gets its first bytes only.
    char small[5];
    // The return value is the number of bytes copied, here the size of the buffer and not of the
    // entry. No terminator is counted on, which is why the comparison passes the length 5.
    EXPECT_EQ(container.readFile(error, "Project.xml", small, 5), 5);
    EXPECT_EQ(QByteArray(small, 5), QByteArray("<proj"));
    // A missing entry has size 0 and is no error, so a size of 0 does not prove that the entry
    // exists.
    EXPECT_EQ(container.fileSize("missing"), 0);
    // A read-only container refuses writes.
    EXPECT_FALSE(container.addFile(error, "new", "x", 1));
}

// Pins the exact error texts along with the results. The steps build on one another within a
// single open container, so their order matters.
TEST_F(ContainerFileTest, FileOperationsAndTheirMessages)
{
    const QString path = makeProject("a.slx");
    SolumtintFile container(path.toStdString());
    std::string error;
    EXPECT_FALSE(container.addFile(error, "x", "1", 1));
    EXPECT_EQ(error, "No Hueloom file open!");
    ASSERT_TRUE(container.open(error, false)) << error;

    // Refusing a second open or create must leave the container usable; the calls below still work
    // on the same open file.
    EXPECT_FALSE(container.open(error, false));
    EXPECT_EQ(error, "Already have file open!");
    EXPECT_FALSE(container.create(error));
    EXPECT_EQ(error, "Already have file open!");

    EXPECT_FALSE(container.addFile(error, "Project.xml", "1", 1));
    EXPECT_EQ(error, "Archive path already exists in Hueloom file! Project.xml");

    // Backslashes are stored as slashes, and the lookup uses the stored form.
    ASSERT_TRUE(container.addFile(error, "Views\\side\\a.png", "abc", 3)) << error;
    EXPECT_TRUE(container.fileExists("Views/side/a.png"));
    // Both spellings end up as the same stored path, so the second add is a duplicate, although a
    // slash was never passed to it.
    EXPECT_FALSE(container.addFile(error, "Views\\side\\a.png", "abc", 3));

    // The new data replaces the old completely: the entry shrinks from 23 bytes to 4 and keeps no
    // tail.
    ASSERT_TRUE(container.updateFile(error, "Project.xml", "<p/>", 4)) << error;
    EXPECT_EQ(container.fileSize("Project.xml"), 4);
    EXPECT_FALSE(container.updateFile(error, "nothing", "1", 1));
    EXPECT_EQ(error, "Archive path does not exist! nothing");

    EXPECT_FALSE(container.removeFile(error, "nothing"));
    EXPECT_EQ(error, "Archive path does not exist! nothing");
    ASSERT_TRUE(container.removeFile(error, "Views\\side\\a.png")) << error;
    EXPECT_FALSE(container.fileExists("Views/side/a.png"));

    // Entry names reach SQL only as bound values.
    const std::string quoted = "it's \"quoted\"; DROP TABLE files; --";
    ASSERT_TRUE(container.addFile(error, quoted, "q", 1)) << error;
    EXPECT_TRUE(container.fileExists(quoted));
    // Finding an older entry shows that the table survived the name containing a DROP TABLE
    // statement.
    EXPECT_TRUE(container.fileExists("Project.xml"));
}

TEST_F(ContainerFileTest, CreateAndOpenRefuseBadFilesWithoutTouchingThem)
{
    const QString project = makeProject("a.slx");
    const QByteArray original = readAll(project);
    std::string error;

    {
        SolumtintFile again(project.toStdString());
        EXPECT_FALSE(again.create(error));
        EXPECT_EQ(error, "Cannot create file when one exists! Path: " + project.toStdString());
        EXPECT_FALSE(again.isOpen());
    }
    {
        // Emptied first, because the message of the previous block would otherwise still be there.
        // A failed create in a missing folder reports false and leaves the text untouched.
        error.clear();
        SolumtintFile nowhere(file("missing/folder/a.slx").toStdString());
        EXPECT_FALSE(nowhere.create(error));
        EXPECT_TRUE(error.empty());
    }

    // One way to spoil a copy of a good project, the class that tries to open it, and the expected
    // message. A null message stands for the text that contains the path, which is not known until
    // the case runs.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> damage;
        std::function<std::unique_ptr<BaseIO>(const std::string &)> make;
        const char *message;
    };
    auto project5 = [](const std::string &p) { return std::unique_ptr<BaseIO>(new SolumtintFile(p)); };
    // The expected messages show the order of the checks. Ten bytes keep the magic but end two
    // bytes into the version field, which gives a read error, while an empty file already fails at
    // the magic. Changing bytes 20 to 23 leaves magic and version valid, so the failure comes from
    // the key. Versions 1 and 6 lie on either side of the current 5.
    const QList<Case> cases = {
        {"another class's magic", [](const QString &p) { patch(p, 0, "QVLK"); }, project5, "Wrong Magic Number read."},
        {"wrong magic for looks", [](const QString &) {},
         [](const std::string &p) { return std::unique_ptr<BaseIO>(new LooksFile(p)); }, "Wrong Magic Number read."},
        {"version 1", [](const QString &p) { patch(p, 8, bigEndian(1)); }, project5,
         "Loaded file is not readable by this version of the application."},
        {"version 6", [](const QString &p) { patch(p, 8, bigEndian(6)); }, project5,
         "Loaded file is not readable by this version of the application."},
        {"cut in the header", [](const QString &p) { writeAll(p, readAll(p).left(10)); }, project5, "Read Failed."},
        {"empty file", [](const QString &p) { writeAll(p, QByteArray()); }, project5, "Wrong Magic Number read."},
        {"other key salt", [](const QString &p) { patch(p, 20, "zzzz"); }, project5, "Failed to decrypt data"},
        {"missing file", [](const QString &p) { QFile::remove(p); }, project5, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case works on a fresh copy named after it, so no damage carries over to the next
        // one.
        const QString path = file(QString::fromLatin1(c.name) + ".slx");
        writeAll(path, original);
        c.damage(path);
        // Read after the damage and before the open, so the final comparison detects changes made
        // by the open itself. The open asks for write access, the mode in which a file could be
        // altered.
        const QByteArray before = readAll(path);
        std::unique_ptr<BaseIO> container = c.make(path.toStdString());
        error.clear();
        EXPECT_FALSE(container->open(error, false));
        EXPECT_FALSE(container->isOpen());
        if (c.message)
            EXPECT_EQ(error, c.message);
        else
            EXPECT_EQ(error, "Failed to open file " + path.toStdString());
        EXPECT_EQ(readAll(path), before) << "a refused file stays as it was";
    }
}

TEST_F(ContainerFileTest, LookContainersOpenEveryVersionButOne)
{
    const QString path = file("a.lks");
    {
        LooksFile looks(path.toStdString());
        std::string error;
        ASSERT_TRUE(looks.create(error)) << error;
    }
    // The same file is patched over and over, each version replacing the last. Opening still works
    // after the change, so the version field takes no part in the key.
    for (quint32 version : {0u, 1u, 2u, 6u}) {
        SCOPED_TRACE(version);
        patch(path, 8, bigEndian(version));
        LooksFile looks(path.toStdString());
        EXPECT_EQ(looks.version(), version);
        std::string error;
        EXPECT_EQ(looks.open(error, true), version != 1) << error;
    }
    // For a file that does not exist, version() returns the largest 32-bit value instead of
    // failing.
    EXPECT_EQ(LooksFile(file("none").toStdString()).version(), 0xffffffffu);
}

TEST_F(ContainerFileTest, CorruptPagesFailWithoutCrashing)
{
    const QString path = makeProject("a.slx");
    QByteArray bytes = readAll(path);
    // Starts behind the header and the first 1,024-byte page, so the damage lies in later pages. A
    // step of 97 hits each full page at least ten times, and XOR with a nonzero value changes
    // every byte it touches.
    for (int i = 64 + 1024; i < bytes.size(); i += 97)
        bytes[i] = char(bytes[i] ^ 0x5a);
    writeAll(path, bytes);
    SolumtintFile container(path.toStdString());
    std::string error;
    // Either result of the open is accepted, and so are failing reads. What counts is that listing
    // and reading damaged pages return at all, with every call bounded by its buffer.
    if (container.open(error, true)) {
        std::vector<std::string> listed;
        container.listFiles(error, listed);
        char buffer[100];
        for (const std::string &name : listed)
            container.readFile(error, name, buffer, sizeof buffer);
    }
    SUCCEED();
}

TEST_F(ContainerFileTest, DecryptThenEncryptGivesTheSameEntries)
{
    const QString path = makeProject("a.slx");
    const QString plain = file("plain.db");
    std::string error;
    {
        SolumtintFile container(path.toStdString());
        ASSERT_TRUE(container.open(error, true)) << error;
        ASSERT_TRUE(container.decryptToFile(error, plain.toStdString())) << error;
        // The output file now exists, and the second call must refuse it instead of overwriting
        // it.
        EXPECT_FALSE(container.decryptToFile(error, plain.toStdString()));
        EXPECT_EQ(error, "File already exists! " + plain.toStdString());
    }
    EXPECT_EQ(readAll(plain).left(16), QByteArray("SQLite format 3\0", 16));

    const QString again = file("again.slx");
    SolumtintFile rebuilt(again.toStdString());
    ASSERT_TRUE(rebuilt.encryptFromFile(error, plain.toStdString())) << error;
    // A successful encryptFromFile leaves the new container open, so the entries can be read at
    // once and a second call is refused. Reading them again after close and open shows that they
    // reached the file and not just the live connection.
    expectSampleEntries(rebuilt);
    EXPECT_FALSE(rebuilt.encryptFromFile(error, plain.toStdString()));
    EXPECT_EQ(error, "Hueloom file already open!");
    rebuilt.close();
    ASSERT_TRUE(rebuilt.open(error, true)) << error;
    expectSampleEntries(rebuilt);
}

TEST_F(ContainerFileTest, EncryptFromAPlainDatabaseMadeElsewhere)
{
    // A database written by the plain library: no reserved bytes per page,
    // which a page copy into an encrypted database cannot carry.
    const QString plain = file("outside.db");
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(plain.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        // The blob literal x'3c702f3e' is the four bytes of <p/>, compared further down. The table
        // is created without the files_path index.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE files (id INTEGER PRIMARY KEY AUTOINCREMENT,path VARCHAR(256),data BLOB);"
                               "INSERT INTO files(path, data) VALUES('Project.xml', x'3c702f3e');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QString path = file("from-outside.slx");
    SolumtintFile container(path.toStdString());
    std::string error;
    ASSERT_TRUE(container.encryptFromFile(error, plain.toStdString())) << error;
    container.close();
    ASSERT_TRUE(container.open(error, true)) << error;
    QByteArray read(4, '\0');
    EXPECT_EQ(container.readFile(error, "Project.xml", read.data(), 4), 4);
    EXPECT_EQ(read, QByteArray("<p/>"));
    container.close();

    // Input that is no database: false, and no container left behind.
    const QString junk = file("junk.db");
    writeAll(junk, QByteArray(5000, 'j'));
    const QString failed = file("failed.slx");
    SolumtintFile refused(failed.toStdString());
    EXPECT_FALSE(refused.encryptFromFile(error, junk.toStdString()));
    EXPECT_FALSE(refused.isOpen());
    EXPECT_FALSE(QFile::exists(failed));
    // The same object is used again after its failed attempt, which must not have left it open;
    // otherwise the message would differ.
    EXPECT_FALSE(refused.encryptFromFile(error, file("absent.db").toStdString()));
    EXPECT_EQ(error, "Failed to open file " + file("absent.db").toStdString());
}

TEST_F(ContainerFileTest, ExtractionStaysInsideTheDestination)
{
    const QString path = makeProject("a.slx");
    SolumtintFile container(path.toStdString());
    std::string error;
    ASSERT_TRUE(container.open(error, false)) << error;
    const QString out = file("out");
    // The entry paths become folders below the destination, so Textures/12 is written to
    // out/Textures/12. The test does not create any of these folders itself.
    ASSERT_TRUE(container.extractAll(error, out.toStdString())) << error;
    for (const Entry &entry : sampleEntries())
        EXPECT_EQ(readAll(out + "/" + QString::fromStdString(entry.path)), entry.data) << entry.path;

    // A path that climbs out at once, an absolute one, and one whose climb is hidden behind a
    // folder: Views/.. is back at the destination and the next .. leaves it.
    for (const std::string &hostile :
         {std::string("../escaped.txt"), std::string("/tmp/absolute.txt"), std::string("Views/../../escaped2.txt")}) {
        SCOPED_TRACE(hostile);
        // Such names can be stored; the refusal comes at extraction. One of them makes extractAll
        // fail as a whole, so each is removed again before the next is tried.
        ASSERT_TRUE(container.addFile(error, hostile, "bad", 3)) << error;
        EXPECT_FALSE(container.extractFile(error, hostile, out.toStdString()));
        EXPECT_FALSE(container.extractAll(error, out.toStdString()));
        ASSERT_TRUE(container.removeFile(error, hostile)) << error;
    }
    EXPECT_FALSE(QFile::exists(file("escaped.txt")));
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/../escaped.txt"));
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/../escaped2.txt"));
}

// An extraction that cannot be completed leaves the file that was there, not a
// cut copy. The lowered file size limit stays in a child process.
TEST_F(ContainerFileTest, ExtractionThatDoesNotFitKeepsTheOldFile)
{
    const QString path = makeProject("a.slx");
    const std::string entry = "Views/front/Materials/body/beauty_0007.png";
    const QString out = file("out");
    const QString target = out + "/" + QString::fromStdString(entry);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    writeAll(target, "previous");
    // The statement runs in a child process that ends through _Exit. Codes 3 and 4 mean that the
    // setup failed, 1 that the extraction or its result was wrong. The 70,000-byte entry cannot
    // fit under the 4,096-byte limit, which is lifted before the results are examined. The folder
    // must then hold exactly the old file with its old content, so a leftover temporary file fails
    // the test too. The pattern is matched against the child's stderr.
    EXPECT_EXIT(
        {
            SolumtintFile container(path.toStdString());
            std::string error;
            if (!container.open(error, false))
                std::_Exit(3);
            bool extracted;
            {
                TestSupport::FileSizeLimit limit(4096);
                if (!limit.isValid())
                    std::_Exit(4);
                extracted = container.extractFile(error, entry, out.toStdString());
            }
            const QStringList names = QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files);
            std::fprintf(stderr, "extracted %d, error '%s', file '%s', names %s\n", int(extracted), error.c_str(),
                         readAll(target).left(16).constData(), qPrintable(names.join(',')));
            std::_Exit(!extracted && readAll(target) == "previous" && names == QStringList{"beauty_0007.png"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "extracted 0, error 'Couldn't write file: .*beauty_0007.png: File too large'");
}

TEST_F(ContainerFileTest, UpgradeRewritesDefocusEffectsOfOldProjects)
{
    // A radius already there stays the only one; a name that reads "uFocus"
    // is a value, not the attribute. The word may stand anywhere in the
    // element, in either of its two spellings.
    const QByteArray xml = "<look><effect type=\"defocus\" uFocus=\"0.25\"/><effect type=\"blur\" uFocus=\"0.5\"/>"
                           "<effect type=\"Defocus\" uFocus=\"0.75\"/>"
                           "<effect type=\"defocus\" uRadius=\"20\" uFocus=\"0.5\"/>"
                           "<effect name=\"uFocus\" type=\"defocus\" uFocus=\"0.125\"/>"
                           "<effect name=\"Lens defocus\" uFocus=\"0.3\" type=\"lens\"/>"
                           "<effect uFocus=\"0.4\" type=\"lensDefocus2\"/>"
                           "<effect type=\"DEFOCUS\" uFocus=\"0.6\"/></look>";
    // In a matching element uFocus becomes uStrength with the same value, and uRadius="50" is put
    // in front of it unless a radius is present: the element with 20 keeps 20. lensDefocus2
    // matches because it contains Defocus. The blur element has neither spelling and DEFOCUS is a
    // third one, so both stay as they were.
    const QByteArray upgraded = "<look><effect type=\"defocus\" uRadius=\"50\" uStrength=\"0.25\"/>"
                                "<effect type=\"blur\" uFocus=\"0.5\"/>"
                                "<effect type=\"Defocus\" uRadius=\"50\" uStrength=\"0.75\"/>"
                                "<effect type=\"defocus\" uRadius=\"20\" uStrength=\"0.5\"/>"
                                "<effect name=\"uFocus\" type=\"defocus\" uRadius=\"50\" uStrength=\"0.125\"/>"
                                "<effect name=\"Lens defocus\" uRadius=\"50\" uStrength=\"0.3\" type=\"lens\"/>"
                                "<effect uRadius=\"50\" uStrength=\"0.4\" type=\"lensDefocus2\"/>"
                                "<effect type=\"DEFOCUS\" uFocus=\"0.6\"/></look>";
    // Version 3 has its effects rewritten; version 4 gets the new version number while its XML
    // must come back byte for byte.
    for (quint32 version : {3u, 4u}) {
        SCOPED_TRACE(version);
        const QString path = file(QStringLiteral("v%1.slx").arg(version));
        std::string error;
        {
            SolumtintFile container(path.toStdString());
            ASSERT_TRUE(container.create(error)) << error;
            ASSERT_TRUE(container.addFile(error, "Project.xml", xml.constData(), xml.size())) << error;
        }
        // An old project is imitated by creating a current one and lowering the version number in
        // its header.
        patch(path, 8, bigEndian(version));
        SolumtintFile container(path.toStdString());
        // With an empty target the file is upgraded in place. The object is closed afterwards, and
        // version() works without opening it.
        ASSERT_TRUE(container.upgrade(error, std::string())) << error;
        EXPECT_FALSE(container.isOpen());
        EXPECT_EQ(container.version(), 5u);
        ASSERT_TRUE(container.open(error, true)) << error;
        QByteArray read(int(container.fileSize("Project.xml")), '\0');
        container.readFile(error, "Project.xml", read.data(), read.size());
        EXPECT_EQ(read.toStdString(), (version == 3 ? upgraded : xml).toStdString());
    }

    const QString path = file("v1.slx");
    makeProject("v1.slx");
    patch(path, 8, bigEndian(1));
    SolumtintFile old(path.toStdString());
    std::string error;
    EXPECT_FALSE(old.upgrade(error, std::string()));
    EXPECT_EQ(error, "Invalid version number! Version: 1");
    EXPECT_FALSE(LooksFile(path.toStdString()).upgrade(error, std::string()));
    EXPECT_EQ(error, "Failed to upgrade Looks file");
}

TEST_F(ContainerFileTest, UpgradeKeepsTheOldVersionWhenTheContentCannotBeConverted)
{
    // A version 3 header in front of a database that does not decrypt.
    const QString path = makeProject("broken.slx");
    // Version 3 is one that upgrade accepts, so the attempt gets past the version check and fails
    // on the content.
    patch(path, 8, bigEndian(3));
    // Bytes 200 to 263 of the file are bytes 136 to 199 of the database, inside its first page.
    patch(path, 200, QByteArray(64, 'x'));
    SolumtintFile container(path.toStdString());
    std::string error;
    EXPECT_FALSE(container.upgrade(error, std::string()));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(container.isOpen());
    // From here on the name file means this QFile and hides the fixture's path helper.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(12).mid(8), bigEndian(3));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"broken.slx"}) << "no half-made copy left";
}

TEST_F(ContainerFileTest, UpgradeIntoAnotherFileLeavesTheOriginalAsItWas)
{
    const QByteArray xml = "<look><effect type=\"defocus\" uFocus=\"0.25\"/></look>";
    const QString path = file(QStringLiteral("old.slx"));
    std::string error;
    {
        SolumtintFile container(path.toStdString());
        ASSERT_TRUE(container.create(error)) << error;
        ASSERT_TRUE(container.addFile(error, "Project.xml", xml.constData(), xml.size())) << error;
    }
    patch(path, 8, bigEndian(3));
    const QByteArray original = readAll(path);
    // Once into a new file and once over an older file of that name.
    const QString target = file(QStringLiteral("copy.slx"));
    // The text is just a label for the trace. The first round creates copy.slx, and the second
    // finds it already there and must replace it.
    for (const char *round : {"new target", "existing target"}) {
        SCOPED_TRACE(round);
        // A new object for each round, because a successful upgrade moves the object to the
        // target: path() then names the copy and the open below reads it.
        SolumtintFile container(path.toStdString());
        ASSERT_TRUE(container.upgrade(error, target.toStdString())) << error;
        EXPECT_EQ(readAll(path), original);
        EXPECT_EQ(container.path(), target.toStdString());
        EXPECT_EQ(container.version(), 5u);
        ASSERT_TRUE(container.open(error, true)) << error;
        QByteArray read(int(container.fileSize("Project.xml")), '\0');
        container.readFile(error, "Project.xml", read.data(), read.size());
        EXPECT_TRUE(read.contains("uStrength=\"0.25\"")) << read.constData();
    }
    EXPECT_EQ(SolumtintFile(path.toStdString()).version(), 3u);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"copy.slx", "old.slx"}));
}

TEST_F(ContainerFileTest, ConvertCopiesIntoAnotherClass)
{
    const QString path = makeProject("a.slx");
    SolumtintFile project(path.toStdString());
    QuarnFile quarn(file("a.quarn").toStdString());
    std::string error;
    ASSERT_TRUE(project.convertTo(error, quarn)) << error;
    // The target is read without an open call, since convertTo leaves it open.
    expectSampleEntries(quarn);
    EXPECT_EQ(readAll(file("a.quarn")).left(4), QByteArray("SQRN"));
    EXPECT_FALSE(project.convertTo(error, quarn));
    EXPECT_EQ(error, "Cannot convert file when already open!");
}

TEST_F(ContainerFileTest, CacheContainerIsAPlainDatabaseBehindTheHeader)
{
    const QString path = file("a.cache");
    CacheFile cache(path.toStdString());
    std::string error;
    ASSERT_TRUE(cache.create(error)) << error;
    // Creating a table makes SQLite write the first page, which begins with the signature checked
    // below. The container is closed before its bytes are read.
    ASSERT_EQ(sqlite3_exec(cache.database(), "CREATE TABLE t(x);", nullptr, nullptr, nullptr), SQLITE_OK);
    cache.close();
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.left(4), QByteArray("CQVP"));
    EXPECT_EQ(bytes.mid(64, 16), QByteArray("SQLite format 3\0", 16));
    sqlite3 *db = openDirect(path, QByteArray());
    EXPECT_NE(db, nullptr);
    sqlite3_close(db);
    EXPECT_FALSE(cache.upgrade(error, std::string()));
    EXPECT_EQ(error, "Failed to upgrade file");
}

TEST_F(ContainerFileTest, ALockHeldElsewhereIsWaitedForThenRefused)
{
    const QString path = makeProject("a.slx");
    std::string error;
    {
        // Held longer than the time-out: opening waits, mostly asleep, then fails.
        const BusyTimeout timeout(400);
        // Locals are destroyed in reverse order: the container first, then the holder, which waits
        // for its thread, and the time-out setting last.
        const LockHolder holder(path, 1500);
        ASSERT_TRUE(holder.locked());
        SolumtintFile container(path.toStdString());
        bool opened = true;
        const auto [wall, cpu] = timed([&] { opened = container.open(error, false); });
        EXPECT_FALSE(opened);
        EXPECT_FALSE(container.isOpen());
        EXPECT_EQ(error, "The file is locked by another process.");
        // The lower bound sits just under the 400 ms time-out to allow for timer slack. The upper
        // bound is below the 1,500 ms lock, so the call must have given up by itself and not
        // waited for the release. CPU time under half the wall time excludes a spinning wait.
        EXPECT_GE(wall, 350);
        EXPECT_LT(wall, 1400);
        EXPECT_LT(cpu, 0.5 * double(wall));
    }
    {
        // An open container whose write meets the lock gives up the same way.
        const BusyTimeout timeout(400);
        SolumtintFile container(path.toStdString());
        ASSERT_TRUE(container.open(error, false)) << error;
        // The lock is taken after the container has been opened, so it is the write that runs into
        // it and not the open.
        const LockHolder holder(path, 1500);
        ASSERT_TRUE(holder.locked());
        bool added = true;
        const auto [wall, cpu] = timed([&] { added = container.addFile(error, "late", "x", 1); });
        EXPECT_FALSE(added);
        EXPECT_EQ(error, "Failed to add file (Step 4). Archive path: late");
        EXPECT_LT(wall, 1400);
        EXPECT_LT(cpu, 0.5 * double(wall));
    }
    {
        // Released within the time-out: the wait ends in success.
        const BusyTimeout timeout(5000);
        const LockHolder holder(path, 300);
        SolumtintFile container(path.toStdString());
        const auto [wall, cpu] = timed([&] { EXPECT_TRUE(container.open(error, false)) << error; });
        // A lock held for 300 ms makes an open that succeeds in under 250 ms suspicious: it would
        // not have waited for the lock at all.
        EXPECT_GE(wall, 250);
        EXPECT_LT(cpu, 0.5 * double(wall));
        EXPECT_TRUE(container.addFile(error, "late", "x", 1)) << error;
    }
}

TEST_F(ContainerFileTest, SchemasThisClassCannotUseAreRefusedOnOpening)
{
    const QString project = makeProject("a.slx");
    const QByteArray original = readAll(project);
    struct Case
    {
        const char *name;
        const char *sql;
        bool refusedReadOnly; // else only damage found by reading every page
    };
    // With writable_schema on, SQLite lets an UPDATE change sqlite_master, so a root page can
    // point anywhere. In the fourth case the page exists and is a valid page of the index, which a
    // read-only open does not notice; the other cases are refused in both modes.
    const Case cases[] = {
        {"files table at root page 0",
         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage=0 WHERE name='files';", true},
        {"another table at root page 0",
         "CREATE TABLE other(x); PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage=0 WHERE name='other';",
         true},
        {"root page past the end",
         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage=100000 WHERE name='files';", true},
        {"files table on the index's page",
         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage=(SELECT rootpage FROM sqlite_master WHERE "
         "name='files_path') WHERE name='files';",
         false},
        {"other columns", "DROP TABLE files; CREATE TABLE files(id INTEGER PRIMARY KEY, name TEXT, data BLOB);", true},
        {"no files table", "DROP TABLE files;", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name) + ".slx");
        writeAll(path, original);
        // The edit goes through the database and not through raw bytes, so the pages still decrypt
        // and the refusal is due to the schema alone.
        ASSERT_TRUE(editProjectDatabase(path, c.sql));
        const QByteArray before = readAll(path);
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(readOnly);
            SolumtintFile container(path.toStdString());
            std::string error;
            if (readOnly && !c.refusedReadOnly) {
                // It opens, and reading the damaged table fails cleanly.
                ASSERT_TRUE(container.open(error, true)) << error;
                char buffer[16];
                EXPECT_EQ(container.readFile(error, "Project.xml", buffer, sizeof buffer), 0);
                continue;
            }
            EXPECT_FALSE(container.open(error, readOnly));
            EXPECT_EQ(error, "Failed to open data chunk");
            EXPECT_FALSE(container.isOpen());
            // What a caller does next must not reach the database.
            EXPECT_FALSE(container.addFile(error, "new", "x", 1));
        }
        // Compared after both modes have tried the file, so neither attempt may have written
        // anything to it.
        EXPECT_EQ(readAll(path), before);
    }
}

TEST_F(ContainerFileTest, ContainersWithoutThePathIndexOpenAndGetIt)
{
    const QString path = makeProject("a.slx");
    ASSERT_TRUE(editProjectDatabase(path, "DROP INDEX files_path;"));
    // Looks through a connection of its own, so it reports what is stored in the file. It is
    // called while no container object is open.
    const auto hasIndex = [&] {
        sqlite3 *db = openDirect(path, expectedKey(readAll(path), false));
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name='files_path' AND type='index'", -1, &statement,
                           nullptr);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return found;
    };
    ASSERT_FALSE(hasIndex());
    const QByteArray before = readAll(path);
    std::string error;
    {
        // Read-only it works without the index and leaves the file alone.
        SolumtintFile container(path.toStdString());
        ASSERT_TRUE(container.open(error, true)) << error;
        expectSampleEntries(container);
    }
    EXPECT_EQ(readAll(path), before);
    {
        SolumtintFile container(path.toStdString());
        // Opening for writing is enough to add the missing index; the test does not write any
        // entry.
        ASSERT_TRUE(container.open(error, false)) << error;
        expectSampleEntries(container);
    }
    EXPECT_TRUE(hasIndex());
    // Reads and writes of a path use the index.
    sqlite3 *db = openDirect(path, expectedKey(readAll(path), false));
    sqlite3_stmt *plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "EXPLAIN QUERY PLAN SELECT rowid FROM files WHERE path = ?", -1, &plan, nullptr),
              SQLITE_OK);
    // The statement explains the plan without running the query, so the parameter can stay
    // unbound. Column 3 of the row is the readable description, which names the index when one is
    // used.
    ASSERT_EQ(sqlite3_step(plan), SQLITE_ROW);
    EXPECT_NE(std::string(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3))).find("files_path"),
              std::string::npos);
    sqlite3_finalize(plan);
    sqlite3_close(db);
}

TEST_F(ContainerFileTest, AFileAtRowIdZeroIsReadLikeAnyOther)
{
    const QString path = makeProject("a.slx");
    // Automatic ids start at 1, so row 0 has to be inserted explicitly. Code that takes a row id
    // of 0 to mean "not found" would miss this entry. The blob is the four letters of the word
    // zero.
    ASSERT_TRUE(editProjectDatabase(path, "INSERT INTO files(id, path, data) VALUES(0, 'zero', x'7a65726f');"));
    SolumtintFile container(path.toStdString());
    std::string error;
    ASSERT_TRUE(container.open(error, false)) << error;
    EXPECT_TRUE(container.fileExists("zero"));
    EXPECT_EQ(container.fileSize("zero"), 4);
    char buffer[8] = {};
    // The buffer is larger than the entry, and the result is the 4 bytes stored, not the 8
    // offered.
    EXPECT_EQ(container.readFile(error, "zero", buffer, sizeof buffer), 4) << error;
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("zero"));
    QByteArray whole;
    EXPECT_TRUE(container.readWholeFile(error, "zero", whole)) << error;
    EXPECT_EQ(whole, QByteArray("zero"));
    EXPECT_TRUE(container.extractFile(error, "zero", m_dir.path().toStdString())) << error;
    EXPECT_EQ(readAll(file("zero")), QByteArray("zero"));
    // The duplicate check must see row 0 as well, or the path would be stored twice.
    EXPECT_FALSE(container.addFile(error, "zero", "x", 1));
    EXPECT_EQ(error, "Archive path already exists in Hueloom file! zero");
    EXPECT_TRUE(container.removeFile(error, "zero")) << error;
    EXPECT_FALSE(container.fileExists("zero"));
    EXPECT_EQ(container.readFile(error, "zero", buffer, sizeof buffer), 0);
    EXPECT_EQ(error, "Hueloom file not open or archive path does not exist!");
}

TEST_F(ContainerFileTest, BackslashPathsReachTheStoredFileInEveryCall)
{
    const QString path = makeProject("a.slx");
    SolumtintFile container(path.toStdString());
    std::string error;
    ASSERT_TRUE(container.open(error, false)) << error;
    ASSERT_TRUE(container.addFile(error, "Views\\side\\a.png", "one", 3)) << error;
    // An update said to succeed must have changed the stored bytes.
    ASSERT_TRUE(container.updateFile(error, "Views\\side\\a.png", "two!", 4)) << error;
    QByteArray read;
    // Read back by the slash form on purpose. An SQL UPDATE that matches no row still ends without
    // an error, so a true result alone would not show that the backslash path was converted before
    // the lookup.
    ASSERT_TRUE(container.readWholeFile(error, "Views/side/a.png", read)) << error;
    EXPECT_EQ(read, QByteArray("two!"));
    // Four bytes instead of the original three confirm the update through the backslash form too.
    EXPECT_EQ(container.fileSize("Views\\side\\a.png"), 4);
    char buffer[4];
    EXPECT_EQ(container.readFile(error, "Views\\side\\a.png", buffer, 4), 4);
    EXPECT_FALSE(container.updateFile(error, "nothing", "x", 1));
    EXPECT_EQ(error, "Archive path does not exist! nothing");
}
