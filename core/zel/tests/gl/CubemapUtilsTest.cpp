// Environment pictures turned into cube maps on a real driver: each face is read
// back and compared with the cell or direction it must come from.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/Texture.h"
#include "gl/TovImageCubemapUtils.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace Oberline::Zel;
using namespace TovImageCubemapUtils;

namespace {

using Colour = std::array<int, 3>;

// An RGBA8 picture whose texel (x, y), y being texture row, is given by the function.
std::unique_ptr<Texture> picture(int w, int h, const std::function<Colour(int, int)> &colourAt)
{
    // Rows are stored from y = 0 upwards, and GL takes the first uploaded row as texture row 0, so
    // y needs no flip.
    std::vector<unsigned char> texels;
    texels.reserve(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Colour c = colourAt(x, y);
            texels.insert(texels.end(), {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
                                         static_cast<unsigned char>(c[2]), 255});
        }
    auto texture = std::make_unique<Texture>(nullptr);
    texture->create2D(GL_TEXTURE_2D, GL_RGBA8, w, h);
    AutoBinder binder(texture.get());
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

// Texel (s, t) of a face of a cube map.
Colour faceTexel(Texture &cube, int face, int s, int t)
{
    AutoBinder binder(&cube);
    const int size = cube.width(0);
    std::vector<unsigned char> texels(size_t(size * size * 4));
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL hands out a whole face at once, so the vector holds size * size * 4 bytes and the texel
    // is picked afterwards. In a 256 face, texel (192, 128) starts at byte (128 * 256 + 192) * 4 =
    // 131840. Adding the face number works because the six face targets are consecutive: +X, -X,
    // +Y, -Y, +Z, -Z.
    zgl::glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const size_t at = size_t((t * size + s) * 4);
    return {texels[at], texels[at + 1], texels[at + 2]};
}

// A distinct colour per face.
Colour faceColour(int face)
{
    // The values stay within a byte for faces 0 to 5; face 5 gives 220, 50 and 485 % 256 = 229.
    return {40 * face + 20, 200 - 30 * face, (face * 97) % 256};
}

} // namespace

TEST(CubemapTypes, NamesRoundTrip)
{
    EXPECT_EQ(typeFromString(QStringLiteral("LatLong")), LatLong);
    // Names are matched with their case, and an unknown one gives None instead of an error.
    EXPECT_EQ(typeFromString(QStringLiteral("latlong")), None);
    EXPECT_EQ(typeAsString(Cross), QStringLiteral("Cross"));
    EXPECT_EQ(typeAsString(TovImageCubemapSourceType(42)), QStringLiteral("Unknown"));
    EXPECT_EQ(supportedTypes(), (QList<TovImageCubemapSourceType>{None, LatLong, Cross}));
    // The file extension, by contrast, is matched without regard to case.
    EXPECT_TRUE(canFileSupport3DCubemap(QStringLiteral("sky.DDS")));
    EXPECT_FALSE(canFileSupport3DCubemap(QStringLiteral("sky.ktx")));
}

using Cubemaps = GLFixture;

TEST_F(Cubemaps, CrossCellsLandOnTheirFaces)
{
    // Cells (column, row) per face in the horizontal layout; +X's cell is split
    // into a left half (red) and a right half (its face colour) to show s.
    const int cells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    // 1024 x 768 makes four by three cells of 256 texels, so integer division finds the cell: x =
    // 600, y = 300 is cell (2, 1), the one for +X. Cells that belong to no face are black and
    // would show up if sampled by mistake.
    std::unique_ptr<Texture> cross = picture(1024, 768, [&](int x, int y) -> Colour {
        for (int face = 0; face < 6; ++face) {
            if (x / 256 == cells[face][0] && y / 256 == cells[face][1]) {
                if (face == 0 && x % 256 < 128)
                    return {255, 0, 0};
                return faceColour(face);
            }
        }
        return {0, 0, 0};
    });
    // The function returns a plain pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<Texture> cube(
        createGLCubemapFromTexture(cross.get(), Cross, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear));
    ASSERT_TRUE(cube);
    AutoBinder binder(cube.get());
    EXPECT_EQ(cube->width(0), 256);
    EXPECT_EQ(cube->height(0), 256);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // Column 192 lies in the right half of the face, where +X also shows its face colour, and
        // well away from cell borders and the red split.
        EXPECT_EQ(faceTexel(*cube, face, 192, 128), faceColour(face));
    }
    EXPECT_EQ(faceTexel(*cube, 0, 64, 128), (Colour{255, 0, 0})) << "s runs along the cell's u";
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Cubemaps, VerticalCrossTurnsMinusZRound)
{
    std::unique_ptr<Texture> cross = picture(768, 1024, [](int x, int y) -> Colour {
        // In the vertical layout of three by four cells, -Z sits in column 1 of the last row. Its
        // halves differ in colour so that a missing turn would show.
        if (x / 256 == 1 && y / 256 == 3)
            return x % 256 < 128 ? Colour{255, 0, 0} : Colour{0, 0, 255};
        return {0, 0, 0};
    });
    std::unique_ptr<Texture> cube(
        createGLCubemapFromTexture(cross.get(), Cross, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear));
    ASSERT_TRUE(cube);
    // (u, v) = (-s, -t): the face's left side shows the cell's right side.
    EXPECT_EQ(faceTexel(*cube, 5, 32, 128), (Colour{0, 0, 255}));
    EXPECT_EQ(faceTexel(*cube, 5, 224, 128), (Colour{255, 0, 0}));
}

