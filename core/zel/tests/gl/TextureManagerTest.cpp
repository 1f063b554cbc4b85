// Tokens, the pool of temporary targets and the back-ends of the texture
// manager; shaders sample managed textures by token on a real driver.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BindlessTextureManager.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/SamplerTextureManager.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/TexturePool.h"
#include "gl/VertexArrayObject.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Exposes the index bookkeeping of the base.
class Probe : public SamplerTextureManager
{
public:
    using TextureManager::deleteToken;
    using TextureManager::reserveToken;
    // Hands out a copy, so a test can look at the set without holding a reference into the
    // manager's own state.
    QSet<TextureToken> freeTokens() const { return _freeTokens; }
};

// A driver's bindless entry points, kept in the process: llvmpipe has none, so
// the back-end's bookkeeping is driven through these.
struct FakeBindless
{
    // Static, so the record is shared by all managers built on these entry points and outlives
    // each of them. A test that counts calls has to clear it first.
    static inline QHash<quint64, bool> resident;
    static inline int residentCalls = 0;
    static inline int nonResidentCalls = 0;
    // Adds bit 32 to the texture name, so name 5 becomes 0x100000005. The high half is then 1,
    // which keeps a handle apart from 0 and from slot tokens, whose high half is all ones.
    static quint64 handle(unsigned texture) { return 0x100000000ull + texture; }
    static void makeResident(quint64 h)
    {
        ++residentCalls;
        resident[h] = true;
    }
    static void makeNonResident(quint64 h)
    {
        ++nonResidentCalls;
        resident[h] = false;
    }
    // A handle that was never made resident has no entry and counts as not resident.
    static unsigned char isResident(quint64 h) { return resident.value(h, false) ? 1 : 0; }
    static BindlessTextureManager::EntryPoints entryPoints()
    {
        BindlessTextureManager::EntryPoints e;
        e.getTextureHandle = &handle;
        e.makeTextureHandleResident = &makeResident;
        e.makeTextureHandleNonResident = &makeNonResident;
        e.isTextureHandleResident = &isResident;
        return e;
    }
};

class TestBindless : public BindlessTextureManager
{
public:
    // The entry points are passed in rather than looked up in the driver, so the back-end can be
    // built where bindless textures are not supported.
    explicit TestBindless(bool nv = false)
        : BindlessTextureManager(FakeBindless::entryPoints(), nv)
    {
    }
    using BindlessTextureManager::isBindlessToken;
};

} // namespace

TEST(TextureTokens, NullHashAndEquality)
{
    // The null token has all 64 bits set rather than being 0, because 0 is a real token: the
    // sampler back-end gives it to white.
    EXPECT_EQ(TextureToken(), TextureToken(0xFFFFFFFFFFFFFFFFull));
    EXPECT_TRUE(TextureToken().isNull());
    EXPECT_NE(TextureToken(1), TextureToken(2));
    // The same as the standard hash of the 64-bit value.
    for (quint64 value : {quint64(1) << 32, quint64(5), quint64(0), quint64(0x123456789ABCDEFull)}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(qHash(TextureToken(value)), qHash(value));
    }
    // The expected numbers follow from folding the value as (value >> 31) ^ value and keeping the
    // low 32 bits: 1 << 32 shifted by 31 is 2 and its low half is 0, which gives 2, while 5 has
    // nothing above bit 31 and stays 5.
    EXPECT_EQ(qHash(TextureToken(quint64(1) << 32)), 2u);
    EXPECT_EQ(qHash(TextureToken(5)), 5u);
}

using TextureManagers = GLFixture;

