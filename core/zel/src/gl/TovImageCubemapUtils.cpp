/*
 * Renders the six faces of a cube map into level 0 of a texture by drawing a quad for each face,
 * then builds the mipmaps. The free functions pick a renderer subclass, set its source and
 * filters, and get the texture through createFromTexture or createCubemap. renderCubemap drives
 * the rest: it fixes the layer count, calls createProgram, then puts each draw between prepareFace
 * and finishFace. Subclasses share the program, layer and batch fields with that loop, so
 * createProgram must settle _batchSize. A current GL context is needed throughout.
 */
#include "gl/TovImageCubemapUtils.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/GLUtilities.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGenericMatrix>
#include <QMatrix3x3>
#include <QMatrix4x4>
#include <QObject>

#include <cmath>
#include <memory>

using Oberline::Zel::AutoBinder;
using Oberline::Zel::DrawBuffers;
using Oberline::Zel::FramebufferObject;
using Oberline::Zel::GLSLMacroProcessor;
using Oberline::Zel::OpenGLDeviceContext;
using Oberline::Zel::ShaderProgram;
using Oberline::Zel::Texture;

namespace TovImageCubemapUtils {

namespace {

// Columns of the normal matrix of each face, +X, -X, +Y, -Y, +Z, -Z.
const float kFaceColumns[6][9] = {
    {1, 0, 0, 0, 0, -1, 0, -1, 0}, {-1, 0, 0, 0, 0, 1, 0, -1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
    {0, -1, 0, 1, 0, 0, 0, 0, -1}, {0, 0, 1, 1, 0, 0, 0, -1, 0},  {0, 0, -1, -1, 0, 0, 0, -1, 0},
};

// The colour each face is cleared to before its draw. A face whose prepareFace returns false keeps
// it, such as red for +X or green for -X.
const float kMarkers[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};

// Cross cells (column, row) of each face: horizontal, vertical.
const int kCrossCells[2][6][2] = {
    {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}},
    {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {1, 3}},
};

// The two rows of the direction-to-(u, v) matrix of each face; -Z differs by layout.
const float kCrossRows[2][6][6] = {
    {{0, 0, -1, 0, -1, 0},
     {0, 0, 1, 0, -1, 0},
     {1, 0, 0, 0, 0, 1},
     {1, 0, 0, 0, 0, -1},
     {1, 0, 0, 0, -1, 0},
     {-1, 0, 0, 0, -1, 0}},
    {{0, 0, -1, 0, -1, 0},
     {0, 0, 1, 0, -1, 0},
     {1, 0, 0, 0, 0, 1},
     {1, 0, 0, 0, 0, -1},
     {1, 0, 0, 0, -1, 0},
     {1, 0, 0, 0, 1, 0}},
};

// Applied to a quad normal (1, s, t), the matrix gives the view direction of that point. For +X
// the columns are (1, 0, 0), (0, 0, -1) and (0, -1, 0), so the corner normal (1, -1, -1) becomes
// (1, 1, 1). QMatrix3x3 is indexed row first, while the table lists whole columns.
QMatrix3x3 faceMatrix(int face)
{
    QMatrix3x3 m;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m(row, column) = kFaceColumns[face][column * 3 + row];
    return m;
}

} // namespace

QString typeAsString(TovImageCubemapSourceType type)
{
    switch (type) {
    case None:
        return QObject::tr("None");
    case Cubemap:
        return QObject::tr("Cubemap");
    case Sphere:
        return QObject::tr("Sphere");
    case LatLong:
        return QObject::tr("LatLong");
    case Linear:
        return QObject::tr("Linear");
    case Cross:
        return QObject::tr("Cross");
    }
    return QObject::tr("Unknown");
}

// Compares against the translated names, so the name must come from the translation now in use. An
// unknown name gives None, just as the name of None does.
TovImageCubemapSourceType typeFromString(const QString &name)
{
    for (TovImageCubemapSourceType type : {None, Cubemap, Sphere, LatLong, Linear, Cross})
        if (typeAsString(type) == name)
            return type;
    return None;
}

QList<TovImageCubemapSourceType> supportedTypes()
{
    static const QList<TovImageCubemapSourceType> types = {None, LatLong, Cross};
    return types;
}

bool canFileSupport3DCubemap(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QStringLiteral("dds");
}

// Base ----------------------------------------------------------------------

TovRenderCubemapBase::TovRenderCubemapBase()
{
    QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
    QSharedPointer<Oberline::Zel::VertexArrayObject> vao = device->newVAO();
    QSharedPointer<Oberline::Zel::BufferObject> vertices = device->newBuffer();
    vertices->setTarget(GL_ARRAY_BUFFER);
    QSharedPointer<Oberline::Zel::BufferObject> normals = device->newBuffer();
    normals->setTarget(GL_ARRAY_BUFFER);
    // Both arrays run in triangle strip order and pair up by index: the corner (x, y) carries the
    // normal (1, x, y), which the matrix from faceMatrix turns towards the face being drawn.
    const QVector<float> corners = {-1, -1, 1, -1, -1, 1, 1, 1};
    const QVector<float> directions = {1, -1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1};
    if (!vao->upload(QStringLiteral("tov_Vertex"), vertices, corners, 2, GL_STATIC_DRAW)
        || !vao->upload(QStringLiteral("tov_Normal"), normals, directions, 3, GL_STATIC_DRAW))
        ZEL_LOG_DEBUG("%s", "Failed to upload buffers.");
    _quad = new DrawBuffers(nullptr);
    _quad->setVAO(vao);
    _quad->setPrimitiveType(GL_TRIANGLE_STRIP);
    _quad->setVertexCount(4);
}

TovRenderCubemapBase::~TovRenderCubemapBase()
{
    delete _quad;
    delete _program;
    zgl::glFlush();
}

// Builds nothing itself, so a renderer without an override has no program and renderCubemap fails.
bool TovRenderCubemapBase::createProgram()
{
    return _program != nullptr;
}

// The overrides set their own uniforms first and end with this one. Returning false makes
// renderCubemap skip the draw for the face.
bool TovRenderCubemapBase::prepareFace(int face)
{
    if (_program)
        _program->setUniform(QStringLiteral("u_TovNormalMatrix"), QVariant::fromValue(faceMatrix(face)));
    return true;
}

void TovRenderCubemapBase::finishFace(int)
{
}

void TovRenderCubemapBase::beforeCreateProgram()
{
}

void TovRenderCubemapBase::afterCreateProgram()
{
}

// Allocates level 0, renders into it and fills the lower levels from the result. An unhandled
// target is only logged here; renderCubemap then refuses it, and the texture is deleted as after
// any failed render.
Texture *TovRenderCubemapBase::createCubemap(int size, unsigned int internalFormat, unsigned int target)
{
    auto *texture = new Texture(target, int(internalFormat), size, size, 0, nullptr);
    {
        AutoBinder binder(texture);
        const GLenum format = formatFromInternalFormat(internalFormat);
        const GLenum type = typeFromInternalFormat(internalFormat);
        if (target == GL_TEXTURE_CUBE_MAP) {
            for (int face = 0; face < 6; ++face)
                zgl::glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GLint(internalFormat), size, size,
                                  0, format, type, nullptr);
        } else if (target == GL_TEXTURE_CUBE_MAP_ARRAY) {
            // A cube map array counts its depth in faces, six to a layer: 3 layers need a depth of
            // 18.
            zgl::glTexImage3D(target, 0, GLint(internalFormat), size, size, _requestedLayers * 6, 0, format, type,
                              nullptr);
        } else {
            ZEL_LOG_DEBUG("[ !! ] Unhandled Texture Type 0x%X", target);
        }
        zgl::glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    if (!renderCubemap(size, internalFormat, texture)) {
        delete texture;
        return nullptr;
    }
    // Mipmaps have to wait for the render, because the draws reach level 0 alone and the minifying
    // filter set above reads the whole chain.
    AutoBinder binder(texture);
    zgl::glGenerateMipmap(target);
    return texture;
}

bool TovRenderCubemapBase::renderCubemap(int size, unsigned int, Texture *cubemap)
{
    QElapsedTimer timer;
    timer.start();
    const GLenum target = cubemap->target();
    // The layer count must be known before createProgram, since the filter renderers choose their
    // shader define from it. An array depth of 18 gives 3 layers.
    _layerCount = 1;
    if (target == GL_TEXTURE_CUBE_MAP_ARRAY) {
        AutoBinder binder(cubemap);
        const int depth = cubemap->depth(0);
        _layerCount = qMax(1, depth / 6);
        ZEL_LOG_DEBUG("%p Layer %d %d", static_cast<void *>(this), depth, _layerCount);
    } else if (target != GL_TEXTURE_CUBE_MAP) {
        ZEL_LOG_DEBUG("[ !! ] Unhandled Texture Type 0x%X", target);
        return false;
    }

    beforeCreateProgram();
    const bool created = createProgram();
    afterCreateProgram();
    if (!created) {
        ZEL_LOG_DEBUG("%s", "[ !! ] Failed to create Shader");
        return false;
    }
    {
        AutoBinder vaoBinder(_quad->VAO().data());
        _quad->VAO()->enableShaderProgramArrays(_program);
    }
    FramebufferObject framebuffer(nullptr);
    AutoBinder framebufferBinder(&framebuffer);
    // With blending on, a face could mix with the marker colour it was just cleared to.
    zgl::glDisable(GL_BLEND);
    AutoBinder programBinder(_program);
    _program->setUniform(QStringLiteral("u_TovModelViewProjectionMatrix"), QVariant(QMatrix4x4()));

    // Each draw renders one face of up to _batchSize layers, one colour attachment per layer. With
    // 12 layers in batches of 4, the batches start at layers 0, 4 and 8.
    for (_layerStart = 0; _layerStart < _layerCount; _layerStart += _batchSize) {
        _batchCount = qMin(_layerCount - _layerStart, _batchSize);
        for (_face = 0; _face < 6; ++_face) {
            if (target == GL_TEXTURE_CUBE_MAP) {
                zgl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                            GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(_face), cubemap->textureID(), 0);
            } else {
                // Attachment j takes one layer-face, numbered 6 * layer + face: layer 2 with face
                // 3 is 15.
                for (int j = 0; j < _batchCount; ++j)
                    zgl::glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(j),
                                                   cubemap->textureID(), 0, 6 * (_layerStart + j) + _face);
            }
            zgl::glViewport(0, 0, size, size);
            // Eight entries match the largest batch that batchFor returns, so a larger batch would
            // need a larger array.
            GLenum buffers[8];
            for (int j = 0; j < _batchCount; ++j)
                buffers[j] = GL_COLOR_ATTACHMENT0 + GLenum(j);
            zgl::glDrawBuffers(_batchCount, buffers);
            zgl::glClearColor(kMarkers[_face][0], kMarkers[_face][1], kMarkers[_face][2], 1.0f);
            zgl::glClear(GL_COLOR_BUFFER_BIT);
            zgl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            if (prepareFace(_face)) {
                AutoBinder quadBinder(_quad);
                _quad->draw();
                // glFinish blocks until the GPU has drawn the face, so the time logged at the end
                // includes the drawing.
                zgl::glFlush();
                zgl::glFinish();
            }
            // Runs even when prepareFace returned false, so an override must cope with a face that
            // was not fully set up.
            finishFace(_face);
        }
    }
    for (int j = 0; j < qMax(1, _batchSize); ++j)
        zgl::glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(j), 0, 0);
    zgl::glFlush();
    ZEL_LOG_DEBUG("rendercubemap() took %d ms", int(timer.elapsed()));
    return true;
}

