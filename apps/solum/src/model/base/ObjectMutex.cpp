/*
 * Keeps a process-wide graph of which named lock was taken while which other was held, and reports
 * a thread that is about to take locks in an order that closes a cycle. willLock() runs before the
 * mutex can block and compares against the recorded pairs; locked() runs once the mutex is owned
 * and adds new pairs; unlocked() drops the hold again. Each thread's list of holds is its own and
 * needs no lock, while names, pairs and the reporter are shared under Graph::mutex. A lock has to
 * be named before it is taken for its pairs to count, and forget() removes its name and pairs
 * together.
 */
#include "model/base/ObjectMutex.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <cstring>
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
// Constant-initialised, so a setEnabled(true) run by another file's static initialiser is not
// overwritten later.
std::atomic<bool> enabled{false};
#else
std::atomic<bool> enabled{true};
#endif
} // namespace Detail

namespace {

// Whether any thread has recorded a hold: until then letting go has nothing
// to forget, and most builds never record one.
std::atomic<bool> anyHeld{false};

// Whether any lock was ever named: until then forgetting one has nothing to
// drop, and builds without checking never name one (a handle names and
// forgets its lock on every copy).
std::atomic<bool> anyNamed{false};

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Model.LockOrder"));
    return instance;
}

// One entry per successful lock call, so a recursive lock taken twice appears twice and needs two
// unlocked() calls to disappear.
struct Held
{
    const void *lock;
    bool tried;
};

// The holds are in the order they were taken, oldest first. The exceptions field counts the live
// Exception objects, so nested scopes keep checking off until the outermost one ends.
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

// Filled in one of two ways: a fixedName alone, or an owner with its callbacks. The owner is a
// bare pointer passed back to those callbacks, so it must stay valid until forget() is called for
// the lock.
struct Name
{
    const void *owner = nullptr;
    Describer describer = nullptr;
    KindOf kindOf = nullptr;
    Inherits inherits = nullptr;
    const char *fixedName = nullptr;
};

// An ordered pair: first was held when second was taken. {a, b} and {b, a} are different keys, and
// finding the reverse of what is happening now is what reveals an inversion.
struct PairKey
{
    const void *first;
    const void *second;
    bool operator==(const PairKey &other) const { return first == other.first && second == other.second; }
};

// The factor 31 makes the hash depend on the order of the two locks; a plain sum would give {a, b}
// and {b, a} the same value.
struct PairKeyHash
{
    size_t operator()(const PairKey &key) const noexcept
    {
        return std::hash<const void *>()(key.first) * 31 + std::hash<const void *>()(key.second);
    }
};

// The names of the locks a thread held, in order, ending with the one it took.
using Stack = std::vector<QString>;

// The maps are keyed by lock address, and names, pairs, partners and successors must change under
// the one mutex so that they agree with each other.
struct Graph
{
    std::mutex mutex;
    std::unordered_map<const void *, Name> names;
    // The stack is stored as finished text because a later report may come from a thread that does
    // not hold these locks and so may not ask their owners.
    std::unordered_map<PairKey, Stack, PairKeyHash> pairs;
    // Both ends of every pair, so that forgetting a lock drops its pairs.
    std::unordered_map<const void *, std::unordered_set<const void *>> partners;
    // The locks taken while each one was held: the pairs in their order, for
    // the search of longer cycles.
    std::unordered_map<const void *, std::unordered_set<const void *>> successors;
    // Kinds already reported, as (lock being taken, lock held). The order matters: the same two
    // kinds met the other way round make a separate entry.
    std::set<std::pair<std::string, std::string>> reported;
    Reporter reporter;
};

Graph &graph()
{
    static Graph *instance = new Graph; // never destroyed: locks outlive static destruction
    return *instance;
}

// The caller holds Graph::mutex, and the describer runs under it, so a describer must not call
// name() or forget() or take a further lock through the checked helpers. For an address of 0x7f10,
// an unnamed lock gives "lock 0x7f10" and a named one that is not held gives "object lock 0x7f10".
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

