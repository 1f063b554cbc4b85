/*
 * Tests counters that keep their newest samples in a ring, the scopes that feed them, and the
 * manager that finds them by identifier. A sample arrives whole, or as partial amounts that step
 * turns into one. While a scope is open on a counter, samples are held back and gathered, and
 * closing the outermost scope may release them as one. The PerfCounterTest cases use counters
 * without a manager; the manager cases create and destroy the singleton around each test.
 */
#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterStepScope.h"
#include "base/PerfCounterTimedScope.h"
#include "base/PerfCounterTimedScopeWarn.h"

#include "LogRecorder.h"

#include <QMutexLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <random>
#include <thread>
#include <vector>

using Hueloom::PerfCounter;
using Hueloom::PerfCounterManager;

namespace {

// Index 0 is the oldest sample still held, so the result runs from oldest to newest even after the
// ring has wrapped.
std::vector<double> heldSamples(const PerfCounter &counter)
{
    std::vector<double> result;
    for (uint i = 0; i < counter.numSamples(); ++i)
        result.push_back(counter.sample(i));
    return result;
}

class PerfCounterManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops if an earlier test left a manager behind, whose counters would otherwise mix with
        // this test's.
        ASSERT_EQ(PerfCounterManager::InstancePtr(), nullptr);
        PerfCounterManager::CreateSingleton();
    }
    void TearDown() override
    {
        PerfCounterManager::DestroySingleton();
        EXPECT_EQ(PerfCounterManager::InstancePtr(), nullptr);
    }
};

} // namespace

TEST(PerfCounterTest, RingKeepsNewestSamplesWithTheirStatistics)
{
    // The last argument is the number of samples the ring holds, so the fourth one added below
    // overwrites the first.
    PerfCounter counter("c", "Counter", PerfCounter::ManualStep, "ms", 0.0, 1.0, 3);
    QSignalSpy steps(&counter, &PerfCounter::stepDone);

    for (double value : {1.0, 5.0, 2.0})
        counter.addSample(value);
    EXPECT_EQ(steps.count(), 3);
    EXPECT_EQ(counter.numSamples(), 3u);
    EXPECT_DOUBLE_EQ(counter.minSample(), 1.0);
    EXPECT_DOUBLE_EQ(counter.maxSample(), 5.0);
    EXPECT_DOUBLE_EQ(counter.meanSample(), 8.0 / 3.0);
    EXPECT_DOUBLE_EQ(counter.sample(0), 1.0);
    EXPECT_DOUBLE_EQ(counter.lastSample(), 2.0);

    counter.addSample(4.0); // replaces the oldest, which held the minimum
    EXPECT_EQ(counter.numSamples(), 3u);
    EXPECT_EQ(heldSamples(counter), (std::vector<double>{5.0, 2.0, 4.0}));
    // With the 1 gone, the minimum has to be found again among 5, 2 and 4, and the mean becomes 11
    // / 3.
    EXPECT_DOUBLE_EQ(counter.minSample(), 2.0);
    EXPECT_DOUBLE_EQ(counter.maxSample(), 5.0);
    EXPECT_DOUBLE_EQ(counter.meanSample(), 11.0 / 3.0);
    EXPECT_DOUBLE_EQ(counter.lastSample(), 4.0);
}

