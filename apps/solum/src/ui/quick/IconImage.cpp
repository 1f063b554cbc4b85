/*
 * Draws an icon scaled or placed inside a Quick item. Both setters store their value, emit their
 * signal and request a repaint. paint() then gets a pixmap for the current item size from
 * currentPixmap() and lets the static targetRect() place it.
 */
#include "ui/quick/IconImage.h"

#include <QPainter>

#include <algorithm>

namespace Hueloom {
namespace Quick {

IconImage::IconImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void IconImage::setIcon(const QIcon &icon)
{
    // QIcon has no equality operator, so setting the same icon again also emits and repaints.
    m_icon = icon;
    emit iconChanged();
    update();
}

void IconImage::setFillMode(FillMode fillMode)
{
    if (fillMode == m_fillMode)
        return;
    m_fillMode = fillMode;
    emit fillModeChanged();
    update();
}

QPixmap IconImage::currentPixmap() const
{
    QPixmap pixmap = m_icon.pixmap(QSize(int(width()), int(height())), QIcon::Normal, QIcon::Off);
    if (pixmap.isNull()) {
        // Falls back to the last size the icon lists. An icon that lists none yields a null
        // pixmap, which paint() skips.
        const QList<QSize> sizes = m_icon.availableSizes(QIcon::Normal, QIcon::Off);
        if (!sizes.isEmpty())
            pixmap = m_icon.pixmap(sizes.last(), QIcon::Normal, QIcon::Off);
    }
    return pixmap;
}

QSize IconImage::sourceSize() const
{
    return currentPixmap().size();
}

QRect IconImage::targetRect(FillMode mode, const QSize &pixmap, qreal width, qreal height)
{
    const qreal pw = pixmap.width();
    const qreal ph = pixmap.height();
    if (mode == Stretch)
        return QRect(0, 0, int(width), int(height));
    if (mode == Pad)
        return QRect(int((width - pw) * 0.5), int((height - ph) * 0.5), int(pw), int(ph));
    // A 100x100 pixmap in a 200x100 item: 1 > 2 fails, so taller is true. Fitting takes 100/100
    // and gives 100x100 at (50, 0); cropping takes 200/100 and gives 200x200 at (0, -50).
    const bool taller = !(float(pw) / float(ph) > float(width) / float(height));
    qreal factor = 1.0;
    if (mode == PreserveAspectCrop)
        factor = taller ? width / pw : height / ph;
    else
        factor = taller ? height / ph : width / pw;
    if (mode == PreserveAspectFitNoGrow)
        factor = std::min<qreal>(factor, 1.0);
    const int targetWidth = int(pw * factor);
    const int targetHeight = int(ph * factor);
    return QRect(int((width - targetWidth) * 0.5), int((height - targetHeight) * 0.5), targetWidth, targetHeight);
}

void IconImage::paint(QPainter *painter)
{
    const QPixmap pixmap = currentPixmap();
    // targetRect() divides by both pixmap sides, so neither may be zero.
    if (pixmap.isNull() || pixmap.width() <= 0 || pixmap.height() <= 0)
        return;
    painter->drawPixmap(targetRect(m_fillMode, pixmap.size(), width(), height()), pixmap);
}

} // namespace Quick
} // namespace Hueloom