// Entries "a", "b" and "c" become "a -> b -> c"; an empty stack gives an empty string.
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

// Gives the key for grouping reports. It is empty for an unnamed lock or one registered without a
// kind callback, so such locks share one group.
std::string kindOf(const std::unordered_map<const void *, Name> &names, const void *lock)
{
    const auto it = names.find(lock);
    if (it == names.end())
        return std::string();
    if (it->second.fixedName)
        return it->second.fixedName;
    return it->second.kindOf ? it->second.kindOf(it->second.owner) : std::string();
}

// A fixed name has to match in full. For an owner, the inherits callback is preferred because it
// also accepts subclasses; without it only the exact class name matches.
bool isOfKind(const std::unordered_map<const void *, Name> &names, const void *lock, const char *kind)
{
    const auto it = names.find(lock);
    if (it == names.end())
        return false;
    const Name &name = it->second;
    if (name.fixedName)
        return std::strcmp(name.fixedName, kind) == 0;
    if (name.inherits)
        return name.inherits(name.owner, kind);
    return name.kindOf && std::strcmp(name.kindOf(name.owner), kind) == 0;
}

// The table lists two kinds once, so both assignments are tried: with a an asset and b a "resource
// handle", the entry {"resource handle", "Hueloom::Asset"} matches through the second test.
bool isAllowedPair(const std::unordered_map<const void *, Name> &names, const void *a, const void *b)
{
    int count = 0;
    const AllowedPair *pairs = allowedPairs(&count);
    for (int i = 0; i < count; ++i) {
        const AllowedPair &pair = pairs[i];
        if ((isOfKind(names, a, pair.first) && isOfKind(names, b, pair.second))
            || (isOfKind(names, a, pair.second) && isOfKind(names, b, pair.first)))
            return true;
    }
    return false;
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
    // Counted in locks, both ends included. A node at depth 3 is not expanded, so the longest
    // chain is from, x, y, to.
    const int kMaxChain = 4;
    int budget = 4000; // pairs looked at
    // Doubles as the visited set, so loops in the graph end the search. The start has a null
    // predecessor, which stops the walk back.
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
            // Leaves only the inner loop; the outer condition then ends the search, and the result
            // is the same as when no chain exists.
            if (--budget < 0)
                break;
            if (cameFrom.count(next))
                continue;
            cameFrom.emplace(next, std::make_pair(node, depth + 1));
            if (next == to) {
                std::vector<const void *> chain;
                // Walks back from the far end and inserts at the front, so predecessors c, b, a
                // come out as a, b, c.
                for (const void *step = to; step; step = cameFrom.at(step).first)
                    chain.insert(chain.begin(), step);
                return chain;
            }
            queue.push_back(next);
        }
    }
    return std::vector<const void *>();
}

// Asks owners for details only where this thread holds the lock; the other locks in the chain are
// described by address or fixed name.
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

