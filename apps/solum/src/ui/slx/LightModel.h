#pragma once

#include "model/slx/Light.h"
#include "model/slx/Project.h"
#include "ui/slx/AssetTreeModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

using LightTreeModel = AssetTreeModel<LightSP, LightSP>;

// The project's lights and light groups behind the light tree.
class LightModelDataProvider : public LightTreeModel::IDataProvider
{
public:
    explicit LightModelDataProvider(ProjectSP project);
    const QVector<LightSP> &items() const override;
    QVector<LightSP> groups() const override;
    void setItems(const QVector<LightSP> &items) override;
    void setGroups(const QVector<LightSP> &groups) override;

private:
    ProjectSP m_project;
};

// The light tree; views also learn which lights are locked.
class LightModel : public LightTreeModel
{
public:
    LightModel(LightTreeNode *root, IDataProvider *provider, QObject *controller, const QString &mimeType);
    LightModel(IDataProvider *provider, QObject *controller, const QString &mimeType);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
