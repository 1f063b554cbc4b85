/*
 * Builds small node graphs by hand and checks the exact order in which three walkers visit them.
 * Two walkers start at a node and follow its inputs upstream, one listing producers before
 * consumers and the other the start node first; the third lists a node's descendants before the
 * node itself. Each result is flattened to a list of node names, so a wrong order, a repeat or a
 * gap shows up in one comparison. Edges are added after the nodes they join.
 */
#include "core/BottomUpInputWalker.h"
#include "core/BottomUpSubgraphWalker.h"
#include "core/BreadthFirstInputWalker.h"
#include "core/Graph.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Oberline::Zel;

namespace {

// Drains the walker by the valid(), node(), next() protocol. The forwarding reference lets callers
// pass a temporary, which lives until the call returns. A walker that starts out invalid gives an
// empty list.
template <typename Walker>
QStringList names(const Graph &g, Walker &&walker)
{
    QStringList out;
    for (; walker.valid(); walker.next())
        out << g.nodeName(walker.node());
    return out;
}

QStringList bottomUp(const Graph &g, int start, bool throughGroups)
{
    return names(g, BottomUpInputWalker(g, start, throughGroups));
}

QStringList breadthFirst(const Graph &g, int start, bool throughGroups)
{
    return names(g, BreadthFirstInputWalker(g, start, throughGroups));
}

// A feeds B and C, both feed D.
struct Diamond
{
    Graph g;
    int a, b, c, d;
    Diamond()
    {
        a = g.addNode("A", 0, 1, Graph::kRootNodeRef);
        b = g.addNode("B", 1, 1, Graph::kRootNodeRef);
        c = g.addNode("C", 1, 1, Graph::kRootNodeRef);
        d = g.addNode("D", 2, 0, Graph::kRootNodeRef);
        g.addEdge(a, 0, b, 0);
        g.addEdge(a, 0, c, 0);
        // B lands on D's input 0 and C on input 1; the expected lists put B before C in both
        // walks.
        g.addEdge(b, 0, d, 0);
        g.addEdge(c, 0, d, 1);
    }
};

} // namespace

TEST(ZelGraphWalkers, Diamond)
{
    Diamond dm;
    // The graph has no groups, so the flag must not change the result.
    for (bool through : {false, true}) {
        // A is reachable through both B and C but must be listed once, and before both of them.
        EXPECT_EQ(bottomUp(dm.g, dm.d, through), QStringList({"A", "B", "C", "D"}));
        EXPECT_EQ(breadthFirst(dm.g, dm.d, through), QStringList({"D", "B", "C", "A"}));
    }
    // Starting at B leaves out C and D, since neither feeds B.
    EXPECT_EQ(bottomUp(dm.g, dm.b, false), QStringList({"A", "B"}));
}

// Nodes and edges are added out of chain order, with an unrelated node between A and B, so the
// result has to come from the edges. The lone node has two unconnected inputs and yields just
// itself.
TEST(ZelGraphWalkers, ChainAndSingleNode)
{
    Graph g;
    const int a = g.addNode("A", 0, 1, Graph::kRootNodeRef);
    const int lone = g.addNode("lone", 2, 0, Graph::kRootNodeRef);
    const int b = g.addNode("B", 1, 1, Graph::kRootNodeRef);
    const int c = g.addNode("C", 1, 0, Graph::kRootNodeRef);
    g.addEdge(b, 0, c, 0);
    g.addEdge(a, 0, b, 0);
    EXPECT_EQ(bottomUp(g, c, false), QStringList({"A", "B", "C"}));
    EXPECT_EQ(breadthFirst(g, c, false), QStringList({"C", "B", "A"}));
    EXPECT_EQ(bottomUp(g, lone, false), QStringList({"lone"}));
    EXPECT_EQ(breadthFirst(g, lone, false), QStringList({"lone"}));
}

TEST(ZelGraphWalkers, InvalidStartGivesEmptyWalker)
{
    Graph g;
    BottomUpInputWalker up(g, Graph::kInvalidNodeRef, true);
    BreadthFirstInputWalker bf(g, Graph::kInvalidNodeRef, true);
    // Node 12 was never added, so this covers an unknown index next to the explicit invalid
    // reference.
    BottomUpSubgraphWalker sub(g, 12);
    EXPECT_FALSE(up.valid());
    EXPECT_FALSE(bf.valid());
    EXPECT_FALSE(sub.valid());
    // Advancing an exhausted walker must be harmless and leave it invalid.
    up.next();
    bf.next();
    sub.next();
    EXPECT_FALSE(up.valid());
    EXPECT_FALSE(bf.valid());
    EXPECT_FALSE(sub.valid());
}

TEST(ZelGraphWalkers, ThroughGroupsReportsTheInnerProducer)
{
    // Group G holds P, whose output leaves G; G feeds consumer Q. P is created after Q so
    // the walk does not depend on index order.
    Graph g;
    const int grp = g.addNode("G", 0, 1, Graph::kRootNodeRef);
    const int q = g.addNode("Q", 1, 0, Graph::kRootNodeRef);
    const int src = g.addNode("Src", 0, 1, Graph::kRootNodeRef);
    const int p = g.addNode("P", 1, 1, grp);
    // G was created with no inputs, so this input has to exist before the edge from Src can end on
    // it.
    g.addInput(grp, "in", -1);
    g.addEdge(src, 0, grp, 0);
    g.addDownEdge(0, p, 0);
    g.addUpEdge(0, p, 0);
    g.addEdge(grp, 0, q, 0);

    EXPECT_EQ(bottomUp(g, q, false), QStringList({"Src", "G", "Q"}));
    // With the flag set, G drops out and P takes its place; the walk then goes from P's input
    // through G's input to Src.
    EXPECT_EQ(bottomUp(g, q, true), QStringList({"Src", "P", "Q"}));
    EXPECT_EQ(breadthFirst(g, q, false), QStringList({"Q", "G", "Src"}));
    EXPECT_EQ(breadthFirst(g, q, true), QStringList({"Q", "P", "Src"}));
}

TEST(ZelGraphWalkers, SubgraphPostOrder)
{
    Graph g;
    const int top = g.addNode("top", 0, 0, Graph::kRootNodeRef);
    const int x = g.addNode("x", 0, 0, top);
    g.addNode("x1", 0, 0, x);
    g.addNode("x2", 0, 0, x);
    const int y = g.addNode("y", 0, 0, top);
    const int leaf = g.addNode("leaf", 0, 0, Graph::kRootNodeRef);
    // The root takes part in the walk that starts at it, so it needs a recognisable name.
    g.setNodeName(Graph::kRootNodeRef, "root");

    EXPECT_EQ(names(g, BottomUpSubgraphWalker(g, top)), QStringList({"x1", "x2", "x", "y", "top"}));
    EXPECT_EQ(names(g, BottomUpSubgraphWalker(g, leaf)), QStringList({"leaf"}));
    EXPECT_EQ(names(g, BottomUpSubgraphWalker(g, Graph::kRootNodeRef)),
              QStringList({"x1", "x2", "x", "y", "top", "leaf", "root"}));
    // Removing y must take out that one entry and leave x's subtree in its old order.
    g.removeNode(y);
    EXPECT_EQ(names(g, BottomUpSubgraphWalker(g, top)), QStringList({"x1", "x2", "x", "top"}));
}
