#include "ui/models/TreeFilterProxyModel.h"

namespace Hueloom {

TreeFilterProxyModel::TreeFilterProxyModel(QObject *parent)
    : ObSortFilterProxyModel(parent)
{
}

bool TreeFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)
           || descendantAccepted(sourceRow, sourceParent);
}

bool TreeFilterProxyModel::descendantAccepted(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!index.isValid())
        return false;
    const int rows = sourceModel()->rowCount(index);
    for (int i = 0; i < rows; ++i)
        if (filterAcceptsRow(i, index) || descendantAccepted(i, index))
            return true;
    return false;
}

} // namespace Hueloom