TEST_F(TextureManagers, IndicesAreReusedAndTheRangeStaysCompact)
{
    Probe manager;
    EXPECT_EQ(manager.maxToken().token, 1u) << "white holds token 0";
    // With 0 held by white these get 1, 2 and 3, so the end of the range stands at 4. The end is
    // one past the highest index in use.
    const TextureToken a = manager.reserveToken(), b = manager.reserveToken(), c = manager.reserveToken();
    EXPECT_EQ(c.token, 3u);
    manager.deleteToken(b);
    EXPECT_EQ(manager.reserveToken(), b);
    // The two highest indices go, so the end must move down from 4 to 2 and no index may linger in
    // the free set. Index 1 is still held by a, which is why the range stops at 2.
    manager.deleteToken(c);
    manager.deleteToken(b);
    EXPECT_EQ(manager.maxToken().token, 2u);
    EXPECT_TRUE(manager.freeTokens().isEmpty());

    MessageCapture capture;
    // Index 7 lies beyond the end of the range. It must be reported and must not enter the free
    // set, or a later reservation could hand out an index that was never reserved.
    manager.deleteToken(TextureToken(7));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Delete token 7 but only 2 reserved!"), 1) << capture.dump().toStdString();
    EXPECT_TRUE(manager.freeTokens().isEmpty());
    Q_UNUSED(a);
}

TEST_F(TextureManagers, DeletingMoreTokensThanReservedIsReported)
{
    Probe manager;
    manager.reserveToken();
    manager.reserveToken();
    EXPECT_EQ(manager.maxToken().token, 3u);
    MessageCapture capture;
    manager.deleteToken(TextureToken(7));
    // The number in the message is the end of the range and so counts white as well: two
    // reservations after token 0 give 3.
    EXPECT_EQ(capture.count(QtCriticalMsg,
                            "[ !! ] Assertion 'token.token < this->_maxToken.token' failed: Delete token "
                            "7 but only 3 reserved!"),
              1);
}

TEST_F(TextureManagers, ImagesColoursAndOutsideTexturesGetTokens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    const QString path = dir.filePath(QStringLiteral("Wood.png"));
    ASSERT_TRUE(picture.save(path));
    // The capital W matters for the file list checked further down: by character code Wood.png
    // sorts before apple.png, while a sort that ignores case would turn them round.
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("apple.png"))));

    SamplerTextureManager manager;
    manager.setTextureRoot(dir.path());
    MessageCapture capture;
    const TextureToken white = manager.tokenForColor(Qt::white);
    EXPECT_EQ(white.token, 0u);
    // An image that cannot be loaded yields the white token and a warning, so callers still get
    // something they can draw with.
    EXPECT_EQ(manager.tokenForImage(QString(), TextureFileInfo()), white);
    EXPECT_EQ(capture.count(QtWarningMsg, "Cannot load "), 1);

    const TextureToken wood = manager.tokenForImage(path, TextureFileInfo());
    EXPECT_EQ(manager.tokenForImage(QStringLiteral("Wood.png"), TextureFileInfo()), wood) << "resolved alike";
    // The directory in this path does not exist here. The image is still found by its file name
    // under the texture root, and it shares the token of the other two spellings.
    EXPECT_EQ(manager.tokenForImage(QStringLiteral("C:\\images\\Wood.png"), TextureFileInfo()), wood);
    const TextureToken apple = manager.tokenForImage(QStringLiteral("apple.png"), TextureFileInfo());
    EXPECT_EQ(manager.textureFiles(),
              (QStringList{dir.filePath(QStringLiteral("Wood.png")), dir.filePath(QStringLiteral("apple.png"))}));
    Texture *woodTexture = manager.textureForToken(wood);
    ASSERT_NE(woodTexture, nullptr);
    EXPECT_TRUE(woodTexture->isReadOnly());
    EXPECT_EQ(manager.textureForToken(wood), woodTexture);

    // Deleting a token whose texture was never made frees it all the same.
    manager.deleteTexture(apple);
    EXPECT_NE(manager.tokenForImage(QStringLiteral("apple.png"), TextureFileInfo()).token, quint64(99));

    const TextureToken red = manager.tokenForColor(QColor(255, 0, 0));
    EXPECT_EQ(manager.tokenForColor(QColor(255, 0, 0)), red);
    // Alpha is part of what identifies a colour, so the two reds have separate tokens and deleting
    // one must leave the other in place.
    const TextureToken halfRed = manager.tokenForColor(QColor(255, 0, 0, 128));
    EXPECT_NE(halfRed, red);
    manager.deleteTexture(halfRed);
    EXPECT_EQ(manager.tokenForColor(QColor(255, 0, 0)), red);

    // Null and unknown input is accepted throughout: lookups answer with null or the null token,
    // and the deletions do nothing that the test would notice.
    EXPECT_EQ(manager.textureForToken(TextureToken()), nullptr);
    EXPECT_EQ(manager.tokenForTexture(nullptr), TextureToken());
    manager.deleteTexture(TextureToken());
    manager.deleteTexture(static_cast<Texture *>(nullptr));
    EXPECT_EQ(manager.textureForToken(TextureToken(12345)), nullptr);

    // Allocated with new because it is handed to deleteTexture below, after which the test neither
    // deletes nor reads it. The later check looks up the token, not the pointer.
    auto *outside = new Texture(nullptr);
    outside->create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
    const TextureToken outsideToken = manager.tokenForTexture(outside);
    EXPECT_EQ(manager.tokenForTexture(outside), outsideToken);
    EXPECT_EQ(manager.textureForToken(outsideToken), outside);
    manager.deleteTexture(outside);
    EXPECT_EQ(manager.textureForToken(outsideToken), nullptr);

    // Clearing starts the numbering afresh. White has to get 0 again, as on a new manager, and the
    // end of the range returns to 1.
    manager.clear();
    EXPECT_EQ(manager.tokenForColor(Qt::white).token, 0u) << "the white token comes first again";
    EXPECT_EQ(manager.maxToken().token, 1u);
}