// The strings are compared with registered fixed names and class names in full, namespace
// included, so renaming a kind means changing its entries here too. The table is static, and the
// returned pointer stays valid for the whole run.
const AllowedPair *allowedPairs(int *count)
{
    // Each pair is taken both ways round today; an entry names why, and
    // each is a pair of kinds left to put in one order.
    static const AllowedPair pairs[] = {
        // Repositories and their resources.
        {"Hueloom::Brookhold::Resource", "Hueloom::Asset",
         "a resource and its asset: loading and the asset's last release go asset first, setting an asset and the "
         "resource's notices reach the asset with the resource held"},
        {"Hueloom::Brookhold::Resource", "Hueloom::Brookhold::Resource",
         "the repository tree: insertion locks a resource before its folder, while tearing a folder down and "
         "announcing a move reach its resources with the folder held"},
        {"Hueloom::Brookhold::Resource", "Hueloom::Brookhold::Manager",
         "the repository tree's root: repositories are inserted resource first, and the manager tears them down and "
         "tells them of links with its own lock held"},
        {"resource handle", "Hueloom::Brookhold::Resource",
         "a handle binds to its resource under its own mutex, and a resource tells its handles of a move under its own "
         "lock"},
        {"resource handle", "Hueloom::Asset", "an asset that holds handles is told of their changes under their mutex"},
        {"resource handle", "Hueloom::Brookhold::Manager",
         "a handle looks its resource up in the manager, and the manager re-binds handles of a moved link"},
        {"resource handle", "resource handle", "a handle copied from another locks both, in either order"},
        {"Hueloom::Brookhold::ResourceProvider", "Hueloom::Asset",
         "a repository's provider reads its resources' assets while it builds its tree, and those assets reach the "
         "provider through their resources"},
        {"Hueloom::Canvas::ObjectWithState", "Hueloom::Brookhold::Resource",
         "an item follows the resource its state shows, and a search for a resource's users walks the items under "
         "the project's lock"},
        {"Hueloom::Canvas::Variation", "Hueloom::Brookhold::Resource",
         "a search for a resource's users reads each variation's states' resources, and a resource's notices reach "
         "the variations through their states"},
        {"Hueloom::Canvas::ObjectState", "Hueloom::Brookhold::Resource",
         "a state follows the resource its variant shows, and redirecting references sets a state's resource while "
         "the resource is held"},
        {"Hueloom::Asset", "Hueloom::Canvas::ObjectWithState",
         "an asset an item shows reaches the item through its resource, and the item reads the asset under its lock"},
        {"resource handle", "Hueloom::Canvas::ObjectWithState",
         "an item's handles tell it of their resource's changes, and the item assigns them under its lock"},
        {"resource handle", "Hueloom::Canvas::ObjectState",
         "a state's handles tell it of their resource's changes, and the state assigns them under its lock"},
        {"resource handle", "Hueloom::Canvas::Variation",
         "a variation's states assign their handles with the variation held, and the handles' notices reach the "
         "variation through its states"},
        {"resource handle", "Hueloom::Brookhold::Variant",
         "a variant's handles tell it of their resource's changes, and the variant assigns them under its lock"},
        {"Hueloom::Brookhold::Variant", "Hueloom::Canvas::ObjectState",
         "a state's variant tells the state of its changes, and the state sets its variant under its lock"},
        {"Hueloom::Brookhold::Variant", "Hueloom::Brookhold::Resource",
         "a variant's handle follows its resource's changes, and a resource's notices reach variants"},
        {"Hueloom::Brookhold::Variant", "Hueloom::Asset", "a variant's asset is read under the variant's lock"},
        // The canvas model: items, their states and the variations that own
        // the states.
        {"Hueloom::Canvas::ObjectWithState", "Hueloom::Canvas::ObjectWithState",
         "the item tree: insertion locks an item before its parent, while a parent's transform, z-order and removal "
         "reach its children with the parent held"},
        {"Hueloom::Canvas::ObjectWithState", "Hueloom::Canvas::ObjectState",
         "an item and its states notify each other of changes under their own locks"},
        {"Hueloom::Canvas::ObjectWithState", "Hueloom::Canvas::Variation",
         "a sheet owns its variations and its items' states: a sheet's and an item's changes reach the variations, "
         "and a variation asks the items for states"},
        {"Hueloom::Canvas::ObjectState", "Hueloom::Canvas::Variation",
         "a variation owns its states: a state asks its variation for its neighbours, and the variation's notices "
         "reach the states"},
        {"Hueloom::Canvas::ObjectState", "Hueloom::Canvas::ObjectState",
         "a state reads its parent item's state for the world transform, and a parent's state tells its children"},
        {"Hueloom::Canvas::Variation", "Hueloom::Canvas::Variation",
         "a contact sheet's state reads the variation it shows, and that variation's notices reach the sheet"},
        {"Hueloom::Canvas::Document", "Hueloom::Canvas::ObjectWithState",
         "the document is the sheets' parent: the item tree's order applies"},
        {"Hueloom::Canvas::Document", "Hueloom::Canvas::ObjectState",
         "states reach their document through their item, and the document's notices reach the states"},
        {"Hueloom::Canvas::Document", "Hueloom::Canvas::Variation",
         "variations reach their document through their sheet, and the document's notices reach the variations"},
        {"Hueloom::Asset", "Hueloom::Canvas::ObjectState", "a state forwards properties to its asset and hears back"},
        {"Hueloom::Canvas::ColorAssignment", "Hueloom::Canvas::ColorAssignment",
         "a copied assignment locks the source and itself, in either order"},
        {"Hueloom::Canvas::EdgeAnchor", "Hueloom::Canvas::ObjectWithState",
         "an anchor reads its item and target, and their changes reach the anchor"},
        {"Hueloom::Canvas::EdgeAnchor", "Hueloom::Canvas::Variation", "an anchor's changes reach its variation"},
        {"Hueloom::Canvas::EdgeAnchor", "Hueloom::Canvas::EdgeAnchor", "anchors of one item update each other"},
        // Linked sheets and linked item groups mirror changes between their
        // members.
        {"Hueloom::Canvas::LinkedSheets", "Hueloom::Canvas::ObjectWithState",
         "a link mirrors its sheets' changes, which reach it with the sheet held"},
        {"Hueloom::Canvas::LinkedSheets", "Hueloom::Canvas::ObjectState", "a link mirrors the sheets' states"},
        {"Hueloom::Canvas::LinkedSheets", "Hueloom::Canvas::LinkedSheets", "links of one document chain"},
        {"Hueloom::Canvas::LinkedSheets", "Hueloom::Asset", "a document owns its links"},
        {"Hueloom::Canvas::LinkedItemsGroup", "Hueloom::Canvas::ObjectWithState",
         "a group mirrors its members' changes, which reach it with the member held"},
        {"Hueloom::Canvas::LinkedItemsGroup", "Hueloom::Canvas::ObjectState", "a group mirrors its members' states"},
        {"Hueloom::Canvas::LinkedItemsGroup", "Hueloom::Canvas::LinkedItemsGroup",
         "an item in two groups lets each group reach the other"},
        {"Hueloom::Canvas::LinkedItemsGroup", "Hueloom::Canvas::LinkedSheets",
         "a group's members may sit in linked sheets"},
        {"Hueloom::Canvas::LinkedItemsGroup", "Hueloom::Asset", "a document owns its groups"},
    };
    *count = int(sizeof(pairs) / sizeof(pairs[0]));
    return pairs;
}

