/*
 * Renders canvas scenes into GL framebuffers and compares the pixels read back with known colours
 * or with a second picture drawn from scratch. Hand-made nodes go straight into the canvas pass;
 * its frame runs through the outline pass to the pass that resolves it into the output. Other
 * tests build the nodes from a sheet's variation. Tests of partial redraws keep one manager over
 * several frames, change something in between and hold the result against a new manager, which has
 * no earlier frame to reuse. The fixture keeps a GL context current, so GL objects have to end
 * within the test body.
 */
#include "CanvasTestSupport.h"
#include "ProviderTestSupport.h"

#include "gl/GLUtilities.h"
#include "renderer/canvas/obcanvasnodedrawer.h"
#include "renderer/canvas/obcanvasrenderpass.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/canvas/oboutlinesrenderpass.h"
#include "renderer/canvas/obrendermanager.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/MipmapProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include "core/Graph.h"
#include "core/RenderPass.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_2_Core>
#include <QRegion>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace CanvasTest;

namespace {

// GoogleTest runs this once before the first test, so the context provider exists when a fixture
// asks for a context. The check leaves a provider that was already made in this process in place.
class ProviderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
    }
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const ::testing::Environment *const kProvider = ::testing::AddGlobalTestEnvironment(new ProviderEnvironment);

// Makes a GL context current for the length of one test. Tests that call static functions alone
// use plain TEST and do without it.
class RenderFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // The variable sets the memory budget that limits sample counts. Unset, it cannot carry a
        // value from the shell or from an earlier test into this one.
        unsetenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB");
        // The context has to be current before the checks below and before a manager is made. If
        // one of these assertions fails, GoogleTest skips the test body and still runs the
        // tear-down.
        scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        ASSERT_NE(OpenGL::glFunctions(), nullptr);
        // Tests that use the engine's GL objects directly must not rely on a
        // render manager having loaded the entry points earlier in the run.
        ASSERT_TRUE(::initializeGLFunctions());
    }
    void TearDown() override
    {
        // Test locals are gone by now, so their GL objects were released with the context still
        // current. The canvas objects of the base fixture follow after the context.
        scope.reset();
        CanvasFixture::TearDown();
    }

    // Starts at 1, which stands if the query writes nothing. Drivers differ in this limit, so
    // tests use it to skip rows or to cap the counts they expect.
    static int maxSamples()
    {
        GLint samples = 1;
        OpenGL::glFunctions()->glGetIntegerv(GL_MAX_SAMPLES, &samples);
        return samples;
    }

    ObjectPointer<BaseItemState> stateIn(BaseItem *item)
    {
        return sheet->workingVariation()->getStateFor<BaseItemState>(item, false);
    }

    std::unique_ptr<OpenGL::ScopedGLContext> scope;
};

// The image stores straight alpha and is filled with the value as given. Since quadNode marks its
// nodes as premultiplied, a translucent colour has to be passed already multiplied: 0x80404040 is
// alpha 128 with channels of 64, half of 128.
OpenGL::Texture solidTexture(const QString &name, int w, int h, QRgb argb)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(argb);
    return OpenGL::Texture(name, image, true);
}

// A node covering (x, y, w, h) of the frame with an identity texture matrix.
RenderNode quadNode(const OpenGL::Texture &texture, float x, float y, float w, float h, float depth)
{
    RenderNode node;
    node.visible = true;
    node.width = w;
    node.height = h;
    // The depth goes into the matrix's z and into the field below. drawsBefore sorts by the field,
    // while the matrix places the node in view space, so a test that changes one has to change the
    // other.
    node.localToView.translate(x, y, depth);
    node.depth = depth;
    node.texture = texture;
    node.premultiplied = true;
    node.blendMode = 1;
    return node;
}

QMatrix4x4 frameProjection(int w, int h)
{
    QMatrix4x4 projection;
    // With 0 as top and h as bottom, y grows downwards as in an image. z from -1000 to 1000 maps
    // to 1 down to -1 in clip space: a larger depth is nearer, and a sheet at -1000 lies exactly
    // on the far plane and is still drawn.
    projection.ortho(0.0f, float(w), float(h), 0.0f, -1000.0f, 1000.0f);
    return projection;
}

// An image render manager drawing hand-made nodes: without variations the
// synchronisation keeps the nodes it was given.
struct NodeImage
{
    // The colour space and sample count are set before create and initialize build the passes. The
    // projection makes one unit one pixel with the origin at the top left, so node coordinates in
    // the tests can be read as pixel positions.
    explicit NodeImage(const QSize &size, Colors::ColorSpace space = Colors::sRGB, unsigned samples = 1)
        : manager(size)
    {
        manager.setOutputColorSpace(space);
        manager.setSampleSize(samples);
        manager.create(false);
        manager.initialize();
        manager.setProjection(frameProjection(size.width(), size.height()));
    }
    // Releasing the manager's GL objects needs the current context, so a NodeImage must not
    // outlive the test body.
    ~NodeImage() { manager.release(); }

    // The pass receives bare pointers, so the nodes have to live until the call returns. Opacity 1
    // is the default because many scenes here have no sheet, and what lies outside a sheet would
    // otherwise be dimmed or cut.
    QImage render(std::vector<RenderNode *> nodes, float offSheetOpacity = 1.0f)
    {
        manager.setOffSheetOpacity(offSheetOpacity);
        manager.canvasRenderPass()->renderNodes = nodes;
        return manager.renderImage();
    }

    ImageRenderManager manager;
};

} // namespace

