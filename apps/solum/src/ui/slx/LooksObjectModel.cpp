/*
 * Connects the look tree to the project's look list and withholds in-place editing from the
 * original look.
 */
#include "ui/slx/LooksObjectModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {
// Used by both constructors, so drags carry the same type however the model was built.
const QString kLooksMimeType = QStringLiteral("application/x.hueloom.looks");
}

LookModelDataProvider::LookModelDataProvider(ProjectSP project)
    : m_project(std::move(project))
{
}

const QVector<LookSP> &LookModelDataProvider::items() const
{
    return m_project->looks();
}

void LookModelDataProvider::setItems(const QVector<LookSP> &items)
{
    // Replaces the project's whole list; the provider keeps no copy.
    m_project->setLooks(items);
}

LooksObjectModel::LooksObjectModel(LookTreeNode *root, IDataProvider *provider, QObject *controller)
    : LookTreeModel(root, provider, controller, kLooksMimeType)
{
}

LooksObjectModel::LooksObjectModel(IDataProvider *provider, QObject *controller)
    : LookTreeModel(provider, controller, kLooksMimeType)
{
}

Qt::ItemFlags LooksObjectModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = LookTreeModel::flags(index);
    // The root has no valid index, so no node is looked up for it.
    LookTreeNode *node = index.isValid() ? nodeOf(index) : nullptr;
    // Groups are nodes without an item, so isItem() is tested before the look is used.
    if (node && node->isItem() && node->item() && node->item()->isOriginalLook())
        return flags & ~Qt::ItemIsEditable;
    return flags;
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
