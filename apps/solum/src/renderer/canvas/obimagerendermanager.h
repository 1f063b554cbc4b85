#pragma once

#include "renderer/canvas/obrendermanager.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <deque>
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

// Renders a sheet, in one or more of its variations, into images in memory:
// the target pass draws into an RGBA texture of the image size, which is
// read back after every frame. At 8 bits a channel the images are ARGB32, at
// 16 bits RGBA64; both hold straight alpha.
class ImageRenderManager : public RenderManager
{
public:
    explicit ImageRenderManager(const QSize &size);
    ~ImageRenderManager() override;

    void initialize();
    void release();
    void changeImageSize(const QSize &size);
    QSize imageSize() const { return m_imageSize; }
    // 8 (the default) or 16 bits a channel; other values mean 8.
    void setOutputBitDepth(int bits);
    int outputBitDepth() const { return m_bitDepth; }

    void synchronize() override;
    QImage renderImage();
    // renderImage in two halves: queueImage draws the frame and copies it
    // aside without waiting for the drawing, so the caller can prepare the
    // next frame while this one is still being drawn; takeImage reads back the
    // oldest queued frame, waiting for it. Frames come back in queue order,
    // each at the size and depth it was drawn with. A frame of more than
    // kLargestCopiedFrameBytes is not copied (queueImage answers false) and
    // must be taken before the next one is drawn.
    static constexpr quint64 kLargestCopiedFrameBytes = quint64(64) << 20;
    bool queueImage();
    QImage takeImage();
    int queuedImages() const { return int(m_queuedCopies.size()); }
    QList<QImage> renderImages();
    QImage fullRenderImage();
    QList<QImage> fullRenderImages();

    quint64 reservedGpuBytes() const { return m_reservedGpuBytes; }

private:
    void updateTargetRectAndViewport();
    void initializeTargetFBO();
    Oberline::Zel::Texture *initializeTargetTexture();
    void destroyTargetTexture();
    void recreateTargetTexture();
    QImage fetchOutputTexture() const;
    QSize owningSheetSize() const;
    // A frame copied into a texture of its own, to be read back later.
    struct ReadBack
    {
        unsigned int texture = 0;
        unsigned int framebuffer = 0;
        QSize size;
        bool wide = false;
        bool direct = false; // read from the target, not copied
        quint64 bytes = 0;
    };
    void deleteCopy(const ReadBack &copy);
    void releaseCopies();

    std::deque<ReadBack> m_queuedCopies;
    std::vector<ReadBack> m_spareCopies;

    QSize m_imageSize;
    std::unique_ptr<Oberline::Zel::FramebufferObject> m_targetFramebuffer;
    quint64 m_reservedGpuBytes = 0;
    int m_bitDepth = 8;
};

} // namespace Canvas
} // namespace Hueloom
