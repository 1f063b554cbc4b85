#pragma once

#include "renderer/opengl/Texture.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace OpenGL {

// A GL framebuffer whose attachments are ordinary textures of this layer, so
// what is rendered into it can be kept, cached and paged out like any other
// texture. While bound, its textures stay on the GPU.
class FramebufferObject : public QObject
{
public:
    enum Attachment
    {
        NoAttachment = 0,
        CombinedDepthStencil = 1,
        Depth = 2
    };

    FramebufferObject(const QString &name, const QSize &size, unsigned target);
    FramebufferObject(const QString &name, int width, int height, unsigned target);
    FramebufferObject(const QString &name, const QSize &size, Attachment attachment, unsigned target,
                      unsigned internalFormat);
    FramebufferObject(const QString &name, int width, int height, Attachment attachment, unsigned target,
                      unsigned internalFormat);
    ~FramebufferObject() override;

    bool bind();
    bool release();
    bool isBound() const { return bound; }

    void addDepthStencil(Attachment attachment);

    // Top row first; the flag only labels the image's format.
    QImage toImage(bool premultiplied);

    const Texture &texture() const { return mainTexture; }
    const Texture &depthStencilTexture() const { return depthTexture; }
    unsigned id() const { return framebufferId; }

    int width() const { return mainTexture.width(); }
    int height() const { return mainTexture.height(); }
    QSize size() const { return mainTexture.isNull() ? QSize() : QSize(width(), height()); }

private:
    void create(const QString &name, int width, int height, Attachment attachment, unsigned target,
                unsigned internalFormat);
    Texture createAttachment(const QString &name, int width, int height, Attachment attachment, unsigned target,
                             unsigned internalFormat);

    QString name;
    unsigned framebufferId = 0;
    Texture mainTexture;
    Texture depthTexture;
    bool bound = false;
};

} // namespace OpenGL
