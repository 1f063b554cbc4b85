/*
 * Builds a small render graph and feeds it the state that a frame of the canvas needs. Setters
 * store a value here and pass it on as a graph parameter, synchronising turns the sheets' items
 * into draw nodes for the canvas pass, and render() runs the graph. The passes come from create(),
 * are set up by initialize() and are torn down by release(). The second half offers immediate
 * drawing of lines, frames and filled or textured rectangles, which uses the projection and camera
 * stored by the setters and builds its shared buffers and programs on first use. These helpers and
 * the sample size limit work on the current OpenGL context.
 */
#include "renderer/canvas/obrendermanager.h"

#include "base/Logging.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obcanvasrenderpass.h"
#include "renderer/canvas/oboutlinesrenderpass.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/utils/TextureMemory.h"

#include "core/Graph.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GLUtilities.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"

#include <QSettings>
#include <log4cplus/loggingmacros.h>

#include <cmath>

namespace Hueloom {
namespace Canvas {

// Nodes are looked up by these names as well as added under them: create() finds the canvas node
// again through its name when it links the outlines to it.
const QString RenderManager::kCanvasRenderPassName = QStringLiteral("HueloomCanvas");
const QString RenderManager::kOutlinesRenderPassName = QStringLiteral("CanvasOutlines");
const QString RenderManager::kTextureToFboRenderPassName = QStringLiteral("TextureToFbo");

namespace {

// The static sits inside the function, so the logger is created on the first call and does not
// depend on the order in which globals are initialised.
log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Canvas.Render.Manager"));
    return instance;
}

// Doubles until the next step would pass the value: 9 gives 8, 8 gives 8, and 0 still gives 1. The
// comparison is done in 64 bits so that the doubled number cannot wrap, and the bound on power
// stops the loop at the highest bit of a 32-bit unsigned.
unsigned int largestPowerOfTwoNotAbove(quint64 value)
{
    unsigned int power = 1;
    while (quint64(power) * 2 <= value && power < 0x80000000u)
        power *= 2;
    return power;
}

// Shared by the filled and the textured program. The model matrix stretches the unit square to the
// rectangle's size before the view matrix places it, so the same four vertices serve for
// rectangles of different sizes.
const char *const kRectVertex
    = "#version 150\n"
      "in vec3 va_Vertex;\n"
      "in vec2 va_TexCoord;\n"
      "uniform mat4 u_ProjectionMatrix;\n"
      "uniform mat4 u_LocalToViewMatrix;\n"
      "uniform mat4 u_ModelToLocalMatrix;\n"
      "uniform mat4 u_TextureMatrix;\n"
      "out vec2 vo_TexCoord;\n"
      "void main(void) {\n"
      "    gl_Position = u_ProjectionMatrix * u_LocalToViewMatrix * u_ModelToLocalMatrix * vec4(va_Vertex, 1.0);\n"
      "    vo_TexCoord = (u_TextureMatrix * vec4(va_TexCoord, 0.0, 1.0)).st;\n"
      "}\n";

// Ignores the texture coordinate from the vertex stage, which is why drawFilledRect() sets no
// texture matrix.
const char *const kFilledFragment = "#version 150\n"
                                    "uniform vec4 u_Tint;\n"
                                    "out vec4 out_FragColor;\n"
                                    "void main(void) { out_FragColor = u_Tint; }\n";

// The tint multiplies the texel first, then alpha alone goes through the sRGB transfer curve while
// red, green and blue stay as they are. An alpha of 0.5 comes out near 0.735; 0 and 1 keep their
// values. The linear branch covers alphas below about 0.0031.
const char *const kTexturedFragment
    = "#version 150\n"
      "uniform sampler2D u_Image;\n"
      "uniform vec4 u_Tint;\n"
      "in vec2 vo_TexCoord;\n"
      "out vec4 out_FragColor;\n"
      "void main(void) {\n"
      "    vec4 c = texture(u_Image, vo_TexCoord) * u_Tint;\n"
      "    c.a = c.a < 0.04045 / 12.92 ? c.a * 12.92 : 1.055 * pow(c.a, 1.0 / 2.4) - 0.055;\n"
      "    out_FragColor = c;\n"
      "}\n";

// Stops at local space on purpose: the geometry stage adds the line's width there and applies the
// view and projection matrices itself.
const char *const kLineVertex = "#version 150\n"
                                "in vec3 va_Vertex;\n"
                                "uniform mat4 u_ModelToLocalMatrix;\n"
                                "void main(void) { gl_Position = u_ModelToLocalMatrix * vec4(va_Vertex, 1.0); }\n";

// Turns a segment into a four-corner strip. The half width is laid out along and across the
// segment in local space, with w = 0 so that the view matrix scales and turns it without moving
// it. Ends are snapped to whole view units plus the fraction of the half width: with a half width
// of 0.5, 10.3 becomes 10.5, and with 1 it becomes 10. Thin lines get a strip at least one unit to
// either side, while the true widths travel on for the coverage sum. The two ends must differ,
// since the direction is normalised.
const char *const kLineGeometry
    = "#version 150\n"
      "layout(lines) in;\n"
      "layout(triangle_strip, max_vertices = 4) out;\n"
      "uniform mat4 u_LocalToViewMatrix;\n"
      "uniform mat4 u_ProjectionMatrix;\n"
      "uniform float u_LineHWidth;\n"
      "out vec3 fa_VecFromA;\n"
      "out vec3 fa_LineDirection;\n"
      "out vec3 fa_LineNormal;\n"
      "out float fa_LineLength;\n"
      "out float fa_LineCWidth;\n"
      "out float fa_LineSWidth;\n"
      "void emitCorner(vec4 p, vec4 a, vec3 direction, vec3 normal, float len, float capWidth, float sideWidth) {\n"
      "    fa_VecFromA = p.xyz - a.xyz;\n"
      "    fa_LineDirection = direction;\n"
      "    fa_LineNormal = normal;\n"
      "    fa_LineLength = len;\n"
      "    fa_LineCWidth = capWidth;\n"
      "    fa_LineSWidth = sideWidth;\n"
      "    gl_Position = u_ProjectionMatrix * p;\n"
      "    EmitVertex();\n"
      "}\n"
      "void main(void) {\n"
      "    vec4 A = gl_in[0].gl_Position;\n"
      "    vec4 B = gl_in[1].gl_Position;\n"
      "    vec4 cup = vec4(normalize(B.xyz - A.xyz) * u_LineHWidth, 0.0);\n"
      "    vec4 side = vec4(-cup.y, cup.x, 0.0, 0.0);\n"
      "    vec4 pA = u_LocalToViewMatrix * A;\n"
      "    vec4 pB = u_LocalToViewMatrix * B;\n"
      "    cup = u_LocalToViewMatrix * cup;\n"
      "    side = u_LocalToViewMatrix * side;\n"
      "    float capWidth = length(cup.xyz);\n"
      "    float sideWidth = length(side.xyz);\n"
      "    pA.xy = floor(pA.xy) + fract(sideWidth);\n"
      "    pB.xy = floor(pB.xy) + fract(sideWidth);\n"
      "    float len = length((pB - pA).xyz);\n"
      "    vec3 direction = (pB - pA).xyz / len;\n"
      "    vec3 normal = side.xyz / sideWidth;\n"
      "    if (sideWidth < 1.0)\n"
      "        side.xyz = normal;\n"
      "    if (capWidth < 1.0)\n"
      "        cup.xyz = cup.xyz / capWidth * 0.5;\n"
      "    else\n"
      "        cup = cup - (cup / capWidth) * 0.5;\n"
      "    emitCorner(pA - side - cup, pA, direction, normal, len, capWidth, sideWidth);\n"
      "    emitCorner(pA + side - cup, pA, direction, normal, len, capWidth, sideWidth);\n"
      "    emitCorner(pB - side + cup, pA, direction, normal, len, capWidth, sideWidth);\n"
      "    emitCorner(pB + side + cup, pA, direction, normal, len, capWidth, sideWidth);\n"
      "    EndPrimitive();\n"
      "}\n";

// Computes how much of a one-unit-wide box around the fragment the line covers. d1 and d2 are the
// distances to the nearer and farther edge, each capped at 0.5. On the centre line a half width of
// 0.25 gives 0.25 + 0.25 = 0.5, so a hairline fades instead of breaking up; a half width of 2 at
// distance 1.75 gives 0.25 + 0.5 = 0.75. Beyond either end the cap's edges limit both distances
// too.
const char *const kLineFragment = "#version 150\n"
                                  "uniform vec4 u_Tint;\n"
                                  "in vec3 fa_VecFromA;\n"
                                  "in vec3 fa_LineDirection;\n"
                                  "in vec3 fa_LineNormal;\n"
                                  "in float fa_LineLength;\n"
                                  "in float fa_LineCWidth;\n"
                                  "in float fa_LineSWidth;\n"
                                  "out vec4 out_FragColor;\n"
                                  "void main(void) {\n"
                                  "    vec4 c = u_Tint;\n"
                                  "    float dist = abs(dot(fa_VecFromA, fa_LineNormal));\n"
                                  "    float d1 = fa_LineSWidth - dist;\n"
                                  "    float d2 = fa_LineSWidth + dist;\n"
                                  "    float along = dot(fa_VecFromA, fa_LineDirection);\n"
                                  "    if (along < 0.0) {\n"
                                  "        d1 = min(d1, fa_LineCWidth + along);\n"
                                  "        d2 = min(d2, fa_LineLength + fa_LineCWidth - along);\n"
                                  "    } else if (along > fa_LineLength) {\n"
                                  "        d1 = min(d1, fa_LineLength + fa_LineCWidth - along);\n"
                                  "        d2 = min(d2, fa_LineCWidth + along);\n"
                                  "    }\n"
                                  "    c.a *= min(0.5, d1) + min(0.5, d2);\n"
                                  "    out_FragColor = c;\n"
                                  "}\n";

// The corners run around the square, so the same order works as a triangle fan for the quad and as
// a line loop for the frame. Another order would fold the fan and cross the loop.
const float kUnitVertices[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Runs parallel to the vertices with v turned over: the corner at y = 0 reads v = 1, and the one
// at y = 1 reads v = 0. Keep both tables in step.
const float kUnitTexCoords[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
const unsigned short kUnitIndices[4] = {0, 1, 2, 3};

} // namespace

// The indices hold -1 until addParameters() has stored the ones the renderer returns. No pass is
// made here; that is left to create().
RenderManager::RenderManager()
{
    for (int &index : m_parameters)
        index = -1;
    addParameters();
}

// Clearing the proxy gives back the reference that setActiveProxy() took on its state; destroying
// the copy alone does not call decReferences().
RenderManager::~RenderManager()
{
    release();
    setActiveProxy(nullptr);
}

// Stores the renderer's index for each name, so that later updates go by index and not by string.
// Values start from the members, except that projection and camera stay empty variants until their
// setters run.
void RenderManager::addParameters()
{
    m_parameters[ParamViewport] = m_renderer.addParameter(QStringLiteral("Hueloom_QRect_Viewport"), m_viewport);
    m_parameters[ParamTargetRect] = m_renderer.addParameter(QStringLiteral("Hueloom_QRectF_TargetRect"), m_targetRect);
    m_parameters[ParamBlendTarget] = m_renderer.addParameter(QStringLiteral("Hueloom_bool_BlendTarget"), m_blendTarget);
    m_parameters[ParamBackgroundColor]
        = m_renderer.addParameter(QStringLiteral("Hueloom_QColor_BackgroundColor"), m_backgroundColor);
    m_parameters[ParamProjection]
        = m_renderer.addParameter(QStringLiteral("Hueloom_QMatrix4x4_ProjectionMatrix"), QVariant());
    m_parameters[ParamCamera] = m_renderer.addParameter(QStringLiteral("Hueloom_QMatrix4x4_CameraMatrix"), QVariant());
    // Registers the size after limiting, not the requested one; updateEffectiveSampleSize()
    // refreshes it.
    m_parameters[ParamSampleSize]
        = m_renderer.addParameter(QStringLiteral("Hueloom_int_AntiAliasSampleSize"), m_effectiveSampleSize);
    m_parameters[ParamOffSheetOpacity]
        = m_renderer.addParameter(QStringLiteral("Hueloom_float_OffSheetOpacity"), m_offSheetOpacity);
    m_parameters[ParamOutputQuality]
        = m_renderer.addParameter(QStringLiteral("Hueloom_int_OutputQuality"), int(m_outputQuality));
    m_parameters[ParamRenderInvalidItems]
        = m_renderer.addParameter(QStringLiteral("Hueloom_bool_RenderInvalidItems"), m_renderInvalidItems);
    // Framebuffer 0 is the OpenGL context's default one; setOutputFBO() replaces it.
    m_parameters[ParamFBO] = m_renderer.addParameter(QStringLiteral("Hueloom_unsigned_FBO"), 0);
    m_parameters[ParamColorSpace]
        = m_renderer.addParameter(QStringLiteral("Hueloom_int_ColorSpace"), int(m_outputColorSpace));
}

// Takes the Param index of this class and translates it to the renderer's own. The setters also
// keep a member copy, because synchronising and the drawing helpers read the members and not the
// graph's parameters.
void RenderManager::setParameter(int index, const QVariant &value)
{
    m_renderer.setParameter(m_parameters[index], value);
}

// With canvasIsTarget the canvas pass is the whole chain and its node is the target. Otherwise the
// chain is canvas, outlines, framebuffer, with the last as target. The short chain makes no
// outlines pass, so code that uses m_outlinesPass checks it first.
void RenderManager::create(bool canvasIsTarget)
{
    using Oberline::Zel::Graph;
    m_canvasIsTarget = canvasIsTarget;
    Graph *graph = m_renderer.getGraph();
    m_canvasPass = new CanvasRenderPass(canvasIsTarget);
    const int canvasNode = m_renderer.addPass(kCanvasRenderPassName, m_canvasPass, Graph::kRootNodeRef);
    graph->connectDownByName(canvasNode);
    if (canvasIsTarget) {
        m_renderer.setTarget(canvasNode);
        return;
    }
    m_outlinesPass = new OutlinesRenderPass();
    const int outlinesNode = m_renderer.addPass(kOutlinesRenderPassName, m_outlinesPass, Graph::kRootNodeRef);
    graph->connectDownByName(outlinesNode);
    graph->connectByName(m_renderer.findPass(kCanvasRenderPassName), outlinesNode);
    m_toFboPass = new TextureToFboRenderPass();
    // Lets the last pass ask the canvas pass which part of the picture was drawn again, so that it
    // can resolve just that part.
    m_toFboPass->source = m_canvasPass;
    const int targetNode = m_renderer.addPass(kTextureToFboRenderPassName, m_toFboPass, Graph::kRootNodeRef);
    m_renderer.setTarget(targetNode);
    graph->connectDownByName(targetNode);
    // Linked to the outlines node and not to the canvas node, so the outlines are already in the
    // frame when it is resolved.
    graph->connectByName(outlinesNode, targetNode);
}

// The sample size is settled before the passes are set up, so that setup can already see the
// limited value in its parameter. Needs a current OpenGL context.
void RenderManager::initialize()
{
    if (m_sampleSizeDirty)
        updateEffectiveSampleSize();
    initializeGLFunctions();
    m_renderer.setup(this);
    m_initialized = true;
}

// A second call does nothing more: the pointers are already empty and the flag keeps teardown from
// running without a matching setup. The destructor relies on this when release() was called before
// it. Buffers and programs are built again if a drawing helper is used later.
void RenderManager::release()
{
    m_unitQuadBuffers.reset();
    m_unitFrameBuffers.reset();
    m_texturedRectProgram.reset();
    m_filledRectProgram.reset();
    m_smoothLineProgram.reset();
    if (m_initialized) {
        m_renderer.teardown(this);
        m_initialized = false;
    }
}

// Null becomes an empty list, which makes synchronising return at once.
void RenderManager::setVariation(Variation *variation)
{
    QList<VariationSP> list;
    if (variation)
        list.append(VariationSP(variation));
    setVariations(list);
}

// Indexes the variations by owning sheet. If two belong to the same sheet, the later one in the
// list replaces the earlier, and the sheet still appears once in m_sheets. Null entries and
// variations without a sheet are left out of the index but remain in m_variations.
void RenderManager::setVariations(const QList<VariationSP> &variations)
{
    m_variations = variations;
    m_sheetVariations.clear();
    for (const VariationSP &variation : variations) {
        if (!variation)
            continue;
        if (SheetItem *sheet = variation->owningSheet())
            m_sheetVariations.insert(sheet, variation.data());
    }
    m_sheets.clear();
    for (auto it = m_sheetVariations.constBegin(); it != m_sheetVariations.constEnd(); ++it)
        m_sheets.append(SheetItemSP(it.key()));
}

// Keeps a private copy of the proxy and holds one reference on its state for as long as the copy
// points to it. Each path must keep that balance: one incReferences() when a state comes in, one
// decReferences() when it goes.
void RenderManager::setActiveProxy(const BaseItemProxy *proxy)
{
    if (!proxy) {
        if (m_activeProxy && m_activeProxy->state)
            m_activeProxy->state->decReferences();
        m_activeProxy.reset();
        return;
    }
    // The state is already counted, so just the other fields are refreshed. Going through the
    // release below would lower the count before raising it again, perhaps to zero on the very
    // state that is to be kept.
    if (m_activeProxy && m_activeProxy->state == proxy->state) {
        *m_activeProxy = *proxy;
        return;
    }
    if (m_activeProxy && m_activeProxy->state)
        m_activeProxy->state->decReferences();
    if (!m_activeProxy)
        m_activeProxy = std::make_unique<BaseItemProxy>();
    *m_activeProxy = *proxy;
    if (m_activeProxy->state)
        m_activeProxy->state->incReferences();
}

// Works out the outline's size and placement at once from the current camera, so setCamera() has
// to come first. moveCamera() hands on the nodes as they are, so after a camera change the
// outlines have to be added again. Hidden items and items whose sheet has no variation get none.
void RenderManager::addOutline(const BaseItemSP &item, const QColor &color)
{
    if (!item || item->isHidden())
        return;
    SheetItem *sheet = item->owningSheetPtr();
    Variation *variation = m_sheetVariations.value(sheet, nullptr);
    if (!variation)
        return;
    ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(item.data(), true);
    if (!state)
        return;
    // The node list is a pool that grows only when the count has reached its end; below that, an
    // earlier node is overwritten. The outlines pass holds shared pointers to the same nodes.
    if (m_outlineCount == m_outlineNodes.size())
        m_outlineNodes.append(RenderNodeSP::create());
    RenderNode &node = *m_outlineNodes[m_outlineCount];
    const QRectF box = state->localBoundingBox();
    node.tint = color;
    node.width = box.width();
    node.height = box.height();
    // Applied first, the offset moves the node's origin to the corner of the item's box: with a
    // box at (5, 3), the node's (0, 0) lands on (5, 3) in the item's space. The item's world
    // transform and the camera follow.
    QMatrix4x4 offset;
    offset.translate(float(box.x()), float(box.y()));
    node.localToView = m_camera * state->worldTransform()->transform() * offset;
    ++m_outlineCount;
}

void RenderManager::setViewport(const QRect &viewport)
{
    m_viewport = viewport;
    setParameter(ParamViewport, viewport);
}

// A rectangle that is equal up to rounding is dropped, which spares a new sample size computation.
// qFuzzyCompare() is relative, so a coordinate of 0 matches nothing but another 0. The size feeds
// the memory estimate, hence the dirty flag; the work itself waits until the size is needed.
void RenderManager::setTargetRect(const QRectF &rect)
{
    if (qFuzzyCompare(rect.x(), m_targetRect.x()) && qFuzzyCompare(rect.y(), m_targetRect.y())
        && qFuzzyCompare(rect.width(), m_targetRect.width()) && qFuzzyCompare(rect.height(), m_targetRect.height()))
        return;
    m_targetRect = rect;
    m_sampleSizeDirty = true;
    setParameter(ParamTargetRect, rect);
}

void RenderManager::setBlendTarget(bool blend)
{
    m_blendTarget = blend;
    setParameter(ParamBlendTarget, blend);
}

void RenderManager::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    setParameter(ParamBackgroundColor, color);
}

// The drawing helpers pick this up on their next call, whereas the draw nodes see it at the next
// synchronise or moveCamera().
void RenderManager::setProjection(const QMatrix4x4 &projection)
{
    m_projection = projection;
    setParameter(ParamProjection, projection);
}

void RenderManager::setCamera(const QMatrix4x4 &camera)
{
    m_camera = camera;
    setParameter(ParamCamera, camera);
}

void RenderManager::setOffSheetOpacity(float opacity)
{
    m_offSheetOpacity = opacity;
    setParameter(ParamOffSheetOpacity, opacity);
}

// Also handed to the node synchroniser, so a change reaches the draw nodes with the next
// synchronise.
void RenderManager::setOutputQuality(OutputQuality quality)
{
    m_outputQuality = quality;
    setParameter(ParamOutputQuality, int(quality));
}

void RenderManager::setRenderInvalidItems(bool render)
{
    m_renderInvalidItems = render;
    setParameter(ParamRenderInvalidItems, render);
}

void RenderManager::setOutputFBO(unsigned int fbo)
{
    m_outputFBO = fbo;
    setParameter(ParamFBO, fbo);
}

void RenderManager::setOutputColorSpace(Colors::ColorSpace space)
{
    m_outputColorSpace = space;
    setParameter(ParamColorSpace, int(space));
}

// Records the wish as given. Rounding and limits are applied later, so effectiveSampleSize() may
// return less.
void RenderManager::setSampleSize(unsigned int samples)
{
    if (samples == m_requestedSampleSize)
        return;
    m_requestedSampleSize = samples;
    m_sampleSizeDirty = true;
}

// Brings a stale value up to date first, which may query OpenGL and set the graph's parameter.
unsigned int RenderManager::effectiveSampleSize()
{
    if (m_sampleSizeDirty)
        updateEffectiveSampleSize();
    return m_effectiveSampleSize;
}

// Lowers the requested samples to what three quarters of the free texture memory can hold. With
// 768 MB free and 64 MB for a frame at one sample, 3 * 768 / (4 * 64) = 9 samples fit: a request
// of 16 ends up at 8, and a request of 8 stays.
void RenderManager::updateEffectiveSampleSize()
{
    m_sampleSizeDirty = false;
    const QSize size = m_targetRect.size().toSize();
    const quint64 frameBytes = CanvasRenderPass::requiredGpuMemory(size, 1);
    const quint64 budget = OpenGL::getTextureMemoryGpuSizeKB(QSettings()) * 1024ull;
    const quint64 reserved = OpenGL::Texture::reservedGpuMemory();
    // Both numbers are unsigned, so subtracting a reservation above the budget would wrap to a
    // huge value. Zero free bytes lead to one sample through the lower bound below.
    const quint64 freeBytes = reserved < budget ? budget - reserved : 0;
    unsigned int samples;
    // A frame without area needs no memory: the request stands.
    const quint64 fitting
        = frameBytes == 0 ? quint64(m_requestedSampleSize) : std::max<quint64>(1, 3 * freeBytes / (4 * frameBytes));
    if (fitting < m_requestedSampleSize) {
        samples = largestPowerOfTwoNotAbove(fitting);
        LOG4CPLUS_WARN(logger(), "Limiting sampling size to " << samples
                                                              << " due to huge output size and GPU memory constraints");
    } else {
        // The request is rounded down as well: 6 becomes 4, and 0 becomes 1.
        samples = largestPowerOfTwoNotAbove(m_requestedSampleSize);
    }
    GLint maxSamples = 0;
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions()) {
        gl->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The driver's limit comes last. The inner max keeps the result at one sample or more even
        // if the query leaves maxSamples at 0.
        samples = std::min(samples, unsigned(std::max(1, int(maxSamples))));
    }
    const double area = m_targetRect.width() * m_targetRect.height();
    const double lastArea = m_lastTargetRect.width() * m_lastTargetRect.height();
    // Runs only for frames of more than nine million square units that have grown in area or
    // samples since the last update: 4000 x 3000 qualifies, 3000 x 3000 does not.
    // m_effectiveSampleSize must still hold the previous value here, so it is assigned afterwards.
    if ((float(area) > float(lastArea) || samples > m_effectiveSampleSize) && float(area) > 9000000.0f) {
        LOG4CPLUS_DEBUG(logger(), "Defragmenting GPU memory");
        OpenGL::Texture::ensureMemoryLimitsFullfiled(0);
    }
    m_lastTargetRect = m_targetRect;
    m_effectiveSampleSize = samples;
    setParameter(ParamSampleSize, samples);
}

// Rebuilds from every sheet; the empty set is not looked at in that mode.
void RenderManager::synchronize()
{
    synchronizeSheets(QSet<SheetItem *>(), true);
}

void RenderManager::synchronizeSheets(const QSet<SheetItem *> &changed)
{
    synchronizeSheets(changed, false);
}

// Returns true if the draw list now fits the new camera, or if there is nothing to draw. On false
// neither pass has been given anything, and the caller has to synchronise instead.
bool RenderManager::moveCamera()
{
    if (m_variations.isEmpty())
        return true;
    if (!m_nodeSynchronizer.moveCamera(m_camera, m_projection))
        return false;
    if (m_canvasPass)
        m_canvasPass->renderNodes = m_nodeSynchronizer.lastDrawList();
    if (m_outlinesPass)
        m_outlinesPass->outlines = m_outlineNodes.mid(0, m_outlineCount);
    return true;
}

// Chooses the root items, has the synchroniser turn them into draw nodes and gives these to the
// passes. Without variations it returns early and the passes keep the lists they had.
void RenderManager::synchronizeSheets(const QSet<SheetItem *> &changed, bool all)
{
    if (m_variations.isEmpty())
        return;
    QList<BaseItemSP> items;
    QSet<const BaseItem *> changedRoots;
    // A single item replaces the sheets as root. Changes are reported by sheet, so the item counts
    // as changed when its sheet does.
    if (m_singleItem) {
        items.append(m_singleItem);
        m_nodeSynchronizer.singleItemMode = true;
        if (changed.contains(m_singleItem->owningSheetPtr()))
            changedRoots.insert(m_singleItem.data());
    } else {
        // Unchanged sheets go into the items too, since the resulting list has to cover the whole
        // picture; only the changed ones are marked.
        for (const SheetItemSP &sheet : m_sheets) {
            items.append(BaseItemSP(sheet.data()));
            if (changed.contains(sheet.data()))
                changedRoots.insert(sheet.data());
        }
        // The synchroniser outlives the call, so the mode has to be switched back explicitly after
        // a single item was shown.
        m_nodeSynchronizer.singleItemMode = false;
    }
    const std::vector<RenderNode *> &nodes
        = all ? m_nodeSynchronizer.synchronize(items, m_activeProxy.get(), m_sheetVariations, m_camera, m_projection,
                                               m_outputQuality)
              : m_nodeSynchronizer.synchronizeChanged(items, changedRoots, m_activeProxy.get(), m_sheetVariations,
                                                      m_camera, m_projection, m_outputQuality);
    if (m_canvasPass)
        m_canvasPass->renderNodes = nodes;
    // The pool can be longer than the current set: with five nodes and a count of two, only the
    // first two are passed on.
    if (m_outlinesPass)
        m_outlinesPass->outlines = m_outlineNodes.mid(0, m_outlineCount);
}

// The sample size and the overdrawn flag have to be in place before the graph runs, because the
// passes work from them.
void RenderManager::render()
{
    if (m_sampleSizeDirty)
        updateEffectiveSampleSize();
    // Outlines are drawn into the canvas frame, which then no longer shows
    // the nodes alone.
    if (m_canvasPass)
        m_canvasPass->frameOverdrawn = m_outlinesPass && !m_outlinesPass->outlines.isEmpty();
    m_renderer.render(this);
    // The promise holds for one frame. Left set, it would also vouch for the next one, whose
    // content may differ.
    if (m_canvasPass)
        m_canvasPass->contentUnchanged = false;
}

// Has to be called after create(), and again before each frame it should hold for.
void RenderManager::setContentUnchanged(bool unchanged)
{
    if (m_canvasPass)
        m_canvasPass->contentUnchanged = unchanged;
}

// Looks at the nodes last given to the canvas pass, so the answer is false before create() and for
// an empty list.
bool RenderManager::isAnyNodeBeingLoaded() const
{
    if (!m_canvasPass)
        return false;
    for (const RenderNode *node : m_canvasPass->renderNodes)
        if (node->kind == RenderNode::NodeLoading)
            return true;
    return false;
}

// Puts the listed state back to OpenGL's initial values, so that code running afterwards can start
// from them whatever the passes left behind.
void RenderManager::resetGLState()
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    if (!gl)
        return;
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Unit 0 has to be active for the next call to unbind its texture; textures on other units
    // stay bound.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(0, 0, 0, 0);
    gl->glDisable(GL_DEPTH_TEST);
    // glClear() obeys the write masks, so a depth mask left off would turn a later clear of the
    // depth buffer into a no-op. The same goes for the colour and stencil masks.
    gl->glDepthMask(GL_TRUE);
    gl->glDepthFunc(GL_LESS);
    gl->glClearDepth(1.0);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glStencilMask(0xFF);
    gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl->glStencilFunc(GL_ALWAYS, 0, 0xFF);
    gl->glDisable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ZERO);
    gl->glBlendEquation(GL_FUNC_ADD);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glUseProgram(0);
}

