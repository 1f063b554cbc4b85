#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

namespace Oberline {
namespace Breakpad {

// Larger files are refused rather than read into memory.
constexpr int64_t kMaximumAttachmentBytes = int64_t(256) << 20;

// Reads a whole file. On failure `error` says why ("cannot be opened",
// "is larger than ...", a read error) and the result is false.
bool readWholeFile(const std::string &path, QByteArray &contents, std::string &error);

} // namespace Breakpad
} // namespace Oberline
