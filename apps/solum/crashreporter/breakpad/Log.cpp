#include "Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <streambuf>

namespace Oberline {
namespace Log {

namespace {

std::atomic<Level> g_level{Verbose};
std::string g_prefix;
std::ostream *g_output = &std::cerr;
std::mutex g_outputMutex;

const char *headerName(Level level)
{
    switch (level) {
    case Quiet:
        return "Quiet";
    case Error:
        return "Error";
    case Warning:
        return "Warning";
    case Message:
        return "Message";
    default:
        return "Verbose";
    }
}

// Collects one thread's line and hands it to the shared output whole, when the
// line is flushed.
class LineBuffer : public std::stringbuf
{
protected:
    int sync() override
    {
        const std::string text = str();
        if (!text.empty()) {
            std::lock_guard<std::mutex> lock(g_outputMutex);
            g_output->write(text.data(), static_cast<std::streamsize>(text.size()));
            g_output->flush();
        }
        str(std::string());
        return 0;
    }
};

std::ostream &threadStream()
{
    thread_local LineBuffer buffer;
    thread_local std::ostream stream(&buffer);
    return stream;
}

} // namespace

void setLevel(Level level, bool applyEnvironment)
{
    g_level = level;
    if (!applyEnvironment)
        return;
    const char *value = std::getenv("OBERLINE_LOG_LEVEL");
    if (!value)
        return;
    if (const std::optional<Level> fromEnvironment = levelFromName(value))
        g_level = *fromEnvironment;
}

Level level()
{
    return g_level;
}

void setPrefix(const std::string &prefix)
{
    g_prefix = prefix;
}

void setStream(std::ostream &stream)
{
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output = &stream;
}

bool beginMessage(Level level)
{
    if (level > g_level)
        return false;
    std::ostream &out = threadStream();
    // A line left open by an earlier caller is sent before the new header.
    out.flush();
    out << headerText(level, std::time(nullptr));
    return true;
}

std::ostream &stream()
{
    return threadStream();
}

std::optional<Level> levelFromName(const std::string &name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "quiet")
        return Quiet;
    if (lower == "error")
        return Error;
    if (lower == "warning")
        return Warning;
    if (lower == "message")
        return Message;
    if (lower == "verbose" || lower == "all")
        return Verbose;
    return std::nullopt;
}

std::string headerText(Level level, std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d/%02d/%02d:%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string header = "[";
    if (!g_prefix.empty())
        header += g_prefix + " ";
    header += headerName(level);
    header += "][";
    header += stamp;
    header += "] ";
    return header;
}

} // namespace Log
} // namespace Oberline
