#pragma once

#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "ui/models/TreeFilterProxyModel.h"

namespace Hueloom {
namespace Brookhold {

class ResourceTreeModel;

// The tree filter of a resource tree model: the owned resource filter's
// type, embedded and link rules come before the name filter.
class ResourceTreeFilter : public TreeFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceFilter *resourceFilter READ resourceFilter CONSTANT)

public:
    explicit ResourceTreeFilter(QObject *parent = nullptr);

    ResourceFilter *resourceFilter() const { return m_filter; }

    Q_INVOKABLE int indexOf(const Hueloom::Brookhold::ResourceHandle &handle) const;
    Q_INVOKABLE int indexOf(Hueloom::Brookhold::ResourceHandle *handle) const;
    Q_INVOKABLE void setExpanded(const QModelIndex &index, bool expanded);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ResourceTreeModel *treeModel() const;
    bool acceptsResource(const ResourceTreeModel &model, Object *parent, Object *child) const;

    ResourceFilter *m_filter;
};

} // namespace Brookhold
} // namespace Hueloom
