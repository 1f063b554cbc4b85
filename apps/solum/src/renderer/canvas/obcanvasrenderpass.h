#pragma once

#include "core/RenderPassHelper.h"
#include "renderer/canvas/obcanvasnodedrawer.h"
#include "renderer/canvas/obrendernodesynchronizer.h"

#include <QColor>
#include <QMatrix4x4>
#include <QRectF>
#include <QSize>
#include <memory>
#include <vector>

namespace Oberline {
namespace Zel {
class FramebufferObject;
class Texture;
} // namespace Zel
} // namespace Oberline

namespace Hueloom {
namespace Canvas {

// First pass of the canvas graph: draws the render nodes into a linear
// RGBA16F frame with depth (multisampled on request), dims what lies outside
// the sheets and publishes the colour attachment.
class CanvasRenderPass : public Oberline::Zel::RenderPassHelper
{
public:
    static const QString kFramePortName;

    explicit CanvasRenderPass(bool isTarget);
    ~CanvasRenderPass() override;

    void setup(Oberline::Zel::RenderCallbacks *callbacks) override;
    void start(Oberline::Zel::RenderCallbacks *callbacks) override;
    void teardown(Oberline::Zel::RenderCallbacks *callbacks) override;

    static quint32 requiredGpuMemory(const QSize &size, unsigned int samples);

    QRectF targetRect() const;
    QColor backgroundColor() const;
    QMatrix4x4 projectionMatrix() const;
    int antiAliasSampleSize() const;
    float offSheetOpacity() const;
    int outputQuality() const;
    bool renderInvalidItems() const;

    std::vector<RenderNode *> renderNodes;

    bool isTarget() const { return m_isTarget; }
    QSize frameSize() const { return QSize(m_frameWidth, m_frameHeight); }
    int sampleCount() const { return m_sampleCount; }
    quint64 reservedGpuBytes() const { return m_reservedGpuBytes; }
    Oberline::Zel::Texture *frameTexture() const;
    const RenderNode &offSheetNode() const { return m_offSheetNode; }
    const RenderNode &sheetMaskNode() const { return m_sheetMaskNode; }

    // The stable order of step "nearest opaque first, blended and sheets back to front".
    static bool drawsBefore(const RenderNode *a, const RenderNode *b);

private:
    QVariant input(const QString &name) const;
    void updateFromInputs();
    void releaseAttachments();
    void recreateAttachments();
    void createAttachment(unsigned attachment, unsigned format, int bytesPerSample);
    void drawNodes();
    void initializeDimmingNodes();

    RenderNode m_offSheetNode;
    RenderNode m_sheetMaskNode;
    bool m_isTarget;
    int m_viewportX = 0;
    int m_viewportY = 0;
    int m_frameWidth = -1;
    int m_frameHeight = -1;
    int m_sampleCount = 0;
    float m_lastOffSheetOpacity = 0.0f;
    quint64 m_reservedGpuBytes = 0;
    std::unique_ptr<Oberline::Zel::FramebufferObject> m_framebuffer;
    CanvasNodeDrawer m_nodeDrawer;
};

} // namespace Canvas
} // namespace Hueloom
