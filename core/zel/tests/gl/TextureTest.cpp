// Texture units handed out per context, recorded sizes and GL level queries.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/Texture.h"

#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Drives Texture against a live GL context and compares what the object reports with what GL
// itself reports. A bind takes the highest free texture unit and makes it active, and nested binds
// are counted, so a unit is freed only by the last unbind or by destroying the texture. The two
// helpers read GL state directly and so check the unit numbers independently of Texture. Misuse is
// checked through return values together with captured log messages, since some calls complain and
// still take effect.
GLint activeUnit()
{
    GLint unit = 0;
    zgl::glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

// GL answers binding queries for the active unit only, so this switches to the requested unit and
// back. Without the switch back, the activeUnit() checks and level queries that follow would see
// the wrong unit. It reads the 2D binding, so a texture on another target shows up as 0.
GLint boundOn(int unit)
{
    const GLint previous = activeUnit();
    zgl::glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    GLint name = 0;
    zgl::glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    zgl::glActiveTexture(GL_TEXTURE0 + GLenum(previous));
    return name;
}

} // namespace

using Textures = GLFixture;

TEST_F(Textures, UnitsAreHandedOutFromTheTopAndNest)
{
    GLint units = 0;
    zgl::glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // Units units - 1 and units - 2 are both expected below, so the context must offer enough of
    // them.
    ASSERT_GT(units, 2);
    Texture first(nullptr), second(nullptr);
    first.setTarget(GL_TEXTURE_2D);
    second.setTarget(GL_TEXTURE_2D);

    ASSERT_TRUE(first.bind());
    EXPECT_EQ(first.unit(), units - 1);
    EXPECT_EQ(boundOn(units - 1), GLint(first.textureID()));
    ASSERT_TRUE(second.bind());
    EXPECT_EQ(second.unit(), units - 2);

    // Binding again keeps the unit and makes it active: with 16 units, the active one goes from 14
    // back to 15. It also adds to the count, so two unbinds have to follow.
    ASSERT_TRUE(first.bind());
    EXPECT_EQ(first.unit(), units - 1);
    EXPECT_EQ(activeUnit(), units - 1);
    ASSERT_TRUE(first.unbind());
    EXPECT_EQ(boundOn(units - 1), GLint(first.textureID())) << "one bind still outstanding";
    ASSERT_TRUE(first.unbind());
    EXPECT_EQ(boundOn(units - 1), 0);
    ASSERT_TRUE(second.unbind());

    Texture third(nullptr);
    third.setTarget(GL_TEXTURE_2D);
    ASSERT_TRUE(third.bind());
    EXPECT_EQ(third.unit(), units - 1) << "freed units are used again, highest first";
    third.unbind();
}

TEST_F(Textures, RunningOutOfUnitsIsRefused)
{
    GLint units = 0;
    zgl::glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    std::vector<std::unique_ptr<Texture>> textures;
    // The vector keeps the textures alive and bound, because a destroyed texture would give its
    // unit back and the pool would never run dry.
    for (int i = 0; i < units; ++i) {
        textures.push_back(std::make_unique<Texture>(nullptr));
        textures.back()->setTarget(GL_TEXTURE_2D);
        ASSERT_TRUE(textures.back()->bind()) << i;
    }
    // Units go out from units - 1 downwards, so the last of them must be 0.
    EXPECT_EQ(textures.back()->unit(), 0);
    Texture extra(nullptr);
    extra.setTarget(GL_TEXTURE_2D);
    MessageCapture capture;
    EXPECT_FALSE(extra.bind());
    EXPECT_EQ(capture.count(QtWarningMsg, "There is no available texture units"), 1);
    for (auto &texture : textures)
        texture->unbind();
}

TEST_F(Textures, DestroyedTextureGivesItsUnitBack)
{
    GLint units = 0;
    zgl::glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    auto doomed = std::make_unique<Texture>(nullptr);
    doomed->setTarget(GL_TEXTURE_2D);
    ASSERT_TRUE(doomed->bind());
    const GLuint name = doomed->textureID();
    // Destroyed while still bound, with no unbind() first, so the destructor alone has to release
    // the unit.
    doomed.reset();

    // The driver may hand the same name out again; the new texture must be bound
    // for real, on the highest unit.
    Texture next(nullptr);
    next.setTarget(GL_TEXTURE_2D);
    ASSERT_TRUE(next.bind());
    EXPECT_EQ(next.unit(), units - 1);
    EXPECT_EQ(boundOn(units - 1), GLint(next.textureID()));
    Q_UNUSED(name);
    next.unbind();
}

