#pragma once

#include "core/RenderPassHelper.h"
#include "gl/ShadowMapManager.h"

#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>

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
    ~ShadowMapRenderPass2() override;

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

    QString _planName = QStringLiteral("PeltoInstance");
    GLSLMacroProcessor *_macroProcessor = nullptr;
    ShadowMapManager::RenderData _renderData;
    FramebufferObject *_renderFramebuffer = nullptr;
    FramebufferObject *_blurFramebuffer = nullptr;
    Texture *_depthArray = nullptr;
    Texture *_momentArray = nullptr;
    Texture *_blurTarget = nullptr;
    ShaderProgram *_program = nullptr;
    bool _programFailed = false;
    QMap<int, ShaderProgram *> _blurPrograms;
    QSet<int> _failedBlurPrograms;
    DrawBuffers *_points = nullptr;
    int _layers = -1;
    QSize _size;
    // What the last drawing frame produced, handed on until the next one.
    Texture *_result = nullptr;
};

} // namespace Zel
} // namespace Oberline
