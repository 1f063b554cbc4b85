/*
 * Sets up log4cplus from a properties file in a given folder or, when there is none, from a
 * built-in text, and lets a QString be written to narrow streams.
 */
#include "base/Logging.h"

#include <sstream>

#include <log4cplus/configurator.h>

#include "FileSystem.h"
#include "Paths.h"

namespace Hueloom {

const char *const kDefaultLoggerConfig = "log4cplus.rootLogger=INFO, STDERR\n"
                                         "log4cplus.appender.STDERR=log4cplus::ConsoleAppender\n"
                                         "log4cplus.appender.STDERR.logToStdErr=true\n"
                                         "log4cplus.appender.STDERR.ImmediateFlush=true\n";

namespace {

const char kLoggerConfigFileName[] = "logger.properties";

} // namespace

void init_oberline_logger(const std::string &directory)
{
    const std::string path = Oberline::Base::JoinPath(directory, kLoggerConfigFileName);
    // A folder or anything else of that name is not a configuration.
    if (Oberline::Base::IsFile(path))
        log4cplus::PropertyConfigurator::doConfigure(path, log4cplus::Logger::getDefaultHierarchy(), 0);
    else
        configure_oberline_logger(kDefaultLoggerConfig);
}

void configure_oberline_logger(const std::string &configuration)
{
    std::istringstream stream(configuration);
    // The configurator reads the stream in its constructor, but nothing takes effect before
    // configure is called.
    log4cplus::PropertyConfigurator configurator(stream, log4cplus::Logger::getDefaultHierarchy(), 0);
    configurator.configure();
}

} // namespace Hueloom

std::ostream &operator<<(std::ostream &stream, const QString &text)
{
    // The array must outlive the pointer taken from it, hence the named variable. The size is
    // passed along, so a zero byte inside the text does not end the output.
    const QByteArray bytes = text.toLocal8Bit();
    return stream.write(bytes.constData(), bytes.size());
}
