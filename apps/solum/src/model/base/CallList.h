#pragma once

#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace Hueloom {

// Receivers told by a call each instead of a connection each, for the
// many-to-one links of a document where a connection per receiver costs too
// much. Shared by the teller and its receivers, so that either may go first,
// on any thread; the lock is held only while the list is read or changed,
// never while a receiver is told. A receiver being told on another thread
// is not gone until that call is over: remove waits for it, so that the
// receiver may be freed once remove returns. On the thread that is telling
// it (a receiver leaving from its own call) remove does not wait. A call
// must therefore not wait for a thread that is removing its receiver.
//
// A receiver is listed once and known by the serial it is given, so the
// list stays in serial order and is searched by halves: listing costs an
// append, whatever the length. A receiver gone leaves an empty entry until
// half are empty, so that a sheet letting all of its states go stays
// linear.
template <typename T, int Inline = 4>
class CallList
{
public:
    CallList() = default;
    CallList(const CallList &) = delete;
    CallList &operator=(const CallList &) = delete;

    // Lists `receiver` last; remove takes the serial returned.
    quint64 add(T *receiver)
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        const quint64 serial = m_nextSerial++;
        m_entries.append(Entry{receiver, serial});
        ++m_listed;
        return serial;
    }

    void remove(quint64 serial)
    {
        unlist(serial);
        waitForCallsTo(serial);
    }

    // Takes the receiver off the list: no call to it starts any more. A
    // receiver that holds a lock its own calls take unlists under it and
    // waits, with waitForCallsTo, once it has let go.
    void unlist(quint64 serial)
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        const int i = position(serial);
        if (i < m_entries.size() && m_entries.at(i).serial == serial && m_entries.at(i).receiver) {
            m_entries[i].receiver = nullptr;
            --m_listed;
            if (m_listed * 2 <= m_entries.size())
                compact();
        }
    }

    // Returns once no other thread is telling the receiver of `serial`: a
    // call under way there ends first. Never waits for this thread's own.
    void waitForCallsTo(quint64 serial)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        if (!toldElsewhere(serial))
            return;
        ++m_waiting;
        m_callEnded.wait(locker, [&] { return !toldElsewhere(serial); });
        --m_waiting;
    }

    // Calls `tell` for each receiver, in the order they were listed; one
    // listed meanwhile is not told, one gone meanwhile no more: as with a
    // signal's receivers. Walked by serial, so nothing is copied.
    template <typename Tell>
    void tellEach(Tell &&tell) const
    {
        tellEachBefore(mark(), std::forward<Tell>(tell));
    }

    // What is listed from now on is after the mark.
    quint64 mark() const
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        return m_nextSerial;
    }

    // As tellEach, for the receivers listed before `end`, a mark taken
    // earlier.
    template <typename Tell>
    void tellEachBefore(quint64 end, Tell &&tell) const
    {
        // The call under way is noted under the lock before it starts, and
        // its end with the next look at the list.
        const std::thread::id self = std::this_thread::get_id();
        quint64 next = 0;
        bool calling = false;
        for (;;) {
            T *receiver = nullptr;
            {
                const std::lock_guard<std::mutex> locker(m_mutex);
                if (calling)
                    callEnded(next - 1, self);
                int i = position(next);
                while (i < m_entries.size() && !m_entries.at(i).receiver)
                    ++i;
                if (i >= m_entries.size() || m_entries.at(i).serial >= end)
                    return;
                receiver = m_entries.at(i).receiver;
                next = m_entries.at(i).serial + 1;
                m_calls.append(Call{next - 1, self});
                calling = true;
            }
            tell(receiver);
        }
    }

private:
    // An entry without a receiver is one gone; it keeps its serial, so the
    // list stays sorted.
    struct Entry
    {
        T *receiver;
        quint64 serial;
    };

    // A receiver being told, and the thread telling it.
    struct Call
    {
        quint64 serial;
        std::thread::id thread;
    };

    // Whether another thread is telling the receiver of `serial`; the lock is
    // held.
    bool toldElsewhere(quint64 serial) const
    {
        const std::thread::id self = std::this_thread::get_id();
        return std::any_of(m_calls.cbegin(), m_calls.cend(),
                           [&](const Call &call) { return call.serial == serial && call.thread != self; });
    }

    // The lock is held.
    void callEnded(quint64 serial, std::thread::id thread) const
    {
        for (int i = m_calls.size() - 1; i >= 0; --i) {
            if (m_calls.at(i).serial == serial && m_calls.at(i).thread == thread) {
                m_calls.remove(i);
                break;
            }
        }
        if (m_waiting > 0)
            m_callEnded.notify_all();
    }

    // The first entry of `serial` or later; the lock is held.
    int position(quint64 serial) const
    {
        const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), serial,
                                         [](const Entry &entry, quint64 wanted) { return entry.serial < wanted; });
        return int(at - m_entries.cbegin());
    }

    // Drops the empty entries; the lock is held.
    void compact()
    {
        const auto kept
            = std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return !entry.receiver; });
        m_entries.resize(int(kept - m_entries.begin()));
        if (m_entries.size() <= Inline)
            m_entries.squeeze();
    }

    // A standard mutex: the thread sanitizer sees its hand-overs, not
    // those of QMutex, which lives in the uninstrumented Qt library.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_callEnded;
    mutable QVarLengthArray<Call, 2> m_calls;
    int m_waiting = 0;
    QVarLengthArray<Entry, Inline> m_entries;
    int m_listed = 0;
    quint64 m_nextSerial = 0;
};

} // namespace Hueloom
