#pragma once

#include "model/base/AssetHelpers.h"
#include "model/slx/AssetTreeNode.h"
#include "ui/slx/AssetTreeModelBase.h"
#include "ui/slx/ObjectMimeData.h"
#include "ui/slx/controller/ProjectController.h"

#include <QIcon>

#include <algorithm>

namespace Hueloom {

// Drag payload of a tree: copies of the dragged nodes (sharing their
// objects), the items they cover and the indexes as dragged.
template <typename ItemPointer, typename GroupPointer>
class TreeObjectMimeData : public ObjectMimeData<ItemPointer>, public IndexList
{
public:
    using Node = AssetTreeNode<ItemPointer, GroupPointer>;

    TreeObjectMimeData(QObject *source, const QVector<Node *> &nodes, const QModelIndexList &indexes,
                       const QStringList &formats)
        : ObjectMimeData<ItemPointer>(itemsOf(nodes), formats)
        , m_source(source)
        , m_nodes(nodes)
        , m_indexes(indexes)
    {
    }
    ~TreeObjectMimeData() override { qDeleteAll(m_nodes); }

    QObject *source() const { return m_source; }
    QVector<Node *> nodes() const { return m_nodes; }
    const QModelIndexList &indexes() const override { return m_indexes; }

private:
    static QVector<ItemPointer> itemsOf(const QVector<Node *> &nodes)
    {
        QVector<ItemPointer> items;
        for (Node *node : nodes) {
            if (node->isItem())
                items.append(node->item());
            else
                items += node->allItems();
        }
        return items;
    }

    QObject *m_source;
    QVector<Node *> m_nodes;
    QModelIndexList m_indexes;
};

// One tree of the open 3D project (lights, looks or materials) for item
// views; a provider keeps the project's flat lists in step with the tree.
template <typename ItemPointer, typename GroupPointer>
class AssetTreeModel : public AssetTreeModelBase
{
public:
    using Node = AssetTreeNode<ItemPointer, GroupPointer>;

    class IDataProvider
    {
    public:
        virtual ~IDataProvider() = default;
        virtual const QVector<ItemPointer> &items() const = 0;
        virtual QVector<GroupPointer> groups() const { return {}; }
        virtual void setItems(const QVector<ItemPointer> &items) = 0;
        virtual void setGroups(const QVector<GroupPointer> &) { }
    };

    AssetTreeModel(Node *root, IDataProvider *provider, QObject *controller, const QString &mimeType)
        : m_provider(provider)
        , m_root(root)
        , m_mimeType(mimeType)
        , m_controller(controller)
    {
        connectController();
    }

    AssetTreeModel(IDataProvider *provider, QObject *controller, const QString &mimeType)
        : m_provider(provider)
        , m_ownsRoot(true)
        , m_mimeType(mimeType)
        , m_controller(controller)
    {
        QVector<Node *> nodes;
        if (m_provider)
            for (const ItemPointer &item : m_provider->items())
                nodes.append(new Node(item, nullptr));
        m_root = new Node(QStringLiteral("root"), true, GroupPointer(), nodes, nullptr);
        if (m_provider)
            m_provider->setGroups({});
        connectController();
    }

    ~AssetTreeModel() override
    {
        delete m_provider;
        if (m_ownsRoot)
            delete m_root;
    }

    Node *root() const { return m_root; }
    void setOwnsRoot(bool owns) { m_ownsRoot = owns; }
    QString mimeType() const { return m_mimeType; }

    Node *nodeOf(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root;
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (!m_root || row < 0 || column < 0)
            return QModelIndex();
        Node *node = nodeOf(parent);
        Node *child = node ? node->children().value(row) : nullptr;
        return child ? createIndex(row, column, child) : QModelIndex();
    }

    QModelIndex parent(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return QModelIndex();
        Node *node = nodeOf(index);
        Node *up = node ? node->parent() : nullptr;
        if (!up || up == m_root)
            return QModelIndex();
        return createIndex(up->row(), 0, up);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.column() > 0)
            return 0;
        Node *node = nodeOf(parent);
        return node ? node->children().size() : 0;
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return nodeOf(parent) ? 1 : 0; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        Node *node = nodeOf(index);
        if (!node)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return node->name();
        case Qt::DecorationRole: {
            Object *object = node->object();
            const QIcon icon = object ? object->thumbnail() : QIcon();
            return icon.isNull() ? QIcon(QStringLiteral("icons:folderNew.png")) : icon;
        }
        case Qt::UserRole:
            return node->isItem() ? QVariant::fromValue(node->item()) : QVariant::fromValue(node->group());
        case Qt::UserRole + 1:
            return node->isItem();
        case Qt::UserRole + 2:
            return node->visible();
        case Qt::UserRole + 3:
        case Qt::UserRole + 4:
            return false;
        default:
            return QVariant();
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (!index.isValid())
            return false;
        Node *node = nodeOf(index);
        if (!node)
            return false;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return rename(index, node, value.toString().trimmed());
        case Qt::CheckStateRole:
            emit dataChanged(index, index);
            return true;
        case Qt::UserRole:
            if (node->isItem())
                node->setItem(value.value<ItemPointer>());
            else
                node->setGroup(value.value<GroupPointer>());
            emit dataChanged(index, index);
            return true;
        case Qt::UserRole + 2:
            if (node->visible() != value.toBool()) {
                node->setVisible(value.toBool());
                emit dataChanged(index, index);
            }
            return true;
        default:
            return false;
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Node *node = nodeOf(index);
        const Qt::ItemFlags item
            = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
        return node && node->isItem() ? item : item | Qt::ItemIsDropEnabled;
    }

