/*
 * Keeps the process-wide dump path and message queue through which the server thread reaches the
 * main thread. One mutex guards the path and the metadata passed in, and strings and metadata
 * leave as copies.
 */
#include "CrashReporterState.h"

#include <mutex>

namespace Oberline {
namespace Breakpad {
namespace ReporterState {

namespace {
std::mutex g_mutex;
std::string g_dumpPath;
ThreadMessageQueue g_queue;
} // namespace

void reset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dumpPath.clear();
    g_queue.clear();
}

void setDumpPath(const std::string &path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dumpPath = path;
}

std::string dumpPath()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_dumpPath;
}

void updateStopTime(MinidumpMetaData *metadata)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (metadata)
        metadata->updateStopTime();
}

// The copy is made while the lock is held, so updateStopTime() cannot change the metadata halfway
// through.
MinidumpMetaData copyOf(const MinidumpMetaData &metadata)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return metadata;
}

ThreadMessageQueue &mainThreadQueue()
{
    return g_queue;
}

} // namespace ReporterState
} // namespace Breakpad
} // namespace Oberline
