#pragma once

#include <QVector>

namespace Oberline {
namespace Zel {

class Graph;

// Visits the node hierarchy below a root, children before their parents, the root last.
class BottomUpSubgraphWalker
{
public:
    BottomUpSubgraphWalker(const Graph &graph, int root);
    BottomUpSubgraphWalker(const BottomUpSubgraphWalker &) = delete;
    BottomUpSubgraphWalker &operator=(const BottomUpSubgraphWalker &) = delete;

    bool valid() const;
    int node() const;
    void next();

private:
    struct Frame
    {
        int node;
        int nextChild;
    };

    void moveNext();
    void pop();

    const Graph &_graph;
    QVector<Frame> _stack;
};

} // namespace Zel
} // namespace Oberline
