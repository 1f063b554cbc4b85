/*
 * Paints a small state icon over list tiles whose texture is referenced and reloads that texture
 * when the icon is clicked. Painting and mouse handling both find the texture by following the
 * index through its proxies to the controller's texture model. The icon's place is worked out in
 * overlayRect() and again in editorEvent(), so a change to one has to be matched in the other.
 */
#include "ui/editors/texture/IconOverlayItemDelegate.h"

#include "model/base/Texture.h"
#include "ui/slx/ListModelDataProviders.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/Icons.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace Hueloom {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    // Fetched on the first call and kept for later ones.
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.Solum.TextureReferenceManager");
    return instance;
}

// The texture drawn in the row: the index belongs to the list's filter.
TextureSP textureOf(Solum::UI::ProjectController *controller, const QModelIndex &index)
{
    if (!controller || !controller->textureModel())
        return TextureSP();
    QModelIndex source = index;
    // Proxies may be stacked, so the mapping goes on until the model is no longer a proxy.
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
        source = proxy->mapToSource(source);
    return controller->textureModel()->objectAt(source);
}

} // namespace

IconOverlayItemDelegate::IconOverlayItemDelegate(Solum::UI::ProjectController *controller, QObject *parent)
    : QStyledItemDelegate(parent)
    , controller(controller)
{
}

IconOverlayItemDelegate::~IconOverlayItemDelegate() = default;

QRect IconOverlayItemDelegate::overlayRect(const QRect &item)
{
    // right() is the last column inside the rectangle. An item at (0, 0) of 100 x 80 has right()
    // 99, which gives columns 90 to 99 and rows 0 to 9.
    return QRect(QPoint(item.right() - 9, item.top()), QPoint(item.right(), item.top() + 9));
}

void IconOverlayItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The tile is drawn first so that the icon ends up on top.
    QStyledItemDelegate::paint(painter, option, index);
    const TextureSP texture = textureOf(controller, index);
    if (!texture || !texture->isReferenced())
        return;
    const int state = texture->referenceState();
    static const char *const icons[] = {"icons:Red.png", "icons:Amber.png", "icons:Green.png"};
    QIcon icon;
    // States 0, 1 and 2 index the table; other values are logged and leave the icon null.
    if (state >= 0 && state <= 2) {
        icon = themedIcon(QString::fromLatin1(icons[state]), QPalette::Shadow);
    } else if (logger().isEnabledFor(log4cplus::ERROR_LOG_LEVEL)) {
        LOG4CPLUS_ERROR(logger(), "IconOverlayItemDelegate::paint(): Unknown texture reference state: " << state);
    }
    QStyleOptionButton button;
    button.state = QStyle::State_Enabled | QStyle::State_Active;
    button.icon = icon;
    button.iconSize = QSize(10, 10);
    button.rect = overlayRect(option.rect);
    // Just the button's label is drawn, so the icon appears without a button frame.
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter);
}

bool IconOverlayItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    if (handled || event->type() != QEvent::MouseButtonRelease)
        return handled;
    const QPoint position = static_cast<QMouseEvent *>(event)->pos();
    const QRect r = option.rect;
    // The comparisons are strict: for an item at (0, 0) of 100 x 80, x from 91 to 99 and y from 1
    // to 9 count as a hit.
    if (!(r.right() - 9 < position.x() && position.x() < r.right() + 1 && r.top() < position.y()
          && position.y() < r.top() + 10))
        return handled;
    const TextureSP texture = textureOf(controller, index);
    if (!texture || !texture->isReferenced())
        return false;
    controller->reloadTexture(texture);
    return true;
}

} // namespace UI
} // namespace Hueloom
