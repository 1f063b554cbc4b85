/*
 * Builds one section of the grid as a widget holding a header, a single tile and a list of items,
 * with nested sections stacked below. The sections form a tree that mirrors the model's groups,
 * and the root, whose index is invalid, has neither header nor tile. Expansion and tile mode are
 * read from the model rather than kept here. Hit testing, searching and updates recurse through
 * the children, converting points to each child's own coordinates on the way down.
 */
#include "ui/widgets/GridViewBranch.h"

#include "ui/widgets/GridView.h"
#include "ui/widgets/GridViewHeader.h"
#include "ui/widgets/GridViewIcon.h"
#include "ui/widgets/IItemElementFactory.h"
#include "ui/widgets/LeafList.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <QVBoxLayout>

namespace Hueloom {
namespace UI {

namespace {
constexpr int kExpandedRole = Qt::UserRole + 2;
constexpr int kTileRole = Qt::UserRole + 3;
} // namespace

GridViewBranch::GridViewBranch(GridView *view, const QModelIndex &index, QWidget *parent)
    : QWidget(parent)
    , view(view)
    , m_index(index)
{
    setProperty("class", QStringLiteral("Branch"));
    setObjectName(index.data(Qt::DisplayRole).toString());
    layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 5, 0, 0);
    // Header and tile exist only under a valid index, so m_header and m_icon need a check before
    // use in code that the root can reach too.
    if (index.isValid()) {
        m_header = new GridViewHeader(view, index, index.data(kExpandedRole).toBool());
        connect(m_header, &GridViewHeader::toggled, this, &GridViewBranch::toggle);
        layout->addWidget(m_header);
        m_icon = new GridViewIcon(view, index, nullptr);
        m_icon->setProperty("class", QStringLiteral("Icon"));
        m_icon->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_icon);
    }
    m_list = new LeafList(view, index, nullptr);
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_list);
    // In the root, the stretch takes up spare height, so the sections stay packed at the top.
    if (!index.isValid())
        layout->addStretch(1);
    setLayout(layout);
    layout->activate();
    // Must come last: for a group this runs toggle(), which uses the tile and the layout items
    // created above.
    updateFromModel();
}

GridViewBranch::~GridViewBranch() = default;

bool GridViewBranch::isExpanded() const
{
    return m_index.data(kExpandedRole).toBool();
}

// Shows one of three states: collapsed leaves just the header, expanded with the tile role set
// shows the tile, and expanded without it shows the list and nested sections.
void GridViewBranch::toggle(bool isOn)
{
    if (!m_index.isValid())
        return;
    const bool expanded = m_index.data(kExpandedRole).toBool();
    const bool tile = m_index.data(kTileRole).toBool();
    // Writing only on a real change lets updateFromModel() pass in the stored value without
    // sending it back to the model.
    if (isOn != expanded)
        view->model()->setData(m_index, isOn, kExpandedRole);
    m_icon->setVisible(isOn && tile);
    // Items 0 and 1 are the header and the tile, so the list and the nested sections start at 2.
    for (int i = 2; i < layout->count(); ++i)
        if (QWidget *widget = layout->itemAt(i)->widget())
            widget->setVisible(isOn && !tile);
    updateGeometry();
    // Each enclosing section's height depends on this one, so the size change is announced all the
    // way up.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<GridViewBranch *>(parent))
            parent->updateGeometry();
}

void GridViewBranch::updateFromModel()
{
    if (m_index.isValid()) {
        toggle(isExpanded());
        m_header->updateFromModel();
    }
    for (GridViewBranch *child : qAsConst(m_children))
        child->updateFromModel();
}

void GridViewBranch::refreshDelegates()
{
    // Without a factory the list keeps its present delegate, while headers and nested sections are
    // still refreshed.
    if (const QSharedPointer<IItemElementFactory> factory = view->elementFactory())
        m_list->adoptDelegate(factory->createDelegate(m_list));
    if (m_header)
        m_header->refreshElements();
    for (GridViewBranch *child : qAsConst(m_children))
        child->refreshDelegates();
}

// Places the section by the number of groups before its row, since leaf rows have no widget in the
// layout. With two groups among rows 0 to 3, row 4 goes to layout position 5 in a group (after
// header, tile and list) or 3 in the root (after the list).
void GridViewBranch::insertBranch(int row, GridViewBranch *branch)
{
    const QAbstractItemModel *model = view->model();
    int groups = 0;
    for (int r = 0; r < row; ++r)
        if (isBranchIndex(model->index(r, 0, m_index)))
            ++groups;
    const int position = std::min(groups + (m_index.isValid() ? 3 : 1), layout->count());
    layout->insertWidget(position, branch);
    if (m_index.isValid() && !isExpanded())
        branch->hide();
    // Same order as in the layout; the bound keeps the insert valid when earlier groups have no
    // section yet.
    m_children.insert(std::min(groups, int(m_children.size())), branch);
}

