/*
 * Reduces tree positions to lists of row numbers, counted from the root, and builds the selection
 * helpers on them. isBefore() orders two indexes by those lists, normalizedIndexes() uses it to
 * sort what is left of a selection, and indexPath() and indexFromPath() convert in both
 * directions. Nothing here keeps state; the tree is walked anew in each call.
 */
#include "ui/slx/AssetTreeModelBase.h"

#include "model/base/AssetHelpers.h"

#include <algorithm>
#include <map>

namespace Hueloom {

namespace {

QVector<int> rowsFromRoot(QModelIndex index)
{
    QVector<int> rows;
    while (index.isValid()) {
        rows.prepend(index.row());
        index = index.parent();
    }
    return rows;
}

} // namespace

bool AssetTreeModelBase::isBefore(const QModelIndex &first, const QModelIndex &second)
{
    const QVector<int> a = rowsFromRoot(first);
    const QVector<int> b = rowsFromRoot(second);
    // Row paths compare element by element and a prefix sorts first: {0} comes before {0, 2},
    // which comes before {1}.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

QModelIndexList AssetTreeModelBase::normalizedIndexes(const QModelIndexList &indexes) const
{
    // The groups come out in QModelIndex's own order, so only siblings are sure to be in tree
    // order.
    std::map<QModelIndex, QModelIndexList> byParent;
    for (const QModelIndex &index : indexes) {
        bool covered = false;
        for (QModelIndex up = parent(index); up.isValid() && !covered; up = parent(up))
            covered = indexes.contains(up);
        if (!covered)
            byParent[index.parent()].append(index);
    }
    QModelIndexList result;
    for (auto &entry : byParent) {
        QModelIndexList siblings = entry.second;
        std::sort(siblings.begin(), siblings.end(), &AssetTreeModelBase::isBefore);
        result += siblings;
    }
    return result;
}

QString AssetTreeModelBase::uniqueName(const QModelIndex &parent, const QString &base) const
{
    const int count = rowCount(parent);
    if (count == 0)
        return base;
    QStringList names;
    for (int row = 0; row < count; ++row)
        names.append(index(row, 0, parent).data(Qt::DisplayRole).toString());
    if (!names.contains(base))
        return base;
    return AssetHelpers::uniqueName(names, base);
}

QVector<int> AssetTreeModelBase::indexPath(const QModelIndex &index) const
{
    QVector<int> rows;
    for (QModelIndex at = index; at.isValid(); at = parent(at))
        rows.prepend(at.row());
    return rows;
}

// The empty path gives the invalid index, which stands for the root, matching what indexPath()
// returns for it.
QModelIndex AssetTreeModelBase::indexFromPath(const QVector<int> &path) const
{
    QModelIndex current;
    for (int row : path)
        current = index(row, 0, current);
    return current;
}

void AssetTreeModelBase::onPropertyChanged(Hueloom::ObjectSP, const QString &)
{
}

} // namespace Hueloom
