#pragma once

#include "base/PerfCounter.h"
#include "model/base/Singleton.h"

#include "NonCopyable.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace Hueloom {

// Creates, finds and forgets counters by identifier and steps the per-tick
// ones from its timer. It never owns or deletes a counter.
class PerfCounterManager : public QObject, public Singleton<PerfCounterManager>, public Oberline::Base::NonCopyable
{
    Q_OBJECT
    Q_PROPERTY(QStringList perfCounterIds READ perfCounterIds NOTIFY perfCountersChanged)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval NOTIFY tickIntervalChanged)

public:
    PerfCounterManager();
    ~PerfCounterManager() override;

    Q_INVOKABLE Hueloom::PerfCounter *createPerfCounter(const QString &id, const QString &name,
                                                        Hueloom::PerfCounter::Type type, const QString &units,
                                                        double min, double max, uint maxSamples);
    Q_INVOKABLE Hueloom::PerfCounter *createPerfCounter(const QString &id, const QString &name,
                                                        Hueloom::PerfCounter::Type type, const QString &units,
                                                        double min, double max);
    Q_INVOKABLE void forgetPerfCounter(const QString &id);
    Q_INVOKABLE Hueloom::PerfCounter *findPerfCounter(const QString &id);

    QStringList perfCounterIds();
    int tickInterval();
    void setTickInterval(int ms);

public slots:
    void startTicking();
    void stopTicking();
    void tick();

signals:
    void perfCountersChanged();
    void tickIntervalChanged();

private:
    QMutex mutex;
    QTimer timer;
    QMap<QString, PerfCounter *> counters;
};

// The counters that several parts of the system share; the manager must exist.
void registerSharedPerfCounters();

} // namespace Hueloom
