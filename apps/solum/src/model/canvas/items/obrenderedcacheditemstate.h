#pragma once

#include "model/canvas/items/obrendereditemstate.h"

#include <QImage>
#include <QList>
#include <QPainter>

#include <cstdint>

namespace OpenGL {
class FramebufferObject;
}

namespace Hueloom {
namespace Canvas {

// The base of states whose pixels the application draws itself, with a
// QPainter or with GL. Drawn textures are kept per (render matrix, quality)
// in a small least-recently-used cache until the subclass asks for a repaint.
class RenderedCachedItemState : public RenderedItemState
{
    Q_OBJECT

public:
    struct CachedTexture
    {
        QMatrix4x4 matrix;
        OutputQuality quality = 0;
        // What else the picture depends on beyond the matrix (the state's
        // colour overrides): two variations that differ there never share.
        std::uint64_t identity = 0;
        QImage image;
        OpenGL::Texture texture;
    };

    static const int kMaxCachedTextures = 10;
    static const int kMaxTextureSide = 8192;

    RenderedCachedItemState(RenderedItem *item, Variation *variation);
    RenderedCachedItemState(const RenderedCachedItemState &other, RenderedItem *item, Variation *variation);
    ~RenderedCachedItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    void releaseCachedContent() override;
    OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality) override;

    virtual void renderTexture(QPainter &painter, const QSize &texSize, OutputQuality quality);
    virtual bool renderTextureGL(OpenGL::FramebufferObject &fbo, const QMatrix4x4 &matrix, const QSize &texSize,
                                 OutputQuality quality);
    virtual bool renderWithQPainter() const;

    // From a texture size and the full matrix (texture pixels to output
    // pixels): the render matrix without translation, limited to
    // kMaxTextureSide on the longer side, the render size and the texture
    // matrix the renderer applies (composed onto the one passed in).
    static void calculateRenderMatrix(const QSize &texSize, const QMatrix4x4 &fullMatrix, QMatrix4x4 &renderMatrix,
                                      QSize &renderSize, QMatrix4x4 &textureMatrix);

    int cachedTextureCount() const;
    QList<CachedTexture> cachedTextures() const;

protected slots:
    virtual void requestRepaint();

protected:
    CachedTexture &getCachedTexture(const QMatrix4x4 &matrix, OutputQuality quality);
    // Anything besides the render matrix that changes the picture.
    virtual std::uint64_t renderIdentity() const { return 0; }

private:
    void clearCache();

    QList<CachedTexture> m_cache;
    bool m_rendering = false;
};

} // namespace Canvas
} // namespace Hueloom
