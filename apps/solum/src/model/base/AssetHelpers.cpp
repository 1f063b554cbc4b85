/*
 * Answers questions about object trees and picks unused names and identifiers. The tree functions
 * climb the parentObject links or walk childObjects; the naming functions know nothing of trees
 * and test candidates against a collection from the caller, such as the result of childNames or
 * treeNames. Nothing is reserved, so the caller must add a returned name or number to its
 * collection before asking for the next.
 */
#include "model/base/AssetHelpers.h"

#include "model/base/Asset.h"
#include "model/brookhold/Resource.h"

#include <QRegularExpression>

#include <climits>

namespace Hueloom {

namespace {

// The chain of an object's ancestors, nearest first.
QList<ObjectSP> ancestorChain(Object *object)
{
    // Starts at the parent: the object itself, which must not be null, is not in its chain, and a
    // root yields an empty one.
    QList<ObjectSP> chain;
    ObjectSP current = object->parentObject();
    while (current) {
        chain.append(current);
        current = current->parentObject();
    }
    return chain;
}

int indexInChain(const QList<ObjectSP> &chain, const Object *object)
{
    for (int i = 0; i < chain.size(); ++i) {
        if (chain.at(i).data() == object)
            return i;
    }
    return -1;
}

} // namespace

ObjectSP AssetHelpers::commonParent(const QList<ObjectSP> &objects)
{
    if (objects.isEmpty())
        return ObjectSP();
    QList<ObjectSP> chain = ancestorChain(objects.first().data());
    if (chain.isEmpty())
        return ObjectSP();
    // The chain starts at the nearest ancestor shared so far. With the first object at Root/A/B/x
    // it is [B, A, Root]; an object Root/A/y meets it at A, index 1, so B is erased and A is left
    // in front.
    for (int i = objects.size() - 1; i >= 1; --i) {
        ObjectSP ancestor = objects.at(i)->parentObject();
        int found = -1;
        while (ancestor) {
            found = indexInChain(chain, ancestor.data());
            if (found >= 0)
                break;
            ancestor = ancestor->parentObject();
        }
        if (found < 0)
            return ObjectSP();
        chain.erase(chain.begin(), chain.begin() + found);
    }
    return chain.first();
}

ObjectSP AssetHelpers::commonParentAndIndices(Object *first, Object *second, int &firstIndex, int &secondIndex)
{
    firstIndex = -1;
    secondIndex = -1;
    const QList<ObjectSP> chain = ancestorChain(first);
    if (chain.isEmpty())
        return ObjectSP();
    ObjectSP current(second);
    while (current) {
        ObjectSP parent = current->parentObject();
        if (!parent)
            break;
        const int found = indexInChain(chain, parent.data());
        if (found >= 0) {
            secondIndex = parent->childIndex(current.data());
            // The common parent's child on the first object's path is that object itself or the
            // chain entry just before the parent. With [B, A, Root] and parent A, found is 1 and
            // the index is that of B.
            if (found == 0)
                firstIndex = parent->childIndex(first);
            else
                firstIndex = parent->childIndex(chain.at(found - 1).data());
            return parent;
        }
        current = parent;
    }
    return ObjectSP();
}

QStringList AssetHelpers::childNames(Object *object)
{
    QStringList names;
    for (const ObjectSP &child : object->childObjects())
        names.append(child->name());
    return names;
}

QStringList AssetHelpers::childStringIdentifiers(Object *object)
{
    QStringList identifiers;
    // Children that are neither resource nor asset are skipped, so positions in the list need not
    // match child indices.
    for (const ObjectSP &child : object->childObjects()) {
        if (auto *resource = qobject_cast<Brookhold::Resource *>(child.data()))
            identifiers.append(resource->stringIdentifier());
        else if (auto *asset = qobject_cast<Asset *>(child.data()))
            identifiers.append(asset->stringIdentifier());
    }
    return identifiers;
}

QStringList AssetHelpers::treeNames(Object *object)
{
    QStringList names;
    treeNames(object, names);
    return names;
}

void AssetHelpers::treeNames(Object *object, QStringList &names)
{
    names.append(object->name());
    for (const ObjectSP &child : object->childObjects())
        treeNames(child.data(), names);
}

QString AssetHelpers::uniqueName(const QStringList &existing, const QString &base)
{
    // The base gets a number even if it is free itself, and gaps are filled: with "Layer 1" and
    // "Layer 3" taken, "Layer" becomes "Layer 2".
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!existing.contains(candidate, Qt::CaseSensitive))
            return candidate;
    }
}

QString AssetHelpers::duplicateName(const QStringList &existing, const QString &sourceName, const QString &nameTemplate)
{
    static const QRegularExpression copyNumber(QStringLiteral(" copy [0-9]+$"));
    QString base = sourceName;
    const QRegularExpressionMatch match = copyNumber.match(base);
    // "Chair copy 2" is cut to "Chair", so with "%1 copy" and copies 1 and 2 taken the result is
    // "Chair copy 3", not "Chair copy 2 copy 1".
    if (match.hasMatch())
        base.truncate(match.capturedStart());
    return uniqueName(existing, nameTemplate.arg(base));
}

QString AssetHelpers::uniqueFileName(const QStringList &existing, const QString &name, const QString &extension)
{
    // Thread-safe for concurrent use, unlike a shared QRegExp.
    static const QRegularExpression trailingNumber(QStringLiteral(" *\\(\\d*\\)$"));
    QString base = name;
    // The name must come without its extension, since the number is sought at its end: "photo (2)"
    // becomes "photo", and with "photo.png" taken the result is "photo (1).png".
    base.remove(trailingNumber);
    if (!existing.contains(base + extension, Qt::CaseSensitive))
        return base + extension;
    for (int n = 1;; ++n) {
        const QString candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + extension;
        if (!existing.contains(candidate, Qt::CaseSensitive))
            return candidate;
    }
}

QString AssetHelpers::uniqueImportName(const QStringList &existing, const QString &name)
{
    return uniqueFileName(existing, name, QString());
}

int AssetHelpers::uniqueIdentifier(const QSet<int> &used)
{
    // For identifiers numbered from 0 without gaps the size is the first free one: {0, 1, 2} gives
    // 3 at once. Gaps below the size are not searched: {1, 2, 3} gives 4.
    int candidate = used.size() < 0 ? 0 : used.size();
    for (;;) {
        if (!used.contains(candidate))
            return candidate;
        if (candidate == INT_MAX)
            return 0;
        ++candidate;
    }
}

int AssetHelpers::uniqueReferenceIdentifier(const QSet<int> &used)
{
    // The added 0 counts towards the size, so the search starts at 1 or higher: an empty set gives
    // 1, and {3} gives 2.
    QSet<int> reserved = used;
    reserved.insert(0);
    return uniqueIdentifier(reserved);
}

} // namespace Hueloom