TEST_F(Cubemaps, NonCrossPicturesAreRefused)
{
    std::unique_ptr<Texture> square = picture(512, 512, [](int, int) { return Colour{1, 2, 3}; });
    MessageCapture capture;
    EXPECT_EQ(createGLCubemapFromTexture(square.get(), Cross, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear), nullptr);
    EXPECT_EQ(capture.count(QtDebugMsg, "[ !! ] Texture(512,512) not a 4:3 or 3:4 image. Cannot load cubemap."), 1);
    EXPECT_EQ(createGLCubemapFromTexture(square.get(), Linear, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear), nullptr);
    EXPECT_EQ(createGLCubemapFromTexture(nullptr, Cross, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear), nullptr);
    capture.clear();
    // 16 x 12 is a proper 4:3 picture, so the shape check passes and the refusal can only come
    // from the 2D target. One call logs that message twice.
    std::unique_ptr<Texture> cross = picture(16, 12, [](int, int) { return Colour{1, 2, 3}; });
    EXPECT_EQ(createGLCubemapFromTexture(cross.get(), Cross, GL_TEXTURE_2D, ColorSpaceLinear), nullptr);
    EXPECT_EQ(capture.count(QtDebugMsg, "[ !! ] Unhandled Texture Type 0xDE1"), 2) << capture.dump().toStdString();
}

TEST_F(Cubemaps, PanoramasMapTheirRowsToUpAndDown)
{
    // Texture rows of the first half are the sky (red), the rest ground (blue).
    std::unique_ptr<Texture> panorama = picture(1024, 512, [](int, int y) {
        return y < 256 ? Colour{255, 0, 0} : Colour{0, 0, 255};
    });
    std::unique_ptr<Texture> cube(
        createGLCubemapFromTexture(panorama.get(), LatLong, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear));
    ASSERT_TRUE(cube);
    AutoBinder binder(cube.get());
    // The face size of 256 is a quarter of the panorama's width and half its height.
    EXPECT_EQ(cube->width(0), 256);
    // The centre of +Y looks almost straight up and so takes its colour from the first rows; the
    // centre of -Y takes it from the last.
    EXPECT_EQ(faceTexel(*cube, 2, 128, 128), (Colour{255, 0, 0})) << "+Y";
    EXPECT_EQ(faceTexel(*cube, 3, 128, 128), (Colour{0, 0, 255})) << "-Y";
}

TEST_F(Cubemaps, FiltersKeepAConstantEnvironment)
{
    // As fractions of 255 these bytes are 0.2, 0.4 and 0.8, the values expected after filtering.
    std::unique_ptr<Texture> cross = picture(64, 48, [](int, int) { return Colour{51, 102, 204}; });
    std::unique_ptr<Texture> cube(
        createGLCubemapFromTexture(cross.get(), Cross, GL_TEXTURE_CUBE_MAP, ColorSpaceLinear));
    ASSERT_TRUE(cube);
    if (!hasGLExtension("GL_ARB_texture_cube_map_array"))
        GTEST_SKIP() << "no cube-map arrays";
    // The calls are wrapped in functions so that each filter runs inside the loop, under its own
    // trace name.
    struct Row
    {
        const char *name;
        std::function<Texture *()> make;
    };
    const Row rows[] = {
        {"blur", [&]() { return createGLCubemapBlurFromGLCubemap(cube.get(), GL_TEXTURE_CUBE_MAP_ARRAY, 4, 2); }},
        {"N.L", [&]() { return createGLCubemapNDotLFromGLCubemap(cube.get(), GL_TEXTURE_CUBE_MAP_ARRAY, 4, 2, 1.0f); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Texture> filtered(row.make());
        ASSERT_TRUE(filtered);
        AutoBinder binder(filtered.get());
        // The depth of a cube-map array counts single faces: two cubes of six faces give 12.
        EXPECT_EQ(filtered->depth(0), 12);
        std::vector<float> texels(size_t(4 * 4 * 12 * 4), -1.0f);
        zgl::glGetTexImage(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_RGBA, GL_FLOAT, texels.data());
        // Averaging a constant must return that constant, so weights that do not add up to one
        // would show as a brightness change. The -1 filling exposes texels that were not written,
        // and ASSERT stops at the first bad one of 192.
        for (size_t i = 0; i < texels.size(); i += 4) {
            ASSERT_NEAR(texels[i], 0.2f, 0.01f) << "texel " << i / 4;
            ASSERT_NEAR(texels[i + 1], 0.4f, 0.01f);
            ASSERT_NEAR(texels[i + 2], 0.8f, 0.01f);
        }
    }
}
