/*
 * Collects cubes and quads as small records and turns them into one indexed triangle bundle on the
 * GPU. Adding a shape or changing the indirect flag only marks the pass dirty; the next start()
 * sees the mark, lets rebuild() scale, move and append the unit shapes to common arrays, and
 * publishes the bundle on the geometry port. GPU objects are therefore made only while a frame
 * starts, where an OpenGL context has to be current. The pass keeps the bundle and the port
 * carries a plain pointer to it.
 */
#include "renderpasses/PrimitiveBuilderRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PortValues.h"

namespace Oberline {
namespace Zel {

namespace {

const QString kGeometry = QStringLiteral("Zel_ZelDrawBuffers*_Geometry");

struct UnitVertex
{
    float position[3];
    float texCoord[2];
    float normal[3];
};

// Six faces of six unshared vertices, corners c0, c1, c2, c1, c2, c3.
QVector<UnitVertex> unitCube()
{
    // In each row c1 and c2 lie on a diagonal of the face, which becomes the edge its two
    // triangles share.
    const float corners[6][4][3] = {
        {{-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}},
        {{-.5f, -.5f, .5f}, {-.5f, .5f, .5f}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}},
        {{-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, -.5f, .5f}, {-.5f, .5f, .5f}},
        {{.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}},
        {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {-.5f, -.5f, .5f}, {.5f, -.5f, .5f}},
        {{-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, .5f}, {.5f, .5f, .5f}},
    };
    // Row f belongs to face f of the corners above, so the two tables must keep the same order.
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const int order[6] = {0, 1, 2, 1, 2, 3};
    QVector<UnitVertex> vertices;
    vertices.reserve(36);
    for (int f = 0; f < 6; ++f) {
        // Face f takes texture coordinates from f to f + 1: on face 2, c0 gets (3, 3) and c3 gets
        // (2, 2). With a repeating texture each face shows one full tile.
        const float lo = float(f), hi = float(f + 1);
        const float coords[4][2] = {{hi, hi}, {hi, lo}, {lo, hi}, {lo, lo}};
        for (int c : order) {
            UnitVertex v{};
            for (int k = 0; k < 3; ++k) {
                v.position[k] = corners[f][c][k];
                v.normal[k] = normals[f][k];
            }
            v.texCoord[0] = coords[c][0];
            v.texCoord[1] = coords[c][1];
            vertices.append(v);
        }
    }
    return vertices;
}

// The corners sit at -1 and 1, not at half a unit as on the cube, so the same size gives a quad
// twice as wide: size 2 spans -2 to 2 here and -1 to 1 for a cube.
QVector<UnitVertex> unitQuad()
{
    return {{{-1, -1, 0}, {0, 0}, {0, 0, -1}},
            {{-1, 1, 0}, {0, 1}, {0, 0, -1}},
            {{1, -1, 0}, {1, 0}, {0, 0, -1}},
            {{1, 1, 0}, {1, 1}, {0, 0, -1}}};
}

} // namespace

PrimitiveBuilderRenderPass::PrimitiveBuilderRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    registerPortMetaTypes();
    addOutput(kGeometry);
}

void PrimitiveBuilderRenderPass::addCube(float size, const QVector3D &centre)
{
    _primitives.append(Primitive{0, size, centre});
    _dirty = true;
}

void PrimitiveBuilderRenderPass::addQuad(float size, const QVector3D &centre)
{
    _primitives.append(Primitive{1, size, centre});
    _dirty = true;
}

void PrimitiveBuilderRenderPass::setUseIndirectDrawCommands(bool use)
{
    _useIndirectDrawCommands = use;
    _dirty = true;
}

