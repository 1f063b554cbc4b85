#pragma once

#include "CrashReporter.h"
#include "Exception.h"
#include "Log.h"
#include "MinidumpMetaData.h"

#include <string>

namespace Oberline {
namespace Breakpad {

namespace Detail {
inline void logException(const char *heading, const Base::Exception &exception)
{
    if (Log::beginMessage(Log::Error))
        Log::stream() << heading << "\n" << exception.reportText() << std::flush;
}
} // namespace Detail

// The reporter's protected run: whatever escapes it is logged and ends in -1.
template <class Dialog>
int runCrashReporter(const std::string &productName, const std::string &targetOS, const std::string &buildDateTime,
                     int argc, char **argv)
{
    try {
        const MinidumpMetaData metadata(productName, kReporterVersion, targetOS, buildDateTime);
        CrashReporter<Dialog> reporter(metadata, argc, argv);
        return reporter.run();
    } catch (const Exception &exception) {
        Detail::logException("Caught a Oberline Breakpad exception:", exception);
    } catch (const Base::Exception &exception) {
        Detail::logException("Caught a Oberline exception:", exception);
    } catch (...) {
        OBERLINE_LOG(Log::Error, "Caught a top level exception... exiting");
    }
    return -1;
}

} // namespace Breakpad
} // namespace Oberline
