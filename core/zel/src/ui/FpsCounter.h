#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointer>

namespace Oberline {
namespace Zel {

// Counts frames and, about once a second, works out frames per second and
// milliseconds per frame, optionally shown in a label.
class FpsCounter : public QObject
{
public:
    explicit FpsCounter(QObject *parent = nullptr, bool createLabel = false);
    ~FpsCounter() override;

    // Once per rendered frame.
    void lap();
    // The same with the milliseconds since the window began given by the caller.
    void lapAt(qint64 elapsedMilliseconds);
    void restart();

    float fps() const { return m_fps; }
    float msPerFrame() const { return m_msPerFrame; }
    // Null when none was made or it has been deleted.
    QLabel *label() const { return m_label.data(); }

private:
    QElapsedTimer m_time; // QTime's elapsed-time calls are deprecated in Qt 5.15
    qint64 m_frames = 0;
    float m_fps = 0.0f;
    float m_msPerFrame = 0.0f;
    QPointer<QLabel> m_label;
};

} // namespace Zel
} // namespace Oberline
