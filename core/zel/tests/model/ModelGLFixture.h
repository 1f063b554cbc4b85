#pragma once

// A current 3.2 core context shared by every GL test of the run.
#include "TestGLContext.h"

#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"

#include <gtest/gtest.h>

class ModelGLFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static HueloomTest::TestGLContext *context = new HueloomTest::TestGLContext;
        ASSERT_TRUE(context->isValid()) << "no OpenGL 3.2 core context";
        ASSERT_TRUE(initializeGLFunctions());
        while (zgl::glGetError() != GL_NO_ERROR) { }
    }
};