// The caller owns the result and must set its primitive type before drawing. Vertices are
// required, while indices and texture coordinates may be null. Attribute names match the shader
// inputs, which is how enableShaderProgramArrays() can pair them.
Oberline::Zel::DrawBuffers *RenderManager::createAndInitializeDrawBuffer(const unsigned short *indices, int indexCount,
                                                                         const float (*vertices)[2], int vertexCount,
                                                                         const float (*texCoords)[2], int texCoordCount)
{
    QSharedPointer<Oberline::Zel::OpenGLDeviceContext> device = Oberline::Zel::OpenGLDeviceContext::current();
    auto *buffers = new Oberline::Zel::DrawBuffers();
    QSharedPointer<Oberline::Zel::VertexArrayObject> vao = device->newVAO();
    buffers->setVAO(vao);
    if (indices && indexCount != 0) {
        QSharedPointer<Oberline::Zel::BufferObject> indexBuffer = device->newBuffer();
        indexBuffer->setTarget(GL_ELEMENT_ARRAY_BUFFER);
        buffers->setIndexedDraw(indexBuffer, indexCount, GL_UNSIGNED_SHORT);
        // The upload goes to the buffer that is bound, so it has to sit between bind and unbind.
        indexBuffer->bind();
        indexBuffer->uploadGLushortData(indices, indexCount, GL_STATIC_DRAW);
        indexBuffer->unbind();
    } else {
        // Without indices the draw runs through the vertices in order, and this count says how
        // many.
        buffers->setVertexCount(unsigned(vertexCount));
    }
    QSharedPointer<Oberline::Zel::BufferObject> vertexBuffer = device->newBuffer();
    vertexBuffer->setTarget(GL_ARRAY_BUFFER);
    // The count is given in floats, two per vertex: four vertices make eight.
    vao->upload(QStringLiteral("va_Vertex"), vertexBuffer, &vertices[0][0], vertexCount * 2, 2, GL_STATIC_DRAW);
    if (texCoords && texCoordCount != 0) {
        QSharedPointer<Oberline::Zel::BufferObject> texCoordBuffer = device->newBuffer();
        texCoordBuffer->setTarget(GL_ARRAY_BUFFER);
        vao->upload(QStringLiteral("va_TexCoord"), texCoordBuffer, &texCoords[0][0], texCoordCount * 2, 2,
                    GL_STATIC_DRAW);
    }
    return buffers;
}