// Textured --------------------------------------------------------------------

bool TovRenderCubemapBaseTexture::buildProgram(const QStringList &files, const QString &define, int defineValue)
{
    delete _program;
    GLSLMacroProcessor processor;
    if (!define.isEmpty())
        processor.addDefine(define, QString::number(defineValue));
    _program = new ShaderProgram(nullptr);
    // The processor lives on this stack frame, so the program holds it only for compiling and
    // linking and lets go of it before the return.
    _program->setMacroProcessor(&processor);
    _program->setFragDataLocations({QStringLiteral("o_TovFragData")});
    for (int i = 0; i < files.size(); ++i)
        _program->addShaderFromFile(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, files.at(i));
    _program->compile();
    _program->link();
    _program->setMacroProcessor(nullptr);
    return _program != nullptr;
}

// A single layer would divide by zero and gets 0 instead. Five layers get 0, 0.25, 0.5, 0.75 and
// 1.
float TovRenderCubemapBaseTexture::blurValue(int layer) const
{
    return _layerCount < 2 ? 0.0f : float(layer) / float(_layerCount - 1);
}

// 12 layers give 4, 6 give 2 and 5 give 1. An exact divisor leaves no partial batch at the end, so
// a program compiled for that size can serve every batch.
int TovRenderCubemapBaseTexture::batchFor(int layers) const
{
    for (int b : {8, 4, 2})
        if (layers % b == 0)
            return b;
    return 1;
}

