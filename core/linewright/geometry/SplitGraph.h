#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/Path.h"

#include <QVector>

#include <deque>

namespace Oberline {
namespace Linewright {

// One side of one crossing; nodes on one path form a circular list by parameter.
struct SplitNode
{
    int id = 0;
    bool visited = false;
    bool visitedBackward = false;
    bool visitedForward = false;
    int coverage = 0;
    bool crossesLeft = false;
    Path *path = nullptr;
    double t = 0.0;
    double probeT = 0.0;
    SplitNode *prev = nullptr;
    SplitNode *next = nullptr;
    SplitNode *link = nullptr;
    // Index of the path in its record's list (fixes the sort order).
    int pathIndex = 0;
};

struct OperandRecord
{
    QVector<SplitNode *> nodes;
    QVector<IntrusivePointer<Path>> paths;
    // Per path of the list: it took part in no crossing.
    QVector<bool> untouched;
};

// Built for one operation and dropped with it; owns its nodes.
struct SplitGraph
{
    QVector<OperandRecord> records;
    bool identical = false;
    int nodeCounter = 0;
    // Set when operands touch at knots or run along each other, where crossings
    // cannot be classified one by one.
    bool degenerate = false;
    std::deque<SplitNode> storage;

    SplitNode *newNode()
    {
        storage.emplace_back();
        return &storage.back();
    }
};

// Crossings of pa (path index ia of record ra) with pb (ib of rb) become linked
// node pairs; crossings that land on one point are merged first.
void addCrossings(SplitGraph &graph, int ra, int ia, int rb, int ib, bool closePaths);
void sortAndLink(OperandRecord &record);
// Outlines of the region the paths cover under the non-zero rule, which
// neither cross nor overlap; false when the paths cannot be taken apart so.
bool nonZeroOutlines(const QVector<IntrusivePointer<Path>> &paths, QVector<IntrusivePointer<Path>> &result);
// Prints the nodes of every record to standard output.
void dumpNodes(const SplitGraph &graph);

} // namespace Linewright
} // namespace Oberline
