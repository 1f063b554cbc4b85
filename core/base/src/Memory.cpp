#include "Memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace Oberline {
namespace Base {

void ReverseBytes(void *buffer, size_t length)
{
    if (!buffer || length < 2)
        return;
    auto *bytes = static_cast<unsigned char *>(buffer);
    std::reverse(bytes, bytes + length);
}

void GetPhysicalMemory(uint64_t &total, uint64_t &virtualTotal)
{
    total = 0x20000000ULL;
    virtualTotal = 0;

    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return;
    total = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);

    // The address space limit when one is set, else what user space can address.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        virtualTotal = static_cast<uint64_t>(limit.rlim_cur);
    } else if (sizeof(void *) == 8) {
        virtualTotal = 1ULL << 47;
    } else {
        virtualTotal = 3ULL << 30;
    }
}

} // namespace Base
} // namespace Oberline
