// The generic shader pass on real GL: ports mapped onto the program by name,
// pooled outputs, blending, and programs that fail to build.
#include "RenderPassTestSupport.h"

#include "MessageCapture.h"
#include "core/Graph.h"
#include "core/Renderer.h"
#include "gl/DrawBuffers.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/TextureManager.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/ShaderRenderPass.h"

#include <QRect>
#include <QVector4D>

using namespace Oberline::Zel;

namespace {

// Red and green carry the texture coordinate, so a pixel's colour shows where it lies in the
// target. Only tint's blue and alpha are read; whatever a test puts in its red and green never
// reaches the output.
const char *kGradientFS = R"(#version 150
uniform vec4 tint;
in vec2 vo_TexCoord;
out vec4 o_Output;
void main() { o_Output = vec4(vo_TexCoord, tint.b, tint.a); }
)";

// Four premultiplied sources across x, with alpha 0, 0.25, 0.5 and 1.
const char *kSourcesFS = R"(#version 150
out vec4 o_Output;
void main()
{
    float alphas[4] = float[4](0.0, 0.25, 0.5, 1.0);
    float a = alphas[int(gl_FragCoord.x)];
    o_Output = vec4(vec3(0.8, 0.4, 1.0) * a, a);
}
)";

// Holds a pass with a single texture output and the index of that port. Ports are added first,
// then values are set and start() runs; result() is read after that, and release() comes last.
struct OneOutputPass
{
    ShaderRenderPass pass;
    int output = -1;

    // A null fragment sets no source, which leaves the pass on its built-in shader.
    explicit OneOutputPass(const char *fragment)
    {
        if (fragment)
            pass.setFragmentShaderSource(QString::fromUtf8(fragment));
        output = pass.addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
        // Declares one user of the output; release() later drops exactly that one reference, so
        // the two counts have to stay equal.
        pass.setNumOutputUsers(output, 1);
    }
    // Returns the port index that setInput() takes. The port starts with an invalid QVariant, so
    // it holds no value until a test sets one. Index 0 is not added here: the tests use it for the
    // viewport.
    int input(const char *name) { return pass.addInput(QString::fromUtf8(name), QVariant()); }
    Texture *result() const { return portTexture(pass.output(output)); }
    void release() { TextureManager::Instance().releaseTempTextureRef(result(), 1); }
};

} // namespace

using ShaderRenderPassTest = RenderPassFixture;

TEST_F(ShaderRenderPassTest, RunsAFragmentProgramOverTheViewport)
{
    OneOutputPass p(kGradientFS);
    // The port has the same name as the uniform in the shader, which is how the value finds its
    // way into the program.
    const int tint = p.input("tint");
    p.pass.setInput(0, QRect(0, 0, 4, 2));
    p.pass.setInput(tint, QVector4D(0.0f, 0.0f, 0.6f, 1.0f));
    p.pass.start(nullptr);

    ASSERT_EQ(p.pass.errorCode(), 0u);
    Texture *out = p.result();
    ASSERT_NE(out, nullptr);
    const std::vector<QVector4D> pixels = readTexture(out);
    // Stops the test on a wrong size, since the loop below indexes 4 * 2 = 8 pixels without
    // checking.
    ASSERT_EQ(pixels.size(), 8u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // Texture coordinates are interpolated at pixel centres, hence the half. Pixel (3, 1)
            // of the 4 x 2 target expects 3.5 / 4 = 0.875 and 1.5 / 2 = 0.75.
            const QVector4D expected((x + 0.5f) / 4.0f, (y + 0.5f) / 2.0f, 0.6f, 1.0f);
            EXPECT_RGBA_NEAR(pixels[size_t(y * 4 + x)], expected, 1.5 / 255.0);
        }
    p.release();
}

TEST_F(ShaderRenderPassTest, CopiesItsTextureInputAtTheInputSizeWithoutAViewport)
{
    OneOutputPass p(nullptr); // the built-in copy shader reads u_Input
    const int in = p.input("Zel_ZelTexture*_Input");
    // Three texels with different colours and alphas, so a swapped, stretched or blended copy
    // would show up.
    const std::vector<QVector4D> row = {{1, 0, 0, 1}, {0, 0.5f, 0, 0.5f}, {0, 0, 0.25f, 0.25f}};
    auto texture = makeRowTexture(row);
    p.pass.setInput(in, textureValue(texture.get()));
    p.pass.start(nullptr);

    Texture *out = p.result();
    ASSERT_NE(out, nullptr);
    const std::vector<QVector4D> pixels = readTexture(out);
    // Port 0 was never set, so a matching count means the size came from the 3 x 1 input texture.
    ASSERT_EQ(pixels.size(), row.size());
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_RGBA_NEAR(pixels[i], row[i], 1.0 / 255.0);
    p.release();
}

