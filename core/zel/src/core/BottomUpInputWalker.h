#pragma once

#include <QVector>

namespace Oberline {
namespace Zel {

class Graph;

// Visits the nodes upstream of a start node in dependency order: every source before
// the node that reads it, the start node last.
class BottomUpInputWalker
{
public:
    BottomUpInputWalker(const Graph &graph, int start, bool throughGroups);
    BottomUpInputWalker(const BottomUpInputWalker &) = delete;
    BottomUpInputWalker &operator=(const BottomUpInputWalker &) = delete;

    bool valid() const;
    int node() const;
    void next();

private:
    struct Frame
    {
        int node;
        int nextInput;
    };

    void moveNext();
    void pop();

    const Graph &_graph;
    bool _throughGroups;
    QVector<bool> _visited;
    QVector<Frame> _stack;
};

} // namespace Zel
} // namespace Oberline
