// Draw bundles and framebuffers on a real driver: what gets drawn where, read
// back and compared with what the bundle was told.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"

#include <QVector>

#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Colour = the draw ID in red (as a byte) and a per-vertex value in green.
const char *kVertex = "#version 150\n"
                      "in vec2 va_Vertex;\n"
                      "in float va_Value;\n"
                      "out float vo_Value;\n"
                      "void main() { vo_Value = va_Value; gl_Position = vec4(va_Vertex, 0.0, 1.0); }\n";
// Dividing by 255 lets a draw ID up to 255 come back as the same byte from an 8-bit target. Alpha
// is 1, which tells a drawn pixel from an untouched one.
const char *kFragment = "#version 150\n"
                        "uniform uint u_DrawID;\n"
                        "in float vo_Value;\n"
                        "out vec4 out_FragColor;\n"
                        "void main() { out_FragColor = vec4(float(u_DrawID) / 255.0, vo_Value, 0.0, 1.0); }\n";

// Builds a program without checking the outcome: callers assert isLinked() and print the log. The
// output locations are given first because GL applies them at link time.
std::unique_ptr<ShaderProgram> program(const char *vertex = kVertex, const char *fragment = kFragment)
{
    auto p = std::make_unique<ShaderProgram>();
    p->setFragDataLocations({QStringLiteral("out_FragColor")});
    p->addShader(GL_VERTEX_SHADER, QString::fromLatin1(vertex));
    p->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(fragment));
    p->compile();
    p->link();
    return p;
}

// The target is set at once because a buffer without one refuses to bind.
QSharedPointer<BufferObject> buffer(GLenum target)
{
    QSharedPointer<BufferObject> b = OpenGLDeviceContext::current()->newBuffer();
    b->setTarget(target);
    return b;
}

// Four quads side by side across a 4x1 target: vertices 4q..4q+3 cover pixel q.
// Each vertex carries value q/10 (q = which quad's vertices).
QSharedPointer<DrawBuffers> quadStrip(QVector<unsigned short> indices)
{
    QVector<float> positions, values;
    for (int q = 0; q < 4; ++q) {
        // Clip space is 2 wide and the target 4 pixels, so a quad is 0.5 wide: quad 1 runs from
        // -0.5 to 0 and covers pixel 1.
        const float left = -1.0f + 0.5f * q, right = left + 0.5f;
        positions << left << -1 << right << -1 << right << 1 << left << 1;
        for (int k = 0; k < 4; ++k)
            values << q / 10.0f;
    }
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    vao->upload(QStringLiteral("va_Vertex"), buffer(GL_ARRAY_BUFFER), positions, 2, GL_STATIC_DRAW);
    vao->upload(QStringLiteral("va_Value"), buffer(GL_ARRAY_BUFFER), values, 1, GL_STATIC_DRAW);
    QSharedPointer<BufferObject> index = buffer(GL_ELEMENT_ARRAY_BUFFER);
    {
        // GL stores the element array binding in the bound vertex array. The indices are therefore
        // uploaded under a short guard of their own, before the bundle is put together and bound.
        AutoBinder binder(index.data());
        index->uploadGLushortData(indices.constData(), indices.size(), GL_STATIC_DRAW);
    }
    QSharedPointer<DrawBuffers> bundle(new DrawBuffers);
    bundle->setVAO(vao);
    bundle->setPrimitiveType(GL_TRIANGLES);
    // By default the bundle draws the whole index list; tests narrow this with commands or with a
    // second setIndexedDraw().
    bundle->setIndexedDraw(index, indices.size(), GL_UNSIGNED_SHORT);
    return bundle;
}

// Triangles of quad q, as indices of its own four vertices (base vertex 0).
QVector<unsigned short> quadIndices(int q)
{
    // Corners run round the quad, so the triangles are 0-1-2 and 0-2-3; quad 1 gives 4, 5, 6, 4,
    // 6, 7. The casts are needed because arithmetic on shorts yields int, which a braced list will
    // not narrow.
    const unsigned short b = static_cast<unsigned short>(4 * q);
    return {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
            b, static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)};
}

} // namespace

