#pragma once

#include <QObject>
#include <QPointer>

class QOpenGLContext;
class QSurface;

namespace OpenGL {

// Makes a context current for the guard's lifetime (by default the calling
// thread's own) and restores what was current before. Used only on the thread
// that made it.
class ScopedGLContext : public QObject
{
    Q_OBJECT

public:
    explicit ScopedGLContext(QOpenGLContext *context = nullptr);
    ~ScopedGLContext() override;

private slots:
    void savedContextAboutToBeDestroyed();

private:
    void enterContext();
    void exitContext();

    // Guarded: a context lost while the guard lives is not touched again.
    QPointer<QOpenGLContext> context;
    QOpenGLContext *savedContext = nullptr;
    QSurface *savedSurface = nullptr;
};

} // namespace OpenGL
