/*
 * Listens on a Unix socket for client programs of the same user and writes a minidump when one of
 * them asks. Start() secures the folder, takes a lock file, binds the socket and launches the
 * thread that runs serve(). That loop polls a wake descriptor, the listening socket and the
 * clients, passes readable clients to handleMessage() and reports closed ones through the exit
 * callback. The client list is local to the loop, so it needs no lock. stop() wakes and joins the
 * thread before it closes the descriptors the loop polls.
 */
#include "CrashGenerationServer.h"

#include "Log.h"
#include "MinidumpWriter.h"

#include "breakpad/CrashProtocol.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Oberline {
namespace Breakpad {

namespace {

// Reads errno, so it has to be called before anything that may change it, stop() included.
std::string errorText()
{
    return std::strerror(errno);
}

// Creates missing parents by recursion: for "/a/b/c" with just "/a" present, mkdir fails with
// ENOENT, the call for "/a/b" succeeds and "/a/b/c" is tried again. The recursion gives up at a
// name without a slash or directly below the root. EEXIST counts as success even when the existing
// entry is not a folder, so preparePrivateFolder() checks the type afterwards.
bool makeFolder(const std::string &folder)
{
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    return makeFolder(folder.substr(0, slash)) && (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

// Which program a process runs and since when: the executable's file and the
// process's start time. An exec changes the first, a reused id the second.
std::string processIdentity(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat program
    { };
    // stat() follows the /proc link, so device and inode are those of the program's file. A
    // failure here or below yields an empty string, which handleMessage() refuses to accept as a
    // match.
    if (stat((proc + "/exe").c_str(), &program) != 0)
        return std::string();
    char buffer[1024];
    const int fd = open((proc + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    const ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got <= 0)
        return std::string();
    buffer[got] = '\0';
    // The name in parentheses may hold spaces: count fields after its end.
    const char *field = std::strrchr(buffer, ')');
    if (!field)
        return std::string();
    // The ')' ends field 2, so the first step finds the space before field 3 and the twentieth,
    // with i = 21, the one before field 22, the start time.
    for (int i = 2; i < 22 && field; ++i)
        field = std::strchr(field + 1, ' ');
    if (!field)
        return std::string();
    const unsigned long long started = std::strtoull(field + 1, nullptr, 10);
    return std::to_string(program.st_dev) + ":" + std::to_string(program.st_ino) + ":" + std::to_string(started);
}

// A client may vanish before its reply: MSG_NOSIGNAL keeps that from raising SIGPIPE in the
// reporter, and MSG_DONTWAIT keeps a client that does not read from stalling the server thread.
void acknowledge(int fd, bool written)
{
    Protocol::Acknowledgement reply{};
    reply.header = Protocol::headerFor<Protocol::Acknowledgement>(Protocol::AcknowledgementMessage);
    reply.dumpWritten = written ? 1 : 0;
    send(fd, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

bool preparePrivateFolder(const std::string &folder, std::string &error)
{
    if (!makeFolder(folder)) {
        error = "cannot create '" + folder + "': " + errorText();
        return false;
    }
    struct stat status
    { };
    // lstat() does not follow a symbolic link, so a link placed at this path fails the folder test
    // below even if its target is a suitable folder.
    if (lstat(folder.c_str(), &status) != 0) {
        error = "cannot inspect '" + folder + "': " + errorText();
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        error = "'" + folder + "' is not a folder of this user";
        return false;
    }
    // A folder of this user with wider rights is tightened, and refused just when that fails: 0750
    // & 077 leaves 050, so chmod runs. It comes after the type and owner checks because chmod
    // would follow a link.
    if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        error = "cannot make '" + folder + "' private: " + errorText();
        return false;
    }
    return true;
}

// Stores the arguments and derives the paths; nothing is opened before Start(). m_lockPath is
// built from m_socketPath, so m_socketPath must stay declared ahead of it in the class. The
// context pointers are not owned and must outlive the server thread.
CrashGenerationServer::CrashGenerationServer(const std::string &pipeName, OnClientConnectedCallback connectCallback,
                                             void *connectContext, OnClientDumpRequestCallback dumpCallback,
                                             void *dumpContext, OnClientExitedCallback exitCallback, void *exitContext,
                                             OnClientUploadRequestCallback uploadCallback, void *uploadContext,
                                             bool generateDumps, const std::string &dumpPath)
    : m_pipeName(pipeName)
    , m_socketPath(Protocol::socketPath(pipeName))
    , m_lockPath(m_socketPath + ".lock")
    , m_dumpPath(dumpPath)
    , m_generateDumps(generateDumps)
    , m_connectCallback(connectCallback)
    , m_connectContext(connectContext)
    , m_dumpCallback(dumpCallback)
    , m_dumpContext(dumpContext)
    , m_exitCallback(exitCallback)
    , m_exitContext(exitContext)
    , m_uploadCallback(uploadCallback)
    , m_uploadContext(uploadContext)
{
}

// Must not run on the server thread, that is from within a callback, because stop() joins that
// thread.
CrashGenerationServer::~CrashGenerationServer()
{
    stop();
}

bool CrashGenerationServer::Start()
{
    if (m_started)
        return true;
    std::string error;
    // The fallback base below the shared temporary folder may have been made
    // by another user, who could then reach into it: refuse such a base.
    if (Protocol::usesFallbackBase()) {
        const std::string base = Protocol::socketBase();
        // When mkdir fails, isPrivateFolder() is not called and error stays empty, so the message
        // below is built from errno.
        if ((mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) || !Protocol::isPrivateFolder(base, error)) {
            if (error.empty())
                error = "cannot create '" + base + "': " + errorText();
            OBERLINE_LOG(Log::Error, "Crash-dump server: " << error << "; refusing to serve");
            return false;
        }
    }
    if (!preparePrivateFolder(Protocol::socketFolder(), error)) {
        OBERLINE_LOG(Log::Error, "Crash-dump server: " << error);
        return false;
    }
    sockaddr_un address{};
    // The terminating zero must fit too, since size() + 1 bytes are copied below; a path exactly
    // as long as sun_path is therefore refused.
    if (m_socketPath.size() >= sizeof address.sun_path) {
        OBERLINE_LOG(Log::Error, "Crash-dump server: socket path too long: " << m_socketPath);
        return false;
    }

    // The lock decides which of two reporters for the same name serves it;
    // the loser never touches the socket of the winner.
    m_lockFd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0 || flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        OBERLINE_LOG(Log::Error, "Crash-dump server: '" << m_socketPath << "' is already served");
        // m_listenFd is still -1 here, so stop() closes the lock descriptor without unlinking the
        // socket of the server that holds the lock.
        stop();
        return false;
    }
    // A socket file left by a reporter that died is stale now.
    unlink(m_socketPath.c_str());

    // SOCK_SEQPACKET keeps message boundaries, so one recv() in handleMessage() yields one whole
    // request. SOCK_NONBLOCK keeps accept4() from hanging the loop if no connection is left to
    // take.
    m_listenFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || listen(m_listenFd, 8) != 0) {
        OBERLINE_LOG(Log::Error, "Crash-dump server: cannot listen on '" << m_socketPath << "': " << errorText());
        stop();
        return false;
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        stop();
        return false;
    }
    m_started = true;
    m_thread = std::thread(&CrashGenerationServer::serve, this);
    return true;
}

// Also cleans up after a Start() that failed halfway: each step checks whether its resource
// exists, and descriptors are set back to -1, so a second call does nothing.
void CrashGenerationServer::stop()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // An eventfd takes writes of eight bytes. The loop never reads the counter back, so the
        // descriptor stays readable and the wake-up cannot be missed, even if the thread has not
        // reached poll() yet.
        if (::write(m_wakeFd, &one, sizeof one) < 0)
            OBERLINE_LOG(Log::Error, "Crash-dump server: cannot wake the server thread");
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
        // The socket file goes while the lock is still held. Were the lock released first, another
        // reporter could bind the same path in between and lose its socket here.
        unlink(m_socketPath.c_str());
    }
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
        m_wakeFd = -1;
    }
    if (m_lockFd >= 0) {
        close(m_lockFd);
        m_lockFd = -1;
    }
    m_started = false;
}

void CrashGenerationServer::serve()
{
    std::vector<Client> clients;
    bool backingOff = false;
    for (;;) {
        // A full set of clients, or no descriptor left for another, leaves new
        // connections waiting in the queue instead of spinning on them.
        const bool accepting = !backingOff && clients.size() < kMaxClients;
        std::vector<pollfd> waits;
        waits.push_back({m_wakeFd, POLLIN, 0});
        // poll() ignores an entry with a negative descriptor. Keeping the entry instead of leaving
        // it out means that client i is found at index i + 2 whether or not the server is
        // accepting.
        waits.push_back({accepting ? m_listenFd : -1, POLLIN, 0});
        for (const Client &client : clients)
            waits.push_back({client.fd, POLLIN, 0});
        // After a shortage of descriptors or memory the listening socket sits out one wait of at
        // most kAcceptBackoffMs; an event on another descriptor ends it sooner. Otherwise the wait
        // has no time limit.
        const int ready = poll(waits.data(), waits.size(), backingOff ? kAcceptBackoffMs : -1);
        backingOff = false;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            OBERLINE_LOG(Log::Error, "Crash-dump server: wait failed: " << errorText());
            break;
        }
        if (waits[0].revents)
            break;

        if (waits[1].revents & POLLIN) {
            const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) {
                OBERLINE_LOG(Log::Error, "Crash-dump server: cannot accept a client: " << errorText());
                backingOff = true;
            }
            if (fd >= 0) {
                ucred peer{};
                socklen_t length = sizeof peer;
                if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
                    OBERLINE_LOG(Log::Error, "Crash-dump server: refused a client of user " << peer.uid);
                    close(fd);
                } else {
                    Client client;
                    client.fd = fd;
                    client.info.pid = peer.pid;
                    client.info.uid = peer.uid;
                    // Taken at connection time as the reference that later dump requests are
                    // compared with.
                    client.identity = processIdentity(peer.pid);
                    clients.push_back(client);
                    if (m_connectCallback)
                        m_connectCallback(m_connectContext, &clients.back().info);
                }
            }
        }

        // Client entries start at index 2, in the order of `clients`.
        std::vector<size_t> gone;
        // A client accepted in this round has no entry in waits yet: with two earlier clients
        // waits holds 4 entries, the new one has i = 2, and 4 < 4 fails. It is polled from the
        // next round on.
        for (size_t i = 0; i < clients.size() && i + 2 < waits.size(); ++i) {
            const short events = waits[i + 2].revents;
            if (events & POLLIN)
                handleMessage(clients[i]);
            // A hang-up that comes with POLLIN is not final yet, because a last request may still
            // be queued. Once the queue is empty, recv() returns 0 and handleMessage() sets fd to
            // -1, which the second branch picks up.
            if ((events & (POLLHUP | POLLERR | POLLNVAL)) && !(events & POLLIN))
                gone.push_back(i);
            else if (clients[i].fd < 0)
                gone.push_back(i);
        }
        // Erasing from the back keeps the remaining indices valid: for gone = {0, 2}, removing 0
        // first would shift client 2 to index 1.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            Client client = clients[*it];
            clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(*it));
            if (client.fd >= 0)
                close(client.fd);
            if (m_exitCallback)
                m_exitCallback(m_exitContext, &client.info);
        }
    }
    // Clients still connected at shutdown are closed without an exit callback.
    for (const Client &client : clients)
        close(client.fd);
}

