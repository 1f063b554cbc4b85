#pragma once

#include "model/canvas/obvariation.h"
#include "ui/models/ObjectTreeModel.h"

namespace Hueloom {
namespace Canvas {

class BaseItem;

// The items of one canvas sheet as a tree, with visibility, lock, stacking
// order and group roles. Items start expanded.
class CanvasTreeModel : public ObjectTreeModel
{
    Q_OBJECT

public:
    enum BaseItemRoles
    {
        VisibleRole = 260,
        LockedRole = 261,
        ZIndexRole = 262,
        IsGroupRole = 263
    };
    Q_ENUM(BaseItemRoles)

    explicit CanvasTreeModel(BaseItem *item, QObject *parent = nullptr);
    ~CanvasTreeModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A sub-item names a part of a 3D item; other items have none.
    Q_INVOKABLE QModelIndex modelIndexForItem(Hueloom::Object *item, Hueloom::Object *subItem) const;

protected:
    void populate(Node *node) override;

private:
    VariationSP m_workingVariation;
};

} // namespace Canvas
} // namespace Hueloom
