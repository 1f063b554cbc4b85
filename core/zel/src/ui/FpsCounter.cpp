/*
 * Frames are counted until more than 1000 ms have passed, then both averages are taken over the
 * window's real length and a new window begins.
 */
#include "FpsCounter.h"

namespace Oberline {
namespace Zel {

FpsCounter::FpsCounter(QObject *parent, bool createLabel)
    : QObject(parent)
{
    m_time.start();
    if (createLabel)
        m_label = new QLabel(QStringLiteral("00.0000 fps, 00.0000 ms/frame"));
}

FpsCounter::~FpsCounter()
{
    // The label has no parent at creation; if someone else has deleted it, the pointer is null and
    // this does nothing.
    delete m_label.data();
}

void FpsCounter::lap()
{
    lapAt(m_time.elapsed());
}

void FpsCounter::lapAt(qint64 elapsedMilliseconds)
{
    ++m_frames;
    if (elapsedMilliseconds <= 1000)
        return;
    // 60 frames in 1200 ms give 50 fps and 20 ms per frame.
    m_fps = static_cast<float>(static_cast<double>(m_frames) * 1000.0 / static_cast<double>(elapsedMilliseconds));
    m_msPerFrame = static_cast<float>(static_cast<double>(elapsedMilliseconds) / static_cast<double>(m_frames));
    if (m_label) {
        m_label->setText(QStringLiteral("%1 fps, %2 ms/frame")
                             .arg(static_cast<double>(m_fps), 0, 'g', -1, QLatin1Char(' '))
                             .arg(static_cast<double>(m_msPerFrame), 0, 'g', -1, QLatin1Char(' ')));
    }
    m_frames = 0;
    m_time.restart();
}

void FpsCounter::restart()
{
    m_frames = 0;
    m_time.restart();
}

} // namespace Zel
} // namespace Oberline
