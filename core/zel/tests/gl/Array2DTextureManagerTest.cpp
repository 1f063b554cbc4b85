// The 2D-array back-end on a real driver: textures packed into layers by
// format, copied by blits and sampled by token.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/Array2DTextureManager.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"

#include <memory>

using namespace Oberline::Zel;

namespace {

Texture *texture2D(unsigned internalFormat, int w, int h)
{
    auto *texture = new Texture(nullptr);
    texture->create2D(GL_TEXTURE_2D, internalFormat, w, h);
    return texture;
}

} // namespace

using Array2DManagers = GLFixture;

TEST_F(Array2DManagers, TexturesOfOneFormatShareASlot)
{
    Array2DTextureManager manager;
    const TextureToken a = manager.tokenForTexture(texture2D(GL_RGBA8, 256, 256));
    const TextureToken b = manager.tokenForTexture(texture2D(GL_RGBA8, 256, 256));
    const TextureToken c = manager.tokenForTexture(texture2D(GL_RGBA8, 128, 128));
    // One bind per token fixes the order of placement, since iterating a QSet has no defined
    // order.
    manager.bind(QSet<TextureToken>{a});
    manager.bind(QSet<TextureToken>{b});
    manager.bind(QSet<TextureToken>{c});
    EXPECT_EQ(manager.placement(a).slot, 0);
    EXPECT_EQ(manager.placement(a).layer, 0);
    EXPECT_EQ(manager.placement(b).slot, 0);
    // Same size and format as the first texture, so it goes to the next layer of the same slot.
    EXPECT_EQ(manager.placement(b).layer, 1);
    EXPECT_EQ(manager.placement(c).slot, 1) << "a new size takes a free slot first";
    ASSERT_NE(manager.slot(0), nullptr);
    GLint maxLayers = 0;
    // The limit differs between drivers, so the expected capacity is computed here: a driver that
    // allows 2048 layers gives min(2048, 8192) = 2048.
    zgl::glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    // 2^31 bytes over 256 KiB a layer allows 8192 layers; the driver allows fewer.
    EXPECT_EQ(manager.slot(0)->layerCapacity, qMin(qMax(64, int(maxLayers)), 8192));
    // Binding a token set assigns places and queues one copy per texture; nothing has been copied
    // yet.
    EXPECT_EQ(manager.pendingBlits(), 3);
}

TEST(Array2DSlots, LayersGoBackFromTheTop)
{
    // Slots need GL for their array texture.
    HueloomTest::TestGLContext gl;
    // The order matters: a context has to exist before the GL functions are loaded, and it is
    // declared before the slot so that it outlives the slot's texture.
    ASSERT_TRUE(gl.isValid());
    ASSERT_TRUE(initializeGLFunctions());
    Array2DTextureManager::SlotData slot;
    Array2DTextureManager::SlotFormat format;
    format.width = 4;
    format.height = 4;
    format.internalFormat = GL_RGBA8;
    slot.setFormat(format);
    EXPECT_EQ(slot.takeLayer(), 0);
    EXPECT_EQ(slot.takeLayer(), 1);
    EXPECT_EQ(slot.takeLayer(), 2);
    slot.giveLayer(1);
    // usedLayers is one past the highest layer in use, not a count of used layers. Taking 0, 1 and
    // 2 makes it 3, and giving back 1 changes nothing.
    EXPECT_EQ(slot.usedLayers, 3) << "layer 1 is free, 2 still used";
    slot.giveLayer(2);
    // With layer 2 back, the mark drops past the already free layer 1 to just above layer 0.
    EXPECT_EQ(slot.usedLayers, 1);
    slot.giveLayer(0);
    EXPECT_FALSE(slot.isUsed()) << "the last layer back makes the slot unused";
}