// Relaxed order is enough because the flag publishes no other data; a thread may notice a switch
// slightly late.
bool isEnabled()
{
    return Detail::enabled.load(std::memory_order_relaxed);
}

// Locks named while checking was off stay unknown to the graph, and therefore unchecked, until
// name() is called for them again. Switching off keeps the names and pairs recorded so far.
void setEnabled(bool enabled)
{
    Detail::enabled.store(enabled, std::memory_order_relaxed);
}

// Naming an address again replaces the entry but keeps its recorded pairs. When a different lock
// takes over the address, forget() has to come in between.
void name(const void *lock, const void *owner, Describer describer, KindOf kindOf, Inherits inherits)
{
    if (!isEnabled())
        return;
    anyNamed.store(true, std::memory_order_relaxed);
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    Name &entry = g.names[lock];
    entry.owner = owner;
    entry.describer = describer;
    entry.kindOf = kindOf;
    entry.inherits = inherits;
    // Cleared because describeLocked(), kindOf() and isOfKind() look at fixedName first, and a
    // leftover would hide the owner.
    entry.fixedName = nullptr;
}

// The pointer is stored, not the text, so the string must outlive the name; a literal does.
void name(const void *lock, const char *fixedName)
{
    if (!isEnabled())
        return;
    anyNamed.store(true, std::memory_order_relaxed);
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    Name &entry = g.names[lock];
    entry.owner = nullptr;
    entry.describer = nullptr;
    entry.kindOf = nullptr;
    entry.inherits = nullptr;
    entry.fixedName = fixedName;
}

