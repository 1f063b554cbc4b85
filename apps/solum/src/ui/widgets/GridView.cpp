/*
 * Shows a tree model as nested sections: each branch index has a GridViewBranch widget, and leaves
 * sit in their branch's LeafList. reset() builds the root section and feeds the rows to
 * rowsInserted(), which creates the nested ones; the map named sections finds a widget by its
 * index, with the invalid index for the root. The root is one tall widget that scrollContentsBy()
 * moves behind the viewport. eventFilter() maps mouse and drag events of the inner widgets to
 * viewport coordinates, so the item view base can treat all sections as one view.
 */
#include "ui/widgets/GridView.h"

#include "ui/slx/AssetTreeModelBase.h"
#include "ui/widgets/GridViewBranch.h"
#include "ui/widgets/GridViewHeader.h"
#include "ui/widgets/IItemElementFactory.h"
#include "ui/widgets/LeafList.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace Hueloom {
namespace UI {

namespace {
constexpr int kExpandedRole = Qt::UserRole + 2;
constexpr int kLeafRole = Qt::UserRole + 1;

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
} // namespace

GridViewItemDelegate::GridViewItemDelegate(GridView *view)
    : view(view)
{
}

GridViewItemDelegate::~GridViewItemDelegate() = default;

void GridViewItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    GridViewBranch *branch = view->branchWidget(index);
    if (!branch || !branch->header()) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    GridViewHeader *header = branch->header();
    editor->setFont(header->label()->font());
    editor->setMinimumWidth(option.rect.width());
    // The editor goes over the name in the header: left and top come from nameRect(), and the zero
    // decoration size stops the base from leaving room for an icon. For an item at y = 100 and a
    // name at y = 6 the top becomes 106.
    QStyleOptionViewItem moved = option;
    const QRect name = header->nameRect();
    moved.rect.setLeft(name.x());
    moved.rect.setTop(moved.rect.top() + name.y());
    moved.rect.setRight(moved.rect.right() + 5);
    moved.decorationSize = QSize(0, 0);
    QStyledItemDelegate::updateEditorGeometry(editor, moved, index);
}

GridView::GridView(QWidget *parent)
    : QAbstractItemView(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setAutoScrollMargin(96);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QAbstractItemView::setIconSize(QSize(48, 48));
    updateBranchGeometries();
    setItemDelegate(new GridViewItemDelegate(this));
    // Ten times a second the root size and scroll range are recomputed, which picks up height
    // changes that reach the view by no signal.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &GridView::updateSizes);
    timer->start(100);
}

GridView::~GridView()
{
    // setItemDelegate() does not take ownership, so the delegate installed at this point is
    // deleted here. The root goes now as well, because its destroyed() handler uses sections,
    // which must still exist.
    delete itemDelegate();
    delete root.data();
}

void GridView::setModel(QAbstractItemModel *newModel)
{
    // The base connects its own virtual handlers, among them rowsInserted() and dataChanged(), and
    // calls reset(). These two signals are connected by hand, and cut from the old model first,
    // since it may live on and would still drive this view.
    if (QAbstractItemModel *old = model()) {
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &GridView::rowsRemoved);
        disconnect(old, &QAbstractItemModel::layoutChanged, this, &GridView::regenerateMap);
    }
    QAbstractItemView::setModel(newModel);
    if (newModel) {
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, &GridView::rowsRemoved);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &GridView::regenerateMap);
    }
}

void GridView::setGridSize(const QSize &size)
{
    m_gridSize = size;
    emit gridSizeChanged(size);
    updateBranchGeometries();
}

void GridView::setIconSize(const QSize &size)
{
    QAbstractItemView::setIconSize(size);
    updateBranchGeometries();
}

void GridView::setEditTriggers(EditTriggers triggers)
{
    QAbstractItemView::setEditTriggers(triggers);
    emit editTriggersChanged(triggers);
}

void GridView::setElementFactory(const QSharedPointer<IItemElementFactory> &newFactory)
{
    factory = newFactory;
    if (root)
        root->refreshDelegates();
}

void GridView::focusCurrentBranch(Qt::FocusReason reason)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (isBranchIndex(current)) {
        if (GridViewBranch *branch = branchWidget(current))
            branch->header()->setFocus(reason);
        return;
    }
    GridViewBranch *branch = branchWidget(current.parent());
    if (!branch)
        return;
    // The list of a collapsed section is opened before it gets the focus; the root, whose index is
    // invalid, is not toggled.
    if (branch->index().isValid() && !branch->isExpanded())
        branch->toggle(true);
    branch->leafList()->setFocus(reason);
}

