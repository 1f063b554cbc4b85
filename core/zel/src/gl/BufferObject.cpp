/*
 * Wraps a GL buffer name and records the target it is bound to, with 0 for unbound; binding,
 * uploading and mapping check that record before calling GL. The usual order is to set a target,
 * bind, upload and unbind. Once a first upload has gone through a binding, later full uploads can
 * go by name if the driver has glNamedBufferData. The record is kept per wrapper and not read from
 * GL, so bindings made by direct GL calls go unnoticed.
 */
#include "gl/BufferObject.h"

#include "core/Assert.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"

#include <QSet>

namespace Oberline {
namespace Zel {

namespace {

// Plain ints without locking, so wrappers have to be created and destroyed on one thread.
int s_numAlive = 0;
int s_numAliveManaged = 0;
PFNGLNAMEDBUFFERDATAPROC s_glNamedBufferData = nullptr;

// Built on first use and filled by the target setters when they find it empty, so it needs no
// start-up order.
QSet<unsigned> &indexedTargets()
{
    static QSet<unsigned> targets;
    return targets;
}

void resolveNamedBufferData()
{
    // Looked up again at each construction until found; while it is null, uploads go through a
    // binding.
    if (!s_glNamedBufferData)
        s_glNamedBufferData = reinterpret_cast<PFNGLNAMEDBUFFERDATAPROC>(getGLProcAddress("glNamedBufferData", true));
}

} // namespace

BufferObject::BufferObject(QObject *parent)
    : QObject(parent)
    , _managed(true)
{
    create();
    ++s_numAlive;
    ++s_numAliveManaged;
    resolveNamedBufferData();
}

// Adopts an existing name. The caller keeps ownership, as the destructor deletes managed names
// only.
BufferObject::BufferObject(unsigned bo, QObject *parent)
    : QObject(parent)
    , _bo(bo)
{
    ++s_numAlive;
    resolveNamedBufferData();
}

BufferObject::~BufferObject()
{
    // A managed buffer must be unbound before it is destroyed, because destroy() refuses a bound
    // one and leaves its GL name alive.
    if (_managed) {
        destroy();
        --s_numAliveManaged;
    }
    --s_numAlive;
}

void BufferObject::initializeIndexedBufferObjecttargets()
{
    // Uniform buffers take a plain target: their binding points are handed out by
    // UniformBufferObject.
    indexedTargets().insert(GL_ATOMIC_COUNTER_BUFFER);
}

// Change the target only while unbound: unbind() clears the binding point of the current _target,
// not the one recorded by bind().
void BufferObject::setTarget(unsigned target)
{
    if (indexedTargets().isEmpty())
        initializeIndexedBufferObjecttargets();
    if (indexedTargets().contains(target))
        ZEL_LOG_CRITICAL("%s", "Cannot use setTarget() for indexed buffer object such as GL_UNIFORM_BUFFER. Use "
                               "setIndexedTarget() instead.");
    _target = target;
    _useBindBufferRange = false;
}

void BufferObject::setIndexedTarget(unsigned target, unsigned index, long long offset, long long size)
{
    if (indexedTargets().isEmpty())
        initializeIndexedBufferObjecttargets();
    if (!indexedTargets().contains(target))
        ZEL_LOG_CRITICAL("%s", "Cannot use setIndexedTarget() for non-indexed buffer object such as GL_ARRAY_BUFFER. "
                               "Use setTarget() instead.");
    _target = target;
    _index = index;
    _offset = offset;
    _size = size;
    // bind(), unbind() and rebind() choose their GL call by this flag, so each setter must set it
    // along with the target.
    _useBindBufferRange = true;
}

bool BufferObject::create()
{
    if (!ZEL_CHECK(0u == this->_bo, "Buffer Object is not NULL on create"))
        return false;
    if (!ZEL_CHECK(0u == this->_boBountTarget, "Buffer Object is already bound on create to target %d",
                   int(_boBountTarget)))
        return false;
    // Without the entry point the name stays 0 and create() still returns true; bind() then
    // refuses the buffer.
    if (zgl::glGenBuffers)
        zgl::glGenBuffers(1, &_bo);
    return true;
}

bool BufferObject::destroy()
{
    if (!ZEL_CHECK(0u == this->_boBountTarget, "Buffer Object is already bound on destroy to target %d",
                   int(_boBountTarget)))
        return false;
    // A second call finds the name 0 and succeeds without touching GL.
    if (_bo != 0) {
        if (zgl::glDeleteBuffers)
            zgl::glDeleteBuffers(1, &_bo);
        _bo = 0;
    }
    return true;
}

bool BufferObject::bind()
{
    if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on bind"))
        return false;
    // Binds don't nest: a second one without an unbind() between them is refused.
    if (!ZEL_CHECK(0u == this->_boBountTarget, "Buffer Object is already bound on bind to target %d",
                   int(_boBountTarget)))
        return false;
    if (!ZEL_CHECK(0u != this->_target, "Buffer Object's target is not set when bind() is called"))
        return false;
    if (_useBindBufferRange)
        zgl::glBindBufferRange(_target, _index, _bo, GLintptr(_offset), GLsizeiptr(_size));
    else
        zgl::glBindBuffer(_target, _bo);
    _boBountTarget = _target;
    return true;
}

bool BufferObject::unbind()
{
    if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on unbind"))
        return false;
    if (!ZEL_CHECK(0u != this->_boBountTarget, "Buffer Object is not bound on unbind"))
        return false;
    // The binding point is left empty; a buffer bound there earlier does not come back.
    if (_useBindBufferRange)
        zgl::glBindBufferRange(_target, _index, 0, 0, 0);
    else
        zgl::glBindBuffer(_target, 0);
    _boBountTarget = 0;
    return true;
}

// Takes over the binding of another buffer without an unbind between them, which saves a GL call.
// With null it is a plain bind(), and for the same object it does nothing unless forced.
bool BufferObject::rebind(BufferObject *bufferObjectBound, bool force)
{
    if (!bufferObjectBound)
        return bind();
    if (bufferObjectBound == this && !force)
        return true;
    if (bufferObjectBound != this) {
        if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on bind"))
            return false;
        if (!ZEL_CHECK(0u == this->_boBountTarget, "Buffer Object is already bound on bind to target %d",
                       int(_boBountTarget)))
            return false;
        if (!ZEL_CHECK(0u != this->_target, "Buffer Object's target is not set when bind() is called"))
            return false;
        if (!ZEL_CHECK(0u != bufferObjectBound->_boBountTarget, "Bound Buffer Object is not already bound to target %d",
                       int(bufferObjectBound->_boBountTarget)))
            return false;
        // Replacing a binding works only on the same target and with the same kind of call, or the
        // other buffer would stay bound in GL while its record says otherwise.
        if (!ZEL_CHECK(_target == bufferObjectBound->_boBountTarget,
                       "Bound Buffer Object target %d is not the same target %d",
                       int(bufferObjectBound->_boBountTarget), int(_target)))
            return false;
        if (!ZEL_CHECK(_useBindBufferRange == bufferObjectBound->_useBindBufferRange,
                       "Bound BO useRange does not match the rebind Buffer Object"))
            return false;
    }
    const unsigned previousName = bufferObjectBound->_bo;
    // Cleared before the new record is set: in a forced rebind both are the same object, and the
    // reverse order would leave it marked unbound.
    bufferObjectBound->_boBountTarget = 0;
    if (_useBindBufferRange)
        zgl::glBindBufferRange(_target, _index, _bo, GLintptr(_offset), GLsizeiptr(_size));
    else if (previousName != _bo || force)
        zgl::glBindBuffer(_target, _bo);
    _boBountTarget = _target;
    return true;
}

// Lets a caller know whether to bind before uploading. A _valueCount of 0 means no upload has gone
// through yet, so the name may have no buffer object behind it.
bool BufferObject::isBindNeededForUpload() const
{
    return !s_glNamedBufferData || _useBindBufferRange || _valueCount == 0;
}

bool BufferObject::uploadBytes(const void *data, int valueCount, unsigned usage, unsigned long long valueSize)
{
    if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on upload"))
        return false;
    if (!ZEL_CHECK(0 != valueCount, "Buffer Object needs more and 0 values during upload"))
        return false;
    // Both factors are widened first: 600 million floats make 2400000000 bytes, more than a 32-bit
    // int holds.
    const long long bytes = static_cast<long long>(valueCount) * static_cast<long long>(valueSize);
    // A name from glGenBuffers has no buffer object until it is first bound, and
    // direct access to it fails: the first upload must go through a binding.
    if (s_glNamedBufferData && _boBountTarget == 0 && _valueCount != 0) {
        s_glNamedBufferData(_bo, GLsizeiptr(bytes), data, usage);
    } else {
        if (!ZEL_CHECK(0u != this->_boBountTarget, "Buffer Object is not bound on upload"))
            return false;
        // Replaces the whole store. Null data reserves the bytes without filling them.
        zgl::glBufferData(_boBountTarget, GLsizeiptr(bytes), data, usage);
    }
    // Recorded only after the checks have passed: subUpload() takes its limit from the count,
    // memoryEstimateGPU() uses both values, and a count above 0 opens the way to uploads by name.
    _valueCount = valueCount;
    _valueSize = valueSize;
    return true;
}

bool BufferObject::upload(const float *values, int valueCount, unsigned usage)
{
    return uploadBytes(values, valueCount, usage, sizeof(float));
}

bool BufferObject::upload(const QVector<float> &values, unsigned usage)
{
    return uploadBytes(values.constData(), values.size(), usage, sizeof(float));
}

bool BufferObject::uploadGLuintData(const unsigned *values, int valueCount, unsigned usage)
{
    return uploadBytes(values, valueCount, usage, sizeof(unsigned));
}

bool BufferObject::uploadGLushortData(const unsigned short *values, int valueCount, unsigned usage)
{
    return uploadBytes(values, valueCount, usage, sizeof(unsigned short));
}

// For values of any layout: 10 vertices of 32 bytes each upload 320 bytes.
bool BufferObject::uploadArbitraryData(const void *data, int valueCount, unsigned usage, unsigned long long valueSize)
{
    if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on upload"))
        return false;
    if (!ZEL_CHECK(0 != valueCount, "Buffer Object needs more and 0 values during upload"))
        return false;
    if (!ZEL_CHECK(0 != valueSize, "Buffer Object needs more and 0 value size during upload"))
        return false;
    return uploadBytes(data, valueCount, usage, valueSize);
}

bool BufferObject::subUpload(const float *values, int valueCount, int offset)
{
    if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on upload"))
        return false;
    // Unlike a full upload, a partial one has no path by name and needs the buffer bound.
    if (!ZEL_CHECK(0u != this->_boBountTarget, "Buffer Object is not bound on upload"))
        return false;
    if (!ZEL_CHECK(0 != valueCount, "Buffer Object needs more and 0 values during upload"))
        return false;
    // A negative offset would write before the buffer.
    if (!ZEL_CHECK(offset >= 0, "Buffer Object offset %d is negative", offset))
        return false;
    // Counted in values, not bytes, so the last full upload must have been floats. With 6 values
    // stored, offset 4 and count 2 just fit, while count 3 is refused.
    if (!ZEL_CHECK(offset + valueCount <= _valueCount, "Buffer Object is not large enough to hold data"))
        return false;
    // The offset becomes bytes here: offset 4 with 2 values writes bytes 16 to 23.
    zgl::glBufferSubData(_boBountTarget, GLintptr(offset) * GLintptr(sizeof(float)),
                         GLsizeiptr(valueCount) * GLsizeiptr(sizeof(float)), values);
    return true;
}

bool BufferObject::subUpload(const QVector<float> &values, int offset)
{
    return subUpload(values.constData(), values.size(), offset);
}

// The pointer is valid until unmap(). Keep the buffer bound in between, as glUnmapBuffer acts on
// whatever is bound to the target.
void *BufferObject::map(unsigned access)
{
    if (!ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on map"))
        return nullptr;
    if (!ZEL_CHECK(0u != this->_boBountTarget, "Buffer Object is not bound on map"))
        return nullptr;
    if (!ZEL_CHECK(0u != this->_target, "Buffer Object's Target is not set when map() is called"))
        return nullptr;
    return zgl::glMapBuffer(_target, access);
}

void BufferObject::unmap()
{
    // These checks report but don't return; the GL call depends on the target alone.
    ZEL_CHECK(0u != this->_bo, "Buffer Object is NULL on unmap");
    ZEL_CHECK(0u != this->_boBountTarget, "Buffer Object is not bound on unmap");
    ZEL_CHECK(0u != this->_target, "Buffer Object's target is not set when unmap() is called");
    if (_target != 0)
        zgl::glUnmapBuffer(_target);
}

unsigned long long BufferObject::memoryEstimateCPU() const
{
    // Counts the object itself, without anything it holds on the heap.
    return sizeof(BufferObject);
}

unsigned long long BufferObject::memoryEstimateGPU() const
{
    // The count and size outlive destroy(), so the name decides whether they still stand for
    // memory.
    return _bo != 0 ? static_cast<unsigned long long>(_valueCount) * _valueSize : 0;
}

// Counts wrappers, adopted names included, so two wrappers of one name count twice.
int BufferObject::NumAlive()
{
    return s_numAlive;
}

int BufferObject::NumAliveManaged()
{
    // Falls in the destructor, not in destroy(), so a wrapper emptied early still counts.
    return s_numAliveManaged;
}

} // namespace Zel
} // namespace Oberline