    QStringList mimeTypes() const override
    {
        return {QStringLiteral("application/x.hueloom"), QStringLiteral("application/x.hueloom.treenode"), m_mimeType};
    }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QVector<Node *> copies;
        QString text;
        for (const QModelIndex &index : normalizedIndexes(indexes)) {
            if (!index.isValid() || index.column() != 0)
                continue;
            Node *node = nodeOf(index);
            if (!node)
                continue;
            copies.append(new Node(*node, false));
            text += node->name() + QLatin1Char('\n');
        }
        auto *payload = new TreeObjectMimeData<ItemPointer, GroupPointer>(m_controller, copies, indexes, mimeTypes());
        payload->setText(text);
        return payload;
    }

    bool dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &) override { return true; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        Node *node = nodeOf(parent);
        if (!node || count < 1 || row < 0 || row > node->children().size())
            return false;
        QVector<Node *> nodes;
        for (int i = 0; i < count; ++i)
            nodes.append(new Node(QString(), true, GroupPointer(), {}, nullptr));
        beginInsertRows(parent, row, row + count - 1);
        const bool inserted = node->insertRows(row, count, nodes);
        endInsertRows();
        return inserted;
    }

    bool removeRows(int, int, const QModelIndex &) override { return true; }

    void addGroup(const QModelIndex &index) override
    {
        QModelIndex parentIndex = index.isValid() ? parent(index) : QModelIndex();
        Node *node = nodeOf(parentIndex);
        if (!node) {
            node = m_root;
            parentIndex = QModelIndex();
        }
        if (!node)
            return;
        const int row = index.isValid() ? index.row() : node->children().size();
        beginInsertRows(parentIndex, row, row);
        node->insertChild(row, new Node(QStringLiteral("New Group"), true, GroupPointer(), {}, nullptr));
        endInsertRows();
    }

    void removeIndex(const QModelIndex &index, bool deleteNode) override
    {
        Node *node = index.isValid() ? nodeOf(index) : nullptr;
        if (!node || node == m_root || !node->parent())
            return;
        const int row = node->row();
        const QModelIndex parentIndex = indexForNode(node->parent());
        beginRemoveRows(parentIndex, row, row);
        node->parent()->removeChildren(row, 1, deleteNode);
        endRemoveRows();
        refreshItems();
    }

    void removeIndexes(const QModelIndexList &indexes, bool deleteNodes) override
    {
        // Each index finds its node's current row again in removeIndex.
        QVector<Node *> nodes;
        for (const QModelIndex &index : indexes)
            nodes.append(index.isValid() ? nodeOf(index) : nullptr);
        for (Node *node : nodes)
            if (node && node->parent())
                removeIndex(indexForNode(node), deleteNodes);
        refreshItems();
    }

    Object *objectOf(const QModelIndex &index) const override
    {
        Node *node = index.isValid() ? nodeOf(index) : nullptr;
        return node ? node->object() : nullptr;
    }

    void onPropertyChanged(Hueloom::ObjectSP object, const QString &) override
    {
        if (!m_root || !object)
            return;
        if (Node *node = m_root->findNode(object.data())) {
            const QModelIndex index = indexForNode(node);
            emit dataChanged(index, index);
        }
    }

    QVector<ItemPointer> itemsForIndexes(const QModelIndexList &indexes) const
    {
        QVector<ItemPointer> items;
        for (const QModelIndex &index : normalizedIndexes(indexes)) {
            Node *node = nodeOf(index);
            if (!node)
                continue;
            if (node->isItem())
                items.append(node->item());
            else
                items += node->allItems();
        }
        return items;
    }

    QVector<Node *> groupNodesForIndexes(const QModelIndexList &indexes) const
    {
        QVector<Node *> groups;
        for (const QModelIndex &index : normalizedIndexes(indexes)) {
            Node *node = nodeOf(index);
            if (node && !node->isItem())
                groups.append(node);
        }
        return groups;
    }

    QModelIndex indexOf(const Object *object, Node *start = nullptr) const
    {
        Node *from = start ? start : m_root;
        Node *found = from ? from->findNode(object) : nullptr;
        return found && found->parent() ? indexForNode(found) : QModelIndex();
    }

    QModelIndex indexForNode(Node *node) const
    {
        if (!node || !node->parent())
            return QModelIndex();
        return createIndex(node->row(), 0, node);
    }

    QVector<ItemPointer> allItemsUnder(const QModelIndex &index) const
    {
        Node *node = nodeOf(index);
        return node ? node->allItems() : QVector<ItemPointer>();
    }

    QVector<GroupPointer> allGroupsUnder(const QModelIndex &index) const
    {
        Node *node = nodeOf(index);
        return node ? node->allGroups() : QVector<GroupPointer>();
    }

    bool insertNode(int row, Node *node, const QModelIndex &parent)
    {
        Node *target = nodeOf(parent);
        if (!target || !node || row < 0 || row > target->children().size())
            return false;
        beginInsertRows(parent, row, row);
        const bool inserted = target->insertChild(row, node);
        endInsertRows();
        refreshItems();
        return inserted;
    }

    bool insertNodes(int row, const QVector<Node *> &nodes, const QModelIndex &parent)
    {
        Node *target = nodeOf(parent);
        if (!target || nodes.isEmpty() || row < 0 || row > target->children().size())
            return false;
        beginInsertRows(parent, row, row + nodes.size() - 1);
        const bool inserted = target->insertRows(row, nodes.size(), nodes);
        endInsertRows();
        refreshItems();
        return inserted;
    }

    bool removeNodes(int row, int count, const QModelIndex &parent, bool deleteNodes)
    {
        Node *target = nodeOf(parent);
        if (!target || count <= 0)
            return false;
        row = qMax(row, 0);
        if (row + count > target->children().size())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        target->removeChildren(row, count, deleteNodes);
        endRemoveRows();
        refreshItems();
        return true;
    }

    void removeObject(const Object *object)
    {
        const QModelIndex index = indexOf(object);
        if (index.isValid())
            removeIndex(index, true);
        refreshItems();
    }

    void addMissingItems(const QVector<ItemPointer> &items)
    {
        beginResetModel();
        const QVector<ItemPointer> present = m_root->allItems();
        for (const ItemPointer &item : items) {
            const bool known = std::any_of(present.begin(), present.end(), [&](const ItemPointer &other) {
                return other && item && other->identifier() == item->identifier();
            });
            if (!known && item)
                m_root->insertChild(m_root->children().size(), new Node(item, nullptr));
        }
        refreshItems();
        endResetModel();
    }

    void refreshItems()
    {
        if (!m_provider)
            return;
        const auto byIdentifier
            = [](const auto &a, const auto &b) { return (a ? a->identifier() : 0) < (b ? b->identifier() : 0); };
        QVector<ItemPointer> items = allItemsUnder(QModelIndex());
        std::sort(items.begin(), items.end(), byIdentifier);
        m_provider->setItems(items);
        QVector<GroupPointer> groups = allGroupsUnder(QModelIndex());
        std::sort(groups.begin(), groups.end(), byIdentifier);
        m_provider->setGroups(groups);
    }

