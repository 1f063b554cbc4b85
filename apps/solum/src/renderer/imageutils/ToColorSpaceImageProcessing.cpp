/*
 * Runs an image processing step whose fragment shader converts to the colour space given at
 * construction, passed as an integer uniform.
 */
#include "renderer/imageutils/ToColorSpaceImageProcessing.h"

#include <stdexcept>

namespace ImageUtils {

ToColorSpaceImageProcessing::ToColorSpaceImageProcessing(Hueloom::Colors::ColorSpace colorSpace)
    : colorSpace(colorSpace)
{
}

OpenGL::ShaderProgram *ToColorSpaceImageProcessing::createShaderProgram()
{
    auto *program = new OpenGL::ShaderProgram();
    program->addDefaultVertexShader();
    program->addShadersFromFiles(OpenGL::Shader::Fragment, {QStringLiteral(":/Shaders/ColorSpaceFromLinear.fsh"),
                                                            QStringLiteral(":/Shaders/ConvertToColorspace.fsh")});
    program->link();
    return program;
}

void ToColorSpaceImageProcessing::prepareShaderProgram()
{
    // The base class builds the program once; later calls return here and keep the uniform
    // location already looked up.
    if (shaderProgram())
        return;
    ImageProcessing::prepareShaderProgram();
    colorSpaceUniform = shaderProgram()->uniformLocation("uColorSpace");
    // A location of -1 also results when the linker drops an unused uniform, so the shader must
    // really use it.
    if (colorSpaceUniform < 0)
        throw std::logic_error("Shader program has no required uniform called 'uColorSpace'");
}

void ToColorSpaceImageProcessing::prepareParameters()
{
    ImageProcessing::prepareParameters();
    shaderProgram()->setUniformValue(colorSpaceUniform, GLint(colorSpace));
}

} // namespace ImageUtils
