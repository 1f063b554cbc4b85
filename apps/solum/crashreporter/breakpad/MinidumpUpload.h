#pragma once

#include "MinidumpMetaData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oberline {
namespace Breakpad {

struct MinidumpUploadResult
{
    bool success = true;
    // The HTTP status of the last request; 0 when no reply arrived.
    int32_t responseCode = 200;
    // The service's error texts, in reply order.
    std::vector<std::string> errors;
};

// Up to three attempts, back to back; the first success ends them.
MinidumpUploadResult uploadMinidump(const std::string &minidumpPath, const MinidumpMetaData &metadata);
// One attempt. The reply's JSON body must hold an empty "errors" list and the
// status must be 2xx for a success.
MinidumpUploadResult uploadMinidumpOnce(const std::string &minidumpPath, const MinidumpMetaData &metadata);
// "%Y-%m-%dT%H:%M:%SZ" in UTC.
std::string formatUtcTime(int64_t secondsSince1970);

} // namespace Breakpad
} // namespace Oberline
