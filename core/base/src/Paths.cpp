#include "Paths.h"

#include <functional>
#include <mutex>
#include <set>

namespace Oberline {
namespace Base {

namespace {

const char kSeparators[] = "/\\";
constexpr size_t kMaxCachePath = 260;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

struct Substitutions
{
    std::mutex mutex;
    std::vector<PathSubstitution> lists[2];
};

Substitutions &substitutions()
{
    static Substitutions instance;
    return instance;
}

struct Validators
{
    std::mutex mutex;
    std::set<PathValidator, std::less<PathValidator>> checks;
};

Validators &validators()
{
    static Validators instance;
    return instance;
}

bool applySubstitutions(std::string &path, const std::vector<PathSubstitution> &list)
{
    for (const PathSubstitution &entry : list) {
        if (ReplacePrefix(path, entry.alternativePrefix, entry.replacement))
            return true;
        if (ReplacePrefix(path, entry.prefix, entry.replacement))
            return true;
    }
    return false;
}

// In place; a null C string is left alone.
std::string &replaceAll(std::string &path, char from, char to)
{
    for (char &c : path) {
        if (c == from)
            c = to;
    }
    return path;
}

char *replaceAll(char *path, char from, char to)
{
    for (char *c = path; c && *c; ++c) {
        if (*c == from)
            *c = to;
    }
    return path;
}

} // namespace

std::string JoinPath(const std::string &directory, const std::string &name)
{
    return JoinPath(directory, name, "/");
}

std::string JoinPath(const std::string &directory, const std::string &name, const std::string &separator)
{
    const bool endsWithSeparator
        = !separator.empty() && directory.size() >= separator.size()
          && directory.compare(directory.size() - separator.size(), separator.size(), separator) == 0;
    if (endsWithSeparator)
        return directory + name;
    return directory + separator + name;
}

std::string AppendBackslash(const std::string &path)
{
    if (path.empty() || path.back() == '/')
        return path;
    return path + "/";
}

void SplitDirectory(const std::string &path, std::string *directory, std::string *name)
{
    const size_t at = path.find_last_of(kSeparators);
    if (at == std::string::npos) {
        if (directory)
            *directory = path;
        if (name)
            name->clear();
        return;
    }
    // Assign through copies: an output may alias the input.
    std::string head = path.substr(0, at + 1);
    std::string tail = path.substr(at + 1);
    if (directory)
        *directory = std::move(head);
    if (name)
        *name = std::move(tail);
}

void SplitExtension(const std::string &path, std::string *stem, std::string *extension)
{
    const size_t at = path.find_last_of("./\\");
    const bool isExtension = at != std::string::npos && path[at] == '.' && at > 0 && !isSeparator(path[at - 1]);
    std::string head = isExtension ? path.substr(0, at) : path;
    std::string tail = isExtension ? path.substr(at) : std::string();
    if (stem)
        *stem = std::move(head);
    if (extension)
        *extension = std::move(tail);
}

std::string ExtensionOf(const std::string &path, char character)
{
    const size_t at = path.rfind(character);
    if (at == std::string::npos)
        return std::string();
    const size_t separator = path.find_last_of(kSeparators);
    if (separator != std::string::npos && at <= separator)
        return std::string();
    if (character == '.' && (at == 0 || (at == 1 && path[0] == '.')))
        return std::string();
    return path.substr(at);
}

std::string FileNameOf(const std::string &path)
{
    const size_t at = path.find_last_of(kSeparators);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string DirectoryOf(const std::string &path)
{
    const size_t at = path.find_last_of(kSeparators);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string ParentPath(const std::string &path, int levels)
{
    if (levels < 1)
        levels = 1;
    std::string directory;
    SplitDirectory(path, &directory, nullptr);

    size_t end = directory.size(); // search before this index
    if (end > 0 && isSeparator(directory[end - 1]))
        --end;

    int remaining = levels;
    for (;;) {
        size_t found = std::string::npos;
        for (size_t i = end; i-- > 0;) {
            if (isSeparator(directory[i])) {
                found = i;
                break;
            }
        }
        if (found == std::string::npos) {
            std::string result;
            for (int i = 1; i < remaining; ++i)
                result += "../";
            return result;
        }
        if (found == 0)
            return directory.substr(0, 1);
        if (isSeparator(directory[found - 1]))
            return directory.substr(0, found + 1);
        if (--remaining > 0) {
            end = found;
            continue;
        }
        return directory.substr(0, found) + "/";
    }
}

std::string &ToBackslashes(std::string &path)
{
    return replaceAll(path, '/', '\\');
}

char *ToBackslashes(char *path)
{
    return replaceAll(path, '/', '\\');
}

std::string &ToForwardSlashes(std::string &path)
{
    return replaceAll(path, '\\', '/');
}

char *ToForwardSlashes(char *path)
{
    return replaceAll(path, '\\', '/');
}

void SplitList(const std::string &text, std::vector<std::string> &items)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool MakeCachePath(const std::string &directory, const std::string &name, std::string &path)
{
    if (name.empty() || directory.size() + name.size() + 1 > kMaxCachePath)
        return false;
    std::string part = name;
    size_t i = 0;
    for (; i < part.size() && isSeparator(part[i]); ++i)
        part[i] = '_';
    for (; i < part.size(); ++i) {
        if (part[i] == ':')
            part[i] = '_';
        else if (part[i] == '\\')
            part[i] = '/';
    }
    // The result must stay below the folder: no ".." component.
    size_t start = 0;
    while (start <= part.size()) {
        size_t end = part.find('/', start);
        if (end == std::string::npos)
            end = part.size();
        if (part.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    path = directory + "/" + part;
    return true;
}

std::string SubstitutePath(const std::string &path)
{
    Substitutions &s = substitutions();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string result = path;
    if (!applySubstitutions(result, s.lists[0]))
        applySubstitutions(result, s.lists[1]);
    return result;
}

void AddPathSubstitution(const std::string &replacement, const std::string &prefix,
                         const std::string &alternativePrefix)
{
    Substitutions &s = substitutions();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lists[0].push_back(PathSubstitution{replacement, prefix, alternativePrefix});
}

void GetPathSubstitutions(std::vector<PathSubstitution> &list, int which)
{
    Substitutions &s = substitutions();
    std::lock_guard<std::mutex> lock(s.mutex);
    list = s.lists[which == 1 ? 1 : 0];
}

void SetPathSubstitutions(const std::vector<PathSubstitution> &list)
{
    Substitutions &s = substitutions();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lists[1] = list;
}

bool ReplacePrefix(std::string &path, const std::string &prefix, const std::string &replacement)
{
    if (prefix.empty() || path.compare(0, prefix.size(), prefix) != 0)
        return false;
    path = replacement + path.substr(prefix.size());
    return true;
}

void AddPathValidator(PathValidator validator)
{
    if (!validator)
        return;
    Validators &v = validators();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.checks.insert(validator);
}

void RemovePathValidator(PathValidator validator)
{
    Validators &v = validators();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.checks.erase(validator);
}

bool ValidatePath(const std::string &path)
{
    if (path.empty())
        return true;
    std::set<PathValidator, std::less<PathValidator>> checks;
    {
        Validators &v = validators();
        std::lock_guard<std::mutex> lock(v.mutex);
        checks = v.checks;
    }
    // Called without the lock so a check may itself register or remove checks.
    for (PathValidator check : checks) {
        if (!check(path))
            return false;
    }
    return true;
}

} // namespace Base
} // namespace Oberline
