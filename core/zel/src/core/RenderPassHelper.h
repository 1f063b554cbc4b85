#pragma once

#include "core/FrameTimer.h"
#include "core/RenderPass.h"

#include <QVector>

namespace Oberline {
namespace Zel {

// The bookkeeping of a render pass (ports, defaults, output users, error code, frame
// timing), so that a concrete pass only writes its frame work.
class RenderPassHelper : public RenderPass
{
public:
    struct Port
    {
        QString name;
        QVariant value;
    };

    RenderPassHelper();
    RenderPassHelper(const RenderPassHelper &other);
    RenderPassHelper &operator=(const RenderPassHelper &other);
    ~RenderPassHelper() override;

    int addInput(const QString &name, const QVariant &defaultValue);
    int addOutput(const QString &name);
    // The port's index, or kNoPort.
    static constexpr int kNoPort = -1;
    int findInput(const QString &name) const;
    int findOutput(const QString &name) const;

    FrameTimer<100> &frameTimer();
    const FrameTimer<100> &frameTimer() const;

    void setup(RenderCallbacks *callbacks) override;
    void beginFrame(RenderCallbacks *callbacks) override;
    void start(RenderCallbacks *callbacks) override;
    void endFrame(RenderCallbacks *callbacks) override;
    void teardown(RenderCallbacks *callbacks) override;
    void teardownContextData(RenderCallbacks *callbacks) override;
    int numInputs() const override;
    int numOutputs() const override;
    QString inputName(int input) const override;
    QString outputName(int output) const override;
    void setInput(int input, const QVariant &value) override;
    QVariant defaultValue(int input) const override;
    void setDefaultValue(int input, const QVariant &value) override;
    QVariant output(int output) const override;
    void setNumOutputUsers(int output, int users) override;
    void resetNumOutputUsers() override;
    unsigned int errorCode() const override;
    void setErrorCode(unsigned int code) override;

protected:
    // A pass whose outputs name objects it made itself (its own targets, or pooled
    // textures whose references went to its consumers) is built with Cleared: a
    // copy or an assigned pass then keeps the ports but none of those values,
    // which would point at the other pass's objects until its own first frame.
    enum class OutputsOnCopy
    {
        Kept,
        Cleared
    };
    explicit RenderPassHelper(OutputsOnCopy outputsOnCopy);

    // Derived passes read _inputs[i].value, assign _outputs[i].value and read _numOutputUsers[i].
    QVector<Port> _inputs;
    QVector<QVariant> _defaultValues;
    QVector<Port> _outputs;
    QVector<int> _numOutputUsers;
    FrameTimer<100> _frameTimer;
    unsigned int _errorCode = 0;

private:
    void clearOutputsAfterCopy();

    OutputsOnCopy _outputsOnCopy = OutputsOnCopy::Kept;
};

} // namespace Zel
} // namespace Oberline