TEST(PerfCounterTest, FullRingMeanFollowsTheHeldSamples)
{
    // The replaced 2 is neither minimum nor maximum: the mean must still drop it.
    PerfCounter small("c", "Counter", PerfCounter::ManualStep, "", 0.0, 1.0, 4);
    for (double value : {2.0, 1.0, 9.0, 5.0, 6.0})
        small.addSample(value);
    EXPECT_EQ(heldSamples(small), (std::vector<double>{1.0, 9.0, 5.0, 6.0}));
    // The held samples sum to 1 + 9 + 5 + 6 = 21. Had the replaced 2 stayed in the total, the mean
    // would be 23 / 4.
    EXPECT_DOUBLE_EQ(small.meanSample(), 21.0 / 4.0);
    EXPECT_DOUBLE_EQ(small.minSample(), 1.0);
    EXPECT_DOUBLE_EQ(small.maxSample(), 9.0);

    // Many laps of wildly different magnitudes: no error piles up.
    PerfCounter counter("d", "Drift", PerfCounter::ManualStep, "", 0.0, 1.0, 7);
    // A fixed seed makes every run use the same sequence.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-3.0, 6.0);
    std::deque<double> window;
    for (int i = 0; i < 20000; ++i) {
        // Values range from 0.001 to about a million. A total kept by adding the new and
        // subtracting the old value would lose small digits whenever a large one passed through.
        const double value = std::pow(10.0, exponent(random));
        counter.addSample(value);
        // The deque is a simple model of the ring: push the newest, and drop the oldest beyond
        // seven.
        window.push_back(value);
        if (window.size() > 7)
            window.pop_front();
    }
    double exact = 0.0;
    for (double value : window)
        exact += value;
    exact /= window.size();
    // The tolerance is relative because the mean itself may be tiny or huge. The samples are
    // compared exactly, as storing them involves no arithmetic.
    EXPECT_NEAR(counter.meanSample(), exact, std::abs(exact) * 1e-9);
    EXPECT_EQ(heldSamples(counter), std::vector<double>(window.begin(), window.end()));
}

TEST(PerfCounterTest, PartialSamplesAndDisplayRange)
{
    PerfCounter counter("c", "Counter", PerfCounter::ManualStep, "ms", 0.0, 1.0, 10);
    // Partial amounts only build up; step turns the two halves into the single sample 1.
    counter.addPartialSample(0.5);
    counter.addPartialSample(0.5);
    EXPECT_EQ(counter.numSamples(), 0u);
    counter.step();
    EXPECT_EQ(counter.numSamples(), 1u);
    EXPECT_DOUBLE_EQ(counter.lastSample(), 1.0);
    counter.step(); // the accumulator starts again from zero
    EXPECT_DOUBLE_EQ(counter.lastSample(), 0.0);

    PerfCounter range("r", "Range", PerfCounter::ManualStep, "", 0.0, 1.0, 10);
    // The display range starts at the constructor's 0 to 1 and widens for samples outside it: -2
    // lowers the minimum, 0.4 changes nothing, and 3 raises the maximum.
    range.addSample(-2.0);
    range.addSample(0.4);
    EXPECT_DOUBLE_EQ(range.minDisplay(), -2.0);
    EXPECT_DOUBLE_EQ(range.maxDisplay(), 1.0);
    range.addSample(3.0);
    EXPECT_DOUBLE_EQ(range.maxDisplay(), 3.0);
}

TEST(PerfCounterTest, StepScopesHoldSamplesBackUntilTheOutermostCloses)
{
    PerfCounter counter("c", "Counter", PerfCounter::ManualStep, "", 0.0, 1.0, 10);
    {
        // While a scope is open, addSample merely adds to the accumulator, and closing the inner
        // scope releases nothing. Closing the outer one yields a single sample of 1 + 2 + 4 = 7.
        Hueloom::PerfCounterStepScope outer(&counter);
        counter.addSample(1.0);
        {
            Hueloom::PerfCounterStepScope inner(&counter);
            counter.addSample(2.0);
        }
        EXPECT_EQ(counter.numSamples(), 0u);
        counter.addPartialSample(4.0);
    }
    ASSERT_EQ(counter.numSamples(), 1u);
    EXPECT_DOUBLE_EQ(counter.lastSample(), 7.0);

    // A copied scope leaves the depth balanced: later scopes still hold back.
    {
        Hueloom::PerfCounterStepScope original(&counter);
        // Both objects lower the depth when destroyed, so copying must raise it. Otherwise it
        // would end one too low, and the next scope would fail to hold samples back.
        Hueloom::PerfCounterStepScope copy(original);
        counter.addSample(1.0);
    }
    // Read and not assumed, because the test leaves open how many samples the pair of copies
    // produces.
    const uint afterCopies = counter.numSamples();
    {
        Hueloom::PerfCounterStepScope scope(&counter);
        counter.addSample(1.0);
        EXPECT_EQ(counter.numSamples(), afterCopies);
    }
    EXPECT_EQ(counter.numSamples(), afterCopies + 1);
}

