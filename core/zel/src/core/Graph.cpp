/*
 * Stores a hierarchy of nodes whose ports are joined by edges, with nodes and edges in two arrays
 * that refer to each other by position. Removal only marks a record, so indices hold until purge
 * compacts both arrays. An edge's kind follows from its ends' parents: regular between siblings,
 * down from a group's input to a child's input, up from a child's output to its group's output.
 * Each edge is noted in its own record and in the ports at both ends, and every change must keep
 * the three in step. The walk functions follow these links upstream.
 */
#include "core/Graph.h"

#include "core/Assert.h"

#include <QSet>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace Oberline {
namespace Zel {

namespace {

// A port has at most one edge coming in, its source, and a list of edges going out. The input of a
// group can have both: a source outside the group and destinations on its children. The group is a
// position in the node's inputGroups or outputGroups.
struct PortRecord
{
    QString name;
    int source = Graph::kInvalidEdgeRef;
    QVector<int> destinations;
    int group = Graph::kInvalidGroupRef;
};

struct NodeRecord
{
    QString name;
    int parent = Graph::kInvalidNodeRef;
    int value = Graph::kNoNodeValue;
    QVector<PortRecord> inputs;
    QVector<PortRecord> outputs;
    QStringList inputGroups;
    QStringList outputGroups;
    // Indices of the direct children in the order they were added; getNode and indexOfNode count
    // along this list.
    QVector<int> children;
    bool removed = false;
};

// The kind of edge is not stored, yet it decides what the indices mean: a sourceIndex of 2 is an
// output for a regular or up edge, but an input for a down edge.
struct EdgeRecord
{
    int sourceNode = Graph::kInvalidNodeRef;
    int sourceIndex = Graph::kInvalidPortRef;
    int destNode = Graph::kInvalidNodeRef;
    int destIndex = Graph::kInvalidPortRef;
    bool removed = false;
};

} // namespace

// Holds the arrays and the lookups shared by the input and output functions. The pointers it hands
// out lead into QVector storage, so they must not be kept across an append to the same list.
struct Graph::Private
{
    QVector<NodeRecord> nodes;
    QVector<EdgeRecord> edges;

    // Indexed access that tolerates bad indices: accessors answer with neutral values
    // instead of reading outside the arrays.
    const NodeRecord *node(int n) const { return n >= 0 && n < nodes.size() ? &nodes[n] : nullptr; }
    // Removed nodes are found too; a caller that needs a live node must test the flag or use
    // isValidNode.
    NodeRecord *node(int n) { return n >= 0 && n < nodes.size() ? &nodes[n] : nullptr; }

    const EdgeRecord *edge(int e) const { return e >= 0 && e < edges.size() ? &edges[e] : nullptr; }
    EdgeRecord *edge(int e) { return e >= 0 && e < edges.size() ? &edges[e] : nullptr; }

    // Inputs and outputs (and their groups) are twin lists: the input and output
    // functions below share one body that picks its list by isInput.
    static const QVector<PortRecord> &ports(const NodeRecord &r, bool isInput)
    {
        return isInput ? r.inputs : r.outputs;
    }
    static QVector<PortRecord> &ports(NodeRecord &r, bool isInput) { return isInput ? r.inputs : r.outputs; }
    static const QStringList &groups(const NodeRecord &r, bool isInput)
    {
        return isInput ? r.inputGroups : r.outputGroups;
    }
    static QStringList &groups(NodeRecord &r, bool isInput) { return isInput ? r.inputGroups : r.outputGroups; }

    const PortRecord *port(int n, bool isInput, int p) const
    {
        const NodeRecord *r = node(n);
        if (!r)
            return nullptr;
        const QVector<PortRecord> &list = ports(*r, isInput);
        return p >= 0 && p < list.size() ? &list[p] : nullptr;
    }
    PortRecord *port(int n, bool isInput, int p)
    {
        NodeRecord *r = node(n);
        if (!r)
            return nullptr;
        QVector<PortRecord> &list = ports(*r, isInput);
        return p >= 0 && p < list.size() ? &list[p] : nullptr;
    }
    const PortRecord *input(int n, int p) const { return port(n, true, p); }
    PortRecord *input(int n, int p) { return port(n, true, p); }
    const PortRecord *output(int n, int p) const { return port(n, false, p); }
    PortRecord *output(int n, int p) { return port(n, false, p); }

    // Returns the position of the new port, which is the end of the list. Names are not compared,
    // so a duplicate is accepted and findPort then answers with the first of them.
    int addPort(int n, bool isInput, const QString &name, int group)
    {
        NodeRecord *r = node(n);
        if (!ZEL_CHECK(r != nullptr, "Node %d does not exist", n))
            return kInvalidPortRef;
        PortRecord record;
        record.name = name;
        record.group = group;
        ports(*r, isInput).append(record);
        return ports(*r, isInput).size() - 1;
    }

