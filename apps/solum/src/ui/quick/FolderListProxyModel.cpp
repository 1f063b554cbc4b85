/*
 * Narrows and orders a folder listing for a view. A source row must pass the optional resource
 * filter and then the stock Qt filter, and sorting by FileNameSortRole uses a key built here from
 * the folder flag and the name. The filter's change signal is wired to invalidate(), so a change
 * in the filter runs both filtering and sorting again.
 */
#include "FolderListProxyModel.h"

#include <QFileInfo>

FolderListProxyModel::FolderListProxyModel(QObject *parent)
    : ObSortFilterProxyModel(parent)
{
}

FolderListProxyModel::~FolderListProxyModel() = default;

void FolderListProxyModel::setResourceFilter(Hueloom::Brookhold::ResourceFilter *filter)
{
    if (filter == m_resourceFilter.data())
        return;
    // Without this the replaced filter would go on invalidating the proxy.
    if (m_resourceFilter)
        disconnect(m_resourceFilter.data(), &Hueloom::Brookhold::ResourceFilter::filterChanged, this,
                   &FolderListProxyModel::invalidate);
    m_resourceFilter = filter;
    if (filter)
        connect(filter, &Hueloom::Brookhold::ResourceFilter::filterChanged, this, &FolderListProxyModel::invalidate);
    invalidate();
}

QString FolderListProxyModel::sortKey(const QModelIndex &sourceIndex) const
{
    // The prefix decides before the name does: folder "zeta" gives "dzeta", which sorts before
    // file "alpha" as "falpha". Descending order puts files first.
    const bool isDir = sourceIndex.data(FileIsDirRole).toBool();
    return QString(isDir ? QStringLiteral("d") : QStringLiteral("f")) + sourceIndex.data(FileNameRole).toString();
}

QVariant FolderListProxyModel::data(const QModelIndex &index, int role) const
{
    // The index here belongs to the proxy and must be mapped; lessThan already receives source
    // indexes.
    if (role == FileNameSortRole)
        return sortKey(mapToSource(index));
    return QSortFilterProxyModel::data(index, role);
}

bool FolderListProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The sort role is this proxy's own: the source model does not know it.
    if (sortRole() == FileNameSortRole)
        return sortKey(left) < sortKey(right);
    return QSortFilterProxyModel::lessThan(left, right);
}

bool FolderListProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_resourceFilter && sourceModel()) {
        const QString path
            = sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), FilePathRole).toString();
        // Folders bypass the resource filter, and the folder test asks the disk, not
        // FileIsDirRole.
        if (!QFileInfo(path).isDir() && !m_resourceFilter->acceptsFile(path))
            return false;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
