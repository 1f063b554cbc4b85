/*
 * Runs render passes in dependency order, pulling from the results that are wanted. A frame
 * collects the target nodes, marks what they depend on, then visits the sources of a node before
 * the node itself. Each pass gets its inputs and output user counts just before it starts, and the
 * renderer's outputs are copied from their producers at the end. A pass and its node are linked by
 * the node value, which is the index into the pass list. Call setup before the first render, and
 * again after adding passes.
 */
#include "core/Renderer.h"

#include "core/Assert.h"
#include "core/Graph.h"
#include "core/RenderPass.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>

#include <chrono>
#include <thread>

namespace Oberline {
namespace Zel {

// Holds the graph and the lists indexed alongside it. A position in parameters or outputs equals
// the port index on the root, while passes and enabled share the index stored as node value.
struct Renderer::Private
{
    QList<QVariant> parameters;
    QList<QVariant> outputs;
    QList<RenderPass *> passes;
    Graph graph;
    QList<bool> enabled;
    int target = Graph::kInvalidNodeRef;
    // Indexed by node and rebuilt by markNeeded; countUsers depends on it, so it must be current
    // before counts are taken.
    QVector<bool> needed;
    int passesRun = 0;
    int passTimeoutMsecs = kDefaultPassTimeoutMsecs;

    static constexpr int kNoPass = -1;

    // The pass of a node, or null when the node has none.
    int passIndex(int node) const
    {
        const int v = graph.nodeValue(node);
        // A group has the value -1, which fails the range test and so counts as having no pass.
        return v >= 0 && v < passes.size() ? v : kNoPass;
    }
    RenderPass *pass(int node) const
    {
        const int v = passIndex(node);
        return v >= 0 ? passes[v] : nullptr;
    }
    bool isNeeded(int node) const { return node >= 0 && node < needed.size() && needed[node]; }

    bool producer(int output, int &node, int &port) const
    {
        // Starts at the root's own output and lets walkDown move both references to whatever feeds
        // it. Ignore them when the result is false.
        node = Graph::kRootNodeRef;
        port = output;
        return graph.walkDown(node, port);
    }

    QSet<int> targetSet() const
    {
        // A set, because several outputs may come from one node, which must be evaluated once.
        QSet<int> targets;
        for (int i = 0; i < outputs.size(); ++i) {
            int node, port;
            if (producer(i, node, port))
                targets.insert(node);
        }
        if (target != Graph::kInvalidNodeRef)
            targets.insert(target);
        // Nodes that do not exist (a stale target) have nothing to evaluate.
        QSet<int> valid;
        for (int node : targets)
            if (graph.isValidNode(node))
                valid.insert(node);
        return valid;
    }

    void markNeeded(const QSet<int> &targets)
    {
        // Also resizes the flags to the current graph. The targets must be valid nodes, since they
        // index the flags unchecked below.
        needed.fill(false, graph.numNodesGlobal());
        for (int node : targets)
            if (!needed[node])
                visit(node, nullptr, needed, false);
    }

    // Depth-first walk in which the sources come before the node. If A feeds B and C, and both
    // feed D, visiting D runs A, B, C, D: C finds A already flagged. With run false it only sets
    // flags, which is how markNeeded uses it with null callbacks. A failing pass returns false
    // through all levels and ends the walk.
    bool visit(int node, RenderCallbacks *callbacks, QVector<bool> &flags, bool run)
    {
        // Set before the recursion, so that a cycle in the graph ends instead of recursing
        // forever.
        flags[node] = true;
        for (int i = 0; i < graph.numInputs(node); ++i) {
            int source = node;
            int port = i;
            if (graph.walkToSourceNode(source, port) && source >= 0 && source < flags.size() && !flags[source]) {
                if (!visit(source, callbacks, flags, run))
                    return false;
            }
        }
        const int v = passIndex(node);
        // Tested after the sources, so a disabled pass is skipped while the passes feeding it
        // still run.
        if (run && v >= 0 && enabled[v] && passes[v])
            return runPass(node, callbacks);
        return true;
    }

