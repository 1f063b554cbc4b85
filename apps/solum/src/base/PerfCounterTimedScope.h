#pragma once

#include "Stopwatch.h"

namespace Hueloom {

class PerfCounter;

// Adds the milliseconds it lived to the counter; with stepOnExit it also
// holds back the counter's samples meanwhile and takes one at the end.
class PerfCounterTimedScope
{
public:
    explicit PerfCounterTimedScope(PerfCounter *counter, bool stepOnExit = true);
    PerfCounterTimedScope(const PerfCounterTimedScope &other);
    PerfCounterTimedScope &operator=(const PerfCounterTimedScope &) = delete;
    ~PerfCounterTimedScope();

private:
    PerfCounter *counter;
    Oberline::Base::Stopwatch stopwatch;
    bool stepOnExit;
};

} // namespace Hueloom