bool GridViewBranch::removeBranch(const QModelIndex &index)
{
    for (int i = 0; i < m_children.size(); ++i) {
        GridViewBranch *child = m_children.at(i);
        if (child->m_index != index)
            continue;
        layout->removeWidget(child);
        m_children.remove(i);
        // Out of the tree but still inside the view until it goes: a section
        // without a parent would be a window of its own and could outlive the
        // view it points to.
        child->hide();
        child->setParent(view->viewport());
        child->deleteLater();
        return true;
    }
    return false;
}

GridViewBranch *GridViewBranch::findBranch(const QModelIndex &index)
{
    // An invalid index matches the root at once, so searching from there for the model's top level
    // returns the root itself.
    if (m_index == index)
        return this;
    for (GridViewBranch *child : qAsConst(m_children))
        if (GridViewBranch *found = child->findBranch(index))
            return found;
    return nullptr;
}

// Returns the deepest visible section at the point, judged by height alone. A child at y 40 with
// height 100 takes 40 to 139, so adjoining sections never both claim a point.
GridViewBranch *GridViewBranch::branchAt(const QPoint &point)
{
    for (GridViewBranch *child : qAsConst(m_children)) {
        if (!child->isVisible())
            continue;
        const QPoint local = child->mapFrom(this, point);
        if (local.y() >= 0 && local.y() < child->height())
            return child->branchAt(local);
    }
    return this;
}

// An invalid index asks for the section's own area: the header for a group, the whole widget for
// the root.
QRect GridViewBranch::itemRect(const QModelIndex &index) const
{
    if (!index.isValid()) {
        if (!m_index.isValid())
            return rect();
        return QRect(m_header->mapTo(this, QPoint(0, 0)), m_header->size());
    }
    const QRect inList = m_list->visualRect(index);
    return QRect(m_list->mapTo(this, inList.topLeft()), inList.size());
}

int GridViewBranch::dropRow(const QPoint &point) const
{
    const QModelIndex leaf = m_list->indexAt(m_list->mapFrom(this, point));
    if (leaf.isValid())
        return leaf.row();
    return view->model()->rowCount(m_index);
}

void GridViewBranch::collectIndexes(const QRect &rect, QModelIndexList &list) const
{
    if (m_index.isValid()) {
        const QRect header(m_header->mapTo(this, QPoint(0, 0)), m_header->size());
        const QRect tile(m_icon->mapTo(this, QPoint(0, 0)), m_icon->size());
        if (rect.intersects(header) || (m_icon->isVisible() && rect.intersects(tile)))
            list.append(m_index);
    }
    const QRect listRect(m_list->mapTo(this, QPoint(0, 0)), m_list->size());
    if (m_list->isVisible() && rect.intersects(listRect)) {
        // The list's own coordinates may be negative here. With the list at y 30, a rectangle
        // starting at y 10 maps to -20, so the selection begins at row 0; likewise, a bottom edge
        // below the list takes in the last row.
        const QRect inList = QRect(m_list->mapFrom(this, rect.topLeft()), rect.size()).normalized();
        const QAbstractItemModel *model = view->model();
        const int rows = model->rowCount(m_index);
        if (rows > 0) {
            int first = 0;
            if (inList.top() >= 0) {
                const QModelIndex at = m_list->indexAt(inList.topLeft());
                first = at.isValid() ? at.row() : 0;
            }
            int last = rows - 1;
            if (inList.bottom() < m_list->height()) {
                const QModelIndex at = m_list->indexAt(inList.bottomRight());
                if (at.isValid())
                    last = at.row();
            }
            for (int row = first; row <= last; ++row)
                list.append(model->index(row, 0, m_index));
        }
    }
    for (GridViewBranch *child : m_children) {
        if (!child->isVisible())
            continue;
        // Only the origin is converted, as the size is the same in both widgets.
        child->collectIndexes(QRect(child->mapFrom(this, rect.topLeft()), rect.size()), list);
    }
}

void GridViewBranch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the root lays out the view: a section whose group row has gone
    // has an invalid index as well.
    if (view->rootBranch() == this)
        view->updateSizes();
}

} // namespace UI
} // namespace Hueloom
