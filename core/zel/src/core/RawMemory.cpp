#include "core/RawMemory.h"

namespace Oberline {
namespace Zel {

RawMemory::RawMemory(uchar *data, quint64 size)
    : _data(data)
    , _size(size)
{
}

RawMemory::~RawMemory()
{
    delete[] _data;
}

quint64 RawMemory::size() const
{
    return _size;
}

uchar *RawMemory::get(quint64 offset, quint64 length)
{
    // Compared against size - offset so that a huge length cannot wrap around.
    if (offset >= _size || length > _size - offset)
        return nullptr;
    return _data + offset;
}

void RawMemory::release(uchar *)
{
}

} // namespace Zel
} // namespace Oberline
