#include "BmMinidumpSenderDialog.h"

#include "breakpad/CrashReporter.h"
#include "breakpad/Exception.h"
#include "breakpad/Log.h"
#include "breakpad/MinidumpMetaData.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

const char kProductName[] = "Hueloom";
const char kTargetOS[] = "Linux";

// "YYYY-MM-DDThh:mm:ss" of the moment this file was compiled.
std::string buildDateTime()
{
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {};
    int day = 0;
    int year = 0;
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    const char *found = std::strstr(months, month);
    const int monthNumber = found ? static_cast<int>(found - months) / 3 + 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%s", year, monthNumber, day, __TIME__);
    return text;
}

void logException(const char *heading, const Oberline::Base::Exception &exception)
{
    if (Oberline::Log::beginMessage(Oberline::Log::Error))
        Oberline::Log::stream() << heading << "\n"
                                << exception.reportText() << std::flush;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace Oberline;
    Log::setLevel(Log::Verbose, true);
    Log::setPrefix("CR");
    Log::setStream(std::cerr);
    // A full disk or a file-size limit makes writes fail instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const Breakpad::MinidumpMetaData metadata(kProductName, Breakpad::kReporterVersion, kTargetOS,
                                                  buildDateTime());
        Breakpad::CrashReporter<Brismo::BmMinidumpSenderDialog> reporter(metadata, argc, argv);
        return reporter.run();
    } catch (const Breakpad::Exception &exception) {
        logException("Caught a Oberline Breakpad exception:", exception);
    } catch (const Base::Exception &exception) {
        logException("Caught a Oberline exception:", exception);
    } catch (...) {
        OBERLINE_LOG(Log::Error, "Caught a top level exception... exiting");
    }
    return -1;
}
