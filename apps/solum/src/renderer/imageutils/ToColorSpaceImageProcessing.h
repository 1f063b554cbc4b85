#pragma once

#include "renderer/imageutils/ImageProcessing.h"

#include "base/Colors.h"

namespace ImageUtils {

// Encodes a texture of linear colours as sRGB or Adobe RGB; alpha stays as it is.
class ToColorSpaceImageProcessing : public ImageProcessing
{
public:
    explicit ToColorSpaceImageProcessing(Hueloom::Colors::ColorSpace colorSpace);

protected:
    OpenGL::ShaderProgram *createShaderProgram() override;
    void prepareShaderProgram() override;
    void prepareParameters() override;

private:
    Hueloom::Colors::ColorSpace colorSpace;
    int colorSpaceUniform = -1;
};

} // namespace ImageUtils
