/*
 * Keeps a CPU-side table of named attribute buffers and applies it to a GL vertex array when a
 * program is about to draw. Registering or uploading only fills the table and the buffers; the
 * attribute pointers are set later by enableShaderProgramArrays, which needs this object to be
 * bound. _locations remembers which name each attribute index was last pointed at, so repeated
 * calls for the same program skip the GL work. Changing a table entry therefore has to clear the
 * matching slots.
 */
#include "gl/VertexArrayObject.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"

#include <cstdint>

namespace Oberline {
namespace Zel {

namespace {

int s_numAlive = 0;

} // namespace

VertexArrayObject::VertexArrayObject(QObject *parent)
    : QObject(parent)
{
    GLint maxAttributes = 0;
    // If the function is not loaded the limit stays 0 and _locations is empty. Attributes can
    // still be enabled then, but their pointers are set again on each call.
    if (zgl::glGetIntegerv)
        zgl::glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    _locations.resize(qMax(0, maxAttributes));
    ++s_numAlive;
}

VertexArrayObject::~VertexArrayObject()
{
    // destroy refuses to run while the object is bound, in which case the GL name survives and
    // both checks below report.
    destroy();
    --s_numAlive;
    ZEL_CHECK(false == this->_vaoBound, "Vertex Array Object is bound during class destructor");
    ZEL_CHECK(0u == this->_vao, "Vertex Array Object needs to be destroied before class destructor");
}

bool VertexArrayObject::isTypeSupported(unsigned type)
{
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_UNSIGNED_SHORT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_HALF_FLOAT:
        return true;
    default:
        return false;
    }
}

bool VertexArrayObject::create()
{
    if (!ZEL_CHECK(0u == this->_vao, "Vertex Array Object is not NULL on create"))
        return false;
    if (!ZEL_CHECK(false == this->_vaoBound, "Vertex Array Object is already bound on create"))
        return false;
    // Without the GL function _vao stays 0 although the result is true, which is why bind and
    // rebind test _vao rather than this result.
    if (zgl::glGenVertexArrays)
        zgl::glGenVertexArrays(1, &_vao);
    return true;
}

bool VertexArrayObject::destroy()
{
    if (!ZEL_CHECK(false == this->_vaoBound, "Vertex Array Object is already bound on destroy"))
        return false;
    if (_vao != 0) {
        if (zgl::glDeleteVertexArrays)
            zgl::glDeleteVertexArrays(1, &_vao);
        // Clearing the name makes a second destroy do nothing.
        _vao = 0;
    }
    return true;
}

bool VertexArrayObject::bind()
{
    if (_vao == 0)
        create();
    if (!ZEL_CHECK(0u != this->_vao, "Vertex Array Object is NULL on bind"))
        return false;
    // Binds do not nest: a second bind without an unbind between them is reported and refused.
    if (!ZEL_CHECK(false == this->_vaoBound, "Vertex Array Object is already bound on bind"))
        return false;
    zgl::glBindVertexArray(_vao);
    _vaoBound = true;
    return true;
}

bool VertexArrayObject::unbind()
{
    if (!ZEL_CHECK(0u != this->_vao, "Vertex Array Object is NULL on unbind"))
        return false;
    if (!ZEL_CHECK(true == this->_vaoBound, "Vertex Array Object is not bound on unbind"))
        return false;
    _vaoBound = false;
    // Binds 0 and does not restore a vertex array that was bound before.
    zgl::glBindVertexArray(0);
    return true;
}

// Switches directly from one vertex array to another, saving the bind to 0 between them. The bound
// state moves along, so afterwards the caller unbinds this object and not the previous one.
bool VertexArrayObject::rebind(VertexArrayObject *vertexArrayObjectBound, bool &flag)
{
    flag = false;
    if (vertexArrayObjectBound == this)
        return true;
    if (!vertexArrayObjectBound) {
        flag = true;
        return bind();
    }
    if (_vao == 0)
        create();
    if (!ZEL_CHECK(0u != this->_vao, "Vertex Array Object is NULL on rebind"))
        return false;
    if (!ZEL_CHECK(false == this->_vaoBound, "Vertex Array Object is already bound on rebind"))
        return false;
    if (!ZEL_CHECK(0u != vertexArrayObjectBound->_vao, "Vertex Array Object is NULL on rebind"))
        return false;
    if (!ZEL_CHECK(true == vertexArrayObjectBound->_vaoBound, "Vertex Array Object is not already bound on rebind"))
        return false;
    if (vertexArrayObjectBound->_vao != _vao) {
        flag = true;
        zgl::glBindVertexArray(_vao);
    }
    vertexArrayObjectBound->_vaoBound = false;
    _vaoBound = true;
    return true;
}

bool VertexArrayObject::isBound() const
{
    if (!ZEL_CHECK(0u != this->_vao, "Vertex Array Object is NULL on isBound"))
        return false;
    // This is the object's own record, not a GL query, so a direct glBindVertexArray elsewhere
    // goes unnoticed.
    return _vaoBound;
}

void VertexArrayObject::registerBO(const QString &name, QSharedPointer<BufferObject> bufferObj, int valuesPerVertex,
                                   unsigned type)
{
    // Stride 0 tells GL that the values are tightly packed.
    registerBO(name, bufferObj, valuesPerVertex, type, false, 0, 0);
}

void VertexArrayObject::registerBO(const QString &name, QSharedPointer<BufferObject> bufferObj, int valuesPerVertex,
                                   unsigned type, bool normalized, unsigned stride, unsigned offset)
{
    ZEL_CHECK(true == isTypeSupported(type), "Unsupported type 0x%X", type);
    AttributeData data;
    data._valuesPerVertex = valuesPerVertex;
    data._type = type;
    data._normalized = normalized;
    data._stride = stride;
    data._offset = offset;
    data._bufferObject = bufferObj;
    // Replaces an earlier record of the same name. The shared pointer keeps the buffer alive as
    // long as the record exists.
    _attributesData.insert(name, data);
    // Without this, enableArray would find the name in its slot and leave the attribute pointing
    // at the old buffer or layout.
    dirtyAttributeName(name);
}

bool VertexArrayObject::upload(const QString &name, QSharedPointer<BufferObject> bufferObj, int valuesPerVertex,
                               unsigned type)
{
    if (!ZEL_CHECK(!bufferObj.isNull(), "Must Supply a valid BO pointer"))
        return false;
    // Only records the buffer; its contents are left as they are.
    registerBO(name, bufferObj, valuesPerVertex, type);
    return true;
}

bool VertexArrayObject::upload(const QString &name, QSharedPointer<BufferObject> bufferObj, const float *data,
                               int valueCount, int valuesPerVertex, unsigned usage)
{
    if (bufferObj.isNull()) {
        reportAssertion(__FILE__, __LINE__, "NULL != bufferObj", "Must Supply a valid BO pointer");
        return false;
    }
    // A zero divisor would crash the check below.
    if (!ZEL_CHECK(valuesPerVertex > 0, "Values per vertex must be positive (%d)", valuesPerVertex))
        return false;
    // 12 values at 3 per vertex are 4 vertices and pass; 10 values leave a remainder of 1 and are
    // refused.
    if (!ZEL_CHECK(0 == (valueCount % valuesPerVertex), "Data size (%d) must be a multi of the values per vertex (%d)",
                   valueCount, valuesPerVertex))
        return false;
    // A failed bind returns before registerBO, so an earlier record under this name stays in
    // force.
    if (!bufferObj->bind()) {
        ZEL_LOG_CRITICAL("%s", "[ !! ] Failed to bind BO");
        return false;
    }
    bufferObj->upload(data, valueCount, usage);
    bufferObj->unbind();
    registerBO(name, bufferObj, valuesPerVertex, GL_FLOAT);
    return true;
}

bool VertexArrayObject::upload(const QString &name, QSharedPointer<BufferObject> bufferObj, const QVector<float> &data,
                               int valuesPerVertex, unsigned usage)
{
    return upload(name, bufferObj, data.constData(), data.size(), valuesPerVertex, usage);
}

bool VertexArrayObject::subUpload(const QString &attrName, const float *data, int valueCount, int valuesPerVertex,
                                  int offset)
{
    // Has to come first, since operator[] on the map would insert an empty record for an unknown
    // name.
    if (!ZEL_CHECK(_attributesData.contains(attrName), "Must Supply an existing BO attribute name"))
        return false;
    if (!ZEL_CHECK(_attributesData[attrName]._valuesPerVertex == valuesPerVertex,
                   "Values per vertex must match (Current %d != New %d)", _attributesData[attrName]._valuesPerVertex,
                   valuesPerVertex))
        return false;
    if (!ZEL_CHECK(valuesPerVertex > 0, "Values per vertex must be positive (%d)", valuesPerVertex))
        return false;
    if (!ZEL_CHECK(0 == (valueCount % valuesPerVertex), "Data size (%d) must be a multi of the values per vertex (%d)",
                   valueCount, valuesPerVertex))
        return false;
    QSharedPointer<BufferObject> buffer = _attributesData[attrName]._bufferObject;
    if (!buffer || !buffer->bind()) {
        ZEL_LOG_CRITICAL("%s", "[ !! ] Failed to bind BO");
        return false;
    }
    // Only contents change, not the buffer or its layout, so the attribute pointers stay valid and
    // no slot is cleared.
    buffer->subUpload(data, valueCount, offset);
    buffer->unbind();
    return true;
}

bool VertexArrayObject::subUpload(const QString &name, const QVector<float> &data, int valuesPerVertex, int offset)
{
    return subUpload(name, data.constData(), data.size(), valuesPerVertex, offset);
}

QSharedPointer<BufferObject> VertexArrayObject::bo(const QString &name) const
{
    auto it = _attributesData.constFind(name);
    if (it == _attributesData.constEnd())
        return QSharedPointer<BufferObject>();
    return it->_bufferObject;
}

void *VertexArrayObject::mapBO(const QString &name)
{
    QSharedPointer<BufferObject> buffer = bo(name);
    if (!buffer)
        return nullptr;
    AutoBinder binder(buffer.data());
    // A GL mapping belongs to the buffer, not to the binding, so the pointer stays usable after
    // the binder is gone. Call unmapBO before drawing from the buffer.
    return buffer->map(GL_READ_WRITE);
}

void VertexArrayObject::unmapBO(const QString &name)
{
    QSharedPointer<BufferObject> buffer = bo(name);
    if (!buffer)
        return;
    // glUnmapBuffer works on whatever is bound to the target, so the buffer has to be bound again.
    AutoBinder binder(buffer.data());
    if (buffer->target() != 0)
        zgl::glUnmapBuffer(buffer->target());
}

bool VertexArrayObject::enableShaderProgramArrays(const ShaderProgram *program)
{
    if (!program)
        return false;
    const QHash<QString, int> &attributes = program->getVertexAttributeNameLocationMap();
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        // Stops at the first failure; attributes handled before it keep their new state. Indices
        // the program does not list are not touched.
        if (!enableArray(it.key(), it.value()))
            return false;
    }
    return true;
}

