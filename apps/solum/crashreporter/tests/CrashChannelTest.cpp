#include "TestSupport.h"

#include "breakpad/CrashGenerationServer.h"
#include "breakpad/CrashHandler.h"
#include "breakpad/CrashProtocol.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CrashReporterTest;
using Oberline::Breakpad::CrashGenerationServer;
using Oberline::Breakpad::CrashHandler;
namespace Protocol = Oberline::Breakpad::Protocol;

namespace {

const char kPipeName[] = "Hueloom.Channel.Test";
constexpr unsigned kOtherUser = 65534;

// A process of another user that listens on a socket it binds at `path`,
// after making `folders` (outermost first) open to everyone, as an attacker
// who got there first would. It lives until the object goes.
class ForeignServer
{
public:
    ForeignServer(const std::vector<std::string> &folders, const std::string &path)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_hold) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(m_hold[1]);
            if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
                _exit(10);
            umask(0);
            for (const std::string &folder : folders)
                mkdir(folder.c_str(), 0777);
            const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
                || listen(fd, 8) != 0)
                _exit(11);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1)
                _exit(12);
            char ignored;
            (void)!read(m_hold[0], &ignored, 1);
            _exit(0);
        }
        close(ready[1]);
        close(m_hold[0]);
        char byte = 0;
        m_ready = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~ForeignServer()
    {
        if (m_pid <= 0)
            return;
        close(m_hold[1]);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    bool isReady() const { return m_ready; }

private:
    pid_t m_pid = -1;
    int m_hold[2] = {-1, -1};
    bool m_ready = false;
};

// A folder that everyone may write to (the sticky bit as on /tmp), made here so
// that the test does not depend on the machine's temporary folder, in a place
// the other user can reach.
class SharedFolder
{
public:
    SharedFolder()
        : m_base(folderReachableByOthers(&m_reason))
        , m_folder(m_base + QStringLiteral("/CrashChannelTest-XXXXXX"))
    {
        if (m_base.isEmpty())
            return;
        m_valid = m_folder.isValid() && chmod(QFile::encodeName(m_folder.path()).constData(), 01777) == 0;
        if (!m_valid)
            m_reason = QStringLiteral("cannot make a folder that everyone may write to in ") + m_base;
    }
    bool isValid() const { return m_valid; }
    std::string reason() const { return m_reason.toStdString(); }
    std::string path() const { return m_folder.path().toStdString(); }

private:
    QString m_reason;
    QString m_base;
    QTemporaryDir m_folder;
    bool m_valid = false;
};

class CrashChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to act as a second user";
        ASSERT_TRUE(m_shared.isValid()) << m_shared.reason();
    }
    void TearDown() override { CrashHandler::uninstall(); }

    SharedFolder m_shared;
};

std::string fallbackBase(const std::string &temporary)
{
    return temporary + "/runtime-" + std::to_string(static_cast<unsigned long>(getuid()));
}

} // namespace

// Without XDG_RUNTIME_DIR the sockets live below runtime-<uid> in the
// temporary folder, a name that another user can take first.
TEST_F(CrashChannelTest, FallbackFolderOfAnotherUserIsRefusedByClientAndServer)
{
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment temporary("TMPDIR", m_shared.path());
    const std::string base = fallbackBase(m_shared.path());
    ASSERT_EQ(Protocol::socketBase(), base);
    const ForeignServer foreign({base, base + "/hueloom-crash"}, Protocol::socketPath(kPipeName));
    ASSERT_TRUE(foreign.isReady());

    EXPECT_FALSE(CrashHandler::install(kPipeName));
    EXPECT_FALSE(CrashHandler::isInstalled());
    EXPECT_EQ(CrashHandler::lastError(), "'" + base + "' is not a folder of this user");

    CrashGenerationServer server(kPipeName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 false, m_shared.path());
    EXPECT_FALSE(server.Start());
}

// The user's own fallback folder left open to others is refused as well: a
// socket in it may be anyone's.
TEST_F(CrashChannelTest, FallbackFolderWritableByOthersIsRefused)
{
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment temporary("TMPDIR", m_shared.path());
    const std::string base = fallbackBase(m_shared.path());
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    ASSERT_EQ(chmod(base.c_str(), 0777), 0);
    EXPECT_FALSE(CrashHandler::install(kPipeName));
    EXPECT_EQ(CrashHandler::lastError(), "'" + base + "' is writable by other users");
    CrashGenerationServer server(kPipeName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 false, m_shared.path());
    EXPECT_FALSE(server.Start());

    // Made private, it serves and the client connects.
    ASSERT_EQ(chmod(base.c_str(), 0700), 0);
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(CrashHandler::install(kPipeName)) << CrashHandler::lastError();
    EXPECT_TRUE(CrashHandler::lastError().empty());
    CrashHandler::uninstall();
}

// A socket of another user's process in the private folder (moved there, as
// nobody else could bind it there): the client learns the server's user from
// the kernel and sends nothing.
TEST_F(CrashChannelTest, ServerOfAnotherUserIsRefusedBeforeAnythingIsSent)
{
    QTemporaryDir runtime;
    ScopedEnvironment folder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    std::string error;
    ASSERT_TRUE(Oberline::Breakpad::preparePrivateFolder(Protocol::socketFolder(), error)) << error;
    const std::string placed = m_shared.path() + "/placed";
    const ForeignServer foreign({}, placed);
    ASSERT_TRUE(foreign.isReady());
    ASSERT_EQ(rename(placed.c_str(), Protocol::socketPath(kPipeName).c_str()), 0);

    EXPECT_FALSE(CrashHandler::install(kPipeName));
    EXPECT_FALSE(CrashHandler::isInstalled());
    EXPECT_EQ(CrashHandler::lastError(),
              "'" + Protocol::socketPath(kPipeName) + "' is served by user 65534, not by this user");
}

// A server that never takes connections (its queue full) leaves a starting
// program waiting a short while, not until the server goes.
TEST(CrashChannelTimeoutTest, ConnectToAServerThatTakesNoOneGivesUp)
{
    QTemporaryDir runtime;
    ScopedEnvironment folder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    std::string error;
    ASSERT_TRUE(Oberline::Breakpad::preparePrivateFolder(Protocol::socketFolder(), error)) << error;
    const std::string path = Protocol::socketPath(kPipeName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> queued;
    for (int i = 0; i < 16; ++i) {
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            close(fd);
            break;
        }
        queued.push_back(fd);
    }

    EXPECT_FALSE(CrashHandler::install(kPipeName));
    EXPECT_EQ(CrashHandler::lastError(), "the crash-dump server at '" + path + "' does not answer");
    for (const int fd : queued)
        close(fd);
    close(listener);
}
