#include "breakpad/Log.h"

#include <iostream>

int main(int argc, char **argv)
{
    Oberline::Log::setLevel(Oberline::Log::Verbose, true);
    Oberline::Log::setPrefix("CR");
    Oberline::Log::setStream(std::cerr);
    if (argc != 3) {
        OBERLINE_LOG(Oberline::Log::Error, "Incorrect number of arguments (" << argc << " provided)");
        OBERLINE_LOG(Oberline::Log::Error, "Should be " << argv[0]
                                                        << " <minidump destination directory> <interactive mode>");
        return -1;
    }
    return 0;
}