GridViewBranch *GridView::branchWidget(const QModelIndex &index) const
{
    // An invalid index finds the root and a leaf finds nothing; visualRect() and edit() then go on
    // to index.parent().
    return sections.value(QPersistentModelIndex(index), nullptr);
}

GridViewBranch *GridView::rootBranch() const
{
    return root;
}

void GridView::updateBranchGeometries()
{
    for (GridViewBranch *branch : qAsConst(sections))
        branch->leafList()->updateGeometry();
    updateSizes();
}

// With a viewport 400 high, a hint of 900 gives a height of 900 and a hint of 250 gives 400, so
// the root covers the viewport either way.
void GridView::resizeRoot()
{
    if (!root)
        return;
    // Not a fixed height: content of any length stays reachable.
    const int height = std::max(viewport()->height(), root->sizeHint().height());
    if (root->size() != QSize(viewport()->width(), height))
        root->resize(viewport()->width(), height);
}

void GridView::updateSizes()
{
    if (!root)
        return;
    root->updateGeometry();
    resizeRoot();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // A hint of 900 in a viewport 400 high gives the range 0 to 500; content that fits gives 0 to
    // 0.
    bar->setRange(0, std::max(0, root->sizeHint().height() - viewport()->height()));
    bar->setSingleStep(iconSize().height() / 3);
    // Not a scroll step: the call puts the root back at the bar's value, which setRange() may have
    // clamped.
    scrollContentsBy(0, 0);
}

void GridView::regenerateMap()
{
    // Keys are persistent indexes, whose rows shift as the model changes. The widgets are copied
    // out before the clear and filed again under the index that each branch reports now.
    const QList<GridViewBranch *> branches = sections.values();
    sections.clear();
    for (GridViewBranch *branch : branches)
        sections.insert(QPersistentModelIndex(branch->index()), branch);
}

void GridView::reset()
{
    // The old root takes its nested sections with it, so the map must not keep their pointers.
    // Without a model the view stays empty, and the other methods return early on a null root.
    delete root.data();
    sections.clear();
    if (!model())
        return;
    createRoot();
    root->resize(viewport()->width(), std::max(viewport()->height(), root->sizeHint().height()));
    sections.insert(QPersistentModelIndex(), root);
    const int rows = model()->rowCount();
    if (rows > 0)
        rowsInserted(QModelIndex(), 0, rows - 1);
    updateSizes();
    // A child widget made after its parent was shown stays hidden until show() is called.
    root->show();
}

void GridView::createRoot()
{
    auto *branch = new GridViewBranch(this, QModelIndex(), viewport());
    root = branch;
    // Every other section lives inside the root and goes with it.
    connect(branch, &QObject::destroyed, this, [this, branch] {
        // When a new root has already taken the place of the old one, the map belongs to the new
        // one and is kept.
        if (!root || root == branch)
            sections.clear();
    });
}

void GridView::rowsInserted(const QModelIndex &parentIndex, int start, int end)
{
    if (!root)
        return;
    GridViewBranch *parent = root->findBranch(parentIndex);
    if (!parent)
        return;
    bool leavesChanged = false;
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = model()->index(row, 0, parentIndex);
        if (!isBranchIndex(index)) {
            leavesChanged = true;
            continue;
        }
        auto *branch = new GridViewBranch(this, index, nullptr);
        // The branch must be in place before the recursion, which looks it up from the root as the
        // parent of the next level.
        parent->insertBranch(row, branch);
        sections.insert(QPersistentModelIndex(index), branch);
        const int rows = model()->rowCount(index);
        if (rows > 0)
            rowsInserted(index, 0, rows - 1);
    }
    if (leavesChanged)
        parent->leafList()->updateGeometry();
    updateSizes();
    regenerateMap();
}

// Runs while the rows still exist, so their indexes can still be made. Nested sections go before
// the branch that holds them, because each recursive call has to find its parent section from the
// root.
void GridView::rowsAboutToBeRemoved(const QModelIndex &parentIndex, int start, int end)
{
    if (!root)
        return;
    GridViewBranch *parent = root->findBranch(parentIndex);
    if (!parent)
        return;
    bool leavesChanged = false;
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = model()->index(row, 0, parentIndex);
        if (!isBranchIndex(index)) {
            leavesChanged = true;
            continue;
        }
        const int rows = model()->rowCount(index);
        if (rows > 0)
            rowsAboutToBeRemoved(index, 0, rows - 1);
        parent->removeBranch(index);
        sections.remove(QPersistentModelIndex(index));
    }
    if (leavesChanged)
        parent->leafList()->updateGeometry();
    // activate() applies pending layout changes at once, from the parent section outwards, so
    // updateSizes() reads a size hint without the removed widgets.
    for (QWidget *widget = parent; widget && widget != this; widget = widget->parentWidget())
        if (QLayout *layout = widget->layout()) {
            layout->update();
            layout->activate();
        }
    updateSizes();
}

