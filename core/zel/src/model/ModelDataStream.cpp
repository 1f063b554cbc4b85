/*
 * Supplies the defaults a concrete stream inherits: emptiness and byte count follow from its own
 * size() and type(), and appending is a resize followed by a setData.
 */
#include "model/ModelDataStream.h"

namespace Oberline {
namespace Zel {

ModelDataStream::~ModelDataStream() = default;

quint64 ModelDataStream::typeSize(unsigned type)
{
    switch (type) {
    case 0x1400: // GL_BYTE
    case 0x1401: // GL_UNSIGNED_BYTE
        return 1;
    case 0x1402: // GL_SHORT
    case 0x1403: // GL_UNSIGNED_SHORT
    case 0x140B: // GL_HALF_FLOAT
        return 2;
    case 0x1404: // GL_INT
    case 0x1405: // GL_UNSIGNED_INT
    case 0x1406: // GL_FLOAT
        return 4;
    case 0x140A: // GL_DOUBLE
        return 8;
    default:
        return 0;
    }
}

bool ModelDataStream::isEmpty() const
{
    return size() == 0;
}

quint64 ModelDataStream::byteCount() const
{
    return typeSize(type()) * size();
}

void ModelDataStream::append(quint64 count, const void *source)
{
    // The old size must be read before resize changes it: appending 3 elements to 5 writes
    // elements 5 to 7.
    const quint64 first = size();
    resize(first + count);
    setData(first, count, source);
}

ModelDataStreamAllocator::~ModelDataStreamAllocator() = default;

} // namespace Zel
} // namespace Oberline
