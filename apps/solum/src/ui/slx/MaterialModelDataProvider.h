#pragma once

#include "model/slx/Material.h"
#include "model/slx/Project.h"
#include "ui/slx/AssetTreeModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

using MaterialTreeModel = AssetTreeModel<MaterialSP, AssetSP>;

// The project's materials behind the material tree; groups are not stored.
class MaterialModelDataProvider : public MaterialTreeModel::IDataProvider
{
public:
    explicit MaterialModelDataProvider(ProjectSP project)
        : m_project(std::move(project))
    {
    }
    const QVector<MaterialSP> &items() const override { return m_project->materials(); }
    void setItems(const QVector<MaterialSP> &items) override { m_project->setMaterials(items); }

private:
    ProjectSP m_project;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