    int findPort(int n, bool isInput, const QString &name) const
    {
        const NodeRecord *r = node(n);
        if (!r)
            return kInvalidPortRef;
        const QVector<PortRecord> &list = ports(*r, isInput);
        for (int i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return i;
        return kInvalidPortRef;
    }

    int portDestination(int n, bool isInput, int p, int k) const
    {
        const PortRecord *record = port(n, isInput, p);
        return record && k >= 0 && k < record->destinations.size() ? record->destinations[k] : kInvalidEdgeRef;
    }

    // Stricter than port(), which also finds the ports of removed nodes.
    bool isValidPort(int n, bool isInput, int p) const
    {
        const NodeRecord *r = node(n);
        return r && !r->removed && p >= 0 && p < ports(*r, isInput).size();
    }

    bool isValidPortDestination(int n, bool isInput, int p, int k) const
    {
        // The validity test has to come first, because the lookups after it index without a check.
        return isValidPort(n, isInput, p) && k >= 0 && k < ports(nodes[n], isInput)[p].destinations.size();
    }

    int addGroup(int n, bool isInput, const QString &name)
    {
        NodeRecord *r = node(n);
        if (!ZEL_CHECK(r != nullptr, "Node %d does not exist", n))
            return kInvalidGroupRef;
        groups(*r, isInput).append(name);
        return groups(*r, isInput).size() - 1;
    }

    bool isValidGroup(int n, bool isInput, int group) const
    {
        const NodeRecord *r = node(n);
        return r && !r->removed && group >= 0 && group < groups(*r, isInput).size();
    }

    QString groupName(int n, bool isInput, int group) const
    {
        return isValidGroup(n, isInput, group) ? groups(nodes[n], isInput)[group] : QString();
    }

    void setGroupName(int n, bool isInput, int group, const QString &name)
    {
        NodeRecord *r = node(n);
        if (r && group >= 0 && group < groups(*r, isInput).size())
            groups(*r, isInput)[group] = name;
    }

    int parentOf(int n) const
    {
        const NodeRecord *r = node(n);
        return r ? r->parent : kInvalidNodeRef;
    }
};

Graph::Graph()
    : d(new Private)
{
    // Record 0 is the top of the hierarchy and has no parent. It exists from the start, so the
    // first added node gets index 1.
    d->nodes.append(NodeRecord());
}

Graph::~Graph()
{
    delete d;
}

// ---------------------------------------------------------------------------------------
// Nodes

int Graph::addNode(const QString &name, int numInputs, int numOutputs, int parent)
{
    // The size before the append is the index of the new node.
    const int index = d->nodes.size();
    NodeRecord record;
    record.name = name;
    record.parent = parent;
    // Ports made here have no name and no group. A negative count is taken as zero.
    record.inputs.resize(std::max(0, numInputs));
    record.outputs.resize(std::max(0, numOutputs));
    d->nodes.append(record);
    // Looked up only after the append, which may move the array. With a parent index that does not
    // exist, the node is stored but stands in no children list.
    if (NodeRecord *p = d->node(parent))
        p->children.append(index);
    return index;
}

void Graph::removeNode(int node)
{
    // A node removed before is no longer in its parent's list; leave everything alone.
    if (!isValidNode(node))
        return;
    const int parent = d->nodes[node].parent;
    // Marks the whole subtree. Only this node then has to leave its parent's list, since the lists
    // inside the subtree are cleared on the way.
    removeChildNode(node);
    if (NodeRecord *p = d->node(parent)) {
        const int at = p->children.indexOf(node);
        if (at >= 0)
            p->children.remove(at);
    }
}

// Cuts the edges on both sides of a port, the one coming in and all going out. The port itself
// stays, and its record is looked up again after each removal because removeEdge writes to the
// same lists.
void Graph::removePortEdges(int node, bool input, int port)
{
    PortRecord *record = d->port(node, input, port);
    if (!record)
        return;
    if (record->source != kInvalidEdgeRef)
        removeEdge(record->source);
    // removeEdge shrinks the list, so take from the back until it is empty.
    record = d->port(node, input, port);
    while (record && !record->destinations.isEmpty()) {
        const int before = record->destinations.size();
        removeEdge(record->destinations.last());
        record = d->port(node, input, port);
        if (record && record->destinations.size() == before)
            record->destinations.removeLast(); // a stale entry; drop it rather than loop
    }
}

// Marks a node and everything below it as removed, after cutting their edges. It leaves the
// parent's children list alone, which is removeNode's part.
void Graph::removeChildNode(int node)
{
    NodeRecord *r = d->node(node);
    if (!r || r->removed)
        return;
    // Edges go first, while the parents of both ends can still tell removeEdge which port lists to
    // update.
    for (int i = 0; i < d->nodes[node].inputs.size(); ++i)
        removePortEdges(node, true, i);
    for (int i = 0; i < d->nodes[node].outputs.size(); ++i)
        removePortEdges(node, false, i);
    // The recursion writes to the node array, so the loop runs over its own copy of the list.
    const QVector<int> children = d->nodes[node].children;
    for (int child : children)
        removeChildNode(child);
    d->nodes[node].children.clear();
    d->nodes[node].removed = true;
}

// Drops the removed records and renumbers the rest in their old order. With node 1 of 0 to 3
// removed, nodes 2 and 3 become 1 and 2. Node and edge indices held outside the graph are out of
// date afterwards and must be fetched again.
void Graph::purge()
{
    // The maps go from old to new index and must be complete before anything is rewritten, because
    // a record can refer to one that comes later in the array.
    QVector<int> nodeMap(d->nodes.size(), kInvalidNodeRef);
    QVector<int> edgeMap(d->edges.size(), kInvalidEdgeRef);
    int next = 0;
    for (int i = 0; i < d->nodes.size(); ++i)
        if (!d->nodes[i].removed)
            nodeMap[i] = next++;
    next = 0;
    for (int i = 0; i < d->edges.size(); ++i)
        if (!d->edges[i].removed)
            edgeMap[i] = next++;

    // Anything out of range or removed maps to the invalid reference.
    auto mapEdge = [&](int e) { return e >= 0 && e < edgeMap.size() ? edgeMap[e] : kInvalidEdgeRef; };
    auto mapNode = [&](int n) { return n >= 0 && n < nodeMap.size() ? nodeMap[n] : kInvalidNodeRef; };
    auto mapPorts = [&](QVector<PortRecord> &ports) {
        for (PortRecord &port : ports) {
            if (port.source != kInvalidEdgeRef)
                port.source = mapEdge(port.source);
            for (int &e : port.destinations)
                e = mapEdge(e);
        }
    };

    QVector<NodeRecord> nodes;
    nodes.reserve(d->nodes.size());
    for (NodeRecord &record : d->nodes) {
        if (record.removed)
            continue;
        mapPorts(record.inputs);
        mapPorts(record.outputs);
        for (int &child : record.children)
            child = mapNode(child);
        if (record.parent != kInvalidNodeRef)
            record.parent = mapNode(record.parent);
        // Appending in ascending order puts each record at the very index the map gave it.
        nodes.append(record);
    }
    QVector<EdgeRecord> edges;
    edges.reserve(d->edges.size());
    for (EdgeRecord &record : d->edges) {
        if (record.removed)
            continue;
        // Port positions in the edge need no change, since purge removes no ports.
        record.sourceNode = mapNode(record.sourceNode);
        record.destNode = mapNode(record.destNode);
        edges.append(record);
    }
    d->nodes = nodes;
    d->edges = edges;
}

// Counts the root record and, until purge runs, the removed nodes too. This makes it the right
// size for tables indexed by node.
int Graph::numNodesGlobal() const
{
    return d->nodes.size();
}

// Global positions are the node references themselves. A loop over them has to skip removed nodes
// with isValidNode.
int Graph::getNodeGlobal(int i) const
{
    return i;
}

int Graph::numNodes(int parent) const
{
    const NodeRecord *r = d->node(parent);
    return r ? r->children.size() : 0;
}

int Graph::getNode(int index, int parent) const
{
    const NodeRecord *r = d->node(parent);
    return r && index >= 0 && index < r->children.size() ? r->children[index] : kInvalidNodeRef;
}

// Looks at direct children only and returns the first match in the order of adding.
int Graph::findNode(const QString &name, int parent) const
{
    const NodeRecord *r = d->node(parent);
    if (!r)
        return kInvalidNodeRef;
    for (int child : r->children)
        if (d->nodes[child].name == name)
            return child;
    return kInvalidNodeRef;
}

// Searching for kNoNodeValue finds the first child that has had no value set.
int Graph::findNodeFromValue(int value, int parent) const
{
    const NodeRecord *r = d->node(parent);
    if (!r)
        return kInvalidNodeRef;
    for (int child : r->children)
        if (d->nodes[child].value == value)
            return child;
    return kInvalidNodeRef;
}

// The position among the siblings, not the global index. The root has no parent, so it gets the
// invalid reference.
int Graph::indexOfNode(int node) const
{
    const NodeRecord *p = d->node(d->parentOf(node));
    return p ? p->children.indexOf(node) : kInvalidPortRef;
}

int Graph::parentNode(int node) const
{
    return d->parentOf(node);
}

// Climbs from the node's parent, so a node does not contain itself.
bool Graph::contains(int ancestor, int node) const
{
    // Bounded by the node count so that a corrupt parent chain cannot loop forever.
    int current = d->parentOf(node);
    for (int steps = 0; current != kInvalidNodeRef && steps <= d->nodes.size(); ++steps) {
        if (current == ancestor)
            return true;
        current = d->parentOf(current);
    }
    return false;
}

QString Graph::nodeName(int node) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->name : QString();
}

void Graph::setNodeName(int node, const QString &name)
{
    if (NodeRecord *r = d->node(node))
        r->name = name;
}

int Graph::nodeValue(int node) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->value : kNoNodeValue;
}

