/*
 * Gives uniform buffers their binding points in the current GL context. bind gets the context's
 * record from contextData, takes a free point for the buffer or counts one more user of the point
 * it holds, and links the program's uniform block to it; unbind counts down and frees the point at
 * zero. Each successful bind therefore needs its own unbind in the same context. Between
 * bindBatchStart and bindBatchFlush new points may be only recorded, and the flush then hands them
 * to GL in one call.
 */
#include "gl/UniformBufferObject.h"

#include "core/Assert.h"
#include "gl/BufferObject.h"
#include "gl/GLContextTracker.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/ShaderProgram.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace Oberline {
namespace Zel {

namespace {

int s_numAlive = 0;

// The binding state of one GL context. A point is either in the free set or held by exactly one
// buffer, and then the point map, the use count and _bufferPerBinding agree about it.
struct UBOContextData
{
    int _maxUniformBufferBindings = 0;
    QHash<GLuint, int> _uniformBufferObjectToUniformBlockBindingMaps;
    QHash<GLuint, int> _boundUniformBufferObjectCounts;
    std::set<int> _freeUniformBlockBindings;
    // Both at -1 means that no batch is open; an open batch without new points has only _batchLast
    // at -1.
    int _batchFirst = -1;
    int _batchLast = -1;
    QVector<GLuint> _bufferPerBinding;
    PFNGLBINDBUFFERSBASEPROC _glBindBuffersBase = nullptr;
};

struct UBOContexts
{
    // Records are handed out by pointer and used without the lock, so they must
    // not move when the map grows.
    std::map<void *, std::unique_ptr<UBOContextData>> records;
    QMutex mutex;
};

// Leaked on purpose: context clean-ups may run during process exit.
UBOContexts &uboContexts()
{
    static UBOContexts *table = new UBOContexts;
    return *table;
}

// Finds or makes the record of the current context. The lock covers the table alone, so the
// returned record must be used only by the thread on which that context is current.
UBOContextData &contextData()
{
    void *key = GLContextTracker::currentContext();
    UBOContexts &table = uboContexts();
    QMutexLocker locker(&table.mutex);
    auto it = table.records.find(key);
    if (it != table.records.end())
        return *it->second;
    auto record = std::make_unique<UBOContextData>();
    if (zgl::glGetIntegerv)
        zgl::glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &record->_maxUniformBufferBindings);
    record->_maxUniformBufferBindings = std::max(0, record->_maxUniformBufferBindings);
    for (int i = 0; i < record->_maxUniformBufferBindings; ++i)
        record->_freeUniformBlockBindings.insert(i);
    record->_bufferPerBinding.fill(0, record->_maxUniformBufferBindings);
    record->_glBindBuffersBase
        = reinterpret_cast<PFNGLBINDBUFFERSBASEPROC>(getGLProcAddress("glBindBuffersBase", false));
    // Taken before the move: emplace moves the pointer into the map, while the record itself stays
    // where it is.
    UBOContextData &data = *record;
    table.records.emplace(key, std::move(record));
    // A context made later at the same address starts with all points free.
    GLContextTracker::whenContextDestroyed(key, [key]() {
        UBOContexts &t = uboContexts();
        QMutexLocker lock(&t.mutex);
        t.records.erase(key);
    });
    return data;
}

} // namespace

UniformBufferObject::UniformBufferObject(const QString &name, QSharedPointer<BufferObject> bufferObject,
                                         QObject *parent)
    : QObject(parent)
    , _bufferObject(bufferObject)
    , _uniformBlockName(name)
{
    ++s_numAlive;
}

UniformBufferObject::~UniformBufferObject()
{
    --s_numAlive;
}

// Refuses to work without a current program, while the overload accepts a null program and then
// only gives the buffer a point.
bool UniformBufferObject::bind()
{
    ShaderProgram *program = ShaderProgram::currentShaderProgram();
    if (!program) {
        ZEL_LOG_WARNING("%s", "No ShaderProgram is bound");
        return false;
    }
    return bind(program);
}

bool UniformBufferObject::unbind()
{
    ShaderProgram *program = ShaderProgram::currentShaderProgram();
    if (!program) {
        ZEL_LOG_WARNING("%s", "No ShaderProgram is bound");
        return false;
    }
    return unbind(program);
}

