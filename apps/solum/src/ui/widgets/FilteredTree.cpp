/*
 * Shows one source model as a tree and as a grid of sections, both fed by the same filtering proxy
 * and stacked so that one is visible. The views work in proxy indexes; FilteredTree maps them to
 * source indexes when it reports a selection or a drop. Each view has its own selection model, and
 * the methods that read or change the selection use the current view. Drops are sorted into the
 * model's own data, which becomes a move or import signal, and foreign data, which passes through
 * acceptsForeignData() and dropForeignData().
 */
#include "ui/widgets/FilteredTree.h"

#include "ui/models/TreeFilterProxyModel.h"
#include "ui/slx/AssetTreeModelBase.h"
#include "ui/widgets/GridViewBranch.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <SearchField.h>

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace Hueloom {
namespace UI {

namespace {
// Items answer true under this role when they are leaves. A model that returns nothing for it
// makes its items count as groups, both for drops and for stepping.
constexpr int kLeafRole = Qt::UserRole + 1;

// Guards the cast to QMouseEvent in edit(), which also receives key events.
bool isMouseEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// Follows the last child at each level. An index without children comes back unchanged.
QModelIndex lastDescendant(const QAbstractItemModel *model, QModelIndex index)
{
    while (model->rowCount(index) > 0)
        index = model->index(model->rowCount(index) - 1, 0, index);
    return index;
}

// Walks the tree in reading order: first child, then next sibling, then the next sibling of the
// nearest ancestor that has one. With A holding a1 and a2, followed by B, the order is A, a1, a2,
// B and then A again. An invalid index starts at the top.
QModelIndex nextIndex(const QAbstractItemModel *model, const QModelIndex &index)
{
    if (index.isValid() && model->rowCount(index) > 0)
        return model->index(0, 0, index);
    for (QModelIndex at = index; at.isValid(); at = at.parent()) {
        const QModelIndex sibling = at.sibling(at.row() + 1, 0);
        if (sibling.isValid())
            return sibling;
    }
    return model->index(0, 0);
}

// The reverse of nextIndex(): from B it goes to a2, the deepest last item under the sibling before
// it, then a1, A, and round to B. An invalid index starts at the very end.
QModelIndex previousIndex(const QAbstractItemModel *model, const QModelIndex &index)
{
    if (index.isValid()) {
        if (index.row() > 0)
            return lastDescendant(model, index.sibling(index.row() - 1, 0));
        if (index.parent().isValid())
            return index.parent();
    }
    return lastDescendant(model, model->index(model->rowCount() - 1, 0));
}
} // namespace

FilteredTreeView::FilteredTreeView(FilteredTree *tree)
    : tree(tree)
{
    // In this mode dropEvent() takes just moves that began in this view, until setDragDropMode()
    // chooses another.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setAlternatingRowColors(true);
    header()->hide();
    // Queued, so the column is measured after the view has finished its own work on the change.
    connect(this, &QTreeView::expanded, this, &FilteredTreeView::autoSizeColumns, Qt::QueuedConnection);
    connect(this, &QTreeView::collapsed, this, &FilteredTreeView::autoSizeColumns, Qt::QueuedConnection);
}

FilteredTreeView::~FilteredTreeView() = default;

void FilteredTreeView::setModel(QAbstractItemModel *newModel)
{
    // Has to run before the base call, while model() still names the old model.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTreeView::setModel(newModel);
    if (newModel) {
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &QTreeView::doItemsLayout);
        connect(newModel, &QAbstractItemModel::rowsInserted, this, &FilteredTreeView::autoSizeColumns,
                Qt::QueuedConnection);
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, &FilteredTreeView::autoSizeColumns,
                Qt::QueuedConnection);
        connect(newModel, &QAbstractItemModel::dataChanged, this, &FilteredTreeView::autoSizeColumns,
                Qt::QueuedConnection);
    }
    resizeColumnToContents(0);
}

void FilteredTreeView::autoSizeColumns()
{
    resizeColumnToContents(0);
}

void FilteredTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    QAbstractItemView::dragEnterEvent(event);
    // The base class has the first say; the foreign check is consulted only if it did not accept.
    tree->dragEnterForeign(event, this);
    // A drag accepted by the foreign check alone did not get this state from the base class.
    if (event->isAccepted())
        setState(DraggingState);
}

void FilteredTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (tree->isOwnData(event->mimeData())) {
        // Items from another view are copied, not moved. The action is set before the base class
        // looks at it.
        if (event->source() != this)
            event->setDropAction(Qt::CopyAction);
        QTreeView::dragMoveEvent(event);
    } else {
        // Refused first, so that dragMoveForeign() can still turn the answer into an acceptance.
        event->ignore();
    }
    tree->dragMoveForeign(event, this);
}

void FilteredTreeView::dropEvent(QDropEvent *event)
{
    if (dragDropMode() == QAbstractItemView::InternalMove
        && (event->source() != this || !(event->possibleActions() & Qt::MoveAction)))
        return;
    if (!tree->isOwnData(event->mimeData())) {
        tree->dropForeign(event, this);
        if (event->isAccepted()) {
            // The base class's dropEvent() is not run on this path, so the end of the drag is
            // tidied up by hand.
            stopAutoScroll();
            setState(NoState);
            viewport()->update();
        } else {
            QAbstractItemView::dropEvent(event);
        }
        return;
    }
    if (event->source() != this)
        event->setDropAction(Qt::CopyAction);
    // The target is a parent and a row among its children, where row -1 means on the parent
    // itself. A drop outside the viewport keeps an invalid parent and -1.
    QModelIndex parent;
    int row = -1;
    if (viewport()->rect().contains(event->pos())) {
        QModelIndex item = indexAt(event->pos());
        DropIndicatorPosition position = dropIndicatorPosition();
        if (!item.isValid()) {
            // Empty space counts as below the last top-level item: with four such items the drop
            // gets row 4. In an empty tree this index is invalid too, and the drop goes to row 0
            // under the root.
            item = model()->index(model()->rowCount(rootIndex()) - 1, 0, rootIndex());
            position = BelowItem;
        }
        if (!item.isValid() || position == OnViewport) {
            parent = rootIndex();
            row = 0;
        } else if (position == AboveItem) {
            parent = item.parent();
            row = item.row();
        } else if (position == BelowItem || item.data(kLeafRole).toBool()) {
            // A leaf takes no children, so a drop on it counts as below it: on the leaf at row 2
            // gives row 3 under the same parent.
            parent = item.parent();
            row = item.row() + 1;
        } else {
            parent = item;
            row = -1;
        }
    }
    tree->dropOwnData(event, this, parent, row);
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

// The offset is measured from the item's left edge in viewport coordinates. With an item starting
// at x 40 and icons 26 wide, a click at 65 is refused and one at 66 goes on to the base class.
// Points left of the item are refused as well. Key events and calls without an event skip the
// test.
bool FilteredTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A click on the icon never starts the name editor.
    if (event && isMouseEvent(event)
        && static_cast<QMouseEvent *>(event)->pos().x() - visualRect(index).left() < iconSize().width())
        return false;
    return QTreeView::edit(index, trigger, event);
}

void FilteredTreeView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    // The last new row becomes the sole selection, after the base class has learned of the rows.
    // The model is a proxy, which also reports rows as inserted when a looser filter brings them
    // back.
    selectionModel()->setCurrentIndex(model()->index(end, 0, parent), QItemSelectionModel::ClearAndSelect);
}

QItemSelectionModel::SelectionFlags FilteredTreeView::selectionCommand(const QModelIndex &index,
                                                                       const QEvent *event) const
{
    if (event && event->type() == QEvent::MouseButtonRelease && selectionMode() == ExtendedSelection
        && property("ignoreNextMouseRelease").toBool()) {
        // Cleared on use, so the next release selects normally again.
        const_cast<FilteredTreeView *>(this)->setProperty("ignoreNextMouseRelease", false);
        return QItemSelectionModel::NoUpdate;
    }
    return QTreeView::selectionCommand(index, event);
}

FilteredGridView::FilteredGridView(FilteredTree *tree)
    : GridView(nullptr)
    , tree(tree)
{
    setDefaultDropAction(Qt::MoveAction);
}

FilteredGridView::~FilteredGridView() = default;

void FilteredGridView::dragEnterEvent(QDragEnterEvent *event)
{
    QAbstractItemView::dragEnterEvent(event);
    tree->dragEnterForeign(event, this);
    if (event->isAccepted())
        setState(DraggingState);
}

void FilteredGridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (tree->isOwnData(event->mimeData())) {
        if (event->source() != this)
            event->setDropAction(Qt::CopyAction);
        GridView::dragMoveEvent(event);
    } else {
        event->ignore();
    }
    tree->dragMoveForeign(event, this);
}