void Graph::setNodeValue(int node, int value)
{
    if (NodeRecord *r = d->node(node))
        r->value = value;
}

bool Graph::isValidNode(int node) const
{
    const NodeRecord *r = d->node(node);
    return r && !r->removed;
}

// ---------------------------------------------------------------------------------------
// Ports

int Graph::addInput(int node, const QString &name, int group)
{
    return d->addPort(node, true, name, group);
}

int Graph::addOutput(int node, const QString &name, int group)
{
    return d->addPort(node, false, name, group);
}

// Removes a port and closes the gap. If input 1 of three goes, the edge into input 2 gets a
// destIndex of 1.
void Graph::removePort(int node, bool input, int port)
{
    NodeRecord *r = d->node(node);
    if (!r)
        return;
    QVector<PortRecord> &ports = Private::ports(*r, input);
    if (port < 0 || port >= ports.size())
        return;

    // Edges still attached to the port would name a port that no longer exists.
    removePortEdges(node, input, port);

    // Edges name ports by position, so those on later ports move down by one with them.
    for (int p = port + 1; p < ports.size(); ++p) {
        // A port can have edges on both sides, so both are renumbered. Testing the node and the
        // old position makes sure that only the end attached to this port is changed.
        const PortRecord &record = ports[p];
        // The source edge enters this port: the port is the edge's destination.
        if (EdgeRecord *e = d->edge(record.source))
            if (e->destNode == node && e->destIndex == p)
                e->destIndex = p - 1;
        // Destination edges leave this port: the port is the edge's source.
        for (int edge : record.destinations)
            if (EdgeRecord *e = d->edge(edge))
                if (e->sourceNode == node && e->sourceIndex == p)
                    e->sourceIndex = p - 1;
    }
    // The port goes last, as the loop above relies on the old positions.
    ports.remove(port);
}

