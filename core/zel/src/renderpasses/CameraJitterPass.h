#pragma once

#include "core/RenderPassHelper.h"

#include <QMatrix4x4>
#include <QVector2D>
#include <QVector>

namespace Oberline {
namespace Zel {

// Offsets the projection by a sub-pixel jitter that changes from frame to frame
// (none, random for 30 frames, or the two-entry table) and reports the table
// entry used. Draws nothing; restarts when the view or the size changes.
class CameraJitterPass : public RenderPassHelper
{
public:
    CameraJitterPass();
    ~CameraJitterPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    QMatrix4x4 _projection;
    QMatrix4x4 _camera;
    int _width = 0;
    int _height = 0;
    int _frame = 0;
    int _index = -1;
    QVector<QVector2D> _table;
};

} // namespace Zel
} // namespace Oberline
