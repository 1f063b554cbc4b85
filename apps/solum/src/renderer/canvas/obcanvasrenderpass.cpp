/*
 * Keeps a canvas frame between calls and redraws as little of it as it can. start reads the
 * inputs, sorts the nodes and compares them with the record of the last picture: a camera move by
 * whole pixels copies the old frame and fills the bared strips, changes in place redraw
 * rectangles, and anything else draws it all. recordPicture then stores what the next comparison
 * reads. setup has to come first, since it makes the framebuffer and the programs. A pass built as
 * the target has no framebuffer of its own and draws in full into the one bound at the time.
 */
#include "renderer/canvas/obcanvasrenderpass.h"

#include "renderer/opengl/GLFunctions.h"

#include "gl/FramebufferObject.h"
#include "gl/Texture.h"

#include <QHash>
#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace Hueloom {
namespace Canvas {

const QString CanvasRenderPass::kFramePortName = QStringLiteral("Hueloom_ZelTexture*_Frame");

namespace {

int maxSamples()
{
    GLint samples = 1;
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions())
        gl->glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return std::max(1, int(samples));
}

// From view coordinates to the frame's pixels (rows counted from the bottom).
QMatrix4x4 viewToFrame(const QMatrix4x4 &projection, int width, int height)
{
    // Clip coordinates run from -1 to 1: adding 1 and scaling by half the size takes -1, 0 and 1
    // to 0, 400 and 800 for a width of 800. The translation is multiplied on the right and so acts
    // first.
    QMatrix4x4 frame;
    frame.scale(float(width) * 0.5f, float(height) * 0.5f, 1.0f);
    frame.translate(1.0f, 1.0f, 0.0f);
    return frame * projection;
}

// A node's picture in frame pixels, a little wider for edge samples.
QRectF nodeBounds(const RenderNode &node, const QMatrix4x4 &toFrame)
{
    return (toFrame * node.localToView)
        .mapRect(QRectF(0.0, 0.0, node.width, node.height))
        .adjusted(-2.0, -2.0, 2.0, 2.0);
}

// Whether a node's quad reaches every sample of `rect`: placed without a
// turn, within the depth range, and a pixel past the rectangle on each side.
bool coversWhole(const RenderNode &node, const QMatrix4x4 &localToView, const QMatrix4x4 &toFrame, const QRect &rect)
{
    const QMatrix4x4 m = toFrame * localToView;
    // These entries would turn, shear or tilt the quad or give it perspective; m(2, 3) is its one
    // depth, and outside -1 to 1 it would be clipped away. The quad is then shrunk by a pixel: a
    // strip from x = 0 to 12 needs a quad from -1 or less to 13 or more.
    if (m(0, 1) != 0.0f || m(1, 0) != 0.0f || m(2, 0) != 0.0f || m(2, 1) != 0.0f || m(3, 0) != 0.0f || m(3, 1) != 0.0f
        || m(3, 2) != 0.0f || m(3, 3) != 1.0f || std::fabs(m(2, 3)) > 1.0f)
        return false;
    return m.mapRect(QRectF(0.0, 0.0, node.width, node.height)).adjusted(1.0, 1.0, -1.0, -1.0).contains(QRectF(rect));
}

// Equal but for a translation by `shift` in x and y of the view; placements
// rounded to whole pixels move exactly, others by less than a thousandth of
// a pixel.
bool movedBy(const QMatrix4x4 &before, const QMatrix4x4 &after, const QPointF &shift)
{
    // Only the x and y translations may differ, and just by the shift; scale, turn and the depth
    // in row 2 have to be exactly equal.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (column == 3 && row < 2) {
                const float moved = before(row, 3) + float(row == 0 ? shift.x() : shift.y());
                if (std::fabs(after(row, 3) - moved) > 1e-3f)
                    return false;
            } else if (before(row, column) != after(row, column)) {
                return false;
            }
        }
    }
    return true;
}

// Everything of a node that reaches the picture, but its place.
bool drawnAlike(const RenderNode &a, const RenderNode &b)
{
    // Visibility, localToView and fromProxy are left to the callers. A new field of RenderNode
    // that changes the picture has to be compared here too, or old pixels would be kept.
    return a.isSheet == b.isSheet && a.width == b.width && a.height == b.height && a.depth == b.depth
           && a.texture == b.texture && a.textureMatrix == b.textureMatrix && a.kind == b.kind
           && a.blendMode == b.blendMode && a.fromSRgb == b.fromSRgb && a.premultiplied == b.premultiplied
           && a.opacity == b.opacity && a.tint == b.tint;
}

} // namespace

