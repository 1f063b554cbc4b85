#pragma once

#include "core/FrameTimer.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

namespace Oberline {
namespace Zel {

class Graph;
class RenderCallbacks;
class RenderPass;

// Evaluates a graph of render passes once per frame. The graph's root stands for the
// renderer: its inputs are the parameters and its outputs the renderer's outputs.
class Renderer
{
public:
    // How long render waits for a pass to report isFinished before giving up on it.
    static constexpr int kDefaultPassTimeoutMsecs = 10000;

    Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;
    virtual ~Renderer();

    int addParameter(const QString &name, const QVariant &value);
    int addOutput(const QString &name);
    // Takes ownership of the pass; returns its node.
    int addPass(const QString &name, RenderPass *pass, int parent);
    int addGroup(const QString &name, int numInputs, int numOutputs, int parent);
    Graph *getGraph();

    int numParameters() const;
    int findParameter(const QString &name) const;
    QMetaType::Type parameterType(int parameter) const;
    void setParameter(int parameter, const QVariant &value);
    QVariant parameterValue(int parameter) const;

    int numOutputs() const;
    int findOutput(const QString &name) const;
    QMetaType::Type outputType(int output) const;
    QVariant output(int output) const;

    int findPass(const QString &name) const;
    bool enabled(int node) const;
    void setEnabled(int node, bool enabled);
    RenderPass *renderPass(int node) const;
    void setTarget(int node);
    int getTarget() const;
    QVector<int> getTargets() const;
    int getNumPasses() const;

    void setPassTimeout(int msecs);
    int passTimeout() const;

    FrameTimer<100> &frameTimer();
    const FrameTimer<100> &frameTimer() const;

    virtual void setup(RenderCallbacks *callbacks);
    // Evaluates one frame; false when a pass failed.
    virtual bool render(RenderCallbacks *callbacks);
    virtual void teardown(RenderCallbacks *callbacks);

protected:
    virtual void beginFrame(RenderCallbacks *callbacks);
    virtual void endFrame(RenderCallbacks *callbacks);

private:
    struct Private;
    Private *d;
    FrameTimer<100> _frameTimer;
};

} // namespace Zel
} // namespace Oberline
