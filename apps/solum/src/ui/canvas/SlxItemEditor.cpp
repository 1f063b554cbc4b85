/*
 * Draws a 3D item again with its hovered and selected parts outlined, and turns mouse input into
 * that hover and selection. A change of state, project, mode, hover or selection ends in
 * queueRender, which may emit needsToRender; render then does the GL work and leaves the picture
 * in the overlay. In the edit mode the picture is rendered from the project and cached by the
 * project's hash, otherwise it is the item's own texture. The renderer serves one project, so
 * releaseRenderedContent must run before another project is drawn.
 */
#include "ui/canvas/SlxItemEditor.h"

#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obtransform.h"
#include "model/slx/Filter.h"
#include "model/slx/Look.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/DrawTextureProgram.h"
#include "renderer/slx/ObjectHighlightProgram.h"
#include "renderer/slx/ProjectRenderer.h"
#include "ui/canvas/CanvasViewport.h"

#include <QColor>
#include <QVector3D>
#include <QVector4D>

#include <cmath>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Shared by every 3D item editor for the rest of the process; made in the
// share group of the first render's context.
Solum::DrawTextureProgram &drawProgram()
{
    // The program is never deleted, so no destructor makes GL calls at process exit, when no
    // context may be current.
    static Solum::DrawTextureProgram *program = new Solum::DrawTextureProgram(true);
    return *program;
}

Solum::ObjectHighlightProgram &highlightProgram()
{
    static Solum::ObjectHighlightProgram *program = new Solum::ObjectHighlightProgram();
    return *program;
}

// The colour's own alpha is ignored in favour of the argument. The channels run from 0 to 1:
// kSelectionBlue becomes about (0, 0.50, 0.91).
QVector4D rgba(const QColor &color, float alpha)
{
    return QVector4D(float(color.redF()), float(color.greenF()), float(color.blueF()), alpha);
}

const QColor kSelectionBlue(0, 128, 232);

// What one outlined part needs in one render. The renderer fills the two textures; a fill with
// alpha 0 leaves just the outline.
struct Highlight
{
    OpenGL::Texture uv;
    OpenGL::Texture refraction;
    QVector4D fill;
    QVector4D stroke;
};

} // namespace

SlxItemEditor::SlxItemEditor(CanvasViewport *viewport)
    : m_viewport(viewport)
    , m_overlay(viewport, QStringLiteral("SlxItemEditor"))
{
    m_overlay.follow(this, &SlxItemEditor::onEditModeChanged, &SlxItemEditor::queueRender,
                     &SlxItemEditor::needsToRender, &SlxItemEditor::render);
}

// GL objects are freed here, under the scope that releaseRenderedContent opens, because the
// members' own destructors run after that scope has ended.
SlxItemEditor::~SlxItemEditor()
{
    releaseRenderedContent();
    disconnectProject();
}

QList<QObject *> SlxItemEditor::selectedPartsObj() const
{
    QList<QObject *> result;
    for (const ObjectPointer<Solum::Part> &part : m_selectedParts)
        result.append(part.data());
    return result;
}

void SlxItemEditor::setSelectedPartsObj(const QList<QObject *> &parts)
{
    m_selectedParts.clear();
    for (QObject *object : parts) {
        // Null pointers and objects that are not parts are left out without an error.
        if (auto *part = qobject_cast<Solum::Part *>(object))
            m_selectedParts.append(ObjectPointer<Solum::Part>(part));
    }
    queueRender();
}

// Compares by pointer and gives -1 for a part that is not selected.
int SlxItemEditor::indexOfSelected(const Solum::Part *part) const
{
    for (int i = 0; i < m_selectedParts.size(); ++i) {
        if (m_selectedParts.at(i).data() == part)
            return i;
    }
    return -1;
}

