// A client program for the crash reporter's tests: it installs the crash
// handler and then crashes, exits, or speaks the protocol in odd ways.
#include "breakpad/CrashHandler.h"
#include "breakpad/CrashProtocol.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Oberline::Breakpad;

namespace {

// The server may still be starting: try for a while.
bool installHandler(const std::string &pipe)
{
    // 200 tries with 50 ms between them give the server about ten seconds.
    for (int i = 0; i < 200; ++i) {
        if (CrashHandler::install(pipe))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int connectRaw(const std::string &pipe)
{
    const std::string path = Protocol::socketPath(pipe);
    for (int i = 0; i < 200; ++i) {
        // A SOCK_SEQPACKET socket keeps message boundaries: one send arrives as one message, and
        // one recv takes one reply.
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and the last byte left alone, so the path stays terminated; a
        // longer one is cut off.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Fields not set here stay zero. The process is a parameter so that a request can also name one
// other than the sender.
Protocol::DumpRequest dumpRequest(int processId)
{
    Protocol::DumpRequest request{};
    request.header = Protocol::headerFor<Protocol::DumpRequest>(Protocol::DumpRequestMessage);
    request.processId = processId;
    request.threadId = static_cast<int>(syscall(SYS_gettid));
    request.signalNumber = 11;
    return request;
}

// Blocks until a reply comes or the connection ends. An "ack -1" in the output thus means that no
// complete reply came, while "ack 0" is a reply with dumpWritten at 0.
int awaitAcknowledgement(int fd)
{
    Protocol::Acknowledgement reply{};
    if (recv(fd, &reply, sizeof reply, 0) != static_cast<ssize_t>(sizeof reply))
        return -1;
    return reply.dumpWritten;
}

std::atomic<bool> g_release{false};

// Uses about a kilobyte of stack per level, then waits until the process ends.
void descend(int levels, std::atomic<int> &deep)
{
    // Being volatile, the array is really kept on the stack. A start at 160 gives 161 frames, at
    // least 164,864 bytes.
    volatile char frame[1024];
    frame[0] = static_cast<char>(levels);
    if (levels > 0) {
        descend(levels - 1, deep);
    } else {
        ++deep;
        // Nothing sets it: the crash of the main thread ends the process.
        while (!g_release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Work after the recursive call keeps it from becoming a jump that reuses the frame.
    frame[1] = frame[0];
}

} // namespace

// The exit code tells how far a run came: 2 for wrong usage or an unknown mode, 3 when the server
// was not reached, 4 from die-mid-request, 5 when the other program could not be started, 6 when
// the greeting got an unexpected answer. An unknown mode is noticed after connecting, so without a
// server it gives 3.
int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <mode> <pipe name> [argument]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string pipe = argv[2];
    const std::string argument = argc == 4 ? argv[3] : "";

    if (mode == "dump-on-fd") {
        // Started by exec-before-dump: the connection is the old program's.
        const int fd = std::atoi(argument.c_str());
        // exec keeps the process id, so the request names the same process that opened the
        // connection.
        const Protocol::DumpRequest request = dumpRequest(getpid());
        // With MSG_NOSIGNAL a closed connection makes send fail and not end the client by SIGPIPE;
        // the missing reply then shows as -1.
        send(fd, &request, sizeof request, MSG_NOSIGNAL);
        std::printf("ack %d\n", awaitAcknowledgement(fd));
        return 0;
    }
    if (mode == "deep-threads") {
        // Many threads, each deep in its stack, then a crash of the main one.
        if (!installHandler(pipe))
            return 3;
        const int count = std::atoi(argument.c_str());
        std::atomic<int> deep{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&deep] { descend(160, deep); });
        // The crash waits until each thread is at the bottom of its recursion, so all the stacks
        // are deep by then.
        while (deep.load() < count)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::printf("connected\n");
        // Output to a pipe is buffered and a crash does not flush it, so the line must go out now.
        std::fflush(stdout);
        volatile int *nowhere = nullptr;
        *nowhere = 1;
        return 0;
    }

    if (mode == "crash" || mode == "abort" || mode == "exit" || mode == "upload-request") {
        if (!installHandler(pipe)) {
            std::fprintf(stderr, "no crash reporter\n");
            return 3;
        }
        // Printed once the handler is in place, so whoever reads the line knows that what follows
        // happens with it installed.
        std::printf("connected\n");
        std::fflush(stdout);
        if (mode == "crash") {
            volatile int *nowhere = nullptr;
            *nowhere = 1;
        } else if (mode == "abort") {
            std::abort();
        } else if (mode == "upload-request") {
            CrashHandler::requestUpload(42);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return 0;
    }

    // The modes from here on install no handler and write the protocol's messages by hand.
    const int fd = connectRaw(pipe);
    if (fd < 0)
        return 3;
    if (mode == "dump-many") {
        for (int i = 0; i < 5; ++i) {
            const Protocol::DumpRequest request = dumpRequest(getpid());
            send(fd, &request, sizeof request, MSG_NOSIGNAL);
            std::printf("ack %d\n", awaitAcknowledgement(fd));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } else if (mode == "exec-before-dump") {
        // Any answer shows that the server has taken the connection; then
        // another program takes over the process and its connection.
        const char hello[] = "hello";
        send(fd, hello, sizeof hello, MSG_NOSIGNAL);
        // The greeting is no valid request, so the expected answer is a full reply with
        // dumpWritten at 0.
        if (awaitAcknowledgement(fd) != 0)
            return 6;
        // The socket was opened with SOCK_CLOEXEC and closes at exec; a descriptor from dup does
        // not carry that flag and survives. Its number goes to the new program as text.
        const int kept = dup(fd);
        const std::string number = std::to_string(kept);
        // The argument is the path of the program to start, given also as its argv[0]. It then
        // sees four arguments, as main requires; execl returns only when it fails.
        execl(argument.c_str(), argument.c_str(), "dump-on-fd", pipe.c_str(), number.c_str(),
              static_cast<char *>(nullptr));
        return 5;
    } else if (mode == "dump-twice") {
        for (int i = 0; i < 2; ++i) {
            const Protocol::DumpRequest request = dumpRequest(getpid());
            send(fd, &request, sizeof request, MSG_NOSIGNAL);
            std::printf("ack %d\n", awaitAcknowledgement(fd));
            // Dumps are named by time as well as chance: keep them apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } else if (mode == "malformed") {
        // Three bad messages on one connection, each sent after the wait for the previous answer:
        // bytes that are no request, a request 8 bytes too short, and one of full size that names
        // process 1 and not the sender.
        const char garbage[] = "garbage";
        send(fd, garbage, sizeof garbage, MSG_NOSIGNAL);
        std::printf("ack %d\n", awaitAcknowledgement(fd));
        Protocol::DumpRequest shortened = dumpRequest(getpid());
        send(fd, &shortened, sizeof shortened - 8, MSG_NOSIGNAL);
        std::printf("ack %d\n", awaitAcknowledgement(fd));
        const Protocol::DumpRequest foreign = dumpRequest(1);
        send(fd, &foreign, sizeof foreign, MSG_NOSIGNAL);
        std::printf("ack %d\n", awaitAcknowledgement(fd));
    } else if (mode == "die-mid-request") {
        const Protocol::DumpRequest request = dumpRequest(getpid());
        send(fd, &request, sizeof request, MSG_NOSIGNAL);
        // Ends at once without reading the answer, so the server may find the process gone while
        // it handles the request.
        _exit(4);
    } else {
        return 2;
    }
    std::fflush(stdout);
    close(fd);
    return 0;
}
