#pragma once

#include <map>
#include <string>

namespace Oberline {
namespace Breakpad {

// A multipart/form-data POST over HTTPS with verified certificates. A CA
// bundle named by "CURL_CA_BUNDLE" replaces the system's authorities.
class HttpUpload
{
public:
    using Parameters = std::map<std::string, std::string>;
    using Files = std::map<std::string, std::string>;

    // Replies longer than this are cut off and count as not received.
    static constexpr size_t kMaximumReplyBytes = size_t(16) << 20;

    // Sends the parameters, the file under `filePartName` and the further
    // files. `timeoutSeconds` of 0 or less means the configured default.
    // `responseCode` is 0 when no reply arrived; `responseBody` is empty when
    // the reply was not received whole. True when a complete reply arrived.
    static bool sendRequest(const std::string &url, const Parameters &parameters, const std::string &filePath,
                            const std::string &filePartName, const Files &files, int timeoutSeconds,
                            std::string *responseBody, int *responseCode);

    // The multipart body with the given boundary; false when a parameter name
    // is unusable or the main file cannot be read. Unreadable further files
    // are logged and left out.
    static bool buildBody(const std::string &boundary, const Parameters &parameters, const std::string &filePath,
                          const std::string &filePartName, const Files &files, std::string &body);
    // 27 hyphens and 16 uppercase hexadecimal digits.
    static std::string makeBoundary();
    // The base name of a path, made safe for a quoted header value.
    static std::string quotedFileName(const std::string &path);
};

} // namespace Breakpad
} // namespace Oberline