// "over" on premultiplied colours is src + dst * (1 - src alpha); the destination
// is the clear colour of the first frame.
TEST_F(ShaderRenderPassTest, OverBlendingCompositesPremultipliedSourceOverTheTarget)
{
    OneOutputPass p(kSourcesFS);
    p.pass.setBlend(ShaderRenderPass::Over);
    p.pass.setInput(0, QRect(0, 0, 4, 1));
    const QVector4D dst(0.2f, 0.6f, 0.4f, 0.8f);
    // The clear colour is context state and not a pass setting, so it has to be in place before
    // start() clears the target.
    zgl::glClearColor(dst.x(), dst.y(), dst.z(), dst.w());
    p.pass.start(nullptr);
    // Puts back GL's initial clear colour, so that later clears in this context do not pick up the
    // test's value.
    zgl::glClearColor(0, 0, 0, 0);

    Texture *out = p.result();
    ASSERT_NE(out, nullptr);
    const std::vector<QVector4D> pixels = readTexture(out);
    // Repeats the table in kSourcesFS; the two must change together.
    const float alphas[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(testing::Message() << "source alpha " << alphas[x]);
        const QVector4D src = QVector4D(0.8f * alphas[x], 0.4f * alphas[x], 1.0f * alphas[x], alphas[x]);
        // With alpha 0.25 the source is (0.2, 0.1, 0.25, 0.25) and the target keeps 0.75 of
        // itself, (0.15, 0.45, 0.3, 0.6), giving (0.35, 0.55, 0.55, 0.85). Alpha 0 leaves the
        // target as it was and alpha 1 replaces it.
        EXPECT_RGBA_NEAR(pixels[size_t(x)], src + dst * (1.0f - src.w()), 2.0 / 255.0);
    }
    p.release();
}

TEST_F(ShaderRenderPassTest, AShaderThatFailsToCompileFailsTheFrameWithItsLog)
{
    // Created before anything is rendered, so the messages of the first frame are caught.
    MessageCapture capture;
    Renderer renderer;
    auto *pass = new ShaderRenderPass;
    // The program uses the undeclared name "nope", which is an error in GLSL and also a word to
    // look for in the log.
    pass->setFragmentShaderSource(
        QStringLiteral("#version 150\nout vec4 o_Output;\nvoid main() { o_Output = nope; }\n"));
    pass->addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
    const int out = renderer.addOutput(QStringLiteral("image"));
    const int node = renderer.addPass(QStringLiteral("broken"), pass, Graph::kRootNodeRef);
    // Ties the renderer's output to port 0 of the pass, so that the failed pass is what the
    // "image" output depends on.
    ASSERT_NE(renderer.getGraph()->addUpEdge(out, node, 0), Graph::kInvalidEdgeRef);
    renderer.setup(nullptr);

    EXPECT_FALSE(renderer.render(nullptr)) << "a pass that cannot draw must not report success";
    EXPECT_NE(pass->errorCode(), 0u);
    EXPECT_FALSE(renderer.output(out).isValid());
    const QStringList warnings = capture.lines(QtWarningMsg);
    EXPECT_TRUE(warnings.join('\n').contains(QStringLiteral("ShaderRenderPass: shader failed to compile")))
        << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains(QStringLiteral("nope"))) << "the driver's log names the culprit";

    // Still a failure on later frames, not a silent success.
    EXPECT_FALSE(renderer.render(nullptr));
    renderer.teardown(nullptr);
}

TEST_F(ShaderRenderPassTest, ConnectingAPortThePassDoesNotHaveFailsWhenTheGraphIsBuilt)
{
    MessageCapture capture;
    Renderer renderer;
    auto *source = new ShaderRenderPass;
    source->addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
    auto *sink = new ShaderRenderPass;
    sink->addInput(QStringLiteral("Zel_ZelTexture*_Input"), QVariant());
    const int a = renderer.addPass(QStringLiteral("a"), source, Graph::kRootNodeRef);
    const int b = renderer.addPass(QStringLiteral("b"), sink, Graph::kRootNodeRef);
    Graph *graph = renderer.getGraph();
    // A valid output with an unknown input; the next attempt turns this round, so each end of the
    // edge is checked separately.
    EXPECT_EQ(
        graph->addEdgeByName(a, QStringLiteral("Zel_ZelTexture*_Output"), b, QStringLiteral("Zel_ZelTexture*_Missing")),
        Graph::kInvalidEdgeRef);
    EXPECT_EQ(
        graph->addEdgeByName(a, QStringLiteral("Zel_ZelTexture*_Nothing"), b, QStringLiteral("Zel_ZelTexture*_Input")),
        Graph::kInvalidEdgeRef);
    // One critical message for each of the two refused edges, counted before the valid edge is
    // tried.
    EXPECT_EQ(capture.count(QtCriticalMsg, QStringLiteral("is not valid")), 2);
    // The same two nodes connect once both names exist, so the refusals came from the names and
    // left the graph usable.
    EXPECT_NE(
        graph->addEdgeByName(a, QStringLiteral("Zel_ZelTexture*_Output"), b, QStringLiteral("Zel_ZelTexture*_Input")),
        Graph::kInvalidEdgeRef);
}