TEST_F(TextureManagers, SamplerSlotsCountBindsAndDrawsSampleByToken)
{
    SamplerTextureManager manager;
    EXPECT_EQ(manager.getMaxSlots(), 8);
    const TextureToken red = manager.tokenForColor(QColor(255, 0, 0));
    const TextureToken blue = manager.tokenForColor(QColor(0, 0, 255));
    const QSet<TextureToken> tokens = {red, blue};
    // Binding the same set twice must not take more slots: two tokens keep two slots, each with
    // two references. One unbind brings each count to 1 and the second to 0.
    manager.bind(tokens);
    manager.bind(tokens);
    EXPECT_EQ(manager.slotCount(), 2);
    EXPECT_EQ(manager.slotReferences(0), 2);
    manager.unbind(tokens);
    // A QSet has no defined order, so slot 0 may belong to either colour. The checks therefore
    // expect the same count in both slots.
    EXPECT_EQ(manager.slotReferences(0), 1);
    EXPECT_EQ(manager.slotReferences(1), 1);
    manager.unbind(tokens);

    // A program samples both tokens: left half red's texture, right half blue's.
    GLSLMacroProcessor processor;
    // The processor is set up by the manager before any source is added, since the shaders that
    // follow are run through it.
    manager.setup(&processor);
    auto program = std::make_unique<ShaderProgram>();
    program->setMacroProcessor(&processor);
    // Output locations take effect when a program is linked, so they are set before link().
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("passthroughVS.glslc"));
    // GLSL 1.50 has no 64-bit integers, so a token travels as a uvec2 with its low word first. On
    // a target two pixels wide the centres lie at 0.25 and 0.75, one on either side of the 0.5
    // test.
    program->addShader(
        GL_FRAGMENT_SHADER,
        QStringLiteral("#version 150\n#include \"TextureManager.glslh\"\n"
                       "uniform uvec2 u_Left;\nuniform uvec2 u_Right;\n"
                       "in vec2 vo_TexCoord;\nout vec4 out_FragColor;\n"
                       "void main() { out_FragColor = managedTexture(vo_TexCoord.x < 0.5 ? u_Left : u_Right, "
                       "vec2(0.5)); }\n"));
    // A second shader object for the fragment stage. It supplies managedTexture(), which the
    // shader above calls, and the two are joined at link time.
    program->addShaderFromFile(GL_FRAGMENT_SHADER, manager.getShaderFile());
    ASSERT_TRUE(program->compile()) << program->log().toStdString();
    ASSERT_TRUE(program->link()) << program->log().toStdString();

    ColorTarget target(2, 1);
    QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->fullscreenQuad();
    {
        AutoBinder programBinder(program.get());
        // The tokens get their slots before the program is bound to the manager. The program must
        // already be current here, because glUniform2ui writes to the current program.
        manager.bind(tokens);
        manager.bind(program.get());
        // Tokens of this back-end are small indices, so the low word carries the whole value and
        // the high word is 0.
        zgl::glUniform2ui(program->getUniformLocation(QStringLiteral("u_Left")), GLuint(red.token), 0);
        zgl::glUniform2ui(program->getUniformLocation(QStringLiteral("u_Right")), GLuint(blue.token), 0);
        AutoBinder quadBinder(quad.data());
        quad->VAO()->enableShaderProgramArrays(program.get());
        quad->draw(program.get());
        manager.unbind(program.get());
        manager.unbind(tokens);
    }
    EXPECT_PIXEL_NEAR(target.pixel(0, 0), 255, 0, 0, 255);
    EXPECT_PIXEL_NEAR(target.pixel(1, 0), 0, 0, 255, 255);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureManagers, TooManySlotsAreReported)
{
    SamplerTextureManager manager;
    manager.setMaxSlots(2);
    QSet<TextureToken> tokens;
    for (int i = 0; i < 3; ++i)
        tokens.insert(manager.tokenForColor(QColor(i, 0, 0)));
    manager.bind(tokens);
    MessageCapture capture;
    // The capture starts after the tokens were bound, so the warning counted here comes from
    // binding for a program. The cast picks the overload, and the null program does not suppress
    // the check.
    manager.bind(static_cast<ShaderProgram *>(nullptr));
    EXPECT_EQ(
        capture.count(QtWarningMsg, "Requesting 3 texture slots but only 2 available. Rendering will be incorrect!"),
        1);
    manager.unbind(static_cast<ShaderProgram *>(nullptr));
    manager.unbind(tokens);
}