void CrashGenerationServer::handleMessage(Client &client)
{
    union
    {
        Protocol::MessageHeader header;
        Protocol::DumpRequest dump;
        Protocol::UploadRequest upload;
        char bytes[sizeof(Protocol::DumpRequest) + 16];
    } message;
    std::memset(&message, 0, sizeof message);
    // MSG_TRUNC returns the packet's true length even if it exceeds the buffer, so an oversized
    // request fails the exact size checks. MSG_DONTWAIT is needed because accepted sockets are
    // blocking.
    const ssize_t got = recv(client.fd, &message, sizeof message, MSG_DONTWAIT | MSG_TRUNC);
    if (got == 0) {
        // The peer closed its end.
        close(client.fd);
        client.fd = -1;
        return;
    }
    if (got < 0)
        return;
    const size_t size = static_cast<size_t>(got);
    const bool wellFormed = size >= sizeof(Protocol::MessageHeader) && message.header.magic == Protocol::kMagic
                            && message.header.version == Protocol::kVersion && message.header.size == size;

    if (wellFormed && message.header.type == Protocol::DumpRequestMessage && size == sizeof(Protocol::DumpRequest)) {
        // The kernel's word on who the client is counts, not the message's.
        if (message.dump.processId != client.info.pid) {
            OBERLINE_LOG(Log::Error, "Crash-dump server: refused a dump request for process "
                                         << message.dump.processId << " from process " << client.info.pid);
            acknowledge(client.fd, false);
            return;
        }
        // A connection asks for one crash; a few more are allowed for a client
        // that retries, not an endless stream of dumps.
        if (++client.dumps > kMaxDumpsPerConnection) {
            OBERLINE_LOG(Log::Error, "Crash-dump server: refused more than "
                                         << kMaxDumpsPerConnection << " dumps from process " << client.info.pid);
            acknowledge(client.fd, false);
            return;
        }
        // The id is the one that connected, but the program behind it may
        // have changed since (an exec): such a process is not dumped.
        const std::string identity = processIdentity(client.info.pid);
        if (identity.empty() || identity != client.identity) {
            OBERLINE_LOG(Log::Error, "Crash-dump server: process " << client.info.pid
                                                                   << " is no longer the program that connected");
            acknowledge(client.fd, false);
            return;
        }
        bool written = false;
        // With dump generation off, written stays false: the client gets a negative reply and the
        // dump callback is not run.
        if (m_generateDumps) {
            std::string path;
            std::string error;
            written = MinidumpWriter::write(message.dump, m_dumpPath, path, error);
            if (!written)
                OBERLINE_LOG(Log::Error,
                             "Crash-dump server: no minidump of process " << client.info.pid << ": " << error);
            else if (m_dumpCallback)
                m_dumpCallback(m_dumpContext, &client.info, &path);
        }
        // Sent after the callback has returned, so the dump's path is already handed over when the
        // client learns the result.
        acknowledge(client.fd, written);
        return;
    }
    // Unlike a dump request, a valid upload request gets no reply.
    if (wellFormed && message.header.type == Protocol::UploadRequestMessage
        && size == sizeof(Protocol::UploadRequest)) {
        if (m_uploadCallback)
            m_uploadCallback(m_uploadContext, message.upload.crashId);
        return;
    }
    OBERLINE_LOG(Log::Error, "Crash-dump server: ignored a malformed request of " << size << " bytes from process "
                                                                                  << client.info.pid);
    acknowledge(client.fd, false);
}

} // namespace Breakpad
} // namespace Oberline