void FilteredGridView::dropEvent(QDropEvent *event)
{
    // The same rule as in the tree: in this mode, drops from elsewhere or without a move are left
    // alone.
    if (dragDropMode() == QAbstractItemView::InternalMove
        && (event->source() != this || !(event->possibleActions() & Qt::MoveAction)))
        return;
    if (!tree->isOwnData(event->mimeData())) {
        tree->dropForeign(event, this);
        return;
    }
    if (event->source() != this)
        event->setDropAction(Qt::CopyAction);
    // The event position is in viewport coordinates and must be mapped into the root branch to
    // find the branch under it, then into that branch to find the row. mapFrom() requires the
    // viewport to be an ancestor of the branch. Where no branch is hit, the drop goes to the root
    // with row -1.
    GridViewBranch *branch
        = rootBranch() ? rootBranch()->branchAt(rootBranch()->mapFrom(viewport(), event->pos())) : nullptr;
    const QModelIndex parent = branch ? branch->index() : QModelIndex();
    int row = branch ? branch->dropRow(branch->mapFrom(viewport(), event->pos())) : -1;
    // A drag with groups goes to row 0 wherever in the branch it was let go.
    if (dragCarriesGroups(event->mimeData()))
        row = 0;
    tree->dropOwnData(event, this, parent, row);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    show();
}

void FilteredGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    GridView::rowsInserted(parent, start, end);
    selectionModel()->setCurrentIndex(model()->index(end, 0, parent), QItemSelectionModel::ClearAndSelect);
}

// An initialView of 1 shows the sections and any other value the tree. Without a proxy from the
// caller, a TreeFilterProxyModel owned by this widget is made.
FilteredTree::FilteredTree(const QString &name, QWidget *parent, QSortFilterProxyModel *proxy, int initialView)
    : QWidget(parent)
    , name(name)
    , proxy(proxy)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout();
    top->setContentsMargins(5, 5, 5, 0);
    top->setSpacing(0);
    group = new QButtonGroup(this);
    const char *const tips[] = {QT_TR_NOOP("View items as a list."), QT_TR_NOOP("View items as a grid of icons.")};
    const char *const sides[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QToolButton(this);
        button->setIcon(panelIcon(3 + i, QPalette::Highlight));
        button->setToolTip(tr(tips[i]));
        button->setProperty("group", QString::fromLatin1(sides[i]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setChecked(i == initialView);
        // pressed switches the view as the mouse goes down. It is not emitted by setChecked(), so
        // the initial check above leaves the views alone.
        connect(button, &QToolButton::pressed, this,
                i == 0 ? &FilteredTree::setToTreeView : &FilteredTree::setToSectionView);
        group->addButton(button);
        top->addWidget(button);
        buttons[i] = button;
    }
    top->addSpacing(5);
    search = new Oberline::UI::SearchField(this);
    search->setPrompt(QStringLiteral("Filter"));
    search->setHasCancelButton(true);
    // A line edit takes dropped text by default, and a dragged item could otherwise end up as
    // filter text.
    search->setAcceptDrops(false);
    top->addWidget(search);
    layout->addLayout(top);

    sections = new FilteredGridView(this);
    tree = new FilteredTreeView(this);
    tree->setIconSize(QSize(26, 26));
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(sections), static_cast<QAbstractItemView *>(tree)}) {
        connect(view, &QAbstractItemView::doubleClicked, this, &FilteredTree::doubleClicked);
        connect(view, &QAbstractItemView::activated, this, &FilteredTree::activated);
    }
    if (!this->proxy)
        this->proxy = new TreeFilterProxyModel(this);
    this->proxy->setDynamicSortFilter(true);
    this->proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Both views share the proxy, so one filter text narrows both.
    sections->setModel(this->proxy);
    tree->setModel(this->proxy);
    connect(search, &QLineEdit::textChanged, this->proxy, &QSortFilterProxyModel::setFilterFixedString);

    stack = new QStackedLayout();
    stack->addWidget(tree);
    stack->addWidget(sections);
    layout->addLayout(stack);
    // The remembered view is read, but the creator's choice decides.
    QSettings().value(name + QStringLiteral("View"));
    setFocusPolicy(Qt::StrongFocus);
    // Set directly and not through showView(), so viewChanged() is not emitted during
    // construction. The stack must already hold both views, or it could not switch to one.
    current = initialView == 1 ? static_cast<QAbstractItemView *>(sections) : tree;
    stack->setCurrentWidget(current);
    setFocusProxy(current);
}

