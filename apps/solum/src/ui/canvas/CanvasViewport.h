/*
 * Declares the GUI-side state of the canvas view and its handover to the renderer. Setters, slots
 * and document signals change members here; the renderer reads them through the getters during
 * synchronisation, while the GUI thread waits, so those getters take no lock. Changes to sheet
 * content go another way: they gather in a set and a flag, which the renderer collects with
 * takeChangedSheets(). In return the renderer stores the list of sheets it walked and starts or
 * stops the loading timer.
 */
#pragma once

#include "model/base/ObjectPointer.h"
#include "model/brookhold/ResourceHandle.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QMutex>
#include <QQuickItem>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QVector2D>

class QOpenGLContext;
class QQuickWindow;
class QScreen;

namespace Hueloom {
class Object;
namespace Canvas {
class BaseItem;
struct BaseItemProxy;
class CanvasTreeModel;
class Document;
class RenderedItem;
class SheetItem;
namespace UI {

// The Qt Quick item that shows a canvas document: it follows a document
// resource, keeps the current sheet with its item tree, holds the 2D camera
// and the outlines; its node's renderer draws on Qt Quick's render side.
class CanvasViewport : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceHandle documentHandle READ documentHandle WRITE setDocumentHandle NOTIFY
                   documentHandleChanged)
    Q_PROPERTY(Hueloom::Canvas::Document *document READ document NOTIFY documentChanged)
    Q_PROPERTY(
        Hueloom::Canvas::SheetItem *currentSheet READ currentSheet WRITE setCurrentSheet NOTIFY currentSheetChanged)
    Q_PROPERTY(Hueloom::Canvas::RenderedItem *singleItem READ singleItem WRITE setSingleItem NOTIFY singleItemChanged)
    Q_PROPERTY(Hueloom::Canvas::CanvasTreeModel *itemsModel READ itemsModel NOTIFY itemsModelChanged)
    Q_PROPERTY(QVector2D cameraPosition READ cameraPosition WRITE setCameraPosition NOTIFY cameraChanged)
    Q_PROPERTY(double cameraZoom READ cameraZoom WRITE setCameraZoom NOTIFY cameraChanged)
    Q_PROPERTY(double cameraRotation READ cameraRotation WRITE setCameraRotation NOTIFY cameraChanged)
    Q_PROPERTY(QMatrix4x4 camera READ camera NOTIFY cameraChanged)
    Q_PROPERTY(QMatrix4x4 invertedCamera READ invertedCamera NOTIFY cameraChanged)
    Q_PROPERTY(QMatrix4x4 glCamera READ glCamera NOTIFY cameraChanged)
    Q_PROPERTY(QMatrix4x4 invertedGLCamera READ invertedGLCamera NOTIFY cameraChanged)
    Q_PROPERTY(QMatrix4x4 projection READ projection NOTIFY projectionChanged)
    Q_PROPERTY(QMatrix4x4 invertedProjection READ invertedProjection NOTIFY projectionChanged)
    Q_PROPERTY(bool displayAllSheets READ displayAllSheets WRITE setDisplayAllSheets NOTIFY displayAllSheetsChanged)
    Q_PROPERTY(bool editMode READ editMode WRITE setEditMode NOTIFY editModeChanged)
    Q_PROPERTY(int sampleSize READ sampleSize WRITE setSampleSize NOTIFY sampleSizeChanged)
    Q_PROPERTY(float paddingLeft READ paddingLeft WRITE setPaddingLeft NOTIFY paddingChanged)
    Q_PROPERTY(float paddingRight READ paddingRight WRITE setPaddingRight NOTIFY paddingChanged)
    Q_PROPERTY(float paddingTop READ paddingTop WRITE setPaddingTop NOTIFY paddingChanged)
    Q_PROPERTY(float paddingBottom READ paddingBottom WRITE setPaddingBottom NOTIFY paddingChanged)
    Q_PROPERTY(float clientWidth READ clientWidth NOTIFY paddingChanged)
    Q_PROPERTY(float clientHeight READ clientHeight NOTIFY paddingChanged)
    Q_PROPERTY(float maxZoom READ maxZoom WRITE setMaxZoom NOTIFY maxZoomChanged)
    Q_PROPERTY(double pixelRatio READ pixelRatio NOTIFY pixelRatioChanged)

public:
    explicit CanvasViewport(QQuickItem *parent = nullptr);
    ~CanvasViewport() override;