// Works even when checking has been switched off since the lock was named, so no stale entry is
// left for the next lock at this address.
void forget(const void *lock)
{
    if (!anyNamed.load(std::memory_order_relaxed))
        return;
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    // A lock without a name has no pairs either, since locked() records a pair only when both ends
    // are named.
    if (g.names.erase(lock) == 0)
        return;
    const auto it = g.partners.find(lock);
    if (it == g.partners.end())
        return;
    // The partner set does not tell which of the two was held first, so both key orders are
    // erased; erasing an absent key does nothing. After a pair {a, b}, forgetting b removes that
    // pair and takes b out of the sets kept for a.
    for (const void *partner : it->second) {
        g.pairs.erase(PairKey{lock, partner});
        g.pairs.erase(PairKey{partner, lock});
        const auto other = g.partners.find(partner);
        // A lock is never recorded as its own partner, so this does not change the set being
        // walked.
        if (other != g.partners.end())
            other->second.erase(lock);
        const auto before = g.successors.find(partner);
        if (before != g.successors.end())
            before->second.erase(lock);
    }
    // Erased after the loop, which walks the set this entry owns.
    g.partners.erase(it);
    g.successors.erase(lock);
}

// Returns the previous reporter so that a caller can put it back. An empty reporter selects the
// default log output.
Reporter setReporter(Reporter reporter)
{
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    Reporter previous = std::move(g.reporter);
    g.reporter = std::move(reporter);
    return previous;
}

// Names and pairs stay, so an inversion already reported is reported again the next time it
// occurs.
void forgetReports()
{
    Graph &g = graph();
    std::lock_guard<std::mutex> guard(g.mutex);
    g.reported.clear();
}

