/*
 * Runs the real reporter program and a test client as separate processes, and judges them by exit
 * codes, printed output, dump files and the requests that a local HTTPS server received. The usual
 * order is to start the reporter, wait for its socket, run a client to its end, and then collect
 * the reporter's output once it has ended because the client left. The fixture gives both
 * processes the same environment, so they meet at the same socket in a temporary runtime folder.
 * Settings for a single test go into m_extra and must be there before the process starts.
 */
#include "MinidumpReader.h"
#include "TestSupport.h"
#include "breakpad/MinidumpWriter.h"

#include "breakpad/CrashProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CrashReporterTest;

namespace {

// Serves both as the socket's file name and as the client's argument. The product name and version
// in it match the form fields that the upload test expects.
const char kPipeName[] = "Hueloom.2.2v3.BreakPad";

// GoogleTest makes a new fixture for each test, so each has its own runtime folder, socket and
// dump folder, and reporters of different tests do not collide.
class CrashServerTest : public ::testing::Test
{
protected:
    // environment() names this folder as XDG_CONFIG_HOME, so it is made before a process can look
    // for it.
    CrashServerTest() { QDir(m_runtime.path()).mkdir("config"); }

    // The reporter creates the hueloom-crash folder, not the fixture. Two tests copy this path
    // into sockaddr_un::sun_path, which holds 108 bytes on Linux, so the temporary folder's path
    // has to stay short.
    QString socketPath() const { return m_runtime.path() + "/hueloom-crash/" + kPipeName; }

    // Works in layers: the system's variables, then the fixed test values, then removals, and
    // m_extra last so that a test can override what came before.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        environment.insert("XDG_CONFIG_HOME", m_runtime.path() + "/config");
        environment.insert("CURL_CA_BUNDLE", fixturePath("ca.pem"));
        // Port 1 on the loopback address is a default that keeps an unexpected upload on this
        // machine; tests that want uploads replace it with their own server.
        environment.insert("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", "https://127.0.0.1:1/unused");
        // Values set on a developer's or build machine would change the results: a dump path would
        // move the dumps, and a quiet log level would empty the output that the tests count lines
        // in.
        for (const char *name : {"OB_CRASH_DUMP_PATH", "OB_SESSION_ID", "OB_BREAKPAD_NONINTERACTIVE_METADATA",
                                 "OB_BREAKPAD_PATH_TO_MINIDUMP_LOG_FILE", "OBERLINE_LOG_LEVEL", "BUILD_ID",
                                 "BUILD_NUMBER", "BUILD_TAG", "BUILD_URL", "JOB_NAME", "JOB_URL"})
            environment.remove(name);
        for (auto it = m_extra.begin(); it != m_extra.end(); ++it)
            environment.insert(it.key(), it.value());
        return environment;
    }

    // Starts the reporter and waits until it serves (or has ended).
    std::unique_ptr<QProcess> startReporter(const QStringList &arguments,
                                            const QString &program = CRASHREPORTER_PROGRAM)
    {
        std::unique_ptr<QProcess> process(new QProcess);
        process->setProcessEnvironment(environment());
        // The tests search one text for both log and error lines, so standard error is read
        // together with standard output.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        // A reporter that rejects its arguments makes no socket, so its end has to stop the wait
        // too; otherwise such a test would sit here for the full 20 seconds.
        waitUntil([&] { return QFile::exists(socketPath()) || process->state() == QProcess::NotRunning; }, 20000);
        return process;
    }

    // Call it once per process, as readAll() empties the buffer. Exit code and exit status are
    // meaningful after it has returned.
    QString finish(QProcess &process)
    {
        // waitForFinished() returns false for a process that has already ended, which would be
        // reported as a failure here.
        if (process.state() != QProcess::NotRunning) {
            EXPECT_TRUE(process.waitForFinished(120000)) << "reporter did not end";
        }
        return QString::fromUtf8(process.readAll());
    }

    // Returns after the client has ended, so callers can read its exit status and output at once.
    // Arguments in "more" follow the mode and the pipe name.
    std::unique_ptr<QProcess> runClient(const QString &mode, const QStringList &more = {})
    {
        std::unique_ptr<QProcess> client(new QProcess);
        client->setProcessEnvironment(environment());
        client->start(CRASHREPORTER_TEST_CLIENT, QStringList{mode, kPipeName} + more);
        EXPECT_TRUE(client->waitForFinished(60000)) << "client did not end";
        return client;
    }