FilteredTree::~FilteredTree() = default;

void FilteredTree::setSourceModel(QAbstractItemModel *model)
{
    // QOverload picks the slot with two arguments, since a signal of the same name has none. The
    // hidden view is connected too, so its selection changes are also reported.
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            QOverload<const QItemSelection &, const QItemSelection &>::of(&FilteredTree::selectionChanged));
    connect(sections->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            QOverload<const QItemSelection &, const QItemSelection &>::of(&FilteredTree::selectionChanged));
    proxy->setSourceModel(model);
}

QAbstractItemModel *FilteredTree::sourceModel() const
{
    return proxy->sourceModel();
}

void FilteredTree::setFilterText(const QString &text)
{
    search->setText(text);
}

void FilteredTree::showView(QAbstractItemView *view)
{
    // The new view and focus are in place before the signal, so a receiver that asks for the
    // selection gets that of the new view.
    current = view;
    stack->setCurrentWidget(view);
    setFocusProxy(view);
    emit viewChanged();
}

void FilteredTree::setToTreeView()
{
    showView(tree);
}

void FilteredTree::setToSectionView()
{
    showView(sections);
}

void FilteredTree::setIconSize(int view, const QSize &size)
{
    if (view == 0)
        tree->setIconSize(size);
    else if (view == 1)
        sections->setIconSize(size);
}

void FilteredTree::setGridSize(int view, const QSize &size)
{
    // Sizes for view 0 are ignored, as a tree has no grid.
    if (view == 1)
        sections->setGridSize(size);
}

void FilteredTree::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    tree->setSelectionMode(mode);
    sections->setSelectionMode(mode);
}

void FilteredTree::setDragDropMode(QAbstractItemView::DragDropMode mode)
{
    tree->setDragDropMode(mode);
    sections->setDragDropMode(mode);
}

QModelIndexList FilteredTree::selectedIndexes() const
{
    QModelIndexList result;
    // One entry per selected cell, so a row selected across several columns appears several times.
    for (const QModelIndex &index : current->selectionModel()->selectedIndexes())
        result << proxy->mapToSource(index);
    return result;
}

void FilteredTree::setCurrentIndex(const QModelIndex &source, QItemSelectionModel::SelectionFlags flags)
{
    // A source item that the filter hides maps to an invalid index.
    current->selectionModel()->setCurrentIndex(proxy->mapFromSource(source), flags);
}

