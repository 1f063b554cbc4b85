/*
 * Renders two lookup textures for image based lighting on the GPU: an environment map with a
 * rougher version in each mip level, and a table of precomputed BRDF terms. Both builders follow
 * the same path: they compile a program for the shading model, allocate a float texture, draw a
 * fullscreen quad into it through a framebuffer, and mark it read-only. They need a current OpenGL
 * context and change its state while they work, putting the viewport back at the end. The caller
 * receives the new texture, or null if the program cannot be built.
 */
#include "gl/ImageBasedLighting.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"

#include <memory>

namespace Oberline {
namespace Zel {

namespace {

// Compiles and links the renderer's program with ZEL_BRDF set; null on failure.
ShaderProgram *buildProgram(const char *vertexFile, const char *fragmentFile, ShadingModel model, const char *what)
{
    // The processor lives only in this function, so the program's pointer to it is reset before
    // returning. It has to be set while the sources are added, for ZEL_BRDF to reach them.
    GLSLMacroProcessor processor;
    processor.addDefine(QStringLiteral("ZEL_BRDF"), QString::number(int(model)));
    auto *program = new ShaderProgram(nullptr);
    program->setMacroProcessor(&processor);
    // Output locations take effect at link time, so they are set before link().
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShaderFromFile(GL_VERTEX_SHADER, QString::fromLatin1(vertexFile));
    // Both files go into the fragment stage and are linked together, so the second can call
    // functions of the first.
    program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("ImportanceSample.glslc"));
    program->addShaderFromFile(GL_FRAGMENT_SHADER, QString::fromLatin1(fragmentFile));
    program->setMacroProcessor(nullptr);
    if (!program->compile()) {
        ZEL_LOG_WARNING("%s shader program failed to compile", what);
        delete program;
        return nullptr;
    }
    if (!program->link()) {
        ZEL_LOG_WARNING("%s shader program failed to link", what);
        delete program;
        return nullptr;
    }
    return program;
}

} // namespace

// Counts levels until the shorter side reaches 1, not the longer one: 1024 x 512 gives 10, the
// last being 2 x 1. A size of 1 or less on either side gives 1.
int MaxLODLevel(int width, int height)
{
    int levels = 1;
    while (width > 1 && height > 1) {
        width >>= 1;
        height >>= 1;
        ++levels;
    }
    return levels;
}

Texture *CreatePrefilteredLatLongEnvMap(Texture *source, int width, int height, unsigned int numSamples,
                                        ShadingModel model)
{
    if (!source)
        return nullptr;
    GLint viewport[4] = {};
    // Saved because each level below sets its own viewport. The early exits come before the first
    // change, so they have nothing to restore.
    zgl::glGetIntegerv(GL_VIEWPORT, viewport);
    std::unique_ptr<ShaderProgram> program(
        buildProgram("prefilteredEnvMapVS.glslc", "prefilteredEnvMapFS.glslc", model, "prefilteredEnvMap"));
    if (!program)
        return nullptr;
    // Declared after the program, so it is destroyed first and unbinds while the program still
    // exists.
    AutoBinder programBinder(program.get());

    const int levels = MaxLODLevel(width, height);
    auto *output = new Texture(GL_TEXTURE_2D, GL_RGBA16F, width, height, 0, nullptr);
    {
        AutoBinder binder(output);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Only storage is needed here: the null upload allocates level 0 and glGenerateMipmap()
        // the smaller ones, so that each can be attached as a render target.
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        zgl::glGenerateMipmap(GL_TEXTURE_2D);
    }
    {
        FramebufferObject framebuffer(nullptr);
        AutoBinder framebufferBinder(&framebuffer);
        QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->newFullscreenQuad();
        {
            AutoBinder vaoBinder(quad->VAO().data());
            // Connects the quad's vertex arrays to this program's attributes, which needs the
            // quad's VAO bound.
            quad->VAO()->enableShaderProgramArrays(program.get());
        }
        AutoBinder quadBinder(quad.data());
        AutoBinder sourceBinder(source);
        // The sampler uniform takes the unit of the source, which stays bound for all the draws.
        program->setUniform(QStringLiteral("u_SamplerEnvMap"), QVariant(source->unit()));
        program->setUniform(program->getUniformLocation(QStringLiteral("u_NumSamples")), numSamples);
        const int roughnessLocation = program->getUniformLocation(QStringLiteral("u_Roughness"));

        zgl::glDisable(GL_BLEND);
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glDepthMask(GL_FALSE);
        zgl::glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
        for (int level = 0; level < levels; ++level) {
            // The viewport has to match the attached level, or the quad would cover the wrong part
            // of it.
            zgl::glViewport(0, 0, qMax(1, width >> level), qMax(1, height >> level));
            // A single level is the sharp one.
            const float roughness = levels > 1 ? float(level) / float(levels - 1) : 0.0f;
            framebuffer.attach(output, GL_COLOR_ATTACHMENT0, level);
            framebuffer.setDrawBuffers();
            zgl::glClear(GL_COLOR_BUFFER_BIT);
            // The location is -1 when the linked program has no active uniform of that name.
            if (roughnessLocation >= 0)
                program->setUniform(roughnessLocation, QVariant(roughness));
            quad->draw(program.get());
            zgl::glFlush();
            framebuffer.detach(GL_COLOR_ATTACHMENT0);
        }
        // Depth writes must be on again, or later passes could neither write nor clear depth.
        zgl::glDepthMask(GL_TRUE);
        zgl::glEnable(GL_DEPTH_TEST);
    }
    {
        AutoBinder binder(output);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Longitude runs round the full circle, so S repeats to hide the seam; latitude ends at
        // the poles, so T is clamped.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, 0);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, levels - 1);
        // Ends the chain at the last level rendered. For 1024 x 512 the 1 x 1 level, which
        // glGenerateMipmap() also made, is left out, as no roughness was drawn into it.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    output->setReadOnly();
    zgl::glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return output;
}

// Needs no source picture: the table depends on the shading model, its size and numLODLevels,
// which is passed to the shader. The sample count is fixed at 1024.
Texture *CreatePreintegratedBRDFTable(int width, int height, unsigned int numLODLevels, ShadingModel model)
{
    GLint viewport[4] = {};
    zgl::glGetIntegerv(GL_VIEWPORT, viewport);
    std::unique_ptr<ShaderProgram> program(buildProgram(
        "preintegratedBRDFTableVS.glslc", "preintegratedBRDFTableFS.glslc", model, "preintegratedBRDFTable"));
    if (!program)
        return nullptr;
    AutoBinder programBinder(program.get());

    auto *output = new Texture(GL_TEXTURE_2D, GL_RGB16F, width, height, 0, nullptr);
    {
        AutoBinder binder(output);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // With a single level the texture is complete without mipmaps.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, width, height, 0, GL_RGB, GL_FLOAT, nullptr);
    }
    {
        FramebufferObject framebuffer(nullptr);
        AutoBinder framebufferBinder(&framebuffer);
        QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->newFullscreenQuad();
        {
            AutoBinder vaoBinder(quad->VAO().data());
            quad->VAO()->enableShaderProgramArrays(program.get());
        }
        AutoBinder quadBinder(quad.data());
        program->setUniform(program->getUniformLocation(QStringLiteral("u_NumSamples")), 1024u);
        program->setUniform(program->getUniformLocation(QStringLiteral("u_NumLODLevels")), numLODLevels);
        zgl::glDisable(GL_BLEND);
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glDepthMask(GL_FALSE);
        zgl::glViewport(0, 0, width, height);
        framebuffer.attach(output, GL_COLOR_ATTACHMENT0, 0);
        framebuffer.setDrawBuffers();
        quad->draw(program.get());
        zgl::glFlush();
        framebuffer.detach(GL_COLOR_ATTACHMENT0);
        zgl::glDepthMask(GL_TRUE);
        zgl::glEnable(GL_DEPTH_TEST);
    }
    {
        AutoBinder binder(output);
        // Clamped on both axes, so that linear filtering at one edge of the table does not mix in
        // values from the opposite edge.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Comes last, after the drawing and the parameter changes are done.
    output->setReadOnly();
    zgl::glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return output;
}

} // namespace Zel
} // namespace Oberline
