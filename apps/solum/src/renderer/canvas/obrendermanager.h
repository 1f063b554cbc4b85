/*
 * Keeps the view settings of a canvas (viewport, target rectangle, camera, projection, quality,
 * sample size) together with the sheets, outlines and GL helpers needed to draw it. Items reach
 * the screen as render nodes, which the node synchronizer builds from item state and which depend
 * on the camera and quality in force at the time. So settings and variations come first, then one
 * of the synchronizing calls, then render. The calls differ in how much they redo: all sheets, the
 * given sheets, or just the placement of nodes that already exist.
 */
#pragma once

#include "base/Colors.h"
#include "core/RenderCallbacks.h"
#include "core/Renderer.h"
#include "model/base/ObjectPointer.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/Texture.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMatrix4x4>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVector>
#include <memory>

namespace Oberline {
namespace Zel {
// Declared without their headers, so code that includes the manager does not pull in the engine's
// buffer and shader classes. The cost is that the unique_ptr members below cannot be destroyed
// where these types are incomplete.
class DrawBuffers;
class ShaderProgram;
} // namespace Zel
} // namespace Oberline

namespace Hueloom {
namespace Canvas {

class CanvasRenderPass;
class OutlinesRenderPass;
class TextureToFboRenderPass;
class Variation;
using VariationSP = ObjectPointer<Variation>;
using SheetItemSP = ObjectPointer<SheetItem>;

// Renders the sheets of colour variations through a three-pass render graph
// (canvas, outlines, target), and draws a few primitives immediately with
// the same camera and projection.
class RenderManager : public Oberline::Zel::RenderCallbacks
{
public:
    static const QString kCanvasRenderPassName;
    static const QString kOutlinesRenderPassName;
    static const QString kTextureToFboRenderPassName;

    // One entry of a drawTexturedRects batch. Each rectangle brings its own texture and matrices,
    // so one call can mix textures and placements.
    struct TexturedRect
    {
        OpenGL::Texture texture;
        QMatrix4x4 modelMatrix;
        QMatrix4x4 textureMatrix;
    };

    RenderManager();
    RenderManager(const RenderManager &) = delete;
    RenderManager &operator=(const RenderManager &) = delete;
    // Must stay defined out of line, in a source file that sees the full DrawBuffers and
    // ShaderProgram types. An inline or defaulted destructor here would make the unique_ptr
    // members delete incomplete types.
    virtual ~RenderManager();

    void create(bool canvasIsTarget);
    void initialize();
    void release();

    virtual void synchronize();
    // As synchronize, walking only the given sheets again; for frames whose
    // camera and settings are those of the last one.
    void synchronizeSheets(const QSet<SheetItem *> &changed);
    // As synchronize, for a frame whose camera alone moved: the nodes stay
    // and are placed again. False, with nothing done, when a node comes into
    // view and needs its content (then synchronize).
    bool moveCamera();
    virtual void setVariation(Variation *variation);
    virtual void setVariations(const QList<VariationSP> &variations);
    QList<VariationSP> variations() const { return m_variations; }

    void setSingleItem(BaseItemSP item) { m_singleItem = item; }
    BaseItemSP singleItem() const { return m_singleItem; }
    void setActiveProxy(const BaseItemProxy *proxy);
    // Borrowed from m_activeProxy: null when no proxy is active, and dangling once that member is
    // reset or replaced, so do not keep it across setActiveProxy.
    const BaseItemProxy *activeProxy() const { return m_activeProxy.get(); }

    // Resets the count and leaves the node list as it is. After a clear, outlineNodes can
    // therefore hold more entries than outlineCount reports, and a reader must go by the count,
    // not by the size of the list.
    void clearOutlines() { m_outlineCount = 0; }
    void addOutline(const BaseItemSP &item, const QColor &color);
    int outlineCount() const { return m_outlineCount; }
    const QList<RenderNodeSP> &outlineNodes() const { return m_outlineNodes; }

