#pragma once

namespace Hueloom {

class PerfCounter;

// Holds back the counter's samples while it lives, then takes one sample of
// everything gathered meanwhile.
class PerfCounterStepScope
{
public:
    explicit PerfCounterStepScope(PerfCounter *counter);
    PerfCounterStepScope(const PerfCounterStepScope &other);
    PerfCounterStepScope &operator=(const PerfCounterStepScope &) = delete;
    ~PerfCounterStepScope();

private:
    PerfCounter *counter;
};

} // namespace Hueloom
