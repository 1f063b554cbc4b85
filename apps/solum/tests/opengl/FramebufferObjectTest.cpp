/*
 * Renders into off-screen targets with plain GL calls and reads them back, to pin down texture
 * names, row order, pixel formats and lock counts. Binding a target locks its textures on the GPU,
 * and release or destruction unlocks them. The tests force eviction with a zero memory limit to
 * see that locked data stays where it is and unlocked data moves to RAM.
 */
#include "GLTestSupport.h"

#include "renderer/opengl/FramebufferObject.h"

using OpenGL::FramebufferObject;

namespace {

class FramebufferObjectTest : public GLTest::GLFixture
{ };

} // namespace

TEST_F(FramebufferObjectTest, AttachmentsAreNamedAfterTheFramebufferAndTheirPoint)
{
    FramebufferObject colour(QStringLiteral("thumb"), QSize(32, 16), GL_TEXTURE_2D);
    // The suffix follows the attachment point: 0 for colour, 2 for depth, whether depth is added
    // later or is the only texture.
    EXPECT_EQ(colour.texture().name(), QStringLiteral("FBO:thumb_0"));
    EXPECT_EQ(colour.size(), QSize(32, 16));
    EXPECT_EQ(colour.width(), 32);
    EXPECT_EQ(colour.height(), 16);
    EXPECT_TRUE(colour.depthStencilTexture().isNull());

    colour.addDepthStencil(FramebufferObject::NoAttachment);
    EXPECT_TRUE(colour.depthStencilTexture().isNull());
    colour.addDepthStencil(FramebufferObject::Depth);
    EXPECT_EQ(colour.depthStencilTexture().name(), QStringLiteral("FBO:thumb_2"));
    EXPECT_EQ(colour.depthStencilTexture().size(), QSize(32, 16));

    colour.bind();
    EXPECT_EQ(gl()->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    colour.release();

    FramebufferObject depthOnly(QStringLiteral("thumb"), 8, 8, FramebufferObject::Depth, GL_TEXTURE_2D,
                                GL_DEPTH_COMPONENT24);
    EXPECT_EQ(depthOnly.texture().name(), QStringLiteral("FBO:thumb_2"));
    EXPECT_EQ(depthOnly.texture().format(), unsigned(GL_DEPTH_COMPONENT));

    // A value outside the attachments used above gives no texture and a width of 0, not the 8
    // asked for.
    FramebufferObject none(QStringLiteral("none"), 8, 8, FramebufferObject::Attachment(7), GL_TEXTURE_2D, GL_RGBA8);
    EXPECT_TRUE(none.texture().isNull());
    EXPECT_EQ(none.width(), 0);
}

TEST_F(FramebufferObjectTest, ToImageReturnsTheTopRowFirstInArgbOrder)
{
    FramebufferObject target(QStringLiteral("halves"), 4, 6, GL_TEXTURE_2D);
    target.bind();
    gl()->glViewport(0, 0, 4, 6);
    // glClear obeys the scissor test: with it off the whole target turns blue, with it on the
    // second clear touches just rows 3 to 5.
    gl()->glDisable(GL_SCISSOR_TEST);
    gl()->glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    // The upper half (GL rows 3 to 5) red.
    gl()->glEnable(GL_SCISSOR_TEST);
    gl()->glScissor(0, 3, 4, 3);
    gl()->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    gl()->glDisable(GL_SCISSOR_TEST);
    target.release();

    const QImage image = target.toImage(false);
    ASSERT_EQ(image.size(), QSize(4, 6));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE(y);
        // GL counts rows from the bottom, the image from the top: y = 2 is GL row 3 and red, y = 3
        // is GL row 2 and blue.
        EXPECT_EQ(image.pixel(0, y), y < 3 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255));
        EXPECT_EQ(image.pixel(3, y), image.pixel(0, y));
    }
    EXPECT_EQ(target.toImage(true).format(), QImage::Format_ARGB32_Premultiplied);

    // The rendered texture outlives its framebuffer and survives eviction.
    const OpenGL::Texture kept = target.texture();
    OpenGL::Texture::ensureMemoryLimitsFullfiled(0);
    EXPECT_TRUE(kept.textureData()->isRelocated());
    EXPECT_EQ(kept.toImage(false).pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(kept.toImage(false).pixel(0, 5), qRgba(0, 0, 255, 255));
}

TEST_F(FramebufferObjectTest, BindingLocksTheTexturesAndToImageRestoresTheState)
{
    FramebufferObject target(QStringLiteral("locks"), 4, 4, GL_TEXTURE_2D);
    target.addDepthStencil(FramebufferObject::CombinedDepthStencil);
    const OpenGL::TextureDataSP colour = target.texture().textureData();
    const OpenGL::TextureDataSP depth = target.depthStencilTexture().textureData();

    EXPECT_FALSE(target.isBound());
    target.toImage(false);
    EXPECT_FALSE(target.isBound());
    EXPECT_EQ(colour->gpuLocks(), 0);
    EXPECT_EQ(depth->gpuLocks(), 0);

    target.bind();
    EXPECT_EQ(colour->gpuLocks(), 1);
    EXPECT_EQ(depth->gpuLocks(), 1);
    // A zero limit evicts what it can; the lock taken by bind() keeps this texture on the GPU.
    OpenGL::Texture::ensureMemoryLimitsFullfiled(0);
    EXPECT_FALSE(colour->isRelocated());
    // Reading back while bound must neither unbind the target nor change the lock count.
    target.toImage(false);
    EXPECT_TRUE(target.isBound());
    EXPECT_EQ(colour->gpuLocks(), 1);
    target.release();
    EXPECT_EQ(colour->gpuLocks(), 0);
    EXPECT_EQ(depth->gpuLocks(), 0);
}

TEST_F(FramebufferObjectTest, DestroyedWhileBoundGivesItsLocksBack)
{
    // Declared outside the block so that the texture data survives the framebuffer and its count
    // can still be read.
    OpenGL::TextureDataSP colour;
    {
        FramebufferObject target(QStringLiteral("dropped"), 4, 4, GL_TEXTURE_2D);
        colour = target.texture().textureData();
        target.bind();
    }
    EXPECT_EQ(colour->gpuLocks(), 0);
    EXPECT_TRUE(colour->relocateToRam());
}