TEST(PerfCounterTest, TimedScopesAddTheirMilliseconds)
{
    using namespace std::chrono_literals;
    PerfCounter counter("c", "Timed", PerfCounter::ManualStep, "ms", 0.0, 1.0, 10);
    {
        Hueloom::PerfCounterTimedScope scope(&counter);
        std::this_thread::sleep_for(20ms);
        counter.step(); // held back while the scope is open
        EXPECT_EQ(counter.numSamples(), 0u);
    }
    ASSERT_EQ(counter.numSamples(), 1u);
    // A sleep lasts at least as long as asked. The upper limit is wide enough for a busy machine
    // yet catches a wrong unit: 20 ms counted in microseconds would be 20000.
    EXPECT_GE(counter.lastSample(), 20.0);
    EXPECT_LT(counter.lastSample(), 5000.0);

    {
        // With false, the time goes into the accumulator and becomes a sample only at the next
        // step.
        Hueloom::PerfCounterTimedScope scope(&counter, false);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(counter.numSamples(), 1u);
    counter.step();
    EXPECT_GE(counter.lastSample(), 5.0);
}

TEST(PerfCounterTest, WarnScopeLogsOnlyWhenOverItsLimit)
{
    using namespace std::chrono_literals;
    // The recorder has to exist before the scope closes, since that is when the warning is
    // written.
    HueloomTest::LogRecorder log("Performance");
    PerfCounter counter("c", "Upload", PerfCounter::ManualStep, "ms", 0.0, 1.0, 10);
    {
        Hueloom::PerfCounterTimedScopeWarn scope(&counter, "big texture", 1.0);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(counter.numSamples(), 1u);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    // Only the start is compared, because the measured time that follows varies.
    EXPECT_TRUE(messages[0].startsWith("Upload 'big texture' took ")) << messages[0].toStdString();

    {
        Hueloom::PerfCounterTimedScopeWarn scope(&counter, "quick", 60000.0, false);
    }
    EXPECT_EQ(log.messages().size(), 1);
    EXPECT_EQ(counter.numSamples(), 1u); // flag unset: gathered, not sampled
    counter.step();
    EXPECT_EQ(counter.numSamples(), 2u);
    EXPECT_GT(counter.lastSample(), 0.0);
}

TEST(PerfCounterTest, ConcurrentFeedersKeepTheRingConsistent)
{
    PerfCounter counter("c", "Shared", PerfCounter::ManualStep, "", 0.0, 1.0, 16);
    std::atomic<bool> stop{false};
    std::vector<std::thread> feeders;
    for (int t = 0; t < 4; ++t) {
        feeders.emplace_back([&counter, t] {
            for (int i = 0; i < 2000; ++i) {
                // The depth is shared by all threads, so scopes that overlap count as nested and
                // delay each other's samples.
                Hueloom::PerfCounterStepScope scope(&counter);
                counter.addPartialSample(t + 1);
            }
        });
    }
    std::thread reader([&] {
        while (!stop) {
            // One lock spans the reads, so no feeder can change the ring between the minimum and
            // the maximum. Their order must hold even before the first sample arrives.
            QMutexLocker lock(&counter.mutex());
            EXPECT_LE(counter.numSamples(), 16u);
            EXPECT_LE(counter.minSample(), counter.maxSample());
        }
    });
    for (auto &feeder : feeders)
        feeder.join();
    // Set after the feeders have finished, so the reader competes with them for their whole run.
    stop = true;
    reader.join();

    QMutexLocker lock(&counter.mutex());
    EXPECT_EQ(counter.numSamples(), 16u);
    double sum = 0.0;
    for (uint i = 0; i < 16; ++i) {
        const double value = counter.sample(i);
        sum += value;
        // Nested scopes from other threads may fold several partials into one sample.
        EXPECT_GE(value, 0.0);
    }
    // Folding makes the single values unpredictable, so the check is that the mean agrees with the
    // samples actually held.
    EXPECT_NEAR(counter.meanSample(), sum / 16.0, 1e-9);
}

TEST_F(PerfCounterManagerTest, CreatesFindsAndForgetsCountersById)
{
    PerfCounterManager &manager = PerfCounterManager::Instance();
    QSignalSpy changed(&manager, &PerfCounterManager::perfCountersChanged);

    PerfCounter *b = manager.createPerfCounter("b", "B", PerfCounter::ManualStep, "ms", 0.0, 1.0);
    PerfCounter *a = manager.createPerfCounter("a", "A", PerfCounter::StepPerTick, "", 0.0, 2.0, 5);
    EXPECT_EQ(changed.count(), 2);
    // Without a size argument a counter holds 100 samples.
    EXPECT_EQ(b->maxSamples(), 100u);
    EXPECT_EQ(a->maxSamples(), 5u);
    // Identifiers come back sorted, although b was created first.
    EXPECT_EQ(manager.perfCounterIds(), (QStringList{"a", "b"}));

    // A known identifier returns the registered counter; the rest is ignored.
    EXPECT_EQ(manager.createPerfCounter("a", "Other", PerfCounter::ManualStep, "s", 0.0, 9.0, 50), a);
    EXPECT_EQ(a->name(), QString("A"));
    EXPECT_EQ(changed.count(), 2);

    EXPECT_EQ(manager.findPerfCounter("b"), b);
    EXPECT_EQ(manager.findPerfCounter("missing"), nullptr);

    // Forgetting only takes the counter out of the registry, without a signal. The object lives
    // on, and the test still has to delete it.
    manager.forgetPerfCounter("b");
    EXPECT_EQ(manager.findPerfCounter("b"), nullptr);
    EXPECT_EQ(changed.count(), 2);
    delete b;

    delete a; // a dying counter leaves the manager
    EXPECT_TRUE(manager.perfCounterIds().isEmpty());
}

TEST_F(PerfCounterManagerTest, TickStepsOnlyPerTickCounters)
{
    PerfCounterManager &manager = PerfCounterManager::Instance();
    PerfCounter *perTick = manager.createPerfCounter("tick", "Tick", PerfCounter::StepPerTick, "", 0.0, 1.0, 10);
    PerfCounter *manual = manager.createPerfCounter("manual", "Manual", PerfCounter::ManualStep, "", 0.0, 1.0, 10);
    perTick->addPartialSample(3.0);
    manual->addPartialSample(3.0);

    manager.tick();
    manager.tick();
    EXPECT_EQ(perTick->numSamples(), 2u);
    // The first tick takes the gathered 3. The second finds an empty accumulator and still records
    // a sample, of 0.
    EXPECT_EQ(heldSamples(*perTick), (std::vector<double>{3.0, 0.0}));
    EXPECT_EQ(manual->numSamples(), 0u);

    QSignalSpy interval(&manager, &PerfCounterManager::tickIntervalChanged);
    EXPECT_EQ(manager.tickInterval(), 1000);
    // Setting the interval it already has also emits the signal, which is why two are counted.
    manager.setTickInterval(1000);
    manager.setTickInterval(10);
    EXPECT_EQ(interval.count(), 2);
    EXPECT_EQ(manager.tickInterval(), 10);

    // The timer only runs once asked to.
    QSignalSpy steps(perTick, &PerfCounter::stepDone);
    // 100 ms is ten times the interval just set, so silence here means the timer is not running.
    EXPECT_FALSE(steps.wait(100));
    manager.startTicking();
    EXPECT_TRUE(steps.wait(2000));
    manager.stopTicking();

    delete perTick;
    delete manual;
}

TEST_F(PerfCounterManagerTest, SharedCountersAreRegistered)
{
    // Registers with the manager that SetUp created, so the singleton must already exist.
    Hueloom::registerSharedPerfCounters();
    PerfCounterManager &manager = PerfCounterManager::Instance();
    EXPECT_EQ(manager.perfCounterIds(), (QStringList{"ImageItemTexture", "RenderedCachedItemRedraws",
                                                     "RenderedCachedItemTexture", "SlxItemTexture"}));
    PerfCounter *redraws = manager.findPerfCounter("RenderedCachedItemRedraws");
    ASSERT_NE(redraws, nullptr);
    EXPECT_EQ(redraws->name(), QString("Cached Item Texture Redraws"));
    EXPECT_EQ(redraws->units(), QString());
    EXPECT_EQ(redraws->type(), PerfCounter::ManualStep);
    EXPECT_EQ(manager.findPerfCounter("SlxItemTexture")->units(), QString("ms"));
    EXPECT_EQ(redraws->maxSamples(), 100u);
    EXPECT_DOUBLE_EQ(redraws->maxDisplay(), 1.0);
    // Deleting a counter also unregisters it, so the manager is empty again before TearDown
    // destroys it.
    for (const QString &id : manager.perfCounterIds())
        delete manager.findPerfCounter(id);
}
