#pragma once

#include "renderer/canvas/obrendermanager.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <memory>

namespace Oberline {
namespace Zel {
class FramebufferObject;
class Texture;
} // namespace Zel
} // namespace Oberline

namespace Hueloom {
namespace Canvas {

// Renders a sheet, in one or more of its variations, into images in memory:
// the target pass draws into an RGBA8 texture of the image size, which is
// read back after every frame.
class ImageRenderManager : public RenderManager
{
public:
    explicit ImageRenderManager(const QSize &size);
    ~ImageRenderManager() override;

    void initialize();
    void release();
    void changeImageSize(const QSize &size);
    QSize imageSize() const { return m_imageSize; }

    void synchronize() override;
    QImage renderImage();
    QList<QImage> renderImages();
    QImage fullRenderImage();
    QList<QImage> fullRenderImages();

    quint64 reservedGpuBytes() const { return m_reservedGpuBytes; }

private:
    void updateTargetRectAndViewport();
    void initializeTargetFBO();
    Oberline::Zel::Texture *initializeTargetTexture();
    void destroyTargetTexture();
    QImage fetchOutputTexture() const;
    QSize owningSheetSize() const;

    QSize m_imageSize;
    std::unique_ptr<Oberline::Zel::FramebufferObject> m_targetFramebuffer;
    quint64 m_reservedGpuBytes = 0;
};

} // namespace Canvas
} // namespace Hueloom
