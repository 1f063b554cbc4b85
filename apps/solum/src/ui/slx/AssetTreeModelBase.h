#pragma once

#include "model/base/Object.h"

#include <QAbstractItemModel>
#include <QModelIndexList>
#include <QVector>

namespace Hueloom {

// Lets a view find the dragged indexes in a tree drag payload.
class IndexList
{
public:
    virtual ~IndexList() = default;
    virtual const QModelIndexList &indexes() const = 0;
};

// The kind-independent face of the 3D project's tree models: the editing
// operations views call, and the selection helpers the commands rely on.
class AssetTreeModelBase : public QAbstractItemModel
{
    Q_OBJECT

public:
    AssetTreeModelBase() = default;

    virtual void addGroup(const QModelIndex &index) = 0;
    virtual void removeIndex(const QModelIndex &index, bool deleteNode) = 0;
    virtual void removeIndexes(const QModelIndexList &indexes, bool deleteNodes) = 0;
    // The item or group object of a row; none for a bare group or the root.
    virtual Object *objectOf(const QModelIndex &index) const = 0;

    // No index together with one of its ancestors; siblings in row order.
    QModelIndexList normalizedIndexes(const QModelIndexList &indexes) const;
    QString uniqueName(const QModelIndex &parent, const QString &base) const;
    QVector<int> indexPath(const QModelIndex &index) const;
    QModelIndex indexFromPath(const QVector<int> &path) const;

    // Tree order: an ancestor before its descendants, siblings by row.
    static bool isBefore(const QModelIndex &first, const QModelIndex &second);

public slots:
    virtual void onPropertyChanged(Hueloom::ObjectSP object, const QString &property);
};

} // namespace Hueloom
