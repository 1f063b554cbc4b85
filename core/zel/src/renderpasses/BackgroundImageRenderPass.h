#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

#include <QString>

namespace Oberline {
namespace Zel {

// Puts a frame in front of two cross-faded background images; the floor
// material's pixels blend the frame with that background by a weight of their
// own. The images are read again whenever their paths change.
class BackgroundImageRenderPass : public OwnedGLRenderPass
{
public:
    BackgroundImageRenderPass();

    void setup(RenderCallbacks *callbacks) override;
    void start(RenderCallbacks *callbacks) override;
    void teardown(RenderCallbacks *callbacks) override;

private:
    Texture *_environment = nullptr;
    Texture *_fade = nullptr;
    QString _environmentPath;
    QString _fadePath;
};

} // namespace Zel
} // namespace Oberline
