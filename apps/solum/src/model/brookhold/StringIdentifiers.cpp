/*
 * Splits, joins and converts the "/"-separated string identifiers that name resources. Identifiers
 * of disk files are the path behind the prefix "/file/", and the two filesystem conversions add or
 * remove that prefix. Most of the functions work on the text alone and never ask whether a
 * resource exists. The last two start from a resource: one shortens an identifier relative to its
 * repository, the other climbs parents and links to collect the identifiers that lead to it.
 */
#include "model/brookhold/StringIdentifiers.h"

#include "model/brookhold/Resource.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace Hueloom {
namespace Brookhold {

const QString kRepositoryName_LocalFile = QStringLiteral("file");
// Built from the constant above, so it must stay below it: constants in one source file are
// initialised in the order they are written.
const QString kStringIdPrefix_LocalFile = QStringLiteral("/") + kRepositoryName_LocalFile + QStringLiteral("/");
const QString kPathParentResource = QStringLiteral("..");
const QString kFileProtocol_Brookhold = QStringLiteral("brookhold://");

bool isStringIdentifierParentOf(const QString &parent, const QString &child)
{
    if (!child.startsWith(parent, Qt::CaseSensitive))
        return false;
    // An identifier counts as its own parent. The size test comes first because at() may not be
    // called one past the end. With parent "a/b", the child "a/b/c" passes and "a/bc" does not.
    return child.size() == parent.size() || child.at(parent.size()) == QLatin1Char('/');
}

QString getLeafResourceStringIdentifier(const QString &id)
{
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? id : id.mid(slash + 1);
}

QString getParentResourceStringIdentifier(const QString &id)
{
    // The prefix is cut off before QFileInfo sees the path and put back afterwards:
    // "/file//home/x.png" gives "/home/x.png", then "/home", then "/file//home".
    if (isStringIdentifierAFilesystemPath(id))
        return kStringIdPrefix_LocalFile + QFileInfo(id.mid(kStringIdPrefix_LocalFile.size())).absolutePath();
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : id.left(slash);
}

QString joinResourceStringIdentifiers(const QString &a, const QString &b)
{
    // An empty side adds no separator, so joining onto an empty identifier does not produce a
    // leading "/".
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('/') + b;
}

int stringIdentifierDepth(const QString &id)
{
    int depth = 0;
    bool inName = false;
    for (const QChar c : id) {
        // A segment is counted at its first character, so repeated, leading and trailing slashes
        // add nothing: "/a//b/" has depth 2.
        if (c == QLatin1Char('/'))
            inName = false;
        else if (!inName) {
            inName = true;
            ++depth;
        }
    }
    return depth;
}

bool isPlainStringIdentifier(const QString &id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != kPathParentResource && !id.contains(QLatin1Char('/'));
}

QString withoutControlCharacters(const QString &name)
{
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : name) {
        // Tabs and line breaks go as well. A name made up of control characters comes back empty,
        // so test it with isPlainStringIdentifier after this step, not before.
        if (c.category() != QChar::Other_Control)
            plain.append(c);
    }
    return plain;
}

bool isStringIdentifierAFilesystemPath(const QString &id)
{
    return id.startsWith(kStringIdPrefix_LocalFile, Qt::CaseSensitive);
}

QString stringIdentifierToFilesystemPath(const QString &id)
{
    if (!isStringIdentifierAFilesystemPath(id))
        return kFileProtocol_Brookhold + id;
    QString path = id.mid(kStringIdPrefix_LocalFile.size());
    // Identifiers come from stored documents and links: collapse "." and ".."
    // so that the path names what it appears to name and a prefix test
    // against a root folder can be trusted.
    if (!path.isEmpty())
        path = QDir::cleanPath(path);
    // Trailing separators go, but never the first character: "/" stays the root.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The loop above turns "C:/" into "C:", which on Windows means the drive's current folder; the
    // slash makes it the drive's root again.
    if (path.size() == 2 && path.at(1) == QLatin1Char(':'))
        path += QLatin1Char('/');
    return path;
}

QString stringIdentifierFromFilesystemPath(const QString &path)
{
    if (path.startsWith(kFileProtocol_Brookhold, Qt::CaseSensitive))
        return path.mid(kFileProtocol_Brookhold.size());
    return kStringIdPrefix_LocalFile + path;
}

QString getRelativeStringIdentifier(const QString &id, const ResourceSP &resource)
{
    if (!resource || isStringIdentifierAFilesystemPath(id))
        return id;
    ResourceSP anchorResource = resource->isRepository() ? resource : resource->repository();
    if (!anchorResource)
        return id;
    // The slash is part of the anchor, so with repository "R" the identifier "R/a/b" becomes
    // "@a/b", while "Rx/a" and "R" itself are returned unchanged.
    const QString anchor = anchorResource->absoluteStringId() + QLatin1Char('/');
    if (id.startsWith(anchor, Qt::CaseSensitive))
        return QLatin1Char('@') + id.mid(anchor.size());
    return id;
}

namespace {

// Links that point into each other's folders would otherwise expand for ever:
// a link already being expanded on the current path is not followed again.
void collectValidStringIdentifiers(const ResourceSP &resource, QList<QString> &out, const QString &suffix,
                                   QSet<const Resource *> &linksOnPath)
{
    if (!resource || !resource->isAttachedToManager())
        return;
    out.append(resource->absoluteStringId() + suffix);

    auto followLink = [&](const ResourceSP &link, const QString &linkSuffix) {
        if (!link || linksOnPath.contains(link.data()))
            return;
        // The link is in the set only while it is being expanded. One link can therefore still be
        // reached along two separate branches, and out may then hold the same identifier twice.
        linksOnPath.insert(link.data());
        collectValidStringIdentifiers(link, out, linkSuffix, linksOnPath);
        linksOnPath.remove(link.data());
    };

    for (const ResourceSP &link : resource->activeReferences())
        followLink(link, suffix);

    // Climbs to the root and follows the links to each ancestor with the path back down. For c
    // inside b inside a, links to b get "/c" and links to a get "/b/c", each followed by the
    // original suffix.
    QString path = suffix;
    ResourceSP current = resource;
    for (ResourceSP parent = current->parentResource(); parent; parent = current->parentResource()) {
        path = QLatin1Char('/') + current->stringIdentifier() + path;
        for (const ResourceSP &link : parent->activeReferences())
            followLink(link, path);
        current = parent;
    }
}

} // namespace

void getValidStringIdentifiersToResource(const ResourceSP &resource, QList<QString> &out, const QString &suffix)
{
    // Results are appended and out is not cleared; for an attached resource the first one added is
    // its own identifier.
    QSet<const Resource *> linksOnPath;
    collectValidStringIdentifiers(resource, out, suffix, linksOnPath);
}

} // namespace Brookhold
} // namespace Hueloom
