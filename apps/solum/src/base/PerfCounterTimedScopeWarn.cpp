/*
 * Adds its lifetime in milliseconds to a counter and logs it when it exceeds a limit. Unlike
 * PerfCounterTimedScope it leaves the depth alone, so two nested scopes can yield two samples.
 */
#include "base/PerfCounterTimedScopeWarn.h"

#include "base/Logging.h"
#include "base/PerfCounter.h"

#include <sstream>

namespace Hueloom {

PerfCounterTimedScopeWarn::PerfCounterTimedScopeWarn(PerfCounter *counter, const QString &label, double limitMs,
                                                     bool stepOnExit)
    : counter(counter)
    , stopwatch("Elapsed time (ms): ")
    , stepOnExit(stepOnExit)
    , label(label)
    , limitMs(limitMs)
{
}

PerfCounterTimedScopeWarn::~PerfCounterTimedScopeWarn()
{
    if (!counter)
        return;
    stopwatch.Stop();
    const double elapsedMs = stopwatch.ElapsedMicroseconds() * 0.001;
    counter->addPartialSample(elapsedMs);
    if (stepOnExit)
        counter->step();
    // Checking the level first avoids building the text for nothing and lets forcedLog go without
    // a check. A duration equal to the limit is not logged.
    if (elapsedMs > limitMs && gPerformanceLogger.isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        std::ostringstream text;
        text << counter->name() << " '" << label << "' took " << elapsedMs;
        gPerformanceLogger.forcedLog(log4cplus::TRACE_LOG_LEVEL, text.str(), __FILE__, __LINE__);
    }
}

} // namespace Hueloom
