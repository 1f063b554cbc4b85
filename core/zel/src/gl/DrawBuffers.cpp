/*
 * Issues the GL draw calls for one vertex array with an optional index buffer, and adds up draw
 * statistics across instances. The setters fill in geometry and counts, then bind() or rebind()
 * must run, because the draw methods refuse a vertex array that is not bound. draw() takes the
 * command list when there is one, otherwise a plain array draw without an index buffer, otherwise
 * a single indexed draw. The command list is held as raw records for the uniform buffer and as
 * split tables for the draw loop, and setDrawElementsIndirectCommands() refreshes both together.
 */
#include "gl/DrawBuffers.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"

#include <QByteArray>

#include <cstring>

namespace Oberline {
namespace Zel {

// The totals are shared by all instances and grow until the matching getAndReset method reads
// them.
quint64 DrawBuffers::_totalDrawCalls = 0;
quint64 DrawBuffers::_totalDrawBatches = 0;
quint64 DrawBuffers::_totalDrawIndices = 0;

namespace {

int s_numAlive = 0;

} // namespace

DrawBuffers::DrawBuffers(QObject *parent)
    : QObject(parent)
{
    ++s_numAlive;
}

DrawBuffers::~DrawBuffers()
{
    --s_numAlive;
}

void DrawBuffers::setVAO(QSharedPointer<VertexArrayObject> vao)
{
    // To swap the vertex array without tripping this check, call clear() first.
    ZEL_CHECK(true == this->_vao.isNull(), "Vertex Array Object is already set");
    _vao = vao;
}

void DrawBuffers::setPrimitiveType(unsigned primitiveType)
{
    ZEL_CHECK(GL_QUADS != primitiveType, "GL_QUADS is not allowed");
    _primitiveType = primitiveType;
}

// Set the index type here before passing a command list: setDrawElementsIndirectCommands() turns
// index positions into byte offsets with the type known at that moment, and a later change does
// not recompute them.
void DrawBuffers::setIndexedDraw(QSharedPointer<BufferObject> indexBuffer, int indexCount, unsigned indexType)
{
    _boIndex = indexBuffer;
    _indexCount = indexCount;
    _indexType = indexType;
}

void DrawBuffers::clear()
{
    _vao.reset();
    _boIndex.reset();
}

// The vertex array goes first because GL stores the element array binding inside the bound vertex
// array.
bool DrawBuffers::bind()
{
    if (!ZEL_CHECK(!this->_vao.isNull(), "Vertex Array Object is NULL on bind"))
        return false;
    if (!_vao->bind())
        return false;
    if (_boIndex && !_boIndex->bind()) {
        // Undo the first half, so a failed bind does not leave the vertex array bound alone.
        _vao->unbind();
        return false;
    }
    return true;
}

bool DrawBuffers::unbind()
{
    if (_boIndex)
        _boIndex->unbind();
    if (_vao)
        _vao->unbind();
    return true;
}

// Moves the binding straight from another DrawBuffers to this one. Passing this object is a no-op,
// and passing null falls back to a full bind().
bool DrawBuffers::rebind(DrawBuffers *drawBuffersBound)
{
    if (!ZEL_CHECK(!this->_vao.isNull(), "Vertex Array Object is NULL on rebind"))
        return false;
    if (drawBuffersBound == this)
        return true;
    if (!drawBuffersBound)
        return bind();
    if (!ZEL_CHECK(!drawBuffersBound->_vao.isNull(), "Vertex Array Object is NULL on rebind"))
        return false;
    bool changed = false;
    if (!_vao->rebind(drawBuffersBound->_vao.data(), changed))
        return false;
    bool success = true;
    // The flag from the vertex array step becomes the force argument. The element array binding
    // belongs to the vertex array, so after a switch even the same index buffer may be missing
    // from the new one.
    if (_boIndex)
        success = _boIndex->rebind(drawBuffersBound->_boIndex.data(), changed);
    else if (drawBuffersBound->_boIndex)
        success = drawBuffersBound->_boIndex->unbind();
    if (success)
        return true;
    // The previous vertex array has already been replaced by now, so release ours instead of
    // staying half bound.
    _vao->unbind();
    return false;
}

bool DrawBuffers::draw()
{
    return draw(nullptr, nullptr);
}

bool DrawBuffers::draw(ShaderProgram *program)
{
    return draw(program, nullptr);
}

bool DrawBuffers::draw(ShaderProgram *program, const QVector<int> *selection)
{
    if (!ZEL_CHECK(!this->_vao.isNull(), "Vertex Array Object is NULL on draw"))
        return false;
    if (!ZEL_CHECK(true == this->_vao->isBound(), "Vertex Array Object is not bound on draw"))
        return false;
    // All bits set marks an unset type, since 0 is a real one (GL_POINTS).
    if (!ZEL_CHECK(GLenum(-1) != this->_primitiveType, "Primitive type is not setup on draw"))
        return false;

    // -1 means the shader has no u_DrawID, and writeDrawID then does nothing.
    int location = -1;
    if (program) {
        location = program->getUniformLocationNameID();
    } else {
        // Without a program argument, ask GL which program is current so that its u_DrawID is
        // still written. 0 means none is in use.
        GLint current = 0;
        zgl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (current != 0)
            location = zgl::glGetUniformLocation(GLuint(current), "u_DrawID");
    }
    auto writeDrawID = [&](int id) {
        if (location < 0)
            return;
        if (program)
            program->setUniform(location, static_cast<unsigned int>(id));
        else
            zgl::glUniform1ui(location, GLuint(id));
    };

    // With a selection only the listed commands are drawn, in the selection's order. An empty
    // selection draws nothing and still succeeds.
    if (_commandsCount != 0) {
        const int n = selection ? selection->size() : _commandsCount;
        for (int i = 0; i < n; ++i) {
            const int c = selection ? selection->at(i) : i;
            // A selection comes from callers: an index outside the list would read
            // past the per-command tables.
            if (!ZEL_CHECK(c >= 0 && c < _commandsCount, "Command %d is outside the %d commands on draw", c,
                           _commandsCount))
                continue;
            // The ID follows the command's index, not the loop position: with base 10, selection
            // {2, 5} writes 12 and 15.
            writeDrawID(_drawIDBase + c);
            zgl::glDrawElementsBaseVertex(_primitiveType, _commandCounts[c], _indexType,
                                          reinterpret_cast<const void *>(std::uintptr_t(_commandOffsets[c])),
                                          _commandBaseVertices[c]);
            _totalDrawIndices += quint64(_commandCounts[c]);
        }
        _totalDrawCalls += quint64(n);
        _totalDrawBatches += quint64(n);
        return true;
    }

    if (!_boIndex) {
        if (!ZEL_CHECK(0 != this->_vertexCount, "Vertex count is not setup on draw"))
            return false;
        writeDrawID(_drawIDBase);
        zgl::glDrawArrays(_primitiveType, 0, GLsizei(_vertexCount));
        _totalDrawCalls += 1;
        _totalDrawBatches += 1;
        return true;
    }

    // 0 stands for unset here, as GL's index type enums are nonzero.
    if (!ZEL_CHECK(0 != this->_indexType, "Index type is not setup on draw"))
        return false;
    if (!ZEL_CHECK(0 != this->_indexCount, "Index count is not setup on draw"))
        return false;
    writeDrawID(_drawIDBase);
    // The index buffer offset is in bytes. It and the base vertex apply to this single draw only;
    // commands carry their own.
    const void *offset = reinterpret_cast<const void *>(std::uintptr_t(_indexBufferOffset));
    if (_baseVertex != 0)
        zgl::glDrawElementsBaseVertex(_primitiveType, _indexCount, _indexType, offset, _baseVertex);
    else
        zgl::glDrawElements(_primitiveType, _indexCount, _indexType, offset);
    _totalDrawCalls += 1;
    _totalDrawBatches += 1;
    _totalDrawIndices += quint64(_indexCount);
    return true;
}

bool DrawBuffers::drawInstanced(int instances)
{
    if (!ZEL_CHECK(!this->_vao.isNull(), "Vertex Array Object is NULL on draw"))
        return false;
    if (!ZEL_CHECK(true == this->_vao->isBound(), "Vertex Array Object is not bound on draw"))
        return false;
    if (!ZEL_CHECK(GLenum(-1) != this->_primitiveType, "Primitive type is not setup on draw"))
        return false;
    if (_boIndex) {
        if (!ZEL_CHECK(0 != this->_indexType, "Index type is not setup on draw"))
            return false;
        if (!ZEL_CHECK(0 != this->_indexCount, "Index count is not setup on draw"))
            return false;
        // The null offset starts at the first index of the bound buffer, and the command list
        // plays no part.
        zgl::glDrawElementsInstanced(_primitiveType, _indexCount, _indexType, nullptr, instances);
        return true;
    }
    if (!ZEL_CHECK(0 != this->_vertexCount, "Vertex count is not setup on draw"))
        return false;
    zgl::glDrawArraysInstanced(_primitiveType, 0, GLsizei(_vertexCount), instances);
    return true;
}

void DrawBuffers::setDrawElementsIndirectCommands(const DrawElementsIndirectCommand *commands, int count)
{
    // Null or negative input counts as an empty list, which sends draw() back to its single-draw
    // paths.
    if (!commands || count < 0)
        count = 0;
    _commandsCount = count;
    _commands.resize(count);
    if (count > 0)
        std::memcpy(_commands.data(), commands, sizeof(DrawElementsIndirectCommand) * size_t(count));
    const qint64 indexSize = count > 0 ? bytesFromInternalFormat(_indexType) : 0;
    _commandCounts.resize(count);
    _commandOffsets.resize(count);
    _commandBaseVertices.resize(count);
    for (int i = 0; i < count; ++i) {
        _commandCounts[i] = int(commands[i].count);
        // GL wants bytes, so with 2-byte indices firstIndex 300 becomes 600. Widening before the
        // multiplication keeps large offsets from wrapping: 1500000000 with 4-byte indices gives
        // 6000000000.
        _commandOffsets[i] = qint64(commands[i].firstIndex) * indexSize;
        _commandBaseVertices[i] = commands[i].baseVertex;
    }
    // Shaders read the commands from the uniform buffer: it must follow the list.
    if (_commandsUniform)
        uploadCommands();
}

void DrawBuffers::uploadCommands()
{
    QSharedPointer<BufferObject> buffer = _commandsUniform ? _commandsUniform->bufferObject() : nullptr;
    if (!buffer)
        return;
    // At least the elements the shader block declares, so all of it is backed;
    // more when the list is longer.
    const int records = qMax(_commandsCount, int(ShaderCommandCapacity));
    // Each 20-byte command sits at the start of a 32-byte element, and the other 12 bytes stay
    // zero. Three commands still give 100 elements, or 3200 bytes, with the third command at byte
    // 64.
    QByteArray data(records * CommandRecordBytes, '\0');
    for (int i = 0; i < _commandsCount; ++i)
        std::memcpy(data.data() + i * CommandRecordBytes, &_commands[i], sizeof(DrawElementsIndirectCommand));
    AutoBinder binder(buffer.data());
    buffer->uploadArbitraryData(data.constData(), records, GL_STATIC_DRAW, CommandRecordBytes);
}

// Created on first request and then kept, so later list changes reach the same uniform buffer.
// Without a current context it returns null and caches nothing, which lets a later call try again.
QSharedPointer<UniformBufferObject> DrawBuffers::getDrawElementsIndirectCommandsUniformBufferObject()
{
    if (_commandsUniform)
        return _commandsUniform;
    QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
    if (!device)
        return QSharedPointer<UniformBufferObject>();
    QSharedPointer<BufferObject> buffer = device->newBuffer();
    buffer->setTarget(GL_UNIFORM_BUFFER);
    _commandsUniform = device->newUniformBuffer(QStringLiteral("u_DrawElementsIndirectCommandsUniform"), buffer);
    // This must follow the assignment above, because uploadCommands() finds its buffer through
    // _commandsUniform.
    uploadCommands();
    return _commandsUniform;
}

unsigned long long DrawBuffers::memoryEstimateCPU() const
{
    // 20 bytes per record, 8 per offset and 4 per count, so ten commands add 320 bytes.
    return sizeof(DrawBuffers) + (_vao ? _vao->memoryEstimateCPU() : 0) + (_boIndex ? _boIndex->memoryEstimateCPU() : 0)
           + 20ull * unsigned(_commands.size()) + 8ull * unsigned(_commandOffsets.size())
           + 4ull * unsigned(_commandCounts.size());
}

unsigned long long DrawBuffers::memoryEstimateGPU() const
{
    return (_vao ? _vao->memoryEstimateGPU() : 0) + (_boIndex ? _boIndex->memoryEstimateGPU() : 0);
}

// Reading also starts a new measuring interval: each call returns what was added since the
// previous one. The two getters below work the same way.
quint64 DrawBuffers::getAndResetTotalDrawCalls()
{
    const quint64 value = _totalDrawCalls;
    _totalDrawCalls = 0;
    return value;
}

quint64 DrawBuffers::getAndResetTotalDrawBatches()
{
    const quint64 value = _totalDrawBatches;
    _totalDrawBatches = 0;
    return value;
}

quint64 DrawBuffers::getAndResetTotalDrawIndices()
{
    const quint64 value = _totalDrawIndices;
    _totalDrawIndices = 0;
    return value;
}

int DrawBuffers::NumAlive()
{
    return s_numAlive;
}

} // namespace Zel
} // namespace Oberline
