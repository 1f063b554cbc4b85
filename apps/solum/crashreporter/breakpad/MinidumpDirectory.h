#pragma once

#include <string>

namespace Oberline {
namespace Breakpad {

// The folder for minidumps: "OB_CRASH_DUMP_PATH" when it names a folder that
// exists or can be made and can be written to, else the default (unchecked).
std::string minidumpDirectory(const std::string &defaultDirectory);

} // namespace Breakpad
} // namespace Oberline