// The caller owns the program. An empty geometry source leaves that stage out, as the rectangle
// programs do.
Oberline::Zel::ShaderProgram *RenderManager::createAndInitializeProgram(const QString &vertexSource,
                                                                        const QString &fragmentSource,
                                                                        const QString &geometrySource)
{
    auto *program = new Oberline::Zel::ShaderProgram();
    // Output locations take effect at link time, so they must be set before link().
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, vertexSource, QString());
    program->addShader(GL_FRAGMENT_SHADER, fragmentSource, QString());
    if (!geometrySource.isEmpty())
        program->addShader(GL_GEOMETRY_SHADER, geometrySource, QString());
    program->compile();
    program->link();
    return program;
}

// Built on the first call and kept until release(). The returned pointer stays owned by this
// object.
Oberline::Zel::DrawBuffers *RenderManager::unitQuad()
{
    if (!m_unitQuadBuffers) {
        m_unitQuadBuffers.reset(createAndInitializeDrawBuffer(kUnitIndices, 4, kUnitVertices, 4, kUnitTexCoords, 4));
        m_unitQuadBuffers->setPrimitiveType(GL_TRIANGLE_FAN);
    }
    return m_unitQuadBuffers.get();
}

// Same corners without indices; the line loop adds the closing edge from the last corner back to
// the first.
Oberline::Zel::DrawBuffers *RenderManager::unitFrame()
{
    if (!m_unitFrameBuffers) {
        m_unitFrameBuffers.reset(createAndInitializeDrawBuffer(nullptr, 0, kUnitVertices, 4, nullptr, 0));
        m_unitFrameBuffers->setPrimitiveType(GL_LINE_LOOP);
    }
    return m_unitFrameBuffers.get();
}

