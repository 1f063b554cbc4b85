// Proves that tests get a real 3.2 core context and can read back what they render.
#include "TestGLContext.h"

#include <QOpenGLExtraFunctions>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

// Clears a 4 x 4 renderbuffer to a known colour and compares the pixels read back. The context
// comes first, since the GL calls need it current, and the ASSERT lines end the test early if the
// context or the framebuffer is unusable. Four distinct steps of colour, with red and alpha exact
// and green and blue within 1, would also reveal swapped channels such as BGRA. The GL objects are
// deleted before gl goes out of scope, while its context is still current.
TEST(GLSmoke, ClearsAndReadsBackA4x4Framebuffer)
{
    HueloomTest::TestGLContext gl;
    ASSERT_TRUE(gl.isValid()) << "no OpenGL 3.2 core context";
    QOpenGLExtraFunctions *f = gl.context()->extraFunctions();

    GLuint fbo = 0, rbo = 0;
    f->glGenFramebuffers(1, &fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    f->glGenRenderbuffers(1, &rbo);
    f->glBindRenderbuffer(GL_RENDERBUFFER, rbo);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
    ASSERT_EQ(f->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    f->glViewport(0, 0, 4, 4);
    f->glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);

    std::array<std::uint8_t, 4 * 4 * 4> pixels{};
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));

    // 0.5 and 0.25 quantise to 127/128 and 63/64 depending on the rounding rule.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pixels[i * 4 + 0], 255) << "pixel " << i;
        EXPECT_NEAR(pixels[i * 4 + 1], 128, 1) << "pixel " << i;
        EXPECT_NEAR(pixels[i * 4 + 2], 64, 1) << "pixel " << i;
        EXPECT_EQ(pixels[i * 4 + 3], 255) << "pixel " << i;
    }

    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glDeleteRenderbuffers(1, &rbo);
    f->glDeleteFramebuffers(1, &fbo);
}
