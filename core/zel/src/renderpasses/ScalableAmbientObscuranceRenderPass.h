#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// Screen-space ambient obscurance (scalable ambient obscurance): a visibility
// image, 1 where nothing nearby hides a pixel. Positions and normals come from
// their textures when connected and are reconstructed otherwise. Its shader
// needs GLSL 4.00; on a context without it the frame fails with the log.
class ScalableAmbientObscuranceRenderPass : public OwnedGLRenderPass
{
public:
    enum NormalProcessing
    {
        NormalsTransposeInverse = 0,
        NormalsScreenSpace = 1
    };

    ScalableAmbientObscuranceRenderPass();

    void setNormalProcessing(NormalProcessing processing);

    void start(RenderCallbacks *callbacks) override;

private:
    void buildProgram(bool hasNormals, bool hasPositions);

    NormalProcessing _normalProcessing = NormalsTransposeInverse;
};

} // namespace Zel
} // namespace Oberline
