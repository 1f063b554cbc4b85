/*
 * Pins down the contract of the static CheckAndProgress: its result tells a worker whether to go
 * on, and a step reaches the listener's advance() only while that listener is not cancelled. A
 * stub supplies the cancel flag and keeps the steps it is given.
 */
#include "base/IProgressListener.h"

#include <vector>

#include <gtest/gtest.h>

using Hueloom::IProgressListener;

namespace {

class RecordingListener : public IProgressListener
{
public:
    bool cancelled = false;
    std::vector<int> advances;

    bool isCancelled() override { return cancelled; }
    void setMaximum(int) override { }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int step) override { advances.push_back(step); }
};

} // namespace

TEST(ProgressListenerTest, WithoutListenerWorkContinues)
{
    for (int step : {-1, 0, 1, 1000})
        EXPECT_TRUE(IProgressListener::CheckAndProgress(nullptr, step)) << step;
}

TEST(ProgressListenerTest, ReportsStepsUntilCancelled)
{
    RecordingListener listener;
    EXPECT_TRUE(IProgressListener::CheckAndProgress(&listener, 1));
    // A zero step still counts as progress: it is passed on like any other, hence the 0 between 1
    // and 3 below.
    EXPECT_TRUE(IProgressListener::CheckAndProgress(&listener, 0));
    EXPECT_TRUE(IProgressListener::CheckAndProgress(&listener, 3));
    EXPECT_EQ((std::vector<int>{1, 0, 3}), listener.advances);

    listener.cancelled = true;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(IProgressListener::CheckAndProgress(&listener, 1));
    // Nothing more is shown once cancelled.
    EXPECT_EQ(3u, listener.advances.size());
}

TEST(ProgressListenerTest, NoDefaultFactoryUntilInstalled)
{
    // Static state shared by the whole test process, so this holds only while nothing run earlier
    // has installed a factory.
    EXPECT_EQ(nullptr, IProgressListener::kDefaultFactory);
}
