#pragma once

// What the crash handler of a client and the reporter's dump server say to
// each other over a SOCK_SEQPACKET Unix socket: one fixed-size record per
// message.

#include <cstdint>
#include <cstdlib>
#include <string>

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

// The private folder of the user's crash sockets: below $XDG_RUNTIME_DIR, else
// below /tmp/runtime-<uid>.
inline std::string socketFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime ? std::string(runtime)
                                           : "/tmp/runtime-" + std::to_string(static_cast<unsigned long>(getuid()));
    return base + "/hueloom-crash";
}

// A pipe name such as "Hueloom.2.2v3.BreakPad" names one socket in that folder.
inline std::string socketPath(const std::string &pipeName)
{
    return socketFolder() + "/" + pipeName;
}

} // namespace Protocol
} // namespace Breakpad
} // namespace Oberline
