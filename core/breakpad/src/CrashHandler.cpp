#include "breakpad/CrashHandler.h"

#include "breakpad/CrashProtocol.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <ucontext.h>
#include <unistd.h>

namespace Oberline {
namespace Breakpad {

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// How long a crashing thread waits for the server to finish the dump.
constexpr int kAcknowledgementTimeoutMs = 60000;
constexpr size_t kAlternateStackSize = 256 * 1024;
// How long a starting program waits for a busy server to take its connection.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kConnectRetryMs = 20;

int g_socket = -1;
bool g_installed = false;
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_handling{false};

void restoreHandlers()
{
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool sendAll(const void *data, size_t size)
{
    ssize_t sent;
    do {
        sent = send(g_socket, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

bool waitForAcknowledgement()
{
    pollfd entry{g_socket, POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, kAcknowledgementTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    Protocol::Acknowledgement reply{};
    const ssize_t got = recv(g_socket, &reply, sizeof reply, 0);
    return got == static_cast<ssize_t>(sizeof reply) && reply.header.magic == Protocol::kMagic
           && reply.header.type == Protocol::AcknowledgementMessage;
}

// Runs on the alternate stack: only async-signal-safe calls from here on.
void onSignal(int signalNumber, siginfo_t *info, void *context)
{
    if (!g_handling.exchange(true)) {
        // The server must be able to read this process.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);

        Protocol::DumpRequest request;
        std::memset(&request, 0, sizeof request);
        request.header = Protocol::headerFor<Protocol::DumpRequest>(Protocol::DumpRequestMessage);
        request.processId = static_cast<int32_t>(getpid());
        request.threadId = static_cast<int32_t>(syscall(SYS_gettid));
        request.signalNumber = signalNumber;
        request.signalCode = info ? info->si_code : 0;
        request.faultAddress = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
#if defined(__x86_64__)
        if (const auto *user = static_cast<const ucontext_t *>(context)) {
            request.hasRegisters = 1;
            for (int i = 0; i < Protocol::kGeneralRegisterCount; ++i)
                request.generalRegisters[i] = static_cast<uint64_t>(user->uc_mcontext.gregs[i]);
            if (user->uc_mcontext.fpregs) {
                request.hasFloatingPointState = 1;
                std::memcpy(request.floatingPointState, user->uc_mcontext.fpregs, Protocol::kFloatingPointStateSize);
            }
        }
#else
        (void)context;
#endif
        if (sendAll(&request, sizeof request))
            waitForAcknowledgement();
    }

    // Let the signal end the process as it would have without us.
    restoreHandlers();
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigaction(signalNumber, &fallback, nullptr);
    // A fault repeats when the instruction runs again; a sent signal does not.
    if (!info || info->si_code <= 0 || signalNumber == SIGABRT)
        syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signalNumber);
}

std::string &lastErrorText()
{
    static std::string text;
    return text;
}

// A socket of the user's crash folder, served by a process of this user, or
// -1 with the reason. The folders are checked first: in a folder that someone
// else can write to, another user could have bound the socket; the peer's
// credentials are checked too, before anything is sent or tracing allowed.
int connectToServer(const std::string &pipeName, std::string &error)
{
    if (Protocol::usesFallbackBase() && !Protocol::isPrivateFolder(Protocol::socketBase(), error))
        return -1;
    if (!Protocol::isPrivateFolder(Protocol::socketFolder(), error))
        return -1;
    const std::string path = Protocol::socketPath(pipeName);
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        error = "socket path too long: " + path;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return -1;
    }
    // A server whose queue is full refuses at once instead of blocking the
    // start of the program: retry for a bounded time only.
    int waited = 0;
    while (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EAGAIN && errno != EINTR) {
            error = "cannot connect to '" + path + "': " + std::strerror(errno);
            close(fd);
            return -1;
        }
        if (waited >= kConnectTimeoutMs) {
            error = "the crash-dump server at '" + path + "' does not answer";
            close(fd);
            return -1;
        }
        poll(nullptr, 0, kConnectRetryMs);
        waited += kConnectRetryMs;
    }
    ucred server{};
    socklen_t length = sizeof server;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &server, &length) != 0 || server.uid != getuid()) {
        error = "'" + path + "' is served by user " + std::to_string(static_cast<unsigned long>(server.uid))
                + ", not by this user";
        close(fd);
        return -1;
    }
    // The handler's sends and its wait for the acknowledgement block.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

const std::string &CrashHandler::lastError()
{
    return lastErrorText();
}

bool CrashHandler::installAlternateStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
        && current.ss_size >= kAlternateStackSize)
        return true;
    // Kept for the life of the thread.
    void *memory = ::operator new(kAlternateStackSize, std::nothrow);
    if (!memory)
        return false;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackSize;
    return sigaltstack(&stack, nullptr) == 0;
}

bool CrashHandler::install(const std::string &pipeName)
{
    if (g_installed)
        return true;
    lastErrorText().clear();
    const int fd = connectToServer(pipeName, lastErrorText());
    if (fd < 0)
        return false;
    // Where tracing is restricted to ancestors, allow the server explicitly;
    // connectToServer made sure that it is this user's.
    ucred server{};
    socklen_t length = sizeof server;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &server, &length) == 0 && server.pid > 0)
        prctl(PR_SET_PTRACER, static_cast<unsigned long>(server.pid), 0, 0, 0);
    g_socket = fd;
    installAlternateStack();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaddset(&action.sa_mask, kSignals[i]);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
    return true;
}

void CrashHandler::uninstall()
{
    if (!g_installed)
        return;
    restoreHandlers();
    close(g_socket);
    g_socket = -1;
    g_installed = false;
}

bool CrashHandler::isInstalled()
{
    return g_installed;
}

bool CrashHandler::requestUpload(uint32_t crashId)
{
    if (!g_installed)
        return false;
    Protocol::UploadRequest request{};
    request.header = Protocol::headerFor<Protocol::UploadRequest>(Protocol::UploadRequestMessage);
    request.crashId = crashId;
    return sendAll(&request, sizeof request);
}

} // namespace Breakpad
} // namespace Oberline
