// What all passes share: how port values are read, and how pooled output
// textures are handed to consumers.
#include "RenderPassTestSupport.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/TextureManager.h"
#include "renderpasses/CameraSpaceZBufferRenderPass.h"
#include "renderpasses/FastApproximateAntiAliasingRenderPass.h"
#include "renderpasses/GaussianBlurRenderPass.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/StencilBlurAndBlendRenderPass.h"
#include "renderpasses/TemporalAARenderPass.h"
#include "renderpasses/WireframeRenderPass.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QMatrix4x4>
#include <QRect>

#include <functional>

using namespace Oberline::Zel;

// This is a plain TEST outside RenderPassFixture, so nothing in it can rely on what the fixture
// sets up.
TEST(PassConventions, PortValuesReadWithTheirFallbacks)
{
    // An unset port and a string that is no rectangle both read as QRect(), whose width and height
    // are 0, so a pass can treat either as having no size.
    EXPECT_EQ(portRect(QVariant()), QRect());
    EXPECT_EQ(portRect(QVariant()).width(), 0);
    EXPECT_EQ(portRect(QRect(2, 3, 4, 5)), QRect(2, 3, 4, 5));
    EXPECT_EQ(portRect(QRectF(1.0, 2.0, 3.0, 4.0)), QRect(1, 2, 3, 4));
    EXPECT_EQ(portRect(QStringLiteral("no rect")), QRect());

    // Text is parsed as a number, and text that doesn't parse gives 0 with no error, so a reader
    // can't tell "dim" from a real 0.
    EXPECT_FLOAT_EQ(portFloat(QStringLiteral("2.5")), 2.5f);
    EXPECT_FLOAT_EQ(portFloat(QStringLiteral("dim")), 0.0f);
    EXPECT_EQ(portInt(3.0), 3);
    EXPECT_FALSE(portBool(QVariant()));
    EXPECT_TRUE(portBool(1));

    Texture texture;
    EXPECT_EQ(portTexture(textureValue(&texture)), &texture);
    EXPECT_EQ(portTexture(QVariant::fromValue(&texture)), &texture) << "a typed QObject subclass pointer";
    // The plain QObject is a child of texture and is destroyed with it. It is a live pointer of
    // the wrong type, so the null result shows that the type is checked, not just the pointer.
    EXPECT_EQ(portTexture(QVariant::fromValue(static_cast<QObject *>(new QObject(&texture)))), nullptr);
    EXPECT_EQ(portTexture(QVariant()), nullptr);
    EXPECT_EQ(portTexture(42), nullptr);

    DrawBuffers bundle;
    EXPECT_EQ(portDrawBuffers(QVariant::fromValue(&bundle)), &bundle);
    EXPECT_EQ(portDrawBuffers(QVariant::fromValue(static_cast<QObject *>(&bundle))), &bundle);
    EXPECT_EQ(portDrawBuffers(textureValue(&texture)), nullptr);
    EXPECT_EQ(QMetaType::type("Oberline::Zel::DrawBuffers*"), qMetaTypeId<DrawBuffers *>());
    // No GPUModel pointer has been stored in a variant in this test, so the lookup by name
    // succeeds only if the type was registered elsewhere under exactly this qualified name.
    EXPECT_NE(QMetaType::type("Oberline::Zel::GPUModel*"), int(QMetaType::UnknownType));
}

using PooledOutputs = RenderPassFixture;

// One reference per consumer goes with the output; an output no one reads goes
// back to the pool at once.
TEST_F(PooledOutputs, OutputsCarryOneReferencePerUser)
{
    TextureManager &manager = TextureManager::Instance();
    struct Case
    {
        // The number of consumers announced to publishAttachment, and so the number of references
        // the published texture should carry.
        int users;
        bool backInPool;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << c.users << " users");
        FramebufferObject framebuffer;
        QVariant output;
        {
            AutoBinder binder(&framebuffer);
            framebuffer.attach(manager.tempTexture(RGBA16F, 7, 3), GL_COLOR_ATTACHMENT0, 0);
            publishAttachment(framebuffer, GL_COLOR_ATTACHMENT0, output, c.users);
        }
        // Publishing also detaches the texture, so the framebuffer can't go on drawing into
        // something its consumers now hold.
        EXPECT_FALSE(framebuffer.hasAttachment(GL_COLOR_ATTACHMENT0));
        Texture *out = portTexture(output);
        ASSERT_NE(out, nullptr);

        // Asking for the same format and size shows who holds the texture: with 0 users the pool
        // hands out the same pointer again, with 1 or 2 it has to supply another.
        Texture *next = manager.tempTexture(RGBA16F, 7, 3);
        EXPECT_EQ(next == out, c.backInPool);
        // With no users there are no consumer references to return, only the one this request has
        // just taken.
        if (next == out) {
            manager.releaseTempTextureRef(next, 1);
            continue;
        }
        // Each consumer gives its reference back; then the pool has it again.
        for (int k = 0; k < c.users; ++k)
            releaseInputTexture(out);
        // The other texture, next, is still held here, so the pool can't offer it in place of out.
        // Releasing next before this request could make the comparison fail.
        Texture *again = manager.tempTexture(RGBA16F, 7, 3);
        EXPECT_EQ(again, out);
        manager.releaseTempTextureRef(again, 1);
        manager.releaseTempTextureRef(next, 1);
    }
}