    // Gives full paths, and looks in m_dumps alone; tests that hand the reporter a folder of their
    // own list that one instead.
    QStringList dumps() const
    {
        QStringList paths;
        for (const QString &name : QDir(m_dumps.path()).entryList({"*.dmp"}, QDir::Files))
            paths << m_dumps.filePath(name);
        return paths;
    }

    // One case lets another user reach the socket: the runtime folder lies
    // where that user can pass.
    static QString runtimeTemplate(QString *reason)
    {
        // If no folder can be reached by others, the normal temporary folder is used and the
        // reason is kept. Most tests do not care; the one with another user checks the reason
        // before it relies on the folder.
        const QString reachable = folderReachableByOthers(reason);
        return (reachable.isEmpty() ? QDir::tempPath() : reachable) + QStringLiteral("/CrashServerTest-XXXXXX");
    }
    // Must stay declared before m_runtime: members are initialized in this order, and m_runtime's
    // initializer writes the reason into this string.
    QString m_reachableReason;
    QTemporaryDir m_runtime{runtimeTemplate(&m_reachableReason)};
    QTemporaryDir m_dumps;
    // Read by environment() at each process start, so a later change does not reach a running
    // process. Entries stay for the rest of the test.
    QMap<QString, QString> m_extra;
};

int count(const QString &text, const QString &part)
{
    return text.count(part);
}

} // namespace

TEST_F(CrashServerTest, WrongArgumentCountsEndWithTheUsage)
{
    struct Row
    {
        QStringList arguments;
        int count;
    };
    // The program name counts as an argument: no words give 1, three words give 4. Two words, a
    // count of 3, would be accepted.
    const Row rows[] = {{{}, 1}, {{"a"}, 2}, {{"a", "b", "c"}, 4}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        std::unique_ptr<QProcess> reporter = startReporter(row.arguments);
        const QString output = finish(*reporter);
        EXPECT_EQ(reporter->exitStatus(), QProcess::NormalExit);
        // The program ends with -1, of which the system keeps the low eight bits: 255.
        EXPECT_EQ(reporter->exitCode(), 255);
        EXPECT_EQ(count(output, "Caught a Oberline Breakpad exception:\n"), 1) << output.toStdString();
        EXPECT_EQ(count(output, QString("Incorrect number of arguments (%1 provided)\n").arg(row.count)), 2);
        EXPECT_EQ(
            count(output, "Should be " CRASHREPORTER_PROGRAM " <minidump destination directory> <interactive mode>"),
            2);
        EXPECT_EQ(count(output, "Threw exception of type Oberline::Breakpad::Exception"), 1);
        EXPECT_EQ(count(output, "breakpad/CrashReporter.h:"), 1);
        // The arguments are checked before the server starts, so a wrong call leaves no socket
        // behind.
        EXPECT_FALSE(QFile::exists(socketPath()));
    }
    // The quiet level silences the error text as well, while the exit code still tells of the
    // failure.
    m_extra.insert("OBERLINE_LOG_LEVEL", "quiet");
    std::unique_ptr<QProcess> quiet = startReporter({});
    EXPECT_EQ(finish(*quiet), "");
    EXPECT_EQ(quiet->exitCode(), 255);
}

TEST_F(CrashServerTest, CleanClientExitEndsTheReporterWithoutADump)
{
    std::unique_ptr<QProcess> reporter = startReporter({m_dumps.path(), "0"});
    ASSERT_TRUE(QFile::exists(socketPath()));
    // QDir::System is needed for sockets to be listed at all. The folder holds the socket and one
    // other entry.
    EXPECT_EQ(
        QFileInfo(socketPath()).absoluteDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(),
        2);
    struct stat status
    { };
    ASSERT_EQ(stat(QFile::encodeName(m_runtime.path() + "/hueloom-crash").constData(), &status), 0);
    // The mask drops the file type bits. With 0700 no other user can enter the folder, whatever
    // the mode of the socket in it.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    std::unique_ptr<QProcess> client = runClient("exit");
    EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client->exitCode(), 0);
    // Nothing tells the reporter to stop; it ends because its client has left, and finish() relies
    // on that.
    const QString output = finish(*reporter);
    EXPECT_EQ(reporter->exitCode(), 0);
    // Follows one whole life of the server, from start through connection and client exit to
    // shutdown. A count of one also catches a step that runs twice.
    for (const char *line :
         {"Starting CrashGenerationServer...\n", "\tsuccess!\n", "Breakpad server onClientConnectedCallback\n",
          "Breakpad server onClientExitedCallback\n", "Exiting reporter since client has exited\n",
          "Received windows pump quit message\n", "CrashGenerationServer shutting down\n", "Exiting...0\n"}) {
        EXPECT_EQ(count(output, line), 1) << line << output.toStdString();
    }
    EXPECT_EQ(count(output, "Attempting minidump uploads"), 0);
    EXPECT_TRUE(dumps().isEmpty());
    EXPECT_FALSE(QFile::exists(socketPath()));
}

