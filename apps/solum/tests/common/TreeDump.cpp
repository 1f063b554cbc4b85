/*
 * Walks resource trees depth first and turns them into lists of path lines. The public functions
 * start a recursive helper with an empty prefix, so the root itself gets no line, and a null root
 * gives an empty list. The leaf functions decide where dumpTree stops descending.
 */
#include "TreeDump.h"

#include "model/base/Link.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceTypeInfo.h"

namespace TestSupport {

using namespace Hueloom;
using namespace Hueloom::Brookhold;

namespace {

void dumpBelow(const ResourceSP &folder, const QString &prefix, const LeafText &leaf, QStringList &out)
{
    for (const ResourceSP &child : folder->childResources()) {
        if (!child)
            continue;
        const QString path = prefix + child->stringIdentifier();
        const QString text = leaf(*child);
        // Null and empty differ here: an empty but non-null text ends the branch with the bare
        // path, while null descends. A leaf's own children are not visited.
        if (!text.isNull())
            out << path + text;
        else
            dumpBelow(child, path + QLatin1Char('/'), leaf, out);
    }
}

void pathsBelow(const ResourceSP &folder, const QString &prefix, QStringList &out)
{
    for (const ResourceSP &child : folder->childResources()) {
        if (!child)
            continue;
        const QString path = prefix + child->stringIdentifier();
        // The type test keeps an empty directory recognisable as "f/"; by its children alone it
        // would look like a plain "f".
        if (child->hasChildren() || child->resourceType() == ResourceType_Directory) {
            out << path + QLatin1Char('/');
            pathsBelow(child, path + QLatin1Char('/'), out);
        } else {
            out << path;
        }
    }
}

} // namespace

QStringList dumpTree(const ResourceSP &root, const LeafText &leaf)
{
    QStringList out;
    if (root)
        dumpBelow(root, QString(), leaf, out);
    return out;
}

QString linkLeaf(Resource &resource)
{
    // qobject_cast gives null for a missing asset as well as for another type, so both fall
    // through to the null text.
    if (const Link *link = qobject_cast<Link *>(resource.assetPtr()))
        return QStringLiteral(" -> ") + link->linkTarget();
    return QString();
}

QString swatchLeaf(Resource &resource)
{
    if (const Swatch *swatch = qobject_cast<Swatch *>(resource.assetPtr()))
        return QLatin1Char('=')
               + (swatch->color().isValid() ? swatch->color().name(QColor::HexArgb) : QStringLiteral("invalid"));
    return QString();
}

QStringList dumpPaths(const ResourceSP &root)
{
    QStringList out;
    if (root)
        pathsBelow(root, QString(), out);
    return out;
}

} // namespace TestSupport
