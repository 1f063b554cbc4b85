#pragma once

#include "core/RenderPassHelper.h"
#include "renderer/canvas/obrendernodesynchronizer.h"

#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>

namespace Oberline {
namespace Zel {
class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;
} // namespace Zel
} // namespace Oberline

namespace Hueloom {
namespace Canvas {

// Draws a rectangle around each outlined item straight into the canvas frame
// and hands the same frame on.
class CanvasRenderPass;

class OutlinesRenderPass : public Oberline::Zel::RenderPassHelper
{
public:
    static const char *const kVertexSource;
    static const char *const kFragmentSource;

    OutlinesRenderPass();
    ~OutlinesRenderPass() override;

    void setup(Oberline::Zel::RenderCallbacks *callbacks) override;
    void start(Oberline::Zel::RenderCallbacks *callbacks) override;
    void teardown(Oberline::Zel::RenderCallbacks *callbacks) override;

    QList<RenderNodeSP> outlines;

private:
    void createProgram();
    void createLineBuffers();
    void createFramebuffer();
    void drawOutlines();

    int m_targetRectInput = -1;
    int m_frameInput = -1;
    int m_projectionInput = -1;
    int m_frameOutput = -1;
    QSharedPointer<Oberline::Zel::DrawBuffers> m_lineBuffers;
    QSharedPointer<Oberline::Zel::ShaderProgram> m_program;
    QSharedPointer<Oberline::Zel::FramebufferObject> m_framebuffer;
};

// Resolves the frame's samples, converts its linear colour into the output
// colour space and draws it into the output framebuffer at the target
// rectangle.
class TextureToFboRenderPass : public Oberline::Zel::RenderPassHelper
{
public:
    TextureToFboRenderPass();
    ~TextureToFboRenderPass() override;

    void setup(Oberline::Zel::RenderCallbacks *callbacks) override;
    void start(Oberline::Zel::RenderCallbacks *callbacks) override;
    void teardown(Oberline::Zel::RenderCallbacks *callbacks) override;

    static QString vertexSource();
    // The program for a frame of `samples` per pixel (1: a plain texture)
    // written in the colour space `colorSpace`.
    static QString fragmentSource(int samples, int colorSpace);
    // Clip-square to target-rectangle placement inside the viewport.
    static QMatrix4x4 placementMatrix(const QRect &viewport, const QRectF &targetRect);

    int sampleCount() const { return m_sampleCount; }

    // Writes colour divided by alpha (before the colour-space conversion), for
    // outputs read back as straight-alpha images. Off for framebuffers that
    // are composited as premultiplied colour.
    bool straightAlpha = false;
    // The frame's pass: when its last frame drew only part of the picture
    // again, and this pass draws as before into the same framebuffer, only
    // that part is resolved again; the rest of the output still holds it.
    const CanvasRenderPass *source = nullptr;
    // The last frame resolved only the area its canvas pass drew again.
    bool lastFrameResolvedPart() const { return m_lastPartial; }
    // A new output framebuffer may take the old one's name: the next frame
    // is resolved whole.
    void forgetOutput() { m_drawn = Drawn(); }

private:
    void createProgram();
    void createQuad();
    Oberline::Zel::Texture *fallback();

    int m_viewportInput = -1;
    int m_targetRectInput = -1;
    int m_blendTargetInput = -1;
    int m_frameInput = -1;
    int m_sampleSizeInput = -1;
    int m_fboInput = -1;
    int m_colorSpaceInput = -1;
    int m_sampleCount = 0;
    int m_colorSpace = 0;
    // What the last resolve drew with; a partial one needs all of it alike.
    struct Drawn
    {
        bool valid = false;
        unsigned fbo = 0;
        QRect viewport;
        QRectF target;
        int colorSpace = 0;
        int samples = 0;
        bool straightAlpha = false;
        bool operator==(const Drawn &other) const
        {
            return valid == other.valid && fbo == other.fbo && viewport == other.viewport && target == other.target
                   && colorSpace == other.colorSpace && samples == other.samples
                   && straightAlpha == other.straightAlpha;
        }
    };
    Drawn m_drawn;
    bool m_lastPartial = false;
    QSharedPointer<Oberline::Zel::DrawBuffers> m_quad;
    QSharedPointer<Oberline::Zel::ShaderProgram> m_program;
    // Every program built so far, by sample count and colour space.
    QHash<int, QSharedPointer<Oberline::Zel::ShaderProgram>> m_programs;
    QSharedPointer<Oberline::Zel::Texture> m_fallbackTexture;
};

} // namespace Canvas
} // namespace Hueloom
