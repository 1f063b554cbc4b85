/*
 * Declares the node graph that Renderer stores its passes in, with all data kept behind the d
 * pointer. Nodes, ports, port groups and edges are plain ints, and a port number means something
 * only together with its node and its side, input or output. A node may have children, so edges
 * join siblings, lead down from a parent's input to a child, or lead up from a child to a parent's
 * output. Clients add nodes and ports, connect them by index or by name, and then use the walk
 * functions to follow a connection across those levels.
 */
#pragma once

#include <QString>

namespace Oberline {
namespace Zel {

// Hierarchical data-flow graph: nodes with named input and output ports, edges from an
// output to an input. Everything is addressed by index; removal only flags a record so
// that indices held by callers stay valid until purge() compacts.
class Graph
{
public:
    // Exists as soon as the graph is built: Renderer adds its parameters and outputs as ports of
    // this node without creating it first.
    static constexpr int kRootNodeRef = 0;
    // The sentinels below share the value -1 and the type int, so the compiler cannot catch a
    // node, edge, group or port index passed in the wrong place.
    static constexpr int kInvalidNodeRef = -1;
    static constexpr int kInvalidEdgeRef = -1;
    static constexpr int kInvalidGroupRef = -1;
    // A port index or a position among siblings that names nothing.
    static constexpr int kInvalidPortRef = -1;
    // The value of a node that was never given one.
    static constexpr int kNoNodeValue = -1;

    Graph();
    // Not copyable, because a memberwise copy would leave two graphs pointing at one Private.
    Graph(const Graph &) = delete;
    Graph &operator=(const Graph &) = delete;
    ~Graph();

    // Nodes
    int addNode(const QString &name, int numInputs, int numOutputs, int parent);
    void removeNode(int node);
    // After compaction a node index kept outside the graph, such as Renderer's target, can no
    // longer be relied on. Renderer's passes are tied to node values instead, so they can be found
    // again.
    void purge();
    // Renderer sizes its per-node flag arrays with this and indexes them by node, so the count has
    // to span flagged records too, not just live nodes.
    int numNodesGlobal() const;
    int getNodeGlobal(int i) const;
    int numNodes(int parent) const;
    int getNode(int index, int parent) const;
    int findNode(const QString &name, int parent) const;
    // Searches by the number given to setNodeValue; Renderer uses it to get from a pass index back
    // to the node.
    int findNodeFromValue(int value, int parent) const;
    int indexOfNode(int node) const;
    int parentNode(int node) const;
    bool contains(int ancestor, int node) const;
    QString nodeName(int node) const;
    void setNodeName(int node, const QString &name);
    int nodeValue(int node) const;
    void setNodeValue(int node, int value);
    bool isValidNode(int node) const;

    // Ports
    int addInput(int node, const QString &name, int group);
    int addOutput(int node, const QString &name, int group);
    void removeInput(int node, int input);
    void removeOutput(int node, int output);
    int numInputs(int node) const;
    int numOutputs(int node) const;
    int findInput(int node, const QString &name) const;
    int findOutput(int node, const QString &name) const;
    QString inputName(int node, int input) const;
    QString outputName(int node, int output) const;
    void setInputName(int node, int input, const QString &name);
    void setOutputName(int node, int output, const QString &name);
    int inputSource(int node, int input) const;
    int outputSource(int node, int output) const;
    int numInputDestinations(int node, int input) const;
    int numOutputDestinations(int node, int output) const;
    // The result is an edge index, not a node; pass it to edgeDestNode and edgeDestIndex to reach
    // the reader.
    int inputDestination(int node, int input, int k) const;
    int outputDestination(int node, int output, int k) const;
    int inputGroup(int node, int input) const;
    int outputGroup(int node, int output) const;

    // Port groups
    int addInputGroup(int node, const QString &name);
    int addOutputGroup(int node, const QString &name);
    void removeInputGroup(int node, int group);
    void removeOutputGroup(int node, int group);
    int numInputGroups(int node) const;
    int numOutputGroups(int node) const;
    int findInputGroup(int node, const QString &name) const;
    int findOutputGroup(int node, const QString &name) const;
    QString inputGroupName(int node, int group) const;
    QString outputGroupName(int node, int group) const;
    void setInputGroupName(int node, int group, const QString &name);
    void setOutputGroupName(int node, int group, const QString &name);

    bool isValidInput(int node, int input) const;
    bool isValidOutput(int node, int output) const;
    bool isValidInputDestination(int node, int input, int k) const;
    bool isValidOutputDestination(int node, int output, int k) const;
    bool isValidInputGroup(int node, int group) const;
    bool isValidOutputGroup(int node, int group) const;

    // Edges
    int addEdge(int srcNode, int srcOutput, int dstNode, int dstInput);
    int addEdgeByName(int srcNode, const QString &srcOutputName, int dstNode, const QString &dstInputName);
    // No parent is passed: it follows from childNode, whose parent owns parentInput.
    int addDownEdge(int parentInput, int childNode, int childInput);
    int addDownEdgeByName(const QString &parentInputName, int childNode, const QString &childInputName);
    int addUpEdge(int parentOutput, int childNode, int childOutput);
    int addUpEdgeByName(const QString &parentOutputName, int childNode, const QString &childOutputName);
    void removeEdge(int edge);
    void disconnectInput(int node, int input);
    void disconnectInputGroup(int node, int group);
    int numEdgesGlobal() const;
    int getEdgeGlobal(int i) const;
    int edgeSourceNode(int edge) const;
    int edgeSourceIndex(int edge) const;
    int edgeDestNode(int edge) const;
    // For an up edge this is an output index of the parent, otherwise an input index of the
    // destination, so check the kind of edge before using it.
    int edgeDestIndex(int edge) const;
    bool isValidEdge(int edge) const;
    bool isRegularEdge(int edge) const;
    bool isDownEdge(int edge) const;
    bool isUpEdge(int edge) const;

    // Wiring by name
    void connectByName(int srcNode, int dstNode);
    void connectGroups(int srcNode, int srcGroup, int dstNode, int dstGroup);
    void connectNamedGroups(int srcNode, const QString &srcGroupName, int dstNode, const QString &dstGroupName);
    void connectDownByName(int node);
    void connectUpByName(int node);

    // Walking; node and port are in/out.
    bool walkUp(int &node, int &input) const;
    // Renderer starts this at a root output to find what feeds it, and at a group's output to find
    // the inner producer.
    bool walkDown(int &node, int &output) const;
    bool walkAcross(int &node, int &input) const;
    bool walkToSourceNode(int &node, int &input) const;
    bool precedes(int node, int other, bool throughGroups) const;

private:
    struct Private;
    void removeChildNode(int node);
    // The flag is needed because input 0 and output 0 of a node have the same number.
    void removePortEdges(int node, bool input, int port);
    void removePort(int node, bool input, int port);
    void removeGroup(int node, bool input, int group);
    void connectMatching(int srcNode, int srcGroup, int dstNode, int dstGroup, bool useGroups);
    void connectToParentByName(int node, bool isInput);
    bool walkThroughGroups(int &node, int &port, bool isInput) const;

    Private *d;
};

// Writes the top level of the graph to the debug log in the DOT language.
void dumpAsGraphviz(const Graph *graph);

} // namespace Zel
} // namespace Oberline