namespace {

// Draws one frame of a pass from a 2 x 1 texture, then copies and assigns it:
// neither publishes the drawn pass's texture, and each draws into one of its
// own. `more` sets the inputs beyond the viewport and the texture.
template <typename Pass>
void expectCopiesPublishOnlyTheirOwnFrames(const std::function<void(Pass &)> &more)
{
    TextureManager &manager = TextureManager::Instance();
    const std::unique_ptr<Texture> input = makeRowTexture({QVector4D(1, 0, 0, 1), QVector4D(0, 1, 0, 1)});
    // The order matters: defaults go in first, then the viewport and texture, and more comes last
    // so that it can override a default, as the temporal case does with input 4. The single output
    // user is the one reference that the releases below give back.
    const auto feed = [&](Pass &pass) {
        for (int i = 2; i < pass.numInputs(); ++i)
            pass.setInput(i, pass.defaultValue(i));
        pass.setInput(0, QRect(0, 0, 2, 1));
        pass.setInput(1, textureValue(input.get()));
        more(pass);
        pass.setNumOutputUsers(0, 1);
    };
    Pass pass;
    feed(pass);
    pass.start(nullptr);
    Texture *drawn = portTexture(pass.output(0));
    ASSERT_NE(drawn, nullptr);
    // A pass that merely forwarded its input would make the later comparisons meaningless, and the
    // final release would act on a texture owned by the unique_ptr.
    ASSERT_NE(drawn, input.get());
    {
        // Both copies live only in this block, so the check after it also covers their
        // destruction: neither drawing nor destroying a copy may change the output of the
        // original.
        Pass copy(pass);
        Pass assigned;
        assigned = pass;
        for (Pass *other : {&copy, &assigned}) {
            SCOPED_TRACE(other == &copy ? "copy" : "assigned");
            EXPECT_EQ(other->numOutputs(), pass.numOutputs());
            // The number of outputs is copied but the published value is not. Otherwise two passes
            // would name one texture that carries a single reference.
            EXPECT_FALSE(other->output(0).isValid());
            feed(*other);
            other->start(nullptr);
            Texture *own = portTexture(other->output(0));
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, drawn);
            manager.releaseTempTextureRef(own, 1);
        }
    }
    EXPECT_EQ(portTexture(pass.output(0)), drawn);
    manager.releaseTempTextureRef(drawn, 1);
}

template <typename Pass>
void expectCopiesPublishOnlyTheirOwnFrames(const QVariant &thirdInput)
{
    // For passes that need only input 2 beyond the defaults. The lambda converts to std::function
    // and not to QVariant, so this calls the other overload and doesn't recurse.
    expectCopiesPublishOnlyTheirOwnFrames<Pass>([&](Pass &pass) { pass.setInput(2, thirdInput); });
}

} // namespace

TEST_F(PooledOutputs, CopiesOfADrawnPassPublishOnlyTheirOwnFrames)
{
    {
        SCOPED_TRACE("wireframe");
        expectCopiesPublishOnlyTheirOwnFrames<WireframeRenderPass>(QColor(255, 255, 255, 255));
    }
    {
        SCOPED_TRACE("FXAA");
        expectCopiesPublishOnlyTheirOwnFrames<FastApproximateAntiAliasingRenderPass>(QVariant(1.0f));
    }
    {
        SCOPED_TRACE("camera-space positions");
        QMatrix4x4 projection;
        projection.perspective(60.0f, 2.0f, 1.0f, 10.0f);
        expectCopiesPublishOnlyTheirOwnFrames<CameraSpaceZBufferRenderPass>(projection);
    }
    {
        SCOPED_TRACE("Gaussian blur");
        expectCopiesPublishOnlyTheirOwnFrames<GaussianBlurRenderPass>(QVariant(2.0f));
    }
    {
        SCOPED_TRACE("stencil blur and blend");
        expectCopiesPublishOnlyTheirOwnFrames<StencilBlurAndBlendRenderPass>(QVariant(2.0f));
    }
    {
        // Its sum lives in a pooled target of its own once it stops resetting.
        SCOPED_TRACE("temporal accumulation");
        expectCopiesPublishOnlyTheirOwnFrames<TemporalAARenderPass>(
            [](TemporalAARenderPass &pass) { pass.setInput(4, false); });
    }
}

// GLSL 1.50 has no line continuation: a directive split with a backslash is
// refused by strict compilers even where the driver at hand accepts it.
TEST(PassConventions, ShaderSourcesContinueNoLineWithABackslash)
{
    QDirIterator sources(QStringLiteral(":/ZelRenderPasses/GLSL"), QDirIterator::Subdirectories);
    int read = 0;
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++read;
        int number = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            ++number;
            // Trimming first also catches a backslash followed by blanks or a carriage return.
            // Every line is checked, not only directives.
            EXPECT_FALSE(line.trimmed().endsWith('\\')) << file.fileName().toStdString() << ":" << number;
        }
    }
    // Without this the test would pass with nothing checked if the resource directory were absent
    // or its files couldn't be opened. At least 11 files must have been read.
    EXPECT_GT(read, 10);
}
