#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QVector3D>
#include <QVector>

namespace Oberline {
namespace Zel {

class DrawBuffers;

// A source pass: axis-aligned cubes and flat quads, by size and centre, built into
// one indexed triangle bundle with positions, texture coordinates and normals, and
// optionally one indirect draw command per primitive.
class PrimitiveBuilderRenderPass : public RenderPassHelper
{
public:
    struct Primitive
    {
        qint32 kind = 0; // 0 cube, 1 quad
        float size = 1.0f;
        QVector3D centre;
    };

    PrimitiveBuilderRenderPass();

    void addCube(float size, const QVector3D &centre);
    void addQuad(float size, const QVector3D &centre);
    void setUseIndirectDrawCommands(bool use);

    void start(RenderCallbacks *callbacks) override;

private:
    void rebuild();

    PassOwned<DrawBuffers> _drawBuffers;
    QVector<Primitive> _primitives;
    bool _dirty = false;
    // A copy of a pass that built its bundle builds its own on its first frame.
    bool _built = false;
    bool _useIndirectDrawCommands = true;
};

} // namespace Zel
} // namespace Oberline
