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
    // The answer that ended the wait is the one given: a state asked for
    // again may already have moved on.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QTest::qWait(10);
    }
}

} // namespace HueloomTest
