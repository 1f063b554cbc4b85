/*
 * Exposes a ring of samples and its running statistics as Qt properties, with stepDone telling
 * bindings to read them again. Measuring code feeds values in, while the depth calls let a scope
 * object hold samples back. Identity, unit and ring size are fixed at construction; the ring
 * indexes, mean and accumulator change together under the mutex.
 */
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <log4cplus/logger.h>

namespace Hueloom {

// The "Performance" logger that timed scopes warn through.
extern log4cplus::Logger gPerformanceLogger;

// A window of recent samples of one measured quantity with its minimum, mean
// and maximum. Mutations take the counter's mutex; the accessors do not, so a
// reader that needs a consistent view locks mutex() around them.
class PerfCounter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Type type READ type CONSTANT)
    Q_PROPERTY(QString units READ units CONSTANT)
    Q_PROPERTY(uint maxSamples READ maxSamples CONSTANT)
    Q_PROPERTY(uint numSamples READ numSamples NOTIFY stepDone)
    Q_PROPERTY(double minSample READ minSample NOTIFY stepDone)
    Q_PROPERTY(double meanSample READ meanSample NOTIFY stepDone)
    Q_PROPERTY(double maxSample READ maxSample NOTIFY stepDone)
    Q_PROPERTY(double lastSample READ lastSample NOTIFY stepDone)
    Q_PROPERTY(double minDisplay READ minDisplay NOTIFY stepDone)
    Q_PROPERTY(double maxDisplay READ maxDisplay NOTIFY stepDone)

public:
    enum Type
    {
        // Sampled when the measuring code asks for it.
        ManualStep = 0,
        // Also stepped by PerfCounterManager each time its timer fires.
        StepPerTick = 1
    };
    Q_ENUM(Type)

    PerfCounter(const QString &id, const QString &name, Type type, const QString &units, double minDisplay,
                double maxDisplay, uint maxSamples);
    ~PerfCounter() override;

    PerfCounter(const PerfCounter &) = delete;
    PerfCounter &operator=(const PerfCounter &) = delete;

    const QString &id() const { return counterId; }
    const QString &name() const { return counterName; }
    const QString &units() const { return counterUnits; }
    Type type() const { return counterType; }
    uint maxSamples() const { return ringSize; }
    uint numSamples() const { return count; }
    double meanSample() const { return mean; }
    double lastSample() const { return samples[last]; }
    double minSample() const { return samples[minIndex]; }
    double maxSample() const { return samples[maxIndex]; }
    double minDisplay() const;
    double maxDisplay() const;
    // Not recursive: calling addSample, step or the depth functions while holding it would block
    // the caller for good.
    QMutex &mutex() const { return counterMutex; }

    Q_INVOKABLE double sample(uint i) const;
    Q_INVOKABLE void addPartialSample(double value);
    Q_INVOKABLE void addSample(double value);
    Q_INVOKABLE void step();

    void incDepth();
    void decDepth();

signals:
    void stepDone();

private:
    void recalculate();

    mutable QMutex counterMutex;
    const QString counterId;
    const QString counterName;
    const Type counterType;
    const QString counterUnits;
    // Raised by each open scope; step takes no sample while it is above zero, so incDepth and
    // decDepth must be paired.
    int depth = 0;
    double *samples = nullptr;
    uint count = 0;
    const uint ringSize;
    // Slot of the oldest sample; stays 0 until the ring is full and samples are replaced.
    uint first = 0;
    uint last = 0;
    // A position in samples, not an offset from first; the same holds for maxIndex.
    uint minIndex = 0;
    uint maxIndex = 0;
    double mean = 0.0;
    // Sum gathered since the last sample; step moves it into the ring and resets it.
    double accumulator = 0.0;
    const double displayMin;
    const double displayMax;
};

} // namespace Hueloom
