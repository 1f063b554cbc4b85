/*
 * Shifts the projection matrix by a fraction of a pixel, so that successive frames sample
 * different points. start compares the view with the one it stored, restarts the frame count on a
 * difference, picks an offset by mode and publishes the shifted matrix with the table index, or -1
 * when the table is not used.
 */
#include "renderpasses/CameraJitterPass.h"

#include "renderpasses/PortValues.h"

#include <cstdlib>

namespace Oberline {
namespace Zel {

namespace {

// These values index _inputs, so they must follow the order of the addInput calls.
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
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    bool reset = portBool(_inputs[ResetTemporal].value);
    const int mode = portInt(_inputs[JitterMode].value);

    // The comparison uses the incoming projection, not the jittered result, so the jitter itself
    // never triggers a restart.
    if (reset || view.projection != _projection || view.camera != _camera || view.width != _width
        || view.height != _height) {
        _projection = view.projection;
        _camera = view.camera;
        _width = view.width;
        _height = view.height;
        _frame = 0;
        reset = true;
    }
    const int n = ++_frame;
    // Mode 1 is random on frames 4 to 33 and unshifted before and after; modes other than 0, 1 and
    // 2 stay random without an end.
    const int effective = (mode == 1 && !reset && n >= 34) ? 0 : mode;

    QVector2D offset;
    if (effective == 0) {
        _index = -1;
    } else if (effective == 2) {
        // Runs 0, 1, 0, 1 from a start of -1; a restart does not reset it.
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
    if (view.width > 0 && view.height > 0)
        jitter.translate(2.0f * offset.x() / float(view.width), 2.0f * offset.y() / float(view.height), 0.0f);
    // Normalized device coordinates span 2 units, so 0.25 pixel at width 800 is a shift of
    // 0.000625. Multiplying from the left applies it after projection, equally at every depth.
    _outputs[0].value = jitter * view.projection;
    _outputs[1].value = _index;
}

} // namespace Zel
} // namespace Oberline
