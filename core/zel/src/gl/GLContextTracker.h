#pragma once

#include <QObject>

#include <functional>

namespace Oberline {
namespace Zel {

// Names the current GL context. Its currentContext() is the key under which the
// GL layer keeps per-context tables.
class GLContextTracker : public QObject
{
    Q_OBJECT

public:
    explicit GLContextTracker(QObject *parent = nullptr);

    void trackCurrentContext();
    bool check() const;
    void *trackedContext() const;

    // The calling thread's current GL context, null when there is none.
    static void *currentContext();
    static void *getCurrentContext();

    // Runs cleanup when the given context is destroyed, while it is still valid.
    // Per-context tables use this to drop their record, so a later context that
    // gets the same address starts afresh. Does nothing for a null context.
    static void whenContextDestroyed(void *context, const std::function<void()> &cleanup);

private:
    void *_trackedContext = nullptr;
};

} // namespace Zel
} // namespace Oberline
