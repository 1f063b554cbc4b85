#pragma once

#include <QString>
#include <QVariant>

namespace Oberline {
namespace Zel {

class RenderCallbacks;

// One unit of frame work in the render graph, driven by the renderer.
class RenderPass
{
public:
    RenderPass() = default;
    RenderPass(const RenderPass &) = default;
    RenderPass &operator=(const RenderPass &) = default;
    virtual ~RenderPass();

    virtual void setup(RenderCallbacks *callbacks) = 0;
    virtual void beginFrame(RenderCallbacks *callbacks) = 0;
    virtual void start(RenderCallbacks *callbacks) = 0;
    virtual void endFrame(RenderCallbacks *callbacks) = 0;
    // A pass that works asynchronously reports completion here.
    virtual bool isFinished() const;
    virtual void teardown(RenderCallbacks *callbacks) = 0;
    // Also called by passes themselves with a null pointer to release context objects.
    virtual void teardownContextData(RenderCallbacks *callbacks) = 0;
    virtual int numInputs() const = 0;
    virtual int numOutputs() const = 0;
    virtual QString inputName(int input) const = 0;
    virtual QString outputName(int output) const = 0;
    virtual void setInput(int input, const QVariant &value) = 0;
    virtual QVariant defaultValue(int input) const = 0;
    virtual void setDefaultValue(int input, const QVariant &value) = 0;
    virtual QVariant output(int output) const = 0;
    virtual void setNumOutputUsers(int output, int users) = 0;
    virtual void resetNumOutputUsers() = 0;
    virtual unsigned int errorCode() const = 0;
    virtual void setErrorCode(unsigned int code) = 0;
};

} // namespace Zel
} // namespace Oberline
