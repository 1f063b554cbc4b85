#pragma once

// What the crash handler of a client and the reporter's dump server say to
// each other over a SOCK_SEQPACKET Unix socket: one fixed-size record per
// message.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include <unistd.h>

namespace Oberline {
namespace Breakpad {
namespace Protocol {

constexpr uint32_t kMagic = 0x5243424f; // "OBCR"
constexpr uint32_t kVersion = 1;

enum MessageType : uint32_t
{
    DumpRequestMessage = 1,
    UploadRequestMessage = 2,
    AcknowledgementMessage = 3
};

struct MessageHeader
{
    uint32_t magic;
    uint32_t version;
    uint32_t type;
    uint32_t size; // of the whole record
};

// The x86-64 general registers in the order of ucontext's gregs, and the
// FXSAVE area, as they were when the signal arrived.
constexpr int kGeneralRegisterCount = 23;
constexpr int kFloatingPointStateSize = 512;

struct DumpRequest
{
    MessageHeader header;
    int32_t processId;
    int32_t threadId;
    int32_t signalNumber;
    int32_t signalCode;
    uint64_t faultAddress;
    uint32_t hasRegisters;
    uint32_t hasFloatingPointState;
    uint64_t generalRegisters[kGeneralRegisterCount];
    uint8_t floatingPointState[kFloatingPointStateSize];
};

struct UploadRequest
{
    MessageHeader header;
    uint32_t crashId;
    uint32_t reserved;
};

struct Acknowledgement
{
    MessageHeader header;
    int32_t dumpWritten;
    int32_t reserved;
};

template <class Message>
MessageHeader headerFor(MessageType type)
{
    return MessageHeader{kMagic, kVersion, type, static_cast<uint32_t>(sizeof(Message))};
}

// The base of the user's crash sockets: $XDG_RUNTIME_DIR, else, as Qt falls
// back, runtime-<uid> in the temporary folder ($TMPDIR or /tmp). Only the
// fallback can be made by someone else, so only it is checked before use.
inline bool usesFallbackBase()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return !(runtime && *runtime);
}

inline std::string socketBase()
{
    if (!usesFallbackBase())
        return std::getenv("XDG_RUNTIME_DIR");
    const char *temporary = std::getenv("TMPDIR");
    const std::string folder = temporary && *temporary ? std::string(temporary) : std::string("/tmp");
    return folder + "/runtime-" + std::to_string(static_cast<unsigned long>(getuid()));
}

// The private folder of the user's crash sockets.
inline std::string socketFolder()
{
    return socketBase() + "/hueloom-crash";
}

// A folder that another user could put a socket in is no place to report to:
// it must be a real folder (not a link) of this user that only the user may
// write to. False with the reason otherwise (also when it does not exist).
inline bool isPrivateFolder(const std::string &folder, std::string &error)
{
    struct stat status
    { };
    if (lstat(folder.c_str(), &status) != 0) {
        error = "cannot inspect '" + folder + "': " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        error = "'" + folder + "' is not a folder of this user";
        return false;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = "'" + folder + "' is writable by other users";
        return false;
    }
    return true;
}

// A pipe name such as "Hueloom.2.2v3.BreakPad" names one socket in that folder.
inline std::string socketPath(const std::string &pipeName)
{
    return socketFolder() + "/" + pipeName;
}

} // namespace Protocol
} // namespace Breakpad
} // namespace Oberline
