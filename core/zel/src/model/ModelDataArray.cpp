/*
 * Stores a typed element stream in a QByteArray, converting element counts to bytes with the size
 * of the current type. Requests beyond the int range of QByteArray leave the contents as they
 * were, so callers that need to know compare size() afterwards.
 */
#include "model/ModelDataArray.h"

#include <QtGlobal>

#include <cstring>
#include <limits>

namespace Oberline {
namespace Zel {

namespace {

// QByteArray counts in int: a larger request is refused rather than wrapped.
bool fitsByteArray(quint64 bytes)
{
    return bytes <= quint64(std::numeric_limits<int>::max());
}

} // namespace

ModelDataArray::ModelDataArray(unsigned type, quint64 count)
    : _type(type)
{
    resize(count);
}

ModelDataArray::ModelDataArray(const ModelDataArray &other) = default;
ModelDataArray &ModelDataArray::operator=(const ModelDataArray &other) = default;
ModelDataArray::~ModelDataArray() = default;

void ModelDataArray::setType(unsigned type)
{
    if (type == _type)
        return;
    // The count must be read under the old type. Elements are kept in number, not converted: three
    // shorts (6 bytes) become three ints (12 bytes).
    const quint64 count = size();
    _type = type;
    resize(count);
}

quint64 ModelDataArray::size() const
{
    const quint64 element = typeSize(_type);
    return element ? quint64(_data.size()) / element : 0;
}

void ModelDataArray::resize(quint64 count)
{
    const quint64 element = typeSize(_type);
    // Checked by division, since a wrapped product could pass the limit test below.
    if (element && count > std::numeric_limits<quint64>::max() / element)
        return;
    const quint64 bytes = element * count;
    if (!fitsByteArray(bytes)) {
        qWarning("ModelDataArray: %llu bytes exceed the array limit", static_cast<unsigned long long>(bytes));
        return;
    }
    // Added bytes are uninitialized, and growing may move the buffer, invalidating pointers from
    // data().
    _data.resize(int(bytes));
}

void *ModelDataArray::data(quint64 first)
{
    return _data.data() + typeSize(_type) * first;
}

void ModelDataArray::setData(quint64 first, quint64 count, const void *source)
{
    const quint64 bytes = typeSize(_type) * count;
    // Overwrites in place without growing, so the range must already exist.
    if (bytes)
        std::memcpy(_data.data() + typeSize(_type) * first, source, bytes);
}

void ModelDataArray::append(quint64 count, const void *source)
{
    const quint64 bytes = typeSize(_type) * count;
    if (!fitsByteArray(quint64(_data.size()) + bytes)) {
        qWarning("ModelDataArray: %llu bytes exceed the array limit",
                 static_cast<unsigned long long>(quint64(_data.size()) + bytes));
        return;
    }
    _data.append(static_cast<const char *>(source), int(bytes));
}

ModelDataArrayAllocator::~ModelDataArrayAllocator() = default;

ModelDataStream *ModelDataArrayAllocator::alloc(unsigned type, quint64 count)
{
    return new ModelDataArray(type, count);
}

} // namespace Zel
} // namespace Oberline
