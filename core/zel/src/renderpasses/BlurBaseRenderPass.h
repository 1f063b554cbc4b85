#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QSharedPointer>
#include <QString>
#include <QVector2D>
#include <QVector>

#include <functional>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// What the separable Gaussian blurs share: the radius, the kernel merged into
// pairs of taps so one linear fetch serves two, the sample count the shaders are
// built with, and the drawing of one blur direction. It draws nothing itself.
class BlurBaseRenderPass : public RenderPassHelper
{
public:
    BlurBaseRenderPass(float stencilMask, float blurRadius, float kernelExtent);

    const QVector<float> &blurWeights() const { return _weights; }
    const QVector<float> &blurOffsets() const { return _offsets; }

protected:
    void calculateBlurWeights();
    // A new program the caller owns, with SAMPLES_COUNT (and STENCIL_MASK when switched on).
    ShaderProgram *makeShaderProgram(const QString &fragmentSource) const;
    QString getBaseVertexShaderSource() const;
    QString getBaseFragmentShaderSource() const;
    // A fragment source of the library with the blur function spliced in.
    static QString blurSource(const QString &name);

    // One full-screen draw into target: the common state, the blurred texture
    // filtered linearly and clamped, the kernel uniforms, then `uniforms`.
    void drawInto(ShaderProgram *program, Texture *target, Texture *depthStencil, Texture *blurred,
                  const QVector2D &step, const std::function<void(ShaderProgram *)> &uniforms);
    void prepareFramebuffer();

    // A 1 x 1 transparent black pooled texture standing in for a missing frame;
    // the caller holds its one reference.
    static Texture *transparentTexel();
    // Ends a frame before any drawing: publishes `handedOn` (or nothing) to the
    // output's users and gives both input frames back.
    void endFrameEarly(Texture *handedOn, Texture *normal, Texture *blur);

    PassOwned<FramebufferObject> _framebuffer;
    PassOwned<ShaderProgram> _blurProgram;
    PassQuad _quad;
    FreshOnCopy<float> _blurRadius = 0.0f;
    float _kernelExtent = 3.0f;
    float _stencilMask = 0.0f;
    QVector<float> _weights;
    QVector<float> _offsets;
    QString _samplesCountDefine = QStringLiteral("SAMPLES_COUNT");
};

} // namespace Zel
} // namespace Oberline