bool UniformBufferObject::bind(ShaderProgram *program)
{
    if (!ZEL_CHECK(!this->_bufferObject.isNull(), "m_bufferObject is NULL on bind()"))
        return false;
    UBOContextData &uboContextData = contextData();
    const GLuint bufferObjectID = _bufferObject->getBO();
    const int blockIndex = program ? program->getUniformBlockIndex(_uniformBlockName) : -1;

    // The buffer already has a point, perhaps through another object that shares it, so only the
    // program's block and the count need updating.
    auto held = uboContextData._uniformBufferObjectToUniformBlockBindingMaps.constFind(bufferObjectID);
    if (held != uboContextData._uniformBufferObjectToUniformBlockBindingMaps.constEnd()) {
        if (blockIndex >= 0)
            program->setUniformBlockBinding(unsigned(blockIndex), unsigned(held.value()));
        uboContextData._boundUniformBufferObjectCounts[bufferObjectID] += 1;
        return true;
    }

    if (uboContextData._freeUniformBlockBindings.empty()) {
        ZEL_LOG_WARNING("%s", "There is no available uniformBlockBindings");
        return false;
    }

    // The lowest free point is the default, but the block's present binding wins if it is free.
    // With 0 and 1 taken, a block set to 5 gets 5, and one set to 0 gets 2.
    int point = *uboContextData._freeUniformBlockBindings.begin();
    if (blockIndex >= 0) {
        const unsigned preferred = program->getUniformBlockBinding(unsigned(blockIndex));
        if (preferred != 0xFFFFFFFFu && uboContextData._freeUniformBlockBindings.count(int(preferred)))
            point = int(preferred);
    }
    uboContextData._freeUniformBlockBindings.erase(point);
    uboContextData._uniformBufferObjectToUniformBlockBindingMaps.insert(bufferObjectID, point);
    uboContextData._boundUniformBufferObjectCounts.insert(bufferObjectID, 1);
    uboContextData._bufferPerBinding[point] = bufferObjectID;

    if (uboContextData._batchLast == -1 && uboContextData._batchFirst == -1) {
        ZEL_CHECK(_bufferObject->valueCount() * _bufferObject->valueSize() != 0,
                  "glBindBufferRange() cannot take 0 as a size (%d,%d)", _bufferObject->valueCount(),
                  int(_bufferObject->valueSize()));
        zgl::glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(point), bufferObjectID);
    } else {
        // GL is not told yet, so a draw before bindBatchFlush does not see this binding. New
        // points 3 and 7 make the range run from 3 to 7.
        uboContextData._batchFirst = std::min(uboContextData._batchFirst, point);
        uboContextData._batchLast = std::max(uboContextData._batchLast, point);
    }

    if (blockIndex >= 0)
        program->setUniformBlockBinding(unsigned(blockIndex), unsigned(point));
    return true;
}

// A buffer without a point counts as already unbound and gives true. The program argument is
// unused, and its block binding stays as it was.
bool UniformBufferObject::unbind(ShaderProgram *)
{
    if (!ZEL_CHECK(!this->_bufferObject.isNull(), "m_bufferObject is NULL on unbind()"))
        return false;
    UBOContextData &uboContextData = contextData();
    const GLuint bufferObjectID = _bufferObject->getBO();
    auto held = uboContextData._uniformBufferObjectToUniformBlockBindingMaps.find(bufferObjectID);
    if (held == uboContextData._uniformBufferObjectToUniformBlockBindingMaps.end())
        return true;
    if (!ZEL_CHECK(uboContextData._boundUniformBufferObjectCounts.contains(bufferObjectID),
                   "UniformBufferObject has not been bound on unbind"))
        return false;
    int &count = uboContextData._boundUniformBufferObjectCounts[bufferObjectID];
    count -= 1;
    if (count > 0)
        return true;
    const int point = held.value();
    // GL is told at once even inside a batch; the zero written to _bufferPerBinding below keeps
    // the flush from binding the buffer again.
    zgl::glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(point), 0);
    uboContextData._uniformBufferObjectToUniformBlockBindingMaps.erase(held);
    uboContextData._boundUniformBufferObjectCounts.remove(bufferObjectID);
    uboContextData._freeUniformBlockBindings.insert(point);
    uboContextData._bufferPerBinding[point] = 0;
    return true;
}

int UniformBufferObject::uniformBlockBinding() const
{
    if (!ZEL_CHECK(!this->_bufferObject.isNull(), "m_bufferObject is NULL on uniformBlockBinding()"))
        return -1;
    UBOContextData &uboContextData = contextData();
    const GLuint bufferObjectID = _bufferObject->getBO();
    if (!ZEL_CHECK(uboContextData._uniformBufferObjectToUniformBlockBindingMaps.contains(bufferObjectID),
                   "UniformBufferObject has not been bound on uniformBlockBinding()"))
        return -1;
    if (!ZEL_CHECK(uboContextData._boundUniformBufferObjectCounts.contains(bufferObjectID),
                   "UniformBufferObject has not been bound on uniformBlockBinding()"))
        return -1;
    return uboContextData._uniformBufferObjectToUniformBlockBindingMaps.value(bufferObjectID);
}

// An empty range has its first point at the limit and its last at -1, so the min and max in bind
// need no special case for the first buffer. Without glBindBuffersBase both become -1 and later
// binds take effect at once.
void UniformBufferObject::bindBatchStart()
{
    UBOContextData &data = contextData();
    if (data._glBindBuffersBase) {
        data._batchFirst = data._maxUniformBufferBindings;
        data._batchLast = -1;
    } else {
        data._batchFirst = -1;
        data._batchLast = -1;
    }
}

// New points 3 and 7 make one call for five entries starting at 3. The points between them are
// sent too, with the buffer they already hold or 0, so _bufferPerBinding must be right for every
// point and not just the new ones. An empty batch sends nothing.
void UniformBufferObject::bindBatchFlush()
{
    UBOContextData &data = contextData();
    if (data._batchLast != -1 && data._glBindBuffersBase)
        data._glBindBuffersBase(GL_UNIFORM_BUFFER, GLuint(data._batchFirst), data._batchLast - data._batchFirst + 1,
                                data._bufferPerBinding.constData() + data._batchFirst);
    data._batchFirst = -1;
    data._batchLast = -1;
}

int UniformBufferObject::maxUniformBlockBindings()
{
    return contextData()._maxUniformBufferBindings;
}

// A BufferObject shared by several objects is counted in each of them, so a sum over objects can
// exceed the real use.
unsigned long long UniformBufferObject::memoryEstimateCPU() const
{
    return (_bufferObject ? _bufferObject->memoryEstimateCPU() : 0) + sizeof(UniformBufferObject)
           + static_cast<unsigned long long>(_uniformBlockName.length());
}

unsigned long long UniformBufferObject::memoryEstimateGPU() const
{
    return _bufferObject ? _bufferObject->memoryEstimateGPU() : 0;
}

int UniformBufferObject::NumAlive()
{
    return s_numAlive;
}

} // namespace Zel
} // namespace Oberline