bool CanvasRenderPass::DrawnSettings::operator==(const DrawnSettings &other) const
{
    // Leaves the camera out, since findShift allows it to differ; findChangedArea compares it
    // separately.
    return width == other.width && height == other.height && samples == other.samples && projection == other.projection
           && background == other.background && offSheetOpacity == other.offSheetOpacity
           && renderInvalid == other.renderInvalid && outputQuality == other.outputQuality;
}

CanvasRenderPass::CanvasRenderPass(bool isTarget)
    : m_isTarget(isTarget)
    , m_nodeDrawer(this)
{
    // The names are the keys the getters below look up. input gives an invalid QVariant for a name
    // it does not find, so a misspelling shows as a default value, not as an error.
    addInput(QStringLiteral("Hueloom_QSize_Size"), QVariant());
    addInput(QStringLiteral("Hueloom_QRectF_TargetRect"), QVariant());
    addInput(QStringLiteral("Hueloom_QColor_CanvasColor"), QVariant());
    addInput(QStringLiteral("Hueloom_QColor_BackgroundColor"), QVariant());
    addInput(QStringLiteral("Hueloom_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Hueloom_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Hueloom_int_AntiAliasSampleSize"), QVariant());
    addInput(QStringLiteral("Hueloom_float_OffSheetOpacity"), QVariant());
    addInput(QStringLiteral("Hueloom_int_OutputQuality"), QVariant());
    addInput(QStringLiteral("Hueloom_bool_RenderInvalidItems"), QVariant());
    // The frame has to be the first output added: start writes to _outputs[0].
    if (!m_isTarget)
        addOutput(kFramePortName);
}

CanvasRenderPass::~CanvasRenderPass()
{
    m_offSheetNode.texture = OpenGL::Texture();
    m_sheetMaskNode.texture = OpenGL::Texture();
    renderNodes.clear();
}

// For 1920 x 1080 at 4 samples this is 2073600 * 4 * 12 = 99532800 bytes. The colour buffer that
// createSpare may add, 8 more bytes a sample, is not counted.
quint32 CanvasRenderPass::requiredGpuMemory(const QSize &size, unsigned int samples)
{
    // RGBA16F colour (8 bytes) and a 24-bit depth buffer, which drivers store
    // in 4 bytes.
    return quint32(quint64(size.width()) * quint64(size.height()) * samples * (8 + 4));
}

QVariant CanvasRenderPass::input(const QString &name) const
{
    const int index = findInput(name);
    return index < 0 ? QVariant() : _inputs.at(index).value;
}

QRectF CanvasRenderPass::targetRect() const
{
    const QVariant v = input(QStringLiteral("Hueloom_QRectF_TargetRect"));
    return v.canConvert<QRectF>() ? v.toRectF() : QRectF();
}

QColor CanvasRenderPass::backgroundColor() const
{
    const QVariant v = input(QStringLiteral("Hueloom_QColor_BackgroundColor"));
    return v.canConvert<QColor>() ? v.value<QColor>() : QColor();
}

QMatrix4x4 CanvasRenderPass::projectionMatrix() const
{
    const QVariant v = input(QStringLiteral("Hueloom_QMatrix4x4_ProjectionMatrix"));
    return v.canConvert<QMatrix4x4>() ? v.value<QMatrix4x4>() : QMatrix4x4();
}

int CanvasRenderPass::antiAliasSampleSize() const
{
    return std::min(input(QStringLiteral("Hueloom_int_AntiAliasSampleSize")).toInt(), maxSamples());
}

float CanvasRenderPass::offSheetOpacity() const
{
    return input(QStringLiteral("Hueloom_float_OffSheetOpacity")).toFloat();
}

int CanvasRenderPass::outputQuality() const
{
    return input(QStringLiteral("Hueloom_int_OutputQuality")).toInt();
}

bool CanvasRenderPass::renderInvalidItems() const
{
    return input(QStringLiteral("Hueloom_bool_RenderInvalidItems")).toBool();
}

// drawShifted swaps the framebuffers and a change of size replaces the attachments, so the pointer
// should not be kept from one frame to the next; start publishes it anew.
Oberline::Zel::Texture *CanvasRenderPass::frameTexture() const
{
    return m_framebuffer ? m_framebuffer->attachment(GL_COLOR_ATTACHMENT0) : nullptr;
}

