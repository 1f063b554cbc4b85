/*
 * Declares a Quick item that is told which counter to plot by id and resolves the pointer itself.
 * QML can therefore write the id and the colour, but only read the counter.
 */
#pragma once

#include "base/PerfCounter.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

namespace Hueloom {
namespace Quick {

// Plots the recent samples of one performance counter as a line, one pixel
// per sample, oldest at the left.
class PerfCounterGraph : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::PerfCounter *perfCounter READ perfCounter NOTIFY perfCounterChanged)
    Q_PROPERTY(QString perfCounterId READ perfCounterId WRITE setPerfCounterId NOTIFY perfCounterIdChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit PerfCounterGraph(QQuickItem *parent = nullptr);
    ~PerfCounterGraph() override;

    // Null while no counter matches the id.
    PerfCounter *perfCounter() const { return m_perfCounter.data(); }
    QString perfCounterId() const { return m_perfCounterId; }
    void setPerfCounterId(const QString &id);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

public slots:
    // Safe to call repeatedly: it does nothing if the lookup gives the same counter.
    void updatePerfCounter();

signals:
    void perfCounterChanged();
    void perfCounterIdChanged();
    void colorChanged();

private:
    // Not owned; QPointer turns null when the counter is destroyed.
    QPointer<PerfCounter> m_perfCounter;
    QString m_perfCounterId;
    QColor m_color = Qt::red;
};

} // namespace Quick
} // namespace Hueloom
