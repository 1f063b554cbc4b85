#pragma once

// Shared by the render pass tests: one current 3.2 core context for the whole
// run (the texture pool and the shared quad outlive single tests), float
// textures to feed passes and read their outputs back.
#include "TestGLContext.h"

#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/Texture.h"

#include <gtest/gtest.h>

#include <QVector4D>
#include <memory>
#include <vector>

class RenderPassFixture : public ::testing::Test
{
protected:
    // Never destroyed: pooled textures made in it stay valid for later tests.
    static HueloomTest::TestGLContext *sharedContext()
    {
        static HueloomTest::TestGLContext *context = new HueloomTest::TestGLContext;
        return context;
    }

    void SetUp() override
    {
        HueloomTest::TestGLContext *context = sharedContext();
        ASSERT_TRUE(context->isValid()) << "no OpenGL 3.2 core context";
        ASSERT_TRUE(initializeGLFunctions());
        while (zgl::glGetError() != GL_NO_ERROR) { }
    }
};

// A width x 1 RGBA32F texture of its own (outside the pool) holding the given pixels.
inline std::unique_ptr<Oberline::Zel::Texture> makeRowTexture(const std::vector<QVector4D> &pixels)
{
    auto texture = std::make_unique<Oberline::Zel::Texture>();
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, int(pixels.size()), 1);
    Oberline::Zel::AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(pixels.size()), 1, GL_RGBA, GL_FLOAT, pixels.data());
    return texture;
}

// Level 0 of a 2D texture as floats, row by row from the bottom.
inline std::vector<QVector4D> readTexture(Oberline::Zel::Texture *texture)
{
    Oberline::Zel::AutoBinder binder(texture);
    const int width = texture->width(0);
    const int height = texture->height(0);
    std::vector<QVector4D> pixels(size_t(width * height));
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

#define EXPECT_RGBA_NEAR(actual, expected, tolerance)                                                                  \
    do {                                                                                                               \
        const QVector4D a_ = (actual);                                                                                 \
        const QVector4D e_ = (expected);                                                                               \
        for (int c_ = 0; c_ < 4; ++c_)                                                                                 \
            EXPECT_NEAR(a_[c_], e_[c_], (tolerance)) << "component " << c_;                                            \
    } while (0)
