#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QMatrix4x4>
#include <QSharedPointer>
#include <QVector4D>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Morphological anti-aliasing of a finished frame (edge detection, blending
// weights, neighbourhood blending), alone (1x) or with the previous frame
// reprojected and mixed in (T2x, fed by the camera jitter's two sub-pixel
// offsets).
class SMAARenderPass : public RenderPassHelper
{
public:
    SMAARenderPass();

    // Uploads the area and search tables.
    void setup(RenderCallbacks *callbacks) override;
    void start(RenderCallbacks *callbacks) override;

    // Framebuffers and programs for the current mode, predication and transparency.
    void init();
    // Gives back the history and deletes the framebuffers and programs.
    void release();

private:
    Texture *velocityVectors(Texture *depth, const QMatrix4x4 &projection, const QMatrix4x4 &camera);
    Texture *edgeDetection(Texture *frame, Texture *stencil, Texture *predicate);
    Texture *blendingWeightCalculation(Texture *edges, Texture *stencil, const int &jitterIndex);
    void neighbourhoodBlending(Texture *colour, Texture *packedVelocity, Texture *frame, Texture *weights,
                               Texture *velocity);
    Texture *temporalResolve(Texture *current, Texture *previous, Texture *velocity, Texture *packedVelocity,
                             Texture *previousPackedVelocity);

    // Binds the step's framebuffer, program and quad; the caller attaches,
    // sets uniforms and draws through drawQuad.
    void drawQuad(ShaderProgram *program);
    void deleteTables();

    int _width = 64;
    int _height = 64;
    int _mode = 1;
    bool _transparency = false;
    bool _predication = false;
    QVector4D _metrics = QVector4D(1.0f / 64.0f, 1.0f / 64.0f, 64.0f, 64.0f);

    PassOwned<FramebufferObject> _edgesFramebuffer;
    PassOwned<FramebufferObject> _weightsFramebuffer;
    PassOwned<FramebufferObject> _blendingFramebuffer;
    PassOwned<FramebufferObject> _resolveFramebuffer;
    PassOwned<FramebufferObject> _velocityFramebuffer;

    PassOwned<Texture> _areaTexture;
    PassOwned<Texture> _searchTexture;

    PassOwned<ShaderProgram> _edgesProgram;
    PassOwned<ShaderProgram> _weightsProgram;
    PassOwned<ShaderProgram> _blendingProgram;
    PassOwned<ShaderProgram> _resolveProgram;
    PassOwned<ShaderProgram> _velocityProgram;

    PassQuad _quad;

    PassOwned<Texture, ReleasePoolReference> _previousColour;
    PassOwned<Texture, ReleasePoolReference> _previousPackedVelocity;
    FreshOnCopy<bool> _reset = true;
    QMatrix4x4 _previousViewProjection;
};

} // namespace Zel
} // namespace Oberline
