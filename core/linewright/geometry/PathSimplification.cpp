#include "geometry/BooleanOp.h"
#include "geometry/Intersections.h"
#include "geometry/SplitGraph.h"

namespace Oberline {
namespace Linewright {

namespace {

// The probes stand this far to either side of an edge's middle.
const double kProbeDistance = 3.0;

double middleParameter(double t0, double t1, int knots)
{
    if (t1 == t0)
        return t0;
    double span = t1 - t0;
    if (span < 0.0)
        span += knots;
    double mid = t0 + span * 0.5;
    if (mid > knots)
        mid -= knots;
    return mid;
}

} // namespace

// Every crossing makes one linked node pair in a single record (a path against
// itself contributes each self-crossing once), so each outline is walked once.
// Edges are marked as they are walked: an arrival at a crossing does not close
// the other strand's loop before it is traced.
QVector<IntrusivePointer<Path>> simplify(const QVector<IntrusivePointer<Path>> &paths)
{
    QVector<IntrusivePointer<Path>> result;
    // Crossings alone miss a vertex the outline passes twice and edges it runs
    // along twice; the cut at every meeting sees those.
    if (nonZeroOutlines(paths, result))
        return result;
    result.clear();
    SplitGraph graph;
    OperandRecord record;
    for (const IntrusivePointer<Path> &p : paths) {
        if (p)
            record.paths.append(p);
    }
    record.untouched = QVector<bool>(record.paths.size(), true);
    graph.records.append(record);
    const int n = record.paths.size();
    for (int i = 0; i < n; ++i) {
        Path *pa = graph.records[0].paths[i].data();
        // Self-crossings come from both sides; one report of each is enough.
        const QVector<TPair> self = findIntersections(pa, pa, true);
        for (const TPair &pair : self) {
            if (!(pair.first < pair.second))
                continue;
            SplitNode *a = graph.newNode();
            SplitNode *b = graph.newNode();
            a->id = b->id = ++graph.nodeCounter;
            a->path = b->path = pa;
            a->pathIndex = b->pathIndex = i;
            a->t = pair.first;
            b->t = pair.second;
            a->link = b;
            b->link = a;
            graph.records[0].nodes.append(a);
            graph.records[0].nodes.append(b);
        }
        for (int j = i + 1; j < n; ++j)
            addCrossings(graph, 0, i, 0, j, true);
    }
    OperandRecord &nodes = graph.records[0];
    if (nodes.nodes.isEmpty())
        return result;
    sortAndLink(nodes);
    for (SplitNode *node : nodes.nodes) {
        node->coverage = 0;
        const double mid = middleParameter(node->t, node->next->t, node->path->numKnots());
        const TPoint2D<float> p = node->path->pointAtParameter(mid);
        const TPoint2D<float> normal = node->path->normalAtParameter(mid) * kProbeDistance;
        if (contains(nodes.paths, p + normal, Qt::WindingFill) && contains(nodes.paths, p - normal, Qt::WindingFill))
            node->coverage = 1;
        node->probeT = mid;
    }

    // visitedForward marks the edge leaving a node as walked.
    const int maxSteps = 2 * nodes.nodes.size() + 2;
    for (SplitNode *start : nodes.nodes) {
        if (start->visitedForward || start->coverage != 0)
            continue;
        IntrusivePointer<Path> loop(Path::create());
        SplitNode *node = start;
        for (int step = 0; step < maxSteps; ++step) {
            const bool backward = node->coverage != 0;
            SplitNode *edgeOwner = backward ? node->prev : node;
            if (edgeOwner->visitedForward)
                break;
            edgeOwner->visitedForward = true;
            SplitNode *end = backward ? node->prev : node->next;
            IntrusivePointer<Path> piece(backward ? node->path->forwardSubPath(end->t, node->t)
                                                  : node->path->forwardSubPath(node->t, end->t));
            if (backward)
                piece->reverse();
            loop->append(piece, true);
            node = end->link;
        }
        if (loop->numKnots() > 0) {
            loop->setClosed(true, Path::MergeEnds | Path::KeepClosingCurve);
            result.append(loop);
        }
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
