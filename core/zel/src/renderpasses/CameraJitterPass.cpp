#include "renderpasses/CameraJitterPass.h"

#include "renderpasses/PortValues.h"

#include <cstdlib>

namespace Oberline {
namespace Zel {

namespace {

enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    ResetTemporal,
    JitterMode
};

// A value in [-0.5, 0.5]: rand() spans 0 to RAND_MAX, which is not 32767 everywhere.
float randomOffset()
{
    return float(double(std::rand()) / double(RAND_MAX) - 0.5);
}

} // namespace

CameraJitterPass::CameraJitterPass()
    : _table({QVector2D(0.25f, -0.25f), QVector2D(-0.25f, 0.25f)})
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_bool_ResetTemporal"), QVariant(true));
    addInput(QStringLiteral("Zel_int_JitterMode"), QVariant(2));
    addOutput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"));
    addOutput(QStringLiteral("Zel_int_JitterIndex"));
}

CameraJitterPass::~CameraJitterPass() = default;

void CameraJitterPass::start(RenderCallbacks *)
{
    const QRect viewport = portRect(_inputs[Viewport].value);
    const int width = viewport.right() - viewport.left() + 1;
    const int height = viewport.bottom() - viewport.top() + 1;
    const QMatrix4x4 projection = portMatrix(_inputs[ProjectionMatrix].value);
    const QMatrix4x4 camera = portMatrix(_inputs[CameraMatrix].value);
    bool reset = portBool(_inputs[ResetTemporal].value);
    const int mode = portInt(_inputs[JitterMode].value);

    if (reset || projection != _projection || camera != _camera || width != _width || height != _height) {
        _projection = projection;
        _camera = camera;
        _width = width;
        _height = height;
        _frame = 0;
        reset = true;
    }
    const int n = ++_frame;
    const int effective = (mode == 1 && !reset && n >= 34) ? 0 : mode;

    QVector2D offset;
    if (effective == 0) {
        _index = -1;
    } else if (effective == 2) {
        _index = (_index + 1) % 2;
        if (_index < 0)
            _index = 0;
        offset = _table.at(_index);
    } else {
        _index = -1;
        if (n >= 4) {
            offset.setY(randomOffset());
            offset.setX(randomOffset());
        }
    }

    QMatrix4x4 jitter;
    // A zero-size viewport has no pixels to move by.
    if (width > 0 && height > 0)
        jitter.translate(2.0f * offset.x() / float(width), 2.0f * offset.y() / float(height), 0.0f);
    _outputs[0].value = jitter * projection;
    _outputs[1].value = _index;
}

} // namespace Zel
} // namespace Oberline
