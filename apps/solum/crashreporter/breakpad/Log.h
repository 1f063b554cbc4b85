#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>

namespace Oberline {
namespace Log {

using Level = int;

enum : Level
{
    Quiet = 0,
    Error = 1,
    Warning = 2,
    Message = 3,
    Verbose = 4
};

// Threshold; with applyEnvironment a level name in "OBERLINE_LOG_LEVEL" overrides it.
void setLevel(Level level, bool applyEnvironment);
Level level();
void setPrefix(const std::string &prefix);
// The log does not own the stream.
void setStream(std::ostream &stream);

// Writes the header and returns true when a message of this level is written.
bool beginMessage(Level level);
// The stream for the text of the message begun last on this thread. A line
// reaches the output in one piece when it is ended with std::endl, so lines of
// concurrent writers never interleave.
std::ostream &stream();

std::optional<Level> levelFromName(const std::string &name);
// "[<prefix> <Level>][YYYY/MM/DD:hh:mm:ss] " for a local time.
std::string headerText(Level level, std::time_t time);

} // namespace Log
} // namespace Oberline

// Writes one line at the level when the threshold lets it through.
#define OBERLINE_LOG(level, text)                                                                                      \
    do {                                                                                                               \
        if (::Oberline::Log::beginMessage(level))                                                                      \
            ::Oberline::Log::stream() << text << std::endl;                                                            \
    } while (false)
