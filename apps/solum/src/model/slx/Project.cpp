#include "model/slx/Project.h"

namespace Hueloom {
namespace Solum {

namespace {

// Properties name these pointer types where only a declaration is in sight,
// so the meta-object cannot register them by itself.
const int kRegisteredPointerTypes[] = {qRegisterMetaType<Project *>(), qRegisterMetaType<Look *>(),
                                       qRegisterMetaType<Material *>(), qRegisterMetaType<TextureSetup *>()};

} // namespace

Project::Project(Brookhold::Resource *resource)
    : SlxAsset(resource)
    , m_partTree(new PartGroup(this))
{
}

Project::~Project()
{
    // The trees point at the lists' objects: they go first.
    delete m_lookTree;
    delete m_lightTree;
    delete m_materialTree;
}

void Project::setExporterVersion(const QString &version)
{
    updateProperty(m_exporterVersion, version, &Project::exporterVersionChanged, QStringLiteral("exporterVersion"));
}

void Project::setExportedFrom(const QString &from)
{
    updateProperty(m_exportedFrom, from, &Project::exportedFromChanged, QStringLiteral("exportedFrom"));
}

void Project::setMaxDepth(float depth)
{
    updateProperty(m_maxDepth, depth, &Project::maxDepthChanged, QStringLiteral("maxDepth"));
}

float Project::calculateMaxDepth()
{
    // Without a depth image to measure, depth runs from 0 to 1.
    if (m_maxDepth == 0.0f)
        m_maxDepth = 1.0f;
    return m_maxDepth;
}

bool Project::isDepthInverted() const
{
    if (m_exportedFrom.endsWith(QLatin1String(".c4d"), Qt::CaseInsensitive))
        return true;
    return m_exporterVersion.isEmpty() || m_exporterVersion.startsWith(QLatin1String("1.1v1"));
}

void Project::setProjectFilePath(const QString &path)
{
    m_projectFilePath = path;
    emit projectFileChanged();
}

void Project::setLooks(const QVector<LookSP> &looks)
{
    m_looks = looks;
    emit looksChanged();
    notifyPropertyChanged(QStringLiteral("_looks"));
}

void Project::setParts(const QList<PartSP> &parts)
{
    m_parts = parts;
    emit partsChanged();
    notifyPropertyChanged(QStringLiteral("_parts"));
}

void Project::setPartGroups(const QList<PartGroupSP> &groups)
{
    m_partGroups = groups;
    emit partGroupsChanged();
    notifyPropertyChanged(QStringLiteral("_partGroups"));
}

void Project::setLights(const QVector<LightSP> &lights)
{
    m_lights = lights;
    emit lightsChanged();
}

void Project::setLightGroups(const QVector<LightSP> &groups)
{
    m_lightGroups = groups;
    emit lightGroupsChanged();
}

void Project::setMaterials(const QVector<MaterialSP> &materials)
{
    m_materials = materials;
    emit materialsChanged();
}

void Project::setTextures(const QVector<TextureSP> &textures)
{
    m_textures = textures;
    emit texturesChanged();
}

void Project::setSwatches(const QVector<SwatchSP> &swatches)
{
    m_swatches = swatches;
    emit swatchesChanged();
}

void Project::setFilters(const QVector<FilterSP> &filters)
{
    m_filters = filters;
    emit filtersChanged();
}

void Project::setViews(const QVector<ViewSP> &views)
{
    m_views = views;
    emit viewsChanged();
}

void Project::setRenderPresets(const QVector<RenderSettingsSP> &presets)
{
    m_renderPresets = presets;
    emit renderPresetsChanged();
}

void Project::setLookTree(LookTreeNode *tree)
{
    if (tree == m_lookTree)
        return;
    delete m_lookTree;
    m_lookTree = tree;
}

void Project::setLightTree(LightTreeNode *tree)
{
    if (tree == m_lightTree)
        return;
    delete m_lightTree;
    m_lightTree = tree;
}

void Project::setMaterialTree(MaterialTreeNode *tree)
{
    if (tree == m_materialTree)
        return;
    delete m_materialTree;
    m_materialTree = tree;
}

} // namespace Solum
} // namespace Hueloom