TEST_F(RenderFixture, NewManagerHasItsDefaults)
{
    RenderManager manager;
    EXPECT_EQ(manager.viewport(), QRect(0, 0, 1, 1));
    EXPECT_EQ(manager.targetRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(manager.requestedSampleSize(), 1u);
    EXPECT_EQ(manager.effectiveSampleSize(), 1u);
    EXPECT_EQ(manager.backgroundColor(), QColor(0, 0, 0, 0));
    EXPECT_TRUE(manager.camera().isIdentity());
    EXPECT_TRUE(manager.projection().isIdentity());
    EXPECT_TRUE(manager.renderInvalidItems());
    EXPECT_FALSE(manager.blendTarget());
    EXPECT_FALSE(manager.ignoreBackground());
    EXPECT_EQ(manager.outputQuality(), OutputQualityDraft);
    EXPECT_EQ(manager.outputColorSpace(), Colors::Linear);
    Oberline::Zel::Renderer &renderer = manager.engineRenderer();
    // The order matters: the loop compares the index of each parameter with its position in this
    // list, and the count is checked first. A parameter added, dropped or moved fails the test.
    const QStringList names = {"Hueloom_QRect_Viewport",
                               "Hueloom_QRectF_TargetRect",
                               "Hueloom_bool_BlendTarget",
                               "Hueloom_QColor_BackgroundColor",
                               "Hueloom_QMatrix4x4_ProjectionMatrix",
                               "Hueloom_QMatrix4x4_CameraMatrix",
                               "Hueloom_int_AntiAliasSampleSize",
                               "Hueloom_float_OffSheetOpacity",
                               "Hueloom_int_OutputQuality",
                               "Hueloom_bool_RenderInvalidItems",
                               "Hueloom_unsigned_FBO",
                               "Hueloom_int_ColorSpace"};
    ASSERT_EQ(renderer.numParameters(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(renderer.findParameter(names.at(i)), i) << names.at(i).toStdString();
    EXPECT_EQ(renderer.parameterValue(renderer.findParameter("Hueloom_QRect_Viewport")).toRect(), QRect(0, 0, 1, 1));
}

TEST_F(RenderFixture, GraphHasOnePassOrThreeChainedByName)
{
    {
        // Created with true, the manager draws straight to its target in a single pass, which
        // therefore has no frame output and no outline pass behind it.
        RenderManager manager;
        manager.create(true);
        Oberline::Zel::Renderer &renderer = manager.engineRenderer();
        EXPECT_EQ(renderer.getGraph()->numNodes(Oberline::Zel::Graph::kRootNodeRef), 1);
        EXPECT_EQ(renderer.getTarget(), renderer.findPass(RenderManager::kCanvasRenderPassName));
        EXPECT_EQ(manager.canvasRenderPass()->numOutputs(), 0);
        EXPECT_EQ(manager.outlinesRenderPass(), nullptr);
    }
    RenderManager manager;
    manager.create(false);
    Oberline::Zel::Renderer &renderer = manager.engineRenderer();
    EXPECT_EQ(renderer.getGraph()->numNodes(Oberline::Zel::Graph::kRootNodeRef), 3);
    const int canvas = renderer.findPass(RenderManager::kCanvasRenderPassName);
    const int outlines = renderer.findPass(RenderManager::kOutlinesRenderPassName);
    const int target = renderer.findPass(RenderManager::kTextureToFboRenderPassName);
    EXPECT_EQ(renderer.getTarget(), target);
    Oberline::Zel::Graph *graph = renderer.getGraph();
    // The frame runs canvas -> outlines -> target.
    const int outlinesFrame = graph->findInput(outlines, CanvasRenderPass::kFramePortName);
    // The chain is checked backwards from its end: the edge at the target's frame input starts at
    // the outline pass, and the edge at the outline pass's frame input starts at the canvas pass.
    const int targetFrame = graph->findInput(target, CanvasRenderPass::kFramePortName);
    EXPECT_EQ(graph->edgeSourceNode(graph->inputSource(outlines, outlinesFrame)), canvas);
    EXPECT_EQ(graph->edgeSourceNode(graph->inputSource(target, targetFrame)), outlines);
    // Inputs without a parameter or pass behind them stay unconnected.
    EXPECT_EQ(graph->inputSource(canvas, graph->findInput(canvas, "Hueloom_QSize_Size")), -1);
    EXPECT_NE(graph->inputSource(target, graph->findInput(target, "Hueloom_unsigned_FBO")), -1);
}

TEST_F(RenderFixture, SampleRequestsBecomePowersOfTwoWithinTheDriverLimit)
{
    // A request is rounded down to a power of two, with 0 taken as 1: 7 becomes 4 and 8 stays 8.
    // The driver's limit then caps the expected value, so with a limit of 4 the rows for 8 and 64
    // expect 4.
    const struct
    {
        unsigned request, expected;
    } rows[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 4}, {8, 8}, {64, 64}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.request);
        RenderManager manager;
        // At 12 bytes a sample, 64 x 64 pixels need 3 MiB even with 64 samples, which keeps the
        // memory budget from limiting the count in these rows.
        manager.setTargetRect(QRectF(0, 0, 64, 64));
        manager.setSampleSize(row.request);
        EXPECT_EQ(manager.effectiveSampleSize(), std::min<unsigned>(row.expected, unsigned(maxSamples())));
        EXPECT_EQ(manager.engineRenderer()
                      .parameterValue(manager.engineRenderer().findParameter("Hueloom_int_AntiAliasSampleSize"))
                      .toUInt(),
                  manager.effectiveSampleSize());
    }
}

TEST_F(RenderFixture, HugeOutputLimitsTheSamplesToTheFreeBudget)
{
    if (maxSamples() < 4)
        GTEST_SKIP() << "driver offers fewer than 4 samples";
    // Set before a manager is made, and removed again at the end so that later code in this
    // process does not meet the small budget.
    setenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB", "1024", 1);
    HueloomTest::LogRecorder log("Canvas.Render.Manager");
    {
        // 4000 x 3000 at 12 bytes a sample: 5 frames fit into three quarters of 1 GiB.
        RenderManager manager;
        // One sample takes 4000 * 3000 * 12 = 144,000,000 bytes, and three quarters of 1 GiB are
        // 805,306,368. The 5 that fit are not a power of two, so the 8 requested samples come down
        // to 4.
        manager.setTargetRect(QRectF(0, 0, 4000, 3000));
        manager.setSampleSize(8);
        EXPECT_EQ(manager.effectiveSampleSize(), 4u);
        EXPECT_TRUE(log.messages().contains(
            QStringLiteral("Limiting sampling size to 4 due to huge output size and GPU memory constraints")))
            << log.messages().join('\n').toStdString();
    }
    const int warnings = log.messages().size();
    {
        RenderManager manager;
        manager.setTargetRect(QRectF(0, 0, 4000, 3000));
        // 3 is rounded down to 2 before memory matters, and 2 fit into the budget. The user loses
        // nothing to the budget here, so the number of limiting messages has to stay as it was.
        manager.setSampleSize(3);
        EXPECT_EQ(manager.effectiveSampleSize(), 2u);
    }
    EXPECT_EQ(log.messages().filter("Limiting").size(), log.messages().mid(0, warnings).filter("Limiting").size());
    unsetenv("HUELOOM_TEXTURE_GPU_CACHE_SIZE_MB");
}

TEST_F(RenderFixture, SettersLeaveEqualValuesAlone)
{
    RenderManager manager;
    manager.setSampleSize(4);
    manager.effectiveSampleSize();
    const int parameter = manager.engineRenderer().findParameter("Hueloom_QRectF_TargetRect");
    // An odd rectangle is put straight into the parameter, past the setter. It survives a call
    // with the value the manager already holds and is replaced once the value differs, so the test
    // can tell a skipped write from a repeated one.
    manager.engineRenderer().setParameter(parameter, QRectF(5, 5, 5, 5));
    // Equal rectangle: neither the parameter nor the sample count is touched.
    manager.setTargetRect(QRectF(0, 0, 1, 1));
    EXPECT_EQ(manager.engineRenderer().parameterValue(parameter).toRectF(), QRectF(5, 5, 5, 5));
    manager.setTargetRect(QRectF(0, 0, 2, 1));
    EXPECT_EQ(manager.engineRenderer().parameterValue(parameter).toRectF(), QRectF(0, 0, 2, 1));
}

TEST_F(RenderFixture, LaterVariationOfASheetWins)
{
    const VariationSP first = addVariation(sheet, 1, QStringLiteral("One"));
    const VariationSP second = addVariation(sheet, 2, QStringLiteral("Two"));
    const SheetItemSP otherSheet = newSheet();
    const VariationSP third = addVariation(otherSheet, 3, QStringLiteral("Three"));
    RenderManager manager;
    // The other sheet's variation stands between the two of the first sheet, so the later one wins
    // without being its neighbour. The map holds one variation a sheet, while the list keeps the
    // three as they were given.
    manager.setVariations({first, third, second});
    EXPECT_EQ(manager.sheets().size(), 2);
    EXPECT_EQ(manager.sheetVariations().value(sheet.data()), second.data());
    EXPECT_EQ(manager.sheetVariations().value(otherSheet.data()), third.data());
    EXPECT_EQ(manager.variations().size(), 3);
}

TEST_F(RenderFixture, OutlinesSkipHiddenItemsAndReuseTheirRecords)
{
    sheet->workingVariation()->addMissingObjects();
    const BoxItemSP box = addBox(sheet.data(), QRectF(2, 3, 10, 20));
    const BoxItemSP hidden = addBox(sheet.data(), QRectF(0, 0, 5, 5));
    // Called again after the boxes are added, so that the variation gets states for them as well.
    sheet->workingVariation()->addMissingObjects();
    hidden->setHidden(true);
    RenderManager manager;
    manager.setVariation(sheet->workingVariation());
    QMatrix4x4 camera;
    camera.translate(100, 50);
    manager.setCamera(camera);
    manager.addOutline(hidden, Qt::red);
    EXPECT_EQ(manager.outlineCount(), 0);
    manager.addOutline(box, Qt::green);
    ASSERT_EQ(manager.outlineCount(), 1);
    // This record is kept across clearOutlines. The next outline takes the same object and writes
    // its own tint into it, so first turns blue: a caller must not expect an old record to keep
    // its values.
    const RenderNodeSP first = manager.outlineNodes().first();
    EXPECT_EQ(first->tint, QColor(Qt::green));
    manager.clearOutlines();
    manager.addOutline(box, Qt::blue);
    EXPECT_EQ(manager.outlineNodes().size(), 1);
    EXPECT_EQ(manager.outlineNodes().first(), first);
    EXPECT_EQ(first->tint, QColor(Qt::blue));
}

TEST_F(RenderFixture, ActiveProxyHoldsOneReferenceOnItsState)
{
    sheet->workingVariation()->addMissingObjects();
    const ObjectPointer<BaseItemState> state
        = sheet->workingVariation()->getStateFor<BaseItemState>(sheet.data(), false);
    ASSERT_TRUE(state);
    // The count already includes the reference held by state above, so the checks look at what the
    // manager adds to it.
    const auto before = state->numReferences();
    RenderManager manager;
    manager.setActiveProxy(nullptr);
    EXPECT_EQ(manager.activeProxy(), nullptr);
    BaseItemProxy proxy;
    proxy.state = state.data();
    manager.setActiveProxy(&proxy);
    EXPECT_EQ(state->numReferences(), before + 1);
    proxy.forceOverflow = true;
    // The second call passes the same state with another flag. The manager has to take over the
    // new flag and still hold a single reference, so that one reset brings the count back to where
    // it began.
    manager.setActiveProxy(&proxy);
    EXPECT_EQ(state->numReferences(), before + 1);
    EXPECT_TRUE(manager.activeProxy()->forceOverflow);
    manager.setActiveProxy(nullptr);
    EXPECT_EQ(state->numReferences(), before);
}

TEST_F(RenderFixture, SheetNodeFillsTheImageOfItsRoundedSize)
{
    // 800.5 rounds up to 801 and 600.4 down to 600. The manager is given an image size of 0 x 0
    // and takes the size from the sheet, so the camera has to stretch one axis and shrink the
    // other slightly to leave no uncovered edge.
    sheet->setSize(QSizeF(800.5, 600.4));
    sheet->workingVariation()->addMissingObjects();
    ImageRenderManager manager(QSize(0, 0));
    manager.setVariation(sheet->workingVariation());
    manager.setOutputColorSpace(Colors::sRGB);
    manager.create(false);
    manager.initialize();
    const QImage image = manager.renderImage();
    EXPECT_EQ(image.size(), QSize(801, 600));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    const RenderNode *node = manager.canvasRenderPass()->renderNodes.at(0);
    EXPECT_TRUE(node->isSheet);
    EXPECT_FLOAT_EQ(node->depth, -1000.0f);
    EXPECT_FLOAT_EQ(node->localToView(2, 3), -1000.0f);
    EXPECT_EQ(node->blendMode, 0);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(800, 599), 0xFFFFFFFFu);
    // The camera stretches the sheet onto the image exactly.
    EXPECT_NEAR(manager.camera()(0, 0), 801.0 / 800.5, 1e-6);
    EXPECT_NEAR(manager.camera()(1, 1), 600.0 / 600.4, 1e-6);
    manager.release();
}

