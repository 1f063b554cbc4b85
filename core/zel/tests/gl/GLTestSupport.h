#pragma once

// Shared by the GL object tests: a fixture with a current 3.2 core context and
// loaded entry points, and a small colour target to draw into and read back.
#include "TestGLContext.h"

#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

class GLFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isValid()) << "no OpenGL 3.2 core context";
        ASSERT_TRUE(initializeGLFunctions());
        while (zgl::glGetError() != GL_NO_ERROR) { }
    }

    HueloomTest::TestGLContext gl;
};

// An RGBA8 framebuffer of its own, bound for drawing while the object lives.
class ColorTarget
{
public:
    ColorTarget(int width, int height)
        : _width(width)
        , _height(height)
    {
        zgl::glGenFramebuffers(1, &_fbo);
        zgl::glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        zgl::glGenRenderbuffers(1, &_rbo);
        zgl::glBindRenderbuffer(GL_RENDERBUFFER, _rbo);
        zgl::glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        zgl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _rbo);
        zgl::glViewport(0, 0, width, height);
        zgl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
    }
    ~ColorTarget()
    {
        zgl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        zgl::glDeleteRenderbuffers(1, &_rbo);
        zgl::glDeleteFramebuffers(1, &_fbo);
    }
    bool complete() const { return zgl::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

    std::array<int, 4> pixel(int x, int y) const
    {
        std::array<std::uint8_t, 4> raw{};
        zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
        zgl::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        return {raw[0], raw[1], raw[2], raw[3]};
    }

private:
    int _width;
    int _height;
    GLuint _fbo = 0;
    GLuint _rbo = 0;
};

// The byte a colour channel of value v is stored as in an 8-bit target.
inline int expectedByte(double v)
{
    return int(v * 255.0 + 0.5);
}

#define EXPECT_PIXEL_NEAR(actual, r, g, b, a)                                                                          \
    do {                                                                                                               \
        const std::array<int, 4> px_ = (actual);                                                                       \
        EXPECT_NEAR(px_[0], (r), 1) << "red";                                                                          \
        EXPECT_NEAR(px_[1], (g), 1) << "green";                                                                        \
        EXPECT_NEAR(px_[2], (b), 1) << "blue";                                                                         \
        EXPECT_NEAR(px_[3], (a), 1) << "alpha";                                                                        \
    } while (0)
