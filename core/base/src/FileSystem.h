#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Oberline {
namespace Base {

using FileStatus = struct stat;

// File status. Every test is false for an empty path.
// stat() of the path: 0 on success, -1 on failure (an empty path fails).
int StatFile(const std::string &path, FileStatus &status);
bool GetFileStatus(const std::string &path, FileStatus &status);
// Files and folders alike.
bool Exists(const std::string &path);
bool IsFile(const std::string &path);
bool IsDirectory(const std::string &path);
// The size as an unsigned 32-bit value; 0 when the status cannot be read.
uint32_t FileSize(const std::string &path);
bool IsReadable(const std::string &path);
bool IsWritable(const std::string &path);
bool IsReadWrite(const std::string &path);

// Files and folders.
bool MakeDirectory(const std::string &path);
// Creates the folder and every missing parent; folders made before a failure stay.
bool CreateDirectories(const std::string &path);
bool ChangeDirectory(const std::string &path);
bool ChangeMode(const std::string &path, int mode);
// Read and write for the owner only (0600).
bool MakeUserReadWrite(const std::string &path);
bool RemoveFile(const std::string &path);
// Deletes a file or a folder with everything below it; symbolic links are
// removed, never followed.
bool RemoveDirectoryTree(const std::string &path);
// Moves a file, replacing an existing target.
bool MoveOrReplaceFile(const std::string &from, const std::string &to);
// The empty string when the query fails.
std::string CurrentDirectory();
// The absolute form of the path with "." and ".." resolved as text (the path
// need not exist); the empty string for an empty path or a failure.
std::string FullPath(const std::string &path);
// The folder for temporary files with a trailing "/".
std::string TempDirectory();

// Shared libraries. `module` is a handle from LoadLibraryFromPath, or null
// for the executable. On failure `path` receives the error text.
bool ModuleFileName(void *module, std::string &path);
// dlopen() of the path; null on failure or for an empty path.
void *LoadLibraryFromPath(const std::string &path);
// The first folder in which the library loads; null when none.
void *LoadLibraryFromFolders(const std::string &name, const std::vector<std::string> &folders);
void *LoadLibraryFromFolders(const std::string &name, const std::vector<const char *> &folders);

// Directory listing and search. Names come in the order the system lists them.
enum ListFlags
{
    ListFileEntries = 1,
    ListFolderEntries = 2
};
// Bare names of the files (flag 1) and the sub-folders (flag 2, without "."
// and ".."); a folder that cannot be opened yields nothing. Always true.
bool ListDirectory(const std::string &folder, std::vector<std::string> *files, std::vector<std::string> *folders,
                   int flags);
bool ListFiles(const std::string &folder, std::vector<std::string> &files);
// Every name except "." and "..".
bool ListDirectoryEntries(const std::string &folder, std::vector<std::string> &names);
// Appends every name matching the pattern's last part ("*" and "?" wildcards;
// "." and ".." included), joined to the pattern's folder.
bool ListDirectoryPaths(const std::string &pattern, std::vector<std::string> &paths);
// Clears the list, then ListDirectoryPaths in each folder in order.
bool ListDirectoryPathsIn(const std::vector<std::string> &folders, const std::string &pattern,
                          std::vector<std::string> &paths);

using ScanFilter = int (*)(const char *name);
using ScanCompare = int (*)(const void *a, const void *b);
// A null-terminated array of malloc'ed names ("." and ".." included); the
// filter drops names it answers 0 for, `compare` sorts with qsort. `names`
// becomes null when nothing can be listed. The caller frees names and array.
int ScanDirectory(const std::string &folder, char ***names, ScanFilter filter, ScanCompare compare);

// Asked by FindFiles before each folder whether to stop; once it has said
// yes, the search stays stopped.
class FindFilesProgress
{
public:
    virtual ~FindFilesProgress() = default;
    bool stopRequested(const std::vector<std::string> &results, const std::string &extension, bool recursive);

protected:
    virtual bool shouldStop(const std::vector<std::string> &results, const std::string &extension, bool recursive) = 0;

private:
    bool m_stopped = false;
};

enum class FindFilesResult
{
    Names, // bare file names
    Paths // names joined to their folder with "/"
};

// Files whose extension (dot included) equals `extension`, every file when it
// is empty; with `recursive` also below sub-folders (with `skipHidden` not
// those starting with "."). False when the progress object stopped the search.
bool FindFiles(const std::string &folder, std::vector<std::string> &results, const std::string &extension,
               bool recursive, bool skipHidden = false, FindFilesProgress *progress = nullptr,
               FindFilesResult form = FindFilesResult::Names);
// The first regular file called `name` in the folder or below it, depth first.
bool FindFileRecursive(const std::string &folder, const std::string &name, std::string &found);

} // namespace Base
} // namespace Oberline