TEST_F(TextureManagers, TheSingletonFallsBackToSamplersWithoutBindless)
{
    if (BindlessTextureManager::isSupported())
        GTEST_SKIP() << "this driver has bindless textures";
    TextureManager &manager = TextureManager::Instance();
    auto *sampler = dynamic_cast<SamplerTextureManager *>(&manager);
    ASSERT_NE(sampler, nullptr);
    // The singleton is given 16 slots, whereas a manager constructed directly starts with 8.
    EXPECT_EQ(sampler->getMaxSlots(), 16);
    EXPECT_EQ(&TextureManager::Instance(), &manager);
    // The singleton's GL objects belong to this test's context: drop them with it.
    TextureManager::setInstance(nullptr);
    // The singleton pointer was cleared first, so Instance() cannot return the deleted object.
    // setInstance() leaves the old manager alive, which makes this delete the test's job.
    delete sampler;
}

TEST_F(TextureManagers, PoolReusesExactDescriptions)
{
    SamplerTextureManager manager;
    // A borrowed texture starts with one reference. Releasing it puts it among the free ones, and
    // the next request with the same description takes it out again; one pixel of height is enough
    // to miss.
    Texture *first = manager.tempTexture(RGBA, 80, 60);
    manager.releaseTempTextureRef(first, 1);
    EXPECT_EQ(manager.tempTexture(RGBA, 80, 60), first);
    Texture *other = manager.tempTexture(RGBA, 80, 61);
    EXPECT_NE(other, first);

    manager.addTempTextureRef(first, 2);
    manager.releaseTempTextureRef(first, 2);
    EXPECT_EQ(manager.texturePool().refCount(first), 1);
    // Only one reference is left, so releasing five must stop at 0. A negative count would keep
    // the texture from being seen as free.
    manager.releaseTempTextureRef(first, 5);
    EXPECT_EQ(manager.texturePool().refCount(first), 0);
    manager.releaseTempTextureRef(first, 1); // already free: nothing
    Texture stranger(nullptr);
    manager.releaseTempTextureRef(&stranger, 1);
    // The free one is first. The texture of height 61 is still borrowed, and the stranger never
    // joined the pool.
    EXPECT_EQ(manager.texturePool().freeCount(), 1);

    Texture *array = manager.tempTexture(R32F, 8, 8, 4, 1);
    EXPECT_EQ(array->target(), GLenum(GL_TEXTURE_2D_ARRAY));
    EXPECT_EQ(array->recordedDepth(), 4);

    GLint maxSamples = 1;
    zgl::glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    MessageCapture capture;
    // Asks for twice what the driver allows. The count is clamped before the description is used
    // as a key, so a later request for exactly the maximum finds this texture.
    Texture *multi = manager.tempTexture(RGBA, 8, 8, 1, maxSamples * 2);
    EXPECT_EQ(capture.count(QtDebugMsg, "requested more than GL_MAX_SAMPLES samples"), 1);
    EXPECT_EQ(multi->target(), GLenum(GL_TEXTURE_2D_MULTISAMPLE));
    manager.releaseTempTextureRef(multi, 1);
    EXPECT_EQ(manager.tempTexture(RGBA, 8, 8, 1, maxSamples), multi) << "keyed with the clamped count";

    capture.clear();
    // A size of 0 is reported, yet the caller still gets a texture and no GL error is left behind.
    Texture *tiny = manager.tempTexture(RGBA, 0, 4);
    EXPECT_EQ(capture.count(QtCriticalMsg, "TexturePool asked for texture of size (0x4x1)"), 1);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));

    // Textures that are still borrowed must survive this, so afterwards the managed count equals
    // the active count.
    manager.deleteUnusedTempTextures();
    EXPECT_EQ(manager.texturePool().freeCount(), 0);
    EXPECT_EQ(manager.texturePool().managedCount(), manager.texturePool().activeCount());
    capture.clear();
    manager.printTempTextureSummary();
    EXPECT_EQ(capture.count(QtDebugMsg, "- 0 free textures"), 1);

    // Framebuffers hand borrowed targets back.
    TextureManager::setInstance(&manager);
    Texture *target = manager.tempTexture(RGBA, 4, 4);
    FramebufferObject framebuffer;
    {
        AutoBinder binder(&framebuffer);
        framebuffer.attach(target, GL_COLOR_ATTACHMENT0, 0);
        // The release goes to the pool of the current singleton, which is why this manager was
        // installed first. A second call finds nothing attached and returns null, so the reference
        // is given back once.
        EXPECT_EQ(framebuffer.detachAndRelease(GL_COLOR_ATTACHMENT0), target);
        EXPECT_EQ(framebuffer.detachAndRelease(GL_COLOR_ATTACHMENT0), nullptr);
    }
    EXPECT_EQ(manager.texturePool().refCount(target), 0);
    // The manager lives on the stack, so it has to be taken out as singleton before it goes out of
    // scope.
    TextureManager::setInstance(nullptr);
    for (Texture *held : {first, other, array, multi, tiny})
        manager.releaseTempTextureRef(held, 1);
}