void Graph::removeInput(int node, int input)
{
    removePort(node, true, input);
}

void Graph::removeOutput(int node, int output)
{
    removePort(node, false, output);
}

int Graph::numInputs(int node) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->inputs.size() : 0;
}

int Graph::numOutputs(int node) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->outputs.size() : 0;
}

int Graph::findInput(int node, const QString &name) const
{
    return d->findPort(node, true, name);
}

int Graph::findOutput(int node, const QString &name) const
{
    return d->findPort(node, false, name);
}

QString Graph::inputName(int node, int input) const
{
    const PortRecord *p = d->input(node, input);
    return p ? p->name : QString();
}

QString Graph::outputName(int node, int output) const
{
    const PortRecord *p = d->output(node, output);
    return p ? p->name : QString();
}

void Graph::setInputName(int node, int input, const QString &name)
{
    if (PortRecord *p = d->input(node, input))
        p->name = name;
}

void Graph::setOutputName(int node, int output, const QString &name)
{
    if (PortRecord *p = d->output(node, output))
        p->name = name;
}

// Gives an edge, not a node; edgeSourceNode and edgeSourceIndex lead on to the port that feeds
// this one.
int Graph::inputSource(int node, int input) const
{
    const PortRecord *p = d->input(node, input);
    return p ? p->source : kInvalidEdgeRef;
}

// Only addUpEdge sets an output's source, so a valid answer means that a child inside this node
// feeds the output.
int Graph::outputSource(int node, int output) const
{
    const PortRecord *p = d->output(node, output);
    return p ? p->source : kInvalidEdgeRef;
}

// Only down edges leave an input, so this counts the child inputs it feeds.
int Graph::numInputDestinations(int node, int input) const
{
    const PortRecord *p = d->input(node, input);
    return p ? p->destinations.size() : 0;
}

int Graph::numOutputDestinations(int node, int output) const
{
    const PortRecord *p = d->output(node, output);
    return p ? p->destinations.size() : 0;
}

int Graph::inputDestination(int node, int input, int k) const
{
    return d->portDestination(node, true, input, k);
}

int Graph::outputDestination(int node, int output, int k) const
{
    return d->portDestination(node, false, output, k);
}

int Graph::inputGroup(int node, int input) const
{
    const PortRecord *p = d->input(node, input);
    return p ? p->group : kInvalidGroupRef;
}

int Graph::outputGroup(int node, int output) const
{
    const PortRecord *p = d->output(node, output);
    return p ? p->group : kInvalidGroupRef;
}

// ---------------------------------------------------------------------------------------
// Port groups

int Graph::addInputGroup(int node, const QString &name)
{
    return d->addGroup(node, true, name);
}

int Graph::addOutputGroup(int node, const QString &name)
{
    return d->addGroup(node, false, name);
}

// The ports of the group stay and become ungrouped. If group 1 of three is removed, ports of group
// 2 are then in group 1.
void Graph::removeGroup(int node, bool input, int group)
{
    NodeRecord *r = d->node(node);
    if (!r)
        return;
    QStringList &groups = Private::groups(*r, input);
    if (group < 0 || group >= groups.size())
        return;
    for (PortRecord &port : Private::ports(*r, input)) {
        if (port.group == group)
            port.group = kInvalidGroupRef;
        else if (port.group > group)
            --port.group; // keep naming the same group after the list shrinks
    }
    groups.removeAt(group);
}

void Graph::removeInputGroup(int node, int group)
{
    removeGroup(node, true, group);
}

void Graph::removeOutputGroup(int node, int group)
{
    removeGroup(node, false, group);
}

int Graph::numInputGroups(int node) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->inputGroups.size() : 0;
}

int Graph::numOutputGroups(int node) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->outputGroups.size() : 0;
}

// Names need not be unique: the first group with the name is returned.
int Graph::findInputGroup(int node, const QString &name) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->inputGroups.indexOf(name) : kInvalidGroupRef;
}

int Graph::findOutputGroup(int node, const QString &name) const
{
    const NodeRecord *r = d->node(node);
    return r ? r->outputGroups.indexOf(name) : kInvalidGroupRef;
}

