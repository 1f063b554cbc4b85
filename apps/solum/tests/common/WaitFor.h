#pragma once

// Waiting in a test for what the event loop brings about.

#include <QElapsedTimer>
#include <QTest>

namespace HueloomTest {

// Whether the condition holds, asked every 10 ms while the events that come
// meanwhile are served, until timeoutMs have passed. QTRY_* would return
// silently from a gtest body; this only waits.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return condition();
}

} // namespace HueloomTest
