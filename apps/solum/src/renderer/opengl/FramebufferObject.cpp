/*
 * Builds a framebuffer around a colour texture, with an optional depth texture added later, and
 * reads its pixels back as an image. The constructors all end in create(), which makes the
 * framebuffer and hands the texture work to createAttachment(); addDepthStencil() uses the same
 * path. bind() and release() keep the GPU locks of both textures in step with the GL binding, and
 * the bound flag tells toImage() and the destructor whether a release is due.
 */
#include "renderer/opengl/FramebufferObject.h"

#include "renderer/opengl/GLFunctions.h"

namespace OpenGL {

namespace {

// NoAttachment stands for the colour texture, which is why it maps to colour attachment 0. A value
// outside the enum gives false and leaves point untouched.
bool attachmentPoint(FramebufferObject::Attachment attachment, GLenum &point)
{
    switch (attachment) {
    case FramebufferObject::NoAttachment:
        point = GL_COLOR_ATTACHMENT0;
        return true;
    case FramebufferObject::CombinedDepthStencil:
        point = GL_DEPTH_STENCIL_ATTACHMENT;
        return true;
    case FramebufferObject::Depth:
        point = GL_DEPTH_ATTACHMENT;
        return true;
    }
    return false;
}

} // namespace

FramebufferObject::FramebufferObject(const QString &name, const QSize &size, unsigned target)
    : FramebufferObject(name, size.width(), size.height(), NoAttachment, target, GL_RGBA8)
{
}

FramebufferObject::FramebufferObject(const QString &name, int width, int height, unsigned target)
    : FramebufferObject(name, width, height, NoAttachment, target, GL_RGBA8)
{
}

FramebufferObject::FramebufferObject(const QString &name, const QSize &size, Attachment attachment, unsigned target,
                                     unsigned internalFormat)
    : FramebufferObject(name, size.width(), size.height(), attachment, target, internalFormat)
{
}

FramebufferObject::FramebufferObject(const QString &name, int width, int height, Attachment attachment, unsigned target,
                                     unsigned internalFormat)
    : name(name)
{
    create(name, width, height, attachment, target, internalFormat);
}

FramebufferObject::~FramebufferObject()
{
    // A framebuffer destroyed while bound gives its GPU locks back, so its
    // textures become evictable again.
    if (bound)
        release();
    if (framebufferId != 0) {
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
            gl->glDeleteFramebuffers(1, &framebufferId);
    }
}

void FramebufferObject::create(const QString &name, int width, int height, Attachment attachment, unsigned target,
                               unsigned internalFormat)
{
    // The framebuffer name has to exist first, because createAttachment() attaches the texture to
    // framebufferId.
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glGenFramebuffers(1, &framebufferId);
    mainTexture = createAttachment(name, width, height, attachment, target, internalFormat);
}

Texture FramebufferObject::createAttachment(const QString &name, int width, int height, Attachment attachment,
                                            unsigned target, unsigned internalFormat)
{
    GLenum point = 0;
    if (!attachmentPoint(attachment, point))
        return Texture();
    // The attachment number keeps the textures of one framebuffer apart: the name "tile" gives
    // FBO:tile_0 for colour and FBO:tile_1 for combined depth and stencil.
    const QString textureName = QStringLiteral("FBO:") + name + QLatin1Char('_') + QString::number(int(attachment));
    Texture texture(textureName, width, height, 1, internalFormat, 0);
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    texture.bind(0, GL_LINEAR);
    if (gl) {
        gl->glTexParameterf(target, GL_TEXTURE_MIN_FILTER, GLfloat(GL_NEAREST));
        gl->glTexParameterf(target, GL_TEXTURE_MAG_FILTER, GLfloat(GL_NEAREST));
        gl->glTexParameterf(target, GL_TEXTURE_WRAP_S, GLfloat(GL_CLAMP_TO_EDGE));
        gl->glTexParameterf(target, GL_TEXTURE_WRAP_T, GLfloat(GL_CLAMP_TO_EDGE));
        // The null pointer allocates storage without uploading pixels, so the contents are
        // undefined until something is cleared or drawn.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, texture.format(), texture.type(),
                         nullptr);
    }
    texture.unbind(0, true);
    if (gl) {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, point, target, texture.textureID(), 0);
        // Framebuffer 0 is bound from here on, whichever one was bound before the call.
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return texture;
}

void FramebufferObject::addDepthStencil(Attachment attachment)
{
    // The format has to match the attachment point. NoAttachment is ignored, since the colour
    // texture comes from the constructor.
    unsigned internalFormat = 0;
    if (attachment == CombinedDepthStencil)
        internalFormat = GL_DEPTH24_STENCIL8;
    else if (attachment == Depth)
        internalFormat = GL_DEPTH_COMPONENT24;
    else
        return;
    depthTexture = createAttachment(name, width(), height(), attachment, GL_TEXTURE_2D, internalFormat);
}

// Both textures are locked before GL targets them, so neither leaves the GPU while it is drawn
// into. release() gives these locks back.
bool FramebufferObject::bind()
{
    bound = true;
    if (!mainTexture.isNull())
        mainTexture.lockInGpu();
    if (!depthTexture.isNull())
        depthTexture.lockInGpu();
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebufferId);
    return true;
}

// Undoes bind() in reverse: GL lets go of the framebuffer before its textures may leave the GPU.
bool FramebufferObject::release()
{
    bound = false;
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!depthTexture.isNull())
        depthTexture.unlockInGpu(true);
    if (!mainTexture.isNull())
        mainTexture.unlockInGpu(true);
    return true;
}

QImage FramebufferObject::toImage(bool premultiplied)
{
    // A framebuffer that is already bound stays bound, so reading in the middle of rendering does
    // not end the caller's binding.
    const bool wasBound = bound;
    if (!wasBound)
        bind();
    const int w = width();
    const int h = height();
    QImage image(w, h, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    // A zero size makes a null QImage, which has no pixels to read into.
    if (!image.isNull()) {
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        }
        Texture::convertFromGLImage(image, w, h, true, true);
    }
    if (!wasBound)
        release();
    return image;
}

} // namespace OpenGL