QString Graph::inputGroupName(int node, int group) const
{
    return d->groupName(node, true, group);
}

QString Graph::outputGroupName(int node, int group) const
{
    return d->groupName(node, false, group);
}

void Graph::setInputGroupName(int node, int group, const QString &name)
{
    d->setGroupName(node, true, group, name);
}

void Graph::setOutputGroupName(int node, int group, const QString &name)
{
    d->setGroupName(node, false, group, name);
}

bool Graph::isValidInput(int node, int input) const
{
    return d->isValidPort(node, true, input);
}

bool Graph::isValidOutput(int node, int output) const
{
    return d->isValidPort(node, false, output);
}

bool Graph::isValidInputDestination(int node, int input, int k) const
{
    return d->isValidPortDestination(node, true, input, k);
}

bool Graph::isValidOutputDestination(int node, int output, int k) const
{
    return d->isValidPortDestination(node, false, output, k);
}

bool Graph::isValidInputGroup(int node, int group) const
{
    return d->isValidGroup(node, true, group);
}

bool Graph::isValidOutputGroup(int node, int group) const
{
    return d->isValidGroup(node, false, group);
}

// ---------------------------------------------------------------------------------------
// Edges

int Graph::addEdge(int srcNode, int srcOutput, int dstNode, int dstInput)
{
    // Adds a regular edge. Invalid ports are logged, while the refusals further down are silent
    // and show only in the returned kInvalidEdgeRef.
    if (!ZEL_CHECK(isValidOutput(srcNode, srcOutput), "Source output %d of node %d is not valid", srcOutput, srcNode))
        return kInvalidEdgeRef;
    if (!ZEL_CHECK(isValidInput(dstNode, dstInput), "Dest input %d of node %d is not valid", dstInput, dstNode))
        return kInvalidEdgeRef;

    PortRecord &in = d->nodes[dstNode].inputs[dstInput];
    // An input takes a single source, and an existing one is kept, not replaced. To rewire an
    // input, call disconnectInput first.
    if (in.source != kInvalidEdgeRef)
        return kInvalidEdgeRef;
    const PortRecord &out = d->nodes[srcNode].outputs[srcOutput];
    // An output that already feeds its parent upward cannot also feed siblings.
    if (!out.destinations.isEmpty() && !isRegularEdge(out.destinations.first()))
        return kInvalidEdgeRef;
    // Also refuses an edge from a node to itself.
    if (precedes(dstNode, srcNode, true))
        return kInvalidEdgeRef;

    // The edge's index is its future position in the array, needed for the notes in the two ports
    // below.
    const int index = d->edges.size();
    EdgeRecord edge;
    edge.sourceNode = srcNode;
    edge.sourceIndex = srcOutput;
    edge.destNode = dstNode;
    edge.destIndex = dstInput;
    d->edges.append(edge);
    d->nodes[srcNode].outputs[srcOutput].destinations.append(index);
    d->nodes[dstNode].inputs[dstInput].source = index;
    return index;
}

int Graph::addEdgeByName(int srcNode, const QString &srcOutputName, int dstNode, const QString &dstInputName)
{
    // Kept in named variables because the log call reads the bytes through constData.
    const QByteArray srcName = srcOutputName.toUtf8();
    const QByteArray dstName = dstInputName.toUtf8();
    if (!ZEL_CHECK(isValidOutput(srcNode, findOutput(srcNode, srcOutputName)), "Source output '%s' is not valid",
                   srcName.constData()))
        return kInvalidEdgeRef;
    if (!ZEL_CHECK(isValidInput(dstNode, findInput(dstNode, dstInputName)), "Dest input '%s' is not valid",
                   dstName.constData()))
        return kInvalidEdgeRef;
    return addEdge(srcNode, findOutput(srcNode, srcOutputName), dstNode, findInput(dstNode, dstInputName));
}

// Adds an edge from an input of the child's parent to an input of the child. The parent's input
// may feed many child inputs, but each child input takes one source.
int Graph::addDownEdge(int parentInput, int childNode, int childInput)
{
    if (!ZEL_CHECK(isValidInput(childNode, childInput), "Child input %d of node %d is not valid", childInput,
                   childNode))
        return kInvalidEdgeRef;
    // Read after the check above, which proves that childNode can be indexed. For a child of no
    // parent, the next check fails and logs.
    const int parent = d->nodes[childNode].parent;
    if (!ZEL_CHECK(isValidInput(parent, parentInput), "Parent input %d of node %d is not valid", parentInput, parent))
        return kInvalidEdgeRef;
    if (d->nodes[childNode].inputs[childInput].source != kInvalidEdgeRef)
        return kInvalidEdgeRef;

    // No search for loops is needed here: the edge only passes a value one level down into the
    // group.
    const int index = d->edges.size();
    EdgeRecord edge;
    edge.sourceNode = parent;
    edge.sourceIndex = parentInput;
    edge.destNode = childNode;
    edge.destIndex = childInput;
    d->edges.append(edge);
    d->nodes[parent].inputs[parentInput].destinations.append(index);
    d->nodes[childNode].inputs[childInput].source = index;
    return index;
}

