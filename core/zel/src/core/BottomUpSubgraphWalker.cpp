/*
 * Walks a node hierarchy in post-order with an explicit stack, each frame remembering which child
 * comes next. The constructor descends to the first leaf, and each call of next drops the finished
 * node and descends into its parent's remaining children. The stack is empty when the walk is
 * over.
 */
#include "core/BottomUpSubgraphWalker.h"

#include "core/Graph.h"

namespace Oberline {
namespace Zel {

BottomUpSubgraphWalker::BottomUpSubgraphWalker(const Graph &graph, int root)
    : _graph(graph)
{
    // An unknown or removed root leaves the stack empty, so the walk is invalid from the start.
    if (!graph.isValidNode(root))
        return;
    _stack.append(Frame{root, 0});
    moveNext();
}

bool BottomUpSubgraphWalker::valid() const
{
    return !_stack.isEmpty();
}

int BottomUpSubgraphWalker::node() const
{
    return _stack.isEmpty() ? Graph::kInvalidNodeRef : _stack.last().node;
}

void BottomUpSubgraphWalker::next()
{
    if (_stack.isEmpty())
        return;
    if (_stack.last().nextChild >= _graph.numNodes(_stack.last().node))
        pop();
    moveNext();
}

void BottomUpSubgraphWalker::moveNext()
{
    while (!_stack.isEmpty()) {
        Frame &top = _stack.last();
        if (top.nextChild >= _graph.numNodes(top.node))
            return;
        // No visited set is kept, as addNode enters a node in one parent's list only. The counter
        // advances before the append, which may move the frame that top refers to.
        const int child = _graph.getNode(top.nextChild++, top.node);
        _stack.append(Frame{child, 0});
    }
}

void BottomUpSubgraphWalker::pop()
{
    _stack.removeLast();
}

} // namespace Zel
} // namespace Oberline