void CanvasRenderPass::initializeDimmingNodes()
{
    for (RenderNode *node : {&m_offSheetNode, &m_sheetMaskNode}) {
        node->visible = true;
        node->blendMode = 4;
        node->kind = RenderNode::NodeTexture;
        node->localToView = QMatrix4x4();
        node->tint = QColor(255, 255, 255, 255);
        node->texture = OpenGL::Texture::WhiteTexture();
    }
    m_offSheetNode.depth = 1.0f;
    m_offSheetNode.opacity = m_lastOffSheetOpacity;
    m_sheetMaskNode.depth = 2.0f;
    m_sheetMaskNode.opacity = 1.0f;
}

void CanvasRenderPass::setup(Oberline::Zel::RenderCallbacks *)
{
    if (!m_isTarget) {
        m_framebuffer = std::make_unique<Oberline::Zel::FramebufferObject>();
        // After a teardown the inputs may be the same as before; updateFromInputs would then see
        // no change and leave the new framebuffer without attachments.
        if (m_frameWidth > 0 && m_frameHeight > 0)
            recreateAttachments();
    }
    initializeDimmingNodes();
    m_nodeDrawer.createPrograms();
    m_nodeDrawer.createBuffers();
}

void CanvasRenderPass::teardown(Oberline::Zel::RenderCallbacks *)
{
    m_nodeDrawer.release();
    if (!m_isTarget && m_framebuffer) {
        releaseAttachments();
        m_framebuffer.reset();
    }
}

void CanvasRenderPass::start(Oberline::Zel::RenderCallbacks *)
{
    // Comes first because it may recreate the attachments and so void the last picture, on which
    // the comparisons below rely.
    updateFromInputs();
    m_lastFramePartial = false;
    m_lastFrameArea = QRegion();
    if (m_isTarget) {
        drawNodes();
        return;
    }
    if (!m_framebuffer)
        return;
    // Both comparisons walk the nodes in drawing order to see that kept overlaps have not changed
    // theirs, so sorting comes first.
    std::stable_sort(renderNodes.begin(), renderNodes.end(), &CanvasRenderPass::drawsBefore);
    QPoint shift;
    m_lastFrameMoved = findShift(shift);
    m_lastFrameShift = m_lastFrameMoved ? shift : QPoint();
    QRegion changedArea;
    m_lastFramePartial = !m_lastFrameMoved && findChangedArea(changedArea);
    m_lastFrameArea = m_lastFramePartial ? changedArea : QRegion();
    if (m_lastFrameMoved) {
        drawShifted(shift);
    } else if (m_lastFramePartial) {
        // An empty area means that the frame already shows this picture, and nothing is drawn.
        if (!changedArea.isEmpty()) {
            m_framebuffer->bind();
            m_framebuffer->setDrawBuffers();
            for (const QRect &rect : changedArea)
                drawNodes(&rect);
            // drawNodes leaves the scissor on after a strip, and it would cut the next full draw.
            OpenGL::glFunctions()->glDisable(GL_SCISSOR_TEST);
            m_framebuffer->unbind();
        }
    } else {
        m_framebuffer->bind();
        m_framebuffer->setDrawBuffers();
        drawNodes();
        m_framebuffer->unbind();
    }
    // Comes after the drawing, since drawNodes sets the mask depth that is recorded here.
    recordPicture();
    _outputs[0].value = QVariant::fromValue<Oberline::Zel::Texture *>(frameTexture());
}

CanvasRenderPass::DrawnSettings CanvasRenderPass::currentSettings() const
{
    DrawnSettings settings;
    settings.width = m_frameWidth;
    settings.height = m_frameHeight;
    settings.samples = m_sampleCount;
    settings.projection = projectionMatrix();
    const QVariant camera = input(QStringLiteral("Hueloom_QMatrix4x4_CameraMatrix"));
    settings.camera = camera.canConvert<QMatrix4x4>() ? camera.value<QMatrix4x4>() : QMatrix4x4();
    settings.background = backgroundColor();
    settings.offSheetOpacity = offSheetOpacity();
    settings.renderInvalid = renderInvalidItems();
    settings.outputQuality = outputQuality();
    return settings;
}

// Stores copies, since the nodes themselves may change before the next frame. The pointer serves
// as a key for matchDrawnNodes and the comparisons read the copy, so a node may be gone by then.
void CanvasRenderPass::recordPicture()
{
    m_drawnSettings = currentSettings();
    m_drawnNodes.clear();
    m_drawnNodes.reserve(renderNodes.size());
    for (const RenderNode *node : renderNodes) {
        DrawnNode entry;
        entry.node = node;
        entry.drawn = *node;
        // Noted on its own because a texture can gain mipmaps and still compare equal, while a
        // scaled node then draws differently.
        entry.hasMipmap = !node->texture.isNull() && node->texture.hasMipmap();
        m_drawnNodes.push_back(entry);
    }
    m_drawnMaskDepth = m_sheetMaskNode.depth;
    // With frameOverdrawn set the record does not count: both comparisons fail and the next start
    // draws the whole frame.
    m_pictureValid = !frameOverdrawn;
}

