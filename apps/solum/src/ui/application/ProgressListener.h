#pragma once

#include "base/IProgressListener.h"

#include <QString>

#include <functional>
#include <memory>

namespace Oberline {
namespace UI {
class ProgressTask;
}
} // namespace Oberline

namespace Hueloom {
namespace UI {

// Turns the model library's progress reports into a task of the progress
// dialog. Reports are shown as a percentage of the announced steps.
class ProgressListener : public IProgressListener
{
public:
    ProgressListener(const QString &title, const QString &message);
    ~ProgressListener() override;
    ProgressListener(const ProgressListener &) = delete;
    ProgressListener &operator=(const ProgressListener &) = delete;

    bool isCancelled() override;
    void setMaximum(int steps) override;
    void setModal(bool on) override;
    void setCancellable(bool on) override;
    void setProgress(int value, int step) override;
    void advance(int step) override;

    // Runs the event loop once on the GUI thread and puts back the GL context
    // that was current, since long operations often run with one current.
    // Socket notices always wait for the outer loop, user input unless the
    // caller takes it. Objects whose deletion is asked for meanwhile go once
    // the outer loop runs again: the caller may be one of them.
    static void processEvents(bool takeUserInput = false);
    // Whether a progress loop runs on the GUI thread.
    static bool isPumping();
    // Runs the action now, or once the loop that runs the current progress
    // loop's caller runs again.
    static void whenOutside(std::function<void()> action);

    Oberline::UI::ProgressTask *progressTask() const { return task.get(); }

private:
    void report(int value);

    std::unique_ptr<Oberline::UI::ProgressTask> task;
    int maximum = 0;
    int current = 1;
    bool cancellable = true;
    bool modal = false;
};

IProgressListener *createProgressListener(const QString &title, const QString &message);

} // namespace UI
} // namespace Hueloom
