/*
 * Declares the tree model that extends the generic object tree with a path and a handle per node.
 * Overrides of the node factories make sure the nodes are of the extended type, which the inline
 * accessors rely on when they cast.
 */
#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "ui/models/ObjectTreeModel.h"

namespace Hueloom {
namespace Brookhold {

class Resource;

// The resources below the one a handle names (all repositories for an empty
// handle); a link lists its target's contents. Three columns for widget
// views, the list models' roles for QML.
class ResourceTreeModel : public ObjectTreeModel
{
    Q_OBJECT

public:
    // Adds to the base node what depends on the place in the tree rather than on the object, so
    // two nodes for one resource can differ here.
    struct ResourceNode : Node
    {
        ResourceNode(Node *parent, Object *object, const QString &path)
            : Node(parent, object)
            , path(path)
        {
        }
        QString path;
        // Empty until a handle role is first read, and cleared when the path changes.
        ResourceHandleWeak handle;
    };

    enum ResourceRoles
    {
        // The roles count up from here, above Qt::UserRole (256): ShortNameRole is 261 and
        // AssetErrorMessageRole 274. Inserting one in the middle shifts the numbers after it.
        TargetNameRole = 260,
        ShortNameRole,
        ShortTargetNameRole,
        HandleRole,
        HandlePtrRole,
        TypeNameRole,
        TypeIntRole,
        TargetTypeIntRole,
        StatusRole,
        StringIdentifierRole,
        StringIdentifierBaseRole,
        StringIdentifierExtensionRole,
        AssetPtrRole,
        IsBrokenRole,
        AssetErrorMessageRole
    };

    explicit ResourceTreeModel(const ResourceHandle &root, QObject *parent = nullptr);
    ~ResourceTreeModel() override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ResourceHandle handleForIndex(const QModelIndex &index) const;
    // The cast holds because createNode() and createRootNode() make nothing but ResourceNode
    // objects.
    ResourceNode *resourceNodeOf(const QModelIndex &index) const { return static_cast<ResourceNode *>(nodeOf(index)); }
    QModelIndex indexOfNode(const Node *node) const { return indexOf(node); }
    ResourceNode *resourceRootNode() const { return static_cast<ResourceNode *>(rootNode()); }

protected:
    Node *findNode(Object *object, QList<int> path) const override;
    void collectIndexes(Object *object, const QList<int> &path, QSet<QModelIndex> &indexes) const override;
    void populate(Node *node) override;
    Node *createNode(Node *parent, Object *object) override;
    Node *createRootNode(Object *root) override;
    void connectRootSignals(Object *root) override;

protected slots:
    void onRootResourceChanged();
    void onRootAppeared() override;
    void onObjectChanged(Hueloom::Object *object, const QString &property) override;
    virtual void onReferenceTargetChanged(Hueloom::Brookhold::Resource *resource,
                                          Hueloom::Brookhold::Resource *oldTarget);

private:
    QString stateText(Resource *resource) const;
    QString typeText(Resource *resource) const;
    QString targetName(Resource *resource) const;
    bool isBroken(Resource *resource) const;
    ResourceHandleWeak &boundHandle(ResourceNode *node) const;

    // Names the root even while no resource is there, so the tree can fill once one appears.
    ResourceHandle m_rootHandle;
    // Set only while isBroken() runs, and mutable because that method is const. It is compared by
    // address and not owned.
    mutable Resource *m_objectUnderTest = nullptr;
};

} // namespace Brookhold
} // namespace Hueloom
