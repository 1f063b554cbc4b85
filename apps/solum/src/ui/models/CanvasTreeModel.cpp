#include "ui/models/CanvasTreeModel.h"

#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obtransform.h"

namespace Hueloom {
namespace Canvas {

CanvasTreeModel::CanvasTreeModel(BaseItem *item, QObject *parent)
    : ObjectTreeModel(parent)
{
    if (item && item->owningSheetPtr())
        m_workingVariation = item->owningSheetPtr()->workingVariation();
    setRoot(item);
    onRootAppeared();
}

CanvasTreeModel::~CanvasTreeModel() = default;

QHash<int, QByteArray> CanvasTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = ObjectTreeModel::roleNames();
    names[VisibleRole] = "itemVisible";
    names[LockedRole] = "itemLocked";
    names[ZIndexRole] = "zIndex";
    names[IsGroupRole] = "isGroup";
    return names;
}

QVariant CanvasTreeModel::data(const QModelIndex &index, int role) const
{
    if (role < VisibleRole || role > IsGroupRole)
        return ObjectTreeModel::data(index, role);
    const Node *node = nodeOf(index);
    const auto *item = node ? qobject_cast<const BaseItem *>(node->object) : nullptr;
    switch (role) {
    case VisibleRole:
        return item ? !item->isHidden() : true;
    case LockedRole:
        return item ? item->isLocked() : false;
    case ZIndexRole:
        return item ? QVariant(double(item->localTransform()->zIndex())) : QVariant(0);
    case IsGroupRole:
        return item ? qobject_cast<const GroupItem *>(item) != nullptr : false;
    default:
        return QVariant();
    }
}

void CanvasTreeModel::populate(Node *node)
{
    ObjectTreeModel::populate(node);
    node->expanded = true;
}

QModelIndex CanvasTreeModel::modelIndexForItem(Object *item, Object *subItem) const
{
    if (subItem)
        return QModelIndex();
    return indexOf(nodeForObject(item));
}

} // namespace Canvas
} // namespace Hueloom