    void setViewport(const QRect &viewport);
    QRect viewport() const { return m_viewport; }
    void setTargetRect(const QRectF &rect);
    QRectF targetRect() const { return m_targetRect; }
    void setBlendTarget(bool blend);
    bool blendTarget() const { return m_blendTarget; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setProjection(const QMatrix4x4 &projection);
    QMatrix4x4 projection() const { return m_projection; }
    // The synchronizer multiplies this matrix with each item's world transform and rounds the
    // resulting translation to whole numbers before the projection applies, so view units act as
    // pixels.
    void setCamera(const QMatrix4x4 &camera);
    QMatrix4x4 camera() const { return m_camera; }
    void setOffSheetOpacity(float opacity);
    float offSheetOpacity() const { return m_offSheetOpacity; }
    // Affects more than sharpness: the synchronizer turns an item that is still loading into a
    // loading node at OutputQualityDisplay, while at other qualities it asks the item for its
    // texture.
    void setOutputQuality(OutputQuality quality);
    OutputQuality outputQuality() const { return m_outputQuality; }
    void setRenderInvalidItems(bool render);
    bool renderInvalidItems() const { return m_renderInvalidItems; }
    void setOutputFBO(unsigned int fbo);
    unsigned int outputFBO() const { return m_outputFBO; }
    void setOutputColorSpace(Colors::ColorSpace space);
    Colors::ColorSpace outputColorSpace() const { return m_outputColorSpace; }
    // Just stores the flag. Unlike the settings above it has no entry in Parameter, so changing it
    // sends nothing to the render graph from here.
    void setIgnoreBackground(bool ignore) { m_ignoreBackground = ignore; }
    bool ignoreBackground() const { return m_ignoreBackground; }

    void setSampleSize(unsigned int samples);
    unsigned int requestedSampleSize() const { return m_requestedSampleSize; }
    // Not const, unlike requestedSampleSize, so it cannot be called through a const manager. Keep
    // the two apart: one is what was asked for, the other is what is in effect.
    unsigned int effectiveSampleSize();
    void updateEffectiveSampleSize();

    void render();
    bool isAnyNodeBeingLoaded() const;
    // For the next render: nothing but the camera changed since the last
    // one, so the canvas pass may move its last picture rather than draw
    // every node again.
    void setContentUnchanged(bool unchanged);

    static void resetGLState();
    // Indices are unsigned short, so with 16 bits one buffer can address vertices 0 to 65535.
    // Positions and texture coordinates are both pairs of floats, and their counts are passed
    // separately.
    static Oberline::Zel::DrawBuffers *createAndInitializeDrawBuffer(const unsigned short *indices, int indexCount,
                                                                     const float (*vertices)[2], int vertexCount,
                                                                     const float (*texCoords)[2], int texCoordCount);
    static Oberline::Zel::ShaderProgram *createAndInitializeProgram(const QString &vertexSource,
                                                                    const QString &fragmentSource,
                                                                    const QString &geometrySource);

    void drawSmoothLine(float x1, float y1, float x2, float y2, float width, const QColor &color);
    void drawSmoothLines(float width, const QColor &color, Oberline::Zel::DrawBuffers *lines);
    void drawFrameRect(float x, float y, float width, float height, float lineWidth, const QColor &color);
    void drawFrameRects(const QVector<QMatrix4x4> &rects, float lineWidth, const QColor &color);
    void drawFilledRect(float x, float y, float width, float height, const QColor &color);
    void drawTexturedRect(float x, float y, float width, float height, const OpenGL::Texture &texture,
                          const QMatrix4x4 &textureMatrix, const QColor &color);
    void drawTexturedRects(const QVector<TexturedRect> &rects, bool identityTextureMatrix);

    // These three accessors return plain pointers that are null until the passes have been
    // assigned, so code that may run earlier has to check them.
    CanvasRenderPass *canvasRenderPass() const { return m_canvasPass; }
    OutlinesRenderPass *outlinesRenderPass() const { return m_outlinesPass; }
    TextureToFboRenderPass *textureToFboRenderPass() const { return m_toFboPass; }
    Oberline::Zel::Renderer &engineRenderer() { return m_renderer; }
    const QList<SheetItemSP> &sheets() const { return m_sheets; }
    const QMap<SheetItem *, Variation *> &sheetVariations() const { return m_sheetVariations; }
    // Hands out the live synchronizer. Its draw list holds raw pointers to nodes that it owns, and
    // they may be gone after its next walk.
    RenderNodeSynchronizer &nodeSynchronizer() { return m_nodeSynchronizer; }

protected:
    void setParameter(int index, const QVariant &value);
    // Does no bounds check: which must be one of the Parameter values below ParamCount, since it
    // indexes the array directly.
    int parameterIndex(int which) const { return m_parameters[which]; }

    // The values are positions in m_parameters, so they must stay consecutive from zero. Add a new
    // one before ParamCount, which sizes that array: twelve entries give a ParamCount of 12.
    enum Parameter
    {
        ParamViewport,
        ParamTargetRect,
        ParamBlendTarget,
        ParamBackgroundColor,
        ParamProjection,
        ParamCamera,
        ParamSampleSize,
        ParamOffSheetOpacity,
        ParamOutputQuality,
        ParamRenderInvalidItems,
        ParamFBO,
        ParamColorSpace,
        ParamCount
    };

private:
    // In a partial walk, sheets that are left out keep the nodes and the placement of their last
    // walk. A new camera, quality or proxy would not reach them, so such a change calls for a full
    // walk.
    void synchronizeSheets(const QSet<SheetItem *> &changed, bool all);
    void addParameters();
    void configureRect(float x, float y, float width, float height, const QColor &color,
                       Oberline::Zel::DrawBuffers *buffers, Oberline::Zel::ShaderProgram *program);
    Oberline::Zel::DrawBuffers *unitQuad();
    Oberline::Zel::DrawBuffers *unitFrame();
    Oberline::Zel::ShaderProgram *texturedProgram();
    Oberline::Zel::ShaderProgram *filledProgram();
    Oberline::Zel::ShaderProgram *smoothLineProgramInstance();

    bool m_canvasIsTarget = false;
    CanvasRenderPass *m_canvasPass = nullptr;
    OutlinesRenderPass *m_outlinesPass = nullptr;
    TextureToFboRenderPass *m_toFboPass = nullptr;
    std::unique_ptr<Oberline::Zel::DrawBuffers> m_unitQuadBuffers;
    std::unique_ptr<Oberline::Zel::DrawBuffers> m_unitFrameBuffers;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_texturedRectProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_filledRectProgram;
    std::unique_ptr<Oberline::Zel::ShaderProgram> m_smoothLineProgram;
    QList<SheetItemSP> m_sheets;
    QList<VariationSP> m_variations;
    // Raw pointers that own nothing; m_sheets and m_variations keep the object pointers. The
    // synchronizer looks up each root's sheet here and skips the root when there is no entry, so
    // the map must be current before a walk.
    QMap<SheetItem *, Variation *> m_sheetVariations;
    BaseItemSP m_singleItem;
    RenderNodeSynchronizer m_nodeSynchronizer;
    std::unique_ptr<BaseItemProxy> m_activeProxy;
    QList<RenderNodeSP> m_outlineNodes;
    // The number of leading entries in m_outlineNodes that count, which may be less than the size
    // of that list.
    int m_outlineCount = 0;
    Oberline::Zel::Renderer m_renderer;
    int m_parameters[ParamCount];
    // Starts one unit wide and high rather than empty, so both sides are nonzero before the first
    // setViewport.
    QRect m_viewport = QRect(0, 0, 1, 1);
    QRectF m_targetRect = QRectF(0, 0, 1, 1);
    unsigned int m_requestedSampleSize = 1;
    unsigned int m_effectiveSampleSize = 1;
    // Starts empty while m_targetRect starts at one by one, so the two differ until one of them is
    // assigned.
    QRectF m_lastTargetRect = QRectF(0, 0, 0, 0);
    bool m_sampleSizeDirty = false;
    bool m_blendTarget = false;
    QColor m_backgroundColor = QColor(0, 0, 0, 0);
    QMatrix4x4 m_camera;
    QMatrix4x4 m_projection;
    bool m_ignoreBackground = false;
    float m_offSheetOpacity = 0.0f;
    OutputQuality m_outputQuality = OutputQualityDraft;
    bool m_renderInvalidItems = true;
    unsigned int m_outputFBO = 0;
    Colors::ColorSpace m_outputColorSpace = Colors::Linear;
    bool m_initialized = false;
};

} // namespace Canvas
} // namespace Hueloom
