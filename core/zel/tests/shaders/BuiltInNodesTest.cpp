// The built-in nodes on real GL: each made from the catalogue, fed a small
// texture and compared with the formula computed here.
#include "MessageCapture.h"
#include "TestGLContext.h"

#include "core/Graph.h"
#include "core/RenderPass.h"
#include "core/Renderer.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "renderpasses/PortValues.h"
#include "shaders/NodeFactory.h"
#include "shaders/NodeRegistry.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QVector4D>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Builds the registry on the first call and hands the same one to every test. It is created with
// new and never deleted, so factories found in it stay valid for the whole run.
NodeRegistry &catalogue()
{
    static NodeRegistry *r = [] {
        // Whatever the constructor prints is kept out of the test log. gtest allows one stdout
        // capture at a time, so each start needs its matching GetCapturedStdout, even though the
        // text is dropped here.
        testing::internal::CaptureStdout();
        auto *made = new NodeRegistry;
        testing::internal::GetCapturedStdout();
        return made;
    }();
    return *r;
}

// The GL context is static: the first test creates it and later ones reuse it, while the checks
// below run again before each test.
class BuiltInNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static HueloomTest::TestGLContext *context = new HueloomTest::TestGLContext;
        ASSERT_TRUE(context->isValid()) << "no OpenGL 3.2 core context";
        ASSERT_TRUE(initializeGLFunctions());
        // glGetError hands back one recorded error per call, so it takes a loop to drain them all
        // before the test body starts.
        while (zgl::glGetError() != GL_NO_ERROR) { }
    }
};

// Makes a texture one pixel high with a column per entry. The float format carries inputs such as
// 0.002 to the shader without first rounding them to a step of 1/255. QVector4D is four packed
// floats, so the vector uploads as it is. The caller owns the result.
std::unique_ptr<Texture> rowTexture(const std::vector<QVector4D> &pixels)
{
    auto texture = std::make_unique<Texture>();
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, int(pixels.size()), 1);
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(pixels.size()), 1, GL_RGBA, GL_FLOAT, pixels.data());
    return texture;
}

// Reads level 0 back as bytes, with GL converting from the texture's own format. The components
// returned run from 0 to 255, not 0 to 1, so expected values must go through byte() before they
// are compared.
std::vector<QVector4D> bytesOf(Texture *texture)
{
    AutoBinder binder(texture);
    const int width = texture->width(0);
    const int height = texture->height(0);
    std::vector<unsigned char> raw(size_t(width * height * 4));
    // Rows come back without padding, which is what the size of raw counts on.
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<QVector4D> out;
    for (size_t i = 0; i < raw.size(); i += 4)
        out.emplace_back(raw[i], raw[i + 1], raw[i + 2], raw[i + 3]);
    return out;
}

// One node made in a renderer, its inputs set by name, run once.
struct Node
{
    Renderer renderer;
    int node = 0;
    // Stays null when the id is not in the catalogue. set() and run() dereference it unchecked, so
    // tests assert on it first.
    RenderPass *pass = nullptr;

    explicit Node(const char *id)
    {
        NodeFactory *factory = catalogue().findNode(QLatin1String(id));
        if (!factory)
            return;
        node = factory->create(&renderer, Graph::kRootNodeRef);
        pass = renderer.renderPass(node);
    }
    // Looks the input up by its name. A name that matches nothing is ignored without a message, so
    // a misspelt one shows only as a wrong picture.
    void set(const char *input, const QVariant &value)
    {
        for (int i = 0; i < pass->numInputs(); ++i)
            if (pass->inputName(i) == QLatin1String(input))
                pass->setInput(i, value);
    }
    // Declares one user of the output before the start and gives that one reference back after the
    // read; the two counts have to agree. The pixels are copied out before the release. A missing
    // output texture gives an empty vector, which callers notice by its size.
    std::vector<QVector4D> run(int output = 0)
    {
        pass->setNumOutputUsers(output, 1);
        pass->start(nullptr);
        Texture *texture = portTexture(pass->output(output));
        if (!texture)
            return {};
        std::vector<QVector4D> bytes = bytesOf(texture);
        TextureManager::Instance().releaseTempTextureRef(texture, 1);
        return bytes;
    }
};

