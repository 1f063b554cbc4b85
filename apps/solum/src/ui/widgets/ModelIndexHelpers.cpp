/*
 * Orders model indexes as a depth-first walk of the tree would and reads the model's flags for
 * groups, tiles and fading. The flags count when the model returns a real bool.
 */
#include "ui/widgets/ModelIndexHelpers.h"

#include <QAbstractItemModel>
#include <QVariant>

namespace Hueloom {
namespace UI {

namespace {
constexpr int kLeafRole = Qt::UserRole + 1;
constexpr int kTileRole = Qt::UserRole + 3;
constexpr int kFadedRole = Qt::UserRole + 4;

int depthOf(QModelIndex index)
{
    int depth = 0;
    for (index = index.parent(); index.isValid(); index = index.parent())
        ++depth;
    return depth;
}

bool boolRole(const QModelIndex &index, int role)
{
    if (!index.isValid())
        return false;
    const QVariant value = index.data(role);
    // A number or string that would convert to true still counts as false.
    return value.isValid() && value.type() == QVariant::Bool && value.toBool();
}
} // namespace

int compareIndexHierarchy(const QModelIndex &a, const QModelIndex &b)
{
    const int depthA = depthOf(a);
    const int depthB = depthOf(b);
    QModelIndex x = a;
    QModelIndex y = b;
    // Lifts the deeper index to the other's depth, then both together until they are siblings.
    // Child 2 of row 0 against top-level row 1 compares as 0 against 1, so the child comes first.
    for (int d = depthA; d > depthB; --d)
        x = x.parent();
    for (int d = depthB; d > depthA; --d)
        y = y.parent();
    while (x.parent() != y.parent()) {
        x = x.parent();
        y = y.parent();
    }
    if (x.row() != y.row())
        return x.row() < y.row() ? -1 : 1;
    // One index is an ancestor of the other, or they are the same; the shallower goes first.
    if (x == y) {
        if (depthA == depthB)
            return 0;
        return depthA < depthB ? -1 : 1;
    }
    // Same row but different columns: treated as equal.
    return 0;
}

bool isBranchIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return true;
    const QVariant leaf = index.data(kLeafRole);
    if (leaf.isValid() && leaf.type() == QVariant::Bool)
        return !leaf.toBool();
    // Without the leaf role, a group that has no rows counts as a leaf.
    return index.model()->rowCount(index) > 0;
}

bool isTileIndex(const QModelIndex &index)
{
    return boolRole(index, kTileRole);
}

bool isFadedIndex(const QModelIndex &index)
{
    return boolRole(index, kFadedRole);
}

} // namespace UI
} // namespace Hueloom
