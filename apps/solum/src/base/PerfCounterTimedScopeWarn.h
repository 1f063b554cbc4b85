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
    PerfCounterTimedScopeWarn(PerfCounter *counter, const QString &label, double limitMs, bool stepOnExit = true);
    PerfCounterTimedScopeWarn(const PerfCounterTimedScopeWarn &) = default;
    PerfCounterTimedScopeWarn &operator=(const PerfCounterTimedScopeWarn &) = delete;
    ~PerfCounterTimedScopeWarn();

private:
    PerfCounter *counter;
    Oberline::Base::Stopwatch stopwatch;
    bool stepOnExit;
    QString label;
    double limitMs;
};

} // namespace Hueloom
