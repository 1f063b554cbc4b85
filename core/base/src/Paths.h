#pragma once

#include <string>
#include <vector>

namespace Oberline {
namespace Base {

// Path text. "/" is the separator these functions add; when splitting, "\\"
// counts as a separator too, because stored paths may come from Windows.

// directory + "/" + name, without the added "/" when the directory already
// ends with one; an empty directory gives "/" + name.
std::string JoinPath(const std::string &directory, const std::string &name);
// The same with the given separator text.
std::string JoinPath(const std::string &directory, const std::string &name, const std::string &separator);
// The path with "/" appended unless it is empty or already ends with "/".
std::string AppendBackslash(const std::string &path);

// Splits at the last separator: the directory part keeps the separator.
// Without a separator the whole path is the directory part and the name is empty.
void SplitDirectory(const std::string &path, std::string *directory, std::string *name);
// Splits off the extension (dot included). A dot that starts the name is no extension.
void SplitExtension(const std::string &path, std::string *stem, std::string *extension);
// The text from the last `character` behind the last separator; for "." not
// the path's first character, nor its second when the path begins with a dot.
std::string ExtensionOf(const std::string &path, char character);
// The name behind the last separator.
std::string FileNameOf(const std::string &path);
// Everything up to and including the last separator; empty without one.
std::string DirectoryOf(const std::string &path);
// The folder `levels` steps up: "/a/b/" gives "/a/", "/a/" gives "/", "a/"
// gives "" for one level and "../" for two.
std::string ParentPath(const std::string &path, int levels = 1);

// In place: every "/" becomes "\\" (every "\\" becomes "/"). The text forms accept null.
std::string &ToBackslashes(std::string &path);
char *ToBackslashes(char *path);
std::string &ToForwardSlashes(std::string &path);
char *ToForwardSlashes(char *path);

// Appends the parts between ";" to `items`; empty inner parts are kept,
// nothing follows a final ";", an empty text adds nothing.
void SplitList(const std::string &text, std::vector<std::string> &items);

// A path below `directory` made from an arbitrary name: leading separators
// become "_", then ":" becomes "_" and "\\" becomes "/". False for an empty
// name, for more than 260 bytes, and for a name that would climb out with "..".
bool MakeCachePath(const std::string &directory, const std::string &name, std::string &path);

struct PathSubstitution
{
    std::string replacement;
    std::string prefix;
    std::string alternativePrefix;
};

// Rewrites the path with the first list; when that changes nothing, with the second.
std::string SubstitutePath(const std::string &path);
// Appends one entry to the first list.
void AddPathSubstitution(const std::string &replacement, const std::string &prefix,
                         const std::string &alternativePrefix);
// Reads the first list (which == 0) or the second (which == 1).
void GetPathSubstitutions(std::vector<PathSubstitution> &list, int which = 0);
// Replaces the second list.
void SetPathSubstitutions(const std::vector<PathSubstitution> &list);
// When the prefix is not empty and starts the path, the path becomes
// replacement + the rest, and the result is true.
bool ReplacePrefix(std::string &path, const std::string &prefix, const std::string &replacement);

using PathValidator = bool (*)(const std::string &path);
void AddPathValidator(PathValidator validator);
void RemovePathValidator(PathValidator validator);
// False when a registered check rejects the path; true for an empty path or registry.
bool ValidatePath(const std::string &path);

} // namespace Base
} // namespace Oberline