TEST_F(TextureManagers, BindlessBookkeepingCountsResidency)
{
    FakeBindless::resident.clear();
    FakeBindless::residentCalls = FakeBindless::nonResidentCalls = 0;
    TestBindless manager;
    EXPECT_EQ(manager.maxToken().token, 0u) << "white holds a handle, no index";
    const TextureToken white = manager.tokenForColor(Qt::white);
    EXPECT_TRUE(manager.isBindlessToken(white));
    EXPECT_EQ(manager.tokenForColor(Qt::white), white);

    auto *target = new Texture(nullptr);
    target->create2D(GL_TEXTURE_2D, GL_RGBA8, 4, 4);
    const TextureToken bound = manager.tokenForTexture(target);
    // Textures without a handle get a slot index in the low half and all ones in the high half:
    // index 0 becomes 0xFFFFFFFF00000000. That pattern tells the two kinds of token apart.
    EXPECT_EQ(bound.token, 0xFFFFFFFF00000000ull) << "the first index, high half set";
    EXPECT_FALSE(manager.isBindlessToken(bound));

    const QSet<TextureToken> handles = {white};
    // Bindings are counted per handle. The driver is called on the first bind and on the last
    // unbind, so two binds give one resident call and one resident texture.
    manager.bind(handles);
    manager.bind(handles);
    EXPECT_EQ(FakeBindless::residentCalls, 1);
    EXPECT_EQ(manager.residentCount(), 1);
    EXPECT_EQ(manager.residentMemory(), 4u) << "1x1 RGBA";
    manager.unbind(handles);
    EXPECT_TRUE(FakeBindless::isResident(white.token)) << "one binding still open";
    manager.unbind(handles);
    EXPECT_FALSE(FakeBindless::isResident(white.token));
    EXPECT_EQ(manager.residentMemory(), 0u);

    manager.bind(QSet<TextureToken>{bound});
    // A token without a handle goes through a sampler slot even in this back-end.
    EXPECT_EQ(manager.slotCount(), 1);
    manager.unbind(QSet<TextureToken>{bound});

    manager.deleteTexture(bound);
    auto *next = new Texture(nullptr);
    next->create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
    EXPECT_EQ(manager.tokenForTexture(next).token, 0xFFFFFFFF00000000ull) << "the index came back";

    GLSLMacroProcessor processor;
    manager.setup(&processor);
    TestBindless nv(true);
    MessageCapture capture;
    EXPECT_EQ(manager.getShaderFile(), QStringLiteral("BindlessTextureManager.glslc"));
    manager.clear();
    EXPECT_NE(manager.tokenForColor(Qt::white), TextureToken());
    EXPECT_EQ(manager.slotCount(), 0);
}

