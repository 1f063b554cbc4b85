/*
 * Wraps POSIX file, folder and dynamic loader calls behind functions that take std::string paths
 * and tell failure through their answer. Exists, IsFile, IsDirectory and FileSize go through
 * StatFile, which refuses an empty path and judges a symbolic link by its target. The listings
 * share forEachEntry, while ScanDirectory reads the folder itself because it hands out a C array.
 * The recursive searches build on ListDirectory and pass one set of visited folder identities
 * down, so links cannot lead them into the same folder again.
 */
#include "FileSystem.h"

#include "Paths.h"
#include "SystemInfo.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <ftw.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

namespace Oberline {
namespace Base {

namespace {

using FolderIdentity = std::pair<dev_t, ino_t>;

// Lists a folder; `handle` gets every name with whether it is a folder
// (symbolic links count as what they point to).
template <class Handle>
bool forEachEntry(const std::string &folder, Handle handle)
{
    if (folder.empty())
        return false;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return false;
    // The entry belongs to the directory stream and may be overwritten by the next readdir, so
    // `handle` has to copy a name it wants to keep.
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems report no type, and a link's own type says nothing about its target,
        // so both cases need stat. A broken link fails it and counts as a file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status
            { };
            isFolder = stat(JoinPath(folder, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        handle(name, isFolder);
    }
    closedir(dir);
    return true;
}

bool isDotOrDotDot(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A folder reached twice through symbolic links is searched once, so link
// cycles cannot make a search run away.
bool firstVisit(const std::string &folder, std::set<FolderIdentity> &visited)
{
    struct stat status
    { };
    // A folder whose status cannot be read is refused just like one seen before. Device and inode
    // are needed together, since inode numbers repeat across file systems.
    if (stat(folder.c_str(), &status) != 0)
        return false;
    return visited.insert(FolderIdentity(status.st_dev, status.st_ino)).second;
}

bool findFilesIn(const std::string &folder, std::vector<std::string> &results, const std::string &extension,
                 bool recursive, bool skipHidden, FindFilesProgress *progress, FindFilesResult form,
                 std::set<FolderIdentity> &visited)
{
    // Asked once per folder, before it is read. The false travels up through all levels, and what
    // was found so far stays in `results`.
    if (progress && progress->stopRequested(results, extension, recursive))
        return false;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // The answer is not looked at: a folder that cannot be opened leaves both lists empty and the
    // search goes on.
    ListDirectory(folder, &files, &folders, ListFileEntries | ListFolderEntries);
    for (const std::string &file : files) {
        if (extension.empty() || ExtensionOf(file, '.') == extension)
            results.push_back(form == FindFilesResult::Names ? file : JoinPath(folder, file, "/"));
    }
    if (!recursive)
        return true;
    for (const std::string &sub : folders) {
        // Applies to subfolders alone; files whose names start with a point are still reported.
        if (skipHidden && !sub.empty() && sub[0] == '.')
            continue;
        const std::string path = JoinPath(folder, sub, "/");
        if (!firstVisit(path, visited))
            continue;
        if (!findFilesIn(path, results, extension, recursive, skipHidden, progress, form, visited))
            return false;
    }
    return true;
}

bool findFileIn(const std::string &folder, const std::string &name, std::string &found,
                std::set<FolderIdentity> &visited)
{
    // The folder's own file is tried before its subfolders. After that the search goes deep first,
    // so a match far down in one subfolder wins over one directly in a later sibling.
    const std::string candidate = JoinPath(folder, name, "/");
    if (IsFile(candidate)) {
        found = candidate;
        return true;
    }
    std::vector<std::string> folders;
    ListDirectory(folder, nullptr, &folders, ListFolderEntries);
    for (const std::string &sub : folders) {
        const std::string path = JoinPath(folder, sub, "/");
        if (firstVisit(path, visited) && findFileIn(path, name, found, visited))
            return true;
    }
    return false;
}

int removeEntry(const char *path, const struct stat *, int, FTW *)
{
    // A non-zero answer ends the nftw walk, so the first entry that cannot be removed stops the
    // removal.
    return remove(path) == 0 ? 0 : -1;
}

std::string readExecutableLink(bool &ok)
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            break;
        // readlink neither terminates its result nor tells that it was cut, so a length equal to
        // the buffer size may be a cut path. The buffer then doubles, from 4096 to 8192 and so on,
        // and the link is read again.
        if (static_cast<size_t>(length) < buffer.size()) {
            ok = true;
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        // At 1 MiB the search for a size ends. The last readlink succeeded and left no error, so
        // errno is set by hand for the caller's error text.
        if (buffer.size() >= (1u << 20)) {
            errno = ENAMETOOLONG;
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    ok = false;
    return std::string();
}

} // namespace

int StatFile(const std::string &path, FileStatus &status)
{
    // Answers as a failed stat does, but without setting errno.
    if (path.empty())
        return -1;
    return stat(path.c_str(), &status);
}

bool GetFileStatus(const std::string &path, FileStatus &status)
{
    return StatFile(path, status) == 0;
}

bool Exists(const std::string &path)
{
    FileStatus status{};
    return GetFileStatus(path, status);
}

bool IsFile(const std::string &path)
{
    FileStatus status{};
    return GetFileStatus(path, status) && S_ISREG(status.st_mode);
}

bool IsDirectory(const std::string &path)
{
    FileStatus status{};
    return GetFileStatus(path, status) && S_ISDIR(status.st_mode);
}

uint32_t FileSize(const std::string &path)
{
    FileStatus status{};
    // 0 stands for an empty file as well as for a status that cannot be read; Exists tells them
    // apart.
    if (!GetFileStatus(path, status))
        return 0;
    return static_cast<uint32_t>(status.st_size);
}

bool IsReadable(const std::string &path)
{
    // access judges by the real user and group, not the effective ones, here and in the two checks
    // below.
    return !path.empty() && access(path.c_str(), R_OK) == 0;
}

bool IsWritable(const std::string &path)
{
    return !path.empty() && access(path.c_str(), W_OK) == 0;
}

bool IsReadWrite(const std::string &path)
{
    return !path.empty() && access(path.c_str(), R_OK | W_OK) == 0;
}

bool MakeDirectory(const std::string &path)
{
    // The process's umask narrows 0777. A folder that already exists gives false, unlike in
    // CreateDirectories.
    return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

bool CreateDirectories(const std::string &path)
{
    std::string current = path;
    ToForwardSlashes(current);
    current = AppendBackslash(current);

    // Filled from the deepest folder upwards until one exists, then created in reverse, since
    // mkdir needs the parent in place. With "/a" present and "/a/b/c" wanted, "/a/b" is made
    // before "/a/b/c".
    std::vector<std::string> missing;
    while (!current.empty() && !Exists(current)) {
        missing.push_back(current);
        const std::string parent = ParentPath(current, 1);
        // Ends the climb where ParentPath gets no further, which would otherwise loop forever.
        if (parent.empty() || parent == current)
            break;
        current = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Folders made before the failure are left in place.
        if (mkdir(it->c_str(), 0777) != 0)
            return false;
    }
    return true;
}

bool ChangeDirectory(const std::string &path)
{
    return !path.empty() && chdir(path.c_str()) == 0;
}

bool ChangeMode(const std::string &path, int mode)
{
    return !path.empty() && chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool MakeUserReadWrite(const std::string &path)
{
    // Group and others lose all access, and the owner's execute bit goes too.
    return ChangeMode(path, 0600);
}

bool RemoveFile(const std::string &path)
{
    // remove also deletes a folder, provided it is empty.
    return !path.empty() && remove(path.c_str()) == 0;
}

bool RemoveDirectoryTree(const std::string &path)
{
    if (path.empty())
        return false;
    // FTW_DEPTH delivers a folder after its contents, when it is empty and can be removed.
    // FTW_PHYS keeps the walk from following links, so a link goes but its target stays. 16 limits
    // the folders held open at once. After a failure, entries already removed stay gone.
    return nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool MoveOrReplaceFile(const std::string &from, const std::string &to)
{
    // Both paths have to be on one file system; rename fails across two.
    if (from.empty() || to.empty())
        return false;
    // rename() replaces the target atomically.
    return rename(from.c_str(), to.c_str()) == 0;
}

std::string CurrentDirectory()
{
    // With a null buffer and size 0, glibc allocates a string of the needed length, which has to
    // be freed here.
    char *cwd = getcwd(nullptr, 0);
    if (!cwd)
        return std::string();
    std::string result(cwd);
    std::free(cwd);
    return result;
}

std::string FullPath(const std::string &path)
{
    if (path.empty())
        return std::string();
    std::string absolute = path;
    if (absolute[0] != '/') {
        const std::string cwd = CurrentDirectory();
        if (cwd.empty())
            return std::string();
        absolute = cwd + "/" + absolute;
    }
    // Resolved as text, so the path need not exist and links are not followed. With "/a/b" as
    // current folder, "../x/./y/" gives the parts a and b, drops b for "..", adds x and y, and
    // ends as "/a/x/y/".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root has nothing to drop and is ignored.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string &part : parts)
        result += "/" + part;
    // Answered before the closing slash is added, so the root does not become "//".
    if (result.empty())
        return "/";
    // Splitting lost the closing slash, so the path as given is asked for it.
    if (path.back() == '/')
        result += "/";
    return result;
}

std::string TempDirectory()
{
    std::string folder;
    // A variable that is set but empty counts as unset. A relative one is resolved by FullPath
    // against the current folder.
    if (!GetEnvironmentValue("TMPDIR", folder) || folder.empty())
        folder = "/tmp";
    return AppendBackslash(FullPath(folder));
}

bool ModuleFileName(void *module, std::string &path)
{
    // A null module means the executable. When the answer is false, `path` holds the error text
    // instead of a path.
    if (module) {
        link_map *map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) {
            const char *error = dlerror();
            path = error ? error : GetLastErrorText();
            return false;
        }
        // The executable's own entry has an empty name.
        if (map->l_name && map->l_name[0]) {
            path = map->l_name;
            return true;
        }
    }
    bool ok = false;
    std::string executable = readExecutableLink(ok);
    path = ok ? executable : GetLastErrorText();
    return ok;
}

void *LoadLibraryFromPath(const std::string &path)
{
    // dlopen(null) would answer the executable itself.
    if (path.empty())
        return nullptr;
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call. RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded later.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *LoadLibraryFromFolders(const std::string &name, const std::vector<std::string> &folders)
{
    for (const std::string &folder : folders) {
        // The first folder whose library loads wins; one that is present but fails to load is
        // passed over like a missing one.
        if (void *handle = LoadLibraryFromPath(JoinPath(folder, name)))
            return handle;
    }
    return nullptr;
}

void *LoadLibraryFromFolders(const std::string &name, const std::vector<const char *> &folders)
{
    for (const char *folder : folders) {
        // A std::string cannot be built from null, so such entries are skipped.
        if (!folder)
            continue;
        if (void *handle = LoadLibraryFromPath(JoinPath(folder, name)))
            return handle;
    }
    return nullptr;
}

bool ListDirectory(const std::string &folder, std::vector<std::string> *files, std::vector<std::string> *folders,
                   int flags)
{
    forEachEntry(folder, [&](const char *name, bool isFolder) {
        // The "." and ".." entries are folders, so they need filtering in this branch alone. A
        // folder that was not asked for is dropped here and does not end up among the files. Both
        // lists are appended to, not cleared.
        if (isFolder) {
            if (!isDotOrDotDot(name) && (flags & ListFolderEntries) && folders)
                folders->push_back(name);
        } else if ((flags & ListFileEntries) && files) {
            files->push_back(name);
        }
    });
    // Also true when the folder could not be opened; the lists are then unchanged.
    return true;
}

bool ListFiles(const std::string &folder, std::vector<std::string> &files)
{
    return ListDirectory(folder, &files, nullptr, ListFileEntries);
}

bool ListDirectoryEntries(const std::string &folder, std::vector<std::string> &names)
{
    forEachEntry(folder, [&](const char *name, bool) {
        if (!isDotOrDotDot(name))
            names.push_back(name);
    });
    return true;
}

bool ListDirectoryPaths(const std::string &pattern, std::vector<std::string> &paths)
{
    // Wildcards work in the last part of the pattern; the folder part is taken literally.
    const std::string folder = DirectoryOf(pattern);
    const std::string namePattern = FileNameOf(pattern);
    if (namePattern.empty())
        return false;
    return forEachEntry(folder.empty() ? std::string(".") : folder, [&](const char *name, bool) {
        // Without flags, "*" also matches names that start with a point, "." and ".." among them.
        if (fnmatch(namePattern.c_str(), name, 0) != 0)
            return;
        // A pattern without a folder lists the current one: keep the names
        // relative instead of putting them below the root.
        paths.push_back(folder.empty() ? std::string(name) : JoinPath(folder, name));
    });
}

bool ListDirectoryPathsIn(const std::vector<std::string> &folders, const std::string &pattern,
                          std::vector<std::string> &paths)
{
    // ListDirectoryPaths appends, so clearing once here lets the matches of all folders collect in
    // the given order.
    paths.clear();
    for (const std::string &folder : folders)
        ListDirectoryPaths(JoinPath(folder, pattern), paths);
    return true;
}

int ScanDirectory(const std::string &folder, char ***names, ScanFilter filter, ScanCompare compare)
{
    // The caller frees each string and then the array, also when the count is 0 but the array is
    // not null. A failure to open the folder or to get the first array leaves null.
    if (!names)
        return 0;
    *names = nullptr;
    std::string path = folder.empty() ? std::string(".") : folder;
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return 0;

    constexpr size_t kGrowth = 32;
    size_t capacity = kGrowth;
    size_t count = 0;
    char **list = static_cast<char **>(std::calloc(capacity, sizeof(char *)));
    if (!list) {
        closedir(dir);
        return 0;
    }
    while (dirent *entry = readdir(dir)) {
        if (filter && filter(entry->d_name) == 0)
            continue;
        // Keep one slot for the terminating null.
        if (count + 1 >= capacity) {
            char **grown = static_cast<char **>(std::realloc(list, (capacity + kGrowth) * sizeof(char *)));
            // A failed realloc leaves the old array valid, so the names gathered so far are still
            // returned.
            if (!grown)
                break;
            list = grown;
            capacity += kGrowth;
        }
        char *copy = strdup(entry->d_name);
        if (!copy)
            break;
        list[count++] = copy;
    }
    list[count] = nullptr;
    closedir(dir);
    // As qsort passes pointers to the elements, `compare` receives pointers to char pointers, not
    // the strings themselves.
    if (compare && count > 1)
        std::qsort(list, count, sizeof(char *), compare);
    *names = list;
    return static_cast<int>(count);
}

bool FindFilesProgress::stopRequested(const std::vector<std::string> &results, const std::string &extension,
                                      bool recursive)
{
    // Once set, the stop is kept and shouldStop is not asked again, so the same object also ends a
    // later search at once.
    if (!m_stopped)
        m_stopped = shouldStop(results, extension, recursive);
    return m_stopped;
}

bool FindFiles(const std::string &folder, std::vector<std::string> &results, const std::string &extension,
               bool recursive, bool skipHidden, FindFilesProgress *progress, FindFilesResult form)
{
    std::set<FolderIdentity> visited;
    // Records the start folder so that a link back to it is not searched again. The answer does
    // not matter: a missing start folder just yields no files.
    firstVisit(folder, visited);
    return findFilesIn(folder, results, extension, recursive, skipHidden, progress, form, visited);
}

bool FindFileRecursive(const std::string &folder, const std::string &name, std::string &found)
{
    std::string start = folder;
    ToForwardSlashes(start);
    std::set<FolderIdentity> visited;
    firstVisit(start, visited);
    // Hidden folders are searched too, and `found` keeps its old value when nothing matches.
    return findFileIn(start, name, found, visited);
}

} // namespace Base
} // namespace Oberline
