#include "BmMinidumpSenderDialog.h"

#include "breakpad/Log.h"
#include "breakpad/StartUp.h"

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
    return Breakpad::runCrashReporter<Brismo::BmMinidumpSenderDialog>(kProductName, kTargetOS, buildDateTime(), argc,
                                                                      argv);
}