TEST_F(CrashServerTest, CrashIsDumpedAndUploadedWithoutAsking)
{
    TestHttpsServer server;
    // Has to come before startReporter, since the environment is put together there.
    m_extra.insert("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", server.url());
    std::unique_ptr<QProcess> reporter = startReporter({m_dumps.path(), "0"});
    std::unique_ptr<QProcess> client = runClient("crash");
    EXPECT_EQ(client->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(client->readAllStandardOutput(), "connected\n");
    const QString output = finish(*reporter);
    EXPECT_EQ(reporter->exitCode(), 0) << output.toStdString();

    const QStringList files = dumps();
    ASSERT_EQ(files.size(), 1) << output.toStdString();
    const QFileInfo dumpInfo(files[0]);
    // The file name is a GUID in lower-case hex, grouped 8-4-4-4-12.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dmp$")
                    .match(dumpInfo.fileName())
                    .hasMatch())
        << dumpInfo.fileName().toStdString();
    struct stat status
    { };
    ASSERT_EQ(stat(QFile::encodeName(files[0]).constData(), &status), 0);
    // A dump holds memory of the crashed process, so its owner alone may read it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(count(output, "\tfile_path   = " + files[0] + "\n"), 1) << output.toStdString();

    QFile file(files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // "MDMP" is the signature that opens a minidump file.
    EXPECT_TRUE(bytes.startsWith("MDMP"));
    const MinidumpReader dump(bytes);
    ASSERT_TRUE(dump.valid());
    // The low 16 bits hold the format's version; the upper half is the writer's own, so it is
    // masked off.
    EXPECT_EQ(dump.version() & 0xffff, 0xa793u);
    EXPECT_EQ(dump.exceptionCode(), static_cast<uint32_t>(SIGSEGV));
    EXPECT_EQ(dump.exceptionAddress(), 0u);
    const std::vector<QString> modules = dump.moduleNames();
    // The kernel lists mapped files with symbolic links resolved, so the path to compare with is
    // resolved too.
    const QString clientPath = QFileInfo(CRASHREPORTER_TEST_CLIENT).canonicalFilePath();
    EXPECT_NE(std::find(modules.begin(), modules.end(), clientPath), modules.end()) << clientPath.toStdString();
    EXPECT_GT(modules.size(), 1u); // the C library too
    // Without this flag the checks in the loop would pass silently if no thread had the id in the
    // exception record.
    bool crashedThreadFound = false;
    for (const MinidumpReader::Thread &thread : dump.threads()) {
        if (thread.id != dump.exceptionThread())
            continue;
        crashedThreadFound = true;
        EXPECT_GT(thread.stackSize, 0u);
        // The stack pointer must lie in the saved range, whose end is exclusive: with a start of
        // 0x1000 and a size of 0x200, 0x11ff is inside and 0x1200 is not. A debugger needs that
        // memory to walk the stack.
        EXPECT_GE(thread.stackPointer, thread.stackStart);
        EXPECT_LT(thread.stackPointer, thread.stackStart + thread.stackSize);
        EXPECT_NE(thread.instructionPointer, 0u);
    }
    EXPECT_TRUE(crashedThreadFound);
    EXPECT_GE(dump.memoryRangeCount(), 1u);
    EXPECT_TRUE(dump.stream(0x47670009).contains(QFile::encodeName(clientPath))); // maps
    EXPECT_FALSE(dump.stream(0x47670003).isEmpty()); // cpuinfo
    EXPECT_FALSE(dump.stream(0x47670004).isEmpty()); // status
    EXPECT_TRUE(dump.stream(0x47670007).isEmpty()); // the environment stays out

    const std::vector<TestRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << output.toStdString();
    // Makes a request without the dump part fail, as the loop alone would simply find nothing to
    // compare.
    bool dumpSent = false;
    for (const TestPart &part : requests[0].parts()) {
        if (part.name == "minidump-file") {
            dumpSent = true;
            EXPECT_EQ(part.fileName, dumpInfo.fileName().toUtf8());
            // The upload must carry the file byte for byte as it lies on disk.
            EXPECT_EQ(part.data, bytes);
        }
        if (part.name == "ObProductName") {
            EXPECT_EQ(part.data, "Hueloom");
        }
        if (part.name == "ObProductVersion") {
            EXPECT_EQ(part.data, "2.2v3");
        }
    }
    EXPECT_TRUE(dumpSent);
    EXPECT_EQ(count(output, "Minidump upload #1 was successful"), 1);
}

TEST_F(CrashServerTest, OnlyTheExplicitZeroUploadsWithoutAsking)
{
    TestHttpsServer server;
    m_extra.insert("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", server.url());
    // " 0" is the telling case: atoi would read it as 0, but consent to upload without asking
    // takes the exact text "0". Other values keep the dump and send nothing.
    for (const QString mode : {"2", "yes", "", " 0"}) {
        SCOPED_TRACE(mode.toStdString());
        // A new folder for each mode, so that exactly one dump is expected in it.
        QTemporaryDir folder;
        std::unique_ptr<QProcess> reporter = startReporter({folder.path(), mode});
        // Ends by SIGABRT rather than SIGSEGV, so the signal recorded in the dump is checked with
        // a second value.
        std::unique_ptr<QProcess> client = runClient("abort");
        EXPECT_EQ(client->exitStatus(), QProcess::CrashExit);
        const QString output = finish(*reporter);
        EXPECT_EQ(reporter->exitCode(), 0);
        const QStringList files = QDir(folder.path()).entryList({"*.dmp"}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(MinidumpReader([&] {
                      QFile file(folder.filePath(files[0]));
                      file.open(QIODevice::ReadOnly);
                      return file.readAll();
                  }())
                      .exceptionCode(),
                  static_cast<uint32_t>(SIGABRT));
        EXPECT_EQ(count(output, "is neither 1 nor 0: the minidump '" + folder.filePath(files[0])
                                    + "' is kept and not uploaded."),
                  1)
            << output.toStdString();
    }
    // Checked after all the reporters have ended, when no upload can still be under way.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrashServerTest, SecondReporterFailsToStart)
{
    std::unique_ptr<QProcess> first = startReporter({m_dumps.path(), "0"});
    ASSERT_EQ(first->state(), QProcess::Running);
    // Started directly, because the first reporter's socket would satisfy startReporter's wait at
    // once and tell nothing about this one.
    std::unique_ptr<QProcess> second(new QProcess);
    second->setProcessEnvironment(environment());
    second->setProcessChannelMode(QProcess::MergedChannels);
    second->start(CRASHREPORTER_PROGRAM, {m_dumps.path(), "0"});
    const QString output = finish(*second);
    EXPECT_EQ(second->exitCode(), 255);
    EXPECT_EQ(count(output, "] failed to start\n"), 1) << output.toStdString();
    EXPECT_EQ(count(output, "alive"), 0);

    // The first one still serves.
    EXPECT_TRUE(QFile::exists(socketPath()));
    runClient("exit");
    const QString firstOutput = finish(*first);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(count(firstOutput, "Exiting...0"), 1);
}

TEST_F(CrashServerTest, StaleSocketOfADeadReporterIsReplaced)
{
    std::unique_ptr<QProcess> first = startReporter({m_dumps.path(), "0"});
    ASSERT_TRUE(QFile::exists(socketPath()));
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    // SIGKILL gives the reporter no chance to clean up, so its socket file stays. The check below
    // makes sure of that, as the rest of the test depends on it.
    first->waitForFinished(10000);
    ASSERT_TRUE(QFile::exists(socketPath()));
    std::unique_ptr<QProcess> second = startReporter({m_dumps.path(), "0"});
    EXPECT_EQ(second->state(), QProcess::Running);
    runClient("exit");
    finish(*second);
    EXPECT_EQ(second->exitCode(), 0);
}

TEST_F(CrashServerTest, UnwritableDumpsLeaveNothingAndReportNothing)
{
    TestHttpsServer server;
    m_extra.insert("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", server.url());
    struct Row
    {
        const char *name;
        QString folder;
        QString program;
        QStringList arguments;
        const char *logged;
    };
    const QString missing = m_dumps.filePath("missing");
    // The limit is inherited across exec. POSIX counts ulimit -f in blocks of 512 bytes, so 8
    // allows 4096 bytes, too few for the dump. With sh -c, the word after the script becomes $0,
    // here the reporter's path, and the rest become "$@".
    const Row rows[] = {
        {"missing folder", missing, CRASHREPORTER_PROGRAM, {missing, "0"}, "cannot create '"},
        // A file-size limit stands in for a full disk.
        {"full disk",
         m_dumps.path(),
         "/bin/sh",
         {"-c", "ulimit -f 8; exec \"$0\" \"$@\"", CRASHREPORTER_PROGRAM, m_dumps.path(), "0"},
         "cannot write '"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QProcess> reporter = startReporter(row.arguments, row.program);
        std::unique_ptr<QProcess> client = runClient("crash");
        EXPECT_EQ(client->exitStatus(), QProcess::CrashExit);
        const QString output = finish(*reporter);
        // A dump that cannot be written does not make the reporter fail; it logs the reason and
        // ends normally with its client.
        EXPECT_EQ(reporter->exitCode(), 0) << output.toStdString();
        EXPECT_EQ(count(output, row.logged), 1) << output.toStdString();
        EXPECT_EQ(count(output, "onClientDumpRequestCallback"), 0);
        // Lists every kind of file, not just *.dmp, so a partial or temporary file left behind
        // would be noticed as well.
        EXPECT_TRUE(QDir(m_dumps.path()).entryList(QDir::Files).isEmpty());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrashServerTest, OddClientsAreRefusedOrSurvived)
{
    struct Row
    {
        const char *mode;
        int dumps;
        std::vector<std::string> logged;
    };
    // The client cuts the last 8 bytes off a real request. Taking the length from sizeof keeps the
    // expected text right when the structure changes.
    const std::string shortened
        = "ignored a malformed request of " + std::to_string(sizeof(Oberline::Breakpad::Protocol::DumpRequest) - 8);
    // The malformed mode sends three bad requests: one of 8 bytes, one cut short, and one that
    // names process 1 instead of the sender. Each logs one line and gets "ack 0".
    const Row rows[] = {
        {"malformed",
         0,
         {"ignored a malformed request of 8 bytes", shortened + " bytes",
          "refused a dump request for process 1 from process"}},
        {"dump-twice", 2, {}},
        {"upload-request", 0, {"Breakpad server onClientUploadRequestCallback", "\tcrash_id = 42\n"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        QTemporaryDir folder;
        // Mode "2" keeps dumps without uploading or showing a dialog, so the test needs neither a
        // server nor a user.
        std::unique_ptr<QProcess> reporter = startReporter({folder.path(), "2"});
        std::unique_ptr<QProcess> client = runClient(row.mode);
        EXPECT_EQ(client->exitCode(), 0);
        const QString output = finish(*reporter);
        EXPECT_EQ(reporter->exitCode(), 0);
        for (const std::string &line : row.logged)
            EXPECT_EQ(count(output, QString::fromStdString(line)), 1) << line << "\n" << output.toStdString();
        const QStringList files = QDir(folder.path()).entryList({"*.dmp"}, QDir::Files, QDir::Time | QDir::Reversed);
        EXPECT_EQ(files.size(), row.dumps);
        if (row.dumps == 2) {
            EXPECT_EQ(client->readAllStandardOutput(), "ack 1\nack 1\n");
            // Both stay; the later one is the one reported.
            const int first = output.indexOf("\tfile_path   = ");
            const int second = output.indexOf("\tfile_path   = ", first + 1);
            // indexOf() gives -1 when there is no second path, which stops the test before the
            // text is cut.
            ASSERT_GT(second, first);
            // The marker "\tfile_path   = " is 15 characters long. With second at 100 and the line
            // end at 160, the path starts at 115 and is 160 - 100 - 15 = 45 characters long.
            const QString later = output.mid(second + 15, output.indexOf('\n', second) - second - 15);
            EXPECT_EQ(count(output, "the minidump '" + later + "' is kept"), 1) << output.toStdString();
        }
        // Compared as std::string, because == on two char pointers would compare addresses.
        if (std::string(row.mode) == "malformed") {
            EXPECT_EQ(client->readAllStandardOutput(), "ack 0\nack 0\nack 0\n");
        }
    }
}

TEST_F(CrashServerTest, ClientDyingMidRequestLeavesNoPartialDump)
{
    // The client's death races with the writing of the dump, so the case is repeated to give
    // different timings a chance.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        std::unique_ptr<QProcess> reporter = startReporter({folder.path(), "2"});
        std::unique_ptr<QProcess> client = runClient("die-mid-request");
        EXPECT_EQ(client->exitCode(), 4);
        const QString output = finish(*reporter);
        EXPECT_EQ(reporter->exitCode(), 0) << output.toStdString();
        // Both outcomes are right: no dump, or a complete one. What must not be found is a file
        // that cannot be read as a minidump.
        for (const QString &name : QDir(folder.path()).entryList({"*.dmp"}, QDir::Files)) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            EXPECT_TRUE(MinidumpReader(file.readAll()).valid()) << name.toStdString();
        }
    }
}

TEST_F(CrashServerTest, PeerOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Comes after the root check, so a machine without a reachable folder fails this test only
    // when it could otherwise run.
    ASSERT_TRUE(m_reachableReason.isEmpty()) << m_reachableReason.toStdString();
    std::unique_ptr<QProcess> reporter = startReporter({m_dumps.path(), "0"});
    ASSERT_TRUE(QFile::exists(socketPath()));
    // Let the other user reach the socket so that the server's own check decides.
    chmod(QFile::encodeName(m_runtime.path()).constData(), 0711);
    // 0711 lets others pass through the folder without listing it, and connecting to a socket
    // needs write permission on it. Without these changes the file system would refuse the peer
    // first.
    chmod(QFile::encodeName(m_runtime.path() + "/hueloom-crash").constData(), 0711);
    chmod(QFile::encodeName(socketPath()).constData(), 0777);

    const QByteArray path = QFile::encodeName(socketPath());
    // The path is ready before the fork, so the child needs little more than system calls. It
    // leaves through _exit, which skips the exit handlers and destructors that belong to the
    // parent.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        // The exit codes 10, 11 and 12 tell which step failed.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The extra byte copies the ending zero, which QByteArray keeps behind its data.
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
        // Succeeds even for a refused peer, since the kernel completes the connection from the
        // listen queue. The refusal shows afterwards, when recv() returns 0 for a closed
        // connection.
        if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            _exit(11);
        char byte = 0;
        // The server closes the connection without a word.
        _exit(recv(fd, &byte, 1, 0) == 0 ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The refused peer neither connected nor ended the reporter.
    EXPECT_EQ(reporter->state(), QProcess::Running);
    // A client of the right user still gets through, and its exit ends the reporter. It accounts
    // for the single onClientConnectedCallback below.
    runClient("exit");
    const QString output = finish(*reporter);
    EXPECT_EQ(count(output, "refused a client of user 65534"), 1) << output.toStdString();
    EXPECT_EQ(count(output, "onClientConnectedCallback"), 1);
    EXPECT_EQ(reporter->exitCode(), 0);
}

TEST_F(CrashServerTest, AConnectionGetsAFewDumpsOnly)
{
    QTemporaryDir folder;
    std::unique_ptr<QProcess> reporter = startReporter({folder.path(), "2"});
    std::unique_ptr<QProcess> client = runClient("dump-many");
    EXPECT_EQ(client->exitCode(), 0);
    // Five requests on one connection: the first three are dumped, the last two are refused, which
    // matches two log lines and three files.
    EXPECT_EQ(client->readAllStandardOutput(), "ack 1\nack 1\nack 1\nack 0\nack 0\n");
    const QString output = finish(*reporter);
    EXPECT_EQ(count(output, "refused more than 3 dumps from process"), 2) << output.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({"*.dmp"}, QDir::Files).size(), 3);
}

// The process id is the one that connected, but another program runs in it
// now: it is not dumped as if it were the program that connected.
TEST_F(CrashServerTest, ProcessThatExecsAfterConnectingIsNotDumped)
{
    QTemporaryDir folder;
    const QString other = m_runtime.path() + "/other-program";
    // A copy of the client behaves the same but is a different file, so the refusal must come from
    // the change of program and not from what it does.
    ASSERT_TRUE(QFile::copy(CRASHREPORTER_TEST_CLIENT, other));
    ASSERT_TRUE(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    std::unique_ptr<QProcess> reporter = startReporter({folder.path(), "2"});
    std::unique_ptr<QProcess> client = runClient("exec-before-dump", {other});
    EXPECT_EQ(client->exitCode(), 0);
    EXPECT_EQ(client->readAllStandardOutput(), "ack 0\n");
    const QString output = finish(*reporter);
    EXPECT_EQ(count(output, "is no longer the program that connected"), 1) << output.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.dmp"}, QDir::Files).isEmpty());
}

// Stacks of many deep threads would pass the size limit: the dump keeps the
// crashed thread's stack and as many others as fit, and is written.
TEST_F(CrashServerTest, ManyDeepThreadsGiveADumpWithinTheLimit)
{
    std::unique_ptr<QProcess> reporter = startReporter({m_dumps.path(), "2"});
    // Started directly because so many threads may take longer than the 60 seconds runClient
    // allows.
    std::unique_ptr<QProcess> client(new QProcess);
    client->setProcessEnvironment(environment());
    client->start(CRASHREPORTER_TEST_CLIENT, {"deep-threads", kPipeName, "1100"});
    EXPECT_TRUE(client->waitForFinished(120000));
    EXPECT_EQ(client->exitStatus(), QProcess::CrashExit);
    const QString output = finish(*reporter);
    const QStringList files = dumps();
    ASSERT_EQ(files.size(), 1) << output.toStdString();
    QFile file(files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_LE(static_cast<size_t>(file.size()), Oberline::Breakpad::MinidumpWriter::kMaximumDumpBytes);
    const MinidumpReader dump(file.readAll());
    ASSERT_TRUE(dump.valid());
    size_t stackBytes = 0;
    bool crashedHasStack = false;
    for (const MinidumpReader::Thread &thread : dump.threads()) {
        stackBytes += thread.stackSize;
        if (thread.id == dump.exceptionThread())
            crashedHasStack = thread.stackSize > 0;
    }
    // 1100 threads and the main one. Threads whose stack was left out must still be listed.
    EXPECT_GE(dump.threads().size(), 1101u);
    EXPECT_LE(stackBytes, Oberline::Breakpad::MinidumpWriter::kStackBudgetBytes);
    // The lower bound matters as much as the upper: a writer that dropped nearly all stacks would
    // also stay within the budget.
    EXPECT_GT(stackBytes, Oberline::Breakpad::MinidumpWriter::kStackBudgetBytes / 2);
    EXPECT_TRUE(crashedHasStack);
}

namespace {

// Processor time (user and system, in clock ticks) a process has used.
long cpuTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    // The command name stands in parentheses and may itself hold spaces or ')', so splitting
    // starts after the last one. The first field is then the state, field 3 of the file, which
    // puts fields 14 and 15, user and system time, at indexes 11 and 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

} // namespace

// More connections than the reporter has descriptors for: it serves a few,
// leaves the rest waiting and does not spin on the ones it cannot take.
TEST_F(CrashServerTest, FloodOfConnectionsLeavesTheServerIdle)
{
    if (!QFileInfo::exists("/usr/bin/prlimit"))
        GTEST_SKIP() << "needs prlimit to start the reporter with few descriptors";
    // prlimit sets soft and hard limit to 24 descriptors and then replaces itself with the
    // reporter, so processId() below is the reporter's own.
    std::unique_ptr<QProcess> reporter
        = startReporter({"--nofile=24:24", CRASHREPORTER_PROGRAM, m_dumps.path(), "2"}, "/usr/bin/prlimit");
    ASSERT_TRUE(QFile::exists(socketPath()));
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    std::vector<int> flood;
    for (int i = 0; i < 64; ++i) {
        // Non-blocking, because connect() on a full listen queue would otherwise wait, and the
        // test would hang instead of counting a failure.
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            flood.push_back(fd);
        else
            close(fd);
        // Give the server the chance to take each one.
        QThread::msleep(5);
    }
    // Makes sure that there was a flood at all before the idle time is measured.
    ASSERT_GE(flood.size(), 4u);
    // The connections stay open and silent during the measurement, so an idle server should use
    // almost no time. At 100 ticks a second the limit is 25 ticks.
    const long before = cpuTicks(reporter->processId());
    QThread::msleep(1000);
    const long after = cpuTicks(reporter->processId());
    ASSERT_GE(before, 0);
    // A spinning server uses a whole second of processor time here.
    EXPECT_LT(after - before, sysconf(_SC_CLK_TCK) / 4) << "ticks used: " << after - before;
    for (const int fd : flood)
        close(fd);
    reporter->terminate();
    finish(*reporter);
}
