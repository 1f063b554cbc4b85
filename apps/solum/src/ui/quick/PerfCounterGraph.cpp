/*
 * Draws a performance counter that is looked up by its id. A new id or a change in the manager's
 * set of counters leads to updatePerfCounter(), which swaps the counter and its repaint
 * connection. From then on each stepDone signal requests a repaint, and paint() reads the samples
 * under the counter's mutex.
 */
#include "PerfCounterGraph.h"

#include "base/PerfCounterManager.h"

#include <QMutexLocker>
#include <QPainter>

#include <cmath>

namespace Hueloom {
namespace Quick {

PerfCounterGraph::PerfCounterGraph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A counter registered later is found as well.
    if (PerfCounterManager *manager = PerfCounterManager::InstancePtr())
        connect(manager, &PerfCounterManager::perfCountersChanged, this, &PerfCounterGraph::updatePerfCounter);
}

PerfCounterGraph::~PerfCounterGraph() = default;

void PerfCounterGraph::setPerfCounterId(const QString &id)
{
    if (id == m_perfCounterId)
        return;
    m_perfCounterId = id;
    // The lookup reads m_perfCounterId, so the id has to be stored first.
    updatePerfCounter();
    emit perfCounterIdChanged();
}

void PerfCounterGraph::setColor(const QColor &color)
{
    m_color = color;
    emit colorChanged();
    update();
}

void PerfCounterGraph::updatePerfCounter()
{
    PerfCounterManager *manager = PerfCounterManager::InstancePtr();
    PerfCounter *counter = manager ? manager->findPerfCounter(m_perfCounterId) : nullptr;
    if (counter == m_perfCounter.data())
        return;
    // Must run before the pointer is replaced, or the old counter would go on triggering repaints.
    // The null slot matches the lambda, which cannot be named here.
    if (m_perfCounter)
        disconnect(m_perfCounter.data(), &PerfCounter::stepDone, this, nullptr);
    m_perfCounter = counter;
    if (counter)
        connect(counter, &PerfCounter::stepDone, this, [this]() { update(); });
    emit perfCounterChanged();
    update();
}

void PerfCounterGraph::paint(QPainter *painter)
{
    PerfCounter *counter = m_perfCounter.data();
    if (!counter)
        return;
    // Held until paint() returns, so the count, the bounds and the samples are read under one
    // lock.
    QMutexLocker locker(&counter->mutex());
    const uint count = counter->numSamples();
    if (count == 0)
        return;
    const double min = counter->minDisplay();
    const double max = counter->maxDisplay();
    const double h = height();
    // With height 101 and bounds 0 to 50 the scale is 2 and bottom is 100, so a sample of 10 lands
    // at y = 80 and one of 50 at y = 0. Equal bounds take the other branch to avoid dividing by
    // zero.
    const double scale = max != min ? (h - 1.0) / (max - min) : h * 0.5;
    const int bottom = int(h - 1.0);
    auto y = [&](uint i) { return bottom - int(std::round(scale * (counter->sample(i) - min))); };
    painter->setPen(m_color);
    for (uint i = 1; i < count; ++i)
        painter->drawLine(int(i) - 1, y(i - 1), int(i), y(i));
}

} // namespace Quick
} // namespace Hueloom
