#pragma once

#include "model/base/Swatch.h"
#include "model/base/Texture.h"
#include "model/slx/AssetTreeNode.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/RenderSettings.h"
#include "model/slx/SlxAsset.h"
#include "model/slx/View.h"

#include <QList>
#include <QVector>

namespace Hueloom {
namespace Solum {

// A 3D product project: its part tree and the lists of parts, groups,
// lights, materials, textures, swatches, filters, views, render presets and
// looks, with the trees in which lights, looks and materials are shown.
class Project : public SlxAsset
{
    Q_OBJECT
    Q_PROPERTY(QString exporterVersion READ exporterVersion WRITE setExporterVersion NOTIFY exporterVersionChanged)
    Q_PROPERTY(QString exportedFrom READ exportedFrom WRITE setExportedFrom NOTIFY exportedFromChanged)
    Q_PROPERTY(float maxDepth READ maxDepth NOTIFY maxDepthChanged)
    Q_PROPERTY(bool isDepthInverted READ isDepthInverted NOTIFY maxDepthChanged)
    Q_PROPERTY(QString projectFilePath READ projectFilePath NOTIFY projectFileChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LookSP> looks READ looks WRITE setLooks NOTIFY looksChanged)
    Q_PROPERTY(Hueloom::Solum::PartGroupSP partTree READ partTree CONSTANT)
    Q_PROPERTY(QList<Hueloom::Solum::PartSP> parts READ parts WRITE setParts NOTIFY partsChanged)
    Q_PROPERTY(QList<Hueloom::Solum::PartGroupSP> partGroups READ partGroups WRITE setPartGroups NOTIFY
                   partGroupsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LightSP> lights READ lights WRITE setLights NOTIFY lightsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::LightSP> lightGroups READ lightGroups WRITE setLightGroups NOTIFY
                   lightGroupsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::MaterialSP> materials READ materials WRITE setMaterials NOTIFY
                   materialsChanged)
    Q_PROPERTY(QVector<Hueloom::TextureSP> textures READ textures WRITE setTextures NOTIFY texturesChanged)
    Q_PROPERTY(QVector<Hueloom::SwatchSP> swatches READ swatches WRITE setSwatches NOTIFY swatchesChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::FilterSP> filters READ filters WRITE setFilters NOTIFY filtersChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::ViewSP> views READ views WRITE setViews NOTIFY viewsChanged)
    Q_PROPERTY(QVector<Hueloom::Solum::RenderSettingsSP> renderPresets READ renderPresets WRITE setRenderPresets
                   NOTIFY renderPresetsChanged)

public:
    explicit Project(Brookhold::Resource *resource = nullptr);
    ~Project() override;

    QString exporterVersion() const { return m_exporterVersion; }
    QString exportedFrom() const { return m_exportedFrom; }
    void setExporterVersion(const QString &version);
    void setExportedFrom(const QString &from);

    // The largest depth of the project's depth image, at least 1; worked out
    // once, while it is still 0.
    float maxDepth() const { return m_maxDepth; }
    void setMaxDepth(float depth);
    float calculateMaxDepth();
    // Exports of some tools store depth the other way round.
    bool isDepthInverted() const;

    // Where the project is stored; empty while it has not been saved.
    QString projectFilePath() const { return m_projectFilePath; }
    void setProjectFilePath(const QString &path);

    const QVector<LookSP> &looks() const { return m_looks; }
    void setLooks(const QVector<LookSP> &looks);

    PartGroupSP partTree() const { return m_partTree; }
    const QList<PartSP> &parts() const { return m_parts; }
    const QList<PartGroupSP> &partGroups() const { return m_partGroups; }
    const QVector<LightSP> &lights() const { return m_lights; }
    const QVector<LightSP> &lightGroups() const { return m_lightGroups; }
    const QVector<MaterialSP> &materials() const { return m_materials; }
    const QVector<TextureSP> &textures() const { return m_textures; }
    const QVector<SwatchSP> &swatches() const { return m_swatches; }
    const QVector<FilterSP> &filters() const { return m_filters; }
    const QVector<ViewSP> &views() const { return m_views; }
    const QVector<RenderSettingsSP> &renderPresets() const { return m_renderPresets; }

    void setParts(const QList<PartSP> &parts);
    void setPartGroups(const QList<PartGroupSP> &groups);
    void setLights(const QVector<LightSP> &lights);
    void setLightGroups(const QVector<LightSP> &groups);
    void setMaterials(const QVector<MaterialSP> &materials);
    void setTextures(const QVector<TextureSP> &textures);
    void setSwatches(const QVector<SwatchSP> &swatches);
    void setFilters(const QVector<FilterSP> &filters);
    void setViews(const QVector<ViewSP> &views);
    void setRenderPresets(const QVector<RenderSettingsSP> &presets);

    // The trees belong to the project: a new one replaces and frees the old.
    LookTreeNode *lookTree() const { return m_lookTree; }
    LightTreeNode *lightTree() const { return m_lightTree; }
    MaterialTreeNode *materialTree() const { return m_materialTree; }
    void setLookTree(LookTreeNode *tree);
    void setLightTree(LightTreeNode *tree);
    void setMaterialTree(MaterialTreeNode *tree);

signals:
    void exporterVersionChanged();
    void exportedFromChanged();
    void maxDepthChanged();
    void projectFileChanged();
    void looksChanged();
    void partsChanged();
    void partGroupsChanged();
    void lightsChanged();
    void lightGroupsChanged();
    void materialsChanged();
    void texturesChanged();
    void swatchesChanged();
    void filtersChanged();
    void viewsChanged();
    void renderPresetsChanged();

private:
    QString m_exporterVersion;
    QString m_exportedFrom;
    float m_maxDepth = 0.0f;
    QString m_projectFilePath;
    PartGroupSP m_partTree;
    QVector<LookSP> m_looks;
    QList<PartSP> m_parts;
    QList<PartGroupSP> m_partGroups;
    QVector<LightSP> m_lights;
    QVector<LightSP> m_lightGroups;
    QVector<MaterialSP> m_materials;
    QVector<TextureSP> m_textures;
    QVector<SwatchSP> m_swatches;
    QVector<FilterSP> m_filters;
    QVector<ViewSP> m_views;
    QVector<RenderSettingsSP> m_renderPresets;
    LookTreeNode *m_lookTree = nullptr;
    LightTreeNode *m_lightTree = nullptr;
    MaterialTreeNode *m_materialTree = nullptr;
};

using ProjectSP = ObjectPointer<Project>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::ProjectSP)
