#pragma once

#include <algorithm>
#include <thread>
#include <vector>

#include <sched.h>

namespace ImageUtils {

// The cores this process may run on: a process pinned to some of the
// machine's gets that many, where the machine's count would put more threads
// than cores on them.
inline int usableCores()
{
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
#endif
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Runs body(first, last) over [0, count) in up to `parts` ranges of rows, the
// first on this thread and the others on threads of their own, and returns
// once every range is done.
template <typename Body>
void runInRanges(int count, int parts, const Body &body)
{
    if (count <= 0)
        return;
    parts = std::max(1, std::min(parts, count));
    const int chunk = (count + parts - 1) / parts;
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part) {
        const int first = part * chunk;
        const int last = std::min(count, first + chunk);
        if (first < last)
            workers.emplace_back([&body, first, last]() { body(first, last); });
    }
    body(0, std::min(count, chunk));
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace ImageUtils
