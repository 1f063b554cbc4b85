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

// Variance shadow maps of all shadow-casting lights, one layer of an array
// texture per light projection, drawing up to four layers per draw call through
// a geometry shader. It redraws only when told the scene changed (or when its
// GL objects had to be made), and hands on the same result until it redraws.
class ShadowMapRenderPass2 : public RenderPassHelper
{
public:
    enum FilterType
    {
        NoFilter = 0,
        BoxFilter = 3
    };

    ShadowMapRenderPass2();

    virtual void setInstanceDataPlanName(const QString &name);

    void start(RenderCallbacks *callbacks) override;
    void teardownContextData(RenderCallbacks *callbacks) override;

    const ShadowMapManager::RenderData &renderData() const { return _renderData; }

private:
    ShadowMapRenderPass2(const ShadowMapRenderPass2 &) = delete;
    ShadowMapRenderPass2 &operator=(const ShadowMapRenderPass2 &) = delete;

    bool buildProgram();
    void deleteArrays();
    Texture *_blurShadowMapArray(const QSize &size, FilterType type);

    // The arrays attached to the framebuffers are the pass's own, deleted on their own.
    struct DeleteDetached
    {
        static void release(FramebufferObject *framebuffer);
    };

    QString _planName = QStringLiteral("PeltoInstance");
    PassOwned<GLSLMacroProcessor> _macroProcessor;
    ShadowMapManager::RenderData _renderData;
    PassOwned<FramebufferObject, DeleteDetached> _renderFramebuffer;
    PassOwned<FramebufferObject, DeleteDetached> _blurFramebuffer;
    PassOwned<Texture> _depthArray;
    PassOwned<Texture> _momentArray;
    PassOwned<Texture> _blurTarget;
    PassOwned<ShaderProgram> _program;
    bool _programFailed = false;
    std::map<int, PassOwned<ShaderProgram>> _blurPrograms;
    QSet<int> _failedBlurPrograms;
    PassOwned<DrawBuffers> _points;
    int _layers = -1;
    QSize _size;
    // What the last drawing frame produced, handed on until the next one.
    Texture *_result = nullptr;
};

} // namespace Zel
} // namespace Oberline