TEST_F(RenderFixture, OpaqueRedNodeReadsBackAsRedWithTheTopRowFirst)
{
    NodeImage target(QSize(100, 80));
    const OpenGL::Texture red = solidTexture(QStringLiteral("red"), 30, 40, 0xFFFF0000);
    RenderNode node = quadNode(red, 10, 5, 30, 40, 0);
    const QImage image = target.render({&node});
    image.save(QStringLiteral("CanvasRedNode.png"));
    // The node covers columns 10 to 39 (10 + 30 - 1) and rows 5 to 44 (5 + 40 - 1). Two opaque
    // corners and four neighbours just outside reveal a shift by a single pixel. Upside down, the
    // red would lie in rows 35 to 74 and the first check would fail.
    EXPECT_EQ(image.pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(39, 44), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(9, 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 4)), 0);
    EXPECT_EQ(qAlpha(image.pixel(40, 44)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 45)), 0);
}

// The read-back turns GL's bottom-first rows and byte order into the image's
// in place: each depth, an odd height (whose middle row stays where it is)
// and a frame read at once or queued and taken later.
TEST_F(RenderFixture, ReadBacksAreTopRowFirstAtEitherDepthAndAnyHeight)
{
    // One texel a pixel: the colours come out as they went in.
    const OpenGL::Texture red = solidTexture(QStringLiteral("red"), 12, 1, 0xFFFF0000);
    const OpenGL::Texture blue = solidTexture(QStringLiteral("blue"), 10, 1, 0xFF2040E0);
    const struct
    {
        int bits;
        int height;
        bool queued;
    } rows[] = {{8, 48, false}, {8, 47, false}, {16, 48, false}, {16, 47, false},
                {8, 47, true},  {16, 47, true}, {16, 1, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 bits, %2 rows%3")
                         .arg(row.bits)
                         .arg(row.height)
                         .arg(row.queued ? QStringLiteral(", queued") : QString())
                         .toStdString());
        NodeImage target(QSize(40, row.height));
        target.manager.setOutputBitDepth(row.bits);
        // With 47 rows this is row 23, which the exchange of row y with row 46 - y leaves in
        // place; with 48 rows it is row 24, which changes places with row 23. With a single row
        // both bars share row 0 in different columns, so the checks on neighbouring rows are
        // skipped.
        const int middle = row.height / 2;
        // Red along the top row, blue across the middle row's left half.
        RenderNode top = quadNode(red, 20, 0, 12, 1, 1);
        RenderNode across = quadNode(blue, 2, float(middle), 10, 1, 0);
        // No sheet under them: drawn as they are.
        target.manager.setOffSheetOpacity(1.0f);
        target.manager.canvasRenderPass()->renderNodes = {&top, &across};
        QImage image;
        if (row.queued) {
            // The queued path splits the read-back in two: queueImage starts it and takeImage
            // fetches the result, so a frame has to be queued first. The same pixel checks then
            // apply to both paths.
            ASSERT_TRUE(target.manager.queueImage());
            image = target.manager.takeImage();
        } else {
            image = target.manager.renderImage();
        }
        ASSERT_EQ(image.format(), row.bits == 16 ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(40, row.height));
        // Brings 16-bit output down to 8 bits a channel, so the same pixel checks serve both
        // depths.
        const QImage codes = image.convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(codes.pixel(25, 0), 0xFFFF0000u);
        // Blue comes out encoded for the sRGB output, its channels in order.
        const QRgb blueShown = codes.pixel(5, middle);
        // The texture's channels rise from 0x20 over 0x40 to 0xE0. The sRGB curve keeps that
        // order, whereas exchanged red and blue channels would reverse it.
        EXPECT_EQ(qAlpha(blueShown), 255);
        EXPECT_LT(qRed(blueShown), qGreen(blueShown));
        EXPECT_LT(qGreen(blueShown), qBlue(blueShown));
        EXPECT_EQ(qAlpha(codes.pixel(15, middle)), 0);
        if (row.height > 1) {
            EXPECT_EQ(qAlpha(codes.pixel(25, row.height - 1)), 0) << "the top row came out at the bottom";
            EXPECT_EQ(qAlpha(codes.pixel(5, middle - 1)), 0);
        }
    }
}

TEST_F(RenderFixture, OutputColourSpacesConvertColourButNotAlpha)
{
    // Linear mid grey, half covered (premultiplied in the frame).
    const OpenGL::Texture grey = solidTexture(QStringLiteral("grey"), 4, 4, qRgba(128, 128, 128, 255));
    // 128 of 255 is 0.502 in linear light. Linear output writes it unchanged, and the sRGB curve
    // turns it into 0.737, which is 188.
    const struct
    {
        const char *name;
        Colors::ColorSpace space;
        int grey;
    } rows[] = {{"linear", Colors::Linear, 128}, {"sRGB", Colors::sRGB, 188}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        NodeImage target(QSize(8, 8), row.space);
        RenderNode node = quadNode(grey, 0, 0, 8, 8, 0);
        // Half opacity leaves about 0.25 in the frame's colour and 0.5 in its alpha. The read-back
        // has to divide by alpha before it encodes the colour; encoding the multiplied value would
        // give a darker grey.
        node.opacity = 0.5f;
        const QImage image = target.render({&node});
        const QRgb pixel = image.pixel(3, 3);
        // Straight alpha in the image: the colour is not darkened by coverage.
        EXPECT_NEAR(qRed(pixel), row.grey, 1);
        EXPECT_NEAR(qGreen(pixel), row.grey, 1);
        EXPECT_NEAR(qAlpha(pixel), 128, 1);
    }
    NodeImage adobe(QSize(8, 8), Colors::AdobeRGB);
    const OpenGL::Texture red = solidTexture(QStringLiteral("red"), 4, 4, 0xFFFF0000);
    RenderNode node = quadNode(red, 0, 0, 8, 8, 0);
    const QRgb pixel = adobe.render({&node}).pixel(2, 2);
    // Full red of the sRGB primaries has a red share of about 0.715 in Adobe RGB. Raised to 1 /
    // 2.2, this is 0.859, or 219.
    EXPECT_NEAR(qRed(pixel), 219, 1);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST_F(RenderFixture, PremultipliedFlagDecidesWhetherColourIsMultipliedByAlpha)
{
    const OpenGL::Texture texel = solidTexture(QStringLiteral("half"), 4, 4, qRgba(128, 128, 128, 128));
    const struct
    {
        const char *name;
        bool premultiplied;
        int straight; // colour after dividing the frame by alpha again
    } rows[] = {{"premultiplied", true, 255}, {"straight", false, 128}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        NodeImage target(QSize(8, 8), Colors::Linear);
        RenderNode node = quadNode(texel, 0, 0, 8, 8, 0);
        // Colour and alpha of the texel are both about 0.5. Taken as premultiplied, the colour
        // stays, and dividing by alpha gives 255. Taken as straight, it is first multiplied down
        // to 0.25 and comes back as 128. Alpha is the same either way.
        node.premultiplied = row.premultiplied;
        const QRgb pixel = target.render({&node}).pixel(4, 4);
        EXPECT_NEAR(qRed(pixel), row.straight, 1);
        EXPECT_NEAR(qAlpha(pixel), 128, 1);
    }
}

// Enlarged, an image's hard edge between see-through and opaque texels blends
// from what lies beneath to the image's colour and never gets darker or
// lighter than both, whichever side the see-through half lies on and however
// the texels keep their alpha.
TEST_F(RenderFixture, EnlargedImageEdgesBlendBetweenTheImageAndWhatLiesBeneath)
{
    const QRgb colour = qRgb(230, 150, 40);
    const OpenGL::Texture beneath = solidTexture(QStringLiteral("beneath"), 4, 4, qRgb(40, 90, 200));
    enum Side
    {
        Left,
        Right,
        Top,
        Bottom
    };
    const struct
    {
        const char *name;
        QImage::Format format;
        QRgb hidden; // what the see-through texels hold
    } kinds[] = {
        {"straight, black under the see-through half", QImage::Format_ARGB32, qRgba(0, 0, 0, 0)},
        {"straight, the colour under the see-through half", QImage::Format_ARGB32, colour & 0x00FFFFFFu},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, qRgba(0, 0, 0, 0)},
    };
    const struct
    {
        const char *name;
        Colors::ColorSpace space;
        bool fromSRgb;
    } spaces[] = {{"linear", Colors::Linear, false}, {"sRGB", Colors::sRGB, true}};
    for (const auto &space : spaces) {
        for (const auto &kind : kinds) {
            for (const Side side : {Left, Right, Top, Bottom}) {
                SCOPED_TRACE(testing::Message() << space.name << ", " << kind.name << ", see-through side " << side);
                // Eight texels over 40 pixels make 5 pixels a texel, with the hard edge at pixel
                // 20. That leaves several pixels in which a wrong filter shows a fringe.
                QImage image(8, 8, kind.format);
                for (int y = 0; y < 8; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        const bool clear = (side == Left && x < 4) || (side == Right && x >= 4)
                                           || (side == Top && y < 4) || (side == Bottom && y >= 4);
                        image.setPixel(x, y, clear ? kind.hidden : colour);
                    }
                }
                const OpenGL::Texture texture(QStringLiteral("edge"), image, true);
                NodeImage target(QSize(40, 40), space.space);
                RenderNode under = quadNode(beneath, 0, 0, 40, 40, -10);
                // The layer beneath fills the frame and does not blend, so the picture is opaque
                // throughout. An alpha below 255 would mean that drawing the edge had taken
                // coverage away.
                under.blendMode = 0;
                RenderNode node = quadNode(texture, 0, 0, 40, 40, 0);
                node.premultiplied = kind.format == QImage::Format_ARGB32_Premultiplied;
                node.fromSRgb = space.fromSRgb;
                const QImage frame = target.render({&node, &under});
                const bool across = side == Left || side == Right;
                // The line through the middle, from the see-through end to the opaque one.
                QVector<QRgb> line;
                for (int k = 0; k < 40; ++k) {
                    // For a see-through right or bottom half the line is walked from pixel 39 back
                    // to 0. The first entry is then the colour beneath and the last the image's
                    // colour, whichever side is clear.
                    const int t = (side == Left || side == Top) ? k : 39 - k;
                    line.append(across ? frame.pixel(t, 20) : frame.pixel(20, t));
                }
                const QRgb first = line.first();
                const QRgb last = line.last();
                // The range check further down would hold for two equal ends, for instance if the
                // image were not drawn. In the linear rows the red values at the ends are about 40
                // and 230, well over 100 apart.
                ASSERT_GT(std::abs(qRed(last) - qRed(first)), 100) << "the two ends differ";
                for (int k = 0; k < line.size(); ++k) {
                    const QRgb pixel = line.at(k);
                    EXPECT_EQ(qAlpha(pixel), 255) << "at " << k;
                    const int channels[3][3] = {{qRed(pixel), qRed(first), qRed(last)},
                                                {qGreen(pixel), qGreen(first), qGreen(last)},
                                                {qBlue(pixel), qBlue(first), qBlue(last)}};
                    // Each entry holds the pixel's channel and the same channel at both ends. A
                    // dark fringe falls below the smaller end and a light one rises above the
                    // larger; one step either way is left for rounding.
                    for (const auto &c : channels) {
                        EXPECT_GE(c[0], std::min(c[1], c[2]) - 1) << "at " << k;
                        EXPECT_LE(c[0], std::max(c[1], c[2]) + 1) << "at " << k;
                    }
                }
            }
        }
    }
}

