#pragma once

#include "gl/Bindable.h"

#include <QObject>
#include <QSharedPointer>
#include <QVector>

#include <cstdint>

namespace Oberline {
namespace Zel {

class BufferObject;
class ShaderProgram;
class UniformBufferObject;
class VertexArrayObject;

// One sub-mesh of an index buffer, laid out as GL's indirect element-draw record.
struct DrawElementsIndirectCommand
{
    std::uint32_t count = 0;
    std::uint32_t instanceCount = 0;
    std::uint32_t firstIndex = 0;
    std::int32_t baseVertex = 0;
    std::uint32_t baseInstance = 0;
};
static_assert(sizeof(DrawElementsIndirectCommand) == 20, "the GPU record has five 32-bit fields");

// Everything one draw needs besides the program: a vertex array, an optional
// index buffer, the primitive type and counts, and optionally a list of
// sub-mesh commands. draw() writes u_DrawID per sub-mesh.
class DrawBuffers : public QObject, public Bindable
{
    Q_OBJECT
    Q_INTERFACES(Oberline::Zel::Bindable)

public:
    // Records in the command uniform buffer: std140 elements of 32 bytes.
    static constexpr int CommandRecordBytes = 32;
    // Elements the shader include declares by default; the buffer always backs
    // at least this many so the whole block is defined.
    static constexpr int ShaderCommandCapacity = 100;

    explicit DrawBuffers(QObject *parent = nullptr);
    ~DrawBuffers() override;

    void setVAO(QSharedPointer<VertexArrayObject> vao);
    QSharedPointer<VertexArrayObject> VAO() const { return _vao; }
    void setPrimitiveType(unsigned primitiveType);
    void setVertexCount(unsigned int count) { _vertexCount = count; }
    void setIndexedDraw(QSharedPointer<BufferObject> indexBuffer, int indexCount, unsigned indexType);
    void setIndexBufferOffset(quint64 bytes) { _indexBufferOffset = bytes; }
    void setBaseVertex(int baseVertex) { _baseVertex = baseVertex; }
    void setDrawIDBase(int base) { _drawIDBase = base; }
    QSharedPointer<BufferObject> indexBO() const { return _boIndex; }
    int numVerts() const { return int(_vertexCount); }
    int numIndexes() const { return _indexCount; }
    unsigned indexType() const { return _indexType; }
    int numDrawCommands() const { return _commandsCount; }
    void clear();

    bool bind() override;
    bool unbind() override;
    bool rebind(DrawBuffers *drawBuffersBound);

    bool draw();
    bool draw(ShaderProgram *program);
    bool draw(ShaderProgram *program, const QVector<int> *selection);
    bool drawInstanced(int instances);

    void setDrawElementsIndirectCommands(const DrawElementsIndirectCommand *commands, int count);
    QSharedPointer<UniformBufferObject> getDrawElementsIndirectCommandsUniformBufferObject();

    unsigned long long memoryEstimateCPU() const;
    unsigned long long memoryEstimateGPU() const;

    static quint64 getAndResetTotalDrawCalls();
    static quint64 getAndResetTotalDrawBatches();
    static quint64 getAndResetTotalDrawIndices();
    static int NumAlive();

private:
    void uploadCommands();

    unsigned _primitiveType = 0xFFFFFFFFu;
    unsigned _indexType = 0;
    int _indexCount = 0;
    unsigned int _vertexCount = 0;
    quint64 _indexBufferOffset = 0;
    int _baseVertex = 0;
    int _drawIDBase = 0;
    QSharedPointer<VertexArrayObject> _vao;
    QSharedPointer<BufferObject> _boIndex;
    QSharedPointer<UniformBufferObject> _commandsUniform;
    QVector<DrawElementsIndirectCommand> _commands;
    int _commandsCount = 0;
    QVector<int> _commandCounts;
    QVector<qint64> _commandOffsets;
    QVector<int> _commandBaseVertices;

    static quint64 _totalDrawCalls;
    static quint64 _totalDrawBatches;
    static quint64 _totalDrawIndices;
};

} // namespace Zel
} // namespace Oberline
