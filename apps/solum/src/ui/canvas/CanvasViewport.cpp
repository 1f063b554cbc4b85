/*
 * Shows a document's sheets in a Qt Quick item and keeps the camera, the current sheet and the
 * outlines behind that picture. A resource handle leads to the document, the document to a current
 * sheet, and the sheet to an items model. Model changes are gathered in a set of changed sheets
 * under a mutex, since they may come from another thread, and takeChangedSheets() hands them over
 * in one go. Camera changes go through updateCamera(), which rebuilds all camera matrices
 * together; the projection follows the item's size and pixel ratio. Drawing itself is left to
 * CanvasViewportNode.
 */
#include "ui/canvas/CanvasViewport.h"

#include "base/Colors.h"
#include "base/Logging.h"
#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/brookhold/Resource.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obobjectstate.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/MipmapProvider.h"
#include "ui/canvas/CanvasViewportRenderer.h"
#include "ui/canvas/ImageItemEditor.h"
#include "ui/canvas/SlxItemEditor.h"
#include "ui/canvas/TextItemEditor.h"
#include "ui/models/CanvasTreeModel.h"

#include <QMutexLocker>
#include <QOpenGLContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <log4cplus/loggingmacros.h>

#include <algorithm>
#include <cmath>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("UI.CanvasViewport"));
    return instance;
}

// Follows the item to its sheet, the sheet's working variation and the item's state there. Returns
// a null pointer when any link is missing, so callers must check.
ObjectPointer<BaseItemState> baseItemStateFor(BaseItem *item)
{
    SheetItem *sheet = item ? item->owningSheetPtr() : nullptr;
    Variation *variation = sheet ? sheet->workingVariation() : nullptr;
    if (!variation)
        return ObjectPointer<BaseItemState>();
    return variation->getStateFor<BaseItemState>(item, true);
}

// The empty rectangle returned without a state adds nothing when it is united with other boxes.
QRectF worldBoxOf(BaseItem *item)
{
    const ObjectPointer<BaseItemState> state = baseItemStateFor(item);
    return state ? state->worldBoundingBox() : QRectF();
}

} // namespace

CanvasViewport::CanvasViewport(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // Each start of this timer leads to a single repaint 100 ms later.
    m_loadingTimer.setSingleShot(true);
    m_loadingTimer.setInterval(100);
    // The singletons used here may be absent, so each is checked before use.
    if (PerfCounterManager *manager = PerfCounterManager::InstancePtr()) {
        manager->createPerfCounter(QStringLiteral("CanvasViewportSyncTime"),
                                   QStringLiteral("Canvas Viewport Sync Time"), PerfCounter::ManualStep,
                                   QStringLiteral("ms"), 0, 10, 100);
        manager->createPerfCounter(QStringLiteral("CanvasViewportRenderTime"),
                                   QStringLiteral("Canvas Viewport Render Time"), PerfCounter::ManualStep,
                                   QStringLiteral("ms"), 0, 10, 100);
    }
    // The window is not known yet at construction; the handler runs once the item is placed in
    // one.
    connect(this, &QQuickItem::windowChanged, this, &CanvasViewport::handleWindowChanged);
    // A finer picture of some texture, or another display colour space:
    // every sheet is looked at again.
    if (OpenGL::MipmapProvider *mipmaps = OpenGL::MipmapProvider::InstancePtr())
        connect(mipmaps, &OpenGL::MipmapProvider::mipmapReady, this, [this] {
            // Marked before the update is requested, so the frame that follows already finds every
            // sheet listed as changed.
            markAllChanged();
            update();
        });
    connect(this, &CanvasViewport::displayAllSheetsChanged, this, &QQuickItem::update);
    if (Settings *settings = Settings::InstancePtr())
        connect(settings, &Settings::displayColorSpaceChanged, this, [this] {
            markAllChanged();
            update();
        });
    connect(this, &CanvasViewport::sampleSizeChanged, this, &QQuickItem::update);
    connect(&m_loadingTimer, &QTimer::timeout, this, &QQuickItem::update);
    // Gives the matrices and their inverses a valid state before the first geometry change
    // arrives.
    updateCamera();
}