// Pairs the nodes with the record: drawnIndexOf holds an entry's index or -1 for a new node, and
// seen stays false for entries whose node is gone. Returns false at a visible loading node, whose
// spinner turns with the clock; the two lists are then incomplete.
bool CanvasRenderPass::matchDrawnNodes(std::vector<int> &drawnIndexOf, std::vector<bool> &seen) const
{
    QHash<const RenderNode *, int> index;
    index.reserve(int(m_drawnNodes.size()));
    for (size_t i = 0; i < m_drawnNodes.size(); ++i)
        index.insert(m_drawnNodes[i].node, int(i));
    drawnIndexOf.assign(renderNodes.size(), -1);
    seen.assign(m_drawnNodes.size(), false);
    for (size_t i = 0; i < renderNodes.size(); ++i) {
        const RenderNode *node = renderNodes[i];
        if (node->visible && node->kind == RenderNode::NodeLoading)
            return false;
        drawnIndexOf[i] = index.value(node, -1);
        if (drawnIndexOf[i] >= 0)
            seen[size_t(drawnIndexOf[i])] = true;
    }
    return true;
}

bool CanvasRenderPass::masksAtDrawnDepth(float offSheetOpacity) const
{
    // The same limits as in drawNodes: outside them no masks are drawn and their depth does not
    // matter. Within them the depth is worked out the same way: 7 for a last node at 5, while a
    // new last node at 6 gives 8 and so a full draw.
    if (offSheetOpacity < 0.01f || offSheetOpacity > 0.99f)
        return true;
    const float z = (renderNodes.empty() ? 0.0f : renderNodes.back()->depth) + 2.0f;
    return z == m_drawnMaskDepth;
}

// The whole-pixel move that turns the last picture into this frame's, when
// there is one: only the camera moved, by whole pixels, and every node that
// the moved picture still shows is drawn as before, one place further.
bool CanvasRenderPass::findShift(QPoint &shift) const
{
    if (!contentUnchanged || !m_pictureValid)
        return false;
    const DrawnSettings now = currentSettings();
    if (!(now == m_drawnSettings))
        return false;
    const QMatrix4x4 &before = m_drawnSettings.camera;
    const QMatrix4x4 &after = now.camera;
    // Columns 0 to 2, with scale and turn, have to be exactly equal, as have the z and w entries
    // tested below; what is left is a move in x and y.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            if (before(row, column) != after(row, column))
                return false;
    if (before(2, 3) != after(2, 3) || before(3, 3) != after(3, 3))
        return false;
    const QPointF viewShift(double(after(0, 3) - before(0, 3)), double(after(1, 3) - before(1, 3)));
    const QMatrix4x4 toFrame = viewToFrame(now.projection, m_frameWidth, m_frameHeight);
    // mapVector leaves out the translation, so this is the move itself in frame pixels. A move of
    // 12.0004 counts as 12, while 12.5 is refused, because copied pixels cannot land between
    // pixels.
    const QVector3D moved = toFrame.mapVector(QVector3D(float(viewShift.x()), float(viewShift.y()), 0.0f));
    const float rx = std::round(moved.x());
    const float ry = std::round(moved.y());
    if (std::fabs(moved.x() - rx) > 1e-3f || std::fabs(moved.y() - ry) > 1e-3f)
        return false;
    shift = QPoint(int(rx), int(ry));
    if (std::abs(shift.x()) >= m_frameWidth || std::abs(shift.y()) >= m_frameHeight)
        return false;
    // What the moved picture covers of the new frame.
    const QRectF kept = QRectF(0, 0, m_frameWidth, m_frameHeight)
                            .intersected(QRectF(shift.x(), shift.y(), m_frameWidth, m_frameHeight));

    std::vector<int> drawnIndexOf;
    std::vector<bool> seen;
    if (!matchDrawnNodes(drawnIndexOf, seen))
        return false;
    // The indexes of kept nodes have to rise: recorded as A, B, C and now drawn as A, C, B, they
    // read 0, 2, 1, and the step back to 1 means that an overlap may look different.
    int lastIndex = -1;
    // In drawing order, as start sorted them.
    for (size_t i = 0; i < renderNodes.size(); ++i) {
        const RenderNode *node = renderNodes[i];
        const int index = drawnIndexOf[i];
        const DrawnNode *drawn = index >= 0 ? &m_drawnNodes[size_t(index)] : nullptr;
        const bool wasVisible = drawn && drawn->drawn.visible;
        if (node->visible && wasVisible) {
            const bool hasMipmap = !node->texture.isNull() && node->texture.hasMipmap();
            if (!drawnAlike(*node, drawn->drawn) || hasMipmap != drawn->hasMipmap
                || !movedBy(drawn->drawn.localToView, node->localToView, viewShift))
                return false;
            // The overlaps the picture shows keep their order.
            if (index < lastIndex)
                return false;
            lastIndex = index;
        } else if (node->visible) {
            // Newly shown: only where the moved picture does not reach.
            if (nodeBounds(*node, toFrame).intersects(kept))
                return false;
        } else if (wasVisible) {
            // A node hidden since would leave its old pixels in the copied part. Its old bounds
            // are moved along with the picture before the test.
            if (nodeBounds(drawn->drawn, toFrame).translated(shift.x(), shift.y()).intersects(kept))
                return false;
        }
    }
    for (size_t i = 0; i < m_drawnNodes.size(); ++i) {
        if (seen[i] || !m_drawnNodes[i].drawn.visible)
            continue;
        if (nodeBounds(m_drawnNodes[i].drawn, toFrame).translated(shift.x(), shift.y()).intersects(kept))
            return false;
    }
    // The dimming masks lie over every sheet at one depth after the nodes.
    return masksAtDrawnDepth(now.offSheetOpacity);
}