TEST_F(Textures, MisuseIsReported)
{
    MessageCapture capture;
    Texture unbound(nullptr);
    unbound.setTarget(GL_TEXTURE_2D);
    EXPECT_FALSE(unbound.unbind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Texture has not been bound on unbind"), 1);
    EXPECT_EQ(unbound.unit(), -1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Texture has not been bound on unit()"), 1);

    // With no target set, bind() and the level query both refuse. The text matched for width() is
    // the one that names internalFormat().
    Texture noTarget(nullptr);
    EXPECT_FALSE(noTarget.bind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Texture Target is not set on bind"), 1);
    EXPECT_EQ(noTarget.width(0), -1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Texture target is not set on internalFormat()"), 1);

    {
        // Wrapping name 0 reports at construction but still yields an object, whose bind() then
        // fails with a message of its own.
        Texture wrapped(0u, nullptr);
        EXPECT_EQ(capture.count(QtCriticalMsg, "Texture ID was zero, can't wrap a non-existent texture"), 1);
        wrapped.setTarget(GL_TEXTURE_2D);
        EXPECT_FALSE(wrapped.bind());
        EXPECT_EQ(capture.count(QtCriticalMsg, "Texutre is NULL on bind"), 1);
    }

    Texture readOnly(nullptr);
    readOnly.setReadOnly();
    readOnly.setTarget(GL_TEXTURE_2D);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Not allowed to change a readonly texture"), 1);
    EXPECT_EQ(readOnly.target(), GLenum(GL_TEXTURE_2D)) << "still carried out";

    Texture sized(nullptr);
    // Sizes are recorded for level 0 only, so this call leaves the width at 0.
    sized.setSize(1, GL_RGBA8, 4, 4, 1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Only call setSize() for the base LOD of the texture"), 1);
    EXPECT_EQ(sized.recordedWidth(), 0);
    sized.setSize(0, GL_RGBA8, 4, 4, 1);
    // A count of 1 after both calls shows that the first setSize() was silent and only the second
    // one complained.
    sized.setSize(0, GL_RGBA8, 8, 2, 1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Texture width has already been set"), 1);
    EXPECT_EQ(sized.recordedWidth(), 8) << "overwritten all the same";
}

TEST_F(Textures, StorageIsAllocatedAndQueried)
{
    Texture texture(nullptr);
    texture.create2D(GL_TEXTURE_2D, GL_RGBA8, 300, 200);
    // The longer side decides: 300 halves to 150, 75, 37, 18, 9, 4, 2, 1, which is eight steps.
    EXPECT_EQ(texture.maxLevel(), 8);
    AutoBinder binder(&texture);
    EXPECT_EQ(texture.width(0), 300);
    EXPECT_EQ(texture.height(0), 200);
    EXPECT_EQ(texture.internalFormat(0), GL_RGBA8);

    // Level queries ask whatever is bound to the target on the active unit.
    Texture other(nullptr);
    other.create2D(GL_TEXTURE_2D, GL_RGBA8, 16, 8);
    {
        AutoBinder otherBinder(&other);
        EXPECT_EQ(texture.width(0), 16);
    }

    Texture array(nullptr);
    array.create3D(GL_TEXTURE_2D_ARRAY, GL_R8, 8, 8, 3);
    AutoBinder arrayBinder(&array);
    EXPECT_EQ(array.depth(0), 3);

    MessageCapture capture;
    Texture rect(nullptr);
    rect.create2D(GL_TEXTURE_RECTANGLE, GL_RGBA8, 4, 4);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Target 0x84F5 is not allowed."), 1);
    EXPECT_EQ(rect.target(), GLenum(GL_TEXTURE_RECTANGLE));
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));

    struct Row
    {
        int width, height, level;
    };
    // 256x64 gives 8 from its longer side, and 0x0 must give 0 although zero has no logarithm.
    const Row rows[] = {{1, 1, 0}, {1, 2, 1}, {300, 200, 8}, {256, 64, 8}, {2048, 1024, 11}, {0, 0, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        EXPECT_EQ(Texture::maxLevelFor(row.width, row.height), row.level);
    }
}

TEST_F(Textures, SolidColourHoldsTruncatedBytes)
{
    struct Row
    {
        float r, g, b, a;
        unsigned char expected[4];
    };
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives
    // 254.745 and so 254. Values above one are not clamped: 2.0 gives 510, whose low byte is 254.
    const Row rows[] = {
        {1.0f, 0.5f, 0.0f, 1.0f, {255, 127, 0, 255}},
        {2.0f, 0.25f, 0.999f, 0.1f, {254, 63, 254, 25}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.r << "," << row.g << "," << row.b << "," << row.a);
        std::unique_ptr<Texture> texture(SolidColorTexture(row.r, row.g, row.b, row.a));
        ASSERT_TRUE(texture);
        EXPECT_TRUE(texture->isManaged());
        AutoBinder binder(texture.get());
        // Room for exactly one RGBA texel, so level 0 must be 1x1 or the read below would write
        // past the array.
        unsigned char texel[4] = {};
        zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
        zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(int(texel[c]), int(row.expected[c])) << "channel " << c;
    }
}

TEST_F(Textures, WrappedNamesOutliveTheirHandle)
{
    GLuint name = 0;
    zgl::glGenTextures(1, &name);
    // glGenTextures only reserves a name; it becomes a texture at its first bind. Without this,
    // glIsTexture() below would be false whatever the wrapper did.
    zgl::glBindTexture(GL_TEXTURE_2D, name);
    zgl::glBindTexture(GL_TEXTURE_2D, 0);
    const int alive = Texture::NumAlive();
    {
        Texture wrapped(name, nullptr);
        EXPECT_FALSE(wrapped.isManaged());
        EXPECT_EQ(Texture::NumAlive(), alive + 1);
    }
    EXPECT_TRUE(zgl::glIsTexture(name));
    GLuint owned = 0;
    {
        Texture managed(nullptr);
        managed.create2D(GL_TEXTURE_2D, GL_RGBA8, 2, 2);
        // The name is copied out because the object is gone by the time it is checked.
        owned = managed.textureID();
        EXPECT_TRUE(zgl::glIsTexture(owned));
    }
    EXPECT_FALSE(zgl::glIsTexture(owned));
    EXPECT_EQ(Texture::NumAlive(), alive);
    // The wrapper left the name alone, so the test has to delete it.
    zgl::glDeleteTextures(1, &name);
}