// Lays all shapes end to end in one set of arrays. A cube followed by a quad gives 36 + 4 = 40
// vertices and 36 + 6 = 42 indices; the quad's indices become 36, 37, 38, 37, 38, 39 and its
// command starts at index 36 with a count of 6.
void PrimitiveBuilderRenderPass::rebuild()
{
    _dirty = false;
    _built = true;
    _drawBuffers.reset();

    // The unit shapes are built on first use and then shared by every pass of this type.
    static const QVector<UnitVertex> cube = unitCube();
    static const QVector<UnitVertex> quad = unitQuad();
    // The cube's vertices are already unrolled into triangles, so its indices simply count from 0
    // to 35.
    static const QVector<unsigned> cubeIndices = [] {
        QVector<unsigned> indices;
        for (unsigned i = 0; i < 36; ++i)
            indices.append(i);
        return indices;
    }();
    static const QVector<unsigned> quadIndices = {0, 1, 2, 1, 2, 3};

    int vertexTotal = 0;
    int indexTotal = 0;
    for (const Primitive &p : qAsConst(_primitives)) {
        vertexTotal += p.kind == 0 ? cube.size() : quad.size();
        indexTotal += p.kind == 0 ? cubeIndices.size() : quadIndices.size();
    }
    QVector<float> positions, texCoords, normals;
    QVector<unsigned> indices;
    QVector<DrawElementsIndirectCommand> commands;
    positions.reserve(vertexTotal * 3);
    texCoords.reserve(vertexTotal * 2);
    normals.reserve(vertexTotal * 3);
    indices.reserve(indexTotal);
    commands.reserve(_primitives.size());

    unsigned vertexCount = 0;
    unsigned indexCount = 0;
    for (const Primitive &p : qAsConst(_primitives)) {
        const QVector<UnitVertex> &shape = p.kind == 0 ? cube : quad;
        const QVector<unsigned> &local = p.kind == 0 ? cubeIndices : quadIndices;
        if (_useIndirectDrawCommands) {
            DrawElementsIndirectCommand command;
            command.count = unsigned(local.size());
            command.instanceCount = 1;
            command.firstIndex = indexCount;
            // The indices appended below already include the vertex offset; a base vertex here
            // would shift them a second time.
            command.baseVertex = 0;
            command.baseInstance = 0;
            commands.append(command);
        }
        for (const UnitVertex &v : shape) {
            for (int k = 0; k < 3; ++k) {
                positions.append(p.size * v.position[k] + p.centre[k]);
                normals.append(v.normal[k]);
            }
            texCoords.append(v.texCoord[0]);
            texCoords.append(v.texCoord[1]);
        }
        for (unsigned i : local)
            indices.append(i + vertexCount);
        // Advanced only after the indices were written, so that they point at this shape's own
        // first vertex.
        vertexCount += unsigned(shape.size());
        indexCount += unsigned(local.size());
    }

    QSharedPointer<OpenGLDeviceContext> context = OpenGLDeviceContext::current();
    _drawBuffers = new DrawBuffers(nullptr);
    QSharedPointer<VertexArrayObject> vao = context->newVAO();
    _drawBuffers->setVAO(vao);
    QSharedPointer<BufferObject> indexBuffer = context->newBuffer();
    indexBuffer->setTarget(GL_ELEMENT_ARRAY_BUFFER);
    _drawBuffers->setIndexedDraw(indexBuffer, indices.size(), GL_UNSIGNED_INT);
    // Holds references to the local arrays, so the table is usable only within this call.
    const struct
    {
        const char *name;
        const QVector<float> &data;
        int components;
    } arrays[] = {{"va_Vertex", positions, 3}, {"va_TexCoord", texCoords, 2}, {"va_Normal", normals, 3}};
    QSharedPointer<BufferObject> buffers[3];
    for (int a = 0; a < 3; ++a) {
        buffers[a] = context->newBuffer();
        buffers[a]->setTarget(GL_ARRAY_BUFFER);
        vao->registerBO(QString::fromLatin1(arrays[a].name), buffers[a], arrays[a].components, GL_FLOAT);
    }
    {
        AutoBinder binder(indexBuffer.data());
        indexBuffer->uploadGLuintData(indices.constData(), indices.size(), GL_STATIC_DRAW);
    }
    for (int a = 0; a < 3; ++a) {
        AutoBinder binder(buffers[a].data());
        buffers[a]->upload(arrays[a].data, GL_STATIC_DRAW);
    }
    _drawBuffers->setPrimitiveType(GL_TRIANGLES);
    if (_useIndirectDrawCommands)
        _drawBuffers->setDrawElementsIndirectCommands(commands.constData(), commands.size());
}

// Until a shape is added or the indirect flag is set nothing is built, and the port carries a null
// pointer.
void PrimitiveBuilderRenderPass::start(RenderCallbacks *)
{
    const int output = findOutput(kGeometry);
    if (_dirty || (_built && !_drawBuffers))
        rebuild();
    // Published as a QObject pointer, the second form portDrawBuffers() accepts.
    if (output != kNoPort)
        _outputs[output].value = QVariant::fromValue(static_cast<QObject *>(_drawBuffers.get()));
}

} // namespace Zel
} // namespace Oberline