void VertexArrayObject::dirtyAttributeName(const QString &name)
{
    // Goes through all slots, because programs may place the same name at different locations.
    for (QString &entry : _locations)
        if (entry == name)
            entry.clear();
}

bool VertexArrayObject::enableArray(const QString &name, int attributeIndex)
{
    if (!ZEL_CHECK(0 <= attributeIndex, "Attribute Index is NULL on enable array"))
        return false;
    if (!ZEL_CHECK(0u != this->_vao, "Vertex Array Object is NULL on enable array"))
        return false;
    if (!ZEL_CHECK(true == this->_vaoBound, "Vertex Array Object is not bound on enable array"))
        return false;
    const bool tracked = attributeIndex < _locations.size();
    // The vertex array itself retains the pointer and the enabled state, so a matching slot needs
    // no GL call.
    if (tracked && _locations[attributeIndex] == name)
        return true;

    const GLuint index = GLuint(attributeIndex);
    auto it = _attributesData.constFind(name);
    if (it != _attributesData.constEnd() && it->_bufferObject) {
        zgl::glEnableVertexAttribArray(index);
        // glVertexAttribPointer captures the buffer bound at the time of the call, so the binder
        // must come before it. The offset travels as a pointer but GL reads it as a byte position
        // in that buffer.
        AutoBinder binder(it->_bufferObject.data());
        zgl::glVertexAttribPointer(index, it->_valuesPerVertex, it->_type, it->_normalized ? GL_TRUE : GL_FALSE,
                                   GLsizei(it->_stride), reinterpret_cast<const void *>(std::uintptr_t(it->_offset)));
        if (tracked)
            _locations[attributeIndex] = name;
        return true;
    }

    // Suppose index 2 was set for "color" and this program has an input there without a buffer. If
    // the slot kept "color", going back to the first program would skip the setup and leave the
    // array disabled.
    if (tracked && !_locations[attributeIndex].isEmpty())
        _locations[attributeIndex].clear();
    zgl::glDisableVertexAttribArray(index);
    // 4 is also GL's initial size, so an index that was not pointed at a buffer in this vertex
    // array takes the default case.
    GLint size = 4;
    zgl::glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    // The size is that of the last pointer set at this index, not the one the shader declares. GL
    // fills omitted components with 0 and w with 1, so only the four-value call gives a w of 0.
    switch (size) {
    case 1:
        zgl::glVertexAttrib1f(index, 0.0f);
        break;
    case 2:
        zgl::glVertexAttrib2f(index, 0.0f, 0.0f);
        break;
    case 3:
        zgl::glVertexAttrib3f(index, 0.0f, 0.0f, 0.0f);
        break;
    default:
        zgl::glVertexAttrib4f(index, 0.0f, 0.0f, 0.0f, 0.0f);
        break;
    }
    // The slot stays empty, so the constant is set again on the next call. That is needed because
    // GL keeps it in the context, not in the vertex array.
    return true;
}

unsigned long long VertexArrayObject::memoryEstimateCPU() const
{
    unsigned long long total
        = sizeof(VertexArrayObject) + sizeof(AttributeData) * static_cast<unsigned long long>(_attributesData.size());
    for (auto it = _attributesData.constBegin(); it != _attributesData.constEnd(); ++it) {
        total += static_cast<unsigned long long>(it.key().length());
        // A buffer registered under two names is counted twice, here and in the GPU estimate.
        if (it->_bufferObject)
            total += it->_bufferObject->memoryEstimateCPU();
    }
    return total;
}

unsigned long long VertexArrayObject::memoryEstimateGPU() const
{
    unsigned long long total = 0;
    for (auto it = _attributesData.constBegin(); it != _attributesData.constEnd(); ++it)
        if (it->_bufferObject)
            total += it->_bufferObject->memoryEstimateGPU();
    return total;
}

int VertexArrayObject::NumAlive()
{
    return s_numAlive;
}

} // namespace Zel
} // namespace Oberline
