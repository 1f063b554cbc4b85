/*
 * Answers questions about folders, user, processor, errors and the running process from POSIX
 * calls and the environment. The program-folder getters go through a RememberedFolder, whose
 * mutex-guarded value is the state kept between calls. User lookups share userEntry, and both
 * errno functions share systemErrorText, which hides the two forms of strerror_r. Failures become
 * a fallback, an empty string or false, except in GetFullExecutablePath, which throws.
 */
#include "SystemInfo.h"

#include "FileSystem.h"
#include "OSException.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace Oberline {
namespace Base {

namespace {

const char kProgramFolder[] = "/opt";
const char kProgramFolderFallback[] = "/opt/";
const char kSharedDataFallback[] = "/usr/local/share/";

// stat follows symbolic links, so a link to a folder counts; a failed stat, whatever its cause,
// reads as "no folder".
bool isDirectory(const char *path)
{
    struct stat status
    { };
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Remembers a folder once a query succeeds; until then every call asks again.
class RememberedFolder
{
public:
    std::string get(const char *folder, const char *fallback)
    {
        // Held over the check, the query and the store, so no thread reads m_value while another
        // assigns it.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Empty stands for "not found yet". Once filled, the value stays for the life of the
        // process, even if the folder is removed later.
        if (!m_value.empty())
            return m_value;
        // The fallback is returned without being stored, so a folder created later is still picked
        // up.
        if (!isDirectory(folder))
            return fallback;
        m_value = folder;
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::string m_value;
};

RememberedFolder &programFiles()
{
    // Constructed on the first call, thread-safely, so it is ready even for callers that run
    // during static initialization.
    static RememberedFolder folder;
    return folder;
}

RememberedFolder &programFilesX86()
{
    static RememberedFolder folder;
    return folder;
}

// glibc's strerror_r comes in two forms; either answers null when the number has no text.
[[maybe_unused]] const char *errorTextOf(int result, const char *buffer, int /*errorNumber*/)
{
    return result == 0 ? buffer : nullptr;
}

// The return type of strerror_r picks the overload at compile time: int takes the one above, char
// * this one. The GNU form may answer with a string outside the buffer, so its returned pointer is
// what counts.
[[maybe_unused]] const char *errorTextOf(const char *result, const char * /*buffer*/, int errorNumber)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    // The GNU form invents "Unknown error N" instead of failing.
    if (!strerrordesc_np(errorNumber))
        return nullptr;
#else
    (void)errorNumber;
#endif
    return result;
}

// The result may point into `buffer`, so use or copy it while the buffer lives.
const char *systemErrorText(int errorNumber, char *buffer, size_t size)
{
    buffer[0] = '\0';
    return errorTextOf(strerror_r(errorNumber, buffer, size), buffer, errorNumber);
}

// The strings in `entry` point into `storage`; the caller must keep both alive and leave `storage`
// unresized while reading them.
bool userEntry(passwd &entry, std::vector<char> &storage)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit.
    storage.resize(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd *result = nullptr;
    for (;;) {
        const int rc = getpwuid_r(geteuid(), &entry, storage.data(), storage.size(), &result);
        // ERANGE means the buffer was too small. Starting from 16384, six doublings reach 1048576
        // bytes, where the retries end.
        if (rc == ERANGE && storage.size() < (1u << 20)) {
            storage.resize(storage.size() * 2);
            continue;
        }
        // A return code of 0 with a null result means the user has no entry.
        return rc == 0 && result != nullptr;
    }
}

} // namespace

std::string GetProgramFilesPath()
{
    return programFiles().get(kProgramFolder, kProgramFolderFallback);
}

std::string GetProgramFilesX86Path()
{
    return programFilesX86().get(kProgramFolder, kProgramFolderFallback);
}

std::string GetNativeProgramFilesPath()
{
    return GetProgramFilesPath();
}

std::string GetProgramDataPath()
{
    std::string dirs;
    if (GetEnvironmentValue("XDG_DATA_DIRS", dirs)) {
        size_t start = 0;
        // After a trailing colon `start` equals the size; `end` then equals `start`, and the entry
        // is skipped as empty. "share::/usr/share" skips "share" and the empty entry and gives
        // "/usr/share".
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            // Only absolute entries count, as XDG asks.
            if (end > start && dirs[start] == '/')
                return dirs.substr(start, end - start);
            start = end + 1;
        }
    }
    return kSharedDataFallback;
}

std::string GetHomePath()
{
    std::string home;
    // An empty HOME counts as unset and falls through to the user database.
    if (GetEnvironmentValue("HOME", home) && !home.empty())
        return home;
    passwd entry{};
    std::vector<char> storage;
    if (userEntry(entry, storage) && entry.pw_dir)
        return entry.pw_dir;
    return std::string();
}

std::string GetCurrentUserName()
{
    passwd entry{};
    std::vector<char> storage;
    if (userEntry(entry, storage) && entry.pw_name)
        return entry.pw_name;
    return std::string();
}

bool IsWindowsXP()
{
    return false;
}

bool IsWindowsVistaOrLater()
{
    return false;
}

bool IsNative64Bit()
{
    utsname info{};
    if (uname(&info) != 0)
        return false;
    // An exact match: other 64-bit machines, such as "aarch64", give false.
    return std::strcmp(info.machine, "x86_64") == 0;
}

bool GetEnvironmentValue(const std::string &name, std::string &value)
{
    // A variable's name cannot be empty or contain '=', so such names are refused before the
    // lookup.
    if (name.empty() || name.find('=') != std::string::npos)
        return false;
    const char *found = std::getenv(name.c_str());
    if (!found)
        return false;
    value = found;
    return true;
}

std::string GetErrnoText(int32_t errorNumber)
{
    char buffer[1024];
    const char *text = systemErrorText(errorNumber, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("Unknown");
}

std::string GetLastErrorText()
{
    // Saved first, because the calls below may change errno themselves.
    const int errorNumber = errno;
    char buffer[1024];
    const char *text = systemErrorText(errorNumber, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("(unknown)");
}

void SleepMilliseconds(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int32_t GetCurrentProcessIdentifier()
{
    return static_cast<int32_t>(getpid());
}

std::string GetFullExecutablePath()
{
    std::string path;
    if (ModuleFileName(nullptr, path))
        return path;
    // On failure the path holds the error text.
    OBERLINE_THROW(Exceptions::OSException(path));
}

} // namespace Base
} // namespace Oberline
