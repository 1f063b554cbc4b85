#pragma once

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

namespace Hueloom {
namespace UI {

class GridView;

// The icon list of one section of a grid view: the group's leaves as tiles
// that wrap with the width. The grid view handles its mouse and drags.
class LeafList : public QListView
{
    Q_OBJECT

public:
    LeafList(GridView *view, const QModelIndex &index, QWidget *parent);
    ~LeafList() override;

    // Installs a delegate; one without a parent is the list's to delete.
    void adoptDelegate(QAbstractItemDelegate *delegate);
    QAbstractItemDelegate *ownedDelegate() const { return owned; }

    // The grid view starts editing a leaf through its list.
    bool editItem(const QModelIndex &index, EditTrigger trigger, QEvent *event) { return edit(index, trigger, event); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onIconSizeChanged(QSize size);
    void onGridSizeChanged(QSize size);
    void onEditTriggersChanged(QAbstractItemView::EditTriggers triggers);

private:
    GridView *view;
    QAbstractItemDelegate *owned = nullptr;
};

// The default tile of a leaf list: group rows take no room.
class LeafListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LeafListItemDelegate(GridView *view);
    ~LeafListItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    GridView *view;
};

} // namespace UI
} // namespace Hueloom
