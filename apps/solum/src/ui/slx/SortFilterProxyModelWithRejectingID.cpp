/*
 * Narrows the base tree filter by hiding one object's row while the current mode equals the mode
 * given at construction. An identifier of -1 or an active mode of 0 switches this extra test off.
 */
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"

#include "ui/slx/AssetTreeModelBase.h"

namespace Hueloom {
namespace Solum {
namespace UI {

SortFilterProxyModelWithRejectingID::SortFilterProxyModelWithRejectingID(int rejectedId, int activeMode)
    : m_rejectedId(rejectedId)
    , m_activeMode(activeMode)
{
}

void SortFilterProxyModelWithRejectingID::setMode(int mode)
{
    m_currentMode = mode;
    // Rows already filtered are not tested again by themselves, so a mode change must invalidate
    // them.
    invalidateFilter();
}

bool SortFilterProxyModelWithRejectingID::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!TreeFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    if (m_rejectedId == -1)
        return true;
    // With an active mode of 2, setMode(2) hides the item and setMode(1) shows it again.
    if (m_activeMode == 0 || m_currentMode != m_activeMode)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // Groups stay listed, even when the hidden item was their only child.
    if (!index.data(257).toBool())
        return true;
    auto *tree = qobject_cast<AssetTreeModelBase *>(sourceModel());
    Object *object = tree ? tree->objectOf(index) : nullptr;
    // Rows without an object stay visible.
    return !object || object->identifier() != m_rejectedId;
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
