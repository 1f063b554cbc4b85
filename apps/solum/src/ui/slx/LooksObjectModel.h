#pragma once

#include "model/slx/Look.h"
#include "model/slx/Project.h"
#include "ui/slx/AssetTreeModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

using LookTreeModel = AssetTreeModel<LookSP, AssetSP>;

// The project's looks behind the look tree; look groups are not stored.
class LookModelDataProvider : public LookTreeModel::IDataProvider
{
public:
    explicit LookModelDataProvider(ProjectSP project);
    const QVector<LookSP> &items() const override;
    void setItems(const QVector<LookSP> &items) override;

private:
    ProjectSP m_project;
};

// The look tree; the original look cannot be renamed in place.
class LooksObjectModel : public LookTreeModel
{
public:
    LooksObjectModel(LookTreeNode *root, IDataProvider *provider, QObject *controller);
    LooksObjectModel(IDataProvider *provider, QObject *controller);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