bool TovRenderCubemapBaseTexture::prepareFace(int face)
{
    if (!_source)
        return false;
    _source->bind();
    // The filters are set on the source texture itself and remain there after the render.
    zgl::glTexParameteri(_source->target(), GL_TEXTURE_MIN_FILTER, GLint(_minFilter));
    zgl::glTexParameteri(_source->target(), GL_TEXTURE_MAG_FILTER, GLint(_magFilter));
    _program->setUniform(QStringLiteral("s_texture"), QVariant(_source->unit()));
    return TovRenderCubemapBase::prepareFace(face);
}

void TovRenderCubemapBaseTexture::finishFace(int)
{
    if (_source)
        _source->unbind();
}

// Keeps a plain pointer to the source, which must live until the render is done. The cube map
// takes the internal format of the source's level 0, so that format has to be renderable.
Texture *TovRenderCubemapBaseTexture::createFromTexture(Texture *source, int size, unsigned int target)
{
    _source = source;
    int internalFormat = 0;
    {
        AutoBinder binder(source);
        internalFormat = source->internalFormat(0);
    }
    return createCubemap(size, unsigned(internalFormat), target);
}

// Conversions -------------------------------------------------------------------

bool TovRenderCubemap_Cross::createProgram()
{
    return buildProgram({QStringLiteral("CubeRender.vert"), QStringLiteral("CubeRender_Cross.frag"),
                         QStringLiteral("Func_ColorSpace.glslc")});
}