// Clamps to 0..1, then rounds to the nearest byte: 0.25 gives 63.75 and so 64, 1.5 gives 255.
int byte(double v)
{
    return int(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0));
}

// The weights add up to 1, so a grey keeps its value: 0.5 in all three channels gives 0.5.
double luma(const QVector4D &c)
{
    return 0.2125 * c.x() + 0.7154 * c.y() + 0.0721 * c.z();
}

} // namespace

TEST_F(BuiltInNodesTest, PerPixelNodesFollowTheirFormulas)
{
    // The values are picked to reach different branches: 0.002 lies below the sRGB breakpoint and
    // takes the linear part, and the alpha of 0.5 tells nodes that keep alpha from those that
    // write 1.
    const std::vector<QVector4D> input
        = {{0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.25f, 1.0f, 0.5f}, {0.002f, 0.9f, 0.3f, 1.0f}};
    std::unique_ptr<Texture> texture = rowTexture(input);
    auto srgb = [](double x) { return x > 0.0031308 ? 1.055 * std::pow(x, 1.0 / 2.4) - 0.055 : 12.92 * x; };
    struct Case
    {
        const char *id;
        // May be empty, in which case the node runs with the input texture alone.
        std::function<void(Node &)> setup;
        std::function<QVector4D(const QVector4D &)> expected;
    };
    const Case cases[] = {
        {"oberline.linear-to-srgb",
         {},
         [&](const QVector4D &c) {
             return QVector4D(float(srgb(c.x())), float(srgb(c.y())), float(srgb(c.z())), 1.0f);
         }},
        {"oberline.invert",
         {},
         [](const QVector4D &c) { return QVector4D(1.0f - c.x(), 1.0f - c.y(), 1.0f - c.z(), c.w()); }},
        {"oberline.monochrome",
         {},
         [](const QVector4D &c) {
             const float l = float(luma(c));
             return QVector4D(l, l, l, c.w());
         }},
        {"oberline.tint", [](Node &n) { n.set("tint_color", QVector4D(1.0f, 0.5f, 0.0f, 1.0f)); },
         [](const QVector4D &c) { return c * QVector4D(1.0f, 0.5f, 0.0f, 1.0f); }},
        // Not fed, the tint colour keeps its initial value 0.
        {"oberline.tint", {}, [](const QVector4D &) { return QVector4D(0, 0, 0, 0); }},
        {"oberline.gamma", [](Node &n) { n.set("gamma", 2.0f); },
         [](const QVector4D &c) { return QVector4D(std::sqrt(c.x()), std::sqrt(c.y()), std::sqrt(c.z()), c.w()); }},
        {"oberline.threshold", [](Node &n) { n.set("threshold", 0.45f); },
         [](const QVector4D &c) {
             // The bar is 0.45 + 1/255, about 0.454. The three pixels have lumas of 0.5, 0.251 and
             // 0.666, so they become white, black and white.
             const float v = luma(c) >= 0.45 + 1.0 / 255.0 ? 1.0f : 0.0f;
             return QVector4D(v, v, v, 1.0f);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        Node node(c.id);
        ASSERT_NE(node.pass, nullptr);
        node.set("Zel_ZelTexture*_Input", textureValue(texture.get()));
        if (c.setup)
            c.setup(node);
        const std::vector<QVector4D> out = node.run();
        // Also catches a run without an output texture, before the loop indexes the result.
        ASSERT_EQ(out.size(), input.size());
        for (size_t i = 0; i < input.size(); ++i) {
            const QVector4D e = c.expected(input[i]);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(out[i][k], byte(e[k]), 1.0) << "pixel " << i << " channel " << k;
        }
    }
    // The Must show figure: 0.5 linear is 188 of 255 in sRGB.
    Node node("oberline.linear-to-srgb");
    node.set("Zel_ZelTexture*_Input", textureValue(texture.get()));
    // Compared exactly, where the table allows one step either way: 1.055 * 0.5^(1/2.4) - 0.055 is
    // about 0.7354, times 255 is 187.5, just above the half.
    EXPECT_EQ(node.run()[0].x(), 188.0f);
}

TEST_F(BuiltInNodesTest, MergeUsesTheBlendModes)
{
    // With a at alpha 0.5, the row for mode 3 works out as a + 0.5 * b: green 0.2 + 0.15, blue 0 +
    // 0.3, alpha 0.5 + 0.5. In the row for mode 12 the colours are plain sums.
    std::unique_ptr<Texture> a = rowTexture({{0.4f, 0.2f, 0.0f, 0.5f}});
    std::unique_ptr<Texture> b = rowTexture({{0.0f, 0.3f, 0.6f, 1.0f}});
    const struct
    {
        int mode;
        QVector4D expected;
    } cases[] = {{0, {0, 0, 0, 0}},
                 {1, {0.4f, 0.2f, 0.0f, 0.5f}},
                 {3, {0.4f, 0.2f + 0.15f, 0.3f, 1.0f}},
                 {12, {0.4f, 0.5f, 0.6f, 1.0f}},
                 {99, {0, 0, 0, 0}}};
    for (const auto &c : cases) {
        Node node("oberline.merge");
        ASSERT_NE(node.pass, nullptr);
        node.set("Zel_ZelTexture*_InputA", textureValue(a.get()));
        node.set("Zel_ZelTexture*_InputB", textureValue(b.get()));
        node.set("blend_mode", c.mode);
        const std::vector<QVector4D> out = node.run();
        ASSERT_EQ(out.size(), 1u);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(out[0][k], byte(c.expected[k]), 1.0) << "mode " << c.mode << " channel " << k;
    }
}

TEST_F(BuiltInNodesTest, SplitWritesThreeOutputs)
{
    std::unique_ptr<Texture> texture = rowTexture({{0.2f, 0.6f, 1.0f, 1.0f}});
    Node node("oberline.splitRGB");
    ASSERT_NE(node.pass, nullptr);
    node.set("Zel_ZelTexture*_Input", textureValue(texture.get()));
    // Node::run() declares a user for a single output, so this test does it by hand: all three are
    // declared first, then one start fills them.
    for (int o = 0; o < 3; ++o)
        node.pass->setNumOutputUsers(o, 1);
    node.pass->start(nullptr);
    const float expected[3] = {0.2f, 0.6f, 1.0f};
    for (int o = 0; o < 3; ++o) {
        Texture *out = portTexture(node.pass->output(o));
        ASSERT_NE(out, nullptr);
        const std::vector<QVector4D> px = bytesOf(out);
        // Red and blue of each output must both hold the one input channel. The three inputs
        // differ, so swapped outputs would fail.
        EXPECT_NEAR(px[0].x(), byte(expected[o]), 1.0);
        EXPECT_NEAR(px[0].z(), byte(expected[o]), 1.0);
        TextureManager::Instance().releaseTempTextureRef(out, 1);
    }
}

// Every built-in node builds its programs: the shader layer reports nothing.
TEST_F(BuiltInNodesTest, EveryBuiltInProgramCompiles)
{
    std::unique_ptr<Texture> texture = rowTexture({{0.5f, 0.5f, 0.5f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f}});
    for (NodeFactory *factory : catalogue().nodes()) {
        SCOPED_TRACE(factory->identifier().toStdString());
        Renderer renderer;
        testing::internal::CaptureStderr();
        const int node = factory->create(&renderer, Graph::kRootNodeRef);
        // Ends the capture before the assertion below can leave the test.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_GT(node, 0);
        Graph *graph = renderer.getGraph();
        std::vector<int> passes;
        if (renderer.renderPass(node))
            passes.push_back(node);
        // A group is not a pass itself, so its member nodes are run instead. This goes one level
        // deep: a member without a pass fails the assertion in the loop.
        for (int i = 0; i < graph->numNodes(node); ++i)
            passes.push_back(graph->getNode(i, node));
        // Listens from here on, so it covers messages logged while the passes run; creation was
        // checked through stderr above.
        MessageCapture messages;
        for (int p : passes) {
            RenderPass *pass = renderer.renderPass(p);
            ASSERT_NE(pass, nullptr);
            // Passes run one by one, not wired together, so each texture input gets the same small
            // texture and the viewport matches its 2 x 1 size. Other inputs keep their initial
            // values, and the pixels are not checked.
            for (int i = 0; i < pass->numInputs(); ++i) {
                if (pass->inputName(i).startsWith(QLatin1String("Zel_ZelTexture*_")))
                    pass->setInput(i, textureValue(texture.get()));
                else if (pass->inputName(i) == QLatin1String("Zel_QRect_Viewport"))
                    pass->setInput(i, QRect(0, 0, 2, 1));
            }
            for (int o = 0; o < pass->numOutputs(); ++o)
                pass->setNumOutputUsers(o, 1);
            pass->start(nullptr);
            for (int o = 0; o < pass->numOutputs(); ++o)
                TextureManager::Instance().releaseTempTextureRef(portTexture(pass->output(o)), 1);
        }
        // Comparing with an empty list makes a failure print the messages themselves.
        EXPECT_EQ(messages.lines(QtWarningMsg), QStringList());
        EXPECT_EQ(messages.lines(QtCriticalMsg), QStringList());
    }
}

// A built-in group through the renderer: its inputs tied to the renderer's
// parameters by name, its output to the renderer's output.
TEST_F(BuiltInNodesTest, GaussianBlurGroupRendersThroughTheRenderer)
{
    // Blurring a constant row must give the same row back, so the expected bytes are simply the
    // input times 255: 64, 128 and 191.
    std::vector<QVector4D> flat(8, QVector4D(0.25f, 0.5f, 0.75f, 1.0f));
    std::unique_ptr<Texture> texture = rowTexture(flat);
    Renderer renderer;
    renderer.addParameter(QStringLiteral("Zel_QRect_Viewport"), QRect(0, 0, 8, 1));
    renderer.addParameter(QStringLiteral("Zel_ZelTexture*_Input"), textureValue(texture.get()));
    renderer.addParameter(QStringLiteral("blur_radius"), 3.0f);
    const int output = renderer.addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
    ASSERT_GT(catalogue().findNode(QStringLiteral("oberline.gaussian-blur"))->create(&renderer, Graph::kRootNodeRef),
              0);
    renderer.setup(nullptr);
    ASSERT_TRUE(renderer.render(nullptr));
    Texture *out = portTexture(renderer.output(output));
    ASSERT_NE(out, nullptr);
    // Read before teardown, while the renderer still holds its output.
    const std::vector<QVector4D> px = bytesOf(out);
    ASSERT_EQ(px.size(), 8u);
    for (const QVector4D &p : px) {
        EXPECT_NEAR(p.x(), 64, 1.5);
        EXPECT_NEAR(p.y(), 128, 1.5);
        EXPECT_NEAR(p.z(), 191, 1.5);
    }
    renderer.teardown(nullptr);
}

TEST_F(BuiltInNodesTest, CheckerboardBelowOnePixelIsTheMeanGrey)
{
    Node node("oberline.checkerboard");
    ASSERT_NE(node.pass, nullptr);
    // There is no input texture to take a size from; the 4 x 2 viewport accounts for the eight
    // pixels expected below.
    node.set("Zel_QRect_Viewport", QRect(0, 0, 4, 2));
    node.set("check_size", 0.5f);
    const std::vector<QVector4D> out = node.run();
    ASSERT_EQ(out.size(), 8u);
    for (const QVector4D &p : out) {
        // The mean grey of 0.5 is 127.5 in bytes, hence 128 with one step of tolerance; alpha
        // stays fully opaque.
        EXPECT_NEAR(p.x(), 128, 1.0);
        EXPECT_NEAR(p.w(), 255, 0.5);
    }
}
