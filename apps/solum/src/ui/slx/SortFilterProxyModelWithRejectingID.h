#pragma once

#include "ui/models/TreeFilterProxyModel.h"

namespace Hueloom {
namespace Solum {
namespace UI {

// A tree filter that also hides the item with one identifier while the
// project is in one edit mode (the original look while the project is locked).
class SortFilterProxyModelWithRejectingID : public TreeFilterProxyModel
{
    Q_OBJECT

public:
    SortFilterProxyModelWithRejectingID(int rejectedId, int activeMode);

    void setMode(int mode);

protected slots:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_rejectedId;
    int m_activeMode;
    int m_currentMode = 0;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