// Builds the map from a view direction to a place in the cross image. Half a cell is sx by sy, and
// the last column holds the cell's centre. For +X in the horizontal layout, sx is 0.125 and the
// cell is column 2, so u = 0.625 - 0.125 z, which runs from 0.5 to 0.75 as z goes from 1 to -1.
// This relies on directions whose largest component is 1 or -1, as faceMatrix yields for the quad.
bool TovRenderCubemap_Cross::prepareFace(int face)
{
    const int columns = _layout == 0 ? 4 : 3;
    const int rows = _layout == 0 ? 3 : 4;
    const float sx = 0.5f / float(columns);
    const float sy = 0.5f / float(rows);
    const float *a = kCrossRows[_layout][face];
    const float *b = a + 3;
    const int column = kCrossCells[_layout][face][0];
    const int row = kCrossCells[_layout][face][1];
    // Columns (sx a0, sy b0), (sx a1, sy b1), (sx a2, sy b2), ((2c + 1) sx, (2r + 1) sy).
    const float values[8]
        = {sx * a[0], sx * a[1], sx * a[2], (2 * column + 1) * sx, sy * b[0], sy * b[1], sy * b[2], (2 * row + 1) * sy};
    // QGenericMatrix reads its values row by row: the first four make u, the last four v.
    const QMatrix4x2 matrix(values);
    _program->setUniform(QStringLiteral("u_TovNormalToUvMatrix"), QVariant::fromValue(matrix));
    return TovRenderCubemapBaseTexture::prepareFace(face);
}

bool TovRenderCubemap_LatLongSphere::createProgram()
{
    return buildProgram({QStringLiteral("CubeRender.vert"), QStringLiteral("CubeRender_LatLongSphere.frag"),
                         QStringLiteral("Func_ColorSpace.glslc")});
}

bool TovRenderCubemap_Sphere::createProgram()
{
    return buildProgram({QStringLiteral("CubeRender.vert"), QStringLiteral("CubeRender_Sphere.frag"),
                         QStringLiteral("Func_ColorSpace.glslc")});
}

// Filters -----------------------------------------------------------------------

bool TovRenderCubemap_Blur::createProgram()
{
    // renderCubemap reads _batchSize after this call and the shader is compiled for the same
    // number, so both must come from one value.
    const int batch = batchFor(_layerCount);
    _batchSize = batch;
    return buildProgram({QStringLiteral("CubeRender.vert"), QStringLiteral("CubeRender_Blur.frag")},
                        QStringLiteral("TOV_CUBERENDER_BLUR_BATCH_SIZE"), batch);
}

bool TovRenderCubemap_Blur::prepareFace(int face)
{
    // Each attachment of the batch has its own strength: in the second batch of 4 out of 12
    // layers, j = 0 is layer 4 and gets 4/11, about 0.36.
    for (int j = 0; j < _batchCount; ++j)
        _program->setUniform(QStringLiteral("s_blur[%1].value").arg(j), QVariant(blurValue(_layerStart + j)));
    // Seamless sampling lets a lookup near a face border blend with the neighbouring face, which
    // avoids visible edges in the result. finishFace turns it off again.
    zgl::glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    return TovRenderCubemapBaseTexture::prepareFace(face);
}

void TovRenderCubemap_Blur::finishFace(int face)
{
    zgl::glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    TovRenderCubemapBaseTexture::finishFace(face);
}

bool TovRenderCubemap_NDotL::createProgram()
{
    _batchSize = 1;
    return buildProgram({QStringLiteral("CubeRender.vert"), QStringLiteral("CubeRender_NDotL.frag")},
                        QStringLiteral("TOV_CUBERENDER_NDOT_BATCH_SIZE"), batchFor(_layerCount));
}

