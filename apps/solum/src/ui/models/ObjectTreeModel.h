/*
 * Declares the model, its node type and the hooks through which a subclass changes what the tree
 * shows. Lookup goes from an object to its nodes by findNode and collectIndexes, building goes
 * through createNode and populate. Overriding a hook affects later updates as well as the first
 * build, since the handlers for added and removed children call the same functions.
 */
#pragma once

#include "model/base/Object.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QSet>

namespace Hueloom {

// An item model mirroring the Object tree below one root. It follows the
// signals objects bubble up to their ancestors; a move is always a removal
// and an insertion, never a row move.
class ObjectTreeModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Object *root READ root CONSTANT)

public:
    enum Roles
    {
        // Has the value of Qt::DisplayRole, so a plain Qt view shows the name too.
        NameRole = 0,
        // Values from here on start at Qt::UserRole; a subclass has to number its own roles above
        // 259.
        ValueRole = 256,
        ExpandedRole = 257,
        ChildCountRole = 258,
        SiblingCountRole = 259
    };
    Q_ENUM(Roles)

    struct Node
    {
        Node(Node *parent, Object *object)
            : parent(parent)
            , object(object)
        {
        }
        virtual ~Node();
        Node(const Node &) = delete;
        Node &operator=(const Node &) = delete;

        int row() const;
        int childShowing(const Object *object) const;

        // Null for the root node; any other node is owned by its parent's children list.
        Node *parent;
        QList<Node *> children;
        // Not owned, and not cleared when the object is destroyed.
        Object *object;
        bool populating = false;
        bool expanded = false;
    };

    // Builds the tree at once if root is not null. Virtual calls made during this constructor
    // reach the base versions, so a subclass with its own createNode or populate uses the
    // protected constructor and builds afterwards.
    ObjectTreeModel(Object *root, bool ownsRoot, QObject *parent = nullptr);
    ~ObjectTreeModel() override;

    Object *root() const { return m_root.data(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setExpanded(const QModelIndex &index, bool expanded);
    Q_INVOKABLE QModelIndex modelIndexForObject(Hueloom::Object *object) const;

protected:
    // Starts without a root; a subclass sets it and builds the tree itself.
    explicit ObjectTreeModel(QObject *parent);
    // Only stores the pointer; nodes and connections follow when onRootAppeared runs.
    void setRoot(Object *root) { m_root = root; }

    // The path holds positions below the object, deepest first; an empty one means the object
    // itself.
    virtual Node *findNode(Object *object, QList<int> path) const;
    // Adds an index for each node to update, so an override may add several for one object. An
    // invalid index stands for the root node.
    virtual void collectIndexes(Object *object, const QList<int> &path, QSet<QModelIndex> &indexes) const;
    virtual void populate(Node *node);
    virtual Node *createNode(Node *parent, Object *object);
    virtual Node *createRootNode(Object *root) { return createNode(nullptr, root); }
    virtual void connectRootSignals(Object *root);
    virtual void childAdded(Object *child, Object *parent, int index);
    virtual void childRemoved(Object *child, Object *parent, int index);

    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node) const;
    Node *nodeForObject(Object *object) const;
    Node *rootNode() const { return m_rootNode; }
    static Node *descend(Node *node, const QList<int> &path);

protected slots:
    virtual void onRootAppeared();
    virtual void onRootDisappeared();
    void onRootMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                     int newIndex);
    void onChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                      int newIndex);
    virtual void onObjectChanged(Hueloom::Object *object, const QString &property);
    virtual void onThumbnailChanged(Hueloom::Object *object);

private:
    void notifyChanged(Object *object, const QVector<int> &roles);
    void clearRootRows();

    // The destructor deletes the root only if m_root still points to it, so a root that has left
    // its parent is no longer the model's to delete.
    bool m_ownsRoot = false;
    QPointer<Object> m_root;
    Node *m_rootNode = nullptr;
};

} // namespace Hueloom