using DrawBundles = GLFixture;

TEST_F(DrawBundles, CommandsDrawTheirSubMeshesWithTheirDrawIDs)
{
    // Index buffer: quads 0..3 one after another, 6 indices each; all as offsets
    // into vertex 0 so base vertices pick the quad.
    QVector<unsigned short> indices;
    for (int q = 0; q < 4; ++q)
        indices << quadIndices(0);
    QSharedPointer<DrawBuffers> bundle = quadStrip(indices);
    DrawElementsIndirectCommand commands[3];
    for (int c = 0; c < 3; ++c) {
        commands[c].count = 6;
        // firstIndex counts indices and baseVertex counts vertices. Command 2 starts at index 12,
        // reads 0 to 3 there and adds 12, which gives vertices 12 to 15 of quad 3.
        commands[c].firstIndex = std::uint32_t(6 * c);
        commands[c].baseVertex = 4 * (c + 1); // quads 1, 2, 3
    }
    bundle->setDrawElementsIndirectCommands(commands, 3);
    // A command's draw ID is this base plus its place in the command list, so command 2 draws with
    // 102 whatever its place in a selection.
    bundle->setDrawIDBase(100);
    EXPECT_EQ(bundle->numDrawCommands(), 3);

    std::unique_ptr<ShaderProgram> p = program();
    ASSERT_TRUE(p->isLinked()) << p->log().toStdString();
    ColorTarget target(4, 1);
    // The totals are shared by all bundles, and reading one also resets it. These calls throw away
    // what earlier draws left behind.
    DrawBuffers::getAndResetTotalDrawCalls();
    DrawBuffers::getAndResetTotalDrawIndices();
    {
        AutoBinder programBinder(p.get());
        AutoBinder bundleBinder(bundle.data());
        // The arrays were uploaded under attribute names, so they are enabled for the particular
        // program, after both binds and before the draw.
        ASSERT_TRUE(bundle->VAO()->enableShaderProgramArrays(p.get()));
        // The selection lists command indices, here out of order and with command 1 left out.
        const QVector<int> selection = {2, 0};
        ASSERT_TRUE(bundle->draw(p.get(), &selection));
    }
    EXPECT_EQ(DrawBuffers::getAndResetTotalDrawCalls(), 2u);
    // The second read gives 0 because the first one reset the total.
    EXPECT_EQ(DrawBuffers::getAndResetTotalDrawCalls(), 0u);
    // Two selected commands of 6 indices each; the third command must not be counted.
    EXPECT_EQ(DrawBuffers::getAndResetTotalDrawIndices(), 12u);
    {
        SCOPED_TRACE("quad 0 is in no command");
        EXPECT_PIXEL_NEAR(target.pixel(0, 0), 0, 0, 0, 0);
    }
    {
        SCOPED_TRACE("command 0");
        // Pixel 1 shows quad 1, drawn by command 0: red is 100 + 0 and green is the vertex value 1
        // / 10.
        EXPECT_PIXEL_NEAR(target.pixel(1, 0), 100, expectedByte(0.1), 0, 255);
    }
    {
        SCOPED_TRACE("command 1 not selected");
        EXPECT_PIXEL_NEAR(target.pixel(2, 0), 0, 0, 0, 0);
    }
    {
        SCOPED_TRACE("command 2");
        EXPECT_PIXEL_NEAR(target.pixel(3, 0), 102, expectedByte(0.3), 0, 255);
    }
}

