#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <memory>

namespace HueloomTest {

// A current 3.2 core context on an offscreen surface for the lifetime of the object.
class TestGLContext
{
public:
    TestGLContext();
    ~TestGLContext();

    bool isValid() const { return m_valid; }
    QOpenGLContext *context() const { return m_context.get(); }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    bool m_valid = false;
};

} // namespace HueloomTest
