#pragma once

#include "model/canvas/items/oboutputquality.h"

#include <QString>
#include <memory>

namespace Oberline {
namespace Zel {
class DrawBuffers;
class ShaderProgram;
} // namespace Zel
} // namespace Oberline

namespace Hueloom {
namespace Canvas {

class CanvasRenderPass;
struct RenderNode;

// Draws one render node with the program of its kind and the blend state of
// its blend mode.
class CanvasNodeDrawer
{
public:
    explicit CanvasNodeDrawer(CanvasRenderPass *pass);
    ~CanvasNodeDrawer();

    void createPrograms();
    void createBuffers();
    void release();

    void drawNode(RenderNode &node);
    static void applyBlendMode(int blendMode);

    // GLSL sources of the programs, for tests and for the other passes.
    static QString colorFunctions(bool fromSRgb, bool toSRgb);
    static QString texturedVertexSource();
    // Without `resamples`, the program for textures drawn one texel to a
    // pixel: it only reads them; without `decodes`, the one for textures
    // that hold no sRGB codes.
    static QString imageFragmentSource(bool resamples = true, bool decodes = true);
    // The resampling program for one kind of texture: sRGB codes decoded or
    // not, texels premultiplied or straight, mipmaps read or not.
    static QString scaledImageFragmentSource(bool decodes, bool texelsPremultiplied, bool mipmaps);
    static QString textFragmentSource();

    // Whether a texture of w x h texels drawn through the node's matrices needs
    // resampling, and its on-screen size (nearest integers).
    struct Sizing
    {
        int screenWidth = 0;
        int screenHeight = 0;
        bool turned = false;
    };
    static Sizing screenSizing(const RenderNode &node, int w, int h);
    // Whether drawing the node may sample its texture's mipmaps: only an
    // image drawn off one texel per pixel does (any node, when in doubt).
    bool readsMipmaps(const RenderNode &node) const;

    OutputQuality outputQuality = OutputQualityDraft;

    Oberline::Zel::ShaderProgram *program(int kind) const;

private:
    Oberline::Zel::ShaderProgram *scaledImageProgram(bool decodes, bool texelsPremultiplied, bool mipmaps);

    CanvasRenderPass *m_pass;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_imageProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_scaledImagePrograms[8];
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_oneToOneImageProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_oneToOneLinearImageProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_textProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_invalidProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_loadingProgram;
    std::unique_ptr<Oberline::Zel::DrawBuffers> m_quadBuffers;
    std::unique_ptr<Oberline::Zel::DrawBuffers> m_crossBuffers;
};

} // namespace Canvas
} // namespace Hueloom
