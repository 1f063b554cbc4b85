#pragma once

#include "ui/models/ObSortFilterProxyModel.h"

namespace Hueloom {

// Keeps a row when it matches or when any row below it does.
class TreeFilterProxyModel : public ObSortFilterProxyModel
{
public:
    explicit TreeFilterProxyModel(QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool descendantAccepted(int sourceRow, const QModelIndex &sourceParent) const;
    void repeatTopLevelLayoutChange(const QList<QPersistentModelIndex> &parents);

    bool m_topLevelLayoutChangeQueued = false;
};

} // namespace Hueloom
