#pragma once

#include <cstdint>
#include <string>

namespace Oberline {
namespace Breakpad {

// Hands a crashing process to the crash reporter: a signal handler on an
// alternate stack sends the crash to the reporter's dump server, waits until
// the dump has been written and then lets the signal take its course.
class CrashHandler
{
public:
    // Connects to the server that serves `pipeName` and installs the handler
    // for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP. False when no
    // server answers; nothing is installed then.
    // Also false, with the reason in lastError(), when the socket's folder is
    // not private to this user or the server runs as another user.
    static bool install(const std::string &pipeName);
    // Why the last install() failed; empty after one that succeeded.
    static const std::string &lastError();
    // Restores the earlier handlers and closes the connection.
    static void uninstall();
    static bool isInstalled();
    // Each thread that should be caught on stack overflow needs its own
    // alternate stack; install() sets one up for the calling thread.
    static bool installAlternateStack();
    // Asks the reporter to upload an earlier crash; only forwarded.
    static bool requestUpload(uint32_t crashId);
};

} // namespace Breakpad
} // namespace Oberline