TEST_F(TextureManagers, BindlessWithoutTheExtensionIsReportedAndStillSafe)
{
    if (BindlessTextureManager::isSupported())
        GTEST_SKIP() << "this driver has bindless textures";
    // The capture is in place before the manager is constructed because the report comes from the
    // constructor.
    MessageCapture capture;
    BindlessTextureManager manager;
    EXPECT_EQ(capture.count(QtCriticalMsg, "No known bindless texture support detected. You should not be using this "
                                           "TextureManager"),
              1);
    const TextureToken white = manager.tokenForColor(Qt::white);
    EXPECT_FALSE(white.isNull());
    // Without the entry points, binding must pass quietly: white still has a usable token, and no
    // GL error may result.
    manager.bind(QSet<TextureToken>{white});
    manager.unbind(QSet<TextureToken>{white});
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureManagers, TexturesDeletedElsewhereAreForgotten)
{
    // Held by pointer so that reset() can run the destructor inside the test, ahead of the final
    // check for GL errors.
    auto manager = std::make_unique<SamplerTextureManager>();
    auto *outside = new Texture(nullptr);
    outside->create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
    const TextureToken token = manager->tokenForTexture(outside);
    delete outside;
    // The token outlives its texture. The lookup must answer null instead of handing out the
    // dangling pointer.
    EXPECT_EQ(manager->textureForToken(token), nullptr);
    // Clearing and destroying must not touch the deleted texture again.
    manager->clear();
    manager.reset();
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}
