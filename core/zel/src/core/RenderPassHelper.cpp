/*
 * Stores a pass's ports and per-frame state in vectors that Renderer fills and reads through the
 * RenderPass interface. Before a pass starts, its inputs and output user counts are set;
 * afterwards consumers fetch its output values. Inputs run parallel to default values and outputs
 * to user counts, so the add functions extend both vectors of a pair together. Copying duplicates
 * all of this, then drops the output values if the pass was built with Cleared.
 */
#include "core/RenderPassHelper.h"

namespace Oberline {
namespace Zel {

RenderPassHelper::RenderPassHelper() = default;

RenderPassHelper::RenderPassHelper(OutputsOnCopy outputsOnCopy)
    : _outputsOnCopy(outputsOnCopy)
{
}

RenderPassHelper::RenderPassHelper(const RenderPassHelper &other)
    : RenderPass(other)
    , _inputs(other._inputs)
    , _defaultValues(other._defaultValues)
    , _outputs(other._outputs)
    , _numOutputUsers(other._numOutputUsers)
    , _frameTimer(other._frameTimer)
    , _errorCode(other._errorCode)
    , _outputsOnCopy(other._outputsOnCopy)
{
    // Has to come last: it reads the policy and clears the outputs that the initializers have just
    // copied.
    clearOutputsAfterCopy();
}

// The policy is the assigned pass's own: it belongs to its class, not to the source.
RenderPassHelper &RenderPassHelper::operator=(const RenderPassHelper &other)
{
    // Without this check, assigning a Cleared pass to itself would wipe its own outputs.
    if (this == &other)
        return *this;
    RenderPass::operator=(other);
    _inputs = other._inputs;
    _defaultValues = other._defaultValues;
    _outputs = other._outputs;
    _numOutputUsers = other._numOutputUsers;
    _frameTimer = other._frameTimer;
    _errorCode = other._errorCode;
    clearOutputsAfterCopy();
    return *this;
}

RenderPassHelper::~RenderPassHelper() = default;

int RenderPassHelper::addInput(const QString &name, const QVariant &defaultValue)
{
    // The value starts as an invalid QVariant; the default is kept apart and reaches the input
    // only when Renderer passes it to setInput.
    _inputs.append(Port{name, QVariant()});
    _defaultValues.append(defaultValue);
    return _inputs.size() - 1;
}

int RenderPassHelper::addOutput(const QString &name)
{
    _outputs.append(Port{name, QVariant()});
    _numOutputUsers.append(0);
    return _outputs.size() - 1;
}

int RenderPassHelper::findInput(const QString &name) const
{
    // With duplicate names the lowest index wins.
    for (int i = 0; i < _inputs.size(); ++i)
        if (_inputs[i].name == name)
            return i;
    return kNoPort;
}

int RenderPassHelper::findOutput(const QString &name) const
{
    for (int i = 0; i < _outputs.size(); ++i)
        if (_outputs[i].name == name)
            return i;
    return kNoPort;
}

FrameTimer<100> &RenderPassHelper::frameTimer()
{
    return _frameTimer;
}

const FrameTimer<100> &RenderPassHelper::frameTimer() const
{
    return _frameTimer;
}

void RenderPassHelper::setup(RenderCallbacks *)
{
}

void RenderPassHelper::beginFrame(RenderCallbacks *)
{
    // Paired with the stop in endFrame; a derived pass that overrides either one must call the
    // base version to keep its timing.
    _frameTimer.start();
}

void RenderPassHelper::start(RenderCallbacks *)
{
}

void RenderPassHelper::endFrame(RenderCallbacks *)
{
    _frameTimer.stop();
}

void RenderPassHelper::teardown(RenderCallbacks *)
{
}

void RenderPassHelper::teardownContextData(RenderCallbacks *)
{
}

int RenderPassHelper::numInputs() const
{
    return _inputs.size();
}

int RenderPassHelper::numOutputs() const
{
    return _outputs.size();
}

QString RenderPassHelper::inputName(int input) const
{
    // QVector::value returns a default Port for a bad index, so the name comes back empty.
    return _inputs.value(input).name;
}

QString RenderPassHelper::outputName(int output) const
{
    return _outputs.value(output).name;
}

void RenderPassHelper::setInput(int input, const QVariant &value)
{
    // An index out of range is ignored, so a graph node with more inputs than the pass does no
    // harm here.
    if (input >= 0 && input < _inputs.size())
        _inputs[input].value = value;
}

QVariant RenderPassHelper::defaultValue(int input) const
{
    return _defaultValues.value(input);
}

void RenderPassHelper::setDefaultValue(int input, const QVariant &value)
{
    if (input >= 0 && input < _defaultValues.size())
        _defaultValues[input] = value;
}

QVariant RenderPassHelper::output(int output) const
{
    return _outputs.value(output).value;
}

void RenderPassHelper::setNumOutputUsers(int output, int users)
{
    if (output >= 0 && output < _numOutputUsers.size())
        _numOutputUsers[output] = users;
}

void RenderPassHelper::resetNumOutputUsers()
{
    // Passing a size makes fill resize as well, which brings the counts back in step if a derived
    // pass changed _outputs directly.
    _numOutputUsers.fill(0, _outputs.size());
}

void RenderPassHelper::clearOutputsAfterCopy()
{
    if (_outputsOnCopy != OutputsOnCopy::Cleared)
        return;
    // Ports and their names stay, so indices remain valid; just the values become invalid until
    // the pass writes them again.
    for (Port &output : _outputs)
        output.value = QVariant();
}

unsigned int RenderPassHelper::errorCode() const
{
    return _errorCode;
}

void RenderPassHelper::setErrorCode(unsigned int code)
{
    _errorCode = code;
}

} // namespace Zel
} // namespace Oberline
