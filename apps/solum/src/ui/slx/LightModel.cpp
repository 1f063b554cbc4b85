/*
 * Connects the generic asset tree to a project's lights. The provider forwards reads and writes of
 * lights and groups straight to the project and keeps no copy, and the model adds one role that
 * tells whether a row's light is locked.
 */
#include "ui/slx/LightModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

// The project must not be null: the accessors dereference it without a check.
LightModelDataProvider::LightModelDataProvider(ProjectSP project)
    : m_project(std::move(project))
{
}

const QVector<LightSP> &LightModelDataProvider::items() const
{
    return m_project->lights();
}

QVector<LightSP> LightModelDataProvider::groups() const
{
    return m_project->lightGroups();
}

void LightModelDataProvider::setItems(const QVector<LightSP> &items)
{
    m_project->setLights(items);
}

void LightModelDataProvider::setGroups(const QVector<LightSP> &groups)
{
    m_project->setLightGroups(groups);
}

LightModel::LightModel(LightTreeNode *root, IDataProvider *provider, QObject *controller, const QString &mimeType)
    : LightTreeModel(root, provider, controller, mimeType)
{
}

LightModel::LightModel(IDataProvider *provider, QObject *controller, const QString &mimeType)
    : LightTreeModel(provider, controller, mimeType)
{
}

// Answers for groups as well as lights, using the effective lock rather than the light's own flag.
// An index without a node, or a node without a light, reads as not locked.
QVariant LightModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::UserRole + 4)
        return LightTreeModel::data(index, role);
    LightTreeNode *node = nodeOf(index);
    if (!node)
        return false;
    const LightSP light = node->isItem() ? node->item() : node->group();
    return light ? light->isLockedEffective() : false;
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