    Brookhold::ResourceHandle documentHandle() const { return m_documentHandle; }
    void setDocumentHandle(const Brookhold::ResourceHandle &handle);
    // May be null; the renderer then falls back to currentSheet(), even with displayAllSheets()
    // on.
    Document *document() const { return m_document.data(); }
    SheetItem *currentSheet() const { return m_currentSheet; }
    void setCurrentSheet(SheetItem *sheet);
    RenderedItem *singleItem() const { return m_singleItem; }
    void setSingleItem(RenderedItem *item) { m_singleItem = item; }
    CanvasTreeModel *itemsModel() const { return m_itemsModel; }

    QVector2D cameraPosition() const { return m_cameraPosition; }
    void setCameraPosition(const QVector2D &position);
    double cameraZoom() const { return m_cameraZoom; }
    void setCameraZoom(double zoom);
    double cameraRotation() const { return m_cameraRotation; }
    void setCameraRotation(double rotation);
    QMatrix4x4 camera() const { return m_camera; }
    QMatrix4x4 invertedCamera() const { return m_invertedCamera; }
    // The renderer takes its camera from this matrix, not from camera(), and compares it with the
    // one of the last synchronisation to tell whether the view moved.
    QMatrix4x4 glCamera() const { return m_glCamera; }
    QMatrix4x4 invertedGLCamera() const { return m_invertedGLCamera; }
    QMatrix4x4 projection() const { return m_projection; }
    QMatrix4x4 invertedProjection() const { return m_invertedProjection; }
    // Handed to the renderer both as the viewport and as the target rectangle; a change rules out
    // reusing the last picture as for a pan.
    QRect viewportRect() const { return m_viewportRect; }

    bool displayAllSheets() const { return m_displayAllSheets; }
    void setDisplayAllSheets(bool display);
    bool editMode() const { return m_editMode; }
    void setEditMode(bool editMode);
    // The renderer raises values below 1 to 1 before it converts them to unsigned, so 0 and -3
    // both arrive as 1 instead of -3 wrapping to a huge number.
    int sampleSize() const { return m_sampleSize; }
    void setSampleSize(int samples);
    float paddingLeft() const { return m_paddingLeft; }
    void setPaddingLeft(float padding);
    float paddingRight() const { return m_paddingRight; }
    void setPaddingRight(float padding);
    float paddingTop() const { return m_paddingTop; }
    void setPaddingTop(float padding);
    float paddingBottom() const { return m_paddingBottom; }
    void setPaddingBottom(float padding);
    // Computed on each call from the item's size, so there is no stored copy to keep in step. With
    // a width of 800 and paddings of 100 and 50 the result is 650. Paddings are in the item's own
    // units, not in device pixels.
    float clientWidth() const { return float(width() - m_paddingLeft - m_paddingRight); }
    float clientHeight() const { return float(height() - m_paddingTop - m_paddingBottom); }
    float maxZoom() const { return m_maxZoom; }
    void setMaxZoom(float zoom);
    double pixelRatio() const { return m_pixelRatio; }
    // Counts only outside edit mode: with editMode() on, the renderer uses 1.0 and leaves this
    // value alone, so it applies again once editing ends.
    float offSheetOpacity() const { return m_offSheetOpacity; }
    int zoomToFitTarget() const { return m_zoomToFitTarget; }

    // Stores the bare pointer, so the proxy has to stay alive until another one or null is set.
    // While it is set, each synchronisation walks all nodes; after it is cleared, one more full
    // walk follows, because the renderer remembers that the last one had a proxy.
    void setActiveProxy(const BaseItemProxy *proxy);
    const BaseItemProxy *activeProxy() const { return m_activeProxy; }
    // Returned by reference: the renderer iterates over the hash and copies it during
    // synchronisation, when the GUI thread stands still and cannot alter it.
    const QHash<ObjectPointer<BaseItem>, QColor> &outlines() const { return m_outlines; }
    // Lends out a member, so callers must not delete it. The renderer starts it when a
    // synchronisation leaves nodes still loading and stops it when none is.
    QTimer *loadingTimer() { return &m_loadingTimer; }

    // Sheets whose content changed since the last synchronisation; `all`
    // tells that every sheet must be looked at again. Read and cleared by
    // the renderer while the GUI thread waits.
    QSet<SheetItem *> takeChangedSheets(bool &all);
    // The sheets the last synchronisation walked again (set by the renderer).
    QList<const BaseItem *> lastSynchronizedSheets() const { return m_lastSynchronizedSheets; }
    // The list holds plain pointers and keeps no sheet alive.
    void setLastSynchronizedSheets(const QList<const BaseItem *> &sheets) { m_lastSynchronizedSheets = sheets; }

