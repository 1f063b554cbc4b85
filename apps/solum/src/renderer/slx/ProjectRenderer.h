#pragma once

#include "base/Colors.h"
#include "model/base/Object.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/slx/Filter.h"
#include "model/slx/Light.h"
#include "model/slx/Look.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/PartState.h"
#include "model/slx/Project.h"
#include "model/slx/View.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/Texture.h"

#include <Hash.h>

#include <QImage>
#include <QMap>
#include <QMatrix4x4>
#include <QMutex>
#include <QRecursiveMutex>
#include <QScopedPointer>
#include <QSize>
#include <QString>

#include <atomic>

namespace OpenGL {
class DrawTexturedQuadProgram;
}

namespace Hueloom {
namespace Solum {

class BlurProgram;
class CompiledEffect;
class ConvertFromLinearProgram;
class CustomTexturedQuadProgram;
class DiffusePartProgram;
class DrawClampedTextureProgram;
class EmbedAlphaPassProgram;
class EnvironmentPassProgram;
class LightPassProgram;
class LightThumbnailProgram;
class ObjectIDProgram;
class PartThumbnailProgram;
class PremultiplyAlphaPassProgram;
class ReflectionPartProgram;
class RefractionPartProgram;
class ScalingProgram;
class StripAlphaPassProgram;
class SurfaceIDRenderProgram;
class TransparencyProgram;
class UnaffectedLightBackgroundProgram;
class UnaffectedLightPartProgram;
class WatermarkProgram;

// Turns a 3D project into images from its pre-rendered passes: materials
// through each part's UV pass, lights added pass by pass, then the look's
// filter, the watermark and the colour conversion. Each stage keeps a hash
// of its inputs so a repeated render re-runs only what changed. Callers hold
// a GL context of the share group (OpenGL::ScopedGLContext) while they make,
// use or destroy a renderer; a renderer is used by one thread at a time.
class ProjectRenderer : public Object
{
    Q_OBJECT

public:
    enum FramebufferOutput
    {
        eInvalidBufferOutput = -1,
        eFinalOutput = 0,
        eFullLightPassOutput = 1,
        eUnaffectedOutput = 2,
        eDiffusePartsOutput = 3,
        eReflectivityOutput = 4,
        eReflectionPartsOutput = 5,
        eRefractionPartsOutput = 6,
        eObjectIDOutput = 7,
        eTempOutput = 8,
        eTempOutput2 = 9,
        eTempOutput3 = 10,
        eFramebufferCount = 11
    };
    Q_ENUM(FramebufferOutput)

    enum RenderOutput
    {
        eInvalidRenderOutput = -1,
        eFinalRenderOutput = 0,
        eAlphaRenderOutput = 1,
        eDiffuseRenderOutput = 2,
        eNormalsRenderOutput = 3,
        eDepthRenderOutput = 4,
        eSurfaceIDRenderOutput = 5,
        eDebugRenderOutput = 6,
        eRenderOutputCount = 7
    };
    Q_ENUM(RenderOutput)

    enum RenderOption
    {
        eLightsOption = 0x1,
        eUnaffectedLightOption = 0x2,
        eDiffusePartsOption = 0x4,
        eReflectionPartsOption = 0x8,
        eRefractionPartsOption = 0x10,
        eEnvironmentMaskOption = 0x20,
        eFilterOption = 0x40,
        eColorSpaceOption = 0x80,
        eWatermarkOption = 0x100,
        eRoughnessBlurOption = 0x200,
        eTransparencyOption = 0x400,
        eReflectivityOption = 0x800
    };
    using RenderOptions = int;
    static const int kRenderOptionsCount = 12;

    enum PartPass
    {
        eDiffusePass = 0,
        eReflectionPass = 1,
        eRefractionPass = 2
    };

    ProjectRenderer(ProjectSP project, const QSize &outputSize);
    ~ProjectRenderer() override;

    ProjectSP project() const { return m_project; }
    LookSP look() const { return m_look; }
    ViewSP view() const { return m_view; }
    FilterSP filter() const { return m_filter; }
    int frame() const { return m_frame; }
    QSize outputSize() const { return m_outputSize; }
    const QMap<QString, MaterialSP> &materialOverrides() const { return m_materialOverrides; }
    RenderOptions renderOptions() const { return m_renderOptions; }
    RenderOutput renderOutput() const { return m_renderOutput; }
    FramebufferOutput debugFramebufferOutput() const { return m_debugFramebufferOutput; }
    bool embedAlpha() const { return m_embedAlpha; }
    Colors::ColorSpace outputColorSpace() const { return m_outputColorSpace; }
    bool addWatermark() const { return m_addWatermark; }
    const OpenGL::Texture &watermarkImage() const { return m_watermarkImage; }
    PartStateSP interactivePart() const { return m_interactivePart; }

    void setProject(ProjectSP project);
    void setLook(LookSP look);
    void setFilter(FilterSP filter);
    void setView(ViewSP view);
    void setFrame(int frame);
    void setOutputSize(const QSize &size);
    void setInteractivePart(PartStateSP partState);
    void setMaterialOverrides(const QMap<QString, MaterialSP> &overrides);
    void setRenderOptions(RenderOptions options);
    void setRenderOutput(RenderOutput output);
    void setDebugFramebufferOutput(FramebufferOutput output);
    void setEmbedAlpha(bool embed);
    void setOutputColorSpace(Colors::ColorSpace colorSpace);
    void setAddWatermark(bool add);
    void setWatermarkImage(const OpenGL::Texture &image);

