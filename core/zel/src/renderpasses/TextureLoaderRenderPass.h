#pragma once

#include "core/RenderPassHelper.h"

#include <QString>

namespace Oberline {
namespace Zel {

class Texture;

// Loads an image file into a texture of its own, again only when the path
// changes; a file that cannot be read gives opaque white.
class TextureLoaderRenderPass : public RenderPassHelper
{
public:
    TextureLoaderRenderPass();
    TextureLoaderRenderPass(const TextureLoaderRenderPass &other);
    TextureLoaderRenderPass &operator=(const TextureLoaderRenderPass &other);
    ~TextureLoaderRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    Texture *_texture = nullptr;
    QString _path;
};

} // namespace Zel
} // namespace Oberline
