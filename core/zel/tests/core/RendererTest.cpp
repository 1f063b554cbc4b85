/*
 * Runs whole frames through the renderer with passes that do simple integer sums and log their
 * calls, so both the scheduling and the data flow can be checked by number. Tests add passes,
 * connect them through the graph, bind pass outputs to the renderer's outputs and then call
 * render(). The passes write to a journal that the test owns, which shows what ran, in which
 * order, and what was torn down or destroyed. Covered are needed and unneeded passes, disabled,
 * failing and stuck ones, groups, user counts, targets and ownership.
 */
#include "core/Renderer.h"
#include "core/Graph.h"
#include "core/RenderCallbacks.h"
#include "core/RenderPassHelper.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

using namespace Oberline::Zel;

namespace {

// Has to outlive the renderer, because pass destructors still write to it. The tests therefore
// declare it before the renderer, so that it is destroyed after it.
struct Journal
{
    QStringList started;
    QStringList setups;
    QStringList teardowns;
    int destroyed = 0;
};

// Output j = sum of the integer inputs + bias; logs every start.
class TestPass : public RenderPassHelper
{
public:
    // Ports are named in0, in1 and out0, out1 and so on; tests that connect by name rely on this.
    // Every input defaults to 0.
    TestPass(Journal *journal, const QString &name, int inputs, int outputs, int bias)
        : _journal(journal)
        , _name(name)
        , _bias(bias)
    {
        for (int i = 0; i < inputs; ++i)
            addInput(QStringLiteral("in%1").arg(i), 0);
        for (int j = 0; j < outputs; ++j)
            addOutput(QStringLiteral("out%1").arg(j));
    }
    ~TestPass() override { ++_journal->destroyed; }

    // Takes a snapshot of the inputs and user counts, so a test can check what the renderer had
    // already filled in by the time of setup.
    void setup(RenderCallbacks *callbacks) override
    {
        _journal->setups << _name;
        seenCallbacks = callbacks;
        setupInputs.clear();
        for (const Port &p : _inputs)
            setupInputs << p.value;
        setupUsers = _numOutputUsers;
    }
    void start(RenderCallbacks *callbacks) override
    {
        seenCallbacks = callbacks;
        _journal->started << _name;
        users = _numOutputUsers;
        // Reads port values and never the defaults, so a default that shows up in a sum was put
        // there by the renderer.
        int sum = _bias;
        for (const Port &p : _inputs)
            sum += p.value.toInt();
        for (Port &p : _outputs)
            p.value = sum;
        // The outputs are already written at this point; a failing run differs from a good one
        // just by its error code.
        if (failNext)
            setErrorCode(failNext);
    }
    // Answers true once it has been asked more than unfinishedPolls times: with 2, the third poll
    // succeeds. The counter is not reset between frames, so it holds the total over the pass's
    // life.
    bool isFinished() const override
    {
        ++polls;
        if (neverFinish)
            return false;
        return polls > unfinishedPolls;
    }
    void teardown(RenderCallbacks *) override { _journal->teardowns << _name; }

    // Stays in force for every later start until the test sets it back to 0.
    unsigned int failNext = 0;
    int unfinishedPolls = 0;
    bool neverFinish = false;
    mutable int polls = 0;
    // Counts as seen by the latest start(); empty as long as the pass has not run.
    QVector<int> users;
    QVector<int> setupUsers;
    QVariantList setupInputs;
    RenderCallbacks *seenCallbacks = nullptr;

private:
    Journal *_journal;
    QString _name;
    int _bias;
};

class CountingRenderer : public Renderer
{
public:
    // The overrides count the call and then forward to the base class, so the normal frame work
    // still takes place.
    int begins = 0;
    int ends = 0;

protected:
    void beginFrame(RenderCallbacks *callbacks) override
    {
        ++begins;
        Renderer::beginFrame(callbacks);
    }
    void endFrame(RenderCallbacks *callbacks) override
    {
        ++ends;
        Renderer::endFrame(callbacks);
    }
};

// Diamond A -> B, A -> C, B + C -> D, D -> output "final" and "again"; U hangs off A
// and is needed by nothing.
struct DiamondRenderer
{
    // Declared before the renderer so that it is destroyed after it.
    Journal journal;
    CountingRenderer r;
    // Plain pointers for inspection; the renderer owns the passes and deletes them.
    TestPass *a, *b, *c, *d, *u;
    int na, nb, nc, nd, nu;
    int finalOut, againOut;