    void renderProject();
    void renderLook(LookSP look);
    // From another thread: the running render stops at its next check. A
    // render that has not started yet (waiting for the render lock) is
    // cancelled as soon as it starts. Asked while no render runs or waits,
    // it is dropped, so it never stops a later render.
    void cancelRendering();
    bool wasCancelled() const { return m_cancelled; }
    // Why the last render drew nothing; empty when it drew.
    QString errorString() const { return m_errorString; }

    void renderObjectIDs();
    QImage renderPartThumbnail(PartSP part);
    QImage renderLightThumbnail(LightSP light);
    QImage renderPartMask(PartSP part);
    QImage renderTexture(const QString &name);
    void getPartUVandRefrTextures(const PartSP &part, OpenGL::Texture &uv, OpenGL::Texture &refraction);
    void renderMergedParts(OpenGL::FramebufferObject &target, const QList<PartSP> &parts, const QString &textureName);

    OpenGL::FramebufferObject *outputFramebuffer(FramebufferOutput kind, bool release);
    QImage outputBufferImage(FramebufferOutput kind);
    QImage outputImage();

    // GPU bytes held by the renderer's buffers as they now stand.
    quint64 bufferBytes() const;

    // The lock that serialises every drawing operation of every renderer.
    static QRecursiveMutex &renderMutex();
    // The part index (counted from 1) that an object-identifier pixel
    // carries, 0 where no part is.
    static int objectIndexFromPixel(QRgb pixel);
    // Every side from 1 to the GL layer's largest texture size.
    static bool isSupportedOutputSize(const QSize &size);

private:
    using FramebufferPointer = QScopedPointer<OpenGL::FramebufferObject>;

    bool checkCancelled();
    // Counts a render that may be cancelled, from before it waits for the
    // render lock until it ends.
    class AskedRender;
    bool refuseOutputSize();
    FramebufferPointer &buffer(FramebufferOutput kind) { return m_framebuffers[kind]; }
    void ensureBuffer(FramebufferOutput kind);
    void swapBuffers(FramebufferOutput a, FramebufferOutput b);
    OpenGL::Texture bufferTexture(FramebufferOutput kind) const;
    void copyTexture(const OpenGL::Texture &texture);
    void bindForDrawing(FramebufferOutput kind);

    void computeHashes(const LookSP &look, Oberline::Base::Hash &nonInteractive, Oberline::Base::Hash &interactive,
                       Oberline::Base::Hash &lights, Oberline::Base::Hash &filter) const;
    void buildMergedPartsUVTexture();
    quint64 reflectivityHash(const OpenGL::Texture &reflectionCoefficient) const;
    void applyReflectivity(const OpenGL::Texture &reflectionCoefficient, FramebufferPointer &target,
                           PartStateSP partState, bool ignoreOverride);
    void renderFullLightPass();
    void renderUnaffectedLightPass();
    void renderParts();
    void renderPart(PartStateSP partState, PartPass pass);
    void renderUnaffectedLight();
    MaterialSP getMaterialForPartState(const PartStateSP &partState) const;
    static void createDefaultMaterial();

    void renderFilter();
    void renderFinalOutput();
    void renderEmbedAlphaComponent();
    void renderStripAlphaComponent();
    void renderPremultiplyAlpha();
    void renderCustomTexturedQuad(CustomTexturedQuadProgram *program);
    void calculateWatermarkMatrix();

    OpenGL::Texture loadViewTexture(const QString &name) const;
    OpenGL::Texture loadPartTexture(const PartSP &part, const QString &name) const;
    OpenGL::Texture loadLightTexture(const LightSP &light, const QString &name) const;

    Brookhold::ResourceHandle m_projectResource;
    ProjectSP m_project;
    PartStateSP m_interactivePart;
    LookSP m_look;
    QMap<QString, MaterialSP> m_materialOverrides;
    QSize m_outputSize;
    ViewSP m_view;
    FilterSP m_filter;
    QMap<QString, CompiledEffect *> m_compiledEffects;
    int m_frame = -1;
    Colors::ColorSpace m_outputColorSpace = Colors::Linear;
    bool m_hasTransparentParts = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_cancelRequested{false};
    QMutex m_cancelLock; // guards m_rendersAsked with the request it decides on
    int m_rendersAsked = 0;
    bool m_addWatermark = false;
    RenderOptions m_renderOptions = -1;
    RenderOutput m_renderOutput = eFinalRenderOutput;
    FramebufferOutput m_debugFramebufferOutput = eInvalidBufferOutput;
    bool m_embedAlpha = false;
    int m_sizeGeneration = 0;
    int m_watermarkGeneration = 0;
    OpenGL::Texture m_watermarkImage;
    QMatrix4x4 m_watermarkMatrix;
    int m_watermarkSeed = 0;
    FramebufferPointer m_framebuffers[eFramebufferCount];
    quint64 m_nonInteractivePartsHash = 0;
    quint64 m_interactivePartHash = 0;
    quint64 m_lightsHash = 0;
    // What the full light pass was drawn for.
    quint64 m_fullLightHash = 0;
    // What the reflectivity buffer was drawn for.
    quint64 m_reflectivityHash = 0;
    quint64 m_filterHash = 0;
    float m_interactiveReflectivity = -1.0f;
    bool m_interactiveOverrideReflectivity = false;
    QString m_errorString;
};

using ProjectRendererSP = ObjectPointer<ProjectRenderer>;

} // namespace Solum
} // namespace Hueloom
