#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <memory>

namespace HueloomTest {

// A current 3.2 core context on an offscreen surface for the lifetime of the object.
class TestGLContext
{
public:
    // Shares textures and buffers with shareWith when one is given.
    explicit TestGLContext(QOpenGLContext *shareWith = nullptr);
    ~TestGLContext();

    bool isValid() const { return m_valid; }
    // Makes the context current again after another one was.
    bool makeCurrent() { return m_valid && m_context->makeCurrent(m_surface.get()); }
    QOpenGLContext *context() const { return m_context.get(); }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    bool m_valid = false;
};

} // namespace HueloomTest
