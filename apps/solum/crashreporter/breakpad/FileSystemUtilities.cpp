#include "FileSystemUtilities.h"

#include <Paths.h>

namespace Oberline {
namespace Base {

bool FileExists(const std::string &path)
{
    return Exists(path);
}

bool MakeDirectories(const std::string &path, int mode)
{
    (void)mode;
    return CreateDirectories(path);
}

std::string AppendSeparator(const std::string &path)
{
    return AppendBackslash(path);
}

void SplitPath(const std::string &path, std::string *folder, std::string *name)
{
    SplitDirectory(path, folder, name);
}

std::string ParentDirectory(const std::string &path, int levels)
{
    // The root is its own parent, so that climbing stops there.
    std::string folder;
    SplitDirectory(path, &folder, nullptr);
    if (folder == "/" || folder == "\\")
        return folder;
    return ParentPath(path, levels);
}

} // namespace Base
} // namespace Oberline
