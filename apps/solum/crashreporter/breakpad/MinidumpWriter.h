#pragma once

#include "breakpad/CrashProtocol.h"

#include <sys/types.h>

#include <string>

namespace Oberline {
namespace Breakpad {

// Writes a minidump of a live process that has stopped in its crash handler:
// every thread is attached through ptrace for its registers and stack, the
// module list comes from /proc/<pid>/maps, and the Linux /proc streams are
// copied. The crashing thread's context is the one of the signal.
class MinidumpWriter
{
public:
    // Dumps larger than this are refused rather than built.
    static constexpr size_t kMaximumDumpBytes = size_t(64) << 20;
    // Bytes of each thread's stack kept, from just below its stack pointer.
    static constexpr size_t kStackBytes = 64 * 1024;
    // All stacks together: half the limit, which leaves room for the
    // contexts, modules and memory map of a process with many threads.
    static constexpr size_t kStackBudgetBytes = kMaximumDumpBytes / 2;

    // Builds the dump in memory, then writes it into `folder` under a new
    // "<uuid>.dmp" (O_EXCL, O_NOFOLLOW, mode 0600). On failure nothing is
    // left behind and `error` says why.
    static bool write(const Protocol::DumpRequest &request, const std::string &folder, std::string &path,
                      std::string &error);
    // The dump bytes alone.
    static bool build(const Protocol::DumpRequest &request, std::string &dump, std::string &error);
    // Writes bytes to a new file of that name; a partial file is removed.
    static bool writeNewFile(const std::string &path, const std::string &bytes, std::string &error);
};

} // namespace Breakpad
} // namespace Oberline
