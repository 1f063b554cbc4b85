#include "model/base/ObjectMutex.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <deque>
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
    // The locks taken while each one was held: the pairs in their order, for
    // the search of longer cycles.
    std::unordered_map<const void *, std::unordered_set<const void *>> successors;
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

// The recorded pairs from `from` to `to` (each lock taken while the one
// before it was held), shortest first; empty when there is none within the
// bounds. The search runs for every new pair, so it looks at cycles of up to
// kMaxChain locks and a bounded number of locks: longer chains are rare and a
// large object graph must not slow every lock down.
std::vector<const void *> findChain(const Graph &g, const void *from, const void *to)
{
    const int kMaxChain = 4;
    int budget = 4000; // pairs looked at
    std::unordered_map<const void *, std::pair<const void *, int>> cameFrom; // previous lock, depth
    cameFrom.emplace(from, std::make_pair(nullptr, 0));
    std::deque<const void *> queue{from};
    while (!queue.empty() && budget > 0) {
        const void *node = queue.front();
        queue.pop_front();
        const int depth = cameFrom.at(node).second;
        if (depth + 1 >= kMaxChain)
            continue;
        const auto successors = g.successors.find(node);
        if (successors == g.successors.end())
            continue;
        for (const void *next : successors->second) {
            if (--budget < 0)
                break;
            if (cameFrom.count(next))
                continue;
            cameFrom.emplace(next, std::make_pair(node, depth + 1));
            if (next == to) {
                std::vector<const void *> chain;
                for (const void *step = to; step; step = cameFrom.at(step).first)
                    chain.insert(chain.begin(), step);
                return chain;
            }
            queue.push_back(next);
        }
    }
    return std::vector<const void *>();
}

QString describeChain(const Graph &g, const std::vector<const void *> &chain, const ThreadState &state)
{
    QString text;
    for (const void *lock : chain) {
        if (!text.isEmpty())
            text += QStringLiteral(" before ");
        text += describeLocked(g.names, lock, isHeldByThisThread(state, lock));
    }
    return text;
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
        const auto before = g.successors.find(partner);
        if (before != g.successors.end())
            before->second.erase(lock);
    }
    g.partners.erase(it);
    g.successors.erase(lock);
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
            std::vector<const void *> chain;
            if (it == g.pairs.end()) {
                // A pair seen before adds nothing; a new one may close a
                // longer cycle (a before b, b before c, now c before a).
                if (held.lock == lock || g.names.find(held.lock) == g.names.end()
                    || g.pairs.find(PairKey{held.lock, lock}) != g.pairs.end())
                    continue;
                chain = findChain(g, lock, held.lock);
                if (chain.size() < 3)
                    continue;
            }
            if (!g.reported.insert(std::make_pair(kindOf(g.names, lock), kindOf(g.names, held.lock))).second)
                continue;
            Stack now;
            for (const Held &entry : state.held)
                now.push_back(describeLocked(g.names, entry.lock, true));
            now.push_back(describeLocked(g.names, lock, false));
            if (chain.empty()) {
                report = QStringLiteral("Lock order inversion: taking ") + describeLocked(g.names, lock, false)
                         + QStringLiteral(" while holding ") + describeLocked(g.names, held.lock, true)
                         + QStringLiteral(", which was taken the other way round before. This thread: ")
                         + joinStack(now) + QStringLiteral("; earlier: ") + joinStack(it->second);
            } else {
                QString earlier;
                for (size_t i = 0; i + 1 < chain.size(); ++i) {
                    if (!earlier.isEmpty())
                        earlier += QStringLiteral("; ");
                    earlier += joinStack(g.pairs.at(PairKey{chain[i], chain[i + 1]}));
                }
                report = QStringLiteral("Lock order cycle: taking ") + describeLocked(g.names, lock, false)
                         + QStringLiteral(" while holding ") + describeLocked(g.names, held.lock, true)
                         + QStringLiteral(" closes the cycle ") + describeChain(g, chain, state)
                         + QStringLiteral(" before ") + describeLocked(g.names, lock, false)
                         + QStringLiteral(". This thread: ") + joinStack(now) + QStringLiteral("; earlier: ") + earlier;
            }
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
                g.successors[held.lock].insert(lock);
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
