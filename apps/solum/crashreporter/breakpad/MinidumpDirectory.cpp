#include "MinidumpDirectory.h"

#include "FileSystemUtilities.h"
#include "Log.h"

#include <cstdlib>

namespace Oberline {
namespace Breakpad {

std::string minidumpDirectory(const std::string &defaultDirectory)
{
    const char *variable = std::getenv("OB_CRASH_DUMP_PATH");
    if (!variable)
        return defaultDirectory;
    const std::string path = variable;
    if (!Base::FileExists(path) && !Base::MakeDirectories(path, 0600)) {
        OBERLINE_LOG(Log::Error, "OB_CRASH_DUMP_PATH is set to non-existent and not creatable path '"
                                     << path << "'. Defaulting to '" << defaultDirectory << "'");
        return defaultDirectory;
    }
    if (!Base::IsDirectory(path)) {
        OBERLINE_LOG(Log::Error, "OB_CRASH_DUMP_PATH exists but is not a directory '" << path << "'. Defaulting to '"
                                                                                      << defaultDirectory << "'");
        return defaultDirectory;
    }
    if (!Base::IsWritable(path)) {
        OBERLINE_LOG(Log::Error, "OB_CRASH_DUMP_PATH exists but cannot be written to '" << path << "'. Defaulting to '"
                                                                                        << defaultDirectory << "'");
        return defaultDirectory;
    }
    return path;
}

} // namespace Breakpad
} // namespace Oberline