// The root bends the even steps of blurValue: with a level power of 2, 0.25 becomes 0.5, while 0
// and 1 stay put. A power of 1 changes nothing, and the power must be positive.
bool TovRenderCubemap_NDotL::prepareFace(int face)
{
    for (int j = 0; j < _batchCount; ++j)
        _program->setUniform(QStringLiteral("s_blur[%1].value").arg(j),
                             QVariant(std::pow(blurValue(_layerStart + j), 1.0f / _levelPower)));
    zgl::glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    return TovRenderCubemapBaseTexture::prepareFace(face);
}

void TovRenderCubemap_NDotL::finishFace(int face)
{
    zgl::glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    TovRenderCubemapBaseTexture::finishFace(face);
}

// Free functions -----------------------------------------------------------------

Texture *createGLCubemapFromTexture(Texture *source, TovImageCubemapSourceType type, unsigned int target,
                                    TovImageCubemapColorSpace colorSpace)
{
    if (!source)
        return nullptr;
    int width = 0, height = 0;
    {
        AutoBinder binder(source);
        width = source->width(0);
        height = source->height(0);
    }
    std::unique_ptr<TovRenderCubemapBaseTexture> renderer;
    int size = 0;
    switch (type) {
    case Sphere:
        renderer = std::make_unique<TovRenderCubemap_Sphere>();
        size = 512;
        break;
    case LatLong:
        renderer = std::make_unique<TovRenderCubemap_LatLongSphere>();
        // A full turn of the view spans the width, so a face gets a quarter of it: 1024 gives 256,
        // while 4096 is capped at 512. A width under 4 comes out as 0 and is refused below.
        size = qMin(width / 4, 512);
        break;
    case Cross: {
        const int smaller = qMin(width, height);
        const int larger = qMax(width, height);
        // The shorter side tells a horizontal cross from a vertical one, so a square image has no
        // layout and is refused.
        if (smaller <= 0 || smaller == larger) {
            ZEL_LOG_DEBUG("[ !! ] Texture(%d,%d) not a 4:3 or 3:4 image. Cannot load cubemap.", width, height);
            return nullptr;
        }
        auto cross = std::make_unique<TovRenderCubemap_Cross>();
        cross->setLayout(width == smaller ? 1 : 0);
        renderer = std::move(cross);
        size = qMin(larger / 4, 512);
        break;
    }
    default:
        return nullptr;
    }
    // A face of no texels cannot be rendered.
    if (size <= 0)
        return nullptr;
    renderer->setColorSpace(int(colorSpace));
    // GL_NEAREST reads level 0 only, so the source needs no mipmaps.
    renderer->setFilters(GL_NEAREST, GL_NEAREST);
    Texture *result = renderer->createFromTexture(source, size, target);
    renderer.reset();
    zgl::glFlush();
    return result;
}

namespace {

// Common part of the two filters. The input cube map needs its mipmaps, since it is read with a
// mipmap filter. The layer count matters only for an array target, and a value below 1 counts as
// 1.
Texture *filtered(TovRenderCubemapBaseTexture &renderer, Texture *cubemap, unsigned int target, int size, int layers,
                  const char *failure)
{
    if (!cubemap || size <= 0)
        return nullptr;
    renderer.setSource(cubemap);
    renderer.setFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    renderer.setRequestedLayers(qMax(1, layers));
    Texture *result = renderer.createCubemap(size, GL_RGBA32F, target);
    if (!result)
        ZEL_LOG_DEBUG("%s", failure);
    return result;
}

} // namespace

Texture *createGLCubemapBlurFromGLCubemap(Texture *cubemap, unsigned int target, int size, int layers)
{
    Texture *result = nullptr;
    {
        // The inner scope destroys the renderer, and its program and quad with it, before the
        // final flush.
        TovRenderCubemap_Blur renderer;
        result
            = filtered(renderer, cubemap, target, size, layers, "[ !! ] Unable to create cubemap blur from cubemap.");
    }
    zgl::glFlush();
    return result;
}

Texture *createGLCubemapNDotLFromGLCubemap(Texture *cubemap, unsigned int target, int size, int layers,
                                           float levelPower)
{
    Texture *result = nullptr;
    {
        TovRenderCubemap_NDotL renderer;
        renderer.setLevelPower(levelPower);
        result
            = filtered(renderer, cubemap, target, size, layers, "[ !! ] Unable to create cubemap NDotL from cubemap.");
    }
    zgl::glFlush();
    return result;
}

} // namespace TovImageCubemapUtils
