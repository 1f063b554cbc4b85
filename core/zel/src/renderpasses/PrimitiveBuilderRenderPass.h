#pragma once

#include "core/RenderPassHelper.h"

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
    PrimitiveBuilderRenderPass(const PrimitiveBuilderRenderPass &other);
    PrimitiveBuilderRenderPass &operator=(const PrimitiveBuilderRenderPass &other);
    ~PrimitiveBuilderRenderPass() override;

    void addCube(float size, const QVector3D &centre);
    void addQuad(float size, const QVector3D &centre);
    void setUseIndirectDrawCommands(bool use);

    void start(RenderCallbacks *callbacks) override;

private:
    void rebuild();

    DrawBuffers *_drawBuffers = nullptr;
    QVector<Primitive> _primitives;
    bool _dirty = false;
    bool _useIndirectDrawCommands = true;
};

} // namespace Zel
} // namespace Oberline
