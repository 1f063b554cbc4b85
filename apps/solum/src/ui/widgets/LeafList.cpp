/*
 * Shows the leaves under one group as a wrapping icon list that never scrolls but asks for the
 * height its rows need. Model, selection model, sizes and edit triggers come from the grid view,
 * whose change signals keep the latter two in step afterwards. The height depends on the width, so
 * each resize makes the layout ask for the hint again. Group rows stay in the list at zero size,
 * which keeps its row numbers equal to the model's.
 */
#include "ui/widgets/LeafList.h"

#include "renderer/opengl/ScopedGLContext.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/IItemElementFactory.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <QMouseEvent>

#include <algorithm>

namespace Hueloom {
namespace UI {

LeafList::LeafList(GridView *view, const QModelIndex &index, QWidget *parent)
    : QListView(parent)
    , view(view)
{
    setObjectName(index.data(Qt::DisplayRole).toString());
    setProperty("class", QStringLiteral("LeafList"));
    setModel(view->model());
    // Has to follow setModel, which resets the root index.
    setRootIndex(index);
    // The grid view sees the viewport's events before the list does.
    viewport()->installEventFilter(view);
    if (const QSharedPointer<IItemElementFactory> factory = view->elementFactory())
        adoptDelegate(factory->createDelegate(this));
    else
        adoptDelegate(new LeafListItemDelegate(view));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shared with the grid view, so a selection can span sections. It must come after setModel,
    // which installs a fresh selection model of its own.
    setSelectionModel(view->selectionModel());
    setIconSize(view->iconSize());
    setGridSize(view->gridSize());
    setEditTriggers(view->editTriggers());
    connect(view, &QAbstractItemView::iconSizeChanged, this, &LeafList::onIconSizeChanged);
    connect(view, &GridView::gridSizeChanged, this, &LeafList::onGridSizeChanged);
    connect(view, &GridView::editTriggersChanged, this, &LeafList::onEditTriggersChanged);
}

LeafList::~LeafList()
{
    delete owned;
}

void LeafList::adoptDelegate(QAbstractItemDelegate *delegate)
{
    // Qt views do not own their delegates, so the list tracks the parentless one itself. Adopting
    // that same parentless delegate again clears previous, so it is not deleted while in use.
    QAbstractItemDelegate *previous = owned;
    if (delegate && delegate->parent()) {
        owned = nullptr;
    } else if (delegate == owned) {
        previous = nullptr;
    } else {
        owned = delegate;
    }
    setItemDelegate(delegate);
    // Deleted last, so the view can disconnect from the old delegate while it still exists.
    delete previous;
}

QSize LeafList::sizeHint() const
{
    const QAbstractItemModel *model = this->model();
    const QSize fallback(QAbstractScrollArea::sizeHint().width(), fontMetrics().height());
    if (!model)
        return fallback;
    // Lays the tiles out on paper at the current width. Five 40 x 50 tiles in a width of 100 go
    // two to a row, giving 50 + 50 + 50 plus the frame.
    const int w = width();
    int x = 0;
    int rowHeight = 0;
    int total = 0;
    const QStyleOptionViewItem option;
    QAbstractItemDelegate *delegate = itemDelegate();
    const QModelIndex root = rootIndex();
    const int rows = model->rowCount(root);
    for (int row = 0; row < rows; ++row) {
        const QSize item = delegate->sizeHint(option, model->index(row, 0, root));
        // A first tile wider than the list also lands here, but rowHeight is still 0, so no empty
        // row is counted.
        if (x + item.width() > w) {
            x = 0;
            total += rowHeight;
            rowHeight = 0;
        }
        x += item.width();
        rowHeight = std::max(rowHeight, item.height());
    }
    const int height = total + rowHeight + 2 * frameWidth();
    if (w < 0 || height < 0)
        return fallback;
    return QSize(w, height);
}

QSize LeafList::minimumSizeHint() const
{
    if (!rootIndex().isValid())
        return QSize(-1, -1);
    return QAbstractScrollArea::minimumSizeHint();
}

void LeafList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateGeometry();
}

bool LeafList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Edits started without an event skip the position test. With 64 pixel icons and a tile top at
    // 30, y 90 is refused (60 < 64) and y 100 is passed on.
    if (event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // The picture part of a tile never starts the name editor.
            const int y = static_cast<QMouseEvent *>(event)->pos().y();
            if (y - visualRect(index).top() < view->iconSize().height())
                return false;
            break;
        }
        default:
            break;
        }
    }
    return QListView::edit(index, trigger, event);
}

void LeafList::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    // The grid view's own size hint may change with the number of rows, so its layout is told as
    // well.
    view->updateGeometry();
}

void LeafList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The rows still exist in the model here, which lets the base class move the current index off
    // them.
    QListView::rowsAboutToBeRemoved(parent, start, end);
    view->updateGeometry();
}

void LeafList::paintEvent(QPaintEvent *event)
{
    // Thumbnails may be drawn with the GPU: one context switch for the whole
    // paint instead of one per tile asked for its picture.
    OpenGL::ScopedGLContext context;
    QListView::paintEvent(event);
}

void LeafList::onIconSizeChanged(QSize size)
{
    setIconSize(size);
}

void LeafList::onGridSizeChanged(QSize size)
{
    setGridSize(size);
}

void LeafList::onEditTriggersChanged(QAbstractItemView::EditTriggers triggers)
{
    setEditTriggers(triggers);
}

LeafListItemDelegate::LeafListItemDelegate(GridView *view)
    : view(view)
{
}

LeafListItemDelegate::~LeafListItemDelegate() = default;

void LeafListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (isBranchIndex(index))
        return;
    QStyledItemDelegate::paint(painter, option, index);
}

QSize LeafListItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (isBranchIndex(index))
        return QSize(0, 0);
    // Leaves room for the name below the picture: 64 x 64 icons give 68 x 80 tiles.
    return view->iconSize() + QSize(4, 16);
}

bool LeafListItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (isBranchIndex(index))
        return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace UI
} // namespace Hueloom