// Inputs the program does not use, values of no uniform type and an empty or
// zero-size viewport are drawn through without harm.
TEST_F(ShaderRenderPassTest, UnusedPortsAndZeroSizeTargetsDoNotBreakTheFrame)
{
    struct Case
    {
        const char *name;
        QVariant viewport;
    };
    // None of these gives a usable size, and no texture input supplies one either.
    const Case cases[] = {
        {"empty viewport", QVariant()},
        {"zero-size viewport", QRect(0, 0, 0, 0)},
        {"viewport of no rect type", QStringLiteral("wide")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneOutputPass p(kGradientFS);
        const int unusedSampler = p.input("Zel_ZelTexture*_Unused");
        const int unusedUniform = p.input("u_NotInTheProgram");
        const int text = p.input("tint");
        p.pass.setInput(0, c.viewport);
        p.pass.setInput(unusedSampler, QStringLiteral("not a texture"));
        p.pass.setInput(unusedUniform, 3.0f);
        // This port does match a uniform, but its value is a string, so the uniform is left unset.
        p.pass.setInput(text, QStringLiteral("a string is no uniform value"));
        p.pass.start(nullptr);

        EXPECT_EQ(p.pass.errorCode(), 0u);
        Texture *out = p.result();
        ASSERT_NE(out, nullptr);
        const std::vector<QVector4D> pixels = readTexture(out);
        // The centre of a single pixel is at (0.5, 0.5), which gives the red and green expected
        // below.
        ASSERT_EQ(pixels.size(), 1u) << "at least 1 x 1";
        // tint was never set: GLSL's initial value, zero.
        EXPECT_RGBA_NEAR(pixels[0], QVector4D(0.5f, 0.5f, 0.0f, 0.0f), 1.5 / 255.0);
        p.release();
    }
    // GL keeps an error flag until it is read, so one check after the loop covers all three cases.
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// A draw bundle input is drawn instead of the shared quad.
TEST_F(ShaderRenderPassTest, DrawsAGeometryInputInsteadOfTheQuad)
{
    OneOutputPass p(kGradientFS);
    const int geometry = p.input("Zel_ZelDrawBuffers*_Geometry");
    const int tint = p.input("tint");
    // The port receives only the raw pointer, so this shared pointer has to outlive start().
    QSharedPointer<DrawBuffers> bundle = OpenGLDeviceContext::current()->newFullscreenQuad();
    p.pass.setInput(0, QRect(0, 0, 2, 2));
    p.pass.setInput(geometry, QVariant::fromValue(bundle.data()));
    p.pass.setInput(tint, QVector4D(0.0f, 0.0f, 1.0f, 1.0f));
    p.pass.start(nullptr);

    Texture *out = p.result();
    ASSERT_NE(out, nullptr);
    const std::vector<QVector4D> pixels = readTexture(out);
    ASSERT_EQ(pixels.size(), 4u);
    // Index 3 is pixel (1, 1) of the 2 x 2 target, whose centre is at 1.5 / 2 = 0.75 both ways.
    EXPECT_RGBA_NEAR(pixels[3], QVector4D(0.75f, 0.75f, 1.0f, 1.0f), 1.5 / 255.0);
    p.release();
}

// Copies share no GL objects, so each can draw and be destroyed on its own.
TEST_F(ShaderRenderPassTest, ACopyDrawsWithItsOwnProgram)
{
    auto original = std::make_unique<OneOutputPass>(kGradientFS);
    const int tint = original->input("tint");
    original->pass.setInput(0, QRect(0, 0, 2, 1));
    original->pass.setInput(tint, QVector4D(0.0f, 0.0f, 0.2f, 1.0f));
    original->pass.start(nullptr);
    // Has to come before the original is destroyed, because the texture is looked up through its
    // pass.
    original->release();

    // Taken after the original has drawn. Viewport and tint are not set again, so the expected
    // size and blue of 0.2 rely on the copy carrying the input values over.
    ShaderRenderPass copy(original->pass);
    // Destroys the original before the copy's first draw; a program shared between them would be
    // gone by then.
    original.reset();
    copy.setNumOutputUsers(0, 1);
    copy.start(nullptr);
    Texture *out = portTexture(copy.output(0));
    ASSERT_NE(out, nullptr);
    const std::vector<QVector4D> pixels = readTexture(out);
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_RGBA_NEAR(pixels[1], QVector4D(0.75f, 0.5f, 0.2f, 1.0f), 1.5 / 255.0);
    // The copy is a bare pass without the helper's release(), so the one user declared above is
    // given back by hand.
    TextureManager::Instance().releaseTempTextureRef(out, 1);
}