    DiamondRenderer()
    {
        // The returned indexes are what the upward edges at the end refer to.
        finalOut = r.addOutput("final");
        againOut = r.addOutput("again");
        a = new TestPass(&journal, "A", 0, 1, 1);
        b = new TestPass(&journal, "B", 1, 1, 10);
        c = new TestPass(&journal, "C", 1, 1, 100);
        d = new TestPass(&journal, "D", 2, 2, 1000);
        u = new TestPass(&journal, "U", 1, 1, 0);
        // Added out of dependency order on purpose.
        nd = r.addPass("D", d, Graph::kRootNodeRef);
        nu = r.addPass("U", u, Graph::kRootNodeRef);
        nc = r.addPass("C", c, Graph::kRootNodeRef);
        nb = r.addPass("B", b, Graph::kRootNodeRef);
        na = r.addPass("A", a, Graph::kRootNodeRef);
        Graph *g = r.getGraph();
        g->addEdge(na, 0, nb, 0);
        g->addEdge(na, 0, nc, 0);
        g->addEdge(na, 0, nu, 0);
        g->addEdge(nb, 0, nd, 0);
        g->addEdge(nc, 0, nd, 1);
        g->addUpEdge(finalOut, nd, 0);
        g->addUpEdge(againOut, nd, 1);
    }
};

} // namespace

TEST(ZelRenderer, EmptyRendererRendersNothing)
{
    CountingRenderer r;
    EXPECT_EQ(r.getNumPasses(), 0);
    // A frame with nothing to run counts as a success and still gets its begin and end calls.
    EXPECT_TRUE(r.render(nullptr));
    EXPECT_EQ(r.begins, 1);
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(r.getNumPasses(), 0);
    EXPECT_EQ(r.frameTimer().frames(), 1);
    EXPECT_TRUE(r.getTargets().isEmpty());
}