int Graph::addDownEdgeByName(const QString &parentInputName, int childNode, const QString &childInputName)
{
    const QByteArray parentName = parentInputName.toUtf8();
    const QByteArray childName = childInputName.toUtf8();
    if (!ZEL_CHECK(isValidNode(childNode), "Parent '%s' Child '%s'", parentName.constData(), childName.constData()))
        return kInvalidEdgeRef;
    if (!ZEL_CHECK(isValidInput(childNode, findInput(childNode, childInputName)), "Parent '%s' Child '%s'",
                   parentName.constData(), childName.constData()))
        return kInvalidEdgeRef;
    if (!ZEL_CHECK(isValidInput(parentNode(childNode), findInput(parentNode(childNode), parentInputName)),
                   "Parent '%s' Child '%s'", parentName.constData(), childName.constData()))
        return kInvalidEdgeRef;
    return addDownEdge(findInput(parentNode(childNode), parentInputName), childNode,
                       findInput(childNode, childInputName));
}

// The counterpart of addDownEdge for outputs: the child's output is the source and the parent's
// output the destination.
int Graph::addUpEdge(int parentOutput, int childNode, int childOutput)
{
    if (!ZEL_CHECK(isValidOutput(childNode, childOutput), "Child output %d of node %d is not valid", childOutput,
                   childNode))
        return kInvalidEdgeRef;
    const int parent = d->nodes[childNode].parent;
    if (!ZEL_CHECK(isValidOutput(parent, parentOutput), "Parent output %d of node %d is not valid", parentOutput,
                   parent))
        return kInvalidEdgeRef;
    // A group's output is fed by one child output; a second is refused and the first kept.
    if (d->nodes[parent].outputs[parentOutput].source != kInvalidEdgeRef)
        return kInvalidEdgeRef;

    const int index = d->edges.size();
    EdgeRecord edge;
    edge.sourceNode = childNode;
    edge.sourceIndex = childOutput;
    edge.destNode = parent;
    edge.destIndex = parentOutput;
    d->edges.append(edge);
    d->nodes[childNode].outputs[childOutput].destinations.append(index);
    d->nodes[parent].outputs[parentOutput].source = index;
    return index;
}

int Graph::addUpEdgeByName(const QString &parentOutputName, int childNode, const QString &childOutputName)
{
    // A name that is not found gives -1, which addUpEdge refuses.
    return addUpEdge(findOutput(parentNode(childNode), parentOutputName), childNode,
                     findOutput(childNode, childOutputName));
}

// Detaches the edge from the ports at both ends and marks it. The slot stays in the array, so
// other edges keep their indices, and removing the same edge again does nothing.
void Graph::removeEdge(int edge)
{
    EdgeRecord *e = d->edge(edge);
    if (!e || e->removed)
        return;
    PortRecord *src = nullptr;
    PortRecord *dst = nullptr;
    // The kind decides which lists hold the two ports. Equal parents mean output to input. If the
    // destination's parent is the source node, it is a down edge and both ports are inputs. What
    // is left is an up edge, with outputs at both ends.
    if (d->parentOf(e->sourceNode) == d->parentOf(e->destNode)) {
        src = d->output(e->sourceNode, e->sourceIndex);
        dst = d->input(e->destNode, e->destIndex);
    } else if (d->parentOf(e->destNode) == e->sourceNode) {
        src = d->input(e->sourceNode, e->sourceIndex);
        dst = d->input(e->destNode, e->destIndex);
    } else {
        src = d->output(e->sourceNode, e->sourceIndex);
        dst = d->output(e->destNode, e->destIndex);
    }
    if (src) {
        const int at = src->destinations.indexOf(edge);
        if (at >= 0)
            src->destinations.remove(at);
    }
    // The source is cleared only if it still names this edge, so another connection is not lost.
    if (dst && dst->source == edge)
        dst->source = kInvalidEdgeRef;
    e->removed = true;
}

// Cuts the edge that feeds the input and also the down edges from it to the node's children.
void Graph::disconnectInput(int node, int input)
{
    removePortEdges(node, true, input);
}

// Passing kInvalidGroupRef disconnects the inputs that are in no group. An unknown node has no
// inputs, so the loop does not run.
void Graph::disconnectInputGroup(int node, int group)
{
    for (int i = 0; i < numInputs(node); ++i)
        if (d->nodes[node].inputs[i].group == group)
            disconnectInput(node, i);
}

// Includes removed edges until purge; isValidEdge tells them apart.
int Graph::numEdgesGlobal() const
{
    return d->edges.size();
}

int Graph::getEdgeGlobal(int i) const
{
    return i;
}

// Answers for a removed edge too, since its record keeps both ends.
int Graph::edgeSourceNode(int edge) const
{
    const EdgeRecord *e = d->edge(edge);
    return e ? e->sourceNode : kInvalidNodeRef;
}

int Graph::edgeSourceIndex(int edge) const
{
    const EdgeRecord *e = d->edge(edge);
    return e ? e->sourceIndex : kInvalidPortRef;
}

int Graph::edgeDestNode(int edge) const
{
    const EdgeRecord *e = d->edge(edge);
    return e ? e->destNode : kInvalidNodeRef;
}

