#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Oberline {
namespace Base {

// Raw value of the monotonic high-resolution clock (nanoseconds). Differences
// of two values are plain subtraction.
int64_t CurrentTicks();
// Ticks converted to seconds.
double TicksToSeconds(int64_t ticks);

// Accumulating stopwatch on the monotonic clock, so that changes of the time
// of day never show up as elapsed time. Belongs to one thread.
class Stopwatch
{
public:
    explicit Stopwatch(const std::string &label = std::string());

    // Starts a new interval; the accumulated time is kept.
    void Restart();
    // Adds the time since the last (re)start; the start is kept, so stopping
    // twice adds that interval twice.
    void Stop();
    double ElapsedMicroseconds() const { return m_elapsed; }

    // Label, then the accumulated milliseconds with 4 significant digits, then "ms\n".
    std::ostream &Print(std::ostream &stream) const;
    std::ostream &StopAndPrint(std::ostream &stream);

    const std::string &Label() const { return m_label; }

private:
    int64_t m_start = 0;
    double m_elapsed = 0.0;
    std::string m_label;
};

} // namespace Base
} // namespace Oberline
