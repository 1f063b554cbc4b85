/*
 * Measures its own lifetime with a stopwatch and adds it to a counter on destruction. With
 * stepOnExit, nested scopes on one counter merge into a single sample, taken when the outermost
 * one ends.
 */
#include "base/PerfCounterTimedScope.h"

#include "base/PerfCounter.h"

namespace Hueloom {

PerfCounterTimedScope::PerfCounterTimedScope(PerfCounter *counter, bool stepOnExit)
    : counter(counter)
    , stopwatch("Elapsed time (ms): ")
    , stepOnExit(stepOnExit)
{
    if (counter && stepOnExit)
        counter->incDepth();
}

// A copy keeps the running stopwatch and enters the depth it will leave.
PerfCounterTimedScope::PerfCounterTimedScope(const PerfCounterTimedScope &other)
    : counter(other.counter)
    , stopwatch(other.stopwatch)
    , stepOnExit(other.stepOnExit)
{
    if (counter && stepOnExit)
        counter->incDepth();
}

PerfCounterTimedScope::~PerfCounterTimedScope()
{
    if (!counter)
        return;
    stopwatch.Stop();
    // 2500 microseconds go in as 2.5.
    counter->addPartialSample(stopwatch.ElapsedMicroseconds() * 0.001);
    if (stepOnExit) {
        // Lowered first, because step does nothing while the depth is above zero.
        counter->decDepth();
        counter->step();
    }
}

} // namespace Hueloom
