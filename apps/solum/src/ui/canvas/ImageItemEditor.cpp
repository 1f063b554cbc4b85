/*
 * Works out which part of one item's vector artwork the mouse points at or has picked, and draws
 * the item again with those parts marked. The mouse slots change the part ids and queue a render;
 * the render copies the item's texture into the overlay's framebuffer, blends a marking over it
 * for each part and gives the result to the viewport as a proxy. A texture of part indices is kept
 * between renders and dropped when the state or its asset changes. With nothing marked, the proxy
 * is taken away.
 */
#include "ui/canvas/ImageItemEditor.h"

#include "model/base/VectorImage.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obtransform.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/DrawTextureProgram.h"
#include "renderer/slx/IndexHighlightProgram.h"
#include "ui/canvas/CanvasViewport.h"

#include <QVector4D>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Shared by every image item editor for the rest of the process; made in the
// share group of the first render's context.
Solum::DrawTextureProgram &drawProgram()
{
    // The pointer is never deleted, so no destructor touches OpenGL during process exit, when a
    // context may no longer exist.
    static Solum::DrawTextureProgram *program = new Solum::DrawTextureProgram(false);
    return *program;
}

Solum::IndexHighlightProgram &highlightProgram()
{
    static Solum::IndexHighlightProgram *program = new Solum::IndexHighlightProgram();
    return *program;
}

struct Highlight
{
    QVector4D fill;
    QVector4D stroke;
    int index;
};

// Alpha 0 in the selected fill leaves the artwork's colours alone under the source-alpha blending
// in render().
const QVector4D kHoverFill(0.0f, 43.0f / 255.0f, 77.0f / 255.0f, 0.4f);
const QVector4D kHoverStroke(0.0f, 128.0f / 255.0f, 232.0f / 255.0f, 0.6f);
const QVector4D kSelectedFill(0.0f, 0.0f, 0.0f, 0.0f);
const QVector4D kSelectedStroke(0.0f, 128.0f / 255.0f, 232.0f / 255.0f, 0.8f);

} // namespace

ImageItemEditor::ImageItemEditor(CanvasViewport *viewport)
    : m_viewport(viewport)
    , m_overlay(viewport, QStringLiteral("ImageItemEditor"))
{
    m_overlay.follow(this, &ImageItemEditor::onEditModeChanged, &ImageItemEditor::queueRender,
                     &ImageItemEditor::needsToRender, &ImageItemEditor::render);
}

ImageItemEditor::~ImageItemEditor()
{
    // Runs while the members still exist; the overlay's own destructor then finds nothing left to
    // release.
    releaseRenderedContent();
}

void ImageItemEditor::setCurrentItemState(ImageItemState *state)
{
    if (state == m_currentItemState.data())
        return;
    // The overlay's proxy points at the old state, so it goes before the state is replaced.
    releaseRenderedContent();
    if (m_currentItemState) {
        disconnect(m_currentItemState.data(), nullptr, this, nullptr);
        disconnect(m_currentItemState->worldTransform(), nullptr, this, nullptr);
    }
    if (m_item)
        disconnect(m_item.data(), nullptr, this, nullptr);
    m_currentItemState = ObjectPointer<ImageItemState>(state);
    // Null when the owner is some other kind of item; render() then hides the overlay.
    m_item = ObjectPointer<ImageItem>(state ? qobject_cast<ImageItem *>(state->owningItem()) : nullptr);
    m_selectedParts.clear();
    m_highlightedPart.clear();
    if (state) {
        connect(state, &BaseItemState::textureChanged, this, &ImageItemEditor::queueRender);
        connect(state, &RenderedItemState::sizeChanged, this, &ImageItemEditor::queueRender);
        connect(state->worldTransform(), &Transform::objectChanged, this, &ImageItemEditor::queueRender);
        if (m_item)
            connect(m_item.data(), &RenderedItem::fillModeChanged, this, &ImageItemEditor::queueRender);
        // Part ids belong to the asset, so a new one needs more than a redraw: ids and index
        // texture go too.
        connect(state, &BaseItemState::assetChanged, this, &ImageItemEditor::onItemResourceChanged);
    }
    queueRender();
    emit currentItemStateChanged();
}

QString ImageItemEditor::partAt(int x, int y) const
{
    return m_currentItemState ? m_currentItemState->partIdAtPoint(QVector2D(float(x), float(y))) : QString();
}

void ImageItemEditor::setHighlightedPart(const QString &id)
{
    if (id == m_highlightedPart)
        return;
    m_highlightedPart = id;
    queueRender();
    emit highlightedPartChanged();
}

void ImageItemEditor::onMouseExited()
{
    setHighlightedPart(QString());
}

void ImageItemEditor::onMouseMove(int x, int y, int)
{
    setHighlightedPart(partAt(x, y));
}

// Left and right clicks count as handled even when they change nothing; other buttons do not. The
// selection holds one part at most: with A selected, a click on B leaves just B, a second click on
// B changes nothing, and a click that hits no part clears it.
bool ImageItemEditor::onMouseClicked(int x, int y, int, int button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return false;
    const QString id = partAt(x, y);
    if (!id.isEmpty()) {
        if (m_selectedParts.contains(id))
            return true;
        m_selectedParts = QStringList{id};
    } else {
        if (m_selectedParts.isEmpty())
            return true;
        m_selectedParts.clear();
    }
    queueRender();
    emit selectedPartsChanged();
    return true;
}

