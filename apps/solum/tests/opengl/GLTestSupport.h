#pragma once

// One context provider (and so one share group) for the whole test run:
// built-in shaders and static textures live as long as the process, so the
// share group that holds them must too.

#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace GLTest {

// Enters the calling thread's default context for each test; fails the test
// when there is no usable 3.2 context.
class GLFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QOpenGLFunctions_3_2_Core *gl() const { return OpenGL::glFunctions(); }

    std::unique_ptr<OpenGL::ScopedGLContext> scope;
};

// A 32-bit ARGB image whose every pixel differs from its neighbours.
QImage patternImage(int width, int height);

// Count of pixels whose channels differ by more than tolerance.
int differingPixels(const QImage &expected, const QImage &actual, int tolerance = 0);

// The folder the test settings live in.
QString settingsFolder();

} // namespace GLTest
