/*
 * Loads the passes' GLSL text and turns it into linked programs, with failures reported under the
 * calling pass's name. Sources come from the Qt resource tree through a cache that lasts as long
 * as the process; the other helpers work on a program or context the caller already has.
 */
#include "renderpasses/RenderPassShaders.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"

#include <QFile>
#include <QHash>

namespace Oberline {
namespace Zel {

QString renderPassSource(const QString &name)
{
    static QHash<QString, QString> sources;
    auto it = sources.constFind(name);
    if (it != sources.constEnd())
        return it.value();
    QFile file(QStringLiteral(":/ZelRenderPasses/GLSL/") + name);
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    else
        ZEL_LOG_CRITICAL("Missing render pass source %s", qPrintable(name));
    // A missing file is stored too, as an empty text, so its message is logged once per name and
    // not every frame.
    sources.insert(name, text);
    return text;
}

QString passThroughVertexSource()
{
    return renderPassSource(QStringLiteral("passthroughVS.glsl"));
}

QSharedPointer<DrawBuffers> fullscreenQuadFor(ShaderProgram *program)
{
    QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->fullscreenQuad();
    AutoBinder vaoBinder(quad->VAO().data());
    // The quad is shared by programs whose input locations may differ, so its arrays are matched
    // to the given program on each call.
    quad->VAO()->enableShaderProgramArrays(program);
    return quad;
}

void addDrawUniformTextureManager(ShaderProgram &program)
{
    const QString file = QStringLiteral("TextureManager.glslc");
    // A processor of the caller's keeps its own defines; the file then samples slot by slot.
    if (program.getMacroProcessor()) {
        program.addShaderFromFile(GL_FRAGMENT_SHADER, file);
        return;
    }
    GLSLMacroProcessor processor;
    processor.addDefine(QStringLiteral("ZEL_DRAW_UNIFORM_TEXTURE_TOKENS"), QStringLiteral("1"));
    program.setMacroProcessor(&processor);
    program.addShaderFromFile(GL_FRAGMENT_SHADER, file);
    // The processor is a local object, so the program must let go of it before this function
    // returns.
    program.setMacroProcessor(nullptr);
}

bool buildRenderPassProgram(ShaderProgram &program, const char *passName)
{
    // Linking is tried only after a successful compile, so the log printed belongs to the stage
    // that failed.
    if (!program.compile()) {
        ZEL_LOG_WARNING("%s: shader failed to compile:\n%s", passName, qPrintable(program.log()));
        return false;
    }
    if (!program.link()) {
        ZEL_LOG_WARNING("%s: shader failed to link:\n%s", passName, qPrintable(program.log()));
        return false;
    }
    return true;
}

InstanceDataPlan *requireInstanceDataPlan(const char *name, const char *passName)
{
    InstanceDataPlan *plan = InstanceDataRegistry::Instance().getPlan(QString::fromLatin1(name));
    if (!plan)
        ZEL_LOG_CRITICAL("%s: instance-data plan \"%s\" is not registered; load ZelModel first", passName, name);
    return plan;
}

} // namespace Zel
} // namespace Oberline