void GridView::rowsRemoved(const QModelIndex &parentIndex, int, int)
{
    // The leaf list is measured again because during rowsAboutToBeRemoved() the model still
    // counted the departing rows.
    if (GridViewBranch *parent = branchWidget(parentIndex))
        parent->leafList()->updateGeometry();
    regenerateMap();
}

void GridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &)
{
    if (!model() || !topLeft.isValid())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        if (GridViewBranch *branch = branchWidget(model()->index(row, 0, topLeft.parent())))
            branch->updateFromModel();
}

void GridView::scrollContentsBy(int, int)
{
    // The deltas are ignored: the position comes from the bar's value, so 120 puts the root at y =
    // -120 and a repeated call changes nothing.
    if (root)
        root->move(0, viewport()->rect().top() - verticalScrollBar()->value());
}

int GridView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int GridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    const bool widthChanged = event->size().width() != event->oldSize().width();
    QAbstractItemView::resizeEvent(event);
    if (!widthChanged) {
        updateSizes();
        return;
    }
    // The new width must be set before the leaf lists are measured, as the height they need can
    // depend on it. The height is not reduced here; updateSizes() does that at the end.
    if (root)
        root->resize(viewport()->width(), std::max(viewport()->height(), root->height()));
    updateBranchGeometries();
}

void GridView::showEvent(QShowEvent *event)
{
    updateSizes();
    QAbstractItemView::showEvent(event);
}

QModelIndex GridView::indexAt(const QPoint &point) const
{
    if (!root)
        return QModelIndex();
    GridViewBranch *branch = root->branchAt(root->mapFrom(viewport(), point));
    // A leaf wins where the visible list has one under the point. Anywhere else the section itself
    // is the hit, which on empty root space is the invalid index.
    LeafList *list = branch->leafList();
    const QPoint inList = list->mapFrom(viewport(), point);
    if (list->isVisible() && list->rect().contains(inList)) {
        const QModelIndex leaf = list->indexAt(inList);
        if (leaf.isValid())
            return leaf;
    }
    return branch->index();
}

QRect GridView::visualRect(const QModelIndex &index) const
{
    if (GridViewBranch *branch = branchWidget(index)) {
        if (!index.isValid() || !branch->header())
            return QRect();
        QLabel *label = branch->header()->label();
        return QRect(label->mapTo(viewport(), QPoint(-24, 0)), label->size());
    }
    GridViewBranch *parent = branchWidget(index.parent());
    if (!parent)
        return QRect();
    const QRect item = parent->itemRect(index);
    return item.translated(parent->mapTo(viewport(), QPoint(0, 0)));
}

bool GridView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

QRegion GridView::visualRegionForSelection(const QItemSelection &) const
{
    return QRegion();
}

QModelIndex GridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return QModelIndex();
}

void GridView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!root)
        return;
    QModelIndexList found;
    root->collectIndexes(QRect(root->mapFrom(viewport(), rect.topLeft()), rect.size()), found);
    // An empty range still passes the command on, so a click on empty space with a clearing
    // command empties the selection.
    if (found.isEmpty()) {
        selectionModel()->select(QItemSelection(QModelIndex(), QModelIndex()), command);
        return;
    }
    if (command & QItemSelectionModel::Clear)
        selectionModel()->clear();
    if (command & QItemSelectionModel::Select)
        for (const QModelIndex &index : qAsConst(found))
            selectionModel()->select(index, QItemSelectionModel::Select);
}

void GridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it)
        if (it.key().isValid() && it.value()->header())
            it.value()->header()->setSelected(chosen.contains(QModelIndex(it.key())));
    QAbstractItemView::selectionChanged(selected, deselected);
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // GenericPanelDelegate::editorEvent() sets this property on its owner when a press hits a
    // button. The matching release could otherwise change a multiple selection. The flag is spent
    // on first use, and the const_cast is there because this method is const.
    if (event && event->type() == QEvent::MouseButtonRelease && selectionMode() == ExtendedSelection
        && property("ignoreNextMouseRelease").toBool()) {
        const_cast<GridView *>(this)->setProperty("ignoreNextMouseRelease", false);
        return QItemSelectionModel::NoUpdate;
    }
    return QAbstractItemView::selectionCommand(index, event);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A visible section is edited by this view over its header; a leaf goes to the LeafList of its
    // parent, with mouse positions mapped to that list.
    GridViewBranch *own = branchWidget(index);
    if (index.isValid() && own && own->isVisible())
        return QAbstractItemView::edit(index, trigger, event);
    GridViewBranch *parent = branchWidget(index.parent());
    if (!parent || !index.isValid())
        return false;
    LeafList *list = parent->leafList();
    if (!event || !isMouseEvent(event))
        return list->editItem(index, trigger, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    QMouseEvent mapped(mouse->type(), list->viewport()->mapFrom(viewport(), mouse->pos()), mouse->globalPos(),
                       mouse->button(), mouse->buttons(), mouse->modifiers());
    return list->editItem(index, trigger, &mapped);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    QAbstractItemView::mousePressEvent(event);
    // A press that a leaf list's element takes (edit() true) returns from
    // the base before the pressed item becomes current; what acts on the
    // current item must still find the one clicked.
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && (index.flags() & Qt::ItemIsEnabled) && selectionModel()
        && selectionModel()->currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

bool GridView::eventFilter(QObject *object, QEvent *event)
{
    // The base filter comes first and may consume the event. After it, only widgets inside the
    // viewport are handled; returning true keeps them from handling the event themselves.
    if (QAbstractItemView::eventFilter(object, event))
        return true;
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !viewport()->isAncestorOf(widget))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press at (5, 5) in a widget placed at (10, 200) becomes (15, 205), the kind of
        // position indexAt() expects.
        QMouseEvent mapped(mouse->type(), widget->mapTo(viewport(), mouse->pos()), mouse->globalPos(), mouse->button(),
                           mouse->buttons(), mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress)
            mousePressEvent(&mapped);
        else if (event->type() == QEvent::MouseButtonRelease)
            QAbstractItemView::mouseReleaseEvent(&mapped);
        else if (event->type() == QEvent::MouseButtonDblClick)
            QAbstractItemView::mouseDoubleClickEvent(&mapped);
        else
            QAbstractItemView::mouseMoveEvent(&mapped);
        return true;
    }
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        QDragEnterEvent mapped(widget->mapTo(viewport(), drag->pos()), drag->possibleActions(), drag->mimeData(),
                               drag->mouseButtons(), drag->keyboardModifiers());
        QAbstractItemView::dragEnterEvent(&mapped);
        if (mapped.isAccepted())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        QDragMoveEvent mapped(widget->mapTo(viewport(), drag->pos()), drag->possibleActions(), drag->mimeData(),
                              drag->mouseButtons(), drag->keyboardModifiers());
        // Called as a virtual, like dropEvent() below, so a subclass override decides; its action
        // and acceptance are copied back to the original event, which Qt reads.
        dragMoveEvent(&mapped);
        drag->setDropAction(mapped.dropAction());
        drag->setAccepted(mapped.isAccepted());
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QDropEvent mapped(widget->mapTo(viewport(), drop->pos()), drop->possibleActions(), drop->mimeData(),
                          drop->mouseButtons(), drop->keyboardModifiers());
        dropEvent(&mapped);
        drop->setDropAction(mapped.dropAction());
        drop->setAccepted(mapped.isAccepted());
        return true;
    }
    default:
        return false;
    }
}

