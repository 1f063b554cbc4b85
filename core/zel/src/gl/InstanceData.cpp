/*
 * Fills one record in CPU memory whose layout comes from a plan, and remembers the texture tokens
 * written to it. By-name calls ask the plan for a member's size and offset, while by-offset calls
 * go straight to the bytes; both test the range before copying. The record takes its size from the
 * plan on construction and in clear(), and the setters never resize it.
 */
#include "gl/InstanceData.h"

#include "core/Assert.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/TextureLoader.h"
#include "gl/TextureManager.h"

#include <cstring>

namespace Oberline {
namespace Zel {

namespace {

const char *const kNoPlan = "InstanceData::set() : There is no associated instanceData plan. set() should not be "
                            "called on such InstanceData";

} // namespace

InstanceData::InstanceData() = default;

InstanceData::InstanceData(const QString &planName)
    : _plan(InstanceDataRegistry::Instance().getPlan(planName))
{
    // With no plan the array stays empty, and the setters test _plan before they touch it.
    if (_plan)
        _dataArray = QByteArray(int(_plan->totalDataSize()), '\0');
}

// The end may touch the end of the record: in 64 bytes, offset 60 with 4 bytes fits, with 8 it
// does not. The sign is tested first because a negative offset turns into a huge number once cast
// to unsigned.
bool InstanceData::rangeFits(qint64 offset, quint64 bytes) const
{
    // Writes and reads stay inside the record whatever the caller asks.
    return ZEL_CHECK(offset >= 0 && quint64(offset) + bytes <= quint64(_dataArray.size()),
                     "InstanceData range %lld + %llu is outside the record of %d bytes", offset,
                     static_cast<unsigned long long>(bytes), _dataArray.size());
}

void InstanceData::set(const QString &dataName, const void *data, quint64 bytes)
{
    if (!_plan) {
        ZEL_LOG_CRITICAL("%s", kNoPlan);
        return;
    }
    if (!_plan->contains(dataName))
        return;
    const QByteArray name = dataName.toUtf8();
    ZEL_CHECK(InstanceDataPlan::eTexture != _plan->dataType(dataName), "InstanceData::set( '%s') call on data type %d",
              name.constData(), int(_plan->dataType(dataName)));
    const quint64 member = _plan->dataSize(dataName);
    // An oversized write is cut to the member so that its neighbours keep their values: 16 bytes
    // sent to an 8-byte member copy the first 8. A shorter write leaves the rest of the member as
    // it was.
    if (!ZEL_CHECK(bytes <= member, "InstanceData::set( '%s') of %llu bytes into a member of %llu", name.constData(),
                   static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(member)))
        bytes = member;
    const int offset = _plan->offset(dataName);
    if (bytes == 0 || !data || !rangeFits(offset, bytes))
        return;
    // The non-const data() detaches shared bytes first, so copies of this record do not see the
    // write.
    std::memcpy(_dataArray.data() + offset, data, bytes);
}

void InstanceData::set(int offset, const void *data, quint64 bytes)
{
    if (!_plan) {
        ZEL_LOG_CRITICAL("%s", kNoPlan);
        return;
    }
    // No member is looked up here, so one call may span several members; the record's end is the
    // only limit.
    if (bytes == 0 || !data || !rangeFits(offset, bytes))
        return;
    std::memcpy(_dataArray.data() + offset, data, bytes);
}

void InstanceData::get(const QString &dataName, void *data, quint64 bytes) const
{
    // On an early return the caller's buffer is left untouched, so it should hold a default
    // beforehand.
    if (!_plan || !_plan->contains(dataName) || !data)
        return;
    const quint64 count = qMin(bytes, _plan->dataSize(dataName));
    const int offset = _plan->offset(dataName);
    if (count == 0 || !rangeFits(offset, count))
        return;
    std::memcpy(data, _dataArray.constData() + offset, count);
}

void InstanceData::storeToken(const QString &dataName, const TextureToken &token)
{
    _textureTokens.insert(token);
    if (!_plan)
        return;
    if (_plan->contains(dataName)) {
        ZEL_CHECK(InstanceDataPlan::eTexture == _plan->dataType(dataName),
                  "InstanceData::setTexture( '%s') call on data type %d", dataName.toUtf8().constData(),
                  int(_plan->dataType(dataName)));
    }
    // An unknown name has size 0 and is dropped by the test below. Its offset would also read 0,
    // which is the place of the first member.
    const quint64 bytes = qMin<quint64>(_plan->dataSize(dataName), sizeof(token.token));
    const int offset = _plan->offset(dataName);
    if (bytes == 0 || !rangeFits(offset, bytes))
        return;
    std::memcpy(_dataArray.data() + offset, &token.token, bytes);
}

void InstanceData::setTexture(const QString &dataName, const QString &imagePath)
{
    TextureFileInfo info;
    info.lowValue = 0.0f;
    info.highValue = 1.0f;
    info.sRGB = false;
    info.keepAsStored = false;
    storeToken(dataName, TextureManager::Instance().tokenForImage(imagePath, info));
}

void InstanceData::setTexture(const QString &dataName, Texture *texture)
{
    setTexture(dataName, texture, nullptr);
}

void InstanceData::setTexture(const QString &dataName, Texture *texture, TextureManager *manager)
{
    TextureManager *issuer = manager ? manager : &TextureManager::Instance();
    storeToken(dataName, issuer->tokenForTexture(texture));
}

void InstanceData::setTexture(int offset, Texture *texture)
{
    setTexture(offset, texture, nullptr);
}

void InstanceData::setTexture(int offset, Texture *texture, TextureManager *manager)
{
    TextureManager *issuer = manager ? manager : &TextureManager::Instance();
    const TextureToken token = issuer->tokenForTexture(texture);
    _textureTokens.insert(token);
    // The whole token is written or nothing, whereas the by-name path cuts it to the member's
    // size.
    if (!_plan || !rangeFits(offset, sizeof(token.token)))
        return;
    std::memcpy(_dataArray.data() + offset, &token.token, sizeof(token.token));
}

void InstanceData::clearTextures()
{
    // Only the set is emptied; token bytes already in the record stay there.
    _textureTokens.clear();
}

void InstanceData::clear()
{
    _dataArray = _plan ? QByteArray(int(_plan->totalDataSize()), '\0') : QByteArray();
    _textureTokens.clear();
}

QString InstanceData::name() const
{
    return _plan ? _plan->name() : QString();
}

quint64 InstanceData::memoryEstimateCPU() const
{
    return quint64(_dataArray.size()) + 4ull * quint64(_textureTokens.size()) + sizeof(InstanceData);
}

} // namespace Zel
} // namespace Oberline
