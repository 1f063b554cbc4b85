#pragma once

#include "model/canvas/obobjectstate.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Part.h"
#include "ui/models/ObjectTreeModel.h"

#include <QSet>

namespace Hueloom {
namespace Canvas {

class BaseItem;
class SlxItemState;

// The items of one canvas sheet as a tree, with visibility, lock, stacking
// order and group roles. Items start expanded; below a 3D item come the
// parts of the project it shows in the working variation, collapsed.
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

    struct CanvasNode : Node
    {
        using Node::Node;
        ~CanvasNode() override;

        // For a 3D item: its working state and the part tree listed below it.
        ObjectStateSP state;
        Solum::PartGroupSP partTree;
    };

    explicit CanvasTreeModel(BaseItem *item, QObject *parent = nullptr);
    ~CanvasTreeModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A sub-item names a part of a 3D item; other items have none.
    Q_INVOKABLE QModelIndex modelIndexForItem(Hueloom::Object *item, Hueloom::Object *subItem) const;

protected:
    void collectIndexes(Object *object, const QList<int> &path, QSet<QModelIndex> &indexes) const override;
    void populate(Node *node) override;
    Node *createNode(Node *parent, Object *object) override;
    void onRootDisappeared() override;
    void childRemoved(Object *child, Object *parent, int index) override;

private slots:
    void onStatesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void onSlxProjectChanged(Hueloom::Canvas::SlxItemState *state);

private:
    // The nodes below start that show the object or list it as their part tree.
    QList<Node *> findNodes(Node *start, const Object *object) const;
    void rebuildNode(Node *node);
    // Lets go of what the subtree's 3D items connected.
    void disconnectNode(Node *node);
    void releasePartTree(CanvasNode *node);

    VariationSP m_workingVariation;
};

} // namespace Canvas
} // namespace Hueloom