// Where a frame drawn with the camera and settings of the last picture
// differs from it: the places, now and before, of the nodes not drawn alike
// (a variation's new colours, an item shown, gone or moved) and of those a
// proxy shows, whose texture may hold new pixels under the same name. A
// texture's pixels are otherwise taken to stay with its name, as a pan
// takes them. Every other pixel is covered by the same nodes in the same
// order and is kept. False when the whole frame is drawn instead: a node is
// loading, the unchanged nodes changed order, the masks moved, or the
// changes cover most of the frame.
bool CanvasRenderPass::findChangedArea(QRegion &area) const
{
    if (!m_pictureValid)
        return false;
    const DrawnSettings now = currentSettings();
    if (!(now == m_drawnSettings) || now.camera != m_drawnSettings.camera)
        return false;
    const QMatrix4x4 toFrame = viewToFrame(now.projection, m_frameWidth, m_frameHeight);
    std::vector<int> drawnIndexOf;
    std::vector<bool> seen;
    if (!matchDrawnNodes(drawnIndexOf, seen))
        return false;
    QRegion dirty;
    auto mark = [&](const RenderNode &node) {
        if (node.visible)
            dirty += nodeBounds(node, toFrame).toAlignedRect();
    };
    int lastIndex = -1;
    for (size_t i = 0; i < renderNodes.size(); ++i) {
        const RenderNode *node = renderNodes[i];
        const int index = drawnIndexOf[i];
        const DrawnNode *drawn = index >= 0 ? &m_drawnNodes[size_t(index)] : nullptr;
        // A node fed by a proxy, now or before, is never alike, even when its fields are equal.
        bool alike = drawn && !node->fromProxy && !drawn->drawn.fromProxy && node->visible == drawn->drawn.visible;
        if (alike && node->visible) {
            // Mipmaps only reach a picture whose texels are not one to a pixel.
            const bool hasMipmap = !node->texture.isNull() && node->texture.hasMipmap();
            alike = drawnAlike(*node, drawn->drawn) && node->localToView == drawn->drawn.localToView
                    && (hasMipmap == drawn->hasMipmap || !m_nodeDrawer.readsMipmaps(*node));
        }
        if (!alike) {
            // The old place is marked as well as the new one, or the node would leave its picture
            // behind. Its order needs no test, since its overlaps lie in the marked area and are
            // drawn again.
            mark(*node);
            if (drawn)
                mark(drawn->drawn);
            continue;
        }
        if (!node->visible)
            continue;
        // The overlaps the kept pixels show keep their order.
        if (index < lastIndex)
            return false;
        lastIndex = index;
    }
    for (size_t i = 0; i < m_drawnNodes.size(); ++i) {
        if (!seen[i])
            mark(m_drawnNodes[i].drawn);
    }
    if (!masksAtDrawnDepth(now.offSheetOpacity))
        return false;
    dirty &= QRect(0, 0, m_frameWidth, m_frameHeight);
    // Past about three quarters of the frame, one draw of it all costs less
    // than the strips' nodes drawn again in each.
    qint64 covered = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up exactly. In a frame of 800
    // x 600, 360000 changed pixels are still drawn in parts; one more makes it a full draw.
    for (const QRect &rect : dirty)
        covered += qint64(rect.width()) * rect.height();
    if (covered * 4 > qint64(m_frameWidth) * m_frameHeight * 3)
        return false;
    area = dirty;
    return true;
}

