/*
 * Draws the thumbnails of the current sheet, its variations and the document's other sheets in the
 * background. A change restarts a waiting timer; when that runs out, the sheet is drawn at once
 * and the rest is queued. A second timer then takes one entry at a time, and an empty queue clears
 * the sheet's dirty flag. One render manager serves the current sheet and its variations and is
 * pointed at each in turn, while other sheets get a temporary one. Any new change drops the queue
 * and starts the wait again.
 */
#include "ui/canvas/ThumbnailsRenderer.h"

#include "base/Logging.h"
#include "base/Settings.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "ui/canvas/UndoStack.h"

#include <log4cplus/loggingmacros.h>

#include <cmath>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("UI.Canvas.ThumbnailsRenderer"));
    return instance;
}

// Falls back to sRGB while no settings instance exists.
Colors::ColorSpace displayColorSpace()
{
    return Settings::InstancePtr() ? Settings::Instance().displayColorSpace() : Colors::sRGB;
}

void prepare(ImageRenderManager &manager, SheetItem *sheet)
{
    manager.setVariation(sheet->workingVariation());
    manager.setSampleSize(1);
    manager.setOutputColorSpace(displayColorSpace());
}

} // namespace

ThumbnailsRenderer::ThumbnailsRenderer(UndoStack *)
{
    m_updateTimer.setSingleShot(true);
    // The wait starts over with each change, so a series of edits less than a second apart is
    // drawn once, after the last of them.
    m_updateTimer.setInterval(1000);
    m_nextTimer.setSingleShot(true);
    // The pause between two queued thumbnails leaves the event loop free for the user's input.
    m_nextTimer.setInterval(300);
    connect(&m_updateTimer, &QTimer::timeout, this, &ThumbnailsRenderer::updateThumbnails);
    connect(&m_nextTimer, &QTimer::timeout, this, &ThumbnailsRenderer::updateNextThumbnail);
    if (Settings *settings = Settings::InstancePtr())
        connect(settings, &Settings::displayColorSpaceChanged, this, &ThumbnailsRenderer::scheduleUpdateThumbnails);
}

ThumbnailsRenderer::~ThumbnailsRenderer()
{
    releaseRenderManager();
    dropQueue();
}

// Fits the given proportions into 288 x 162, cutting fractions. An aspect above 16:9 is limited by
// width: 400 x 100 gives 288 x 72. Others are limited by height: 100 x 100 gives 162 x 162. The
// height must not be zero, which callers check beforehand.
QSize ThumbnailsRenderer::thumbnailSize(double width, double height)
{
    const double aspect = width / height;
    if (aspect > 1.7777778)
        return QSize(288, int(std::trunc(288.0 / aspect)));
    return QSize(int(std::trunc(aspect * 162.0)), 162);
}

QSize ThumbnailsRenderer::thumbnailSize(const SheetItem *sheet)
{
    const QSizeF size = sheet->size();
    return thumbnailSize(size.width(), size.height());
}

void ThumbnailsRenderer::dropQueue()
{
    m_queue.clear();
}

void ThumbnailsRenderer::releaseRenderManager()
{
    if (!m_renderManager)
        return;
    // The manager's GL resources need a current context, both for release() and for its
    // destruction.
    OpenGL::ScopedGLContext context;
    m_renderManager->release();
    m_renderManager.reset();
}

// Builds the manager for the current sheet, or returns false if there is no sheet or it has no
// height yet; updateThumbnails() then tries again later.
bool ThumbnailsRenderer::createRenderManager()
{
    if (!m_sheet || !(m_sheet->size().height() > 0))
        return false;
    OpenGL::ScopedGLContext context;
    m_renderManager = std::make_unique<ImageRenderManager>(thumbnailSize(m_sheet));
    prepare(*m_renderManager, m_sheet);
    m_renderManager->create(false);
    m_renderManager->initialize();
    return true;
}

