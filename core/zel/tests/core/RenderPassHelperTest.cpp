/*
 * Tests the port, value and error bookkeeping that render passes inherit, and the ring of frame
 * times they carry. A small subclass reaches the protected lists, so the tests can write outputs
 * as a pass would and read raw values. Most of the weight is on copying: what a copy shares, what
 * it drops, and that the source stays as it was.
 */
#include "core/RenderPassHelper.h"
#include "core/FrameTimer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Oberline::Zel;

namespace {

// Exposes the protected bookkeeping the way a derived pass sees it.
class ProbePass : public RenderPassHelper
{
public:
    using RenderPassHelper::OutputsOnCopy;

    ProbePass() = default;
    explicit ProbePass(OutputsOnCopy outputsOnCopy)
        : RenderPassHelper(outputsOnCopy)
    {
    }
    // Returns the stored value as it is, without falling back to the port's default.
    QVariant inputValue(int i) const { return _inputs[i].value; }
    void produce(int i, const QVariant &v) { _outputs[i].value = v; }
    int users(int i) const { return _numOutputUsers[i]; }
    // Length of the count list, which is kept apart from the list of outputs.
    int userEntries() const { return _numOutputUsers.size(); }
};

} // namespace

TEST(ZelRenderPassHelper, PortsAndDefaults)
{
    ProbePass p;
    EXPECT_EQ(p.numInputs(), 0);
    EXPECT_EQ(p.numOutputs(), 0);
    EXPECT_EQ(p.errorCode(), 0u);
    EXPECT_EQ(p.frameTimer().frames(), 0);
    EXPECT_EQ(p.frameTimer().total(), 0.0);
    EXPECT_TRUE(p.isFinished());

    EXPECT_EQ(p.addInput("size", 4), 0);
    // Duplicate names are allowed and get their own index; findInput() then returns the first
    // match, here 0.
    EXPECT_EQ(p.addInput("size", 8), 1);
    EXPECT_EQ(p.addInput("scale", 0.5), 2);
    EXPECT_EQ(p.defaultValue(1).toInt(), 8);
    // A default is not copied into the value: the input stays invalid until setInput().
    EXPECT_FALSE(p.inputValue(0).isValid());
    EXPECT_EQ(p.findInput("size"), 0);
    EXPECT_EQ(p.findInput("Size"), -1);
    EXPECT_EQ(p.inputName(2), "scale");

    p.setInput(0, 42);
    EXPECT_EQ(p.inputValue(0).toInt(), 42);
    p.setDefaultValue(2, 1.5);
    EXPECT_EQ(p.defaultValue(2).toDouble(), 1.5);

    EXPECT_EQ(p.addOutput("a"), 0);
    EXPECT_EQ(p.addOutput("b"), 1);
    EXPECT_EQ(p.addOutput("c"), 2);
    EXPECT_EQ(p.findOutput("c"), 2);
    EXPECT_FALSE(p.output(0).isValid());
    p.setNumOutputUsers(1, 5);
    EXPECT_EQ(p.users(1), 5);
    // Resetting leaves one zero per output, so the 5 set above is gone and the list has three
    // entries.
    p.resetNumOutputUsers();
    EXPECT_EQ(p.userEntries(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p.users(i), 0);
}

TEST(ZelRenderPassHelper, CopyIsIndependent)
{
    ProbePass p;
    p.addInput("in", 1);
    p.addOutput("out");
    p.setInput(0, 10);
    p.produce(0, QStringLiteral("texture"));
    p.setNumOutputUsers(0, 2);
    p.setErrorCode(7);
    p.frameTimer().record(3.0);

    ProbePass copy(p);
    EXPECT_EQ(copy.numInputs(), 1);
    EXPECT_EQ(copy.inputValue(0).toInt(), 10);
    EXPECT_EQ(copy.defaultValue(0).toInt(), 1);
    EXPECT_EQ(copy.output(0).toString(), "texture");
    EXPECT_EQ(copy.users(0), 2);
    EXPECT_EQ(copy.errorCode(), 7u);
    EXPECT_EQ(copy.frameTimer().frames(), 1);

    // From here on the copy is changed and the source checked, to show that the two share no ports
    // or values.
    copy.setInput(0, 11);
    copy.addInput("more", 0);
    copy.setErrorCode(0);
    EXPECT_EQ(p.inputValue(0).toInt(), 10);
    EXPECT_EQ(p.numInputs(), 1);
    EXPECT_EQ(p.errorCode(), 7u);

    ProbePass assigned;
    assigned = p;
    EXPECT_EQ(assigned.output(0).toString(), "texture");
}

// A pass whose outputs are its own objects: copies keep every port and count but
// publish nothing of the other pass's; the source keeps what it published.
TEST(ZelRenderPassHelper, OwnOutputsAreNotCopied)
{
    // In this mode copying and assigning keep the output ports but leave their values invalid.
    ProbePass p(ProbePass::OutputsOnCopy::Cleared);
    p.addInput("in", 1);
    p.addOutput("first");
    p.addOutput("second");
    p.setInput(0, 10);
    p.produce(0, QStringLiteral("texture"));
    p.produce(1, 3);
    p.setNumOutputUsers(1, 2);
    p.setErrorCode(7);

    ProbePass copy(p);
    ProbePass assigned(ProbePass::OutputsOnCopy::Cleared);
    // Gives the target a port and a value of its own, to show that assignment replaces them: one
    // output becomes two and "old" does not survive.
    assigned.addOutput("stale");
    assigned.produce(0, QStringLiteral("old"));
    assigned = p;
    for (const ProbePass *c : {&copy, &assigned}) {
        SCOPED_TRACE(c == &copy ? "copy" : "assigned");
        EXPECT_EQ(c->numOutputs(), 2);
        EXPECT_EQ(c->outputName(1), "second");
        EXPECT_FALSE(c->output(0).isValid());
        EXPECT_FALSE(c->output(1).isValid());
        EXPECT_EQ(c->users(1), 2);
        EXPECT_EQ(c->inputValue(0).toInt(), 10);
        EXPECT_EQ(c->errorCode(), 7u);
    }
    EXPECT_EQ(p.output(0).toString(), "texture");
    EXPECT_EQ(p.output(1).toInt(), 3);

    // A copy of a copy is still such a pass; assigning to itself loses nothing.
    copy.produce(0, QStringLiteral("own"));
    // The clearing mode travels with the copy, so even a value the copy produced itself is not
    // handed on.
    ProbePass second(copy);
    EXPECT_FALSE(second.output(0).isValid());
    // Through the reference, p is both source and target. Its outputs must survive, although the
    // same assignment from another pass would clear them.
    const ProbePass &same = p;
    p = same;
    EXPECT_EQ(p.output(0).toString(), "texture");
}

TEST(ZelFrameTimer, KeepsTheLastNFrames)
{
    FrameTimer<100> timer;
    for (int i = 0; i < 150; ++i)
        timer.record(2.0);
    EXPECT_EQ(timer.frames(), 150);
    // frames() counts every record, while total() covers the last 100: 100 * 2.0 = 200.
    EXPECT_DOUBLE_EQ(timer.total(), 200.0);

    timer.record(5.0);
    EXPECT_EQ(timer.frames(), 151);
    // The 151st record has index 150 and lands in slot 150 % 100 = 50, replacing a 2.0. The total
    // becomes 200 - 2 + 5 = 203 and the neighbouring slots keep their values.
    EXPECT_DOUBLE_EQ(timer.sample(50), 5.0);
    EXPECT_DOUBLE_EQ(timer.sample(49), 2.0);
    EXPECT_DOUBLE_EQ(timer.sample(51), 2.0);
    EXPECT_DOUBLE_EQ(timer.total(), 203.0);

    timer.reset();
    EXPECT_EQ(timer.frames(), 0);
    EXPECT_EQ(timer.total(), 0.0);
    // The reset has to wipe the slots as well as the counters.
    EXPECT_EQ(timer.sample(50), 0.0);
}

TEST(ZelFrameTimer, StartStopMeasuresInMilliseconds)
{
    FrameTimer<4> timer;
    timer.stop(); // nothing started: nothing recorded
    EXPECT_EQ(timer.frames(), 0);
    timer.start();
    EXPECT_TRUE(timer.isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.frames(), 1);
    EXPECT_GE(timer.sample(0), 3.0);
    // The two bounds also pin the unit: 3 ms would read as 0.003 in seconds and as 3000 in
    // microseconds, and both would fail.
    EXPECT_LT(timer.sample(0), 1000.0);
}

TEST(ZelRenderPassHelper, BeginAndEndFrameTimeThePass)
{
    ProbePass p;
    p.beginFrame(nullptr);
    p.endFrame(nullptr);
    p.beginFrame(nullptr);
    p.endFrame(nullptr);
    EXPECT_EQ(p.frameTimer().frames(), 2);
    p.teardownContextData(nullptr); // must accept a null context
}