TEST_F(DrawBundles, PlainIndexedAndArrayDrawsAreCounted)
{
    std::unique_ptr<ShaderProgram> p = program();
    ASSERT_TRUE(p->isLinked());
    // Each row gives a base vertex, a byte offset into the index buffer and the one pixel that
    // should light up. The offset of 12 bytes skips six 2-byte indices. With both set, quad 1's
    // indices 4 to 7 plus 8 give vertices 12 to 15, which is quad 3.
    struct Row
    {
        const char *name;
        int baseVertex;
        quint64 offsetBytes;
        int litPixel;
    };
    // The index buffer holds quad 0's and quad 1's indices; offsets and base
    // vertices pick the quad drawn.
    const Row rows[] = {
        {"first quad", 0, 0, 0},
        {"offset into the buffer", 0, 12, 1},
        {"base vertex", 8, 0, 2},
        {"both", 8, 12, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QSharedPointer<DrawBuffers> bundle = quadStrip(quadIndices(0) + quadIndices(1));
        // The count is cut from 12 indices to 6, so a single quad is drawn and the offset decides
        // which one.
        bundle->setIndexedDraw(bundle->indexBO(), 6, GL_UNSIGNED_SHORT);
        bundle->setBaseVertex(row.baseVertex);
        bundle->setIndexBufferOffset(row.offsetBytes);
        ColorTarget target(4, 1);
        DrawBuffers::getAndResetTotalDrawIndices();
        {
            AutoBinder programBinder(p.get());
            AutoBinder bundleBinder(bundle.data());
            bundle->VAO()->enableShaderProgramArrays(p.get());
            ASSERT_TRUE(bundle->draw());
        }
        EXPECT_EQ(DrawBuffers::getAndResetTotalDrawIndices(), 6u);
        // Alpha is enough here: 255 where the quad landed, 0 elsewhere. The loop also catches a
        // quad drawn in a wrong or additional place.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.pixel(x, 0)[3], x == row.litPixel ? 255 : 0) << "pixel " << x;
    }

    QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->fullscreenQuad();
    // Two triangles of three vertices, drawn without an index buffer. That is why the batch total
    // below rises to 1 while the index total stays 0.
    EXPECT_EQ(quad->numVerts(), 6);
    DrawBuffers::getAndResetTotalDrawBatches();
    DrawBuffers::getAndResetTotalDrawIndices();
    {
        ColorTarget target(2, 2);
        // The quad needs a program of its own, as its positions have three components and it
        // supplies va_TexCoord instead of va_Value.
        std::unique_ptr<ShaderProgram> quadProgram
            = program("#version 150\nin vec3 va_Vertex;\nin vec2 va_TexCoord;\nout vec2 vo_TexCoord;\n"
                      "void main() { vo_TexCoord = va_TexCoord; gl_Position = vec4(va_Vertex, 1.0); }\n",
                      "#version 150\nin vec2 vo_TexCoord;\nout vec4 out_FragColor;\n"
                      "void main() { out_FragColor = vec4(vo_TexCoord, 0.5, 1.0); }\n");
        ASSERT_TRUE(quadProgram->isLinked()) << quadProgram->log().toStdString();
        AutoBinder programBinder(quadProgram.get());
        AutoBinder bundleBinder(quad.data());
        quad->VAO()->enableShaderProgramArrays(quadProgram.get());
        ASSERT_TRUE(quad->draw(quadProgram.get()));
        // Texture coordinates at the pixel centres of a 2x2 target: 0.25 and 0.75.
        EXPECT_PIXEL_NEAR(target.pixel(0, 0), expectedByte(0.25), expectedByte(0.25), expectedByte(0.5), 255);
        EXPECT_PIXEL_NEAR(target.pixel(1, 1), expectedByte(0.75), expectedByte(0.75), expectedByte(0.5), 255);
    }
    EXPECT_EQ(DrawBuffers::getAndResetTotalDrawBatches(), 1u);
    EXPECT_EQ(DrawBuffers::getAndResetTotalDrawIndices(), 0u);
}

TEST_F(DrawBundles, BrokenConfigurationsAreReported)
{
    MessageCapture capture;
    // The steps below repair one fault at a time, so that draw() gets as far as its next check:
    // vertex array bound, then primitive type set, then a vertex count other than zero. Changing
    // their order changes which message appears.
    DrawBuffers empty;
    EXPECT_EQ(empty.memoryEstimateCPU(), sizeof(DrawBuffers));
    EXPECT_EQ(empty.memoryEstimateGPU(), 0u);
    EXPECT_FALSE(empty.bind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Vertex Array Object is NULL on bind"), 1);

    QSharedPointer<VertexArrayObject> first = OpenGLDeviceContext::current()->newVAO();
    QSharedPointer<VertexArrayObject> second = OpenGLDeviceContext::current()->newVAO();
    empty.setVAO(first);
    // Replacing a vertex array is reported, yet the new one is taken, as the check of VAO() shows.
    empty.setVAO(second);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Vertex Array Object is already set"), 1);
    EXPECT_EQ(empty.VAO(), second);

    EXPECT_FALSE(empty.draw());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Vertex Array Object is not bound on draw"), 1);
    ASSERT_TRUE(empty.bind());
    EXPECT_FALSE(empty.draw());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Primitive type is not setup on draw"), 1);
    empty.setPrimitiveType(GL_QUADS);
    EXPECT_EQ(capture.count(QtCriticalMsg, "GL_QUADS is not allowed"), 1);
    empty.setPrimitiveType(GL_TRIANGLES);
    EXPECT_FALSE(empty.draw());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Assertion '0 != this->_vertexCount' failed"), 1);

    EXPECT_TRUE(empty.rebind(&empty));
    // The bundle was bound by hand without a guard, so it is unbound by hand before another bundle
    // is bound.
    empty.unbind();

    // Selections come from callers: an index outside the list is skipped.
    QSharedPointer<DrawBuffers> bundle = quadStrip(quadIndices(0));
    DrawElementsIndirectCommand command;
    command.count = 6;
    bundle->setDrawElementsIndirectCommands(&command, 1);
    AutoBinder binder(bundle.data());
    // With a single command, index 5 is reported and passed over, index 0 is still drawn, and the
    // call as a whole succeeds.
    const QVector<int> selection = {5, 0};
    capture.clear();
    EXPECT_TRUE(bundle->draw(nullptr, &selection));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Command 5 is outside the 1 commands on draw"), 1);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawBundles, CommandBufferFollowsTheCommandsAndGrows)
{
    QSharedPointer<DrawBuffers> bundle = quadStrip(quadIndices(0));
    std::vector<DrawElementsIndirectCommand> commands(3);
    for (int c = 0; c < 3; ++c) {
        // The fields differ from command to command, so a record read from the wrong place or with
        // swapped fields would not match.
        commands[size_t(c)].count = std::uint32_t(c + 1);
        commands[size_t(c)].firstIndex = std::uint32_t(10 * c);
        commands[size_t(c)].baseVertex = -c;
    }
    bundle->setDrawElementsIndirectCommands(commands.data(), 3);
    QSharedPointer<UniformBufferObject> ubo = bundle->getDrawElementsIndirectCommandsUniformBufferObject();
    ASSERT_TRUE(ubo);
    // Asking again with unchanged commands returns the same object, so holders of the pointer stay
    // valid.
    EXPECT_EQ(bundle->getDrawElementsIndirectCommandsUniformBufferObject(), ubo);
    EXPECT_EQ(ubo->uniformBlockName(), QStringLiteral("u_DrawElementsIndirectCommandsUniform"));

    // Reads one command back from the driver: records lie CommandRecordBytes apart, and the first
    // five 32-bit words are fetched.
    auto record = [&](int index) {
        std::uint32_t fields[5] = {};
        zgl::glBindBuffer(GL_COPY_READ_BUFFER, ubo->bufferObject()->getBO());
        zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, index * DrawBuffers::CommandRecordBytes, sizeof(fields), fields);
        zgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return std::vector<std::uint32_t>(fields, fields + 5);
    };
    // Command 2 has count 3, first index 20 and base vertex -2, which is compared as its unsigned
    // bit pattern. The words for fields the test did not set are 0.
    EXPECT_EQ(record(2), (std::vector<std::uint32_t>{3, 0, 20, std::uint32_t(-2), 0}));
    EXPECT_GE(ubo->bufferObject()->valueCount(), DrawBuffers::ShaderCommandCapacity)
        << "the whole declared block is backed";

    // Changed and lengthened past the shader's default: the buffer follows.
    commands.resize(150);
    commands[149].count = 77;
    commands[149].firstIndex = 5;
    bundle->setDrawElementsIndirectCommands(commands.data(), 150);
    // The buffer is requested again before it is read, and it must still be the same object even
    // though its contents had to grow.
    EXPECT_EQ(bundle->getDrawElementsIndirectCommandsUniformBufferObject(), ubo);
    EXPECT_EQ(ubo->bufferObject()->valueCount(), 150);
    EXPECT_EQ(record(149)[0], 77u);
    EXPECT_EQ(record(149)[2], 5u);
}

TEST_F(DrawBundles, QuadsArePerContextAndPerDeviceContext)
{
    QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
    QSharedPointer<DrawBuffers> quad = device->fullscreenQuad();
    // fullscreenQuad() keeps one quad per GL context and hands it out again, while
    // newFullscreenQuad() makes a separate one.
    EXPECT_EQ(device->fullscreenQuad(), quad);
    EXPECT_NE(device->newFullscreenQuad(), quad);
    {
        HueloomTest::TestGLContext other;
        ASSERT_TRUE(other.isValid());
        QSharedPointer<DrawBuffers> otherQuad = device->fullscreenQuad();
        EXPECT_NE(otherQuad, quad) << "vertex arrays are not shared between contexts";
    }
    // The quad is looked up by the current context, so the fixture's own context has to be made
    // current again before the next comparison.
    gl.context()->makeCurrent(gl.context()->surface());
    EXPECT_EQ(device->fullscreenQuad(), quad);

    // Resetting replaces the current device object, but the pointer held here keeps the old one
    // alive, so both can be asked for their quads side by side.
    OpenGLDeviceContext::resetContext();
    QSharedPointer<OpenGLDeviceContext> fresh = OpenGLDeviceContext::current();
    EXPECT_NE(fresh, device);
    EXPECT_NE(fresh->fullscreenQuad(), quad);
    EXPECT_EQ(device->fullscreenQuad(), quad) << "holders of the old one keep its quad";
}

using Framebuffers = GLFixture;

TEST_F(Framebuffers, SeveralDrawBuffersReceiveTheirOutputs)
{
    const char *fragment
        = "#version 150\n"
          "out vec4 out_First;\n"
          "out vec4 out_Second;\n"
          "void main() { out_First = vec4(1.0, 0.5, 0.0, 1.0); out_Second = vec4(0.0, 0.25, 1.0, 0.5); }\n";
    auto p = std::make_unique<ShaderProgram>();
    // The order of this list sets the output numbers: out_First goes to draw buffer 0 and
    // out_Second to 1, matching the attachment points below.
    p->setFragDataLocations({QStringLiteral("out_First"), QStringLiteral("out_Second")});
    p->addShader(GL_VERTEX_SHADER, QStringLiteral("#version 150\nin vec3 va_Vertex;\n"
                                                  "void main() { gl_Position = vec4(va_Vertex, 1.0); }\n"));
    p->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(fragment));
    ASSERT_TRUE(p->compile());
    ASSERT_TRUE(p->link()) << p->log().toStdString();

    Texture first(nullptr), second(nullptr), depth(nullptr);
    first.create2D(GL_TEXTURE_2D, GL_RGBA8, 4, 4);
    second.create2D(GL_TEXTURE_2D, GL_RGBA8, 4, 4);
    depth.create2D(GL_TEXTURE_2D, GL_DEPTH_COMPONENT32F, 4, 4);
    FramebufferObject framebuffer;
    EXPECT_NE(framebuffer.getFBO(), 0u);
    EXPECT_TRUE(framebuffer.attachmentPoints().isEmpty());
    {
        // attach() refuses while the framebuffer is unbound, so the guard comes before the
        // attachments.
        AutoBinder binder(&framebuffer);
        ASSERT_TRUE(framebuffer.attach(&first, GL_COLOR_ATTACHMENT0, 0));
        // The depth texture goes in between the two colours to show that the draw buffer list
        // picks out colour points and leaves depth aside.
        ASSERT_TRUE(framebuffer.attach(&depth, GL_DEPTH_ATTACHMENT, 0));
        ASSERT_TRUE(framebuffer.attach(&second, GL_COLOR_ATTACHMENT1, 0));
        EXPECT_EQ(framebuffer.drawBufferList(), (QVector<unsigned>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}));
        // A new framebuffer object draws to its first colour attachment only. Without this call
        // the second texture would get neither the clear nor the shader's second output.
        framebuffer.setDrawBuffers();
        ASSERT_TRUE(framebuffer.isComplete());
        zgl::glViewport(0, 0, 4, 4);
        zgl::glClearColor(0, 0, 0, 0);
        // The textures were created without data, so colour and depth are cleared to known values
        // before drawing.
        zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->fullscreenQuad();
        AutoBinder programBinder(p.get());
        AutoBinder quadBinder(quad.data());
        quad->VAO()->enableShaderProgramArrays(p.get());
        ASSERT_TRUE(quad->draw(p.get()));
    }
    // Reads the whole 4 x 4 texture, 64 bytes, and returns bytes 20 to 23. That is texel 5, at
    // column 1 of row 1. It runs after the block above has unbound the framebuffer.
    auto texel = [](Texture &texture) {
        AutoBinder binder(&texture);
        std::vector<unsigned char> texels(64);
        zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return std::array<int, 4>{texels[20], texels[21], texels[22], texels[23]};
    };
    EXPECT_PIXEL_NEAR(texel(first), 255, expectedByte(0.5), 0, 255);
    EXPECT_PIXEL_NEAR(texel(second), 0, expectedByte(0.25), 255, expectedByte(0.5));

    AutoBinder binder(&framebuffer);
    // detach() hands back the texture that was attached, and the draw buffer list shrinks with it.
    EXPECT_EQ(framebuffer.detach(GL_COLOR_ATTACHMENT0), &first);
    EXPECT_EQ(framebuffer.drawBufferList(), (QVector<unsigned>{GL_COLOR_ATTACHMENT1}));
    framebuffer.detachAll();
    EXPECT_TRUE(framebuffer.attachmentPoints().isEmpty());
}