void FilteredTree::selectSourceIndex(const QModelIndex &source, QItemSelectionModel::SelectionFlags flags)
{
    const QModelIndex index = proxy->mapFromSource(source);
    // Changes the selection but not the current index, which step() starts from.
    current->selectionModel()->select(index, flags);
    current->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void FilteredTree::selectAll()
{
    QItemSelection selection;
    // Works through the groups level by level. A selection range cannot span two parents, so each
    // parent with rows adds a range of its own. Items hidden by the filter are not in the proxy
    // and stay unselected.
    QModelIndexList pending{current->rootIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        const int rows = proxy->rowCount(parent);
        const int columns = proxy->columnCount(parent);
        if (rows == 0 || columns == 0)
            continue;
        selection.select(proxy->index(0, 0, parent), proxy->index(rows - 1, columns - 1, parent));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = proxy->index(row, column, parent);
                if (proxy->hasChildren(index))
                    pending << index;
            }
    }
    // Applied in one go, so the old selection is replaced by a single change.
    current->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// kinds is a set of bits: 1 stops at leaves, 2 at groups, 3 at both. If nothing fits, the
// selection stays as it was.
void FilteredTree::step(int kinds, bool forward)
{
    if (proxy->rowCount() == 0)
        return;
    // The sections show leaves before groups at every level.
    std::unique_ptr<QSortFilterProxyModel> sorted;
    const QAbstractItemModel *model = proxy;
    // sorted is captured by reference, so both helpers start to map as soon as it is filled below;
    // until then they return the index unchanged.
    auto toModel = [&](const QModelIndex &index) { return sorted ? sorted->mapFromSource(index) : index; };
    auto fromModel = [&](const QModelIndex &index) { return sorted ? sorted->mapToSource(index) : index; };
    if (current == sections) {
        sorted = std::make_unique<QSortFilterProxyModel>();
        sorted->setSourceModel(proxy);
        sorted->setSortRole(kLeafRole);
        // True sorts after false, so descending order puts the leaves first, as the user sees
        // them.
        sorted->sort(0, Qt::DescendingOrder);
        model = sorted.get();
    }
    // The walk compares indexes, so the start must belong to the same model as the steps.
    const QModelIndex start = toModel(current->currentIndex());
    QModelIndex at = start;
    QModelIndex first;
    for (;;) {
        at = forward ? nextIndex(model, at) : previousIndex(model, at);
        // Reaching the start again means a full circle. With no current item the start is invalid
        // and never comes round, so the first item visited marks the end instead. With A holding
        // a1, followed by B, a forward search for leaves from a1 passes B and A, meets a1 again
        // and gives up.
        if (!at.isValid() || at == start || at == first)
            return;
        if (!first.isValid())
            first = at;
        const int kind = at.data(kLeafRole).toBool() ? 1 : 2;
        if (kinds & kind)
            break;
    }
    // Mapped back to the proxy that the view uses; the sorted model goes away when this method
    // returns.
    const QModelIndex found = fromModel(at);
    current->selectionModel()->setCurrentIndex(found, QItemSelectionModel::SelectCurrent);
    current->scrollTo(found, QAbstractItemView::EnsureVisible);
}

void FilteredTree::selectNext(int kinds)
{
    step(kinds, true);
}

void FilteredTree::selectPrevious(int kinds)
{
    step(kinds, false);
}

void FilteredTree::invalidateFilter()
{
    // Another kind of proxy supplied by the caller is left alone.
    if (dynamic_cast<TreeFilterProxyModel *>(proxy))
        proxy->invalidate();
}

void FilteredTree::selectionChanged(const QItemSelection &, const QItemSelection &)
{
    emit selectionChanged();
}

bool FilteredTree::isOwnData(const QMimeData *data) const
{
    // The format lists must match entirely, order included, so data with one extra format counts
    // as foreign. So does everything while there is no source model.
    return data && sourceModel() && data->formats() == sourceModel()->mimeTypes();
}

void FilteredTree::dropOwnData(QDropEvent *event, QAbstractItemView *, const QModelIndex &parent, int row)
{
    const QModelIndex sourceParent = proxy->mapToSource(parent);
    if (event->dropAction() == Qt::MoveAction) {
        // The indexes can be read only if the drag carries an IndexList object; otherwise the
        // signal goes out with an empty list.
        const auto *list = dynamic_cast<const IndexList *>(event->mimeData());
        emit moveItems(sourceParent, row, list ? list->indexes() : QModelIndexList());
    } else {
        emit importItems(sourceParent, row, event->mimeData());
    }
    // Filtered again after the receivers have run, since a drop may change which items match.
    invalidateFilter();
    // Any action other than a move is reported back as a copy.
    event->setDropAction(event->dropAction() == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
}

void FilteredTree::dragEnterForeign(QDragEnterEvent *event, QAbstractItemView *view)
{
    if (!event->isAccepted() && acceptsForeignData(event->mimeData(), view))
        event->accept();
}

void FilteredTree::dragMoveForeign(QDragMoveEvent *event, QAbstractItemView *view)
{
    if (!acceptsForeignData(event->mimeData(), view))
        return;
    // Foreign data needs an item under the cursor. Over one, it is accepted as a copy if the view
    // is in DragDrop mode and the source allows copying; otherwise the event keeps the answer the
    // caller gave it.
    if (!view->indexAt(event->pos()).isValid()) {
        event->ignore();
    } else if (view->dragDropMode() == QAbstractItemView::DragDrop && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void FilteredTree::dropForeign(QDropEvent *event, QAbstractItemView *view)
{
    if (!acceptsForeignData(event->mimeData(), view))
        return;
    const QModelIndex item = view->indexAt(event->pos());
    // Returns without accepting, and the tree view reads that state to decide whether to run the
    // base class's drop.
    if (!item.isValid())
        return;
    dropForeignData(item, event->mimeData());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool FilteredTree::acceptsForeignData(const QMimeData *, QAbstractItemView *)
{
    // With this answer the foreign handlers above leave every event as they got it.
    return false;
}

// Called from dropForeign() after acceptsForeignData() has agreed. The index comes from the view,
// so it belongs to the proxy and must be mapped before use with the source model.
void FilteredTree::dropForeignData(QModelIndex, const QMimeData *)
{
}

} // namespace UI
} // namespace Hueloom
