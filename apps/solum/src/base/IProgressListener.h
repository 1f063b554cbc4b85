#pragma once

#include <QString>

namespace Hueloom {

// Progress of a long operation. Operations take an optional listener (null
// means nobody is watching) and never delete one they were handed.
class IProgressListener
{
public:
    // Makes a listener with a title and a message; the caller owns the result.
    using Factory = IProgressListener *(*)(const QString &title, const QString &message);

    // Set once by the application at start-up; null until then, and
    // operations that would make their own listener then show no progress.
    static Factory kDefaultFactory;

    IProgressListener() = default;
    IProgressListener(const IProgressListener &) = default;
    IProgressListener &operator=(const IProgressListener &) = default;
    virtual ~IProgressListener();

    virtual bool isCancelled() = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setModal(bool modal) = 0;
    virtual void setCancellable(bool cancellable) = 0;
    // Shows value as the current position, then moves the position to value + step.
    virtual void setProgress(int value, int step) = 0;
    // Shows the current position, then moves it forward by step.
    virtual void advance(int step) = 0;

    // The check-and-report step of every long loop: false once the user has
    // asked to stop (nothing is shown then), otherwise advances by step.
    static bool CheckAndProgress(IProgressListener *listener, int step);
};

} // namespace Hueloom
