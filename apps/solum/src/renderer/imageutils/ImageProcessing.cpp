/*
 * Runs a texture through a subclass's shader into an offscreen framebuffer and returns the pixels
 * as an image. process drives the pass: the program is created on first use and kept, and
 * prepareParameters runs once program and texture are bound, so overrides can set uniforms there.
 */
#include "renderer/imageutils/ImageProcessing.h"

#include "renderer/opengl/GLFunctions.h"

#include <stdexcept>

namespace ImageUtils {

namespace {

// The state every pass starts from: plain replacement of the target.
void resetGLState(QOpenGLFunctions_3_2_Core *gl)
{
    // Blending left on by earlier drawing would mix the result with what a reused framebuffer
    // still holds. The settings are not restored after the pass.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace

ImageProcessing::ImageProcessing() = default;

ImageProcessing::~ImageProcessing()
{
    program.reset();
    framebuffer.reset();
}

void ImageProcessing::prepareShaderProgram()
{
    if (program)
        return;
    program.reset(createShaderProgram());
    if (!program)
        throw std::logic_error("Shader program is null");
    textureUniform = program->uniformLocation("uTexture");
    if (textureUniform < 0)
        throw std::logic_error("Shader program has no required uniform called 'uTexture'");
}

void ImageProcessing::prepareParameters()
{
    // A sampler uniform holds a texture unit number; 0 matches the unit process binds the texture
    // to.
    program->setUniformValue(textureUniform, GLint(0));
}

QImage ImageProcessing::process(OpenGL::Texture texture, bool premultiplied)
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    if (!gl || texture.isNull())
        return QImage();
    resetGLState(gl);
    prepareShaderProgram();

    const QSize size = texture.size();
    // The framebuffer is kept between calls and replaced only when the texture size changes.
    if (!framebuffer || framebuffer->size() != size)
        framebuffer
            = std::make_unique<OpenGL::FramebufferObject>(QStringLiteral("ImageProcessing"), size, GL_TEXTURE_2D);
    framebuffer->bind();
    program->bind();
    texture.bind(0, GL_LINEAR);
    gl->glViewport(0, 0, framebuffer->width(), framebuffer->height());
    prepareParameters();
    program->drawQuad(framebuffer->size(), QSize(-1, -1));
    texture.unbind(0, false);
    program->release();
    framebuffer->release();
    return framebuffer->toImage(premultiplied);
}

} // namespace ImageUtils