CanvasViewport::~CanvasViewport()
{
    m_outlines.clear();
    if (m_document)
        disconnect(m_document.data(), nullptr, this, nullptr);
}

QSGNode *CanvasViewport::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    auto *canvas = static_cast<CanvasViewportNode *>(node);
    // Nothing is made for an item that never had a size; once made, the
    // renderer stays while the item is small.
    if (!canvas && (width() <= 0 || height() <= 0))
        return nullptr;
    if (!canvas)
        canvas = new CanvasViewportNode(this);
    // Qt calls this method while the GUI thread is blocked, so the node can copy the item's state
    // here.
    canvas->synchronize(this);
    return canvas;
}

// --- document tracking ---

void CanvasViewport::setDocumentHandle(const Brookhold::ResourceHandle &handle)
{
    if (handle.stringIdentifier() == m_documentHandle.stringIdentifier())
        return;
    const Brookhold::ResourceSP resource = handle.resource();
    if (resource && !resource->parentResource()) {
        // A resource taken out of its tree: as good as no document.
        if (!m_documentHandle.isValid())
            return;
        setDocumentHandle(Brookhold::ResourceHandle());
        return;
    }
    // The connections belong to the member handle, which stays the same object when it is
    // assigned. Without this line each new document would add another set, and the slots would run
    // several times.
    disconnect(&m_documentHandle, nullptr, this, nullptr);
    m_documentHandle = handle;
    connect(&m_documentHandle, &Brookhold::ResourceHandle::objectAppeared, this,
            &CanvasViewport::onDocumentResourceAppeared);
    connect(&m_documentHandle, QOverload<const QString &>::of(&Brookhold::ResourceHandle::objectChanged), this,
            &CanvasViewport::onDocumentResourceAppeared);
    connect(&m_documentHandle, &Brookhold::ResourceHandle::objectRemoved, this,
            &CanvasViewport::onDocumentResourceRemoved);
    // Called directly because the resource may be there already, with no signal to announce it. It
    // also runs before documentHandleChanged, so listeners find the matching document in place.
    onDocumentResourceAppeared();
    emit documentHandleChanged();
}

void CanvasViewport::onDocumentResourceAppeared()
{
    const Brookhold::ResourceSP resource = m_documentHandle.resource();
    if (!resource) {
        setDocument(nullptr);
        return;
    }
    const AssetSP asset = resource->asset();
    // An asset that is not a document casts to null, which clears the viewport like a missing
    // resource. Repeated calls for the same document end at once in setDocument().
    setDocument(qobject_cast<Document *>(asset.data()));
}

void CanvasViewport::onDocumentResourceRemoved()
{
    setDocument(nullptr);
}

void CanvasViewport::dropItemsModel()
{
    // Deletion waits for the event loop, as the model may still be in use further up the call
    // stack. The pointer is cleared at once so that nothing picks up the old model.
    if (m_itemsModel)
        m_itemsModel->deleteLater();
    m_itemsModel = nullptr;
}