// Moves to another sheet, or to none with null. Queue, connections, records and render manager all
// belong to the old sheet and go before the new one is set up.
void ThumbnailsRenderer::setSheet(SheetItem *sheet)
{
    if (sheet == m_sheet)
        return;
    m_nextTimer.stop();
    dropQueue();
    if (m_sheet) {
        disconnect(m_sheet, nullptr, this, nullptr);
        // The variations were connected one by one in updateThumbnails(), so they have to be
        // disconnected the same way.
        for (const VariationSP &variation : m_sheet->variations())
            disconnect(variation.data(), nullptr, this, nullptr);
    }
    m_sheet = sheet;
    m_set.clear();
    m_variationsCurrent.clear();
    m_timesDrawn.clear();
    m_documentIconKey = 0;
    releaseRenderManager();
    if (!m_sheet)
        return;
    createRenderManager();
    connect(m_sheet, QOverload<Hueloom::Object *, const QString &>::of(&Object::objectChanged), this,
            &ThumbnailsRenderer::onSheetObjectChanged);
    connect(m_sheet, &Object::objectChildMoved, this, &ThumbnailsRenderer::scheduleUpdateThumbnails);
    // A sheet that goes away takes its connections along; forget it too.
    connect(m_sheet, &QObject::destroyed, this, [this] {
        m_sheet = nullptr;
        m_updateTimer.stop();
        m_nextTimer.stop();
        dropQueue();
    });
    if (m_sheet->areThumbnailsDirty())
        m_updateTimer.start();
}

// Switching off stops both timers and drops the queue. Changes can still start the waiting timer
// meanwhile, but updateThumbnails() returns early; switching on starts a new round.
void ThumbnailsRenderer::setUpdatesEnabled(bool enable)
{
    m_enabled = enable;
    if (enable) {
        m_updateTimer.start();
    } else {
        m_updateTimer.stop();
        m_nextTimer.stop();
        dropQueue();
    }
}

void ThumbnailsRenderer::onSheetObjectChanged(Hueloom::Object *object, QString property)
{
    // This property is set by updateNextThumbnail() itself at the end of a round; reacting to it
    // would start rounds without end.
    if (property == QLatin1String("areThumbnailsDirty"))
        return;
    // A real change may show in any variation, so all count as outdated. Merely choosing one
    // leaves their pictures valid.
    if (!isVariationChoice(object, property))
        m_variationsCurrent.clear();
    restartWaiting();
}

// The choice itself, and what it copies into the working variation while it
// is made, change the sheet's picture and none of the stored variations'.
bool ThumbnailsRenderer::isVariationChoice(const Object *object, const QString &property) const
{
    if (!m_sheet)
        return false;
    // While a choice is being made, changes arrive from objects below the sheet too, so neither
    // object nor property is looked at.
    if (m_sheet->isSelectingVariation())
        return true;
    return object == m_sheet
           && (property == QLatin1String("selectedVariation") || property == QLatin1String("selectedVariationId")
               || property == QLatin1String("selectedVariationIndex")
               || property == QLatin1String("selectedVariationPtr"));
}

// A texture of one of its states changed (a picture reloaded, a 3D view
// drawn anew): drawn again with the next update, as it always was.
void ThumbnailsRenderer::onVariationRedrawNeeded()
{
    m_variationsCurrent.remove(sender());
}

// For changes that affect every picture, such as another color space or a moved child.
void ThumbnailsRenderer::scheduleUpdateThumbnails()
{
    m_variationsCurrent.clear();
    restartWaiting();
}

void ThumbnailsRenderer::restartWaiting()
{
    m_nextTimer.stop();
    dropQueue();
    m_updateTimer.start();
}

