/*
 * Creates, replaces and deletes the textures attached to a framebuffer that a pass owns. A texture
 * is detached before it is deleted, so the framebuffer does not keep a pointer to it.
 */
#include "renderpasses/OwnedRenderTargets.h"

#include "gl/AutoBinder.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"

namespace Oberline {
namespace Zel {

namespace {

void remakeOne(FramebufferObject &framebuffer, unsigned attachmentPoint, unsigned internalFormat, int width, int height,
               unsigned dataFormat, unsigned dataType)
{
    if (framebuffer.hasAttachment(attachmentPoint))
        delete framebuffer.detach(attachmentPoint);
    // The old texture is already gone here, so an empty size such as 0 x 600 leaves the attachment
    // point bare.
    if (width < 1 || height < 1)
        return;
    auto *texture = new Texture(GL_TEXTURE_2D, int(internalFormat), width, height, 0, nullptr);
    {
        AutoBinder binder(texture);
        // Only mipmap level 0 is allocated. GL's default minifying filter expects a full mipmap
        // chain and would leave the texture incomplete.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // The null data pointer allocates storage without uploading, so the contents are undefined
        // until the first clear or draw.
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, dataFormat, dataType, nullptr);
    }
    framebuffer.attach(texture, attachmentPoint, 0);
}

} // namespace

void remakeRenderTargets(FramebufferObject &framebuffer, const RenderTargetList &targets, bool withDepth, int width,
                         int height, unsigned colourDataType)
{
    // Attachments outside the request are left as they are: a shorter list keeps the surplus
    // colour targets, and withDepth false keeps an existing depth target.
    AutoBinder binder(&framebuffer);
    for (int i = 0; i < targets.size(); ++i)
        remakeOne(framebuffer, GL_COLOR_ATTACHMENT0 + unsigned(i), targets[i].second, width, height, GL_BGRA,
                  colourDataType);
    if (withDepth)
        remakeOne(framebuffer, GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT32F, width, height, GL_DEPTH_COMPONENT, GL_FLOAT);
}

void deleteRenderTargets(FramebufferObject &framebuffer)
{
    const bool bound = framebuffer.bind();
    for (unsigned point : framebuffer.attachmentPoints())
        delete framebuffer.detach(point);
    if (bound)
        framebuffer.unbind();
}

void deleteTargetFramebuffer(FramebufferObject *&framebuffer)
{
    if (!framebuffer)
        return;
    deleteRenderTargets(*framebuffer);
    delete framebuffer;
    framebuffer = nullptr;
}

Texture *attachedTarget(const FramebufferObject &framebuffer, unsigned attachmentPoint)
{
    return framebuffer.hasAttachment(attachmentPoint) ? framebuffer.attachment(attachmentPoint) : nullptr;
}

Texture *makeZeroTexture()
{
    auto *texture = new Texture(GL_TEXTURE_2D, GL_RGBA, 1, 1, 0, nullptr);
    AutoBinder binder(texture);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // All four bytes are equal, so the BGRA upload order makes no difference to the RGBA texture.
    const unsigned char zero[4] = {0, 0, 0, 0};
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, zero);
    return texture;
}

} // namespace Zel
} // namespace Oberline
