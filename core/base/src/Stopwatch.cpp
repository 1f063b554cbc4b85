#include "Stopwatch.h"

#include <ctime>
#include <ostream>

namespace Oberline {
namespace Base {

namespace {
constexpr double kTicksPerSecond = 1e9;
}

int64_t CurrentTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double TicksToSeconds(int64_t ticks)
{
    return static_cast<double>(ticks) / kTicksPerSecond;
}

Stopwatch::Stopwatch(const std::string &label)
    : m_start(CurrentTicks())
    , m_label(label)
{
}

void Stopwatch::Restart()
{
    m_start = CurrentTicks();
}

void Stopwatch::Stop()
{
    m_elapsed += static_cast<double>(CurrentTicks() - m_start) / kTicksPerSecond * 1000000.0;
}

std::ostream &Stopwatch::Print(std::ostream &stream) const
{
    const std::streamsize oldPrecision = stream.precision(4);
    stream << m_label << m_elapsed * 0.001 << "ms\n";
    stream.precision(oldPrecision);
    return stream;
}

std::ostream &Stopwatch::StopAndPrint(std::ostream &stream)
{
    Stop();
    return Print(stream);
}

} // namespace Base
} // namespace Oberline