void SlxItemEditor::connectProject()
{
    // Kept up to date outside the edit mode too, because onItemResourceChanged compares against
    // it. Only the connections below depend on the mode.
    m_project = m_currentItemState ? m_currentItemState->getSolumProject() : ObjectPointer<Solum::Project>();
    if (!m_project || !m_viewport || !m_viewport->editMode())
        return;
    m_projectConnections.append(connect(m_project.data(), qOverload<const QString &>(&Object::objectChanged), this,
                                        &SlxItemEditor::queueRender));
    if (const Solum::LookSP look = m_project->workingLook())
        m_projectConnections.append(connect(look.data(), qOverload<const QString &>(&Object::objectChanged), this,
                                            &SlxItemEditor::queueRender));
}

// Also empties the selection, so a change of the edit mode or of the project drops it.
// Disconnecting a connection whose sender is already gone does no harm.
void SlxItemEditor::disconnectProject()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_projectConnections))
        disconnect(connection);
    m_projectConnections.clear();
    m_selectedParts.clear();
}

void SlxItemEditor::setCurrentItemState(SlxItemState *state)
{
    if (state == m_currentItemState.data())
        return;
    // Comes first, while the old state is still set: the renderer and the cached look belong to
    // the old item's project.
    releaseRenderedContent();
    if (m_currentItemState) {
        // The wildcards cut every signal from the old state to this editor, so connections do not
        // pile up when the same state is set again later.
        disconnect(m_currentItemState.data(), nullptr, this, nullptr);
        disconnectProject();
    }
    m_currentItemState = ObjectPointer<SlxItemState>(state);
    m_item = ObjectPointer<SlxItem>(state ? qobject_cast<SlxItem *>(state->owningItem()) : nullptr);
    m_selectedParts.clear();
    if (state) {
        connect(state, &BaseItemState::assetChanged, this, &SlxItemEditor::onItemResourceChanged);
        connect(state, &BaseItemState::textureChanged, this, &SlxItemEditor::queueRender);
    }
    // Reads m_currentItemState, so it has to follow the assignment above.
    connectProject();
    emit currentItemStateChanged();
}

ObjectPointer<Solum::Part> SlxItemEditor::partAt(int x, int y) const
{
    if (!m_currentItemState)
        return {};
    return m_currentItemState->partAtPoint(QVector2D(float(x), float(y)));
}

// A null part clears the hover, which is how onMouseExited uses it.
void SlxItemEditor::setHighlightedPart(const ObjectPointer<Solum::Part> &part)
{
    if (part.data() == m_highlightedPart.data())
        return;
    // A part the user may not change shows no hover.
    m_highlightedPart = part && !part->isLockedEffective() ? part : ObjectPointer<Solum::Part>();
    queueRender();
    emit highlightedPartChanged();
}

void SlxItemEditor::onMouseExited()
{
    setHighlightedPart({});
}

void SlxItemEditor::onMouseMove(int x, int y, int)
{
    setHighlightedPart(partAt(x, y));
}

// Returns true when a part is under the pointer and false for empty space or another button, even
// if the click emptied the selection. With A and B selected, a control click on A leaves B, a
// shift click on A changes nothing, and a plain click on A leaves A alone. The right button
// selects just as the left one does.
bool SlxItemEditor::onMouseClicked(int x, int y, int, int button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return false;
    const ObjectPointer<Solum::Part> part = partAt(x, y);
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (part) {
        const int at = indexOfSelected(part.data());
        if (control) {
            if (at >= 0)
                m_selectedParts.removeAt(at);
            else
                m_selectedParts.append(part);
        } else if (shift) {
            if (at >= 0)
                return true;
            m_selectedParts.append(part);
        } else {
            // The part is already the whole selection, so no render is queued and no signal sent,
            // yet the click still counts as a hit.
            if (m_selectedParts.size() == 1 && at == 0)
                return true;
            m_selectedParts = {part};
        }
    } else {
        // A click beside the parts clears the selection only without modifiers, so a miss while
        // adding parts does not lose what was picked.
        if (m_selectedParts.isEmpty() || shift || control)
            return false;
        m_selectedParts.clear();
    }
    queueRender();
    emit selectedPartsChanged();
    return bool(part);
}

void SlxItemEditor::onEditModeChanged()
{
    // connectProject only appends connections, so the old ones must go first or each change would
    // queue a render twice.
    disconnectProject();
    connectProject();
    queueRender();
}

