#include "model/base/ObjectMutex.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Hueloom {
namespace LockOrder {

namespace Detail {
#if defined(NDEBUG)
std::atomic<bool> enabled{false};
#else
std::atomic<bool> enabled{true};
#endif
} // namespace Detail

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Model.LockOrder"));
    return instance;
}

struct Held
{
    const void *lock;
    bool tried;
};

struct ThreadState
{
    std::vector<Held> held;
    int exceptions = 0;
};

ThreadState &threadState()
{
    thread_local ThreadState state;
    return state;
}

struct Name
{
    const void *owner = nullptr;
    Describer describer = nullptr;
    KindOf kindOf = nullptr;
    const char *fixedName = nullptr;
};

struct PairKey
{
    const void *first;
    const void *second;
    bool operator==(const PairKey &other) const { return first == other.first && second == other.second; }
};

struct PairKeyHash
{
    size_t operator()(const PairKey &key) const noexcept
    {
        return std::hash<const void *>()(key.first) * 31 + std::hash<const void *>()(key.second);
    }
};

// The names of the locks a thread held, in order, ending with the one it took.
using Stack = std::vector<QString>;

struct Graph
{
    std::mutex mutex;
    std::unordered_map<const void *, Name> names;
    std::unordered_map<PairKey, Stack, PairKeyHash> pairs;
    // Both ends of every pair, so that forgetting a lock drops its pairs.
    std::unordered_map<const void *, std::unordered_set<const void *>> partners;
    std::set<std::pair<std::string, std::string>> reported;
    Reporter reporter;
};

Graph &graph()
{
    static Graph *instance = new Graph; // never destroyed: locks outlive static destruction
    return *instance;
}

QString describeLocked(const std::unordered_map<const void *, Name> &names, const void *lock, bool held)
{
    const auto it = names.find(lock);
    const QString address = QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(lock), 0, 16);
    if (it == names.end())
        return QStringLiteral("lock ") + address;
    const Name &name = it->second;
    if (name.fixedName)
        return QString::fromUtf8(name.fixedName);
    // Only a lock this thread holds may be asked for its owner's details.
    if (held && name.describer)
        return name.describer(name.owner) + QStringLiteral(" (") + address + QLatin1Char(')');
    return QStringLiteral("object lock ") + address;
}

QString joinStack(const Stack &stack)
{
    QString text;
    for (const QString &entry : stack) {
        if (!text.isEmpty())
            text += QStringLiteral(" -> ");
        text += entry;
    }
    return text;
}

void defaultReport(const QString &report)
{
    LOG4CPLUS_ERROR(logger(), report.toUtf8().constData());
}

std::string kindOf(const std::unordered_map<const void *, Name> &names, const void *lock)
{
    const auto it = names.find(lock);
    if (it == names.end())
        return std::string();
    if (it->second.fixedName)
        return it->second.fixedName;
    return it->second.kindOf ? it->second.kindOf(it->second.owner) : std::string();
}

bool isHeldByThisThread(const ThreadState &state, const void *lock)
{
    for (const Held &held : state.held) {
        if (held.lock == lock)
            return true;
    }
    return false;
}

} // namespace

bool isEnabled()
{
    return Detail::enabled.load(std::memory_order_relaxed);
}

void setEnabled(bool enabled)
{
    Detail::enabled.store(enabled, std::memory_order_relaxed);
}

void name(const void *lock, const void *owner, Describer describer, KindOf kindOf)
{
    if (!isEnabled())
        return;
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    Name &entry = g.names[lock];
    entry.owner = owner;
    entry.describer = describer;
    entry.kindOf = kindOf;
    entry.fixedName = nullptr;
}

void name(const void *lock, const char *fixedName)
{
    if (!isEnabled())
        return;
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    Name &entry = g.names[lock];
    entry.owner = nullptr;
    entry.describer = nullptr;
    entry.kindOf = nullptr;
    entry.fixedName = fixedName;
}

void forget(const void *lock)
{
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    if (g.names.erase(lock) == 0)
        return;
    const auto it = g.partners.find(lock);
    if (it == g.partners.end())
        return;
    for (const void *partner : it->second) {
        g.pairs.erase(PairKey{lock, partner});
        g.pairs.erase(PairKey{partner, lock});
        const auto other = g.partners.find(partner);
        if (other != g.partners.end())
            other->second.erase(lock);
    }
    g.partners.erase(it);
}

Reporter setReporter(Reporter reporter)
{
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    Reporter previous = std::move(g.reporter);
    g.reporter = std::move(reporter);
    return previous;
}

void forgetReports()
{
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    g.reported.clear();
}

Exception::Exception(const char *)
{
    ++threadState().exceptions;
}

Exception::~Exception()
{
    --threadState().exceptions;
}

namespace Detail {

// Checked before blocking, so that an inversion is reported even when it
// deadlocks right after.
void willLock(const void *lock)
{
    ThreadState &state = threadState();
    if (state.held.empty() || state.exceptions > 0 || isHeldByThisThread(state, lock))
        return;
    Graph &g = graph();
    QString report;
    Reporter reporter;
    {
        std::lock_guard<std::mutex> guard(g.mutex);
        if (g.names.find(lock) == g.names.end())
            return;
        for (const Held &held : state.held) {
            const auto it = g.pairs.find(PairKey{lock, held.lock});
            if (it == g.pairs.end())
                continue;
            if (!g.reported.insert(std::make_pair(kindOf(g.names, lock), kindOf(g.names, held.lock))).second)
                continue;
            Stack now;
            for (const Held &entry : state.held)
                now.push_back(describeLocked(g.names, entry.lock, true));
            now.push_back(describeLocked(g.names, lock, false));
            report = QStringLiteral("Lock order inversion: taking ") + describeLocked(g.names, lock, false)
                     + QStringLiteral(" while holding ") + describeLocked(g.names, held.lock, true)
                     + QStringLiteral(", which was taken the other way round before. This thread: ")
                     + joinStack(now) + QStringLiteral("; earlier: ") + joinStack(it->second);
            reporter = g.reporter;
            break;
        }
    }
    if (report.isEmpty())
        return;
    if (reporter)
        reporter(report);
    else
        defaultReport(report);
}

void locked(const void *lock, bool tried)
{
    ThreadState &state = threadState();
    const bool recursive = isHeldByThisThread(state, lock);
    if (!state.held.empty() && !tried && !recursive && state.exceptions == 0) {
        Graph &g = graph();
        std::lock_guard<std::mutex> guard(g.mutex);
        if (g.names.find(lock) != g.names.end()) {
            Stack stack;
            for (const Held &held : state.held) {
                if (held.lock == lock || g.names.find(held.lock) == g.names.end())
                    continue;
                const PairKey key{held.lock, lock};
                if (g.pairs.find(key) != g.pairs.end())
                    continue;
                if (stack.empty()) {
                    for (const Held &entry : state.held)
                        stack.push_back(describeLocked(g.names, entry.lock, true));
                    stack.push_back(describeLocked(g.names, lock, true));
                }
                g.pairs.emplace(key, stack);
                g.partners[held.lock].insert(lock);
                g.partners[lock].insert(held.lock);
            }
        }
    }
    state.held.push_back(Held{lock, tried});
}

void unlocked(const void *lock)
{
    ThreadState &state = threadState();
    // The latest hold goes first; holds may end out of order.
    for (auto it = state.held.rbegin(); it != state.held.rend(); ++it) {
        if (it->lock == lock) {
            state.held.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace Detail

} // namespace LockOrder
} // namespace Hueloom