void CanvasViewport::setDocument(Document *document)
{
    if (document == m_document.data())
        return;
    dropItemsModel();
    if (m_document)
        disconnect(m_document.data(), nullptr, this, nullptr);
    m_document = ObjectPointer<Document>(document);
    markAllChanged();
    if (m_document) {
        const QList<SheetItemSP> sheets = m_document->sheets();
        // This also builds the items model and, unless all sheets are displayed, fits the camera
        // to the sheet.
        setCurrentSheet(sheets.isEmpty() ? nullptr : sheets.first().data());
        connect(m_document.data(), &Document::redrawNeeded, this, &QQuickItem::update);
        // The direct connection runs the slot on the thread that made the change, so the change is
        // recorded before that thread goes on. The slot must therefore stay fit for any thread.
        connect(m_document.data(), QOverload<Hueloom::Object *, const QString &>::of(&Object::objectChanged), this,
                &CanvasViewport::onObjectChanged, Qt::DirectConnection);
        connect(m_document.data(), &Object::objectChildMoved, this, &CanvasViewport::onObjectMoved);
        if (m_displayAllSheets) {
            // Target 2 stands for all sheets in zoomToFitInternal(), so a newly opened document is
            // shown whole.
            m_zoomToFitTarget = 2;
            zoomToFitInternal(QList<QObject *>());
        }
    } else if (m_currentSheet) {
        // The outlines refer to items of the sheet that is going, so they go with it.
        if (clearOutlinesQuietly())
            update();
        m_currentSheet = nullptr;
        emit currentSheetChanged();
        emit itemsModelChanged();
        update();
    }
    emit documentChanged();
}

void CanvasViewport::setCurrentSheet(SheetItem *sheet)
{
    if (sheet == m_currentSheet)
        return;
    if (clearOutlinesQuietly())
        update();
    dropItemsModel();
    m_currentSheet = sheet;
    if (m_currentSheet) {
        m_itemsModel = new CanvasTreeModel(m_currentSheet, this);
        // With all sheets displayed, picking another one leaves the camera where it is.
        if (!m_displayAllSheets)
            zoomToFitSheet();
    }
    markAllChanged();
    emit currentSheetChanged();
    emit itemsModelChanged();
    update();
}

// A null new parent means that the object was taken out of the document; otherwise it was added or
// moved.
void CanvasViewport::onObjectMoved(Hueloom::Object *object, Hueloom::Object *, int, Hueloom::Object *newParent, int)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::UI::CanvasViewport::onObjectMoved");
    markAllChanged();
    auto *movedSheet = qobject_cast<SheetItem *>(object);
    if (newParent) {
        // The first sheet to arrive while none is current becomes the current one.
        if (!m_currentSheet && movedSheet)
            setCurrentSheet(movedSheet);
    } else if (movedSheet && movedSheet == m_currentSheet) {
        if (clearOutlinesQuietly())
            update();
        dropItemsModel();
        SheetItem *replacement = nullptr;
        if (m_document) {
            const QList<SheetItemSP> sheets = m_document->sheets();
            // Searches from the end for the last sheet other than the removed one, which the list
            // may still hold. With A, B and C, removing B selects C, and removing C selects B.
            for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
                if (it->data() != movedSheet) {
                    replacement = it->data();
                    break;
                }
            }
        }
        // Set here instead of through setCurrentSheet(), which could refit the camera; removing a
        // sheet leaves the view in place.
        m_currentSheet = replacement;
        if (m_currentSheet)
            m_itemsModel = new CanvasTreeModel(m_currentSheet, this);
        emit currentSheetChanged();
        emit itemsModelChanged();
    }
    update();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::UI::CanvasViewport::onObjectMoved - END");
}

void CanvasViewport::onObjectChanged(Hueloom::Object *object, QString property)
{
    // Bookkeeping for the sheet's thumbnails: nothing the canvas draws.
    if (property == QLatin1String("areThumbnailsDirty"))
        return;
    // Recorded before the repaint is requested, so the frame it causes can see the change.
    markSheetChanged(object);
    // May arrive on another thread: the repaint request is queued there.
    QMetaObject::invokeMethod(this, "update", Qt::AutoConnection);
}

// Finds the sheet that an item, a state or a variation belongs to. An object that leads to no
// sheet marks all of them: that may redraw too much, but it leaves no stale picture.
void CanvasViewport::markSheetChanged(Hueloom::Object *object)
{
    SheetItem *sheet = nullptr;
    if (auto *item = qobject_cast<BaseItem *>(object))
        sheet = item->owningSheetPtr();
    else if (auto *state = qobject_cast<ObjectState *>(object))
        sheet = state->owningVariation() ? state->owningVariation()->owningSheet() : nullptr;
    else if (auto *variation = qobject_cast<Variation *>(object))
        sheet = variation->owningSheet();
    // Locked only after the lookup, so no model code runs while the mutex is held.
    QMutexLocker locker(&m_changesMutex);
    if (sheet)
        m_changedSheets.insert(sheet);
    else
        m_allChanged = true;
}