int Graph::edgeDestIndex(int edge) const
{
    const EdgeRecord *e = d->edge(edge);
    return e ? e->destIndex : kInvalidPortRef;
}

bool Graph::isValidEdge(int edge) const
{
    const EdgeRecord *e = d->edge(edge);
    return e && !e->removed;
}

// isValidEdge guards the unchecked indexing after it, here and in the two tests below.
bool Graph::isRegularEdge(int edge) const
{
    return isValidEdge(edge) && d->parentOf(d->edges[edge].sourceNode) == d->parentOf(d->edges[edge].destNode);
}

bool Graph::isDownEdge(int edge) const
{
    return isValidEdge(edge) && d->parentOf(d->edges[edge].destNode) == d->edges[edge].sourceNode;
}

bool Graph::isUpEdge(int edge) const
{
    return isValidEdge(edge) && d->parentOf(d->edges[edge].sourceNode) == d->edges[edge].destNode;
}

// ---------------------------------------------------------------------------------------
// Wiring by name

void Graph::connectMatching(int srcNode, int srcGroup, int dstNode, int dstGroup, bool useGroups)
{
    // Gives each unfed input of dstNode the first usable output of srcNode with the same name.
    // Outputs "a" and "b" against inputs "b" and "c" make one edge, from output 1 to input 0.
    if (!isValidNode(srcNode) || !isValidNode(dstNode))
        return;
    const int count = numInputs(dstNode);
    for (int i = 0; i < count; ++i) {
        const PortRecord *in = d->input(dstNode, i);
        if (!in || in->source != kInvalidEdgeRef)
            continue;
        if (useGroups && in->group != dstGroup)
            continue;
        // Copied, so that the comparison does not depend on a port record that addEdge may write
        // to.
        const QString name = in->name;
        for (int o = 0; o < numOutputs(srcNode); ++o) {
            const PortRecord &out = d->nodes[srcNode].outputs[o];
            if (useGroups && out.group != srcGroup)
                continue;
            // addEdge would refuse such an output; skipping it here lets a later output of the
            // same name be tried.
            if (!out.destinations.isEmpty() && !isRegularEdge(out.destinations.first()))
                continue;
            if (out.name == name) {
                addEdge(srcNode, o, dstNode, i);
                // The first match ends the search, even when addEdge turned it down because of a
                // loop.
                break;
            }
        }
    }
}

void Graph::connectByName(int srcNode, int dstNode)
{
    // With useGroups false the two group arguments are ignored.
    connectMatching(srcNode, kInvalidGroupRef, dstNode, kInvalidGroupRef, false);
}

void Graph::connectGroups(int srcNode, int srcGroup, int dstNode, int dstGroup)
{
    connectMatching(srcNode, srcGroup, dstNode, dstGroup, true);
}

void Graph::connectNamedGroups(int srcNode, const QString &srcGroupName, int dstNode, const QString &dstGroupName)
{
    // The source group is looked up among the outputs and the destination group among the inputs,
    // as data flows from one to the other.
    connectGroups(srcNode, findOutputGroup(srcNode, srcGroupName), dstNode, findInputGroup(dstNode, dstGroupName));
}

void Graph::connectDownByName(int node)
{
    connectToParentByName(node, true);
}

void Graph::connectUpByName(int node)
{
    connectToParentByName(node, false);
}