// Starts a round: draws the current sheet, passes its picture to the document if it is the first
// sheet, and queues the rest.
void ThumbnailsRenderer::updateThumbnails()
{
    if (!m_sheet || !(m_sheet->size().height() > 0) || !m_enabled)
        return;
    OpenGL::ScopedGLContext context;
    m_nextTimer.stop();
    dropQueue();
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::UI::ThumbnailsRenderer::updateThumbnails " << m_sheet->name());
    // A sheet set while it had no height got no manager; it has one now.
    if (!m_renderManager && !createRenderManager())
        return;
    // The manager may still point at the variation drawn last, and the sheet may have been
    // resized, so variation, size and color space are set again.
    m_renderManager->setVariation(m_sheet->workingVariation());
    m_renderManager->changeImageSize(thumbnailSize(m_sheet));
    m_renderManager->setOutputColorSpace(displayColorSpace());
    setThumbnail(m_sheet, m_renderManager->renderImage());

    Document *document = m_sheet->owningDocument();
    if (document) {
        const QList<SheetItemSP> sheets = document->sheets();
        const qint64 sheetKey = m_sheet->thumbnail().cacheKey();
        // The first sheet's thumbnail stands for the document. It is set again if the document's
        // thumbnail is no longer the one put there, or if the sheet's own has changed since.
        if (!sheets.isEmpty() && sheets.first().data() == m_sheet
            && (document->thumbnail().cacheKey() != m_documentIconKey || sheetKey != m_documentFromKey)) {
            document->setThumbnail(m_sheet->thumbnail());
            // Read back from the document, so that the next round compares with what it really
            // holds.
            m_documentIconKey = document->thumbnail().cacheKey();
            m_documentFromKey = sheetKey;
        }
    }
    for (const VariationSP &variation : m_sheet->variations()) {
        // Each round passes here again; the unique connection keeps a variation from being
        // connected twice.
        connect(variation.data(), &Variation::redrawNeeded, this, &ThumbnailsRenderer::onVariationRedrawNeeded,
                Qt::UniqueConnection);
        if (!m_variationsCurrent.contains(variation.data()))
            m_queue.push_back(QPointer<QObject>(variation.data()));
    }
    if (document) {
        // The current sheet is in this list too, but has its thumbnail by now and is skipped when
        // its turn comes.
        for (const SheetItemSP &other : document->sheets())
            m_queue.push_back(QPointer<QObject>(other.data()));
    }
    m_nextTimer.start();
}

// Handles one queue entry and restarts the timer for the next.
void ThumbnailsRenderer::updateNextThumbnail()
{
    QObject *next = nullptr;
    while (!next && !m_queue.empty()) {
        // Entries are guarded pointers: objects deleted while waiting read as null and are passed
        // over.
        next = m_queue.front().data();
        m_queue.pop_front();
    }
    if (!next) {
        if (m_sheet)
            m_sheet->setThumbnailsDirty(false);
        return;
    }
    {
        OpenGL::ScopedGLContext context;
        if (auto *sheet = qobject_cast<SheetItem *>(next))
            updateOtherSheetThumbnail(sheet);
        else if (auto *variation = qobject_cast<Variation *>(next))
            updateVariationThumbnail(variation);
    }
    m_nextTimer.start();
}

void ThumbnailsRenderer::updateVariationThumbnail(Variation *variation)
{
    if (!m_renderManager)
        return;
    LOG4CPLUS_TRACE(logger(),
                    "Hueloom::Canvas::UI::ThumbnailsRenderer::updateVariationThumbnail " << variation->name());
    // Current from here: a texture that changes while it is drawn makes it
    // stale again.
    m_variationsCurrent.insert(variation);
    ++m_timesDrawn[variation];
    m_renderManager->setVariation(variation);
    setThumbnail(variation, m_renderManager->renderImage());
}

// Every thumbnail set is drawn again wherever the window shows it, and a
// change of the sheet draws those of every variation again, many of them
// alike: the object keeps the thumbnail it has while that is still the one
// set here and the new picture equals it.
void ThumbnailsRenderer::setThumbnail(Object *object, const QImage &image)
{
    const auto set = m_set.constFind(object);
    // The key shows that the object still has the thumbnail set here, the image that the new
    // picture is the same. The pictures are compared last, being the costly part.
    if (set != m_set.constEnd() && set->iconKey == object->thumbnail().cacheKey() && set->image == image) {
        // The content may have changed without changing the picture, so the hash is brought up to
        // date even though the thumbnail stays.
        object->setThumbnailHash(object->hash());
        return;
    }
    object->setThumbnail(image);
    m_set.insert(object, SetThumbnail{object->thumbnail().cacheKey(), image});
}

// Draws another sheet just when it has no thumbnail at all; an existing one is kept even if old,
// as it is renewed once that sheet is the current one.
void ThumbnailsRenderer::updateOtherSheetThumbnail(SheetItem *sheet)
{
    if (!sheet->thumbnail().isNull() || !(sheet->size().height() > 0))
        return;
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::UI::ThumbnailsRenderer::updateOtherSheetThumbnail " << sheet->name());
    // A manager of its own, as m_renderManager keeps the size and resources of the current sheet.
    // The caller holds the GL context it needs until it is destroyed here.
    ImageRenderManager manager(thumbnailSize(sheet));
    prepare(manager, sheet);
    sheet->setThumbnail(manager.fullRenderImage());
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
