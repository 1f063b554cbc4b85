// Lighting maps computed on a real driver from environments whose answers are
// known: a constant environment integrates to itself under every lobe.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/ImageBasedLighting.h"
#include "gl/Texture.h"

#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Makes a half-float texture with the same colour in each texel and on each mip level, alpha 1. It
// needs a current GL context.
std::unique_ptr<Texture> constantEnvironment(int w, int h, float r, float g, float b)
{
    auto texture = std::make_unique<Texture>(nullptr);
    texture->create2D(GL_TEXTURE_2D, GL_RGBA16F, w, h);
    std::vector<float> texels;
    for (int i = 0; i < w * h; ++i)
        texels.insert(texels.end(), {r, g, b, 1.0f});
    // Keeps the texture bound until the function returns; the GL calls below act on whatever is
    // bound to GL_TEXTURE_2D.
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, texels.data());
    // Has to follow the upload, since the lower levels are computed from level 0. The mipmapped
    // filter set next reads those levels.
    zgl::glGenerateMipmap(GL_TEXTURE_2D);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

std::vector<float> readLevel(Texture &texture, int level, GLenum format, int channels)
{
    AutoBinder binder(&texture);
    const int w = texture.width(level), h = texture.height(level);
    // Filled with -1, a value no check accepts, so texels that the driver did not write make the
    // test fail.
    std::vector<float> texels(size_t(w * h * channels), -1.0f);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, level, format, GL_FLOAT, texels.data());
    return texels;
}

} // namespace

TEST(ImageBasedLightingLevels, HalveUntilTheSmallerSideIsOne)
{
    struct Row
    {
        int width, height, levels;
    };
    // The smaller side decides: 1024 halves ten times to 1, which makes 11 levels, and 128 halves
    // seven times, which makes 8. A side of 3 rounds down to 1 after one step. Sizes of 1 and 0
    // still give one level.
    const Row rows[] = {{2048, 1024, 11}, {1024, 1024, 11}, {3, 3, 2}, {1, 512, 1}, {0, 0, 1}, {256, 128, 8}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        EXPECT_EQ(MaxLODLevel(row.width, row.height), row.levels);
    }
}

using ImageBasedLighting = GLFixture;

TEST_F(ImageBasedLighting, ConstantEnvironmentStaysConstantOnEveryLevel)
{
    const float colour[3] = {0.2f, 0.4f, 0.6f};
    std::unique_ptr<Texture> environment = constantEnvironment(64, 32, colour[0], colour[1], colour[2]);
    struct Row
    {
        const char *name;
        ShadingModel model;
    };
    const Row rows[] = {{"irradiance (Lambert)", ShadingLambertianDiffuse},
                        {"specular (GGX)", ShadingPhysicallyBased},
                        {"Blinn-Phong", ShadingTraditional}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The map is returned as a raw pointer that the caller has to delete, so it goes straight
        // into a unique_ptr.
        std::unique_ptr<Texture> map(CreatePrefilteredLatLongEnvMap(environment.get(), 64, 32, 64, row.model));
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->isReadOnly());
        const int levels = MaxLODLevel(64, 32);
        {
            AutoBinder binder(map.get());
            GLint maxLevel = -1;
            zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
            // Levels count from 0: a 64x32 map has 6 levels, so the highest index is 5, and that
            // level is 2x1.
            EXPECT_EQ(maxLevel, levels - 1);
        }
        for (int level = 0; level < levels; ++level) {
            SCOPED_TRACE(level);
            const std::vector<float> texels = readLevel(*map, level, GL_RGBA, 4);
            ASSERT_FALSE(texels.empty());
            for (size_t i = 0; i < texels.size(); i += 4) {
                // The tolerance is 1% of each channel, for example 0.002 around 0.2. Alpha is not
                // integrated and must be exactly 1.
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(texels[i + size_t(c)], colour[c], colour[c] * 0.01f) << "texel " << i / 4;
                ASSERT_EQ(texels[i + 3], 1.0f);
            }
        }
    }
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ImageBasedLighting, BrdfTableHoldsTheLevelOfEachRoughness)
{
    GLint viewport[4] = {};
    // An unusual viewport, so that one left behind by the table's rendering cannot be mistaken for
    // it.
    zgl::glViewport(1, 2, 3, 4);
    std::unique_ptr<Texture> table(CreatePreintegratedBRDFTable(4, 1, 8, ShadingPhysicallyBased));
    ASSERT_TRUE(table);
    zgl::glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1) << "the viewport is put back";
    EXPECT_EQ(viewport[3], 4);
    const std::vector<float> texels = readLevel(*table, 0, GL_RGB, 3);
    // 4 by 1 texels with three channels each; texel x starts at index 3 * x.
    ASSERT_EQ(texels.size(), 12u);
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        // Blue holds the mip level to sample. The single row has its centre at roughness 0.5, and
        // 0.5 * 8 levels = 4, the same in each column.
        EXPECT_NEAR(texels[size_t(x * 3 + 2)], 4.0f, 1e-3) << "roughness 0.5 of 8 levels";
        EXPECT_GE(texels[size_t(x * 3)], 0.0f);
        EXPECT_LE(texels[size_t(x * 3)], 1.05f);
        EXPECT_LE(texels[size_t(x * 3 + 1)], texels[size_t(x * 3)] + 1e-3)
            << "the Fresnel part is a share of the first";
    }
    // Grazing views reflect less than head-on ones under GGX at this roughness.
    EXPECT_LT(texels[0] + texels[1], texels[9] + texels[10]);

    // Diffuse models carry the diffuse Fresnel factor in green.
    std::unique_ptr<Texture> lambert(CreatePreintegratedBRDFTable(4, 1, 8, ShadingLambertianDiffuse));
    ASSERT_TRUE(lambert);
    const std::vector<float> diffuse = readLevel(*lambert, 0, GL_RGB, 3);
    // Index 9 is the red channel of the last texel, x = 3, and index 10 its green one.
    EXPECT_NEAR(diffuse[9], 1.0f, 0.02f) << "Lambert's first term is 1 for every counted sample";
    EXPECT_GT(diffuse[10], 0.0f);
}
