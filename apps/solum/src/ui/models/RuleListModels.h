#pragma once

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace Hueloom {
namespace Canvas {
class BaseItem;
class Document;
} // namespace Canvas
namespace Vars {

class ExpressionRow;
class VariationFilterAsset;

// The filter rows of the rule set a document has selected, read from the
// rule set on every request.
class FilterListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Roles
    {
        InTextRole = 0,
        PropertyNameListRole = Qt::UserRole + 4,
        ExpressionRowRole = Qt::UserRole + 5
    };
    Q_ENUM(Roles)

    explicit FilterListModel(Canvas::Document *document, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void assetChanged();
    void onFilterRowAdded(int row);
    void onFilterRowRemoved(int row);
    void onFilterRowChanged(int row, int flags);

private:
    Canvas::Document *m_document;
    // The rule set changes its list before it signals; views must see the
    // old count until the change is announced.
    int m_rows = 0;
};

// The rows of one item, in source order.
class FilterListModelForItem : public QSortFilterProxyModel
{
public:
    explicit FilterListModelForItem(Canvas::BaseItem *item, QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Canvas::BaseItem *m_item;
};

// The join rows (pairs of conditions on two items) of the selected rule set.
class JoinListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Roles
    {
        InTextRole = 0,
        LeftPropertyNameListRole = Qt::UserRole + 1,
        RightPropertyNameListRole = Qt::UserRole + 2,
        LeftJoinExpRole = Qt::UserRole + 3,
        RightJoinExpRole = Qt::UserRole + 4
    };
    Q_ENUM(Roles)

    explicit JoinListModel(Canvas::Document *document, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void assetChanged();
    void onJoinRowAdded(int row);
    void onJoinRowRemoved(int row);

private:
    Canvas::Document *m_document;
    int m_rows = 0; // as in FilterListModel
};

// The rule set a document has selected, or null.
VariationFilterAsset *selectedRuleSetAsset(const Canvas::Document *document);
// What a condition on the named item can test: the int, real and text
// properties of the first such item's current variant asset.
QStringList propertyNamesOfItem(Canvas::Document *document, const QString &itemName);

} // namespace Vars
} // namespace Hueloom