void CanvasViewport::markAllChanged()
{
    QMutexLocker locker(&m_changesMutex);
    m_allChanged = true;
}

// Reads and resets both records under one lock, so a change is handed over once. One that arrives
// later waits for the next call. When all is set, every sheet counts as changed, whatever the
// returned set holds.
QSet<SheetItem *> CanvasViewport::takeChangedSheets(bool &all)
{
    QMutexLocker locker(&m_changesMutex);
    all = m_allChanged;
    m_allChanged = false;
    QSet<SheetItem *> changed;
    changed.swap(m_changedSheets);
    return changed;
}

// --- window, geometry and matrices ---

void CanvasViewport::handleWindowChanged(QQuickWindow *window)
{
    // The signal also comes with null when the item leaves its window.
    if (!window)
        return;
    connect(window, &QQuickWindow::openglContextCreated, this, &CanvasViewport::openglContextCreated,
            Qt::DirectConnection);
    connect(window, &QWindow::screenChanged, this, &CanvasViewport::screenChanged, Qt::DirectConnection);
    updateProjection();
}

void CanvasViewport::openglContextCreated(QOpenGLContext *context)
{
    // Model code running on the render thread finds this context.
    if (OpenGL::ContextProvider *provider = OpenGL::ContextProvider::InstancePtr())
        provider->registerContext(context->thread(), OpenGL::Context{context, context->surface()});
}

void CanvasViewport::screenChanged(QScreen *)
{
    updateProjection();
    // Another pixel ratio asks for a framebuffer of another size.
    update();
}

void CanvasViewport::onPixelRatioChanged(double pixelRatio)
{
    if (pixelRatio == m_pixelRatio)
        return;
    m_pixelRatio = pixelRatio;
    // Both the camera's GL matrix and the viewport rectangle contain the ratio, so both are
    // rebuilt.
    updateCamera();
    updateProjection();
}

void CanvasViewport::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    // The camera matrix puts the camera position at the centre of the client area, so it depends
    // on the size as well.
    updateCamera();
    updateProjection();
    if (newGeometry.size() != oldGeometry.size())
        update();
}

// The smaller of the screen's ratio and the one set here, so a setting of 1 on a screen of 2
// renders at 1, while a setting of 3 there still gives 2. Without a window or screen the setting
// stands alone.
double CanvasViewport::effectivePixelRatio() const
{
    if (QQuickWindow *w = window()) {
        if (QScreen *screen = w->screen())
            return std::min(double(screen->devicePixelRatio()), m_pixelRatio);
    }
    return m_pixelRatio;
}

// The steps apply to a point from the last line up: move the camera position to the origin,
// rotate, zoom, then shift to the centre. With a client area of 800 by 600, the camera at (100,
// 50), zoom 2 and no rotation, the world point (110, 50) lands at (420, 300).
void CanvasViewport::updateCamera()
{
    QMatrix4x4 matrix;
    matrix.translate(clientWidth() * 0.5f, clientHeight() * 0.5f, 0);
    matrix.scale(float(m_cameraZoom), float(m_cameraZoom), 1);
    matrix.rotate(float(m_cameraRotation), 0, 0, 1);
    matrix.translate(-m_cameraPosition.x(), -m_cameraPosition.y(), 0);
    setCameraMatrix(matrix);
}

void CanvasViewport::setCameraMatrix(const QMatrix4x4 &camera)
{
    m_camera = camera;
    m_invertedCamera = camera.inverted();
    const float ratio = float(effectivePixelRatio());
    m_glCamera = camera * ratio;
    // Multiplying the matrix by the ratio scales the w element too, and the divide by w would then
    // cancel the ratio. With w put back, (420, 300) becomes (840, 600) at ratio 2.
    m_glCamera(3, 3) = camera(3, 3);
    m_invertedGLCamera = m_glCamera.inverted();
    emit cameraChanged();
}

