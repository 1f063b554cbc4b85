/*
 * Walks upstream from a start node without recursion, as a depth-first search on an explicit stack
 * of frames. The node on top is the current one once all its inputs have been followed, so its
 * sources have been handed out before it. The constructor already descends to the first node, and
 * next pops the finished node and descends again from the one below.
 */
#include "core/BottomUpInputWalker.h"

#include "core/Graph.h"

namespace Oberline {
namespace Zel {

BottomUpInputWalker::BottomUpInputWalker(const Graph &graph, int start, bool throughGroups)
    : _graph(graph)
    , _throughGroups(throughGroups)
{
    if (start == Graph::kInvalidNodeRef)
        return;
    // Sized once from the graph, so the graph must not gain nodes during the walk.
    _visited.fill(false, graph.numNodesGlobal());
    _stack.append(Frame{start, 0});
    moveNext();
}

bool BottomUpInputWalker::valid() const
{
    return !_stack.isEmpty();
}

int BottomUpInputWalker::node() const
{
    return _stack.isEmpty() ? Graph::kInvalidNodeRef : _stack.last().node;
}

void BottomUpInputWalker::next()
{
    if (_stack.isEmpty())
        return;
    if (_stack.last().nextInput >= _graph.numInputs(_stack.last().node))
        pop();
    moveNext();
}

void BottomUpInputWalker::moveNext()
{
    while (!_stack.isEmpty()) {
        Frame &top = _stack.last();
        if (top.nextInput >= _graph.numInputs(top.node))
            return;
        // The walk functions overwrite both arguments, so they get copies. The port counter moves
        // on before the append below, which may reallocate the stack and leave top dangling.
        int node = top.node;
        int port = top.nextInput++;
        const bool found = _throughGroups ? _graph.walkToSourceNode(node, port) : _graph.walkAcross(node, port);
        if (found && node >= 0 && node < _visited.size() && !_visited[node]) {
            // Marked on entry, so a source shared by two readers is visited once: if A feeds B and
            // C, and both feed D, the order is A, B, C, D.
            _visited[node] = true;
            _stack.append(Frame{node, 0});
        }
    }
}

void BottomUpInputWalker::pop()
{
    _stack.removeLast();
}

} // namespace Zel
} // namespace Oberline
