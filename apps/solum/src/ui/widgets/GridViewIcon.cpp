/*
 * Paints the decoration icon of one group as a tile, scaled and cropped to fill the widget less a
 * 4 pixel margin. The size hint follows the grid view's icon size, and the picture is read from
 * the model on each paint, so no copy is kept here.
 */
#include "ui/widgets/GridViewIcon.h"

#include "ui/widgets/GridView.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOption>

namespace Hueloom {
namespace UI {

GridViewIcon::GridViewIcon(GridView *view, const QModelIndex &index, QWidget *parent)
    : QWidget(parent)
    , view(view)
    , index(index)
{
}

GridViewIcon::~GridViewIcon() = default;

QSize GridViewIcon::sizeHint() const
{
    return view->iconSize() + QSize(0, 8);
}

bool GridViewIcon::isFaded() const
{
    return isFadedIndex(index);
}

void GridViewIcon::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    if (isFaded())
        painter.setOpacity(0.15);
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    const QList<QSize> sizes = icon.availableSizes();
    const QRect target = rect().adjusted(4, 4, -4, -4);
    // An icon without sizes has nothing to draw, and a widget 8 pixels wide or less would make the
    // division below divide by zero.
    if (sizes.isEmpty() || target.isEmpty())
        return;
    // Filled edge to edge; the overflow is cut evenly on both sides.
    const QSize size = sizes.first();
    // The smaller ratio makes the source fit inside the picture. A 256 x 128 picture on a 120 x
    // 120 target gives s = 1.067, a 128 x 128 source and an x offset of 64.
    const qreal s = qMin(qreal(size.width()) / target.width(), qreal(size.height()) / target.height());
    const QSizeF source(s * target.width(), s * target.height());
    const QRectF sourceRect(QPointF((size.width() - source.width()) * 0.5, (size.height() - source.height()) * 0.5),
                            source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(target), icon.pixmap(size, QIcon::Normal, QIcon::Off), sourceRect);
}

void GridViewIcon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateGeometry();
}

} // namespace UI
} // namespace Hueloom
