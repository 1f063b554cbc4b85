#include "core/Graph.h"
#include "core/Assert.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

using Oberline::Zel::Graph;

namespace {

// Adds a node with named ports "in0".. and "out0"..
int addNamed(Graph &g, const QString &name, int inputs, int outputs, int parent = Graph::kRootNodeRef)
{
    const int n = g.addNode(name, inputs, outputs, parent);
    for (int i = 0; i < inputs; ++i)
        g.setInputName(n, i, QStringLiteral("in%1").arg(i));
    for (int i = 0; i < outputs; ++i)
        g.setOutputName(n, i, QStringLiteral("out%1").arg(i));
    return n;
}

} // namespace

TEST(ZelGraph, NewGraphHoldsOnlyTheRoot)
{
    Graph g;
    EXPECT_EQ(g.numNodesGlobal(), 1);
    EXPECT_EQ(g.numNodes(Graph::kRootNodeRef), 0);
    EXPECT_EQ(g.nodeValue(Graph::kRootNodeRef), -1);
    EXPECT_EQ(g.parentNode(Graph::kRootNodeRef), -1);
    EXPECT_EQ(g.indexOfNode(Graph::kRootNodeRef), -1);
    EXPECT_TRUE(g.nodeName(Graph::kRootNodeRef).isEmpty());
    EXPECT_EQ(g.numEdgesGlobal(), 0);
    EXPECT_EQ(g.findInputGroup(Graph::kRootNodeRef, "x"), -1);
}

TEST(ZelGraph, AddNodeAndPorts)
{
    Graph g;
    const int a = g.addNode("A", 2, 1, Graph::kRootNodeRef);
    const int b = g.addNode("B", 0, 0, a);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(g.numInputs(a), 2);
    EXPECT_EQ(g.numOutputs(a), 1);
    EXPECT_TRUE(g.inputName(a, 0).isEmpty());
    EXPECT_EQ(g.inputGroup(a, 1), -1);
    EXPECT_EQ(g.getNode(0, a), b);
    EXPECT_EQ(g.indexOfNode(b), 0);
    EXPECT_TRUE(g.contains(Graph::kRootNodeRef, b));
    EXPECT_TRUE(g.contains(a, b));
    EXPECT_FALSE(g.contains(b, b));
    EXPECT_FALSE(g.contains(b, a));
    EXPECT_EQ(g.findNode("A", Graph::kRootNodeRef), a);
    EXPECT_EQ(g.findNode("B", Graph::kRootNodeRef), -1);
    g.setNodeValue(b, 7);
    EXPECT_EQ(g.findNodeFromValue(7, a), b);

    EXPECT_EQ(g.addInput(b, "x", -1), 0);
    EXPECT_EQ(g.addInput(b, "x", -1), 1);
    EXPECT_EQ(g.findInput(b, "x"), 0);
    EXPECT_EQ(g.findInput(b, "X"), -1);

    EXPECT_EQ(g.addOutputGroup(b, "colours"), 0);
    EXPECT_EQ(g.addOutputGroup(b, "depth"), 1);
    EXPECT_EQ(g.numOutputGroups(b), 2);
    EXPECT_EQ(g.numInputGroups(b), 0);
    EXPECT_EQ(g.findOutputGroup(b, "depth"), 1);
    EXPECT_EQ(g.outputGroupName(b, 0), "colours");
}

TEST(ZelGraph, AddEdgeRefusals)
{
    Graph g;
    const int a = addNamed(g, "A", 1, 1);
    const int b = addNamed(g, "B", 2, 1);
    const int c = addNamed(g, "C", 1, 1);

    EXPECT_EQ(g.addEdge(a, 0, a, 0), -1) << "a node feeding itself";

    const int ab = g.addEdge(a, 0, b, 0);
    EXPECT_EQ(ab, 0);
    EXPECT_TRUE(g.isRegularEdge(ab));
    EXPECT_EQ(g.inputSource(b, 0), ab);
    EXPECT_EQ(g.outputDestination(a, 0, 0), ab);

    EXPECT_EQ(g.addEdge(c, 0, b, 0), -1) << "input already fed";
    EXPECT_EQ(g.numEdgesGlobal(), 1);

    EXPECT_GE(g.addEdge(b, 0, c, 0), 0);
    EXPECT_EQ(g.addEdge(c, 0, a, 0), -1) << "closes the cycle A -> B -> C -> A";
    EXPECT_EQ(g.numEdgesGlobal(), 2);

    EXPECT_TRUE(g.precedes(a, c, false));
    EXPECT_FALSE(g.precedes(c, a, false));
    EXPECT_TRUE(g.precedes(b, b, false));
}

