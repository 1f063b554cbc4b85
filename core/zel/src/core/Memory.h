#pragma once

#include <QtGlobal>

namespace Oberline {
namespace Zel {

// One way for texture readers to look at bytes, whether they sit in a file or a buffer.
class Memory
{
public:
    Memory() = default;
    Memory(const Memory &) = default;
    Memory &operator=(const Memory &) = default;
    virtual ~Memory();

    virtual quint64 size() const = 0;
    // Pointer to length bytes at offset, or null when the range is not inside the data.
    virtual uchar *get(quint64 offset, quint64 length) = 0;
    // Ends the use of a pointer obtained from get.
    virtual void release(uchar *pointer) = 0;
};

} // namespace Zel
} // namespace Oberline