TEST_F(RenderFixture, ContentOutsideTheSheetsIsCutOrDimmed)
{
    const OpenGL::Texture red = solidTexture(QStringLiteral("red"), 4, 4, 0xFFFF0000);
    RenderNode sheetNode = quadNode(OpenGL::Texture::WhiteTexture(), 0, 0, 10, 10, -1000);
    sheetNode.isSheet = true;
    sheetNode.blendMode = 0;
    // The sheet spans x 0 to 10 and the item x 5 to 20. Pixel 7 therefore shows the item over the
    // sheet, pixel 2 the sheet alone and pixel 15 the item alone.
    RenderNode item = quadNode(red, 5, 0, 15, 10, 1);
    const struct
    {
        const char *name;
        float opacity;
        int outsideAlpha;
        int outsideRed;
    } rows[] = {{"cut", 0.0f, 0, -1}, {"halved", 0.5f, 128, 255}, {"as drawn", 1.0f, 255, 255}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        NodeImage target(QSize(20, 10), Colors::Linear);
        const QImage image = target.render({&item, &sheetNode}, row.opacity);
        EXPECT_EQ(image.pixel(7, 5), 0xFFFF0000u) << "inside the sheet";
        EXPECT_EQ(image.pixel(2, 5), 0xFFFFFFFFu) << "the sheet itself";
        const QRgb outside = image.pixel(15, 5);
        EXPECT_NEAR(qAlpha(outside), row.outsideAlpha, 1);
        // Dimming lowers coverage and leaves the straight colour: at 0.5 the alpha is 128 and red
        // is still 255. Where the content is cut, alpha is 0 and there is no colour to check,
        // which the row marks with -1.
        if (row.outsideRed >= 0) {
            EXPECT_NEAR(qRed(outside), row.outsideRed, 1);
        }
    }
}