TEST(ZelGraph, AddEdgeRefusesOutputBoundUpward)
{
    Graph g;
    const int group = addNamed(g, "G", 0, 1);
    const int child = addNamed(g, "child", 0, 1, group);
    const int sibling = addNamed(g, "sibling", 1, 0, group);
    EXPECT_GE(g.addUpEdge(0, child, 0), 0);
    EXPECT_EQ(g.addEdge(child, 0, sibling, 0), -1);
}

TEST(ZelGraph, CycleTestSeesThroughGroups)
{
    // A feeds group G's input, which feeds child X inside; X's output leaves G upward.
    // An edge from G back into A closes a cycle only visible through the group.
    Graph g;
    const int a = addNamed(g, "A", 1, 1);
    const int grp = addNamed(g, "G", 1, 1);
    const int x = addNamed(g, "X", 1, 1, grp);
    ASSERT_GE(g.addEdge(a, 0, grp, 0), 0);
    ASSERT_GE(g.addDownEdge(0, x, 0), 0);
    ASSERT_GE(g.addUpEdge(0, x, 0), 0);
    EXPECT_TRUE(g.precedes(a, x, true));
    EXPECT_FALSE(g.precedes(a, x, false));
    EXPECT_EQ(g.addEdge(grp, 0, a, 0), -1);
}

TEST(ZelGraph, BadIndicesAreRefusedWithAReport)
{
    MessageCapture capture;
    Graph g;
    const int a = addNamed(g, "A", 1, 1);
    EXPECT_EQ(g.addEdge(a, 0, 42, 0), -1);
    EXPECT_EQ(g.addEdge(a, 3, a, 0), -1);
    EXPECT_EQ(g.addDownEdge(0, 42, 0), -1);
    EXPECT_EQ(g.addUpEdge(5, a, 0), -1);
    EXPECT_EQ(g.addUpEdgeByName("nothing", a, "out0"), -1);
    EXPECT_EQ(g.numEdgesGlobal(), 0);
    EXPECT_EQ(capture.lines(QtCriticalMsg).size(), 5);
    // Accessors on missing records answer neutrally.
    EXPECT_EQ(g.numInputs(99), 0);
    EXPECT_EQ(g.inputSource(a, 9), -1);
    EXPECT_EQ(g.edgeSourceNode(3), -1);
    g.removeEdge(-1);
    g.removeEdge(17);
    g.removeNode(99);
    EXPECT_EQ(g.numNodesGlobal(), 2);
}

TEST(ZelGraph, ByNameChecksLogTheEngineAssertion)
{
    MessageCapture capture;
    Graph g;
    const int a = addNamed(g, "A", 1, 1);
    const int b = addNamed(g, "B", 1, 1);
    EXPECT_EQ(g.addEdgeByName(a, "missing", b, "in0"), -1);
    EXPECT_EQ(g.addEdgeByName(a, "out0", b, "nope"), -1);
    EXPECT_EQ(g.addDownEdgeByName("p", b, "in0"), -1);
    EXPECT_EQ(g.numEdgesGlobal(), 0);

    const QStringList lines = capture.lines(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression form(QStringLiteral(R"(^\[Graph\.cpp:\d+\] \[ !! \] Assertion '(.*)' failed: (.*)$)"));
    QRegularExpressionMatch m = form.match(lines[0]);
    ASSERT_TRUE(m.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(m.captured(1), "isValidOutput(srcNode, findOutput(srcNode, srcOutputName))");
    EXPECT_EQ(m.captured(2), "Source output 'missing' is not valid");
    m = form.match(lines[1]);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(2), "Dest input 'nope' is not valid");
    m = form.match(lines[2]);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(2), "Parent 'p' Child 'in0'");

    EXPECT_GE(g.addEdgeByName(a, "out0", b, "in0"), 0);
}

