/*
 * Holds the state of a pass that keeps variance shadow maps for a set of lights: the projector
 * data it publishes, the GL textures and programs it owns, and the flags that record failed
 * program builds.
 */
#pragma once

#include "core/RenderPassHelper.h"
#include "gl/ShadowMapManager.h"
#include "renderpasses/PassOwned.h"

#include <QSet>
#include <QSize>
#include <QString>

#include <map>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class GLSLMacroProcessor;
class ShaderProgram;
class Texture;

// Variance shadow maps of all shadow-casting lights: the model drawn once per
// light projection into its layer of an array of depth moments, then filtered.
class ShadowMapRenderPass : public RenderPassHelper
{
public:
    // ShadowMapRenderPass2 gives no filter and box the same numbers, 0 and 3, so these values have
    // to stay as they are for a filter number to mean the same to both passes.
    enum FilterType
    {
        NoFilter = 0,
        GaussianFilter = 1,
        EdgeAwareGaussianFilter = 2,
        BoxFilter = 3
    };

    ShadowMapRenderPass();

    virtual void setInstanceDataPlanName(const QString &name);

    void start(RenderCallbacks *callbacks) override;
    void teardownContextData(RenderCallbacks *callbacks) override;

    // Refers to the pass's own member, so it must not be used after the pass is gone.
    const ShadowMapManager::RenderData &renderData() const { return _renderData; }

private:
    ShadowMapRenderPass(const ShadowMapRenderPass &) = delete;
    ShadowMapRenderPass &operator=(const ShadowMapRenderPass &) = delete;

    bool buildProgram();
    Texture *_gaussBlurShadowMapArray(const QSize &size, FilterType type, int passes);

    QString _planName = QStringLiteral("PeltoInstance");
    PassOwned<GLSLMacroProcessor> _macroProcessor;
    ShadowMapManager::RenderData _renderData;
    PassOwned<FramebufferObject> _framebuffer;
    PassOwned<Texture> _depthTexture;
    PassOwned<Texture> _momentArray;
    PassOwned<Texture> _blurTarget;
    PassOwned<ShaderProgram> _program;
    bool _programFailed = false;
    std::map<int, PassOwned<ShaderProgram>> _blurPrograms;
    QSet<int> _failedBlurPrograms;
    PassOwned<DrawBuffers> _blurQuad;
    // Starts at -1 so that "nothing made yet" differs from a count of 0 projections.
    int _layers = -1;
    QSize _size;
};

} // namespace Zel
} // namespace Oberline
