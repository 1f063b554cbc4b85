#pragma once

#include <QHash>
#include <QMutex>
#include <QVarLengthArray>
#include <QtGlobal>

namespace Hueloom {

// Receivers told by a call each instead of a connection each, for the
// many-to-one links of a document where a connection per receiver costs too
// much. Shared by the teller and its receivers, so that either may go first,
// on any thread; the lock is held only while the list is read or changed,
// never while a receiver is told.
//
// Most lists are short (an item's states): they live inline and are searched.
// A long one (a variation's states) gets a hash index, and a receiver gone
// leaves an empty entry until most are empty, so that a sheet letting all of
// its states go stays linear.
template <typename T, int Inline = 4>
class CallList
{
public:
    // A list longer than this is indexed.
    static constexpr int IndexFrom = 16;

    CallList() = default;
    CallList(const CallList &) = delete;
    CallList &operator=(const CallList &) = delete;

    // Lists `receiver` last, unless it is listed already.
    void add(T *receiver)
    {
        if (!receiver)
            return;
        QMutexLocker locker(&m_mutex);
        if (find(receiver) >= 0)
            return;
        if (m_indexed)
            m_index.insert(receiver, m_entries.size());
        m_entries.append(Entry{receiver, m_nextSerial++});
        ++m_listed;
        if (!m_indexed && m_entries.size() > IndexFrom)
            buildIndex();
    }

    void remove(T *receiver)
    {
        QMutexLocker locker(&m_mutex);
        if (!m_indexed) {
            const int i = find(receiver);
            if (i >= 0) {
                m_entries.remove(i);
                --m_listed;
            }
            return;
        }
        const auto it = m_index.find(receiver);
        if (it == m_index.end())
            return;
        m_entries[it.value()].receiver = nullptr;
        m_index.erase(it);
        --m_listed;
        if (m_listed * 2 <= m_entries.size())
            compact();
    }

    // Calls `tell` for each receiver, in the order they were listed; one
    // listed meanwhile is not told, one gone meanwhile no more: as with a
    // signal's receivers.
    template <typename Tell>
    void tellEach(Tell &&tell) const
    {
        for (const Entry &entry : snapshot()) {
            if (entry.receiver && isListed(entry))
                tell(entry.receiver);
        }
    }

private:
    // The serial tells a receiver from a later one made at the same address.
    // An empty entry (no receiver) is one gone from an indexed list.
    struct Entry
    {
        T *receiver;
        quint64 serial;
    };
    using Entries = QVarLengthArray<Entry, Inline>;

    Entries snapshot() const
    {
        QMutexLocker locker(&m_mutex);
        return m_entries;
    }

    bool isListed(const Entry &entry) const
    {
        QMutexLocker locker(&m_mutex);
        const int i = find(entry.receiver);
        return i >= 0 && m_entries.at(i).serial == entry.serial;
    }

    // The position of `receiver`, or -1; the lock is held.
    int find(T *receiver) const
    {
        if (m_indexed)
            return m_index.value(receiver, -1);
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).receiver == receiver)
                return i;
        }
        return -1;
    }

    // The lock is held; an unindexed list has no empty entries.
    void buildIndex()
    {
        m_index.reserve(m_entries.size());
        for (int i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries.at(i).receiver, i);
        m_indexed = true;
    }

    // Drops the empty entries; a list that is short again loses its index.
    void compact()
    {
        const bool indexed = m_listed > IndexFrom;
        if (!indexed) {
            m_index = QHash<T *, int>();
            m_indexed = false;
        }
        int kept = 0;
        for (int i = 0; i < m_entries.size(); ++i) {
            const Entry entry = m_entries.at(i);
            if (!entry.receiver)
                continue;
            if (indexed)
                m_index[entry.receiver] = kept;
            m_entries[kept++] = entry;
        }
        m_entries.resize(kept);
        if (!indexed)
            m_entries.squeeze();
    }

    mutable QMutex m_mutex;
    Entries m_entries;
    // Receiver to position, while the list is long.
    QHash<T *, int> m_index;
    bool m_indexed = false;
    int m_listed = 0;
    quint64 m_nextSerial = 0;
};

} // namespace Hueloom
