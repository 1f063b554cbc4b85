#pragma once

// The file-system questions of the dump-folder choice, in the base library's
// namespace. Paths are UTF-8 and use "/"; "\\" is accepted when splitting.

#include <FileSystem.h>

#include <string>

namespace Oberline {
namespace Base {

// IsDirectory and IsWritable come from the base library: a non-empty path
// whose status is a folder, and the process's write access (access(2)).

// Files and folders; false for an empty path.
bool FileExists(const std::string &path);
// Creates the folder and every missing parent; the mode is not used. True
// also when nothing was missing; folders made before a failure stay.
bool MakeDirectories(const std::string &path, int mode);
// "/" appended to a non-empty path that does not end with one.
std::string AppendSeparator(const std::string &path);
// Splits at the last separator; either output may be null.
void SplitPath(const std::string &path, std::string *folder, std::string *name);
// The folder part of the path, `levels` folders up.
std::string ParentDirectory(const std::string &path, int levels);

} // namespace Base
} // namespace Oberline