Oberline::Zel::ShaderProgram *RenderManager::texturedProgram()
{
    if (!m_texturedRectProgram)
        m_texturedRectProgram.reset(createAndInitializeProgram(QString::fromLatin1(kRectVertex),
                                                               QString::fromLatin1(kTexturedFragment), QString()));
    return m_texturedRectProgram.get();
}

Oberline::Zel::ShaderProgram *RenderManager::filledProgram()
{
    if (!m_filledRectProgram)
        m_filledRectProgram.reset(createAndInitializeProgram(QString::fromLatin1(kRectVertex),
                                                             QString::fromLatin1(kFilledFragment), QString()));
    return m_filledRectProgram.get();
}

// The one program here with a geometry stage, which accepts lines only: buffers drawn with it need
// a line primitive type.
Oberline::Zel::ShaderProgram *RenderManager::smoothLineProgramInstance()
{
    if (!m_smoothLineProgram)
        m_smoothLineProgram.reset(createAndInitializeProgram(
            QString::fromLatin1(kLineVertex), QString::fromLatin1(kLineFragment), QString::fromLatin1(kLineGeometry)));
    return m_smoothLineProgram.get();
}

// The width is in local units, so it scales with the camera. The vertices are taken as already
// being in local space, hence the identity model matrix. The smooth edges exist as alpha and no
// blend state is set here, so they show only where the caller has blending on. The buffers stay
// the caller's.
void RenderManager::drawSmoothLines(float width, const QColor &color, Oberline::Zel::DrawBuffers *lines)
{
    if (!lines)
        return;
    Oberline::Zel::ShaderProgram *program = smoothLineProgramInstance();
    Oberline::Zel::AutoBinder programBinder(program);
    Oberline::Zel::AutoBinder buffersBinder(lines);
    lines->VAO()->enableShaderProgramArrays(program);
    program->setUniform(QStringLiteral("u_Tint"), color);
    program->setUniform(QStringLiteral("u_LineHWidth"), width * 0.5f);
    program->setUniform(QStringLiteral("u_ProjectionMatrix"), m_projection);
    program->setUniform(QStringLiteral("u_LocalToViewMatrix"), m_camera);
    program->setUniform(QStringLiteral("u_ModelToLocalMatrix"), QMatrix4x4());
    lines->draw();
}