TEST(ZelRenderer, RunsEachNeededPassOnceInDependencyOrder)
{
    DiamondRenderer dr;
    RenderCallbacks callbacks;
    EXPECT_TRUE(dr.r.render(&callbacks));
    EXPECT_EQ(dr.journal.started, QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(dr.r.getNumPasses(), 4);
    // A gives 1, B 10 + 1 = 11, C 100 + 1 = 101, and D adds both to its bias for 1112. D writes
    // the same sum to both of its outputs.
    EXPECT_EQ(dr.r.output(dr.finalOut).toInt(), 1000 + 11 + 101);
    EXPECT_EQ(dr.r.output(dr.againOut).toInt(), 1000 + 11 + 101);
    EXPECT_EQ(dr.d->seenCallbacks, &callbacks);

    dr.journal.started.clear();
    EXPECT_TRUE(dr.r.render(&callbacks));
    // Nothing changed since the first frame, yet all four passes run again: results are not reused
    // between frames.
    EXPECT_EQ(dr.journal.started, QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(dr.r.frameTimer().frames(), 2);
}

TEST(ZelRenderer, TargetAddsPassesToTheFrame)
{
    DiamondRenderer dr;
    dr.r.setTarget(dr.nu);
    EXPECT_TRUE(dr.r.render(nullptr));
    EXPECT_EQ(dr.r.getNumPasses(), 5);
    // A is now needed by the diamond and by U, and must still run once.
    EXPECT_EQ(dr.journal.started.count("A"), 1);
    EXPECT_EQ(dr.journal.started.count("U"), 1);
    // Just the dependency is checked; where U falls among B, C and D is left open.
    EXPECT_LT(dr.journal.started.indexOf("A"), dr.journal.started.indexOf("U"));
    EXPECT_EQ(dr.r.getTargets().first(), dr.nu);
}

TEST(ZelRenderer, DisabledPassFeedsItsConsumersDefault)
{
    DiamondRenderer dr;
    dr.d->setDefaultValue(0, 500);
    dr.r.setEnabled(dr.nb, false);
    EXPECT_FALSE(dr.r.enabled(dr.nb));
    EXPECT_TRUE(dr.r.render(nullptr));
    EXPECT_EQ(dr.journal.started, QStringList({"A", "C", "D"}));
    // D's input 0 gets its default 500 in place of B's 11, while C still delivers 101: 1601 in
    // all.
    EXPECT_EQ(dr.r.output(dr.finalOut).toInt(), 1000 + 500 + 101);

    // With both of D's producers disabled, A is needed only through them and still runs.
    dr.d->setDefaultValue(1, 70);
    dr.r.setEnabled(dr.nc, false);
    dr.journal.started.clear();
    EXPECT_TRUE(dr.r.render(nullptr));
    EXPECT_EQ(dr.journal.started, QStringList({"A", "D"}));
    // Both inputs now come from defaults: 1000 + 500 + 70 = 1570.
    EXPECT_EQ(dr.r.output(dr.finalOut).toInt(), 1000 + 500 + 70);
}

TEST(ZelRenderer, FailingPassStopsTheFrame)
{
    DiamondRenderer dr;
    // A good frame first, so that D holds 1112 when the next one fails.
    ASSERT_TRUE(dr.r.render(nullptr));
    const int before = dr.r.output(dr.finalOut).toInt();

    dr.journal.started.clear();
    dr.a->failNext = 3;
    EXPECT_FALSE(dr.r.render(nullptr));
    EXPECT_EQ(dr.journal.started, QStringList({"A"}));
    // The failing pass is counted; B, C and D never start.
    EXPECT_EQ(dr.r.getNumPasses(), 1);
    // One end per frame, so the failed frame was closed as well.
    EXPECT_EQ(dr.r.ends, 2);
    EXPECT_EQ(dr.r.output(dr.finalOut).toInt(), before) << "refreshed from what D still holds";

    dr.a->failNext = 0;
    dr.journal.started.clear();
    EXPECT_TRUE(dr.r.render(nullptr)) << "the error code is cleared before the next run";
    EXPECT_EQ(dr.journal.started.size(), 4);
}

TEST(ZelRenderer, PollsUntilFinished)
{
    Journal journal;
    Renderer r;
    const int out = r.addOutput("out");
    auto *p = new TestPass(&journal, "P", 0, 1, 0);
    p->unfinishedPolls = 2;
    const int n = r.addPass("P", p, Graph::kRootNodeRef);
    r.getGraph()->addUpEdge(out, n, 0);
    EXPECT_TRUE(r.render(nullptr));
    // Two answers of false and then one of true; polling stops at the first success.
    EXPECT_EQ(p->polls, 3);
}

TEST(ZelRenderer, PassThatNeverFinishesDoesNotHangTheFrame)
{
    MessageCapture capture;
    Journal journal;
    CountingRenderer r;
    EXPECT_EQ(r.passTimeout(), Renderer::kDefaultPassTimeoutMsecs);
    // Cuts the wait for the stuck pass to 30 ms so the test ends quickly.
    r.setPassTimeout(30);
    const int out = r.addOutput("out");
    auto *stuck = new TestPass(&journal, "Stuck", 0, 1, 0);
    stuck->neverFinish = true;
    auto *after = new TestPass(&journal, "After", 1, 1, 0);
    const int ns = r.addPass("Stuck", stuck, Graph::kRootNodeRef);
    const int na = r.addPass("After", after, Graph::kRootNodeRef);
    r.getGraph()->addEdge(ns, 0, na, 0);
    r.getGraph()->addUpEdge(out, na, 0);

    EXPECT_FALSE(r.render(nullptr));
    // After depends on Stuck and must not start once the wait has run out.
    EXPECT_EQ(journal.started, QStringList({"Stuck"}));
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(stuck->frameTimer().frames(), 1) << "endFrame still closes the pass's frame";
    const QStringList warnings = capture.lines(QtWarningMsg);
    // Exactly one warning is allowed for the whole frame, so any other warning logged while
    // rendering fails the test too.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("[Renderer.cpp:")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("'Stuck'"));
}

TEST(ZelRenderer, ParameterReachesPassInsideGroup)
{
    Journal journal;
    Renderer r;
    const int exposure = r.addParameter("exposure", 3);
    const int out = r.addOutput("out");
    const int grp = r.addGroup("G", 0, 0, Graph::kRootNodeRef);
    Graph *g = r.getGraph();
    g->addInput(grp, "in0", -1);
    g->addOutput(grp, "out", -1);
    // Connecting by name needs the same name on each level. The parameter is renamed to match the
    // group's in0, which in turn matches the name the pass gives its first input.
    g->setInputName(Graph::kRootNodeRef, exposure, "in0");
    auto *p = new TestPass(&journal, "P", 1, 1, 0);
    const int np = r.addPass("P", p, grp);
    // Goes from the outside in: first the group to the root's input, then the pass to the group's.
    g->connectDownByName(grp);
    g->connectDownByName(np);
    g->addUpEdge(0, np, 0);
    g->addUpEdge(out, grp, 0);

    EXPECT_EQ(r.findPass("G"), grp);
    EXPECT_EQ(r.findPass("P"), -1) << "passes under groups are not top-level";
    EXPECT_EQ(r.renderPass(grp), nullptr);
    EXPECT_EQ(r.renderPass(np), p);
    EXPECT_EQ(r.parameterType(exposure), QMetaType::Int);

    // Run before any frame, to show that parameter values and user counts are already in place
    // when setup() is called on a pass.
    r.setup(nullptr);
    EXPECT_EQ(journal.setups, QStringList({"P"}));
    ASSERT_EQ(p->setupInputs.size(), 1);
    EXPECT_EQ(p->setupInputs[0].toInt(), 3) << "setup finds the pass under its group";
    EXPECT_EQ(p->setupUsers, QVector<int>({1}));

    EXPECT_TRUE(r.render(nullptr));
    // With a bias of 0 the pass hands the parameter through, so the output is the parameter's
    // value.
    EXPECT_EQ(r.output(out).toInt(), 3);
    r.setParameter(exposure, 4);
    EXPECT_TRUE(r.render(nullptr));
    EXPECT_EQ(r.output(out).toInt(), 4);
    EXPECT_EQ(r.parameterValue(exposure).toInt(), 4);
    // The rename applies to the parameter itself, so it is now found as in0.
    EXPECT_EQ(r.findParameter("in0"), exposure);
    EXPECT_EQ(r.outputType(out), QMetaType::Int);
}

TEST(ZelRenderer, CountsOutputUsers)
{
    Journal journal;
    Renderer r;
    const int o1 = r.addOutput("o1");
    const int o2 = r.addOutput("o2");
    const int o3 = r.addOutput("o3");
    auto *a = new TestPass(&journal, "A", 0, 1, 0);
    auto *b = new TestPass(&journal, "B", 1, 1, 0);
    auto *c = new TestPass(&journal, "C", 1, 1, 0);
    auto *u = new TestPass(&journal, "U", 1, 1, 0);
    const int na = r.addPass("A", a, Graph::kRootNodeRef);
    const int nb = r.addPass("B", b, Graph::kRootNodeRef);
    const int nc = r.addPass("C", c, Graph::kRootNodeRef);
    const int nu = r.addPass("U", u, Graph::kRootNodeRef);
    Graph *g = r.getGraph();
    g->addEdge(na, 0, nb, 0);
    g->addEdge(na, 0, nc, 0);
    g->addEdge(na, 0, nu, 0);
    g->addUpEdge(o1, nb, 0);
    g->addUpEdge(o2, nc, 0);
    // Binding upward after the regular edges is accepted, so A feeds both.
    EXPECT_GE(g->addUpEdge(o3, na, 0), 0);
    ASSERT_TRUE(r.render(nullptr));
    EXPECT_EQ(a->users, QVector<int>({3})) << "B, C and the root output; U is not needed";
    // The count is recorded in start(), so an empty list means the pass was left out.
    EXPECT_TRUE(u->users.isEmpty()) << "U never ran";
}

TEST(ZelRenderer, CountsUsersInsideAGroup)
{
    Journal journal;
    Renderer r;
    const int o1 = r.addOutput("o1");
    const int o2 = r.addOutput("o2");
    auto *a = new TestPass(&journal, "A", 0, 1, 0);
    const int na = r.addPass("A", a, Graph::kRootNodeRef);
    const int grp = r.addGroup("G", 1, 2, Graph::kRootNodeRef);
    auto *x = new TestPass(&journal, "X", 1, 1, 0);
    auto *y = new TestPass(&journal, "Y", 1, 1, 0);
    auto *z = new TestPass(&journal, "Z", 1, 1, 0);
    const int nx = r.addPass("X", x, grp);
    const int ny = r.addPass("Y", y, grp);
    const int nz = r.addPass("Z", z, grp);
    Graph *g = r.getGraph();
    // A has a single edge to the group, but that edge fans out inside it.
    g->addEdge(na, 0, grp, 0);
    g->addDownEdge(0, nx, 0);
    g->addDownEdge(0, ny, 0);
    g->addDownEdge(0, nz, 0); // Z is needed by nothing
    g->addUpEdge(0, nx, 0);
    g->addUpEdge(1, ny, 0);
    g->addUpEdge(o1, grp, 0);
    g->addUpEdge(o2, grp, 1);

    ASSERT_TRUE(r.render(nullptr));
    EXPECT_EQ(journal.started.count("Z"), 0);
    // Readers are counted behind the group's boundary, not at it: one edge leaves A, yet the count
    // is 2. Z is connected to the same input but is not needed, so it does not count.
    EXPECT_EQ(a->users, QVector<int>({2})) << "X and Y read the group input";
    EXPECT_EQ(x->users, QVector<int>({1})) << "the root reads the group output";
    EXPECT_EQ(r.output(o1).toInt(), 0);
}

TEST(ZelRenderer, GetTargets)
{
    Journal journal;
    Renderer r;
    const int o1 = r.addOutput("o1");
    const int o2 = r.addOutput("o2");
    r.addOutput("unconnected");
    int last = -1;
    for (int i = 1; i <= 7; ++i)
        last = r.addPass(QStringLiteral("P%1").arg(i), new TestPass(&journal, QString::number(i), 0, 2, i),
                         Graph::kRootNodeRef);
    // The lines below use 5 and 7 as node references, which holds just as long as the passes are
    // numbered from 1.
    ASSERT_EQ(last, 7);
    r.getGraph()->addUpEdge(o1, 7, 0);
    r.getGraph()->addUpEdge(o2, 7, 1);
    EXPECT_EQ(r.findPass("P5"), 5);
    EXPECT_EQ(r.findPass("P8"), -1);
    r.setTarget(5);
    EXPECT_EQ(r.getTarget(), 5);
    // The explicit target comes first, then the producer of each connected output. P7 feeds two
    // outputs and is listed twice; the unconnected output adds nothing.
    EXPECT_EQ(r.getTargets(), QVector<int>({5, 7, 7}));
    EXPECT_TRUE(r.render(nullptr));
    // The repeated entry does not make P7 run twice.
    EXPECT_EQ(r.getNumPasses(), 2);
    EXPECT_EQ(r.output(o1).toInt(), 7);
    EXPECT_FALSE(r.output(2).isValid());
}

TEST(ZelRenderer, OwnsItsPasses)
{
    Journal journal;
    {
        Renderer r;
        r.addPass("a", new TestPass(&journal, "a", 0, 0, 0), Graph::kRootNodeRef);
        const int grp = r.addGroup("g", 0, 0, Graph::kRootNodeRef);
        r.addPass("b", new TestPass(&journal, "b", 0, 0, 0), grp);
        // A group holds no pass, so it reports as not enabled.
        EXPECT_FALSE(r.enabled(grp));
        r.setEnabled(grp, true); // a group has no pass: ignored
        r.setup(nullptr);
        EXPECT_EQ(journal.setups, QStringList({"a", "b"}));
        r.teardown(nullptr);
        EXPECT_EQ(journal.teardowns, QStringList({"a", "b"}));
        // Teardown leaves the passes alive; they are deleted together with the renderer, at the
        // end of this scope.
        EXPECT_EQ(journal.destroyed, 0);
        // A null pass is refused and gets no node.
        EXPECT_EQ(r.addPass("null", nullptr, Graph::kRootNodeRef), -1);
    }
    EXPECT_EQ(journal.destroyed, 2);
}