QPixmap GridView::dragPixmap(const QModelIndexList &indexes) const
{
    const int a = int(iconSize().width() * 0.7);
    QRect bounds(QPoint(0, 0), QPoint(a + 1, 0));
    QVector<QPair<QRect, QIcon>> tiles;
    for (const QModelIndex &index : indexes) {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        const QList<QSize> sizes = icon.availableSizes();
        const QSize size = sizes.isEmpty() ? QSize(1, 1) : sizes.first();
        // Tiles stack downwards and share one border line: 48 pixel icons give a = 33, so a square
        // first tile spans y 0 to 34 and the next starts at 34.
        const int y = bounds.bottom() - bounds.top();
        const float ratio = float(size.width()) / float(size.height());
        const QRect tile(QPoint(0, y), QPoint(a + 1, y + 1 + int(float(a) / ratio)));
        tiles.append(qMakePair(tile, icon));
        bounds = bounds.united(tile);
    }
    QPixmap pixmap(bounds.size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(0.65);
    for (const auto &tile : qAsConst(tiles)) {
        painter.fillRect(tile.first, palette().color(QPalette::WindowText));
        const QRect inner = tile.first.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, palette().color(QPalette::Window));
        tile.second.paint(&painter, inner, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    return pixmap;
}

void GridView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    const QModelIndexList selected = selectedIndexes();
    for (const QModelIndex &index : selected)
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    if (indexes.isEmpty())
        return;
    QMimeData *mime = model()->mimeData(indexes);
    if (!mime)
        return;
    auto *drag = new QDrag(this);
    drag->setPixmap(dragPixmap(indexes));
    drag->setMimeData(mime);
    drag->setHotSpot(QPoint(0, 0));
    // The view's default action wins if it is supported, then copy unless only internal moves are
    // allowed; otherwise exec() gets no preferred action. Rows are not removed here after a move.
    Qt::DropAction action = Qt::IgnoreAction;
    if (defaultDropAction() != Qt::IgnoreAction && (supportedActions & defaultDropAction()))
        action = defaultDropAction();
    else if ((supportedActions & Qt::CopyAction) && dragDropMode() != QAbstractItemView::InternalMove)
        action = Qt::CopyAction;
    drag->exec(supportedActions, action);
}

bool GridView::dragCarriesGroups(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(QStringLiteral("application/x.hueloom.treenode")))
        return false;
    // The cast succeeds only for data made in this process; the same format from another one
    // arrives as a different class and counts as carrying no groups.
    const auto *list = dynamic_cast<const IndexList *>(mime);
    if (!list)
        return false;
    const QModelIndexList &indexes = list->indexes();
    return std::any_of(indexes.begin(), indexes.end(), [](const QModelIndex &index) { return isBranchIndex(index); });
}

void GridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!root) {
        QAbstractItemView::dragMoveEvent(event);
        return;
    }
    const QModelIndex target = indexAt(event->pos());
    const QModelIndex group = root->branchAt(root->mapFrom(viewport(), event->pos()))->index();
    // A selected section is normally part of the drag, so it cannot take a drop directly into
    // itself.
    if (event->source() == this && group.isValid() && selectionModel()->isSelected(group)) {
        event->setDropAction(Qt::IgnoreAction);
        return;
    }
    if (dragCarriesGroups(event->mimeData()) && target.isValid() && !isBranchIndex(target)) {
        int leaves = 0;
        int before = 0;
        for (int row = 0; row < model()->rowCount(group); ++row) {
            if (isBranchIndex(model()->index(row, 0, group)))
                continue;
            ++leaves;
            if (row < target.row())
                ++before;
        }
        // Groups may be dropped on a leaf only if it is the last one of its section. With three
        // leaves the second has before = 1, not 2, and is refused; the third has 2 and passes.
        if (before != leaves - 1) {
            event->setDropAction(Qt::IgnoreAction);
            return;
        }
    }
    QAbstractItemView::dragMoveEvent(event);
}

void GridView::dropEvent(QDropEvent *event)
{
    const bool internal = dragDropMode() == QAbstractItemView::InternalMove;
    if (internal && (event->source() != this || !(event->possibleActions() & Qt::MoveAction)))
        return;
    if (root) {
        GridViewBranch *branch = root->branchAt(root->mapFrom(viewport(), event->pos()));
        const int row = branch->dropRow(branch->mapFrom(viewport(), event->pos()));
        // An internal drop is a move whatever action the event proposes. The model does the work,
        // and the event is accepted only when it reports success.
        const Qt::DropAction action = internal ? Qt::MoveAction : event->dropAction();
        if (model()->dropMimeData(event->mimeData(), action, row, 0, branch->index())) {
            if (internal)
                event->setDropAction(Qt::MoveAction);
            event->accept();
        }
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!root)
        return;
    GridViewBranch *branch = isBranchIndex(index) ? branchWidget(index) : branchWidget(index.parent());
    if (!branch)
        return;
    const QRect item = branch->itemRect(isBranchIndex(index) ? QModelIndex() : index);
    const int top = branch->mapTo(viewport(), item.topLeft()).y();
    if (hint == EnsureVisible && top >= 0 && top + item.height() <= viewport()->height())
        return;
    // Opening the section moves what lies below it and lengthens the root, so sizes are updated
    // and the top is measured again before scrolling.
    if (branch->index().isValid() && !branch->isExpanded())
        branch->toggle(true);
    updateSizes();
    const int newTop
        = branch->mapTo(viewport(), branch->itemRect(isBranchIndex(index) ? QModelIndex() : index).topLeft()).y();
    // Puts the item at the top edge: at value 300 an item at y = -50 gives 250. The bar limits the
    // result to its range.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + newTop);
}

} // namespace UI
} // namespace Hueloom
