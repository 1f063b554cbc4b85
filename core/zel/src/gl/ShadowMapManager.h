#pragma once

#include <QMatrix4x4>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QVector3D>
#include <QVector>

namespace Oberline {
namespace Zel {

class GLSLMacroProcessor;
class ShaderProgram;
class Texture;

// A light as the shadow-map manager sees it. Lights and render data are
// QObjects so that passes can carry them in QVariants; Qt's meta-objects
// cannot be nested, so they stand beside the manager.
class ShadowMapLight : public QObject
{
    Q_OBJECT

public:
    enum Type
    {
        Point = 0,
        Spot = 1,
        Directional = 2
    };

    explicit ShadowMapLight(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    int type() const { return _type; }
    void setType(int type) { _type = type; }
    bool on() const { return _on; }
    void setOn(bool on) { _on = on; }
    bool shadowCaster() const { return _shadowCaster; }
    void setShadowCaster(bool caster) { _shadowCaster = caster; }
    int csmLevels() const { return _csmLevels; }
    void setCSMLevels(int levels) { _csmLevels = levels; }
    // Half the cone's opening angle, in radians.
    float spotCutoff() const { return _spotCutoff; }
    void setSpotCutoff(float cutoff) { _spotCutoff = cutoff; }
    // Light space to world space.
    QMatrix4x4 transform() const { return _transform; }
    void setTransform(const QMatrix4x4 &transform) { _transform = transform; }

private:
    int _type = Point;
    bool _on = true;
    bool _shadowCaster = true;
    int _csmLevels = 0;
    float _spotCutoff = -1.0f;
    QMatrix4x4 _transform;
};

class ShadowMapRenderData : public QObject
{
    Q_OBJECT

public:
    // A 4x4 matrix as GL takes it: sixteen floats, column after column.
    struct Transform
    {
        Transform() = default;
        Transform(const QMatrix4x4 &m) { *this = m; }
        Transform &operator=(const QMatrix4x4 &m);
        bool operator==(const QMatrix4x4 &m) const;
        float values[16];
    };

    struct ProjectorInfo
    {
        int count = 0;
        int index = 0;
    };

    ShadowMapRenderData();

    Texture *projectionTexture() const { return _projectionTexture; }
    void setProjectionTexture(Texture *texture) { _projectionTexture = texture; }
    // Stores entry k unless it holds the same values; true when it stored.
    bool setTransform(int k, const QMatrix4x4 &m);

    int lightCount = 0;
    int projectorCount = 0;
    QVector<Transform> transforms;
    QVector<ProjectorInfo> projectorInfos;

private:
    Texture *_projectionTexture = nullptr;
};

// Turns lights into shadow-map projections, one layer of a 2D array texture
// each, and hands them to shaders. All state lives in the render data that a
// shadow pass owns; the manager itself is static.
class ShadowMapManager
{
public:
    static constexpr int kShadowMapInfoArraySizeMax = 32;
    static constexpr int kShadowMapTransformArraySizeMax = 32;

    using Light = ShadowMapLight;
    using RenderData = ShadowMapRenderData;

    using SceneBox = QPair<QVector3D, QVector3D>;

    static QString getShaderFile();
    static void setup(GLSLMacroProcessor *processor);
    static bool bind(ShaderProgram *program, const QVariant &renderData);
    static bool unbind(ShaderProgram *program, const QVariant &renderData);
    static void setVarianceClamping(float clamp);

    static bool processLights(const QVariant &lights, RenderData &renderData);
    // True when the projections changed and at least one exists.
    static bool processLights(const QVariant &lights, RenderData &renderData, const QMatrix4x4 *projection,
                              const QMatrix4x4 *camera, const SceneBox *sceneBox);

    // The six point-light projections in light space, once built.
    static const QVector<QMatrix4x4> &sextants();

private:
    static void setupSextant();
};

} // namespace Zel
} // namespace Oberline
