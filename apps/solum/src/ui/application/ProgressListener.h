#pragma once

#include "base/IProgressListener.h"

#include <QString>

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
    static void processEvents();

    Oberline::UI::ProgressTask *progressTask() const { return task.get(); }

private:
    void report(int value);

    std::unique_ptr<Oberline::UI::ProgressTask> task;
    int maximum = 0;
    int current = 1;
};

IProgressListener *createProgressListener(const QString &title, const QString &message);

} // namespace UI
} // namespace Hueloom
