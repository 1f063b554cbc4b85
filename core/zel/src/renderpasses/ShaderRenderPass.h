#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// A pass whose shader stages and ports are given at run time. Ports map onto the
// shader by name: "Zel_ZelTexture*_X" inputs are samplers u_X, outputs are
// fragment outputs o_X on pooled RGBA textures, a "Zel_ZelDrawBuffers*_" input is
// drawn instead of the full-screen quad, and other inputs set the uniform of
// their own name.
class ShaderRenderPass : public RenderPassHelper
{
public:
    enum BlendMode
    {
        NoBlend = 0,
        // Premultiplied "over": src + dst * (1 - src alpha).
        Over = 1,
        Additive = 2
    };

    ShaderRenderPass();

    void setVertexShaderSource(const QString &source);
    void setFragmentShaderSource(const QString &source);
    void setGeometryShaderSource(const QString &source);
    void setTessellationControlShaderSource(const QString &source);
    void setTessellationEvaluationShaderSource(const QString &source);
    void setBlend(BlendMode mode);
    void setClear(bool clear);

    void start(RenderCallbacks *callbacks) override;
    virtual void setUniforms();

protected:
    PassOwned<ShaderProgram> _program;

private:
    void buildTables();
    bool buildProgram();

    QString _vertexSource;
    QString _fragmentSource;
    QString _geometrySource;
    QString _tessControlSource;
    QString _tessEvaluationSource;
    bool _clear = true;
    BlendMode _blend = NoBlend;
    PassOwned<FramebufferObject> _framebuffer;
    PassQuad _quad;
    Texture *_transparent = nullptr;
    FreshOnCopy<unsigned int> _width = 0;
    FreshOnCopy<unsigned int> _height = 0;
    FreshOnCopy<QList<int>> _textureInputs;
    FreshOnCopy<QList<int>> _textureOutputs;
    FreshOnCopy<QList<QByteArray>> _uniformNames;
    FreshOnCopy<int> _geometryInput = -1;
    // Set once the first frame has tried to build the program; a failed build is
    // not retried and every later frame reports it.
    FreshOnCopy<bool> _programBuilt = false;
    FreshOnCopy<bool> _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
