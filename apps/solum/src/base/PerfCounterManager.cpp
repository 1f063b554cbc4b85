/*
 * Keeps a registry of performance counters by identifier and steps those of type StepPerTick when
 * its timer fires. Creating a counter here registers it, and the counter's destructor calls
 * forgetPerfCounter to take it out again. One mutex that is not recursive guards the map and the
 * timer, so this class emits its signals after releasing it.
 */
#include "base/PerfCounterManager.h"

#include <QMutexLocker>

namespace Hueloom {

PerfCounterManager::PerfCounterManager()
{
    // One tick a second unless changed; nothing ticks until startTicking is called.
    timer.setInterval(1000);
    timer.setSingleShot(false);
    connect(&timer, &QTimer::timeout, this, &PerfCounterManager::tick);
}

PerfCounterManager::~PerfCounterManager() = default;

PerfCounter *PerfCounterManager::createPerfCounter(const QString &id, const QString &name, PerfCounter::Type type,
                                                   const QString &units, double min, double max, uint maxSamples)
{
    PerfCounter *counter = nullptr;
    {
        QMutexLocker lock(&mutex);
        // An identifier already in use returns its counter as it is, ignoring the other arguments
        // and sending no signal.
        if (PerfCounter *existing = counters.value(id))
            return existing;
        counter = new PerfCounter(id, name, type, units, min, max, maxSamples);
        counters.insert(id, counter);
    }
    // A directly connected slot may read perfCounterIds, which locks the mutex and would block if
    // it were still held here.
    emit perfCountersChanged();
    return counter;
}

PerfCounter *PerfCounterManager::createPerfCounter(const QString &id, const QString &name, PerfCounter::Type type,
                                                   const QString &units, double min, double max)
{
    return createPerfCounter(id, name, type, units, min, max, 100);
}

void PerfCounterManager::forgetPerfCounter(const QString &id)
{
    QMutexLocker lock(&mutex);
    counters.remove(id);
}

PerfCounter *PerfCounterManager::findPerfCounter(const QString &id)
{
    QMutexLocker lock(&mutex);
    // Null when the identifier is unknown.
    return counters.value(id);
}

QStringList PerfCounterManager::perfCounterIds()
{
    QMutexLocker lock(&mutex);
    return counters.keys();
}

int PerfCounterManager::tickInterval()
{
    QMutexLocker lock(&mutex);
    return timer.interval();
}

void PerfCounterManager::setTickInterval(int ms)
{
    {
        QMutexLocker lock(&mutex);
        timer.setInterval(ms);
    }
    // Sent even when the interval is the same as before.
    emit tickIntervalChanged();
}

void PerfCounterManager::startTicking()
{
    QMutexLocker lock(&mutex);
    timer.start();
}

void PerfCounterManager::stopTicking()
{
    QMutexLocker lock(&mutex);
    timer.stop();
}

void PerfCounterManager::tick()
{
    // Held through the whole loop, so the destructor of a registered counter waits in
    // forgetPerfCounter until the stepping is done.
    QMutexLocker lock(&mutex);
    const QMap<QString, PerfCounter *> snapshot = counters;
    for (PerfCounter *counter : snapshot) {
        if (counter->type() == PerfCounter::StepPerTick)
            counter->step();
    }
}

// Calling it again creates nothing, since identifiers in use keep their counters. The type is
// ManualStep, so the timer leaves these counters alone.
void registerSharedPerfCounters()
{
    PerfCounterManager &manager = PerfCounterManager::Instance();
    manager.createPerfCounter(QStringLiteral("SlxItemTexture"), QStringLiteral("Slx Item Texture Time"),
                              PerfCounter::ManualStep, QStringLiteral("ms"), 0.0, 1.0, 100);
    manager.createPerfCounter(QStringLiteral("ImageItemTexture"), QStringLiteral("Image Item Texture Time"),
                              PerfCounter::ManualStep, QStringLiteral("ms"), 0.0, 1.0, 100);
    manager.createPerfCounter(QStringLiteral("RenderedCachedItemTexture"), QStringLiteral("Cached Item Texture Time"),
                              PerfCounter::ManualStep, QStringLiteral("ms"), 0.0, 1.0, 100);
    manager.createPerfCounter(QStringLiteral("RenderedCachedItemRedraws"),
                              QStringLiteral("Cached Item Texture Redraws"), PerfCounter::ManualStep, QString(), 0.0,
                              1.0, 100);
}

} // namespace Hueloom
