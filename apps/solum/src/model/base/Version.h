#pragma once

namespace Hueloom {

// Version of the library; the main program reads these as well.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 2;
constexpr int kVersionRelease = 3;
constexpr int kVersionBuildNumber = 159;

// ISO date and time of the build, "yyyy-MM-ddThh:mm:ss".
extern const char *const kVersionBuildDateTime;

} // namespace Hueloom