// Makes a second colour buffer to copy into, as a blit between overlapping parts of one buffer is
// undefined. Size, format and sample count match the main one, as a multisample blit requires. The
// main framebuffer has to have its attachments by now.
void CanvasRenderPass::createSpare()
{
    m_spare = std::make_unique<Oberline::Zel::FramebufferObject>();
    m_spare->bind();
    auto *colour = new Oberline::Zel::Texture();
    if (m_sampleCount < 2) {
        colour->create2D(GL_TEXTURE_2D, GL_RGBA16F, m_frameWidth, m_frameHeight);
    } else {
        colour->setTarget(GL_TEXTURE_2D_MULTISAMPLE);
        colour->setSize(0, int(GL_RGBA16F), m_frameWidth, m_frameHeight, 1);
        colour->bind();
        OpenGL::glFunctions()->glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, m_sampleCount, GL_RGBA16F,
                                                       m_frameWidth, m_frameHeight, GL_FALSE);
        colour->unbind();
    }
    m_spare->attach(colour, GL_COLOR_ATTACHMENT0, 0);
    // Depth is shared, not copied: the strips drawn after a move clear or overwrite their own
    // depth first, and the rest is not read.
    m_spare->attach(m_framebuffer->attachment(GL_DEPTH_ATTACHMENT), GL_DEPTH_ATTACHMENT, 0);
    m_spare->unbind();
    m_spareGpuBytes = quint64(m_frameWidth) * quint64(m_frameHeight) * quint64(m_sampleCount) * 8u;
    OpenGL::Texture::reserveGpuMemory(m_spareGpuBytes);
}

// Has to run before the main depth texture is deleted, since the spare has it attached. After a
// swap in drawShifted either object may be the spare; both hold that depth texture, and their
// colour buffers are equal in size, so the byte count still fits.
void CanvasRenderPass::releaseSpare()
{
    if (!m_spare)
        return;
    m_spare->bind();
    // The depth buffer belongs to the main framebuffer.
    m_spare->detach(GL_DEPTH_ATTACHMENT);
    if (m_spare->hasAttachment(GL_COLOR_ATTACHMENT0))
        delete m_spare->detach(GL_COLOR_ATTACHMENT0);
    m_spare->unbind();
    m_spare.reset();
    OpenGL::Texture::releaseGpuMemory(m_spareGpuBytes);
    m_spareGpuBytes = 0;
}

void CanvasRenderPass::drawShifted(const QPoint &shift)
{
    if (shift.isNull())
        return;
    if (!m_spare)
        createSpare();
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    const int w = m_frameWidth;
    const int h = m_frameHeight;
    const int dx = shift.x();
    const int dy = shift.y();
    // The part of the old frame that stays in view. For w = 800 and dx = 12, columns 0 to 788 go
    // to 12 to 800; for dx = -12, columns 12 to 800 go to 0 to 788.
    const int sx0 = std::max(0, -dx);
    const int sy0 = std::max(0, -dy);
    const int sx1 = std::min(w, w - dx);
    const int sy1 = std::min(h, h - dy);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer->getFBO());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_spare->getFBO());
    // A scissor left on would cut the copy too.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glBlitFramebuffer(sx0, sy0, sx1, sy1, sx0 + dx, sy0 + dy, sx1 + dx, sy1 + dy, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The copy becomes the main framebuffer and the old one the spare for the next move, so no
    // pixels are copied back.
    std::swap(m_framebuffer, m_spare);

    m_framebuffer->bind();
    m_framebuffer->setDrawBuffers();
    std::vector<QRect> strips;
    // A move to the right bares the columns 0 to dx on the left. Rows count from the bottom, as
    // glScissor takes them, so a positive dy bares the lowest rows.
    if (dx > 0)
        strips.push_back(QRect(0, 0, dx, h));
    else if (dx < 0)
        strips.push_back(QRect(w + dx, 0, -dx, h));
    if (dy > 0)
        strips.push_back(QRect(0, 0, w, dy));
    else if (dy < 0)
        strips.push_back(QRect(0, h + dy, w, -dy));
    // In a slanting move the two strips share a corner that is drawn twice. The result is the
    // same, as the second drawing clears its strip or covers it with an opaque sheet.
    for (const QRect &strip : strips)
        drawNodes(&strip);
    gl->glDisable(GL_SCISSOR_TEST);
    m_framebuffer->unbind();
}

