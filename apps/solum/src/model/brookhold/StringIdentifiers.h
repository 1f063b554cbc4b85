#pragma once

#include "model/base/ObjectPointer.h"

#include <QList>
#include <QString>

namespace Hueloom {
namespace Brookhold {

class Resource;
using ResourceSP = ObjectPointer<Resource>;

extern const QString kRepositoryName_LocalFile; // "file"
extern const QString kStringIdPrefix_LocalFile; // "/file/"
extern const QString kPathParentResource; // ".."
extern const QString kFileProtocol_Brookhold; // "brookhold://"

bool isStringIdentifierParentOf(const QString &parent, const QString &child);
QString getLeafResourceStringIdentifier(const QString &id);
QString getParentResourceStringIdentifier(const QString &id);
QString joinResourceStringIdentifiers(const QString &a, const QString &b);
// One name of a path: not empty, not "." or "..", and without "/". Names
// from stored files must be plain before they become folders or files.
bool isPlainStringIdentifier(const QString &id);
// A name without its control characters, for names that become file names:
// a NUL would cut the file's name short in the system's calls.
QString withoutControlCharacters(const QString &name);
// Folder paths read from files (collection entry names, palette categories)
// are refused beyond this many segments: each level is a resource, and a path
// of thousands costs minutes and the stack.
constexpr int kMaxStoredFolderDepth = 64;
// The number of names in a path; empty segments do not count.
int stringIdentifierDepth(const QString &id);
bool isStringIdentifierAFilesystemPath(const QString &id);
QString stringIdentifierToFilesystemPath(const QString &id);
QString stringIdentifierFromFilesystemPath(const QString &path);
QString getRelativeStringIdentifier(const QString &id, const ResourceSP &resource);
void getValidStringIdentifiersToResource(const ResourceSP &resource, QList<QString> &out, const QString &suffix);

} // namespace Brookhold
} // namespace Hueloom