// The count belongs to the current thread, so the object has to be destroyed on the thread that
// made it. Locks taken in the scope still join the thread's holds, and one kept beyond the scope
// pairs with locks taken later.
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
    // With nothing held there is no order to break, and taking a lock this thread already owns
    // cannot block. These tests use only thread-local state, so the common cases avoid the shared
    // mutex.
    if (state.held.empty() || state.exceptions > 0 || isHeldByThisThread(state, lock))
        return;
    Graph &g = graph();
    QString report;
    Reporter reporter;
    {
        std::lock_guard<std::mutex> guard(g.mutex);
        if (g.names.find(lock) == g.names.end())
            return;
        // Goes from the oldest hold to the newest and stops at the first one worth reporting, so
        // one lock call gives at most one report.
        for (const Held &held : state.held) {
            // Looks for the reverse of what is about to happen. If A was held when B was taken,
            // {A, B} is recorded; a thread that holds B and now takes A finds that key.
            const auto it = g.pairs.find(PairKey{lock, held.lock});
            std::vector<const void *> chain;
            if (it == g.pairs.end()) {
                // A pair seen before adds nothing; a new one may close a
                // longer cycle (a before b, b before c, now c before a).
                if (held.lock == lock || g.names.find(held.lock) == g.names.end()
                    || g.pairs.find(PairKey{held.lock, lock}) != g.pairs.end())
                    continue;
                // Searches from the wanted lock to the held one, because taking the lock now would
                // add the closing step from held back to wanted. With a before b and b before c
                // recorded, holding c and taking a gives the chain a, b, c.
                chain = findChain(g, lock, held.lock);
                // An empty result means no cycle was found. A chain of two would be the direct
                // pair, which the lookup above has already ruled out.
                if (chain.size() < 3)
                    continue;
            }
            // Pairs the model takes both ways on purpose, a cycle only when
            // every step of it is one.
            bool allowed = isAllowedPair(g.names, lock, held.lock);
            // A direct inversion has an empty chain and skips this loop. Writing i + 1 < size()
            // avoids the unsigned wrap that size() - 1 would have on an empty chain.
            for (size_t i = 0; allowed && i + 1 < chain.size(); ++i)
                allowed = isAllowedPair(g.names, chain[i], chain[i + 1]);
            if (allowed)
                continue;
            // The insert both tests and marks the kinds. Inversions and longer cycles share this
            // set, so once one is reported for two kinds in this order, the other stays silent
            // until forgetReports().
            if (!g.reported.insert(std::make_pair(kindOf(g.names, lock), kindOf(g.names, held.lock))).second)
                continue;
            Stack now;
            for (const Held &entry : state.held)
                now.push_back(describeLocked(g.names, entry.lock, true));
            // The lock is not owned yet, so its owner must not be asked for details; hence false
            // here, and true for the holds above.
            now.push_back(describeLocked(g.names, lock, false));
            // An empty chain means the reverse pair itself was found, and only then does the
            // iterator point at a stored stack.
            if (chain.empty()) {
                report = QStringLiteral("Lock order inversion: taking ") + describeLocked(g.names, lock, false)
                         + QStringLiteral(" while holding ") + describeLocked(g.names, held.lock, true)
                         + QStringLiteral(", which was taken the other way round before. This thread: ")
                         + joinStack(now) + QStringLiteral("; earlier: ") + joinStack(it->second);
            } else {
                QString earlier;
                // Joins the stack stored for each step: chain a, b, c uses those of {a, b} and {b,
                // c}. The at() lookup finds each one because successors and pairs are filled and
                // emptied together under the mutex.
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
            // Copied under the mutex and called after it is let go, so the reporter may take locks
            // or call back into the checker without blocking on Graph::mutex.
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

// Called with the mutex already owned. Holding A and B and taking C records {A, C} and {B, C},
// both with the stack "A -> B -> C". A try-lock adds no pair when taken, but it counts as held for
// the locks taken after it.
void locked(const void *lock, bool tried)
{
    // Never cleared: the thread that records a hold sees it when it lets go.
    if (!anyHeld.load(std::memory_order_relaxed))
        anyHeld.store(true, std::memory_order_relaxed);
    ThreadState &state = threadState();
    // Worked out before the new hold is appended; afterwards it would be true for every lock.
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
                // The first stack seen for a pair is kept, and repeats cost only this lookup.
                if (g.pairs.find(key) != g.pairs.end())
                    continue;
                // Built once, at the first new pair, and shared by the rest of the loop, so
                // describers do not run when all pairs are known.
                if (stack.empty()) {
                    for (const Held &entry : state.held)
                        stack.push_back(describeLocked(g.names, entry.lock, true));
                    // This thread owns the mutex by now, so the owner may be asked for details,
                    // unlike in willLock().
                    stack.push_back(describeLocked(g.names, lock, true));
                }
                g.pairs.emplace(key, stack);
                // Partners are stored in both directions for forget(), successors only from held
                // to taken for findChain().
                g.partners[held.lock].insert(lock);
                g.partners[lock].insert(held.lock);
                g.successors[held.lock].insert(lock);
            }
        }
    }
    // Runs for unnamed, recursive and tried locks and inside an Exception too, so that each later
    // unlocked() finds its own entry.
    state.held.push_back(Held{lock, tried});
}

// A lock with no entry, such as one taken while checking was off, is ignored.
void unlocked(const void *lock)
{
    if (!anyHeld.load(std::memory_order_relaxed))
        return;
    ThreadState &state = threadState();
    // The latest hold goes first; holds may end out of order.
    for (auto it = state.held.rbegin(); it != state.held.rend(); ++it) {
        if (it->lock == lock) {
            // A reverse iterator's base() points one past its element, so stepping on first gives
            // the element itself. With holds A, B, A, unlocking A removes the last entry and
            // leaves A, B.
            state.held.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace Detail

} // namespace LockOrder
} // namespace Hueloom