void CanvasRenderPass::updateFromInputs()
{
    const QRectF rect = targetRect();
    if (m_isTarget) {
        m_viewportX = int(rect.x());
        m_viewportY = int(rect.y());
    }
    // Rounded to the nearest pixel, 799.5 becoming 800. An unset rectangle gives 0, raised to 1 so
    // that the attachments are never empty.
    const int width = std::max(1, int(std::floor(rect.width() + 0.5)));
    const int height = std::max(1, int(std::floor(rect.height() + 0.5)));
    const int samples = std::max(1, antiAliasSampleSize());
    if (width != m_frameWidth || height != m_frameHeight || samples != m_sampleCount) {
        m_frameWidth = width;
        m_frameHeight = height;
        m_sampleCount = samples;
        if (!m_isTarget && m_framebuffer)
            recreateAttachments();
    }
    m_nodeDrawer.outputQuality = outputQuality();
}

void CanvasRenderPass::releaseAttachments()
{
    // The pixels go with the attachments, so the record of them must not be used again.
    m_pictureValid = false;
    m_drawnNodes.clear();
    releaseSpare();
    if (!m_framebuffer)
        return;
    m_framebuffer->bind();
    for (unsigned attachment : {unsigned(GL_COLOR_ATTACHMENT0), unsigned(GL_DEPTH_ATTACHMENT)}) {
        if (m_framebuffer->hasAttachment(attachment))
            delete m_framebuffer->detach(attachment);
    }
    m_framebuffer->unbind();
    OpenGL::Texture::releaseGpuMemory(m_reservedGpuBytes);
    m_reservedGpuBytes = 0;
}

void CanvasRenderPass::recreateAttachments()
{
    releaseAttachments();
    m_framebuffer->bind();
    createAttachment(GL_COLOR_ATTACHMENT0, GL_RGBA16F, 8);
    // 24-bit depth is stored in 4 bytes a sample.
    createAttachment(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, 4);
    m_framebuffer->unbind();
}

void CanvasRenderPass::createAttachment(unsigned attachment, unsigned format, int bytesPerSample)
{
    auto *texture = new Oberline::Zel::Texture();
    const quint64 bytes
        = quint64(m_frameWidth) * quint64(m_frameHeight) * quint64(m_sampleCount) * quint64(bytesPerSample);
    // 800 x 600 at 4 samples and 8 bytes make 15360000 bytes. The running total lets
    // releaseAttachments give back colour and depth in one call.
    OpenGL::Texture::reserveGpuMemory(bytes);
    m_reservedGpuBytes += bytes;
    if (m_sampleCount < 2) {
        if (format == GL_DEPTH_COMPONENT24) {
            // The engine's format table has no depth formats.
            texture->setTarget(GL_TEXTURE_2D);
            texture->setSize(0, int(format), m_frameWidth, m_frameHeight, 1);
            texture->bind();
            QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), m_frameWidth, m_frameHeight, 0, GL_DEPTH_COMPONENT,
                             GL_UNSIGNED_INT, nullptr);
            texture->unbind();
        } else {
            texture->create2D(GL_TEXTURE_2D, format, m_frameWidth, m_frameHeight);
        }
    } else {
        texture->setTarget(GL_TEXTURE_2D_MULTISAMPLE);
        texture->setSize(0, int(format), m_frameWidth, m_frameHeight, 1);
        texture->bind();
        // The last argument, for fixed sample locations, has to be the same on all attachments, or
        // the framebuffer is incomplete; createSpare passes GL_FALSE too.
        OpenGL::glFunctions()->glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, m_sampleCount, format, m_frameWidth,
                                                       m_frameHeight, GL_FALSE);
        texture->unbind();
    }
    m_framebuffer->attach(texture, attachment, 0);
}

// Two opaque nodes go front to back, depth 5 before depth 3, so the depth test can drop covered
// pixels. A pair with a blended node or a sheet goes by rising depth, 3 before 5, as blending
// needs what lies beneath to be there.
bool CanvasRenderPass::drawsBefore(const RenderNode *a, const RenderNode *b)
{
    if (a->blendMode != 0 || b->blendMode != 0 || a->isSheet || b->isSheet)
        return b->depth > a->depth;
    return a->depth > b->depth;
}