void ImageItemEditor::onEditModeChanged()
{
    queueRender();
}

void ImageItemEditor::onItemResourceChanged()
{
    releaseRenderedContent();
    queueRender();
}

void ImageItemEditor::queueRender()
{
    // Only the first request before a render emits; that render reads the newest values when it
    // runs.
    if (m_overlay.queueRender())
        emit needsToRender();
}

void ImageItemEditor::resetProxy()
{
    m_overlay.hide();
}

void ImageItemEditor::releaseRenderedContent()
{
    // Stays current to the end, since assigning the empty texture below may free the old one.
    OpenGL::ScopedGLContext scope;
    m_overlay.release();
    m_highlightedPart.clear();
    m_selectedParts.clear();
    m_partIdTexture = OpenGL::Texture();
}

void ImageItemEditor::render()
{
    // Cleared first, so a change that arrives while drawing can queue the next render.
    m_overlay.renderStarts();
    if (!m_viewport)
        return;
    ImageItemState *state = m_currentItemState.data();
    if (!state || !m_item) {
        resetProxy();
        return;
    }
    const AssetSP asset = state->asset();
    auto *vector = qobject_cast<VectorImage *>(asset.data());
    if (!vector) {
        resetProxy();
        return;
    }

    const QSize texSize = state->localTextureSize();
    const QSizeF target = state->calculateTargetSize(m_item->fillMode(), m_item->displayMode(), texSize);
    const QMatrix4x4 align = state->calculateAlignmentMatrix(target, m_item->alignMode());
    // Applied right to left: alignment within the item, then the item's world transform, then the
    // camera.
    const QMatrix4x4 m = m_viewport->glCamera() * state->worldTransform()->transform() * align;

    OpenGL::ScopedGLContext scope;
    QMatrix4x4 textureMatrix;
    const OpenGL::Texture source = state->texture(m, textureMatrix, OutputQualityDisplay);
    if (source.isNull()) {
        resetProxy();
        return;
    }
    QList<Highlight> records;
    // Hover comes first, so the selection marking is blended over it when both name the same part.
    if (!m_highlightedPart.isEmpty())
        records.append({kHoverFill, kHoverStroke, vector->partIdToIndex(m_highlightedPart)});
    for (const QString &id : qAsConst(m_selectedParts))
        records.append({kSelectedFill, kSelectedStroke, vector->partIdToIndex(id)});
    // Without a part to mark the picture would be the item's own: the
    // viewport keeps what it drew instead of drawing the item again.
    if (records.isEmpty()) {
        resetProxy();
        return;
    }
    const QSize size(source.width(), source.height());
    QOpenGLFunctions *gl = m_overlay.begin(size, drawProgram(), source);
    // Built once per content; rebuilt only when the picture outgrows it.
    if (m_partIdTexture.isNull() || m_partIdTexture.width() < size.width()
        || m_partIdTexture.height() < size.height()) {
        // A larger texture is reused: one of 512 by 512 serves a 256 by 256 picture, but 600 by
        // 400 needs a new one because of its width.
        m_partIdTexture = OpenGL::Texture(QStringLiteral("ImagePartIds"),
                                          vector->partIndexImage(size.width(), size.height()), true);
    }
    if (m_partIdTexture.isValid()) {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Alpha keeps the values copied from the source, so markings tint the picture without
        // changing its coverage.
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        QMatrix4x4 tm;
        tm.scale(1.0f, -1.0f, 1.0f);
        tm *= m;
        // Drops the translation, since the framebuffer holds just the item and not its place in
        // the view.
        tm.setColumn(3, QVector4D(0, 0, 0, tm(3, 3)));
        tm *= state->calculateTextureFitMatrix(texSize);
        tm.scale(1.0f, -1.0f, 1.0f);
        const QPointF topLeft = tm.mapRect(QRectF(QPointF(0, 0), QSizeF(texSize))).topLeft();
        const float w = tm(3, 3);
        // Moves the mapped rectangle's top left corner to the origin; mapRect() divides by w, so
        // the offset is multiplied by it again. With w 1, an identity fit matrix and m a 90 degree
        // turn, a 200 by 100 texture maps to x 0 to 100 and y -200 to 0, so y is shifted by 200.
        tm.setColumn(3, QVector4D(float(-w * topLeft.x()), float(-w * topLeft.y()), 0, w));
        for (const Highlight &record : qAsConst(records))
            highlightProgram().execute(m_partIdTexture, tm, record.fill, record.stroke, texSize, size, record.index);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl->glDisable(GL_BLEND);
    }
    BaseItemProxy &proxy = m_overlay.end(state);
    proxy.overridesGeometry = true;
    proxy.forceOverflow = false;
    proxy.textureSize = texSize;
    proxy.targetSize = target;
    proxy.localToView = m;
    proxy.textureMatrix = textureMatrix;
    // Comes last, once the fields are set, because the viewport receives a pointer to this same
    // proxy.
    m_overlay.show();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
