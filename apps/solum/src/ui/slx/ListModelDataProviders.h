/*
 * Connects the generic asset list model to the filters, swatches and textures of a project. Each
 * provider forwards reads and writes to the project and keeps no list of its own, so the project
 * stays the one store. Filters and swatches use the generic model as it is, while textures get a
 * subclass that adjusts the item flags.
 */
#pragma once

#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/slx/Filter.h"
#include "model/slx/Project.h"
#include "ui/slx/AssetListModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

// The providers hold the project, so it outlives the models that show it.
class FilterModelDataProvider : public AssetListModel<FilterSP>::IDataProvider
{
public:
    explicit FilterModelDataProvider(const ProjectSP &project)
        : m_project(project)
    {
    }
    // Hands out the project's own vector by reference, not a copy; don't hold on to it across
    // setObjects().
    const QVector<FilterSP> &objects() const override { return m_project->filters(); }
    // Replaces the whole list, so a caller that adds or removes one entry passes the complete new
    // vector.
    void setObjects(const QVector<FilterSP> &objects) override { m_project->setFilters(objects); }

private:
    ProjectSP m_project;
};

class SwatchModelDataProvider : public AssetListModel<SwatchSP>::IDataProvider
{
public:
    explicit SwatchModelDataProvider(const ProjectSP &project)
        : m_project(project)
    {
    }
    const QVector<SwatchSP> &objects() const override { return m_project->swatches(); }
    void setObjects(const QVector<SwatchSP> &objects) override { m_project->setSwatches(objects); }

private:
    ProjectSP m_project;
};

class TextureModelDataProvider : public AssetListModel<TextureSP>::IDataProvider
{
public:
    explicit TextureModelDataProvider(const ProjectSP &project)
        : m_project(project)
    {
    }
    const QVector<TextureSP> &objects() const override { return m_project->textures(); }
    void setObjects(const QVector<TextureSP> &objects) override { m_project->setTextures(objects); }

private:
    ProjectSP m_project;
};

using FilterListModel = AssetListModel<FilterSP>;
using SwatchListModel = AssetListModel<SwatchSP>;

// The texture list: the texture with identifier 0 keeps its name.
class TextureModel : public AssetListModel<TextureSP>
{
public:
    // Takes the concrete texture provider, so a filter or swatch provider can't be passed by
    // mistake.
    TextureModel(TextureModelDataProvider *provider, ProjectController *controller);
    ~TextureModel() override;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
