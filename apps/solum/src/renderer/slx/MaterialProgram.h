#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QColor>
#include <QMatrix4x4>
#include <QStringList>

namespace Hueloom {
namespace Solum {

class TextureSetup;

// One material layer (texture or decal) as the material programs take it.
struct TextureUnitParameters
{
    OpenGL::Texture texture;
    int blendingMode = 0;
    bool invert = false;
    bool unpremultiplied = true;
    float opacity = 0.0f;
    QColor tint = Qt::white;
    QColor veshColorBase = Qt::white;
    QMatrix4x4 matrix;
    GLenum wrapS = GL_CLAMP_TO_EDGE;
    GLenum wrapT = GL_CLAMP_TO_EDGE;

    // The setup's current frame, or the default texture with a neutral
    // layer when the setup shows nothing.
    void setFromTextureSetup(const TextureSetup *setup, const OpenGL::Texture &defaultTexture);
    // The model's wrapping mode as a GL wrap mode (0 for unknown values).
    static GLenum wrapMode(int mode);
};

struct MaterialParameters
{
    float diffuse = 1.0f;
    QColor color;
    TextureUnitParameters texture;
    TextureUnitParameters decal;
};

class MaterialProgram;

// The uniform locations of one layer's struct and sampler.
struct TextureUnitUniforms
{
    void init(MaterialProgram *owner, const QString &group);
    void set(int unit, const TextureUnitParameters &parameters);

    MaterialProgram *program = nullptr;
    int sampler = -1;
    int blendingMode = -1;
    int invert = -1;
    int unpremultiplied = -1;
    int opacity = -1;
    int tint = -1;
    int veshColorBase = -1;
    int matrix = -1;
    int wrappingMode = -1;
};

// The uniforms every material program shares: diffuse factor, colour and
// the texture and decal layers on units 4 and 6.
class MaterialProgram : public OpenGL::ShaderProgram
{
public:
    void setMaterial(const MaterialParameters &parameters);
    // Unbinds the two layer units.
    void releaseMaterial(const MaterialParameters &parameters);

protected:
    MaterialProgram() = default;
    void initMaterial(const QStringList &files);

private:
    int m_diffuseLocation = -1;
    int m_colorLocation = -1;
    TextureUnitUniforms m_textureUniforms;
    TextureUnitUniforms m_decalUniforms;
};

class DiffusePartProgram : public MaterialProgram
{
public:
    DiffusePartProgram();
    void execute(const MaterialParameters &parameters, const OpenGL::Texture &uv, float partOpacity);

private:
    int m_uvLocation = -1;
    int m_uvMatrixLocation = -1;
    int m_partOpacityLocation = -1;
};

class ReflectionPartProgram : public MaterialProgram
{
public:
    ReflectionPartProgram();
    void execute(const MaterialParameters &parameters, const OpenGL::Texture &reflection,
                 const OpenGL::Texture &reflectionCoefficient);

private:
    int m_reflLocation = -1;
    int m_reflMatrixLocation = -1;
    int m_reflectionCoefficientLocation = -1;
    int m_reflectionCoefficientMatrixLocation = -1;
};

class RefractionPartProgram : public MaterialProgram
{
public:
    RefractionPartProgram();
    void execute(const MaterialParameters &parameters, const OpenGL::Texture &refraction);

private:
    int m_refrLocation = -1;
    int m_refrMatrixLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
