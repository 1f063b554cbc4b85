#pragma once

#include <QIcon>
#include <QPixmap>
#include <QQuickPaintedItem>
#include <QRect>
#include <QSize>

namespace Hueloom {
namespace Quick {

// Paints a QIcon (a thumbnail, for instance) into the item's rectangle in one
// of five fill modes.
class IconImage : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(QSize sourceSize READ sourceSize NOTIFY iconChanged)

public:
    enum FillMode
    {
        Stretch = 0,
        PreserveAspectFitNoGrow = 1,
        PreserveAspectFit = 2,
        PreserveAspectCrop = 3,
        Pad = 4
    };
    Q_ENUM(FillMode)

    explicit IconImage(QQuickItem *parent = nullptr);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode fillMode);
    QSize sourceSize() const;

    void paint(QPainter *painter) override;

    // The pixmap painted at the item's size, and where it goes.
    QPixmap currentPixmap() const;
    static QRect targetRect(FillMode mode, const QSize &pixmap, qreal width, qreal height);

signals:
    void iconChanged();
    void fillModeChanged();

private:
    QIcon m_icon;
    FillMode m_fillMode = Stretch;
};

} // namespace Quick
} // namespace Hueloom
