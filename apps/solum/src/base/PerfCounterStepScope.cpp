#include "base/PerfCounterStepScope.h"

#include "base/PerfCounter.h"

namespace Hueloom {

PerfCounterStepScope::PerfCounterStepScope(PerfCounter *counter)
    : counter(counter)
{
    if (counter)
        counter->incDepth();
}

// Every copy leaves the scope on destruction, so it enters it too; otherwise
// the depth would end below zero and later scopes would stop holding samples.
PerfCounterStepScope::PerfCounterStepScope(const PerfCounterStepScope &other)
    : PerfCounterStepScope(other.counter)
{
}

PerfCounterStepScope::~PerfCounterStepScope()
{
    if (!counter)
        return;
    counter->decDepth();
    counter->step();
}

} // namespace Hueloom
