#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWindow>

class QBackingStore;

namespace Hueloom {
namespace UI {

// A window that lets the mouse through and shows a pixmap beside the cursor.
class ObCursorDecoration : public QWindow
{
    Q_OBJECT

public:
    ObCursorDecoration();
    ~ObCursorDecoration() override;

    Q_INVOKABLE void setPixmap(const QPixmap &pixmap);
    Q_INVOKABLE void setHotspot(const QPoint &hotspot);
    QPixmap pixmap() const { return m_pixmap; }
    QPoint hotspot() const { return m_hotspot; }
    QSize backingStoreSize() const;

public slots:
    void updateGeometry();
    void redraw();
    void destroy();

protected:
    void exposeEvent(QExposeEvent *event) override;

private:
    QBackingStore *backingStore;
    QPixmap m_pixmap;
    QPoint m_hotspot;
};

} // namespace UI
} // namespace Hueloom
