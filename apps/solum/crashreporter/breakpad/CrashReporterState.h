#pragma once

#include "MinidumpMetaData.h"
#include "ThreadMessageQueue.h"

#include <string>

namespace Oberline {
namespace Breakpad {

// What the dump server's thread and the main thread share, one set per
// process, every access under one lock.
namespace ReporterState {

void reset();
// The path of the latest dump; replaces an earlier one.
void setDumpPath(const std::string &path);
std::string dumpPath();
// Stamps the stop time of the metadata the callback context points to.
void updateStopTime(MinidumpMetaData *metadata);
MinidumpMetaData copyOf(const MinidumpMetaData &metadata);
// The queue of the thread that runs the reporter.
ThreadMessageQueue &mainThreadQueue();

} // namespace ReporterState
} // namespace Breakpad
} // namespace Oberline
