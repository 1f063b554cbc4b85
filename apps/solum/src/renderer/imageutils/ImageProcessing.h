#pragma once

#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QImage>

#include <memory>

namespace ImageUtils {

// One GPU pass over an image: the texture drawn through a subclass's
// fragment program into a framebuffer of its size, read back. Needs a current
// GL context; an object is used on one thread.
class ImageProcessing
{
public:
    ImageProcessing();
    virtual ~ImageProcessing();

    // Throws std::logic_error when the program is missing or lacks a
    // required uniform, before anything is drawn.
    QImage process(OpenGL::Texture texture, bool premultiplied);

protected:
    // A new, linked program, owned by this object afterwards.
    virtual OpenGL::ShaderProgram *createShaderProgram() = 0;
    virtual void prepareShaderProgram();
    virtual void prepareParameters();

    OpenGL::ShaderProgram *shaderProgram() const { return program.get(); }
    // For tests and diagnostics: the current render target, or null.
    const OpenGL::FramebufferObject *renderTarget() const { return framebuffer.get(); }

private:
    ImageProcessing(const ImageProcessing &) = delete;
    ImageProcessing &operator=(const ImageProcessing &) = delete;

    std::unique_ptr<OpenGL::FramebufferObject> framebuffer;
    std::unique_ptr<OpenGL::ShaderProgram> program;
    int textureUniform = -1;
};

} // namespace ImageUtils