// Inputs take down edges from the parent's inputs, outputs up edges into the
// parent's outputs; a parent port already feeding something else is skipped.
void Graph::connectToParentByName(int node, bool isInput)
{
    // The root has no parent, so it fails the check below and nothing is wired.
    const int parent = parentNode(node);
    if (!isValidNode(node) || !isValidNode(parent))
        return;
    // The kind of edge that may already leave a parent port without ruling it out: down edges for
    // inputs, up edges for outputs.
    bool (Graph::*const isGroupEdge)(int) const = isInput ? &Graph::isDownEdge : &Graph::isUpEdge;
    const int count = isInput ? numInputs(node) : numOutputs(node);
    for (int i = 0; i < count; ++i) {
        const PortRecord *own = d->port(node, isInput, i);
        // An input already fed is left alone. An output's source is the
        // child feeding it from inside a group, which says nothing about
        // its parent: it is left alone only when it already feeds a parent output.
        if (isInput && own->source != kInvalidEdgeRef)
            continue;
        if (!isInput
            && std::any_of(own->destinations.begin(), own->destinations.end(), [this](int e) { return isUpEdge(e); }))
            continue;
        const QString name = own->name;
        const int parentCount = isInput ? numInputs(parent) : numOutputs(parent);
        for (int p = 0; p < parentCount; ++p) {
            const PortRecord *candidate = d->port(parent, isInput, p);
            if (!candidate->destinations.isEmpty() && !(this->*isGroupEdge)(candidate->destinations.first()))
                continue;
            if (candidate->name == name) {
                if (isInput)
                    addDownEdge(p, node, i);
                else
                    addUpEdge(p, node, i);
                // One name match settles this port, whether or not the edge was accepted.
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Walking

bool Graph::walkUp(int &node, int &input) const
{
    return walkThroughGroups(node, input, true);
}

// Moves from a group's output inward to the child output that finally feeds it, through nested
// groups if there are any.
bool Graph::walkDown(int &node, int &output) const
{
    return walkThroughGroups(node, output, false);
}

// An input is fed from its parent's input by a down edge, a group's output
// from a child's output by an up edge: follow such edges while there are any.
bool Graph::walkThroughGroups(int &node, int &port, bool isInput) const
{
    bool moved = false;
    // Each step changes level by one, so the walk ends within the node count.
    for (int steps = 0; steps <= d->nodes.size(); ++steps) {
        const PortRecord *record = d->port(node, isInput, port);
        if (!record)
            break;
        // An unconnected port has an invalid source, for which edge() gives null, and the walk
        // stops there.
        const EdgeRecord *e = d->edge(record->source);
        if (!e || e->removed)
            break;
        const bool throughGroup
            = isInput ? d->parentOf(e->destNode) == e->sourceNode : d->parentOf(e->sourceNode) == e->destNode;
        // A regular edge ends the walk as well; following it is the task of walkAcross.
        if (!throughGroup)
            break;
        // The edge's source is the next port to look at. If child input 0 is fed by its parent's
        // input 2, the pair becomes the parent and 2.
        node = e->sourceNode;
        port = e->sourceIndex;
        moved = true;
    }
    return moved;
}

// Follows one regular edge to the sibling that feeds the input. On success the second argument
// holds an output position, no longer an input; on failure both are unchanged.
bool Graph::walkAcross(int &node, int &input) const
{
    const int e = inputSource(node, input);
    if (!isRegularEdge(e))
        return false;
    node = d->edges[e].sourceNode;
    input = d->edges[e].sourceIndex;
    return true;
}

// Finds the real source of an input across group borders. Say A feeds input 0 of group G, which
// feeds input 1 of its child C: from C and 1, walkUp gives G and 0, walkAcross gives A's output,
// and walkDown enters A if that is itself a group. When it returns false, walkUp may already have
// changed the arguments, so pass copies.
bool Graph::walkToSourceNode(int &node, int &input) const
{
    walkUp(node, input);
    if (!walkAcross(node, input))
        return false;
    walkDown(node, input);
    return true;
}

// Searches upstream from other, breadth first, and returns true if it meets node. addEdge uses it
// to refuse loops: an edge from S to D would close one if D already precedes S.
bool Graph::precedes(int node, int other, bool throughGroups) const
{
    QVector<bool> visited(d->nodes.size(), false);
    QVector<int> queue;
    queue.append(other);
    for (int head = 0; head < queue.size(); ++head) {
        const int c = queue[head];
        // Tested before the visited check and starting with other itself, so a node counts as
        // preceding itself.
        if (c == node)
            return true;
        // A node can be queued more than once, by several readers, but is expanded only the first
        // time; this also ends the search on any loop.
        if (c < 0 || c >= visited.size() || visited[c])
            continue;
        visited[c] = true;
        for (int i = 0; i < numInputs(c); ++i) {
            int n = c;
            int p = i;
            // The same three steps as walkToSourceNode, with the two group steps left out when
            // only siblings matter.
            if (throughGroups)
                walkUp(n, p);
            const int e = inputSource(n, p);
            if (!isRegularEdge(e))
                continue;
            n = d->edges[e].sourceNode;
            p = d->edges[e].sourceIndex;
            if (throughGroups)
                walkDown(n, p);
            queue.append(n);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------

void dumpAsGraphviz(const Graph *graph)
{
    // Prints the top level of the graph as a digraph in Graphviz's DOT language, one log line at a
    // time. Nodes nested inside groups are not listed.
    if (!graph)
        return;
    // The text goes through "%s" so that a '%' in a node name is printed as it is.
    auto line = [](const QString &text) { qDebug("%s", text.toUtf8().constData()); };
    const QChar dq('"');
    line(QStringLiteral("digraph \"Zel\" {"));
    line(QStringLiteral("  rankdir=LR;"));
    line(QStringLiteral(" "));
    line(QStringLiteral("  // Nodes"));
    const int root = Graph::kRootNodeRef;
    for (int i = 0; i < graph->numNodes(root); ++i)
        line(QStringLiteral("  ") + dq + graph->nodeName(graph->getNode(i, root)) + dq + QLatin1Char(';'));
    line(QStringLiteral(" "));
    line(QStringLiteral("  // Edges"));
    for (int i = 0; i < graph->numNodes(root); ++i) {
        const int b = graph->getNode(i, root);
        // Nodes joined by several edges get one arrow: two outputs of b that feed the same node
        // print a single line.
        QSet<int> seen;
        for (int o = 0; o < graph->numOutputs(b); ++o) {
            for (int k = 0; k < graph->numOutputDestinations(b, o); ++k) {
                const int v = graph->edgeDestNode(graph->outputDestination(b, o, k));
                if (seen.contains(v))
                    continue;
                seen.insert(v);
                line(QStringLiteral("  ") + dq + graph->nodeName(b) + dq + QStringLiteral(" -> ") + dq
                     + graph->nodeName(v) + dq + QLatin1Char(';'));
            }
        }
    }
    line(QStringLiteral("}"));
}

} // namespace Zel
} // namespace Oberline