TEST_F(Framebuffers, AttachmentBookkeepingAndReports)
{
    MessageCapture capture;
    FramebufferObject framebuffer;
    Texture colour(nullptr), other(nullptr), volume(nullptr);
    colour.create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
    other.create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
    volume.create3D(GL_TEXTURE_3D, GL_RGBA8, 2, 2, 2);

    EXPECT_FALSE(framebuffer.attach(&colour, GL_COLOR_ATTACHMENT0, 0));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Framebuffer Object is not bound on attach"), 1);
    // Nothing is attached because the refused attach() above left no trace. isComplete() works on
    // an unbound framebuffer and must leave it unbound.
    EXPECT_FALSE(framebuffer.isComplete());
    EXPECT_EQ(capture.count(QtDebugMsg, "Framebuffer is incomplete: No images are attached to the framebuffer."), 1);
    EXPECT_FALSE(framebuffer.isBound()) << "isComplete leaves it as it found it";

    AutoBinder binder(&framebuffer);
    ASSERT_TRUE(framebuffer.attach(&colour, GL_COLOR_ATTACHMENT0, 0));
    // An occupied point is refused and keeps its texture; 36064 is GL_COLOR_ATTACHMENT0 in
    // decimal.
    EXPECT_FALSE(framebuffer.attach(&other, GL_COLOR_ATTACHMENT0, 0));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Framebuffer Object already has attachment at 36064"), 1);
    EXPECT_EQ(framebuffer.attachment(GL_COLOR_ATTACHMENT0), &colour);
    // The 3D target is turned away here, since a volume needs a layer to be chosen; 0x806F is
    // GL_TEXTURE_3D.
    EXPECT_FALSE(framebuffer.attach(&volume, GL_COLOR_ATTACHMENT1, 0));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Texture Target 0x806F is not supported by FramebufferObject::attach() use "
                                           "FramebufferObject::attach3D()"),
              1);

    FramebufferObject::ResetNumFBOTextures();
    // The two counters differ: NumFBOTextures() goes up with an attachment made, even of the same
    // texture, while NumActiveFBOTextures() tells how many are held now. Updating a point to the
    // texture it already has moves the first from 0 to 1 and leaves the second alone.
    const int held = FramebufferObject::NumActiveFBOTextures();
    EXPECT_TRUE(framebuffer.attachUpdate(&colour, GL_COLOR_ATTACHMENT0, 0));
    EXPECT_EQ(FramebufferObject::NumFBOTextures(), 1);
    EXPECT_EQ(FramebufferObject::NumActiveFBOTextures(), held);
    // attachUpdate() swaps in a different texture at the point where plain attach() was refused.
    EXPECT_TRUE(framebuffer.attachUpdate(&other, GL_COLOR_ATTACHMENT0, 0));
    EXPECT_EQ(framebuffer.attachment(GL_COLOR_ATTACHMENT0), &other);

    {
        auto *doomed = new Texture(nullptr);
        doomed->create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
        ASSERT_TRUE(framebuffer.attach(doomed, GL_COLOR_ATTACHMENT2, 0));
        // The texture dies while still attached, so the framebuffer must not keep a dangling
        // pointer to it.
        delete doomed;
    }
    // The first detach() finds the point but no living texture, returns null and clears the point.
    // The second finds nothing there at all, and it is the one that logs the message counted
    // below.
    EXPECT_EQ(framebuffer.detach(GL_COLOR_ATTACHMENT2), nullptr);
    EXPECT_FALSE(framebuffer.hasAttachment(GL_COLOR_ATTACHMENT2));
    EXPECT_EQ(framebuffer.detach(GL_COLOR_ATTACHMENT2), nullptr);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Framebuffer Object has nothing attached to attachment at 36066"), 1);

    // Layers of one texture at consecutive points.
    FramebufferObject layered;
    AutoBinder layeredBinder(&layered);
    // Four layers fill four consecutive colour points, layer n at point n, and all of them answer
    // with the same texture.
    layered.createTexture3D(GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_ARRAY, GL_RGBA8, 2, 2, 4);
    ASSERT_EQ(layered.attachmentPoints().size(), 4);
    Texture *array = layered.attachment(GL_COLOR_ATTACHMENT0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(layered.attachment(GL_COLOR_ATTACHMENT3), array);
    // Starts at -1, which is no valid layer, so a query that writes nothing cannot pass for a
    // result. The driver must name layer 3 at point 3.
    GLint layer = -1;
    zgl::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT3,
                                               GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, &layer);
    EXPECT_EQ(layer, 3);
    // The test owns the texture made by createTexture3D(), so it detaches the layers first and
    // then deletes it once, although four points referred to it.
    layered.detachAll();
    delete array;
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Framebuffers, DestroyingABoundFramebufferKeepsItsName)
{
    const int alive = FramebufferObject::NumAlive();
    MessageCapture capture;
    {
        FramebufferObject framebuffer;
        EXPECT_EQ(FramebufferObject::NumAlive(), alive + 1);
        // Bound without a guard on purpose, so that the destructor runs while the framebuffer is
        // still bound.
        framebuffer.bind();
    }
    EXPECT_EQ(capture.count(QtCriticalMsg, "Framebuffer Object is already bound on destroy"), 1);
    // The destructor reports the fault and keeps the GL name, so the count does not go back down.
    // Tests that use this counter therefore have to compare with a starting value.
    EXPECT_EQ(FramebufferObject::NumAlive(), alive + 1);
    // The wrapper is gone, so the binding it left behind is cleared with a direct GL call.
    zgl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
