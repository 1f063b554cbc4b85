#pragma once

#include <QList>
#include <QString>

namespace Oberline {
namespace Zel {
class DrawBuffers;
class ShaderProgram;
class Texture;
} // namespace Zel
} // namespace Oberline

// Environment images to GL cube maps, and filtered cube maps, rendered face by
// face with shaders. Every result is a new texture owned by the caller.
namespace TovImageCubemapUtils {

enum TovImageCubemapSourceType
{
    None = 0,
    Cubemap = 1,
    Sphere = 2,
    LatLong = 3,
    Linear = 4,
    Cross = 5
};

// The colour space of a conversion's source; recorded, not applied.
enum TovImageCubemapColorSpace
{
    ColorSpaceLinear = 0,
    ColorSpaceGamma22 = 1,
    ColorSpaceSRGB = 2
};

QString typeAsString(TovImageCubemapSourceType type);
TovImageCubemapSourceType typeFromString(const QString &name);
QList<TovImageCubemapSourceType> supportedTypes();
bool canFileSupport3DCubemap(const QString &path);

Oberline::Zel::Texture *createGLCubemapFromTexture(Oberline::Zel::Texture *source, TovImageCubemapSourceType type,
                                                   unsigned int target, TovImageCubemapColorSpace colorSpace);
Oberline::Zel::Texture *createGLCubemapBlurFromGLCubemap(Oberline::Zel::Texture *cubemap, unsigned int target, int size,
                                                         int layers);
Oberline::Zel::Texture *createGLCubemapNDotLFromGLCubemap(Oberline::Zel::Texture *cubemap, unsigned int target,
                                                          int size, int layers, float levelPower);

// Renders the six faces of a cube map (or cube-map array) with a program that
// maps each face's view directions onto its source.
class TovRenderCubemapBase
{
public:
    TovRenderCubemapBase();
    virtual ~TovRenderCubemapBase();
    TovRenderCubemapBase(const TovRenderCubemapBase &) = delete;
    TovRenderCubemapBase &operator=(const TovRenderCubemapBase &) = delete;

    virtual bool createProgram();
    virtual bool prepareFace(int face);
    virtual void finishFace(int face);
    virtual void beforeCreateProgram();
    virtual void afterCreateProgram();

    Oberline::Zel::Texture *createCubemap(int size, unsigned int internalFormat, unsigned int target);
    bool renderCubemap(int size, unsigned int internalFormat, Oberline::Zel::Texture *cubemap);

    void setRequestedLayers(int layers) { _requestedLayers = layers; }

protected:
    int _requestedLayers = 1;
    int _layerCount = 1;
    int _layerStart = 0;
    int _face = 0;
    int _batchSize = 1;
    int _batchCount = 1;
    Oberline::Zel::ShaderProgram *_program = nullptr;
    Oberline::Zel::DrawBuffers *_quad = nullptr;
};

class TovRenderCubemapBaseTexture : public TovRenderCubemapBase
{
public:
    bool prepareFace(int face) override;
    void finishFace(int face) override;

    Oberline::Zel::Texture *createFromTexture(Oberline::Zel::Texture *source, int size, unsigned int target);
    void setSource(Oberline::Zel::Texture *source) { _source = source; }
    void setColorSpace(int colorSpace) { _colorSpace = colorSpace; }
    void setFilters(unsigned minFilter, unsigned magFilter)
    {
        _minFilter = minFilter;
        _magFilter = magFilter;
    }

protected:
    // The filter strength of a layer: 0 for the first, 1 for the last.
    float blurValue(int layer) const;
    // The largest of 8, 4, 2, 1 that divides the layer count.
    int batchFor(int layers) const;
    // Builds the program from its stage files, with an optional define.
    bool buildProgram(const QStringList &files, const QString &define = QString(), int defineValue = 0);

    Oberline::Zel::Texture *_source = nullptr;
    int _colorSpace = 0;
    unsigned _minFilter = 0x2600; // GL_NEAREST
    unsigned _magFilter = 0x2600;
};

class TovRenderCubemap_Cross : public TovRenderCubemapBaseTexture
{
public:
    bool createProgram() override;
    bool prepareFace(int face) override;
    void setLayout(int layout) { _layout = layout; }

private:
    int _layout = 0; // 0: horizontal, 1: vertical
};

class TovRenderCubemap_LatLongSphere : public TovRenderCubemapBaseTexture
{
public:
    bool createProgram() override;
};

class TovRenderCubemap_Sphere : public TovRenderCubemapBaseTexture
{
public:
    bool createProgram() override;
};

class TovRenderCubemap_Blur : public TovRenderCubemapBaseTexture
{
public:
    bool createProgram() override;
    bool prepareFace(int face) override;
    void finishFace(int face) override;
};

class TovRenderCubemap_NDotL : public TovRenderCubemapBaseTexture
{
public:
    bool createProgram() override;
    bool prepareFace(int face) override;
    void finishFace(int face) override;
    void setLevelPower(float power) { _levelPower = power; }

private:
    float _levelPower = 1.0f;
};

} // namespace TovImageCubemapUtils