TEST(ZelGraph, AssertionEscapesPercentInCondition)
{
    MessageCapture capture;
    const int value = 3;
    EXPECT_FALSE(ZEL_CHECK(value % 2 == 0, "value %d is odd", value));
    EXPECT_TRUE(ZEL_CHECK(value % 2 == 1, "never shown"));
    const QStringList lines = capture.lines(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[GraphTest.cpp:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("] [ !! ] Assertion 'value \\% 2 == 0' failed: value 3 is odd"))
        << lines[0].toStdString();
    EXPECT_STREQ(Oberline::Zel::sourceFileName("a/b/c.cpp"), "c.cpp");
    EXPECT_STREQ(Oberline::Zel::sourceFileName("plain.cpp"), "plain.cpp");
}

TEST(ZelGraph, ConnectByName)
{
    Graph g;
    const int src = g.addNode("src", 0, 3, Graph::kRootNodeRef);
    g.setOutputName(src, 0, "colour");
    g.setOutputName(src, 1, "colour");
    g.setOutputName(src, 2, "depth");
    const int other = g.addNode("other", 0, 1, Graph::kRootNodeRef);
    g.setOutputName(other, 0, "normal");
    const int dst = g.addNode("dst", 3, 0, Graph::kRootNodeRef);
    g.setInputName(dst, 0, "colour");
    g.setInputName(dst, 1, "depth");
    g.setInputName(dst, 2, "normal");

    const int kept = g.addEdge(other, 0, dst, 1); // "depth" is already fed
    g.connectByName(src, dst);

    EXPECT_EQ(g.edgeSourceIndex(g.inputSource(dst, 0)), 0) << "lower-indexed same-named output wins";
    EXPECT_EQ(g.inputSource(dst, 1), kept);
    EXPECT_EQ(g.inputSource(dst, 2), -1);
}

TEST(ZelGraph, ConnectByNameSkipsOutputBoundUpward)
{
    Graph g;
    const int grp = g.addNode("G", 0, 1, Graph::kRootNodeRef);
    g.setOutputName(grp, 0, "colour");
    const int a = g.addNode("A", 0, 1, grp);
    g.setOutputName(a, 0, "colour");
    const int b = g.addNode("B", 1, 0, grp);
    g.setInputName(b, 0, "colour");
    g.connectUpByName(a);
    ASSERT_TRUE(g.isUpEdge(g.outputSource(grp, 0)));
    g.connectByName(a, b);
    EXPECT_EQ(g.inputSource(b, 0), -1);
}

TEST(ZelGraph, ConnectGroupsAndDownByName)
{
    Graph g;
    const int root = Graph::kRootNodeRef;
    g.addInput(root, "viewport", -1);
    g.addInput(root, "time", -1);
    const int src = g.addNode("src", 0, 0, root);
    const int gs = g.addOutputGroup(src, "maps");
    g.addOutput(src, "albedo", -1);
    g.addOutput(src, "albedo", gs);
    const int dst = g.addNode("dst", 0, 0, root);
    const int gd = g.addInputGroup(dst, "maps");
    g.addInput(dst, "albedo", gd);
    g.addInput(dst, "viewport", -1);
    g.addInput(dst, "time", -1);

    g.connectNamedGroups(src, "maps", dst, "maps");
    EXPECT_EQ(g.edgeSourceIndex(g.inputSource(dst, 0)), 1) << "only the grouped output qualifies";

    g.connectDownByName(dst);
    EXPECT_TRUE(g.isDownEdge(g.inputSource(dst, 1)));
    EXPECT_EQ(g.edgeSourceIndex(g.inputSource(dst, 1)), 0);
    EXPECT_EQ(g.edgeSourceIndex(g.inputSource(dst, 2)), 1);

    g.disconnectInputGroup(dst, gd);
    EXPECT_EQ(g.inputSource(dst, 0), -1);
    EXPECT_NE(g.inputSource(dst, 1), -1);
}

// Down and up wiring are mirror images: a child port takes the first
// same-named port of its parent. A parent input may feed many children; a
// parent output has one source, so a second child finds it taken.
TEST(ZelGraph, ConnectDownAndUpByNameMirrorEachOther)
{
    for (const bool down : {true, false}) {
        SCOPED_TRACE(down ? "down" : "up");
        Graph g;
        const int grp = g.addNode("G", 0, 0, Graph::kRootNodeRef);
        const auto addPort = [&](int node, const char *name) {
            return down ? g.addInput(node, name, -1) : g.addOutput(node, name, -1);
        };
        for (const char *name : {"colour", "colour", "depth"})
            addPort(grp, name);
        const int fed = g.addNode("F", 0, 0, grp);
        addPort(fed, "depth");
        down ? g.addDownEdge(2, fed, 0) : g.addUpEdge(2, fed, 0);
        const int child = g.addNode("C", 0, 0, grp);
        for (const char *name : {"colour", "depth", "normal"})
            addPort(child, name);

        down ? g.connectDownByName(child) : g.connectUpByName(child);
        down ? g.connectDownByName(fed) : g.connectUpByName(fed);

        // Each group edge as "parent port > child:port".
        QStringList edges;
        for (int i = 0; i < g.numEdgesGlobal(); ++i) {
            const int e = g.getEdgeGlobal(i);
            if (down && g.isDownEdge(e))
                edges << QString("%1>%2:%3")
                             .arg(g.edgeSourceIndex(e))
                             .arg(g.nodeName(g.edgeDestNode(e)))
                             .arg(g.edgeDestIndex(e));
            else if (!down && g.isUpEdge(e))
                edges << QString("%1>%2:%3")
                             .arg(g.edgeDestIndex(e))
                             .arg(g.nodeName(g.edgeSourceNode(e)))
                             .arg(g.edgeSourceIndex(e));
        }
        const QStringList expected = down ? QStringList{"2>F:0", "0>C:0", "2>C:1"} : QStringList{"2>F:0", "0>C:0"};
        EXPECT_EQ(edges, expected);
    }
}

// A group output fed from inside the group still ties to the parent's output
// of its name.
TEST(ZelGraph, ConnectUpByNameTiesAGroupOutputFedFromInside)
{
    Graph g;
    const int rootOut = g.addOutput(Graph::kRootNodeRef, "image", -1);
    const int grp = g.addNode("G", 0, 0, Graph::kRootNodeRef);
    g.addOutput(grp, "image", -1);
    const int child = g.addNode("C", 0, 0, grp);
    g.addOutput(child, "image", -1);
    g.connectUpByName(child);
    g.connectUpByName(grp);
    int node = Graph::kRootNodeRef;
    int port = rootOut;
    ASSERT_TRUE(g.walkDown(node, port));
    EXPECT_EQ(node, child) << "the walk goes through the group to its child";
    // Tying again adds nothing.
    const int edges = g.numEdgesGlobal();
    g.connectUpByName(grp);
    EXPECT_EQ(g.numEdgesGlobal(), edges);
}

TEST(ZelGraph, RemoveEdgeUnlinksBothPorts)
{
    Graph g;
    const int a = addNamed(g, "A", 0, 1);
    const int b = addNamed(g, "B", 1, 0);
    const int e = g.addEdge(a, 0, b, 0);
    g.removeEdge(e);
    EXPECT_EQ(g.numEdgesGlobal(), 1);
    EXPECT_FALSE(g.isValidEdge(e));
    EXPECT_EQ(g.inputSource(b, 0), -1);
    EXPECT_EQ(g.numOutputDestinations(a, 0), 0);
    g.removeEdge(e); // already removed: nothing happens
    EXPECT_GE(g.addEdge(a, 0, b, 0), 0);
}

TEST(ZelGraph, RemoveNodeTakesDescendantsAndEdges)
{
    Graph g;
    const int a = addNamed(g, "A", 0, 1);
    const int grp = addNamed(g, "G", 1, 1);
    const int x = addNamed(g, "X", 1, 1, grp);
    const int y = addNamed(g, "Y", 0, 0, x);
    const int z = addNamed(g, "Z", 1, 0);
    const int e1 = g.addEdge(a, 0, grp, 0);
    const int e2 = g.addDownEdge(0, x, 0);
    const int e3 = g.addUpEdge(0, x, 0);
    const int e4 = g.addEdge(grp, 0, z, 0);
    const int nodesBefore = g.numNodesGlobal();

    g.removeNode(grp);
    for (int n : {grp, x, y})
        EXPECT_FALSE(g.isValidNode(n)) << n;
    for (int e : {e1, e2, e3, e4})
        EXPECT_FALSE(g.isValidEdge(e)) << e;
    EXPECT_EQ(g.numNodesGlobal(), nodesBefore);
    EXPECT_EQ(g.numNodes(Graph::kRootNodeRef), 2);
    EXPECT_EQ(g.findNode("G", Graph::kRootNodeRef), -1);
    EXPECT_EQ(g.numOutputDestinations(a, 0), 0);
    EXPECT_EQ(g.inputSource(z, 0), -1);

    g.removeNode(grp); // a second removal leaves the parent's list alone
    EXPECT_EQ(g.numNodes(Graph::kRootNodeRef), 2);
}

TEST(ZelGraph, PurgeRenumbers)
{
    Graph g;
    const int n1 = addNamed(g, "one", 0, 1);
    const int n2 = addNamed(g, "two", 1, 1);
    const int n3 = addNamed(g, "three", 1, 0, n2);
    const int e0 = g.addEdge(n1, 0, n2, 0);
    g.addDownEdge(0, n3, 0);
    const int extra = addNamed(g, "four", 0, 1);
    g.setNodeValue(n3, 33);
    const int e2 = g.addEdge(extra, 0, n2, 0); // refused: input fed
    EXPECT_EQ(e2, -1);
    ASSERT_EQ(e0, 0);

    g.removeNode(n1);
    g.removeNode(extra);
    g.purge();

    EXPECT_EQ(g.numNodesGlobal(), 3);
    EXPECT_EQ(g.numEdgesGlobal(), 1);
    EXPECT_EQ(g.nodeName(1), "two");
    EXPECT_EQ(g.nodeName(2), "three");
    EXPECT_EQ(g.parentNode(2), 1);
    EXPECT_EQ(g.getNode(0, 1), 2);
    EXPECT_EQ(g.getNode(0, Graph::kRootNodeRef), 1);
    EXPECT_EQ(g.nodeValue(2), 33);
    // The surviving down edge is now edge 0 and still joins the same ports.
    EXPECT_EQ(g.inputSource(1, 0), -1);
    EXPECT_EQ(g.inputDestination(1, 0, 0), 0);
    EXPECT_EQ(g.inputSource(2, 0), 0);
    EXPECT_EQ(g.edgeSourceNode(0), 1);
    EXPECT_EQ(g.edgeDestNode(0), 2);
    EXPECT_TRUE(g.isDownEdge(0));
}

TEST(ZelGraph, RemovingAPortRenumbersEdgesOnLaterPorts)
{
    Graph g;
    const int a = addNamed(g, "A", 0, 3);
    const int b = addNamed(g, "B", 3, 0);
    const int e0 = g.addEdge(a, 0, b, 0);
    const int e1 = g.addEdge(a, 1, b, 1);
    const int e2 = g.addEdge(a, 2, b, 2);

    g.removeInput(b, 1);
    EXPECT_EQ(g.numInputs(b), 2);
    EXPECT_FALSE(g.isValidEdge(e1)) << "the removed port's edge goes with it";
    EXPECT_EQ(g.numOutputDestinations(a, 1), 0);
    EXPECT_EQ(g.edgeDestIndex(e0), 0);
    EXPECT_EQ(g.edgeDestIndex(e2), 1);
    EXPECT_EQ(g.inputSource(b, 1), e2);
    EXPECT_EQ(g.inputName(b, 1), "in2");

    g.removeOutput(a, 0);
    EXPECT_FALSE(g.isValidEdge(e0));
    EXPECT_EQ(g.inputSource(b, 0), -1);
    EXPECT_EQ(g.edgeSourceIndex(e2), 1);
    EXPECT_EQ(g.outputDestination(a, 1, 0), e2);
    // Removing the renumbered edge still finds both of its ports.
    g.removeEdge(e2);
    EXPECT_EQ(g.inputSource(b, 1), -1);
    EXPECT_EQ(g.numOutputDestinations(a, 1), 0);
}

TEST(ZelGraph, RemovingAGroupPortRenumbersDownAndUpEdges)
{
    Graph g;
    const int grp = addNamed(g, "G", 2, 2);
    const int x = addNamed(g, "X", 1, 1, grp);
    const int down = g.addDownEdge(1, x, 0);
    const int up = g.addUpEdge(1, x, 0);
    g.removeInput(grp, 0);
    g.removeOutput(grp, 0);
    EXPECT_EQ(g.edgeSourceIndex(down), 0);
    EXPECT_EQ(g.edgeDestIndex(up), 0);
    int node = x, port = 0;
    EXPECT_TRUE(g.walkUp(node, port));
    EXPECT_EQ(node, grp);
    EXPECT_EQ(port, 0);
    node = grp;
    port = 0;
    EXPECT_TRUE(g.walkDown(node, port));
    EXPECT_EQ(node, x);
}

TEST(ZelGraph, RemovingAPortGroupKeepsLaterPortsOnTheirGroup)
{
    Graph g;
    const int n = g.addNode("n", 0, 0, Graph::kRootNodeRef);
    const int g0 = g.addInputGroup(n, "a");
    const int g1 = g.addInputGroup(n, "b");
    const int g2 = g.addInputGroup(n, "c");
    g.addInput(n, "p", g0);
    g.addInput(n, "q", g1);
    g.addInput(n, "r", g2);
    g.removeInputGroup(n, g1);
    EXPECT_EQ(g.numInputGroups(n), 2);
    EXPECT_EQ(g.inputGroup(n, 0), 0);
    EXPECT_EQ(g.inputGroup(n, 1), -1);
    EXPECT_EQ(g.inputGroupName(n, g.inputGroup(n, 2)), "c");
}

TEST(ZelGraph, WalkToSourceNodeAcrossGroups)
{
    // Sibling group S holds producer P whose output leaves S; S feeds group T, whose input
    // feeds consumer C inside T.
    Graph g;
    const int s = addNamed(g, "S", 0, 1);
    const int p = addNamed(g, "P", 0, 1, s);
    const int t = addNamed(g, "T", 1, 0);
    const int c = addNamed(g, "C", 1, 0, t);
    ASSERT_GE(g.addUpEdge(0, p, 0), 0);
    ASSERT_GE(g.addEdge(s, 0, t, 0), 0);
    ASSERT_GE(g.addDownEdge(0, c, 0), 0);

    int node = c, port = 0;
    EXPECT_TRUE(g.walkToSourceNode(node, port));
    EXPECT_EQ(node, p);
    EXPECT_EQ(port, 0);

    node = c;
    port = 0;
    EXPECT_FALSE(g.walkAcross(node, port));
    EXPECT_EQ(node, c);

    const int lone = addNamed(g, "lone", 1, 0);
    node = lone;
    port = 0;
    EXPECT_FALSE(g.walkToSourceNode(node, port));
}

TEST(ZelGraph, DumpAsGraphviz)
{
    Graph g;
    const int a = addNamed(g, "A", 0, 2);
    const int b = addNamed(g, "B", 2, 0);
    const int c = addNamed(g, "C", 1, 0);
    addNamed(g, "inner", 0, 0, c); // nested nodes are not listed
    g.addOutput(Graph::kRootNodeRef, "final", -1);
    const int d = addNamed(g, "D", 0, 1);
    g.addEdge(a, 0, b, 0);
    g.addEdge(a, 1, b, 1);
    g.addEdge(a, 1, c, 0);
    g.addUpEdge(0, d, 0);

    MessageCapture capture;
    Oberline::Zel::dumpAsGraphviz(&g);
    const QStringList expected = {
        "digraph \"Zel\" {",
        "  rankdir=LR;",
        " ",
        "  // Nodes",
        "  \"A\";",
        "  \"B\";",
        "  \"C\";",
        "  \"D\";",
        " ",
        "  // Edges",
        "  \"A\" -> \"B\";",
        "  \"A\" -> \"C\";",
        "  \"D\" -> \"\";",
        "}",
    };
    EXPECT_EQ(capture.lines(QtDebugMsg), expected);
}
