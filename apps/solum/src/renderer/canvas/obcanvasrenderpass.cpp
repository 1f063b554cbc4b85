#include "renderer/canvas/obcanvasrenderpass.h"

#include "renderer/opengl/GLFunctions.h"

#include "gl/FramebufferObject.h"
#include "gl/Texture.h"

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

} // namespace

CanvasRenderPass::CanvasRenderPass(bool isTarget)
    : m_isTarget(isTarget)
    , m_nodeDrawer(this)
{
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
    if (!m_isTarget)
        addOutput(kFramePortName);
}

CanvasRenderPass::~CanvasRenderPass()
{
    m_offSheetNode.texture = OpenGL::Texture();
    m_sheetMaskNode.texture = OpenGL::Texture();
    renderNodes.clear();
}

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
    updateFromInputs();
    if (m_isTarget) {
        drawNodes();
        return;
    }
    if (!m_framebuffer)
        return;
    m_framebuffer->bind();
    m_framebuffer->setDrawBuffers();
    drawNodes();
    m_framebuffer->unbind();
    _outputs[0].value = QVariant::fromValue<Oberline::Zel::Texture *>(frameTexture());
}

void CanvasRenderPass::updateFromInputs()
{
    const QRectF rect = targetRect();
    if (m_isTarget) {
        m_viewportX = int(rect.x());
        m_viewportY = int(rect.y());
    }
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
        OpenGL::glFunctions()->glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, m_sampleCount, format, m_frameWidth,
                                                       m_frameHeight, GL_FALSE);
        texture->unbind();
    }
    m_framebuffer->attach(texture, attachment, 0);
}

bool CanvasRenderPass::drawsBefore(const RenderNode *a, const RenderNode *b)
{
    if (a->blendMode != 0 || b->blendMode != 0 || a->isSheet || b->isSheet)
        return b->depth > a->depth;
    return a->depth > b->depth;
}

void CanvasRenderPass::drawNodes()
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    const float opacity = offSheetOpacity();
    gl->glClearDepth(opacity < 0.01f ? 0.0 : 1.0);
    if (!m_isTarget) {
        const QColor background = backgroundColor();
        if (background.isValid())
            gl->glClearColor(background.redF(), background.greenF(), background.blueF(), background.alphaF());
        else
            gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl->glClear(GL_DEPTH_BUFFER_BIT);
    }
    gl->glClearDepth(1.0);
    gl->glViewport(m_viewportX, m_viewportY, m_frameWidth, m_frameHeight);

    std::stable_sort(renderNodes.begin(), renderNodes.end(), &CanvasRenderPass::drawsBefore);
    const std::vector<RenderNode *> nodes = renderNodes;
    const bool drawInvalid = renderInvalidItems();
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
        m_nodeDrawer.drawNode(*node);
    }

    if (opacity < 0.01f || opacity > 0.99f)
        return;
    gl->glDepthFunc(GL_LESS);
    const float z = (nodes.empty() ? 0.0f : nodes.back()->depth) + 2.0f;
    m_sheetMaskNode.depth = z;
    for (RenderNode *sheet : sheets) {
        m_sheetMaskNode.width = sheet->width;
        m_sheetMaskNode.height = sheet->height;
        m_sheetMaskNode.localToView = sheet->localToView;
        m_sheetMaskNode.localToView(2, 3) = z;
        m_nodeDrawer.drawNode(m_sheetMaskNode);
    }
    m_offSheetNode.opacity = opacity;
    m_lastOffSheetOpacity = opacity;
    m_offSheetNode.width = m_frameWidth;
    m_offSheetNode.height = m_frameHeight;
    m_offSheetNode.depth = z - 1.0f;
    m_offSheetNode.localToView = QMatrix4x4();
    m_offSheetNode.localToView(2, 3) = z - 1.0f;
    m_nodeDrawer.drawNode(m_offSheetNode);
}

} // namespace Canvas
} // namespace Hueloom
