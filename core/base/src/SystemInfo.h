#pragma once

#include <cstdint>
#include <string>

namespace Oberline {
namespace Base {

// Folder for installed programs ("/opt"); remembered after the first
// successful query, "/opt/" while the query fails.
std::string GetProgramFilesPath();
// There is no separate 32-bit program folder here: the same folder, remembered on its own.
std::string GetProgramFilesX86Path();
std::string GetNativeProgramFilesPath();
// Data shared by all users: the first folder of XDG_DATA_DIRS, queried on
// every call; "/usr/local/share/" when none is set.
std::string GetProgramDataPath();
// The user's home folder, or the empty string.
std::string GetHomePath();
// The name of the (effective) user running the process, or the empty string.
std::string GetCurrentUserName();

// Windows version predicates: always false on this system.
bool IsWindowsXP();
bool IsWindowsVistaOrLater();
// True when the machine's processor architecture is x86-64.
bool IsNative64Bit();

// True with the value stored when the variable is set (possibly empty);
// false with `value` untouched otherwise.
bool GetEnvironmentValue(const std::string &name, std::string &value);

// The C library's text for an errno value, or "Unknown".
std::string GetErrnoText(int32_t errorNumber);
// The text for the calling thread's last error (errno), or "(unknown)".
// Call it before anything else that may change errno.
std::string GetLastErrorText();

void SleepMilliseconds(uint32_t milliseconds);
int32_t GetCurrentProcessIdentifier();

// The running executable's full path; throws Exceptions::OSException on failure.
std::string GetFullExecutablePath();

} // namespace Base
} // namespace Oberline
