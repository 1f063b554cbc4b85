#pragma once

// Handing pooled textures from a pass to its consumers: one reference per
// consumer goes with the output, the pass gives up its own.
#include <QVariant>

namespace Oberline {
namespace Zel {

class FramebufferObject;
class Texture;

// Takes the texture at the attachment point into the output, with one pooled
// reference per user, detaches it and drops the pass's own reference.
Texture *publishAttachment(FramebufferObject &framebuffer, unsigned attachmentPoint, QVariant &output, int users);
// Drops a consumer's reference on an input texture; harmless for textures outside the pool.
void releaseInputTexture(Texture *texture);

} // namespace Zel
} // namespace Oberline
