/*
 * Draws and measures the tiles of an icon list: a picture on top and a strip below it for type
 * icon, name and buttons. GenericPanelDelegate::paint() calls paintItem() here for everything but
 * the buttons, then draws those on top. sizeHint(), textRect(), updateEditorGeometry() and
 * paintItem() depend on the same strip height, so a change to it has to be made in all of them.
 * Branch indexes get no tile.
 */
#include "ui/widgets/GenericGridViewDelegate.h"

#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/ModelIndexHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace Hueloom {
namespace UI {

GenericGridViewDelegate::GenericGridViewDelegate(Solum::UI::ProjectController *context, QObject *parent,
                                                 QAbstractItemView *view, const QString &iconPath)
    : GenericPanelDelegate(context, parent, view, true)
{
    // A path that loads no picture leaves typeIcon null, and painting a null QIcon draws nothing.
    const QPixmap pixmap(iconPath);
    if (!pixmap.isNull())
        typeIcon = QIcon(pixmap.scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

GenericGridViewDelegate::~GenericGridViewDelegate() = default;

void GenericGridViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (isBranchIndex(index))
        return;
    GenericPanelDelegate::paint(painter, option, index);
}

QSize GenericGridViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The zero size keeps a branch row from taking room in the list. For a leaf with 48 x 48 icons
    // the hint is 48 x 71.
    if (isBranchIndex(index) || !view)
        return QSize(0, 0);
    return QSize(view->iconSize().width(), view->iconSize().height() + 23);
}

QRect GenericGridViewDelegate::textRect(const QRect &r) const
{
    // Room kept for the buttons, hidden ones included: two of them give int(2.5 * 20) = 50 pixels,
    // none gives 10. Positions 0 and 1 start 20 and 40 pixels from the right edge, so the name
    // ends 10 pixels before them.
    const int buttons = int((m_elements.size() + 0.5) * 20);
    return QRect(QPoint(r.left() + 30, r.bottom() - 20), QPoint(r.right() - buttons, r.bottom() - 1));
}

void GenericGridViewDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                   const QModelIndex &) const
{
    if (!editor)
        return;
    const QRect r = option.rect;
    // Must match the sum in textRect(), so that the editor covers the name and stays clear of the
    // buttons.
    const int buttons = int((m_elements.size() + 0.5) * 20);
    editor->setGeometry(QRect(QPoint(r.left() + 28, r.bottom() - 21), QPoint(r.right() - buttons - 2, r.bottom() - 2)));
}

void GenericGridViewDelegate::paintItem(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QRect r = option.rect;
    // The opacity lasts until paint() restores the painter, so picture, icon and name fade while
    // the buttons stay solid.
    if (context && context->editMode() == Solum::UI::kEditMode && isItemDimmed(index))
        painter->setOpacity(0.15);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    // The picture fills its area, cut evenly on the longer side.
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    const QList<QSize> sizes = icon.availableSizes();
    const QRect target(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.bottom() - 22));
    if (!sizes.isEmpty() && target.width() > 0 && target.height() > 0) {
        const QSize size = sizes.first();
        // The smaller ratio gives the largest cut with the target's shape. A 200 x 100 picture on
        // a 50 x 50 target has ratios 4 and 2; s = 2 takes a 100 x 100 piece starting at x = 50.
        const qreal s = qMin(qreal(size.width()) / target.width(), qreal(size.height()) / target.height());
        const QSizeF source(s * target.width(), s * target.height());
        const QRectF sourceRect(QPointF((size.width() - source.width()) / 2, (size.height() - source.height()) / 2),
                                source);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(QRectF(target), icon.pixmap(size, QIcon::Normal, QIcon::Off), sourceRect);
        painter->restore();
    }

    typeIcon.paint(painter, QRect(QPoint(r.left() + 6, r.bottom() - 20), QPoint(r.left() + 23, r.bottom() - 1)),
                   Qt::AlignCenter, QIcon::Normal, QIcon::Off);

    const QFont font = widget ? widget->font() : QApplication::font();
    painter->setFont(font);
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(option.state & QStyle::State_Active) ? QPalette::Inactive
                                                                                : QPalette::Active;
    const bool selected = option.state & QStyle::State_Selected;
    // Styles that leave the selection to the item's text draw no highlight
    // behind this name: without one the highlighted text vanishes on white.
    if (selected)
        painter->fillRect(textRect(r).adjusted(-3, 0, 0, 0), option.palette.brush(group, QPalette::Highlight));
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(option.palette.color(group, role));
    const QRect text = textRect(r);
    const QString name
        = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
}

} // namespace UI
} // namespace Hueloom