// Blended over what the target holds, the frame's alpha-multiplied colour is
// weighted by its coverage once: half-covered red over white is light red.
TEST_F(RenderFixture, BlendedTargetTakesTheFrameWeightedByItsCoverageOnce)
{
    OpenGL::FramebufferObject target(QStringLiteral("blended"), QSize(8, 8), GL_TEXTURE_2D);
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    target.bind();
    gl->glViewport(0, 0, 8, 8);
    gl->glClearColor(1, 1, 1, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    target.release();
    RenderManager manager;
    manager.setOutputFBO(target.id());
    manager.setOutputColorSpace(Colors::Linear);
    manager.setSampleSize(1);
    manager.setViewport(QRect(0, 0, 8, 8));
    manager.setTargetRect(QRectF(0, 0, 8, 8));
    manager.setBlendTarget(true);
    manager.setOffSheetOpacity(1.0f); // no sheet here: show the node as drawn
    manager.create(false);
    manager.initialize();
    manager.setProjection(frameProjection(8, 8));
    const OpenGL::Texture red = solidTexture(QStringLiteral("red"), 4, 4, 0xFFFF0000);
    RenderNode node = quadNode(red, 0, 0, 8, 8, 0);
    node.opacity = 0.5f;
    manager.canvasRenderPass()->renderNodes = {&node};
    RenderManager::resetGLState();
    manager.render();
    RenderManager::resetGLState();
    const QImage image = target.toImage(false);
    manager.release();
    const QRgb pixel = image.pixel(4, 4);
    // The frame holds red 0.5 with alpha 0.5. Over white, red becomes 0.5 + 0.5 = 1 and green 0 +
    // 0.5, which gives 255 and 128. Weighting the frame by alpha a second time would leave red at
    // 0.25 + 0.5, or 191.
    EXPECT_NEAR(qRed(pixel), 255, 1);
    EXPECT_NEAR(qGreen(pixel), 128, 1);
    EXPECT_NEAR(qBlue(pixel), 128, 1);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST_F(RenderFixture, MultisampledFrameGetsNewAttachmentsAndResolves)
{
    if (maxSamples() < 4)
        GTEST_SKIP() << "driver offers fewer than 4 samples";
    const OpenGL::Texture red = solidTexture(QStringLiteral("red"), 4, 4, 0xFFFF0000);
    NodeImage target(QSize(16, 16), Colors::sRGB, 1);
    RenderNode node = quadNode(red, 4, 4, 8, 8, 0);
    target.render({&node});
    Oberline::Zel::Texture *single = target.manager.canvasRenderPass()->frameTexture();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->target(), unsigned(GL_TEXTURE_2D));
    const quint64 singleBytes = target.manager.canvasRenderPass()->reservedGpuBytes();
    EXPECT_EQ(singleBytes, 16u * 16u * 12u);
    // The count changes on a manager that has already drawn. The frame then needs a multisample
    // texture in place of the plain one, and its 16 * 16 * 12 = 3072 bytes grow to 12288 for 4
    // samples.
    target.manager.setSampleSize(4);
    const QImage image = target.render({&node});
    Oberline::Zel::Texture *multi = target.manager.canvasRenderPass()->frameTexture();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->target(), unsigned(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_EQ(target.manager.canvasRenderPass()->reservedGpuBytes(), singleBytes * 4);
    EXPECT_EQ(image.pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

// Where two pictures differ: the count and the first pixel, for messages.
std::string pixelDifference(const QImage &a, const QImage &b)
{
    // Compared first, because the loops below read both pictures at the coordinates of the first.
    if (a.size() != b.size())
        return "sizes differ";
    // Counts the differing pixels and notes the first one in row order, with both values in
    // hexadecimal. Equal pictures give "none", so a failed comparison prints where to look, and
    // the same text serves to require that two pictures differ.
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QStringLiteral(" first at %1, %2: %3 and %4")
                            .arg(x)
                            .arg(y)
                            .arg(a.pixel(x, y), 8, 16)
                            .arg(b.pixel(x, y), 8, 16);
    return count == 0 ? std::string("none")
                      : QStringLiteral("%1 pixels;").arg(count).toStdString() + first.toStdString();
}

// A scene of hand-made nodes as a camera at `offset` places them: a sheet,
// overlapping items of different textures and blending, one reaching out of
// the frame and one wholly outside it.
struct PannedScene
{
    PannedScene()
    {
        textures = {solidTexture(QStringLiteral("red"), 6, 4, 0xFFFF0000),
                    solidTexture(QStringLiteral("green"), 5, 5, 0xFF00C000),
                    solidTexture(QStringLiteral("blue"), 8, 3, 0xFF2040E0),
                    solidTexture(QStringLiteral("grey"), 3, 3, 0x80404040)};
        // The sheet's left and top edges at 6.5 and 5.25 fall between pixels, so the scene also
        // tests partly covered pixels.
        sheet = quadNode(OpenGL::Texture::WhiteTexture(), 6.5f, 5.25f, 50, 36, -1000.0f);
        sheet.isSheet = true;
        sheet.blendMode = 0;
        // The third item reaches from x 50 to 80 in a frame 64 wide, and the last spans -40 to
        // -28, wholly to the left of it. A pan can bring hidden parts of both nearer or into view.
        items = {quadNode(textures[0], 10, 8, 17, 11, 3), quadNode(textures[1], 20, 12, 13, 13, 2),
                 quadNode(textures[2], 50, 30, 30, 9, 1), quadNode(textures[3], 14, 10, 20, 20, 4),
                 quadNode(textures[0], -40, 2, 12, 12, 5)};
        items[1].blendMode = 0;
        // In base and placed the sheet has index 0 and items[i] has index i + 1. The tests address
        // nodes by these numbers, so the order here has to stay.
        base.push_back(sheet);
        for (const RenderNode &item : items)
            base.push_back(item);
        placed = base;
    }

    // Moves every node and the camera as a pan does.
    void placeAt(const QPointF &offset)
    {
        camera = QMatrix4x4();
        camera.translate(float(offset.x()), float(offset.y()));
        for (size_t i = 0; i < base.size(); ++i) {
            // Starting from base makes the offset absolute: repeated calls do not add up. It also
            // discards what a test changed in this matrix, while changes to tint, texture or size
            // in placed remain.
            placed[i].localToView = base[i].localToView;
            placed[i].localToView(0, 3) += float(offset.x());
            placed[i].localToView(1, 3) += float(offset.y());
        }
    }

    // The pointers lead into placed and hold as long as that vector is not resized. A later change
    // to a node in placed shows in a list taken earlier.
    std::vector<RenderNode *> nodes()
    {
        std::vector<RenderNode *> list;
        for (RenderNode &node : placed)
            list.push_back(&node);
        return list;
    }

    QVector<OpenGL::Texture> textures;
    RenderNode sheet;
    std::vector<RenderNode> items;
    std::vector<RenderNode> base;
    std::vector<RenderNode> placed;
    QMatrix4x4 camera;
};

// A pan moves the last picture by whole pixels and draws only the strips it
// uncovers; the result is the picture drawn afresh at the new place, with and
// without multisampling and dimming.
TEST_F(RenderFixture, APanMovesThePictureAndDrawsOnlyTheUncoveredStrips)
{
    const struct
    {
        const char *name;
        unsigned samples;
        float opacity;
    } rows[] = {{"plain", 1, 1.0f}, {"dimmed", 1, 0.5f}, {"cut", 1, 0.0f}, {"multisampled", 4, 0.5f}};
    // The offsets add up to (3, 0), (6, -4), (-3, 3), (41, 5) and (41, 5) again. The pan by 44
    // leaves 20 of 64 columns to reuse, and the last one uncovers nothing but still counts as a
    // move. Frame rows run from the bottom, so the pan (3, -4) is the shift (3, 4).
    const QPointF pans[] = {QPointF(3, 0), QPointF(3, -4), QPointF(-9, 7), QPointF(44, 2), QPointF(0, 0)};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (int(row.samples) > maxSamples())
            continue;
        PannedScene panned;
        NodeImage moved(QSize(64, 48), Colors::sRGB, row.samples);
        moved.render(panned.nodes(), row.opacity);
        EXPECT_FALSE(moved.manager.canvasRenderPass()->lastFrameMoved()) << "the first picture is drawn";
        QPointF offset;
        for (const QPointF &pan : pans) {
            offset += pan;
            SCOPED_TRACE(QStringLiteral("at %1, %2").arg(offset.x()).arg(offset.y()).toStdString());
            panned.placeAt(offset);
            moved.manager.setCamera(panned.camera);
            // The caller has to vouch for the content; without this statement the pass draws the
            // whole picture, however simple the camera's move.
            moved.manager.setContentUnchanged(true);
            const QImage image = moved.render(panned.nodes(), row.opacity);
            EXPECT_TRUE(moved.manager.canvasRenderPass()->lastFrameMoved());
            // This projection puts the view's top row last in the frame.
            EXPECT_EQ(moved.manager.canvasRenderPass()->lastFrameShift(), QPoint(int(pan.x()), -int(pan.y())));

            // A new manager has no earlier frame to move, so its picture is the reference. A seam
            // between moved pixels and newly drawn strips would show as a difference.
            NodeImage fresh(QSize(64, 48), Colors::sRGB, row.samples);
            fresh.manager.setCamera(panned.camera);
            const QImage expected = fresh.render(panned.nodes(), row.opacity);
            EXPECT_EQ(pixelDifference(image, expected), "none") << "differs from a fresh picture";
        }
    }
}

// Anything but a whole-pixel move of the camera alone draws every node.
TEST_F(RenderFixture, PicturesAreDrawnAfreshWhenMoreThanTheCameraMoved)
{
    const struct
    {
        const char *name;
        std::function<void(PannedScene &, NodeImage &)> change;
    } rows[] = {
        {"content not said to be unchanged",
         [](PannedScene &, NodeImage &image) { image.manager.setContentUnchanged(false); }},
        {"part of a pixel",
         [](PannedScene &scene, NodeImage &image) {
             // Replaces the pan of (2, 1) made before. Pixels can be copied by whole steps, but a
             // shift by 2.5 would need new values between them.
             scene.placeAt(QPointF(2.5, 0));
             image.manager.setCamera(scene.camera);
         }},
        {"an item's tint", [](PannedScene &scene, NodeImage &) { scene.placed[1].tint = QColor(255, 0, 0); }},
        {"an item's texture", [](PannedScene &scene, NodeImage &) { scene.placed[2].texture = scene.textures[3]; }},
        {"an item moved on its own",
         [](PannedScene &scene, NodeImage &) { scene.placed[3].localToView(0, 3) += 1.0f; }},
        {"an item shown where the picture is kept",
         [](PannedScene &scene, NodeImage &) { scene.placed[4].localToView(0, 3) = 30.0f; }},
        {"outlines drawn into the last frame",
         [](PannedScene &, NodeImage &image) { image.manager.outlinesRenderPass()->outlines.clear(); }},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        PannedScene panned;
        NodeImage image(QSize(64, 48));
        // The last row needs an outline in the first frame, which its change then removes. Moving
        // that picture would carry the old outline along. The row is recognised by its position,
        // so it has to stay last in the table.
        const bool outlined = i + 1 == std::size(rows);
        if (outlined) {
            auto outline = RenderNodeSP::create();
            outline->width = 10;
            outline->height = 10;
            outline->tint = QColor(0, 255, 0);
            image.manager.outlinesRenderPass()->outlines = {outline};
        }
        image.render(panned.nodes());
        panned.placeAt(QPointF(2, 1));
        image.manager.setCamera(panned.camera);
        // Set before the change runs, so the first row can take it back. In the rows that alter a
        // node it stays set, which shows that the pass compares the nodes itself and does not rely
        // on the statement alone.
        image.manager.setContentUnchanged(true);
        rows[i].change(panned, image);
        const QImage drawn = image.render(panned.nodes());
        EXPECT_FALSE(image.manager.canvasRenderPass()->lastFrameMoved());
        NodeImage fresh(QSize(64, 48));
        fresh.manager.setCamera(image.manager.camera());
        EXPECT_EQ(pixelDifference(drawn, fresh.render(panned.nodes())), "none");
    }
}

// An item editor draws its picture again into the same framebuffer, as the
// hover of a part comes and goes: a frame in which only that proxy changed
// shows the new pixels, though its node is drawn alike (same texture, same
// place) and the camera places it. The output is resolved again in the
// proxy's area only while nothing else would change the rest of it.
TEST_F(RenderFixture, AProxyDrawnAgainInItsOwnTextureShowsItsNewPixels)
{
    struct Row
    {
        const char *name;
        std::function<void(NodeImage &)> change;
        Colors::ColorSpace space;
        bool partial;
    };
    // Puts an outline into the frame. Outlines are not confined to the proxy's area, so the output
    // has to be resolved as a whole when they appear.
    const auto outlined = [](NodeImage &image) {
        auto outline = RenderNodeSP::create();
        outline->width = 10;
        outline->height = 10;
        outline->tint = QColor(0, 255, 0);
        image.manager.outlinesRenderPass()->outlines = {outline};
    };
    const Row rows[] = {
        {"the proxy alone", [](NodeImage &) {}, Colors::sRGB, true},
        {"outlines drawn into the frame", outlined, Colors::sRGB, false},
        {"another output colour space", [](NodeImage &image) { image.manager.setOutputColorSpace(Colors::Linear); },
         Colors::Linear, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OpenGL::FramebufferObject editorPicture(QStringLiteral("proxy"), QSize(13, 13), GL_TEXTURE_2D);
        QOpenGLFunctions *gl = OpenGL::glCommonFunctions();
        // Fills the editor's framebuffer with one colour, red for the first frame and blue for the
        // second. The texture and the node's place stay the same, so comparing the node with its
        // former self finds nothing; fromProxy marks it as a picture whose pixels may have
        // changed.
        const auto paint = [&](float red, float blue) {
            editorPicture.bind();
            gl->glViewport(0, 0, 13, 13);
            gl->glClearColor(red, 0, blue, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            editorPicture.release();
        };
        paint(1, 0);
        PannedScene scene;
        scene.placed[1].texture = editorPicture.texture();
        scene.placed[1].fromProxy = true;
        // The camera places them all: no node is dirty for being placed by a proxy.
        for (RenderNode &node : scene.placed)
            node.placed = true;
        NodeImage image(QSize(64, 48));
        const QImage before = image.render(scene.nodes());
        paint(0, 1);
        row.change(image);
        const QImage drawn = image.render(scene.nodes());
        EXPECT_TRUE(image.manager.canvasRenderPass()->lastFrameRedrewPart());
        // The canvas pass redraws a part in all three rows. Whether the output pass may do the
        // same is a separate question: an outline or another colour space also alters pixels
        // outside the proxy's area.
        EXPECT_EQ(image.manager.textureToFboRenderPass()->lastFrameResolvedPart(), row.partial);
        NodeImage fresh(QSize(64, 48), row.space);
        row.change(fresh);
        const QImage expected = fresh.render(scene.nodes());
        // The two frames have to differ visibly. Otherwise the next check would also pass for a
        // picture that was not drawn again at all.
        ASSERT_NE(pixelDifference(before, expected), "none");
        EXPECT_EQ(pixelDifference(drawn, expected), "none");
    }
}

// A deselect takes the item editor's proxy away: its node is the item again,
// drawn by the camera, while the proxy's picture reached past the item. The
// frame keeps the rest of the picture and must show none of the proxy's
// pixels where it lay, with or without multisampling.
TEST_F(RenderFixture, AProxyTakenAwayLeavesNoneOfItsPixels)
{
    const struct
    {
        const char *name;
        unsigned samples;
    } rows[] = {{"one sample", 1}, {"multisampled", 4}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (int(row.samples) > maxSamples())
            continue;
        PannedScene scene;
        for (RenderNode &node : scene.placed)
            node.placed = true;
        // A copy taken before the proxy replaces the node, so that the deselect can put the item
        // back just as it was.
        const RenderNode item = scene.placed[1];
        // Wider than the item on every side, as an editor's frame is.
        RenderNode proxied = quadNode(solidTexture(QStringLiteral("proxy"), 7, 7, 0xFFF0E020), 14, 6, 25, 25, 2);
        // The proxy's picture reaches to x 39 and y 31, past the item's 27 and 19. The area to
        // draw again therefore has to come from where the proxy lay, not from the item that takes
        // its place.
        proxied.blendMode = 0;
        proxied.fromProxy = true;
        proxied.placed = false;
        scene.placed[1] = proxied;
        NodeImage image(QSize(64, 48), Colors::sRGB, row.samples);
        const QImage before = image.render(scene.nodes());
        scene.placed[1] = item;
        const QImage drawn = image.render(scene.nodes());
        EXPECT_TRUE(image.manager.canvasRenderPass()->lastFrameRedrewPart());
        EXPECT_TRUE(image.manager.textureToFboRenderPass()->lastFrameResolvedPart());
        NodeImage fresh(QSize(64, 48), Colors::sRGB, row.samples);
        const QImage expected = fresh.render(scene.nodes());
        ASSERT_NE(pixelDifference(before, expected), "none");
        EXPECT_EQ(pixelDifference(drawn, expected), "none") << "the proxy's pixels stay";
    }
}

// Where a node sits in the frame (rows from the bottom), with the edge
// samples' margin, as the canvas pass marks it.
QRect frameBounds(const RenderNode &node, int frameHeight)
{
    // Turns the y range over, because frame rows count from the bottom. A node at (20, 12) of 13 x
    // 13 in a frame 48 high gets rows 48 - 25 = 23 to 36, and with the margin of 2 columns 18 to
    // 35 and rows 21 to 38. The matrix's translation alone is read, so this suits nodes that are
    // neither scaled nor turned.
    const QRectF view(double(node.localToView(0, 3)), double(node.localToView(1, 3)), node.width, node.height);
    return QRectF(view.x(), frameHeight - view.bottom(), view.width(), view.height())
        .adjusted(-2, -2, 2, 2)
        .toAlignedRect();
}

// Another variation of the sheet changes what some items show, not where:
// the frame keeps the picture and draws again only where those items lie
// now or lay before, and shows what a fresh picture shows. A change to the
// order of the items it keeps draws the whole frame.
// One manager whose output colour space and sample count change between
// frames resolves each frame as a manager made for them does.
TEST_F(RenderFixture, TheResolveFollowsTheOutputColourSpaceAndSampleCount)
{
    const OpenGL::Texture grey = solidTexture(QStringLiteral("grey"), 4, 4, qRgba(90, 160, 220, 255));
    const struct
    {
        Colors::ColorSpace space;
        unsigned samples;
    } steps[] = {{Colors::sRGB, 1},     {Colors::AdobeRGB, 1}, {Colors::Linear, 1}, {Colors::sRGB, 4},
                 {Colors::AdobeRGB, 4}, {Colors::AdobeRGB, 2}, {Colors::sRGB, 1}};
    // One manager goes through the steps in order. From one step to the next the colour space
    // changes, or the sample count, or both, so a program or attachment left over from the step
    // before shows up against the new manager.
    NodeImage kept(QSize(16, 16));
    // The edges at 2.5 and 3.25 cut through pixels, where the sample count affects coverage. The
    // opacity set next makes alpha differ from 1, so the resolve also has to handle a translucent
    // colour.
    RenderNode node = quadNode(grey, 2.5f, 3.25f, 9, 7, 0);
    node.opacity = 0.75f;
    for (const auto &step : steps) {
        SCOPED_TRACE(
            QStringLiteral("colour space %1, %2 samples").arg(int(step.space)).arg(step.samples).toStdString());
        if (int(step.samples) > maxSamples())
            continue;
        kept.manager.setOutputColorSpace(step.space);
        kept.manager.setSampleSize(step.samples);
        NodeImage fresh(QSize(16, 16), step.space, step.samples);
        EXPECT_EQ(pixelDifference(kept.render({&node}), fresh.render({&node})), "none");
    }
}

TEST_F(RenderFixture, AnotherVariationDrawsAgainOnlyTheItemsItChanges)
{
    struct Row
    {
        const char *name;
        std::function<void(PannedScene &)> change;
        // Indices into placed of the nodes that the change touches. An empty list marks the row
        // that merely reorders the nodes and expects a whole new picture.
        std::vector<int> changed;
        unsigned samples;
        float opacity;
        // Runs before the first frame, so what it sets belongs to both pictures, whereas change
        // runs between them.
        std::function<void(PannedScene &)> prepare = {};
    };
    // A sheet that lets the clear colour through.
    const auto seeThroughSheet = [](PannedScene &scene) {
        // Once the sheet blends, what lies under it matters. If the area drawn again were not
        // emptied first, the translucent grey would be laid over the old picture and come out
        // denser than in a fresh one.
        scene.placed[0].blendMode = 1;
        scene.placed[0].texture = scene.textures[3];
    };
    const Row rows[] = {
        {"a texture", [](PannedScene &scene) { scene.placed[2].texture = scene.textures[2]; }, {2}, 1, 1.0f},
        {"a tint", [](PannedScene &scene) { scene.placed[4].tint = QColor(255, 0, 0); }, {4}, 1, 1.0f},
        {"an item hidden", [](PannedScene &scene) { scene.placed[1].visible = false; }, {1}, 1, 1.0f},
        {"a text laid out wider", [](PannedScene &scene) { scene.placed[1].width = 25; }, {1}, 1, 1.0f},
        {"two items, dimmed",
         [](PannedScene &scene) {
             scene.placed[2].texture = scene.textures[0];
             scene.placed[3].opacity = 0.5f;
         },
         {2, 3},
         1,
         0.5f},
        {"a texture, multisampled and dimmed",
         [](PannedScene &scene) { scene.placed[4].texture = scene.textures[1]; },
         {4},
         4,
         0.5f},
        {"the unchanged items in another order", [](PannedScene &) {}, {}, 1, 1.0f},
        {"a tint on a see-through sheet, multisampled and dimmed",
         [](PannedScene &scene) { scene.placed[2].tint = QColor(0, 0, 255); },
         {2},
         4,
         0.5f,
         seeThroughSheet},
        {"a tint on a see-through sheet",
         [](PannedScene &scene) { scene.placed[2].tint = QColor(0, 0, 255); },
         {2},
         1,
         1.0f,
         seeThroughSheet},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (int(row.samples) > maxSamples())
            continue;
        PannedScene scene;
        if (row.prepare)
            row.prepare(scene);
        // Equal depths leave the drawing order to the list's.
        scene.placed[4].depth = scene.placed[1].depth;
        // Field and matrix get the same depth, as in quadNode. Nodes 1 and 4 overlap from x 14 to
        // 27 and y 10 to 19 and both blend, so exchanging them in the list changes the pixels
        // there.
        scene.placed[4].localToView(2, 3) = scene.placed[1].localToView(2, 3);
        NodeImage image(QSize(64, 48), Colors::sRGB, row.samples);
        const QImage before = image.render(scene.nodes(), row.opacity);
        QRegion expectedArea;
        // The bounds are gathered before and after the change, since pixels need drawing both
        // where an item lay and where it lies now. Widened from 17 to 25, node 1 at x 10 needs the
        // columns up to 35 plus the margin; a hidden node needs its old place.
        for (int index : row.changed)
            expectedArea += frameBounds(scene.placed[size_t(index)], 48);
        row.change(scene);
        for (int index : row.changed)
            expectedArea += frameBounds(scene.placed[size_t(index)], 48);
        std::vector<RenderNode *> nodes = scene.nodes();
        if (row.changed.empty())
            std::swap(nodes[1], nodes[4]);
        const QImage drawn = image.render(nodes, row.opacity);
        const CanvasRenderPass *pass = image.manager.canvasRenderPass();
        NodeImage fresh(QSize(64, 48), Colors::sRGB, row.samples);
        const QImage expected = fresh.render(nodes, row.opacity);
        EXPECT_EQ(pixelDifference(drawn, expected), "none");
        ASSERT_NE(pixelDifference(before, expected), "none");
        if (row.changed.empty()) {
            EXPECT_FALSE(pass->lastFrameRedrewPart());
            continue;
        }
        EXPECT_TRUE(pass->lastFrameRedrewPart());
        EXPECT_TRUE(image.manager.textureToFboRenderPass()->lastFrameResolvedPart());
        // An empty area would mean that the change was missed. The upper bound catches drawing too
        // much, and the comparison with the fresh picture above catches drawing too little.
        EXPECT_FALSE(pass->lastFrameRedrawnArea().isEmpty());
        EXPECT_TRUE(pass->lastFrameRedrawnArea().subtracted(expectedArea).isEmpty())
            << "drawn again beyond the changed items";
    }
}

// An image's output of another bit depth is a new texture on the same
// framebuffer: a frame that changed in part fills all of it, not only the
// changed part.
TEST_F(RenderFixture, ANewOutputDepthIsFilledWhole)
{
    PannedScene scene;
    NodeImage image(QSize(64, 48));
    image.render(scene.nodes());
    image.manager.setOutputBitDepth(16);
    // This alone would let the output pass resolve a part, as it does when an item's tint changes
    // at an unchanged bit depth.
    scene.placed[4].tint = QColor(255, 0, 0);
    const QImage drawn = image.render(scene.nodes()).convertToFormat(QImage::Format_ARGB32);
    NodeImage fresh(QSize(64, 48));
    fresh.manager.setOutputBitDepth(16);
    const QImage expected = fresh.render(scene.nodes()).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(image.manager.canvasRenderPass()->lastFrameRedrewPart());
    EXPECT_FALSE(image.manager.textureToFboRenderPass()->lastFrameResolvedPart());
    EXPECT_EQ(pixelDifference(drawn, expected), "none");
}

// A texture's mipmaps are made after its first frame: that changes the
// picture only where the texture is drawn off one texel per pixel.
TEST_F(RenderFixture, ArrivingMipmapsDrawAgainOnlyAScaledItem)
{
    const struct
    {
        const char *name;
        QSize texels;
        bool drawnAgain;
    } rows[] = {{"one texel per pixel", QSize(13, 13), false}, {"scaled", QSize(5, 5), true}};
    OpenGL::MipmapProvider::CreateSingleton();
    // A shared pointer runs its deleter even when it holds null, which a unique_ptr would not. The
    // provider is thus taken down when the test leaves, also through a failed assertion, and after
    // the textures made inside the loop.
    const std::shared_ptr<void> provider(nullptr, [](void *) { OpenGL::MipmapProvider::DestroySingleton(); });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PannedScene scene;
        QImage checks(row.texels, QImage::Format_ARGB32);
        for (int y = 0; y < checks.height(); ++y)
            for (int x = 0; x < checks.width(); ++x)
                checks.setPixel(x, y, (x + y) % 2 ? 0xFF20A040 : 0xFFE0C020);
        const OpenGL::Texture texture(QStringLiteral("checks"), checks, true);
        ASSERT_FALSE(texture.hasMipmap());
        scene.placed[2].texture = texture;
        NodeImage image(QSize(64, 48));
        image.render(scene.nodes());
        // Made between the two frames, so the node keeps its texture object and place while the
        // texture gains its smaller levels. The check before the first frame makes sure that it
        // was drawn without them.
        texture.generateMipmap();
        texture.ensureBestQuality();
        ASSERT_TRUE(texture.hasMipmap());
        const QImage drawn = image.render(scene.nodes());
        const CanvasRenderPass *pass = image.manager.canvasRenderPass();
        // True here means that the earlier picture was kept, even if nothing had to be drawn
        // again. With 13 texels on 13 pixels the area is then empty; with 5 texels on 13 pixels
        // the filtering may change, so the item is redrawn.
        EXPECT_TRUE(pass->lastFrameRedrewPart());
        EXPECT_EQ(!pass->lastFrameRedrawnArea().isEmpty(), row.drawnAgain);
        NodeImage fresh(QSize(64, 48));
        EXPECT_EQ(pixelDifference(drawn, fresh.render(scene.nodes())), "none");
    }
}

TEST_F(RenderFixture, InvalidNodesAreSkippedOnRequest)
{
    RenderNode invalid = quadNode(OpenGL::Texture(), 0, 0, 10, 10, 0);
    invalid.kind = RenderNode::NodeInvalid;
    // Without blending, the cross's colour reaches the frame undiluted, and the check can ask for
    // exact red. With the node skipped nothing else is in the scene, so the pixel stays 0.
    invalid.blendMode = 0;
    for (bool draw : {true, false}) {
        SCOPED_TRACE(draw);
        NodeImage target(QSize(11, 11), Colors::Linear);
        target.manager.setRenderInvalidItems(draw);
        const QImage image = target.render({&invalid});
        // The cross's diagonal runs through the centre.
        EXPECT_EQ(image.pixel(5, 5), draw ? 0xFFFF0000u : 0u);
    }
}

// The sheet comes first, then opaque nodes from depth 5 to depth 1, then the blended one, although
// at 3 it lies in front of the far node. Blending needs the finished colour beneath it. The memory
// figure is 4000 * 3000 * 12 bytes for one sample. Nothing here calls GL, so no context is needed.
TEST(CanvasPassTest, OrderDrawsOpaqueNearestFirstAndTheRestBackToFront)
{
    RenderNode far, near, blended, sheetNode;
    far.depth = 1;
    near.depth = 5;
    blended.depth = 3;
    blended.blendMode = 1;
    sheetNode.depth = -1000;
    sheetNode.isSheet = true;
    EXPECT_TRUE(CanvasRenderPass::drawsBefore(&near, &far));
    EXPECT_FALSE(CanvasRenderPass::drawsBefore(&far, &near));
    EXPECT_TRUE(CanvasRenderPass::drawsBefore(&sheetNode, &far));
    EXPECT_TRUE(CanvasRenderPass::drawsBefore(&far, &blended));
    EXPECT_FALSE(CanvasRenderPass::drawsBefore(&blended, &far));
    EXPECT_EQ(CanvasRenderPass::requiredGpuMemory(QSize(4000, 3000), 1), 144000000u);
}

TEST(CanvasNodeDrawerTest, ScalingIsNeededOnlyOffOneTexelPerPixel)
{
    const struct
    {
        const char *name;
        float angle;
        double nodeSize;
        int expectedScreen;
        bool turned;
    } rows[] = {
        {"one texel per pixel", 0, 100, 100, false},
        {"half size", 0, 50, 50, false},
        {"turned by 90 degrees", 90, 100, 100, true},
        {"turned by 30 degrees", 30, 100, 100, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RenderNode node;
        node.width = row.nodeSize;
        node.height = row.nodeSize;
        node.localToView.rotate(row.angle, 0, 0, 1);
        const CanvasNodeDrawer::Sizing sizing = CanvasNodeDrawer::screenSizing(node, 100, 100);
        EXPECT_EQ(sizing.screenWidth, row.expectedScreen);
        EXPECT_EQ(sizing.screenHeight, row.expectedScreen);
        EXPECT_EQ(sizing.turned, row.turned);
    }
    // Mirroring keeps one texel per pixel.
    RenderNode mirrored;
    mirrored.width = mirrored.height = 100;
    // A negative scale leaves the edges upright and their length at 100, so a mirrored node is not
    // treated as turned.
    mirrored.localToView.scale(-1, 1, 1);
    EXPECT_FALSE(CanvasNodeDrawer::screenSizing(mirrored, 100, 100).turned);
}

TEST(TargetPassTest, PlacementPutsTheFrameOnTheTargetRectangle)
{
    EXPECT_TRUE(TextureToFboRenderPass::placementMatrix(QRect(0, 0, 800, 600), QRectF(0, 0, 800, 600)).isIdentity());
    // In a viewport of 800 x 600 the left edge at 100 is -0.75 in clip space and the right edge at
    // 500 is 0.25. The top at 50 is about 0.833 and the bottom at 350 about -0.167. The checks
    // turn these values back into pixels.
    const QMatrix4x4 m = TextureToFboRenderPass::placementMatrix(QRect(0, 0, 800, 600), QRectF(100, 50, 400, 300));
    // Clip corners (-1, 1) and (1, -1) of the quad land on the rectangle's
    // top-left and bottom-right, measured from the viewport's top.
    const QVector3D topLeft = m.map(QVector3D(-1, 1, 0));
    const QVector3D bottomRight = m.map(QVector3D(1, -1, 0));
    EXPECT_NEAR((topLeft.x() + 1) * 400, 100, 1e-3);
    EXPECT_NEAR((1 - topLeft.y()) * 300, 50, 1e-3);
    EXPECT_NEAR((bottomRight.x() + 1) * 400, 500, 1e-3);
    EXPECT_NEAR((1 - bottomRight.y()) * 300, 350, 1e-3);
}

TEST_F(RenderFixture, OutlinesAreDrawnIntoTheFrame)
{
    sheet->setSize(QSizeF(40, 30));
    const BoxItemSP box = addBox(sheet.data(), QRectF(0, 0, 10, 8));
    sheet->workingVariation()->addMissingObjects();
    stateIn(box.data())->localTransform()->setPosition(5, 4);
    ImageRenderManager manager(QSize(0, 0));
    manager.setVariation(sheet->workingVariation());
    manager.setOutputColorSpace(Colors::sRGB);
    manager.create(false);
    manager.initialize();
    manager.addOutline(box, QColor(0, 255, 0));
    const QImage image = manager.renderImage();
    manager.release();
    image.save(QStringLiteral("CanvasOutline.png"));
    // Nothing else in the scene is pure green, so the count measures the outline. A ring of 10 x 8
    // pixels has 2 * 18 - 4 = 32, as the corners are shared; the upper limit of 40 leaves room for
    // a ring one pixel larger. The box stands at (5, 4), so (10, 8) is its centre.
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == 0xFF00FF00u)
                ++green;
    // A one-pixel rectangle around 10 x 8 units, nothing inside.
    EXPECT_GE(green, 2 * (10 + 8) - 4);
    EXPECT_LE(green, 2 * (11 + 9));
    EXPECT_EQ(image.pixel(10, 8), 0xFFFFFFFFu);
}

TEST_F(RenderFixture, DrawingHelpersUseTheCameraAndProjection)
{
    auto *texture = new Oberline::Zel::Texture();
    texture->create2D(GL_TEXTURE_2D, GL_RGBA8, 20, 20);
    Oberline::Zel::FramebufferObject framebuffer;
    // The framebuffer stays bound until the pixels are read. The drawing helpers write into the
    // bound framebuffer, and they work on a manager on which neither create nor initialize was
    // called.
    framebuffer.bind();
    framebuffer.attach(texture, GL_COLOR_ATTACHMENT0, 0);
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    gl->glViewport(0, 0, 20, 20);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    RenderManager manager;
    manager.setProjection(frameProjection(20, 20));
    QMatrix4x4 camera;
    camera.translate(2, 0);
    manager.setCamera(camera);
    manager.drawTexturedRects({}, true); // nothing to draw, nothing bound
    manager.drawFilledRect(3, 4, 5, 6, QColor(255, 0, 0));
    QImage pixels(20, 20, QImage::Format_ARGB32);
    gl->glReadPixels(0, 0, 20, 20, GL_BGRA, GL_UNSIGNED_BYTE, pixels.bits());
    // glReadPixels delivers the bottom row first, so the picture is turned over before it is
    // checked with coordinates from the top.
    pixels = pixels.mirrored();
    // The camera moves the rectangle by 2 to (5, 4) .. (9, 9).
    EXPECT_EQ(pixels.pixel(5, 4), 0xFFFF0000u);
    EXPECT_EQ(pixels.pixel(9, 9), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(pixels.pixel(4, 4)), 0);
    EXPECT_EQ(qAlpha(pixels.pixel(10, 9)), 0);
    manager.release();
    // detach hands the texture back, and the test, which allocated it, deletes it while the
    // context is still current.
    delete framebuffer.detach(GL_COLOR_ATTACHMENT0);
    framebuffer.unbind();
}

// A texture drawn one texel to a pixel gets a program that only reads it,
// and decodes it only when it holds sRGB codes: for every colour and
// coverage form it writes the very values the full program writes.
namespace {

// The float values an image program writes for `texture` drawn over a frame
// of w x h pixels, with the node's choices given as uniforms.
struct ImageDraw
{
    // The switches of the general program. A specialised program has some of them built into its
    // source, and those have to match the values given here, or the two draws being compared would
    // treat the texture differently.
    bool needsScaling = false;
    bool fromSRgb = false;
    bool premultiplied = false;
    bool texelsPremultiplied = false;
};

// Draws the texture once over the whole target and returns four floats a pixel. The target stores
// 32-bit floats, with blending and depth test off, so the values are those the fragment program
// wrote and two programs can be compared for exact equality. The checks use EXPECT because ASSERT
// needs a function that returns void.
std::vector<float> drawnValues(const QString &fragment, const OpenGL::Texture &texture, int w, int h,
                               const ImageDraw &choices)
{
    const float vertices[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The second texture coordinate runs against y: the vertex at y 0, which the projection puts
    // at the top of the target, reads 1.
    const float texCoords[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const unsigned short indices[4] = {0, 1, 2, 3};
    std::unique_ptr<Oberline::Zel::DrawBuffers> quad(
        RenderManager::createAndInitializeDrawBuffer(indices, 4, vertices, 4, texCoords, 4));
    EXPECT_TRUE(quad);
    std::unique_ptr<Oberline::Zel::ShaderProgram> program(
        RenderManager::createAndInitializeProgram(CanvasNodeDrawer::texturedVertexSource(), fragment, QString()));
    EXPECT_TRUE(program);
    // -1 stands for a value that was not drawn. If two programs both failed to build, their
    // results would be equal, but they would hold nothing above 0, which is what the callers
    // count.
    std::vector<float> values(size_t(w * h * 4), -1.0f);
    if (!program || !quad)
        return values;
    quad->setPrimitiveType(GL_TRIANGLE_FAN);
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    OpenGL::FramebufferObject target(QStringLiteral("image values"), QSize(w, h),
                                     OpenGL::FramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA32F);
    target.bind();
    gl->glViewport(0, 0, w, h);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DEPTH_TEST);
    texture.bind(0, GL_NEAREST);
    {
        Oberline::Zel::AutoBinder binder(program.get());
        QMatrix4x4 projection;
        projection.ortho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
        program->setUniform(QStringLiteral("u_ProjectionMatrix"), projection);
        program->setUniform(QStringLiteral("u_LocalToViewMatrix"), QMatrix4x4());
        program->setUniform(QStringLiteral("u_ModelToLocalMatrix"), QMatrix4x4());
        program->setUniform(QStringLiteral("u_TextureMatrix"), QMatrix4x4());
        program->setUniform(QStringLiteral("u_Image"), 0);
        // Tint and opacity differ from 1, so a program that leaves one of them out, or applies it
        // at another point, writes other values.
        program->setUniform(QStringLiteral("u_Tint"), QVector4D(0.9f, 0.7f, 1.0f, 0.8f));
        program->setUniform(QStringLiteral("u_Opacity"), 0.75f);
        program->setUniform(QStringLiteral("u_NumMipMaps"), 0);
        program->setUniform(QStringLiteral("u_NeedsScaling"), choices.needsScaling);
        program->setUniform(QStringLiteral("u_FromSRgb"), choices.fromSRgb);
        program->setUniform(QStringLiteral("u_IsPremultipliedByAlpha"), choices.premultiplied);
        program->setUniform(QStringLiteral("u_TexelsPremultiplied"), choices.texelsPremultiplied);
        Oberline::Zel::AutoBinder bufferBinder(quad.get());
        quad->VAO()->enableShaderProgramArrays(program.get());
        quad->draw();
    }
    texture.unbind(0, false);
    gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, values.data());
    target.release();
    return values;
}

OpenGL::Texture rampsTexture(int size)
{
    // For a side of 16 the channels reach at most 240, 240, 225 and 240, so they fit into a byte,
    // and each depends on the position in its own way. Alpha runs from 0 to 240, which brings in
    // fully transparent texels as well as translucent ones.
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgba(x * 16, y * 16, (x * y) % 256, (x + y) * 8));
    return OpenGL::Texture(QStringLiteral("ramps"), image, false);
}

} // namespace

TEST_F(RenderFixture, TheReadingProgramWritesWhatTheResamplingOneWritesOneToOne)
{
    const int size = 16;
    const OpenGL::Texture texture = rampsTexture(size);
    int drawn = 0;
    for (const bool fromSRgb : {false, true}) {
        for (const bool premultiplied : {false, true}) {
            for (const bool texelsPremultiplied : {false, true}) {
                SCOPED_TRACE(testing::Message() << "sRGB " << fromSRgb << ", premultiplied " << premultiplied
                                                << ", texels premultiplied " << texelsPremultiplied);
                // 16 texels on 16 pixels need no scaling. The reading program has the sRGB choice
                // in its source, the general one takes it from the uniform; the two alpha choices
                // reach both as uniforms.
                const ImageDraw choices{false, fromSRgb, premultiplied, texelsPremultiplied};
                const std::vector<float> reading
                    = drawnValues(CanvasNodeDrawer::imageFragmentSource(false, fromSRgb), texture, size, size, choices);
                EXPECT_EQ(reading, drawnValues(CanvasNodeDrawer::imageFragmentSource(), texture, size, size, choices));
                // Adds 1 for a draw that left at least one value above 0. The total of 2 * 2 * 2 =
                // 8 rules out that two empty results passed as equal.
                drawn += std::count_if(reading.begin(), reading.end(), [](float v) { return v > 0.0f; }) > 0 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(drawn, 8) << "a draw wrote nothing";
}

// Each kind of texture drawn scaled gets a program of its own; it writes
// what the program that takes every choice as a uniform writes, shrunk and
// enlarged.
TEST_F(RenderFixture, TheScaledProgramsWriteWhatTheGeneralOneWrites)
{
    const int size = 16;
    const OpenGL::Texture texture = rampsTexture(size);
    int drawn = 0;
    // One frame is smaller than the 16 texels in both directions and one is larger. None of the
    // sides is a multiple of 16, so sampling positions fall between texels.
    for (const QSize frame : {QSize(11, 13), QSize(23, 21)}) {
        for (const bool fromSRgb : {false, true}) {
            for (const bool premultiplied : {false, true}) {
                for (const bool texelsPremultiplied : {false, true}) {
                    for (const bool mipmaps : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << frame.width() << "x" << frame.height() << ", sRGB " << fromSRgb
                                     << ", premultiplied " << premultiplied << ", texels premultiplied "
                                     << texelsPremultiplied << ", mipmaps " << mipmaps);
                        const ImageDraw choices{true, fromSRgb, premultiplied, texelsPremultiplied};
                        // The source fixes the sRGB, texel alpha and mipmap choices, while the
                        // premultiplied choice remains a uniform. u_NumMipMaps is 0 in each draw,
                        // so the variants with and without mipmaps both have to match the same
                        // general program.
                        const std::vector<float> own = drawnValues(
                            CanvasNodeDrawer::scaledImageFragmentSource(fromSRgb, texelsPremultiplied, mipmaps),
                            texture, frame.width(), frame.height(), choices);
                        EXPECT_EQ(own, drawnValues(CanvasNodeDrawer::imageFragmentSource(), texture, frame.width(),
                                                   frame.height(), choices));
                        drawn += std::count_if(own.begin(), own.end(), [](float v) { return v > 0.0f; }) > 0 ? 1 : 0;
                    }
                }
            }
        }
    }
    // Two frames times four choices of two values each make 2 * 16 = 32 draws.
    EXPECT_EQ(drawn, 32) << "a draw wrote nothing";
}
