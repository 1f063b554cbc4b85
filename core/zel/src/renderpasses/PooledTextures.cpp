/*
 * Moves pool references along with textures as they pass from one pass to the next.
 */
#include "renderpasses/PooledTextures.h"

#include "gl/FramebufferObject.h"
#include "gl/TextureManager.h"
#include "renderpasses/PortValues.h"

namespace Oberline {
namespace Zel {

Texture *publishAttachment(FramebufferObject &framebuffer, unsigned attachmentPoint, QVariant &output, int users)
{
    Texture *texture = framebuffer.attachment(attachmentPoint);
    output = texture ? textureValue(texture) : QVariant();
    if (!texture)
        return nullptr;
    TextureManager &manager = TextureManager::Instance();
    // The users' references come first, so the count cannot reach zero in between. With one
    // reference held and two users it goes 1, 3, 2.
    manager.addTempTextureRef(texture, users);
    framebuffer.detach(attachmentPoint);
    manager.releaseTempTextureRef(texture, 1);
    return texture;
}

void releaseInputTexture(Texture *texture)
{
    if (texture)
        TextureManager::Instance().releaseTempTextureRef(texture, 1);
}

} // namespace Zel
} // namespace Oberline
