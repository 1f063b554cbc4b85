#pragma once

#include <QGLWidget>

namespace Oberline {
namespace Zel {

// A GL widget on a 3.2 core-profile context. It draws nothing itself: its
// owner or a subclass makes the context current and renders.
class GLWidget : public QGLWidget
{
    Q_OBJECT

public:
    explicit GLWidget(QWidget *parent = nullptr, const QGLWidget *shareWidget = nullptr);
    // The context is created with `format` as it stands.
    GLWidget(const QGLFormat &format, QWidget *parent = nullptr, const QGLWidget *shareWidget = nullptr);

signals:
    // For owners: asks for another frame.
    void requestRerender();
};

} // namespace Zel
} // namespace Oberline
