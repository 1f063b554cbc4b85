#pragma once

#include <ostream>
#include <string>

#include <QString>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Hueloom {

// Used when there is no "logger.properties": INFO and above to stderr.
extern const char *const kDefaultLoggerConfig;

// Configures log4cplus's default hierarchy from "logger.properties" in
// directory (UTF-8), or from kDefaultLoggerConfig when that is not a regular
// file.
void init_oberline_logger(const std::string &directory);

// Configures log4cplus's default hierarchy from a properties text.
void configure_oberline_logger(const std::string &configuration);

} // namespace Hueloom

// Log records are built in narrow streams; a QString goes in as its local
// 8-bit form. Global so that argument-dependent lookup finds it from any
// namespace.
std::ostream &operator<<(std::ostream &stream, const QString &text);
