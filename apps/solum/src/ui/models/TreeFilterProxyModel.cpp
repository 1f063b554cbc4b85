#include "ui/models/TreeFilterProxyModel.h"

#include <algorithm>

namespace Hueloom {

TreeFilterProxyModel::TreeFilterProxyModel(QObject *parent)
    : ObSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::layoutChanged, this, &TreeFilterProxyModel::repeatTopLevelLayoutChange);
}

// Qt Quick's tree adaptor re-reads a re-sorted level only when that level is
// an expanded row; the top level it re-reads only on a layout change that
// names no parents. A re-sort of the top level is therefore announced once
// more in that form, after the proxy has finished its own.
void TreeFilterProxyModel::repeatTopLevelLayoutChange(const QList<QPersistentModelIndex> &parents)
{
    if (parents.isEmpty() || m_topLevelLayoutChangeQueued)
        return;
    const bool topLevel = std::any_of(parents.begin(), parents.end(),
                                      [](const QPersistentModelIndex &each) { return !each.isValid(); });
    if (!topLevel)
        return;
    m_topLevelLayoutChangeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_topLevelLayoutChangeQueued = false;
            emit layoutAboutToBeChanged();
            emit layoutChanged();
        },
        Qt::QueuedConnection);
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
