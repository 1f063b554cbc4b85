#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QVector4D>

namespace Hueloom {
namespace Solum {

// A light's unaffected part where a mask covers, scaled by a reflectivity;
// the alpha post-process file decides what the mask means.
class UnaffectedLightBaseProgram : public OpenGL::ShaderProgram
{
public:
    explicit UnaffectedLightBaseProgram(QString postProcessFile);
    void execute(const OpenGL::Texture &mask, const OpenGL::Texture &source, float reflectivity,
                 const QVector4D &lightColor);

private:
    int m_maskLocation = -1;
    int m_maskMatrixLocation = -1;
    int m_sourceLocation = -1;
    int m_sourceMatrixLocation = -1;
    int m_reflectivityLocation = -1;
    int m_lightColorLocation = -1;
};

// Where one part covers the frame.
class UnaffectedLightPartProgram : public UnaffectedLightBaseProgram
{
public:
    UnaffectedLightPartProgram();
};

// Where no part covers the frame (the merged parts' mask, inverted).
class UnaffectedLightBackgroundProgram : public UnaffectedLightBaseProgram
{
public:
    UnaffectedLightBackgroundProgram();
};

} // namespace Solum
} // namespace Hueloom