// Draws into the bound framebuffer, all of it or just the clip, given in frame pixels. The scissor
// set for a clip stays on, and the caller has to turn it off.
void CanvasRenderPass::drawNodes(const QRect *clip)
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    // A strip of the frame: cleared and drawn alone, with only the nodes
    // that reach into it.
    if (clip) {
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(clip->x(), clip->y(), clip->width(), clip->height());
    }
    const QRectF clipArea = clip ? QRectF(*clip) : QRectF();
    const QMatrix4x4 toFrame = clip ? viewToFrame(projectionMatrix(), m_frameWidth, m_frameHeight) : QMatrix4x4();
    auto draw = [&](RenderNode &node) {
        if (clip && !nodeBounds(node, toFrame).intersects(clipArea))
            return;
        m_nodeDrawer.drawNode(node);
    };
    std::stable_sort(renderNodes.begin(), renderNodes.end(), &CanvasRenderPass::drawsBefore);
    const std::vector<RenderNode *> nodes = renderNodes;
    const bool drawInvalid = renderInvalidItems();
    // A strip lying wholly on an opaque sheet gets every sample's colour and
    // depth from that sheet, whatever was there before.
    bool stripOnOpaqueSheet = false;
    // Without the image program the sheet would not be drawn, and a strip left uncleared would
    // keep its old pixels.
    if (clip && m_nodeDrawer.program(RenderNode::NodeTexture)) {
        for (const RenderNode *node : nodes) {
            if (node->isSheet && node->visible && node->blendMode == 0 && node->kind == RenderNode::NodeTexture
                && coversWhole(*node, node->localToView, toFrame, *clip)) {
                stripOnOpaqueSheet = true;
                break;
            }
        }
    }
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    const float opacity = offSheetOpacity();
    // Below 0.01 only what lies on a sheet shows: with depth cleared to 0, the nearest value, the
    // GL_LEQUAL test refuses the other nodes except where a sheet, drawn with GL_ALWAYS, has
    // written its own depth.
    gl->glClearDepth(opacity < 0.01f ? 0.0 : 1.0);
    if (stripOnOpaqueSheet) {
        // Nothing to clear.
    } else if (!m_isTarget) {
        const QColor background = backgroundColor();
        if (background.isValid())
            gl->glClearColor(background.redF(), background.greenF(), background.blueF(), background.alphaF());
        else
            gl->glClearColor(0, 0, 0, 0);
        // glClear obeys the scissor, so a strip leaves the rest of the frame as it is.
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl->glClear(GL_DEPTH_BUFFER_BIT);
    }
    gl->glClearDepth(1.0);
    gl->glViewport(m_viewportX, m_viewportY, m_frameWidth, m_frameHeight);

    std::vector<RenderNode *> sheets;
    for (RenderNode *node : nodes) {
        if (node->isSheet) {
            gl->glDepthFunc(GL_ALWAYS);
            sheets.push_back(node);
        } else {
            gl->glDepthFunc(GL_LEQUAL);
        }
        if (node->kind == RenderNode::NodeInvalid && !drawInvalid)
            continue;
        if (node->visible)
            draw(*node);
    }

    // Below this range the depth clear has already hidden what is off the sheets; above it there
    // is nothing to dim.
    if (opacity < 0.01f || opacity > 0.99f)
        return;
    gl->glDepthFunc(GL_LESS);
    // The masks go two above the last node and the dimming quad one above: 7 and 6 after a node at
    // 5. With GL_LESS the quad fails where a mask has written the nearer depth, and so dims just
    // what is off the sheets. masksAtDrawnDepth repeats this sum and has to match it.
    const float z = (nodes.empty() ? 0.0f : nodes.back()->depth) + 2.0f;
    m_sheetMaskNode.depth = z;
    m_offSheetNode.opacity = opacity;
    m_lastOffSheetOpacity = opacity;
    m_offSheetNode.width = m_frameWidth;
    m_offSheetNode.height = m_frameHeight;
    m_offSheetNode.depth = z - 1.0f;
    m_offSheetNode.localToView = QMatrix4x4();
    m_offSheetNode.localToView(2, 3) = z - 1.0f;
    // A strip wholly under one sheet's mask has nothing off the sheets to dim.
    if (clip) {
        for (const RenderNode *sheet : sheets) {
            QMatrix4x4 mask = sheet->localToView;
            mask(2, 3) = z;
            if (coversWhole(*sheet, mask, toFrame, *clip))
                return;
        }
    }
    // The masks only move the depth; their white multiplies no colour.
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (RenderNode *sheet : sheets) {
        m_sheetMaskNode.width = sheet->width;
        m_sheetMaskNode.height = sheet->height;
        m_sheetMaskNode.localToView = sheet->localToView;
        m_sheetMaskNode.localToView(2, 3) = z;
        draw(m_sheetMaskNode);
    }
    // Colour writes come back for the dimming quad, which is there to change them. The masks have
    // to be drawn before it, or it would darken the sheets as well.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    draw(m_offSheetNode);
}

} // namespace Canvas
} // namespace Hueloom
