#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimer>

#include <list>
#include <memory>

namespace Hueloom {
class Object;
namespace Canvas {
class ImageRenderManager;
class SheetItem;
class Variation;
namespace UI {

class UndoStack;

// Keeps the thumbnails of the edited sheet, its variations, the document's
// other sheets and the document itself current: the edited sheet one second
// after the last change, the rest one per tick afterwards, so editing stays
// responsive.
class ThumbnailsRenderer : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailsRenderer(UndoStack *undoStack);
    ~ThumbnailsRenderer() override;

    static QSize thumbnailSize(double width, double height);
    static QSize thumbnailSize(const SheetItem *sheet);

    void setSheet(SheetItem *sheet);
    SheetItem *sheet() const { return m_sheet; }
    void setUpdatesEnabled(bool enable);
    bool updatesEnabled() const { return m_enabled; }

    // For tests and the controller: what is still waiting.
    int queuedCount() const { return int(m_queue.size()); }
    bool isWaiting() const { return m_updateTimer.isActive(); }
    bool isDraining() const { return m_nextTimer.isActive(); }
    // How often a variation's thumbnail was drawn since the sheet was set.
    int timesDrawn(const QObject *variation) const { return m_timesDrawn.value(variation); }

private slots:
    void onSheetObjectChanged(Hueloom::Object *object, QString property);
    void scheduleUpdateThumbnails();
    void updateThumbnails();
    void updateNextThumbnail();
    void onVariationRedrawNeeded();

private:
    void dropQueue();
    void restartWaiting();
    bool isVariationChoice(const Object *object, const QString &property) const;
    bool createRenderManager();
    void releaseRenderManager();
    void updateVariationThumbnail(Variation *variation);
    void updateOtherSheetThumbnail(SheetItem *sheet);
    void setThumbnail(Object *object, const QImage &image);

    QTimer m_updateTimer;
    QTimer m_nextTimer;
    bool m_enabled = true;
    SheetItem *m_sheet = nullptr;
    std::unique_ptr<ImageRenderManager> m_renderManager;
    std::list<QPointer<QObject>> m_queue;
    // What this renderer last set as each object's thumbnail, and the icon
    // that made of it: a picture drawn again alike is not set again.
    struct SetThumbnail
    {
        qint64 iconKey = 0;
        QImage image;
    };
    QHash<const QObject *, SetThumbnail> m_set;
    // Variations whose thumbnail was drawn after the last change that can
    // alter it. Choosing a variation copies it into the working variation
    // only: the stored ones look as before and are not drawn again.
    QSet<const QObject *> m_variationsCurrent;
    QHash<const QObject *, int> m_timesDrawn;
    // The document's thumbnail as set here, and the sheet's it was set from.
    qint64 m_documentIconKey = 0;
    qint64 m_documentFromKey = 0;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
