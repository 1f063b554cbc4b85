/*
 * Keeps the latest samples of one measured value in a ring and maintains their minimum, mean and
 * maximum as they arrive. Values gather in an accumulator; step turns the sum into one sample,
 * unless an open scope has raised the depth. Changes happen under the counter's mutex, and
 * stepDone is emitted after it is released.
 */
#include "base/PerfCounter.h"

#include "base/PerfCounterManager.h"

#include <QMutexLocker>

#include <algorithm>

namespace Hueloom {

log4cplus::Logger gPerformanceLogger = log4cplus::Logger::getInstance("Performance");

PerfCounter::PerfCounter(const QString &id, const QString &name, Type type, const QString &units, double minDisplay,
                         double maxDisplay, uint maxSamples)
    : counterId(id)
    , counterName(name)
    , counterType(type)
    , counterUnits(units)
    // An empty ring has no slot to write; one slot is the least that works.
    , ringSize(std::max(1u, maxSamples))
    , displayMin(minDisplay)
    , displayMax(maxDisplay)
{
    // Allocated here because samples is declared before ringSize, so an initializer would read
    // ringSize too early. The zeroed slots make the accessors return 0 before the first sample.
    samples = new double[ringSize]();
}

PerfCounter::~PerfCounter()
{
    if (PerfCounterManager *manager = PerfCounterManager::InstancePtr())
        manager->forgetPerfCounter(counterId);
    delete[] samples;
}

double PerfCounter::minDisplay() const
{
    return std::min(displayMin, minSample());
}

double PerfCounter::maxDisplay() const
{
    // A sample beyond the configured range widens it: a limit of 1.0 and a largest sample of 2.5
    // give 2.5.
    return std::max(displayMax, maxSample());
}

double PerfCounter::sample(uint i) const
{
    // Counts from the oldest sample: with ringSize 4 and first 3, i = 2 reads slot 1.
    return samples[(first + i) % ringSize];
}

void PerfCounter::addPartialSample(double value)
{
    QMutexLocker lock(&counterMutex);
    accumulator += value;
}

void PerfCounter::addSample(double value)
{
    {
        QMutexLocker lock(&counterMutex);
        accumulator += value;
    }
    step();
}

void PerfCounter::incDepth()
{
    QMutexLocker lock(&counterMutex);
    ++depth;
}

void PerfCounter::decDepth()
{
    QMutexLocker lock(&counterMutex);
    --depth;
}

void PerfCounter::step()
{
    {
        QMutexLocker lock(&counterMutex);
        // The accumulator is kept, so a later step covers what was gathered meanwhile.
        if (depth > 0)
            return;

        bool replaced = false;
        double replacedValue = 0.0;
        uint slot;
        if (count < ringSize) {
            slot = (first + count) % ringSize;
            ++count;
        } else {
            slot = first;
            replaced = true;
            replacedValue = samples[slot];
            first = (first + 1) % ringSize;
        }
        last = slot;
        const double value = accumulator;
        samples[last] = value;

        // The slot of a current extreme was overwritten, so the extremes must be searched again.
        // The first sample lands here too, since both indexes start at 0.
        if (slot == minIndex || slot == maxIndex) {
            recalculate();
        } else {
            if (samples[minIndex] > value)
                minIndex = last;
            if (value > samples[maxIndex])
                maxIndex = last;
            if (!replaced) {
                // count already includes the new sample: three samples with mean 2 and a new 6
                // give (3 * 2 + 6) / 4 = 3.
                mean = ((count - 1) * mean + value) * (1.0 / count);
            } else if (first == 0) {
                // Once per lap of the ring the mean is rebuilt from the samples
                // themselves, so rounding errors never pile up.
                recalculate();
            } else {
                // The replaced sample leaves the mean as the new one enters it.
                mean += (value - replacedValue) * (1.0 / count);
            }
        }
        accumulator = 0.0;
    }
    emit stepDone();
}

void PerfCounter::recalculate()
{
    if (count == 0) {
        minIndex = maxIndex = 0;
        mean = 0.0;
        return;
    }
    const double weight = 1.0 / count;
    minIndex = maxIndex = first;
    double sum = 0.0;
    for (uint i = 0; i < count; ++i) {
        const uint slot = (first + i) % ringSize;
        const double value = samples[slot];
        if (value < samples[minIndex])
            minIndex = slot;
        if (value > samples[maxIndex])
            maxIndex = slot;
        sum += value * weight;
    }
    mean = sum;
}

} // namespace Hueloom
