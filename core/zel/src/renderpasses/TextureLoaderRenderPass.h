#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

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

    void start(RenderCallbacks *callbacks) override;

private:
    PassOwned<Texture> _texture;
    FreshOnCopy<QString> _path;
};

} // namespace Zel
} // namespace Oberline