    void fillInputs(int node)
    {
        RenderPass *p = pass(node);
        if (!p)
            return;
        // Each input is written anew, from a parameter, else from another pass's output, else from
        // the default, so no value is left over from the previous frame.
        for (int i = 0; i < p->numInputs(); ++i) {
            int n = node;
            int port = i;
            // Climbs out of enclosing groups first. If that does not end at the root, n and port
            // stay where the climb stopped, and walkAcross continues from there.
            if (graph.walkUp(n, port) && n == Graph::kRootNodeRef) {
                p->setInput(i, parameters.value(port));
                continue;
            }
            if (graph.walkAcross(n, port)) {
                // The result is ignored on purpose: when there is nothing to descend into, the
                // node reached by walkAcross is itself the producer.
                graph.walkDown(n, port);
                const int v = passIndex(n);
                // A disabled producer does not run in this frame, so its consumer falls through to
                // the default value instead of an outdated output.
                if (v >= 0 && enabled[v] && passes[v]) {
                    p->setInput(i, passes[v]->output(port));
                    continue;
                }
            }
            p->setInput(i, p->defaultValue(i));
        }
    }

    // Counts reading edges rather than distinct nodes. An output with edges to two needed passes,
    // one unneeded pass and the root has 3 users; a pass that reads it through two inputs counts
    // twice.
    int countUsers(int node, int output) const
    {
        int users = 0;
        const int parent = graph.parentNode(node);
        for (int k = 0; k < graph.numOutputDestinations(node, output); ++k) {
            const int e = graph.outputDestination(node, output, k);
            const int dest = graph.edgeDestNode(e);
            const int destIndex = graph.edgeDestIndex(e);
            // Into a group from outside: the group's children that read the input count.
            if (graph.numNodes(dest) > 0 && !graph.contains(dest, node)) {
                for (int j = 0; j < graph.numInputDestinations(dest, destIndex); ++j)
                    if (isNeeded(graph.edgeDestNode(graph.inputDestination(dest, destIndex, j))))
                        ++users;
            }
            // Up into an enclosing group: whoever reads the group's output counts.
            if (dest == parent && parent != Graph::kRootNodeRef && parent != Graph::kInvalidNodeRef) {
                for (int j = 0; j < graph.numOutputDestinations(dest, destIndex); ++j) {
                    const int reader = graph.edgeDestNode(graph.outputDestination(dest, destIndex, j));
                    if (isNeeded(reader) || reader == Graph::kRootNodeRef)
                        ++users;
                }
            }
            // The root is never marked through a target list of its own, yet it counts because
            // render reads the renderer's outputs after the passes have run.
            if (isNeeded(dest) || dest == Graph::kRootNodeRef)
                ++users;
        }
        return users;
    }

    void setUserCounts(int node, RenderPass *p) const
    {
        // Clears first, so that outputs of the pass without a matching graph port report no users.
        p->resetNumOutputUsers();
        for (int j = 0; j < graph.numOutputs(node); ++j)
            p->setNumOutputUsers(j, countUsers(node, j));
    }

