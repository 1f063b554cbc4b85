#pragma once

// A subject timed against its peer in rounds that run both, the peer first in
// every other round, so that both meet the same load on a busy machine. Each
// side is a callable that returns its time in seconds, negative when it failed.

#include <algorithm>
#include <vector>

namespace BenchmarkSupport {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class AlternatedRounds
{
public:
    // One round; false, with nothing recorded, when either side failed. A
    // side that would run after a failed one is not run.
    template <typename Subject, typename Peer>
    bool run(Subject &&subject, Peer &&peer)
    {
        const bool peerFirst = m_subjects.size() % 2 == 1;
        double peerTime = peerFirst ? peer() : 0;
        const double subjectTime = peerTime < 0 ? -1 : subject();
        if (!peerFirst && subjectTime >= 0)
            peerTime = peer();
        if (subjectTime < 0 || peerTime < 0)
            return false;
        m_subjects.push_back(subjectTime);
        m_peers.push_back(peerTime);
        return true;
    }

    // The subject's time in the last recorded round.
    double lastSubject() const { return m_subjects.empty() ? 0 : m_subjects.back(); }
    double subjectMedian() const { return median(m_subjects); }
    double peerMedian() const { return median(m_peers); }

private:
    std::vector<double> m_subjects;
    std::vector<double> m_peers;
};

} // namespace BenchmarkSupport