void SlxItemEditor::onItemResourceChanged()
{
    const ObjectPointer<Solum::Project> project
        = m_currentItemState ? m_currentItemState->getSolumProject() : ObjectPointer<Solum::Project>();
    // The renderer is built for one project and its size, so it is dropped only when the project
    // itself differs. A changed asset with the same project just needs a new picture.
    if (project.data() != m_project.data()) {
        disconnectProject();
        connectProject();
        releaseRenderedContent();
    }
    queueRender();
}

void SlxItemEditor::queueRender()
{
    if (m_overlay.queueRender())
        emit needsToRender();
}

// Hides the overlay but keeps the renderer and the cached look, so the next render can use them
// again. releaseRenderedContent is the one that frees them.
void SlxItemEditor::resetProxy()
{
    m_overlay.hide();
}

void SlxItemEditor::releaseRenderedContent()
{
    // Must stand before the releases below, which free GL objects and need a current context.
    OpenGL::ScopedGLContext scope;
    m_overlay.release();
    m_renderer.reset();
    m_renderedProjectHash = 0;
    m_lookTexture = OpenGL::Texture();
    m_highlightedPart = ObjectPointer<Solum::Part>();
}

// Works in stages: check the inputs, find the size on screen, get the picture, collect the parts
// to mark, then draw both into the overlay. A stage with nothing to show hides the overlay and
// returns, so no outdated picture stays up.
void SlxItemEditor::render()
{
    // Runs ahead of every early return, so the overlay learns of the start even when nothing is
    // drawn.
    m_overlay.renderStarts();
    if (!m_viewport)
        return;
    SlxItemState *state = m_currentItemState.data();
    if (!state || !m_item) {
        resetProxy();
        return;
    }
    const ObjectPointer<Solum::Project> project = state->getSolumProject();
    if (!project || !project->initializeTexturesForRendering(false, nullptr)) {
        resetProxy();
        return;
    }
    const Solum::LookSP look = state->getSolumLook();
    if (!look) {
        resetProxy();
        return;
    }
    if (m_overlay.proxy() && m_overlay.proxy()->texture.isValid())
        m_overlay.proxy()->texture.invalidateMipmap();

    const QSize texSize = state->localTextureSize();
    const QSizeF target = state->calculateTargetSize(m_item->fillMode(), m_item->displayMode(), texSize);
    const QMatrix4x4 align = state->calculateAlignmentMatrix(target, m_item->alignMode());
    // The rightmost matrix applies first: texture fit, then alignment, then the item's place in
    // the world, then the camera.
    const QMatrix4x4 m = m_viewport->glCamera() * state->worldTransform()->transform() * align
                         * state->calculateTextureFitMatrix(texSize);
    // The length of a column is the scale along that axis, and rotation does not change it. A 1000
    // by 500 texture at scale 0.5 gives an output of 500 by 250, however the item is turned.
    const float sx = QVector3D(m.column(0)).length();
    const float sy = QVector3D(m.column(1)).length();
    QSize outputSize(int(std::lround(texSize.width() * sx)), int(std::lround(texSize.height() * sy)));
    // Never larger than the project renders.
    if (outputSize.width() > project->size().width() || outputSize.height() > project->size().height())
        outputSize = project->size();
    // Rounding can reach zero for a tiny item: 100 pixels at scale 0.004 are 0.4, which rounds to
    // 0.
    if (outputSize.width() <= 0 || outputSize.height() <= 0) {
        resetProxy();
        return;
    }

    OpenGL::ScopedGLContext scope;
    // Made on the first render and kept until releaseRenderedContent. It is needed outside the
    // edit mode too, since the textures for the outlines come from it.
    if (!m_renderer) {
        m_renderer = std::make_unique<Solum::ProjectRenderer>(project, project->size());
        m_renderer->setOutputColorSpace(Colors::ColorSpace(0));
    }
    QOpenGLFunctions *gl = OpenGL::glCommonFunctions();
    const Solum::FilterSP filter = look->filter();
    OpenGL::Texture source;
    bool newLook = false;
    if (m_viewport->editMode()) {
        const quint64 hash = project->hash().value();
        // With an unchanged project, a hover, a selection or a camera move reuses the look and
        // redraws only the overlay. The texture test also covers the state after a release, when
        // the stored hash is 0.
        if (hash == m_renderedProjectHash && m_lookTexture.isValid()) {
            source = m_lookTexture;
        } else {
            // The levels of the last picture are being made from the pixels
            // about to be drawn over.
            if (m_lookTexture.isValid())
                m_lookTexture.invalidateMipmap();
            m_renderer->setEmbedAlpha(m_item->useAlphaChannel());
            m_renderer->setMaterialOverrides(state->materialOverrides());
            m_renderer->setFilter(filter);
            m_renderer->renderLook(project->workingLook());
            OpenGL::FramebufferObject *output
                = m_renderer->outputFramebuffer(Solum::ProjectRenderer::eFinalOutput, false);
            // Waits until the GPU has drawn the look, so that the texture is complete before
            // another context reads it.
            gl->glFinish();
            m_lookTexture = output ? output->texture() : OpenGL::Texture();
            // Stored even when there was no output; the texture is then invalid, so the next
            // render misses the cache and tries again.
            m_renderedProjectHash = hash;
            source = m_lookTexture;
            newLook = m_lookTexture.isValid();
        }
    } else {
        QMatrix4x4 textureMatrix;
        source = state->texture(m_viewport->glCamera() * state->worldTransform()->transform(), textureMatrix,
                                OutputQualityDisplay);
    }
    if (source.isNull()) {
        resetProxy();
        return;
    }

    QList<Highlight> records;
    // Same hue and saturation at a third of the brightness: (0, 128, 232) becomes about (0, 43,
    // 77).
    const QColor dark
        = QColor::fromHsvF(kSelectionBlue.hsvHueF(), kSelectionBlue.hsvSaturationF(), kSelectionBlue.valueF() / 3.0);
    // The hovered part gets a dark fill and an outline, the selected ones below an outline only. A
    // part that is both gets two records, and the selection is drawn on top.
    if (m_highlightedPart) {
        Highlight record{{}, {}, rgba(dark, 0.4f), rgba(kSelectionBlue, 0.6f)};
        m_renderer->getPartUVandRefrTextures(m_highlightedPart, record.uv, record.refraction);
        records.append(record);
    }
    for (const ObjectPointer<Solum::Part> &part : qAsConst(m_selectedParts)) {
        // A locked part may stay in the selection but is not outlined.
        if (part->isLocked())
            continue;
        Highlight record{{}, {}, QVector4D(0, 0, 0, 0), rgba(kSelectionBlue, 0.8f)};
        m_renderer->getPartUVandRefrTextures(part, record.uv, record.refraction);
        records.append(record);
    }
    // Outside the edit mode, with no part to mark, the picture would be the
    // item's own: the viewport keeps what it drew instead.
    if (records.isEmpty() && !m_viewport->editMode()) {
        resetProxy();
        return;
    }

    // The overlay keeps what it draws until the next request: never from a
    // texture whose smaller levels the mipmap thread is still making, which
    // can read as incomplete (black) in this context meanwhile.
    source.ensureBestQuality();
    m_overlay.begin(outputSize, drawProgram(), source);
    if (!records.isEmpty()) {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Alpha is masked off, so the outlines blend into the colours while the picture keeps its
        // own transparency.
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        // The filter's distortion goes to the outlines as well, so that they can follow the
        // picture. No filter means 0.
        const float lens = filter ? filter->calculateLensFilterDistortion() : 0.0f;
        for (const Highlight &record : qAsConst(records))
            highlightProgram().execute(record.uv, record.refraction, QMatrix4x4(), record.fill, record.stroke, 1.0f,
                                       outputSize, lens);
        // The mask is context state and would outlast this render; left as it was, later drawing
        // in this context would write no alpha.
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    m_overlay.end(state);
    m_overlay.show();
    // The levels of a new live render are made once it has been drawn.
    if (newLook)
        m_lookTexture.generateMipmap();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