    // Keep this order: inputs and counts must be in place before the pass starts, and endFrame
    // follows even after a time-out, so that the pass can close its frame.
    bool runPass(int node, RenderCallbacks *callbacks)
    {
        RenderPass *p = pass(node);
        fillInputs(node);
        setUserCounts(node, p);
        // The code is read at the end of this function; without the reset, an error from an
        // earlier frame would fail this one too.
        p->setErrorCode(0);
        p->beginFrame(callbacks);
        p->start(callbacks);
        ++passesRun;

        // A pass that never finishes must not hang the frame: give up after the time-out.
        bool finished = true;
        QElapsedTimer waited;
        // Started after start returns, so the limit covers just the waiting. With a time-out of 0,
        // a pass that is already finished still succeeds.
        waited.start();
        while (!p->isFinished()) {
            if (waited.elapsed() >= passTimeoutMsecs) {
                finished = false;
                break;
            }
            // Sleeps between polls to avoid keeping a core busy.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        p->endFrame(callbacks);
        if (!finished) {
            ZEL_LOG_WARNING("Render pass '%s' did not finish within %d ms; the frame is abandoned",
                            graph.nodeName(node).toUtf8().constData(), passTimeoutMsecs);
            return false;
        }
        return p->errorCode() == 0;
    }

    // The pass's node: usually a child of the root, but passes may live under groups.
    int nodeOfPass(int passIndex) const
    {
        // Tries the root's children first; the scan below covers passes nested in groups.
        const int node = graph.findNodeFromValue(passIndex, Graph::kRootNodeRef);
        if (node != Graph::kInvalidNodeRef)
            return node;
        // Removed nodes still occupy indices until the graph is purged, hence the validity test.
        for (int n = 0; n < graph.numNodesGlobal(); ++n)
            if (graph.isValidNode(n) && graph.nodeValue(n) == passIndex)
                return n;
        return Graph::kInvalidNodeRef;
    }
};

Renderer::Renderer()
    : d(new Private)
{
}

Renderer::~Renderer()
{
    // Private does not delete the passes, so it happens here. Nothing here calls teardown; that is
    // left to the caller.
    for (RenderPass *pass : d->passes)
        delete pass;
    delete d;
}

// Appends to the graph and to the list together, which keeps the two indices equal. An input added
// to the root through getGraph would break that match.
int Renderer::addParameter(const QString &name, const QVariant &value)
{
    d->graph.addInput(Graph::kRootNodeRef, name, Graph::kInvalidGroupRef);
    d->parameters.append(value);
    return d->parameters.size() - 1;
}

int Renderer::addOutput(const QString &name)
{
    d->graph.addOutput(Graph::kRootNodeRef, name, Graph::kInvalidGroupRef);
    d->outputs.append(QVariant());
    return d->outputs.size() - 1;
}

// On a null pass nothing is added, so the pass list and the graph stay in step.
int Renderer::addPass(const QString &name, RenderPass *pass, int parent)
{
    if (!ZEL_CHECK(pass != nullptr, "Pass '%s' is null", name.toUtf8().constData()))
        return Graph::kInvalidNodeRef;
    const int index = d->passes.size();
    d->passes.append(pass);
    d->enabled.append(true);
    // The port counts and names are taken now; ports that the pass adds later get no counterpart
    // in the graph.
    const int node = d->graph.addNode(name, pass->numInputs(), pass->numOutputs(), parent);
    for (int i = 0; i < pass->numInputs(); ++i)
        d->graph.setInputName(node, i, pass->inputName(i));
    for (int j = 0; j < pass->numOutputs(); ++j)
        d->graph.setOutputName(node, j, pass->outputName(j));
    d->graph.setNodeValue(node, index);
    return node;
}

// The node is given no value, so it has no pass and just structures the graph.
int Renderer::addGroup(const QString &name, int numInputs, int numOutputs, int parent)
{
    return d->graph.addNode(name, numInputs, numOutputs, parent);
}

// The graph stays owned by the renderer; do not delete it.
Graph *Renderer::getGraph()
{
    return &d->graph;
}

int Renderer::numParameters() const
{
    return d->parameters.size();
}

int Renderer::findParameter(const QString &name) const
{
    return d->graph.findInput(Graph::kRootNodeRef, name);
}

QMetaType::Type Renderer::parameterType(int parameter) const
{
    // A bad index yields an invalid QVariant, whose type is UnknownType.
    return static_cast<QMetaType::Type>(d->parameters.value(parameter).userType());
}

void Renderer::setParameter(int parameter, const QVariant &value)
{
    if (parameter >= 0 && parameter < d->parameters.size())
        d->parameters[parameter] = value;
}

QVariant Renderer::parameterValue(int parameter) const
{
    return d->parameters.value(parameter);
}

int Renderer::numOutputs() const
{
    return d->outputs.size();
}

int Renderer::findOutput(const QString &name) const
{
    return d->graph.findOutput(Graph::kRootNodeRef, name);
}

QMetaType::Type Renderer::outputType(int output) const
{
    return static_cast<QMetaType::Type>(d->outputs.value(output).userType());
}

QVariant Renderer::output(int output) const
{
    return d->outputs.value(output);
}

int Renderer::findPass(const QString &name) const
{
    return d->graph.findNode(name, Graph::kRootNodeRef);
}

bool Renderer::enabled(int node) const
{
    const int v = d->passIndex(node);
    return v >= 0 && d->enabled[v];
}

void Renderer::setEnabled(int node, bool enabled)
{
    const int v = d->passIndex(node);
    if (v >= 0)
        d->enabled[v] = enabled;
}

RenderPass *Renderer::renderPass(int node) const
{
    return d->pass(node);
}

// Evaluated in addition to the producers of the outputs, not instead of them. The node is not
// checked here; targetSet drops it if it is invalid. Pass kInvalidNodeRef to clear it.
void Renderer::setTarget(int node)
{
    d->target = node;
}

int Renderer::getTarget() const
{
    return d->target;
}

QVector<int> Renderer::getTargets() const
{
    // Unlike targetSet, this keeps duplicates and does not filter out a target that no longer
    // exists.
    QVector<int> targets;
    if (d->target != Graph::kInvalidNodeRef)
        targets.append(d->target);
    for (int i = 0; i < d->outputs.size(); ++i) {
        int node, port;
        if (d->producer(i, node, port))
            targets.append(node);
    }
    return targets;
}

int Renderer::getNumPasses() const
{
    // Counts passes started in the last frame, including one that failed or timed out.
    return d->passesRun;
}

void Renderer::setPassTimeout(int msecs)
{
    d->passTimeoutMsecs = msecs;
}

int Renderer::passTimeout() const
{
    return d->passTimeoutMsecs;
}

FrameTimer<100> &Renderer::frameTimer()
{
    return _frameTimer;
}

const FrameTimer<100> &Renderer::frameTimer() const
{
    return _frameTimer;
}

void Renderer::setup(RenderCallbacks *callbacks)
{
    const QSet<int> targets = d->targetSet();
    // Must precede the loop, because the user counts given to the passes depend on the needed
    // flags.
    if (!targets.isEmpty())
        d->markNeeded(targets);
    // Goes through the passes in the order they were added and includes disabled ones, so they can
    // be enabled later without another setup.
    for (int i = 0; i < d->passes.size(); ++i) {
        RenderPass *pass = d->passes[i];
        if (!pass)
            continue;
        const int node = d->nodeOfPass(i);
        if (node == Graph::kInvalidNodeRef) {
            // Its node is gone: nothing to wire, but the pass is still prepared.
            ZEL_LOG_WARNING("Render pass %d has no node in the graph", i);
            pass->resetNumOutputUsers();
        } else {
            d->setUserCounts(node, pass);
            d->fillInputs(node);
        }
        pass->setup(callbacks);
    }
}

bool Renderer::render(RenderCallbacks *callbacks)
{
    d->passesRun = 0;
    bool result = true;
    beginFrame(callbacks);

    const QSet<int> targets = d->targetSet();
    if (!targets.isEmpty()) {
        // Repeated each frame, since the target, the outputs' wiring or the graph may have changed
        // since the last one.
        d->markNeeded(targets);

        // Separate from needed, which must stay complete while runPass counts users during this
        // walk.
        QVector<bool> visited(d->graph.numNodesGlobal(), false);
        for (int node : targets) {
            // A target may already have run as a source of an earlier one.
            if (visited[node])
                continue;
            if (!d->visit(node, callbacks, visited, true)) {
                result = false;
                break;
            }
        }

        // Refreshed after a failure too; a producer that did not run keeps its old value.
        for (int i = 0; i < d->outputs.size(); ++i) {
            int node, port;
            if (!d->producer(i, node, port))
                continue;
            // The producer may be a group, which has no pass.
            RenderPass *pass = d->pass(node);
            // A group output that nothing inside feeds has no value to give.
            d->outputs[i] = pass ? pass->output(port) : QVariant();
        }
    }

    // Reached after a failed pass too, so the frame timer is stopped in either case.
    endFrame(callbacks);
    return result;
}

void Renderer::teardown(RenderCallbacks *callbacks)
{
    for (RenderPass *pass : d->passes)
        if (pass)
            pass->teardown(callbacks);
}

void Renderer::beginFrame(RenderCallbacks *)
{
    // An override has to call this version, and likewise endFrame, to keep the frame timing.
    _frameTimer.start();
}

void Renderer::endFrame(RenderCallbacks *)
{
    _frameTimer.stop();
}

} // namespace Zel
} // namespace Oberline