TEST_F(Array2DManagers, AFormatBeyondTheSlotsIsRefused)
{
    Array2DTextureManager manager;
    // All textures are 4x4, so each format needs a slot of its own. Eight slots take the first
    // eight, and GL_RG32F is left over.
    const unsigned formats[9] = {GL_RGBA8, GL_R8, GL_RG8, GL_RGBA16F, GL_R32F, GL_RG16F, GL_RGBA32F, GL_R16F, GL_RG32F};
    QVector<TextureToken> tokens;
    for (unsigned format : formats)
        tokens.append(manager.tokenForTexture(texture2D(format, 4, 4)));
    for (int i = 0; i < 8; ++i)
        manager.bind(QSet<TextureToken>{tokens[i]});
    MessageCapture capture;
    manager.bind(QSet<TextureToken>{tokens[8]});
    EXPECT_EQ(capture.count(QtWarningMsg, "Failed to find slot or layer (   4x4   ) 0x8230"), 1)
        << capture.dump().toStdString();
    // A refused token stays known but has no place, shown by slot -1.
    EXPECT_EQ(manager.placement(tokens[8]).slot, -1);

    MessageCapture reports;
    manager.bind(QSet<TextureToken>{TextureToken(500)});
    EXPECT_EQ(reports.count(QtCriticalMsg, "Token 500 is not in array"), 1);
}

TEST_F(Array2DManagers, ShadersSampleTheirLayers)
{
    Array2DTextureManager manager;
    manager.setUseExplicitlyArrayAccessInGLSL(true);
    const TextureToken red = manager.tokenForColor(QColor(255, 0, 0));
    const TextureToken blue = manager.tokenForColor(QColor(0, 0, 255));
    manager.bind(QSet<TextureToken>{red, blue});
    EXPECT_EQ(manager.placement(red).slot, manager.placement(blue).slot);

    GLSLMacroProcessor processor;
    // The processor must be prepared before compile(), because the fragment source includes a
    // header that is resolved through it. It is declared before the program and so outlives it.
    manager.setup(&processor);
    auto program = std::make_unique<ShaderProgram>();
    program->setMacroProcessor(&processor);
    // GL applies fragment output locations at link time, so they are set before link().
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("passthroughVS.glslc"));
    program->addShader(
        GL_FRAGMENT_SHADER,
        QStringLiteral("#version 150\n#include \"TextureManager.glslh\"\n"
                       "uniform uvec2 u_Left;\nuniform uvec2 u_Right;\n"
                       "in vec2 vo_TexCoord;\nout vec4 out_FragColor;\n"
                       "void main() { out_FragColor = managedTexture(vo_TexCoord.x < 0.5 ? u_Left : u_Right, "
                       "vec2(0.5)); }\n"));
    // A second shader object of the same stage; GL links both into one fragment program.
    program->addShaderFromFile(GL_FRAGMENT_SHADER, manager.getShaderFile());
    ASSERT_TRUE(program->compile()) << program->log().toStdString();
    ASSERT_TRUE(program->link()) << program->log().toStdString();

    // Two pixels wide, so the pixel centres fall at 0.25 and 0.75, one on each side of the
    // shader's 0.5 split.
    ColorTarget target(2, 1);
    QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->fullscreenQuad();
    {
        AutoBinder programBinder(program.get());
        // The program is made current first, since glUniform calls act on the current program.
        // This call also carries out the queued copies, which must be done before the draw samples
        // them.
        manager.bind(program.get());
        EXPECT_EQ(manager.pendingBlits(), 0) << "copied at the program bind";
        // The shader takes a token as a uvec2, with the token number in the first component.
        zgl::glUniform2ui(program->getUniformLocation(QStringLiteral("u_Left")), GLuint(red.token), 0);
        zgl::glUniform2ui(program->getUniformLocation(QStringLiteral("u_Right")), GLuint(blue.token), 0);
        AutoBinder quadBinder(quad.data());
        quad->VAO()->enableShaderProgramArrays(program.get());
        quad->draw(program.get());
        manager.unbind(program.get());
    }
    EXPECT_PIXEL_NEAR(target.pixel(0, 0), 255, 0, 0, 255);
    EXPECT_PIXEL_NEAR(target.pixel(1, 0), 0, 0, 255, 255);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));

    // Deleting a token gives its layer back; clear() starts again with white.
    manager.deleteTexture(blue);
    EXPECT_EQ(manager.placement(blue).slot, -1);
    manager.clear();
    EXPECT_EQ(manager.tokenForColor(Qt::white).token, 0u);
    // Asking for white's token again does not set up a slot by itself.
    EXPECT_EQ(manager.slot(0), nullptr);
}
