#pragma once

#include "Stopwatch.h"

#include <QString>

namespace Hueloom {

class PerfCounter;

// Adds the milliseconds it lived to the counter and logs on the
// "Performance" logger when they exceed the limit.
class PerfCounterTimedScopeWarn
{
public:
    PerfCounterTimedScopeWarn(PerfCounter* counter, QString const& label, double limitMs, bool stepOnExit = true);
    PerfCounterTimedScopeWarn(PerfCounterTimedScopeWarn const&) = default;
    PerfCounterTimedScopeWarn& operator=(PerfCounterTimedScopeWarn const&) = delete;
    ~PerfCounterTimedScopeWarn();

private:
    PerfCounter* counter;
    Oberline::Base::Stopwatch stopwatch;
    bool stepOnExit;
    QString label;
    double limitMs;
};

} // namespace Hueloom
