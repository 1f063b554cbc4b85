#pragma once

#include <cstddef>
#include <cstdint>

namespace Oberline {
namespace Base {

// Reverses `length` bytes in place (byte-order conversion of read values).
void ReverseBytes(void *buffer, size_t length);

// The machine's physical memory and the process's virtual address space in
// bytes; 512 MiB and 0 when the system cannot tell.
void GetPhysicalMemory(uint64_t &total, uint64_t &virtualTotal);

} // namespace Base
} // namespace Oberline