protected:
    bool rename(const QModelIndex &index, Node *node, const QString &text)
    {
        if (text.isEmpty() || text == node->name())
            return false;
        QString name;
        ObjectSP target;
        if (node->isItem() && node->item()) {
            QStringList others;
            for (const ItemPointer &item : m_root->allItems())
                if (item && item.data() != node->item().data())
                    others.append(item->name());
            name = AssetHelpers::uniqueImportName(others, text);
            target = ObjectSP(node->item());
        } else {
            name = uniqueName(parent(index), text);
            if (!node->isItem() && node->group())
                target = ObjectSP(node->group());
        }
        if (!target) {
            // A bare folder node belongs to its tree alone: a counted pointer
            // to it would delete it on release, so it is renamed in place.
            node->setName(name);
            emit dataChanged(index, index);
            return true;
        }
        if (auto *controller = qobject_cast<Solum::UI::ProjectController *>(m_controller))
            controller->setObjectProperty({target}, QStringLiteral("name"), QStringLiteral("Name"), name);
        else
            target->setName(name);
        emit dataChanged(index, index);
        return true;
    }

private:
    void connectController()
    {
        if (auto *controller = qobject_cast<Solum::UI::ProjectController *>(m_controller))
            QObject::connect(controller, &Solum::UI::ProjectController::propertyChanged, this,
                             &AssetTreeModelBase::onPropertyChanged);
    }

    IDataProvider *m_provider = nullptr;
    bool m_ownsRoot = false;
    Node *m_root = nullptr;
    QString m_mimeType;
    QObject *m_controller = nullptr;
};

} // namespace Hueloom