// Works in device pixels and returns early when the rectangle is unchanged, so moving the item
// emits nothing.
void CanvasViewport::updateProjection()
{
    const double ratio = effectivePixelRatio();
    const int w = int(width() * ratio);
    const int h = int(height() * ratio);
    // This QRect constructor takes the last pixel inside the rectangle, hence the minus one: a
    // width of 800 at ratio 1.5 runs from 0 to 1199.
    const QRect rect(QPoint(0, 0), QPoint(w - 1, h - 1));
    if (m_viewportRect == rect)
        return;
    m_viewportRect = rect;
    m_projection.setToIdentity();
    // For a width or height of 0, QMatrix4x4::ortho() does nothing and the projection stays the
    // identity.
    m_projection.ortho(0, float(w), 0, float(h), -1000, 1000);
    m_invertedProjection = m_projection.inverted();
    emit projectionChanged();
}

void CanvasViewport::setCameraPosition(const QVector2D &position)
{
    m_cameraPosition = position;
    // cameraChanged comes from within this call, after the matrices and their inverses agree with
    // the new position.
    updateCamera();
}

void CanvasViewport::setCameraZoom(double zoom)
{
    m_cameraZoom = zoom;
    updateCamera();
}

void CanvasViewport::setCameraRotation(double rotation)
{
    m_cameraRotation = rotation;
    updateCamera();
}

void CanvasViewport::setDisplayAllSheets(bool display)
{
    m_displayAllSheets = display;
    // Marked before the signal, which the constructor connects to update().
    markAllChanged();
    emit displayAllSheetsChanged();
}

void CanvasViewport::setEditMode(bool editMode)
{
    m_editMode = editMode;
    emit editModeChanged();
}

void CanvasViewport::setSampleSize(int samples)
{
    m_sampleSize = samples;
    // The repaint comes from this signal's connection to update() in the constructor.
    emit sampleSizeChanged();
}

void CanvasViewport::setPaddingLeft(float padding)
{
    m_paddingLeft = padding;
    // The camera does not move here; the left padding takes effect the next time it is fitted to
    // something.
    emit paddingChanged();
}

void CanvasViewport::setPaddingRight(float padding)
{
    m_paddingRight = padding;
    emit paddingChanged();
}

void CanvasViewport::setPaddingTop(float padding)
{
    m_paddingTop = padding;
    emit paddingChanged();
}

void CanvasViewport::setPaddingBottom(float padding)
{
    m_paddingBottom = padding;
    emit paddingChanged();
}

void CanvasViewport::setMaxZoom(float zoom)
{
    // The present zoom is left alone; zoom() applies the limit on its next call.
    m_maxZoom = zoom;
    emit maxZoomChanged();
}

void CanvasViewport::setOffSheetOpacity(float opacity)
{
    m_offSheetOpacity = opacity;
    update();
}

QObject *CanvasViewport::createSlxItemEditor()
{
    auto *editor = new SlxItemEditor(this);
    // Hands the editor to the QML engine, which may delete it once no script refers to it. C++
    // code should not hold on to the pointer.
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
    return editor;
}

QObject *CanvasViewport::createImageItemEditor()
{
    auto *editor = new ImageItemEditor(this);
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
    return editor;
}

QObject *CanvasViewport::createTextItemEditor()
{
    auto *editor = new TextItemEditor(this);
    QQmlEngine::setObjectOwnership(editor, QQmlEngine::JavaScriptOwnership);
    return editor;
}

void CanvasViewport::setActiveProxy(const BaseItemProxy *proxy)
{
    m_activeProxy = proxy;
    update();
}

// --- camera operations ---

