#pragma once

#include <QVector>

namespace Oberline {
namespace Zel {

class Graph;

// Visits the nodes upstream of a start node nearest first, the start node first.
class BreadthFirstInputWalker
{
public:
    BreadthFirstInputWalker(const Graph &graph, int start, bool throughGroups);
    BreadthFirstInputWalker(const BreadthFirstInputWalker &) = delete;
    BreadthFirstInputWalker &operator=(const BreadthFirstInputWalker &) = delete;

    bool valid() const;
    int node() const;
    void next();

private:
    const Graph &_graph;
    bool _throughGroups;
    QVector<bool> _visited;
    QVector<int> _queue;
    int _head = 0;
    int _tail = 0;
};

} // namespace Zel
} // namespace Oberline
