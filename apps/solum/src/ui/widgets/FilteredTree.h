/*
 * Puts one sorted and filtered model on screen through two alternative views, a QTreeView and a
 * GridView, along with a search field and a pair of buttons. Each view keeps a pointer back to its
 * FilteredTree and is a friend of it, so the drag, drop and insertion overrides can reach the
 * protected and private members there. Callers work through FilteredTree, which reports selection,
 * view changes and drops by signals.
 */
#pragma once

#include "ui/widgets/GridView.h"

#include <QItemSelection>
#include <QTreeView>
#include <QWidget>

class QButtonGroup;
class QMimeData;
class QSortFilterProxyModel;
class QStackedLayout;
class QToolButton;

namespace Oberline {
namespace UI {
class SearchField;
}
} // namespace Oberline

namespace Hueloom {
namespace UI {

class FilteredTree;

// The rows view of a filtered tree.
class FilteredTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit FilteredTreeView(FilteredTree *tree);
    ~FilteredTreeView() override;

    void setModel(QAbstractItemModel *model) override;

public slots:
    void autoSizeColumns();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    FilteredTree *tree;
};

// The sections view of a filtered tree.
class FilteredGridView : public GridView
{
    Q_OBJECT

public:
    explicit FilteredGridView(FilteredTree *tree);
    ~FilteredGridView() override;

protected:
    // GridView::eventFilter() also sends the drag moves and drops of widgets inside the viewport
    // through dragMoveEvent() and dropEvent(), with positions already mapped to the viewport.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // GridView::reset() and GridView::rowsInserted() call this virtual for every nested level that
    // has rows, so the override can run many times for one reset. The base builds the branches;
    // without its call none appear.
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    FilteredTree *tree;
};

// A search field and two views of one filtered tree model, rows or
// sections; drops of the model's own items are reported, not performed.
class FilteredTree : public QWidget
{
    Q_OBJECT
    friend class FilteredTreeView;
    friend class FilteredGridView;

public:
    FilteredTree(const QString &name, QWidget *parent, QSortFilterProxyModel *proxy, int initialView);
    ~FilteredTree() override;

    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    QSortFilterProxyModel *proxyModel() const { return proxy; }
    Oberline::UI::SearchField *searchField() const { return search; }
    // The index must be 0 or 1, the bounds of the two-entry array; an entry is null until a button
    // is stored in it.
    QToolButton *viewButton(int index) const { return buttons[index]; }
    void setFilterText(const QString &text);
    void setIconSize(int view, const QSize &size);
    void setGridSize(int view, const QSize &size);
    void setSelectionMode(QAbstractItemView::SelectionMode mode);
    void setDragDropMode(QAbstractItemView::DragDropMode mode);
    QAbstractItemView *currentView() const { return current; }
    FilteredTreeView *treeView() const { return tree; }
    FilteredGridView *sectionView() const { return sections; }
    QModelIndexList selectedIndexes() const;
    // Indexes of a QSortFilterProxyModel and of its source model are not interchangeable;
    // mapFromSource() and mapToSource() convert between them.
    void setCurrentIndex(const QModelIndex &source, QItemSelectionModel::SelectionFlags flags);
    void selectSourceIndex(const QModelIndex &source, QItemSelectionModel::SelectionFlags flags);
    void selectAll();
    void selectNext(int kinds);
    void selectPrevious(int kinds);
    void invalidateFilter();

public slots:
    void setToTreeView();
    void setToSectionView();
    // Shares its name with the signal that takes no arguments, so a connect() by member pointer
    // needs qOverload to pick one of them.
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

signals:
    void selectionChanged();
    void viewChanged();
    // QModelIndex arguments hold only until the model changes; a receiver that moves several items
    // needs QPersistentModelIndex copies before the first move.
    void moveItems(QModelIndex parent, int row, QModelIndexList indiciesToMove);
    void importItems(QModelIndex parent, int row, const QMimeData *mimeData);
    void doubleClicked(QModelIndex index);
    void activated(QModelIndex index);

protected:
    virtual void dragEnterForeign(QDragEnterEvent *event, QAbstractItemView *view);
    virtual void dragMoveForeign(QDragMoveEvent *event, QAbstractItemView *view);
    virtual void dropForeign(QDropEvent *event, QAbstractItemView *view);
    virtual bool acceptsForeignData(const QMimeData *data, QAbstractItemView *view);
    virtual void dropForeignData(QModelIndex target, const QMimeData *data);

    // The dragged data is the model's own when its formats are the model's.
    bool isOwnData(const QMimeData *data) const;
    // Emits moveItems or importItems for a drop of own data at (parent, row).
    void dropOwnData(QDropEvent *event, QAbstractItemView *view, const QModelIndex &parent, int row);

private:
    void showView(QAbstractItemView *view);
    void step(int kinds, bool forward);

    QString name;
    Oberline::UI::SearchField *search = nullptr;
    QStackedLayout *stack = nullptr;
    QAbstractItemView *current = nullptr;
    FilteredTreeView *tree = nullptr;
    FilteredGridView *sections = nullptr;
    // The one pointer here without a default, so a constructor has to set it.
    QSortFilterProxyModel *proxy;
    QButtonGroup *group = nullptr;
    QToolButton *buttons[2] = {};
};

} // namespace UI
} // namespace Hueloom
