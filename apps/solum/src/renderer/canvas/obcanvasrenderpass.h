#pragma once

#include "core/RenderPassHelper.h"
#include "renderer/canvas/obcanvasnodedrawer.h"
#include "renderer/canvas/obrendernodesynchronizer.h"

#include <QColor>
#include <QHash>
#include <QMatrix4x4>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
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
    // Set by the owner for the next frame: nothing but the camera changed
    // since the last one, so the last picture may be moved instead of every
    // node drawn again.
    bool contentUnchanged = false;
    // Set by the owner for the next frame: a later pass draws into the frame,
    // which then cannot be moved for the one after.
    bool frameOverdrawn = false;

    bool isTarget() const { return m_isTarget; }
    // How the last frame came about: every node drawn, or the picture before
    // moved by whole pixels and only the uncovered strips drawn.
    bool lastFrameMoved() const { return m_lastFrameMoved; }
    QPoint lastFrameShift() const { return m_lastFrameShift; }
    // The last frame kept the picture before and drew again only where
    // nodes differed from it (a variation's colours, an editor's proxy).
    bool lastFrameRedrewPart() const { return m_lastFramePartial; }
    // Where that frame was drawn again, in frame pixels (empty: nowhere).
    QRegion lastFrameRedrawnArea() const { return m_lastFrameArea; }
    QSize frameSize() const { return QSize(m_frameWidth, m_frameHeight); }
    int sampleCount() const { return m_sampleCount; }
    quint64 reservedGpuBytes() const { return m_reservedGpuBytes + m_spareGpuBytes; }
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
    void drawNodes(const QRect *clip = nullptr);
    void initializeDimmingNodes();

    // What one node looked like when the picture was drawn.
    struct DrawnNode
    {
        const RenderNode *node = nullptr;
        RenderNode drawn;
        bool hasMipmap = false;
    };
    // The settings the picture was drawn with.
    struct DrawnSettings
    {
        int width = -1;
        int height = -1;
        int samples = 0;
        QMatrix4x4 projection;
        QMatrix4x4 camera;
        QColor background;
        float offSheetOpacity = 0.0f;
        bool renderInvalid = true;
        int outputQuality = 0;
        bool operator==(const DrawnSettings &other) const;
    };
    DrawnSettings currentSettings() const;
    void recordPicture();
    // For each node in drawing order, where it stands among the last
    // picture's drawn nodes (-1 for one it did not draw), and which drawn
    // nodes are still there; false while a shown node is loading.
    bool matchDrawnNodes(std::vector<int> &drawnIndexOf, std::vector<bool> &seen) const;
    // Whether the dimming masks lie at the depth they were drawn at.
    bool masksAtDrawnDepth(float offSheetOpacity) const;
    bool findShift(QPoint &shift) const;
    bool findChangedArea(QRegion &area) const;
    void drawShifted(const QPoint &shift);
    void createSpare();
    void releaseSpare();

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
    // Second colour buffer (sharing the depth buffer) that a moved picture is
    // copied into; the two swap after every move.
    std::unique_ptr<Oberline::Zel::FramebufferObject> m_spare;
    quint64 m_spareGpuBytes = 0;
    CanvasNodeDrawer m_nodeDrawer;
    std::vector<DrawnNode> m_drawnNodes;
    DrawnSettings m_drawnSettings;
    float m_drawnMaskDepth = 0.0f;
    bool m_pictureValid = false;
    bool m_lastFrameMoved = false;
    bool m_lastFramePartial = false;
    QRegion m_lastFrameArea;
    QPoint m_lastFrameShift;
};

} // namespace Canvas
} // namespace Hueloom
