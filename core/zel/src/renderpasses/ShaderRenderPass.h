#pragma once

#include "core/RenderPassHelper.h"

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
    ShaderRenderPass(const ShaderRenderPass &other);
    ShaderRenderPass &operator=(const ShaderRenderPass &other);
    ~ShaderRenderPass() override;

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
    ShaderProgram *_program = nullptr;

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
    FramebufferObject *_framebuffer = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    Texture *_transparent = nullptr;
    unsigned int _width = 0;
    unsigned int _height = 0;
    QList<int> _textureInputs;
    QList<int> _textureOutputs;
    QList<QByteArray> _uniformNames;
    int _geometryInput = -1;
    // Set once the first frame has tried to build the program; a failed build is
    // not retried and every later frame reports it.
    bool _programBuilt = false;
    bool _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