// Creates and frees a vertex buffer on each call; for many lines, one buffer passed to
// drawSmoothLines() is cheaper.
void RenderManager::drawSmoothLine(float x1, float y1, float x2, float y2, float width, const QColor &color)
{
    const float vertices[2][2] = {{x1, y1}, {x2, y2}};
    std::unique_ptr<Oberline::Zel::DrawBuffers> lines(
        createAndInitializeDrawBuffer(nullptr, 0, vertices, 2, nullptr, 0));
    lines->setPrimitiveType(GL_LINE_STRIP);
    drawSmoothLines(width, color, lines.get());
}

// The line is centred on the rectangle's edge. With x = 10 and a line width of 4, the left side
// reaches from 8 to 12 before the shader snaps it to the grid.
void RenderManager::drawFrameRect(float x, float y, float width, float height, float lineWidth, const QColor &color)
{
    const float vertices[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    std::unique_ptr<Oberline::Zel::DrawBuffers> lines(
        createAndInitializeDrawBuffer(nullptr, 0, vertices, 4, nullptr, 0));
    lines->setPrimitiveType(GL_LINE_LOOP);
    drawSmoothLines(lineWidth, color, lines.get());
}

// Each matrix maps the unit square onto one rectangle: a scale by (100, 50) followed by a move to
// (10, 20) takes (1, 1) to (110, 70). The width is added after this matrix, so the frames share
// one line width however large they are. Only that matrix changes between draws.
void RenderManager::drawFrameRects(const QVector<QMatrix4x4> &rects, float lineWidth, const QColor &color)
{
    Oberline::Zel::ShaderProgram *program = smoothLineProgramInstance();
    Oberline::Zel::DrawBuffers *frame = unitFrame();
    Oberline::Zel::AutoBinder programBinder(program);
    Oberline::Zel::AutoBinder buffersBinder(frame);
    frame->VAO()->enableShaderProgramArrays(program);
    program->setUniform(QStringLiteral("u_Tint"), color);
    program->setUniform(QStringLiteral("u_LineHWidth"), lineWidth * 0.5f);
    program->setUniform(QStringLiteral("u_ProjectionMatrix"), m_projection);
    program->setUniform(QStringLiteral("u_LocalToViewMatrix"), m_camera);
    for (const QMatrix4x4 &rect : rects) {
        program->setUniform(QStringLiteral("u_ModelToLocalMatrix"), rect);
        frame->draw();
    }
}

// Expects the program and the buffers to be bound already. Size goes into the model matrix and
// position into the view matrix: for a 100 x 50 rectangle at (10, 20), the corner (1, 1) becomes
// (100, 50), then (110, 70), and then the camera applies.
void RenderManager::configureRect(float x, float y, float width, float height, const QColor &color,
                                  Oberline::Zel::DrawBuffers *buffers, Oberline::Zel::ShaderProgram *program)
{
    buffers->VAO()->enableShaderProgramArrays(program);
    program->setUniform(QStringLiteral("u_Tint"), color);
    program->setUniform(QStringLiteral("u_ProjectionMatrix"), m_projection);
    QMatrix4x4 modelToLocal;
    modelToLocal.scale(width, height, 1.0f);
    program->setUniform(QStringLiteral("u_ModelToLocalMatrix"), modelToLocal);
    QMatrix4x4 localToView = m_camera;
    if (x != 0.0f || y != 0.0f)
        localToView.translate(x, y);
    program->setUniform(QStringLiteral("u_LocalToViewMatrix"), localToView);
}

void RenderManager::drawFilledRect(float x, float y, float width, float height, const QColor &color)
{
    Oberline::Zel::ShaderProgram *program = filledProgram();
    Oberline::Zel::DrawBuffers *quad = unitQuad();
    Oberline::Zel::AutoBinder programBinder(program);
    Oberline::Zel::AutoBinder buffersBinder(quad);
    configureRect(x, y, width, height, color, quad, program);
    quad->draw();
}

// The texture goes to unit 0, the unit u_Image is set to. With an identity texture matrix, v = 1
// of the image lies at the rectangle's y edge, because the unit quad turns v over.
void RenderManager::drawTexturedRect(float x, float y, float width, float height, const OpenGL::Texture &texture,
                                     const QMatrix4x4 &textureMatrix, const QColor &color)
{
    Oberline::Zel::ShaderProgram *program = texturedProgram();
    Oberline::Zel::DrawBuffers *quad = unitQuad();
    Oberline::Zel::AutoBinder programBinder(program);
    Oberline::Zel::AutoBinder buffersBinder(quad);
    texture.bind(0, GL_NEAREST);
    program->setUniform(QStringLiteral("u_Image"), 0);
    program->setUniform(QStringLiteral("u_TextureMatrix"), textureMatrix);
    configureRect(x, y, width, height, color, quad, program);
    quad->draw();
    texture.unbind(0, false);
}

// Sets the common state once and changes only texture and matrices inside the loop. With
// identityTextureMatrix the entries' own texture matrices are ignored. An empty list returns
// before the program or the quad is built.
void RenderManager::drawTexturedRects(const QVector<TexturedRect> &rects, bool identityTextureMatrix)
{
    if (rects.isEmpty())
        return;
    Oberline::Zel::ShaderProgram *program = texturedProgram();
    Oberline::Zel::DrawBuffers *quad = unitQuad();
    Oberline::Zel::AutoBinder programBinder(program);
    Oberline::Zel::AutoBinder buffersBinder(quad);
    quad->VAO()->enableShaderProgramArrays(program);
    program->setUniform(QStringLiteral("u_Image"), 0);
    // White leaves the texel as it is; the shader's curve on alpha still applies.
    program->setUniform(QStringLiteral("u_Tint"), QColor(255, 255, 255, 255));
    program->setUniform(QStringLiteral("u_ProjectionMatrix"), m_projection);
    program->setUniform(QStringLiteral("u_LocalToViewMatrix"), m_camera);
    if (identityTextureMatrix)
        program->setUniform(QStringLiteral("u_TextureMatrix"), QMatrix4x4());
    for (const TexturedRect &rect : rects) {
        if (!identityTextureMatrix)
            program->setUniform(QStringLiteral("u_TextureMatrix"), rect.textureMatrix);
        // The view matrix is the bare camera here, so this matrix has to carry both the position
        // and the size.
        program->setUniform(QStringLiteral("u_ModelToLocalMatrix"), rect.modelMatrix);
        rect.texture.bind(0, GL_NEAREST);
        quad->draw();
        rect.texture.unbind(0, false);
    }
}

} // namespace Canvas
} // namespace Hueloom
