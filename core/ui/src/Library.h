#pragma once

#include <QString>

namespace Oberline {
namespace UI {

// Called once by the application after its QApplication exists; loading the
// library already registered its image resources.
void Initialise();

// Full path of the running executable, or an empty string when it cannot be
// found. Usable before any QCoreApplication exists; the first non-empty answer
// is cached for the rest of the process.
QString ApplicationFilePath(const char *argv0);

// The folder of ApplicationFilePath, '/'-separated, without a trailing slash.
QString ApplicationDirPath(const char *argv0);

namespace Detail {
// Resolves argv0 the way a shell would (absolute, relative to the current
// folder, or searched in PATH) and returns the canonical path of an existing
// file, else an empty string. Nothing is cached.
QString ResolveExecutable(const char *argv0);
} // namespace Detail

} // namespace UI
} // namespace Oberline
