/*
 * Keeps the records of one plan in CPU memory and brings them to a shader on demand. update() and
 * set() change bytes and raise _dirty; bind() starts with getUniformBufferObject(), which creates
 * the GPU objects if needed and uploads. The plan's mechanism then picks the route: a uniform
 * block, or one buffer seen through a float and an integer texture. Texture tokens are read back
 * out of the record bytes, and the set handed to the manager in bind() is the one unbind() gives
 * back. The first bind needs a current GL context.
 */
#include "gl/InstanceDataCollection.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/GLContextTracker.h"
#include "gl/GLFunctions.h"
#include "gl/InstanceData.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/UniformBufferObject.h"

#include <QVariant>

#include <cstring>
#include <limits>

namespace Oberline {
namespace Zel {

InstanceDataCollection::InstanceDataCollection(const QString &planName, const QList<InstanceData> &instanceDataDataList)
    : _plan(InstanceDataRegistry::Instance().getPlan(planName))
{
    assign(instanceDataDataList);
}

InstanceDataCollection::InstanceDataCollection(InstanceDataPlan *plan, const void *data, quint64 numBytes)
    : _plan(plan)
{
    update(data, numBytes);
}

InstanceDataCollection::InstanceDataCollection(InstanceDataPlan *plan, quint64 numItems)
    : _plan(plan)
{
    if (!_plan)
        return;
    ZEL_CHECK(numItems <= _plan->arraySize(), "List is too big for plan '%s'", _plan->name().toUtf8().constData());
    // Records start as zero bytes, to be filled through set(): 10 records of 64 bytes give 640.
    _dataArray = QByteArray(int(numItems * _plan->totalDataSize()), '\0');
}

InstanceDataCollection::~InstanceDataCollection() = default;

void InstanceDataCollection::assign(const QList<InstanceData> &instanceDataDataList)
{
    // Without a plan there is no record size to read the bytes by.
    _dataArray.clear();
    if (!_plan)
        return;
    ZEL_CHECK(size_t(instanceDataDataList.size()) <= _plan->arraySize(), "List %d too big, max %d plan '%s'",
              instanceDataDataList.size(), int(_plan->arraySize()), _plan->name().toUtf8().constData());
    // Summing the sizes first lets the appends below run without growing the array again.
    int total = 0;
    for (const InstanceData &data : instanceDataDataList)
        total += data.dataArray().size();
    _dataArray.reserve(total);
    // The bytes go in as they are, so the list's records must have this plan's size. One 80-byte
    // record among 64-byte ones would shift all that follow it by 16.
    for (const InstanceData &data : instanceDataDataList)
        _dataArray.append(data.dataArray());
}

void InstanceDataCollection::checkRecordCount(quint64 numBytes) const
{
    // Guards the division below against a plan whose record size is 0.
    if (_plan->totalDataSize() == 0)
        return;
    ZEL_CHECK((numBytes / _plan->totalDataSize()) <= _plan->arraySize(), "List is too big for plan '%s'",
              _plan->name().toUtf8().constData());
}

void InstanceDataCollection::update(const QList<InstanceData> &instanceDataDataList)
{
    // An empty set makes textureTokens() gather again. _boundTextureTokens is left alone, because
    // a pending unbind still needs it.
    _textureTokens.clear();
    assign(instanceDataDataList);
    _dirty = true;
}

void InstanceDataCollection::update(const void *data, quint64 numBytes)
{
    _textureTokens.clear();
    _dirty = true;
    // QByteArray is given an int length here, so a larger count cannot be passed on. Such input
    // empties the collection, as null or zero-length data does.
    if (!_plan || !data || numBytes == 0 || numBytes > quint64(std::numeric_limits<int>::max())) {
        _dataArray.clear();
        return;
    }
    checkRecordCount(numBytes);
    // This constructor copies the bytes, so the caller may free its data after the call.
    _dataArray = QByteArray(static_cast<const char *>(data), int(numBytes));
}

int InstanceDataCollection::size() const
{
    if (!_plan || _plan->totalDataSize() == 0)
        return 0;
    // Whole records only: 200 bytes at 64 per record count as 3.
    return int(quint64(_dataArray.size()) / _plan->totalDataSize());
}

// Record 2 of a 64-byte plan with the member at 16 gives 2 * 64 + 16 = 144. An unknown name yields
// -1 quietly, since writers may offer members the plan lacks; a bad index or size is reported too.
qint64 InstanceDataCollection::memberOffset(int index, const QString &dataName, quint64 bytes) const
{
    if (!_plan || !_plan->contains(dataName))
        return -1;
    if (!ZEL_CHECK(index >= 0 && index < size(), "Record %d is outside the %d records of plan '%s'", index, size(),
                   _plan->name().toUtf8().constData()))
        return -1;
    if (!ZEL_CHECK(bytes <= _plan->dataSize(dataName), "%llu bytes do not fit member '%s' of %llu bytes",
                   static_cast<unsigned long long>(bytes), dataName.toUtf8().constData(),
                   static_cast<unsigned long long>(_plan->dataSize(dataName))))
        return -1;
    return qint64(index) * qint64(_plan->totalDataSize()) + _plan->offset(dataName);
}

void InstanceDataCollection::get(int index, const QString &dataName, void *data) const
{
    // The whole stored member is copied, so data must have room for dataSize(). For a float
    // 3-vector that is 16 bytes, not 12.
    const quint64 bytes = _plan ? _plan->dataSize(dataName) : 0;
    const qint64 offset = memberOffset(index, dataName, bytes);
    if (offset < 0 || !data || bytes == 0)
        return;
    std::memcpy(data, _dataArray.constData() + offset, bytes);
}

void InstanceDataCollection::set(int index, const QString &dataName, const void *data, quint64 bytes)
{
    const qint64 offset = memberOffset(index, dataName, bytes);
    if (offset < 0 || !data || bytes == 0)
        return;
    std::memcpy(_dataArray.data() + offset, data, bytes);
    _dirty = true;
    // A new token must be bound on the next bind; the tokens bound now are still
    // the ones the matching unbind releases.
    if (_plan->dataType(dataName) == InstanceDataPlan::eTexture)
        _textureTokensStale = true;
}

QSharedPointer<UniformBufferObject> InstanceDataCollection::getUniformBufferObject()
{
    // While creation fails nothing is stored, so each call tries again; the null result makes
    // bind() return false.
    if (!_uniformBufferObject) {
        // The block is named after the plan, and GPU objects belong to a context.
        if (!_plan || !GLContextTracker::currentContext())
            return _uniformBufferObject;
        QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
        if (!device)
            return _uniformBufferObject;
        QSharedPointer<BufferObject> buffer = device->newBuffer();
        if (_plan->mechanism() == InstanceDataPlan::eUniformBuffer) {
            buffer->setTarget(GL_UNIFORM_BUFFER);
        } else {
            buffer->setTarget(GL_TEXTURE_BUFFER);
            // Both views share the same storage: one 16-byte texel reads as four ints or as four
            // floats. glTexBuffer acts on the texture bound at that moment, so the binder must be
            // alive around the call.
            auto makeView = [&buffer](unsigned format) {
                QSharedPointer<Texture> view(new Texture(nullptr));
                view->setTarget(GL_TEXTURE_BUFFER);
                AutoBinder textureBinder(view.data());
                AutoBinder bufferBinder(buffer.data());
                zgl::glTexBuffer(GL_TEXTURE_BUFFER, format, buffer->getBO());
                return view;
            };
            _intTextureBuffer = makeView(GL_RGBA32I);
            _floatTextureBuffer = makeView(GL_RGBA32F);
        }
        _uniformBufferObject
            = device->newUniformBuffer(QStringLiteral("u_") + _plan->name() + QStringLiteral("Uniform"), buffer);
        // The new buffer has no contents yet, so the upload below must run even if the records did
        // not change.
        _dirty = true;
    }
    if (_dirty && _uniformBufferObject) {
        QSharedPointer<BufferObject> buffer = _uniformBufferObject->bufferObject();
        // Both branches send the same bytes; the buffer itself tells whether it has to be bound
        // for that.
        if (buffer->isBindNeededForUpload()) {
            AutoBinder binder(buffer.data());
            buffer->uploadArbitraryData(_dataArray.constData(), _dataArray.size(), GL_STATIC_DRAW, 1);
        } else {
            buffer->uploadArbitraryData(_dataArray.constData(), _dataArray.size(), GL_STATIC_DRAW, 1);
        }
        _dirty = false;
    }
    return _uniformBufferObject;
}

void InstanceDataCollection::bindBufferTexture(ShaderProgram *program, Texture *texture, const QString &sampler,
                                               unsigned format)
{
    // A program that reads only float members may have no integer sampler, and the reverse.
    // unbind() makes the same test, so a view skipped here is skipped there.
    if (!texture || program->getUniformLocation(sampler) < 0)
        return;
    // Binding comes first because glTexBuffer attaches the buffer to the bound texture. The
    // attachment is renewed at each bind, so it names the buffer's current object.
    texture->bind();
    zgl::glTexBuffer(GL_TEXTURE_BUFFER, format, _uniformBufferObject->bufferObject()->getBO());
    program->setUniform(sampler, QVariant(texture->unit()));
}

const QSet<TextureToken> &InstanceDataCollection::textureTokens()
{
    // An empty set also means "not gathered yet". For a plan without texture members the walk is
    // repeated, but it has no offsets to visit.
    if (!_plan || (!_textureTokens.isEmpty() && !_textureTokensStale))
        return _textureTokens;
    // Once per update or per token set since the last gathering.
    _textureTokens.clear();
    _textureTokensStale = false;
    const qint64 stride = qint64(_plan->totalDataSize());
    const qint64 count = _dataArray.size();
    for (int offset : _plan->textureTokenOffsets()) {
        // With 64-byte records, a token at 16 and 192 bytes in all, this reads at 16, 80 and 144.
        // The stride test keeps a zero record size from looping forever.
        for (qint64 r = 0; offset + r < count && stride > 0; r += stride) {
            // An incomplete last record may hold only part of a token.
            if (offset + r + qint64(sizeof(quint64)) > count)
                break;
            quint64 value = 0;
            // Copied rather than cast, as the bytes need not be aligned for a 64-bit read.
            std::memcpy(&value, _dataArray.constData() + offset + r, sizeof value);
            _textureTokens.insert(TextureToken(value));
        }
    }
    return _textureTokens;
}

bool InstanceDataCollection::bind(ShaderProgram *program, TextureManager *textureManager)
{
    // This uploads pending changes before anything is bound. A non-null result also implies a
    // plan, so _plan is used below without a test.
    if (!getUniformBufferObject())
        return false;
    if (textureManager) {
        // The unbind releases these even when the records change in between.
        _boundTextureTokens = textureTokens();
        textureManager->bind(_boundTextureTokens);
    }
    if (_plan->mechanism() == InstanceDataPlan::eUniformBuffer) {
        _uniformBufferObject->bind(program);
    } else if (program) {
        bindBufferTexture(program, _floatTextureBuffer.data(), _plan->samplerFName(), GL_RGBA32F);
        bindBufferTexture(program, _intTextureBuffer.data(), _plan->samplerIName(), GL_RGBA32I);
    }
    return true;
}

bool InstanceDataCollection::unbind(ShaderProgram *program, TextureManager *textureManager)
{
    if (_plan && _plan->mechanism() == InstanceDataPlan::eUniformBuffer) {
        if (QSharedPointer<UniformBufferObject> ubo = getUniformBufferObject())
            ubo->unbind(program);
    } else if (program && _plan) {
        if (_floatTextureBuffer && program->getUniformLocation(_plan->samplerFName()) >= 0)
            _floatTextureBuffer->unbind();
        if (_intTextureBuffer && program->getUniformLocation(_plan->samplerIName()) >= 0)
            _intTextureBuffer->unbind();
    }
    if (textureManager)
        textureManager->unbind(_boundTextureTokens);
    return true;
}

bool InstanceDataCollection::bind(TextureManager *textureManager)
{
    return bind(ShaderProgram::currentShaderProgram(), textureManager);
}

bool InstanceDataCollection::unbind(TextureManager *textureManager)
{
    // The program is looked up at call time. The one current at bind should still be current here,
    // because its samplers decide which views are released.
    return unbind(ShaderProgram::currentShaderProgram(), textureManager);
}

bool InstanceDataCollection::bind()
{
    return bind(ShaderProgram::currentShaderProgram(), &TextureManager::Instance());
}

bool InstanceDataCollection::unbind()
{
    return unbind(ShaderProgram::currentShaderProgram(), &TextureManager::Instance());
}

quint64 InstanceDataCollection::memoryEstimateCPU() const
{
    return quint64(_dataArray.size()) + 4ull * quint64(_textureTokens.size()) + sizeof(InstanceDataCollection)
           + (_uniformBufferObject ? _uniformBufferObject->memoryEstimateCPU() : 0);
}

quint64 InstanceDataCollection::memoryEstimateGPU() const
{
    return _uniformBufferObject ? _uniformBufferObject->memoryEstimateGPU() : 0;
}

} // namespace Zel
} // namespace Oberline
