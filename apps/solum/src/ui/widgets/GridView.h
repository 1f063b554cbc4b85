#pragma once

#include <QAbstractItemView>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSharedPointer>
#include <QStyledItemDelegate>

class QTimer;

namespace Hueloom {
namespace UI {

class GridView;
class GridViewBranch;
class IItemElementFactory;

// The grid view's own delegate: it only edits group names in place, over
// the name in the header.
class GridViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridViewItemDelegate(GridView *view);
    ~GridViewItemDelegate() override;

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    GridView *view;
};

// A tree model as a stack of collapsible sections of icon tiles. The
// sections are child widgets; the view keeps them in step with the model and
// handles selection, hit testing, renaming and drag and drop for all of them.
class GridView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent);
    ~GridView() override;

    void setModel(QAbstractItemModel *model) override;
    void setGridSize(const QSize &size);
    QSize gridSize() const { return m_gridSize; }
    void setIconSize(const QSize &size);
    void setEditTriggers(EditTriggers triggers);
    void setElementFactory(const QSharedPointer<IItemElementFactory> &factory);
    QSharedPointer<IItemElementFactory> elementFactory() const { return factory; }
    void focusCurrentBranch(Qt::FocusReason reason);
    GridViewBranch *branchWidget(const QModelIndex &index) const;
    GridViewBranch *rootBranch() const;
    void updateBranchGeometries();
    // The drag picture of the indexes, as the view starts a drag with it.
    QPixmap dragPixmap(const QModelIndexList &indexes) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;

signals:
    void gridSizeChanged(QSize size);
    void editTriggersChanged(QAbstractItemView::EditTriggers triggers);

public slots:
    void regenerateMap();
    void updateSizes();

protected slots:
    void rowsInserted(const QModelIndex &parentIndex, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parentIndex, int start, int end) override;
    void rowsRemoved(const QModelIndex &parentIndex, int start, int end);
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void startDrag(Qt::DropActions supportedActions) override;

    // Whether the dragged data holds groups of the model.
    bool dragCarriesGroups(const QMimeData *mime) const;

private:
    // The root follows its content, at least the viewport's height.
    void resizeRoot();
    void createRoot();

    // The root is a child of the viewport, so it can go before the view does;
    // events still reaching the view then find no root instead of a dead one.
    QPointer<GridViewBranch> root;
    QMap<QPersistentModelIndex, GridViewBranch *> sections;
    QSize m_gridSize;
    QSharedPointer<IItemElementFactory> factory;
    QTimer *timer;
};

} // namespace UI
} // namespace Hueloom
