/*
 * Walks upstream from a start node in breadth-first order, using one array as a queue: entries
 * from _head up to _tail are still to be visited. A node's sources are queued only when next steps
 * past it, so the queue grows as the walk goes on.
 */
#include "core/BreadthFirstInputWalker.h"

#include "core/Graph.h"

namespace Oberline {
namespace Zel {

BreadthFirstInputWalker::BreadthFirstInputWalker(const Graph &graph, int start, bool throughGroups)
    : _graph(graph)
    , _throughGroups(throughGroups)
{
    const int count = graph.numNodesGlobal();
    _visited.fill(false, count);
    // Each node enters once, so the node count plus one always suffices.
    _queue.fill(Graph::kInvalidNodeRef, count + 1);
    if (start == Graph::kInvalidNodeRef)
        return;
    // The start node is marked as well, so that no path leads back to it.
    if (start >= 0 && start < count)
        _visited[start] = true;
    _queue[_tail++] = start;
}

bool BreadthFirstInputWalker::valid() const
{
    return _head < _tail;
}

int BreadthFirstInputWalker::node() const
{
    return valid() ? _queue[_head] : Graph::kInvalidNodeRef;
}

void BreadthFirstInputWalker::next()
{
    if (_head >= _tail)
        return;
    // Taken out before its sources are queued; with no sources left to add, _head meets _tail and
    // the walk ends.
    const int current = _queue[_head++];
    for (int i = 0; i < _graph.numInputs(current); ++i) {
        int node = current;
        int port = i;
        const bool found = _throughGroups ? _graph.walkToSourceNode(node, port) : _graph.walkAcross(node, port);
        if (!found || node < 0 || node >= _visited.size() || _visited[node] || _tail >= _queue.size())
            continue;
        // Marking at queueing time and not at the visit keeps a source with several readers from
        // being queued twice, which the queue's fixed size relies on.
        _visited[node] = true;
        _queue[_tail++] = node;
    }
}

} // namespace Zel
} // namespace Oberline