void CanvasViewport::pan(QVector2D delta)
{
    // Moving the view by hand starts the fit cycle of zoomToFitInternal() over.
    m_zoomToFitTarget = 0;
    // The delta is in item units, so it is divided by the zoom: 20 units at zoom 2 move the camera
    // by 10 world units. Subtracting makes the content follow the pointer.
    m_cameraPosition -= delta / float(m_cameraZoom);
    updateCamera();
    update();
}

// Zooms in for a positive percentage and out for a negative one, keeping the world point under the
// given centre in place.
void CanvasViewport::zoom(QVector2D center, float percentagePoint)
{
    m_zoomToFitTarget = 0;
    const double p = percentagePoint / 100.0;
    // The same percentage in and out gives inverse factors: 20 yields 1 / 0.8 = 1.25 and -20
    // yields 0.8. The floor of 0.1 holds one step to a factor of ten and keeps percentages of 100
    // and more from reaching zero.
    double f = 1.0 - std::abs(p);
    if (f < 0.1)
        f = 0.1;
    if (percentagePoint >= 0)
        f = 1.0 / f;
    const QVector2D d = center - QVector2D(clientWidth() * 0.5f, clientHeight() * 0.5f);
    if (f * m_cameraZoom > m_maxZoom)
        f = m_maxZoom / m_cameraZoom;
    // Settles on tidy levels: above 1 on tenths, so 1.32 becomes 1.3, and otherwise on 10 divided
    // by a whole number, so 0.3 becomes 10 / 33. The divisor is at least 10 there, because z is at
    // most 1.
    double z = f * m_cameraZoom;
    if (z > 1.0)
        z = std::round(z * 10.0) / 10.0;
    else
        z = 10.0 / std::round(10.0 / z);
    // Taken from the rounded zoom, as the shift below must match the zoom really used.
    const double ratio = z / m_cameraZoom;
    m_cameraZoom = z;
    // Going from zoom 1 to 2 with the pointer 100 units right of the centre moves the camera by
    // 50. The point under the pointer was 100 world units away and is now 50, so it stays put.
    m_cameraPosition -= d * float((1.0 - ratio) / z);
    updateCamera();
    update();
}

void CanvasViewport::zoomToFitBoundingBox(QRectF bbox, float zoomFactor)
{
    if (!m_currentSheet)
        return;
    const float zx = clientWidth() * zoomFactor / float(bbox.width());
    const float zy = clientHeight() * zoomFactor / float(bbox.height());
    // The smaller factor lets the whole box fit. In a client area of 800 by 600, a box of 400 by
    // 400 with factor 0.95 gives 1.9 and 1.425, so 1.425 is used.
    m_cameraZoom = std::min(zx, zy);
    m_cameraRotation = 0;
    const QPointF centre = bbox.center();
    m_cameraPosition = QVector2D(float(centre.x()), float(centre.y()));
    // Moving the camera left shifts the content right, clear of the padding. The padding is in
    // item units, so 100 at zoom 2 is 50 world units.
    m_cameraPosition.setX(m_cameraPosition.x() - float(m_paddingLeft / m_cameraZoom));
    updateCamera();
    update();
}

void CanvasViewport::resetCameraOnItem(BaseItem *item, float zoomFactor, bool rotateCamera)
{
    if (!item)
        return;
    const ObjectPointer<BaseItemState> state = baseItemStateFor(item);
    if (!state)
        return;
    const QPointF centre = state->worldBoundingBox().center();
    // Divides by the new zoom, as m_cameraZoom still holds the old one here.
    m_cameraPosition = QVector2D(float(centre.x()) - m_paddingLeft / zoomFactor, float(centre.y()));
    m_cameraZoom = zoomFactor;
    // Turning the camera against the item shows it upright: an item rotated by 30 degrees gets a
    // camera rotation of -30.
    m_cameraRotation = rotateCamera ? -double(state->worldTransform()->rotation()) : 0.0;
    updateCamera();
    update();
}

