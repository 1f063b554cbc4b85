/*
 * Stacks layout items in one column, reading them from a list that fixes their order and is owned
 * by the layout. stackedSize adds up the items' own sizes to answer size queries, and setGeometry
 * walks the same list to place them. Both take margins and spacing from QLayout.
 */
#include "VerticalLayout.h"

#include <QWidget>

#include <algorithm>

namespace Oberline {
namespace UI {

VerticalLayout::VerticalLayout(QWidget *parent, int margin, int spacing)
    : QLayout(parent)
{
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(spacing);
}

VerticalLayout::VerticalLayout(int spacing)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

VerticalLayout::~VerticalLayout()
{
    // Deletes the item wrappers only; a QWidgetItem does not delete its widget, which belongs to
    // its parent.
    while (!items.isEmpty())
        delete items.takeFirst();
}

void VerticalLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

void VerticalLayout::insertItem(int index, QLayoutItem *item)
{
    items.insert(std::clamp(index, 0, static_cast<int>(items.size())), item);
}

void VerticalLayout::insertWidget(int index, QWidget *widget)
{
    // Gives the widget the layout's parent widget, which wrapping it in a QWidgetItem would not
    // do.
    addChildWidget(widget);
    insertItem(index, new QWidgetItem(widget));
}

int VerticalLayout::count() const
{
    return items.size();
}

QLayoutItem *VerticalLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem *VerticalLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

// With spacing 5 and no margins, heights 20 and 30 run 20, 25, 55, 60: the result is 60, while
// setGeometry ends the last item at 55.
template <typename SizeOf>
QSize VerticalLayout::stackedSize(SizeOf sizeOf) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int s = spacing();
    int width = 0;
    int height = 0;
    for (QLayoutItem *item : items) {
        const QSize size = sizeOf(item);
        width = std::max(width, size.width());
        height += size.height();
        // Leading empty items add no spacing; the last item is followed by it.
        if (height != 0)
            height += s;
    }
    return QSize(left + width + right, top + height + bottom);
}

QSize VerticalLayout::sizeHint() const
{
    return stackedSize([](QLayoutItem *item) { return item->sizeHint(); });
}

QSize VerticalLayout::minimumSize() const
{
    return stackedSize([](QLayoutItem *item) { return item->minimumSize(); });
}

Qt::Orientations VerticalLayout::expandingDirections() const
{
    return {};
}

void VerticalLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int x = rect.left() + left;
    int y = rect.top() + top;

    if (expandSpaceEnabled) {
        // The other items keep their old geometry. QRect corners are inclusive, so a rect of width
        // 100 at 0 with margins of 10 gives columns 10 to 89.
        if (!items.isEmpty())
            items.first()->setGeometry(QRect(QPoint(x, y), QPoint(rect.right() - right, rect.bottom() - bottom)));
        return;
    }

    const int s = spacing();
    const int w = rect.width() - left - right;
    for (QLayoutItem *item : items) {
        const int h = calculateSize(item).height();
        item->setGeometry(QRect(x, y, w, h));
        y += h + s;
    }
}

void VerticalLayout::expandSpace(bool enabled)
{
    expandSpaceEnabled = enabled;
}

// Used by setGeometry alone; stackedSize asks the items directly, so an override changes placement
// but not sizeHint or minimumSize.
QSize VerticalLayout::calculateSize(QLayoutItem *item) const
{
    return item->sizeHint();
}

} // namespace UI
} // namespace Oberline
