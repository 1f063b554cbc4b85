#pragma once

#include <QElapsedTimer>

namespace Oberline {
namespace Zel {

// Durations of the last N frames in milliseconds, in a ring: frame k goes to slot k mod N.
template <int N>
class FrameTimer
{
    static_assert(N > 0, "a frame timer needs at least one slot");

public:
    FrameTimer() { reset(); }

    void reset()
    {
        _clock.invalidate();
        _frames = 0;
        _total = 0.0;
        for (double &sample : _samples)
            sample = 0.0;
    }

    void start() { _clock.start(); }

    // Records the time since start as one frame.
    void stop()
    {
        // A stop without a start has nothing to measure.
        if (!_clock.isValid())
            return;
        const qint64 micros = _clock.nsecsElapsed() / 1000;
        record(double(micros) / 1000.0);
        _clock.invalidate();
    }

    // Records one frame of the given duration.
    void record(double milliseconds)
    {
        const int slot = _frames % N;
        const double old = _samples[slot];
        _samples[slot] = milliseconds;
        ++_frames;
        _total = _total + milliseconds - old;
    }

    int frames() const { return _frames; }
    // Sum of the samples currently held.
    double total() const { return _total; }
    double sample(int slot) const { return slot >= 0 && slot < N ? _samples[slot] : 0.0; }
    static constexpr int capacity() { return N; }
    bool isRunning() const { return _clock.isValid(); }

private:
    QElapsedTimer _clock;
    int _frames = 0;
    double _total = 0.0;
    double _samples[N];
};

} // namespace Zel
} // namespace Oberline
