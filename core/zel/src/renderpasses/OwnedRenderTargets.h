#pragma once

// Render targets a pass keeps for itself (outside the texture pool): remade when
// the viewport size changes, deleted with the pass.
#include <QPair>
#include <QString>
#include <QVector>

namespace Oberline {
namespace Zel {

class FramebufferObject;
class Texture;

// (fragment output name, GL internal format); pair i is colour attachment i.
using RenderTargetList = QVector<QPair<QString, unsigned>>;

// Deletes the textures at the list's attachment points (and the depth attachment
// when withDepth), then, for a size of at least 1 x 1, makes new ones of that
// size. The colour targets are allocated with the given data type. A zero size
// leaves the framebuffer without targets.
void remakeRenderTargets(FramebufferObject &framebuffer, const RenderTargetList &targets, bool withDepth, int width,
                         int height, unsigned colourDataType);
// Detaches and deletes every target texture of the framebuffer.
void deleteRenderTargets(FramebufferObject &framebuffer);
// Deletes the framebuffer with its target textures and leaves the pointer null; a null
// pointer is left alone.
void deleteTargetFramebuffer(FramebufferObject *&framebuffer);
// The texture at the attachment point, null when there is none (a zero-size target).
Texture *attachedTarget(const FramebufferObject &framebuffer, unsigned attachmentPoint);
// A 1 x 1 RGBA texture of (0, 0, 0, 0) for inputs that are missing; the caller owns it.
Texture *makeZeroTexture();

} // namespace Zel
} // namespace Oberline