void CanvasViewport::resetCamera(float zoomFactor)
{
    if (!m_currentSheet)
        return;
    // A single item being shown takes precedence over the sheet.
    resetCameraOnItem(m_singleItem ? static_cast<BaseItem *>(m_singleItem) : m_currentSheet, zoomFactor, true);
}

void CanvasViewport::zoomToHalfSize()
{
    resetCamera(0.5f);
}

void CanvasViewport::zoomToFitSheet()
{
    if (!m_currentSheet)
        return;
    // Leaves a margin of 50 units on each side. The lower limit of 1 below keeps the zoom positive
    // when the viewport is smaller than the margins.
    float aw = clientWidth() - 100;
    float ah = clientHeight() - 100;
    if (aw <= 1)
        aw = 1;
    if (ah <= 1)
        ah = 1;
    const QSizeF size = m_currentSheet->size();
    // In a client area of 900 by 700, a sheet of 1600 by 600 gives 0.5 and 1, so the zoom is 0.5.
    // The limit that follows keeps a small sheet at its own size instead of magnifying it.
    float z = std::min(aw / float(size.width()), ah / float(size.height()));
    if (z > 1)
        z = 1;
    resetCameraOnItem(m_singleItem ? static_cast<BaseItem *>(m_singleItem) : m_currentSheet, z, true);
}

void CanvasViewport::zoomToFitItem(BaseItem *item)
{
    if (!m_currentSheet || !item)
        return;
    zoomToFitBoundingBox(worldBoxOf(item), 0.95f);
}

void CanvasViewport::zoomToFitSheets()
{
    m_zoomToFitTarget = 2;
    zoomToFitInternal(QList<QObject *>());
}

// Each call takes the next step of a cycle kept in m_zoomToFitTarget. With items it goes from
// those items (0) to the sheet (1), then to all sheets (2) and back; without items it starts at
// the sheet.
void CanvasViewport::zoomToFitInternal(QList<QObject *> items)
{
    if (!m_document)
        return;
    // The step for all sheets is skipped when they are not displayed or there is just one, as it
    // would add little to the sheet's own fit.
    const int afterSheet = m_displayAllSheets && m_document->sheets().size() > 1 ? 2 : 0;
    switch (m_zoomToFitTarget) {
    case 0:
        if (items.isEmpty()) {
            zoomToFitSheet();
            m_zoomToFitTarget = afterSheet;
        } else {
            Variation *variation = m_currentSheet ? m_currentSheet->workingVariation() : nullptr;
            zoomToFitBoundingBox(Operations::getBoundingBox(Operations::toBaseItemList(items), variation), 0.95f);
            m_zoomToFitTarget = 1;
        }
        break;
    case 1:
        zoomToFitSheet();
        m_zoomToFitTarget = afterSheet;
        break;
    default: {
        QRectF all;
        for (const SheetItemSP &sheet : m_document->sheets())
            all = all.united(worldBoxOf(sheet.data()));
        zoomToFitBoundingBox(all, 0.95f);
        m_zoomToFitTarget = 0;
        break;
    }
    }
}

// --- outlines ---

void CanvasViewport::addOutlines(QList<QObject *> items, QColor color)
{
    const Colors::ColorSpace space = Settings::InstancePtr() ? Settings::Instance().displayColorSpace() : Colors::sRGB;
    // Converted once here, so the stored outlines already hold linear colours. Without settings
    // the input is read as sRGB.
    const QColor linear = Colors::linearColorFrom(space, color);
    bool stored = false;
    for (QObject *object : items) {
        if (auto *item = qobject_cast<BaseItem *>(object)) {
            m_outlines.insert(ObjectPointer<BaseItem>(item), linear);
            stored = true;
        }
    }
    if (stored)
        update();
}

// Tells whether anything was removed and leaves the repaint to the caller, which may have more to
// change first.
bool CanvasViewport::clearOutlinesQuietly()
{
    if (m_outlines.isEmpty())
        return false;
    m_outlines.clear();
    return true;
}

void CanvasViewport::clearOutlines()
{
    if (clearOutlinesQuietly())
        update();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