    Q_INVOKABLE void pan(QVector2D delta);
    Q_INVOKABLE void zoom(QVector2D center, float percentagePoint);
    Q_INVOKABLE void setOffSheetOpacity(float opacity);
    Q_INVOKABLE void resetZoomToFitTarget() { m_zoomToFitTarget = 0; }
    // QML passes an array of objects as QList<QObject *>, so the signature cannot promise that the
    // entries are canvas items.
    Q_INVOKABLE void addOutlines(QList<QObject *> items, QColor color);
    Q_INVOKABLE void clearOutlines();
    // Item editors bound to this viewport; QML owns what they return.
    Q_INVOKABLE QObject *createSlxItemEditor();
    Q_INVOKABLE QObject *createImageItemEditor();
    Q_INVOKABLE QObject *createTextItemEditor();

public slots:
    void resetCamera(float zoomFactor = 1);
    // The item type is written with its full namespace because Qt's meta-object system records
    // parameter types as text; a shortened name would not match in string-based connections or
    // when QML looks the type up.
    void resetCameraOnItem(Hueloom::Canvas::BaseItem *item, float zoomFactor = 1, bool rotateCamera = false);
    void zoomToFitInternal(QList<QObject *> items);
    void zoomToFitSheet();
    void zoomToFitSheets();
    void zoomToFitItem(Hueloom::Canvas::BaseItem *item);
    void zoomToFitBoundingBox(QRectF bbox, float zoomFactor = 1);
    void zoomToHalfSize();

signals:
    void documentHandleChanged();
    void documentChanged();
    void currentSheetChanged();
    void singleItemChanged();
    void itemsModelChanged();
    // Serves seven properties: position, zoom, rotation and the four camera matrices. QML bindings
    // read them again as soon as it is emitted, so the matrices have to be up to date by then.
    void cameraChanged();
    void projectionChanged();
    void displayAllSheetsChanged();
    void editModeChanged();
    void sampleSizeChanged();
    // Also announces clientWidth and clientHeight. Those depend on the item's size too, so a
    // resize alters them without any padding having changed.
    void paddingChanged();
    void maxZoomChanged();
    void pixelRatioChanged();

protected slots:
    void onObjectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                       int newIndex);
    void onObjectChanged(Hueloom::Object *object, QString property);
    void handleWindowChanged(QQuickWindow *window);
    void openglContextCreated(QOpenGLContext *context);
    void screenChanged(QScreen *screen);
    void onPixelRatioChanged(double pixelRatio);

private slots:
    void onDocumentResourceAppeared();
    void onDocumentResourceRemoved();

protected:
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    // With the threaded render loop Qt Quick calls this on the render thread while the GUI thread
    // is blocked, which is what lets the node read members without locks. The node passed in is
    // the one returned last time, or null at first, and the scene graph owns what is returned.
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    void setDocument(Document *document);
    void updateCamera();
    void setCameraMatrix(const QMatrix4x4 &camera);
    void updateProjection();
    double effectivePixelRatio() const;
    void dropItemsModel();
    bool clearOutlinesQuietly();
    void markSheetChanged(Hueloom::Object *object);
    void markAllChanged();

    Brookhold::ResourceHandle m_documentHandle;
    ObjectPointer<Document> m_document;
    // A plain pointer that is not cleared when the sheet is deleted, so it has to be replaced
    // before its sheet goes away.
    SheetItem *m_currentSheet = nullptr;
    RenderedItem *m_singleItem = nullptr;
    const BaseItemProxy *m_activeProxy = nullptr;
    CanvasTreeModel *m_itemsModel = nullptr;
    QTimer m_loadingTimer;
    float m_paddingLeft = 0;
    float m_paddingRight = 0;
    float m_paddingTop = 0;
    float m_paddingBottom = 0;
    float m_offSheetOpacity = 0;
    // The canvas viewer sets 100; the same until it does.
    float m_maxZoom = 100;
    QRect m_viewportRect;
    QMatrix4x4 m_camera;
    QMatrix4x4 m_invertedCamera;
    QMatrix4x4 m_glCamera;
    QMatrix4x4 m_invertedGLCamera;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_invertedProjection;
    QVector2D m_cameraPosition;
    double m_cameraRotation = 0;
    double m_cameraZoom = 1.0;
    bool m_displayAllSheets = true;
    bool m_editMode = false;
    int m_sampleSize = 16;
    double m_pixelRatio = 1.0;
    int m_zoomToFitTarget = 1;
    QHash<ObjectPointer<BaseItem>, QColor> m_outlines;

    // Change signals of the document may arrive on any thread.
    QMutex m_changesMutex;
    // Being a set, it keeps one entry for a sheet however often that sheet changes between two
    // synchronisations. It belongs together with the flag below: taking one without the other
    // could lose a change.
    QSet<SheetItem *> m_changedSheets;
    // Starts as true so that the first synchronisation covers sheets for which no change signal
    // has arrived.
    bool m_allChanged = true;
    QList<const BaseItem *> m_lastSynchronizedSheets;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
