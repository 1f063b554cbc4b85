#include "HttpUpload.h"

#include "FileContents.h"
#include "Log.h"
#include "ReporterSettings.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>

namespace Oberline {
namespace Breakpad {

namespace {

const char kLineEnd[] = "\r\n";

bool usableParameterName(const std::string &name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127 || c == '"')
            return false;
    }
    return true;
}

void appendFilePart(std::string &body, const std::string &boundary, const std::string &partName,
                    const std::string &path, const QByteArray &contents)
{
    body += "--" + boundary + kLineEnd;
    body += "Content-Disposition: form-data; name=\"" + partName + "\"; filename=\"" + HttpUpload::quotedFileName(path)
            + "\"" + kLineEnd;
    body += std::string("Content-Type: application/octet-stream") + kLineEnd;
    body += kLineEnd;
    body.append(contents.constData(), static_cast<size_t>(contents.size()));
    body += kLineEnd;
}

size_t collectReply(char *data, size_t size, size_t count, void *target)
{
    std::string *reply = static_cast<std::string *>(target);
    const size_t bytes = size * count;
    if (reply->size() + bytes > HttpUpload::kMaximumReplyBytes)
        return 0; // ends the transfer with an error
    reply->append(data, bytes);
    return bytes;
}

bool startsWithHttps(const std::string &url)
{
    static const char scheme[] = "https://";
    if (url.size() < sizeof scheme - 1)
        return false;
    for (size_t i = 0; i < sizeof scheme - 1; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    }
    return true;
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::string HttpUpload::makeBoundary()
{
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<uint32_t> value;
    char text[64];
    std::snprintf(text, sizeof text, "%s%08X%08X", "---------------------------", value(generator), value(generator));
    return text;
}

std::string HttpUpload::quotedFileName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string escaped;
    for (const char c : name) {
        if (c == '"')
            escaped += "%22";
        else if (c == '\r')
            escaped += "%0D";
        else if (c == '\n')
            escaped += "%0A";
        else
            escaped += c;
    }
    return escaped;
}

bool HttpUpload::buildBody(const std::string &boundary, const Parameters &parameters, const std::string &filePath,
                           const std::string &filePartName, const Files &files, std::string &body)
{
    body.clear();
    for (const auto &parameter : parameters) {
        if (!usableParameterName(parameter.first)) {
            OBERLINE_LOG(Log::Error, "Upload parameter name '" << parameter.first << "' is not usable.");
            return false;
        }
    }
    if (filePath.empty() || filePartName.empty()) {
        OBERLINE_LOG(Log::Error, "No minidump to upload.");
        return false;
    }
    QByteArray minidump;
    std::string error;
    if (!readWholeFile(filePath, minidump, error)) {
        OBERLINE_LOG(Log::Error, "Minidump file '" << filePath << "' " << error << ".");
        return false;
    }

    for (const auto &parameter : parameters) {
        body += "--" + boundary + kLineEnd;
        body += "Content-Disposition: form-data; name=\"" + parameter.first + "\"" + kLineEnd;
        body += kLineEnd;
        body += parameter.second + kLineEnd;
    }
    appendFilePart(body, boundary, filePartName, filePath, minidump);
    for (const auto &file : files) {
        QByteArray contents;
        if (!readWholeFile(file.second, contents, error)) {
            OBERLINE_LOG(Log::Error, "Attached file '" << file.second << "' " << error << "; it is left out.");
            continue;
        }
        appendFilePart(body, boundary, file.first, file.second, contents);
    }
    body += "--" + boundary + "--" + kLineEnd;
    return true;
}

bool HttpUpload::sendRequest(const std::string &url, const Parameters &parameters, const std::string &filePath,
                             const std::string &filePartName, const Files &files, int timeoutSeconds,
                             std::string *responseBody, int *responseCode)
{
    if (responseBody)
        responseBody->clear();
    if (responseCode)
        *responseCode = 0;

    if (!startsWithHttps(url)) {
        OBERLINE_LOG(Log::Error, "Refusing to upload to '" << url << "': only https addresses are used.");
        return false;
    }
    const std::string boundary = makeBoundary();
    std::string body;
    if (!buildBody(boundary, parameters, filePath, filePartName, files, body))
        return false;

    initialiseCurl();
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        OBERLINE_LOG(Log::Error, "The upload could not be set up.");
        return false;
    }
    const long timeout = timeoutSeconds > 0 ? timeoutSeconds : Settings::uploadTimeoutSeconds();
    const std::string contentType = "Content-Type: multipart/form-data; boundary=" + boundary;
    curl_slist *headers = curl_slist_append(nullptr, contentType.c_str());
    headers = curl_slist_append(headers, "Expect:");
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> headerList(headers, curl_slist_free_all);

    std::string reply;
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char *caBundle = std::getenv("CURL_CA_BUNDLE")) {
        if (*caBundle)
            curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle);
    }
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Breakpad/1.0 (Linux)");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);

    const CURLcode outcome = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (responseCode)
        *responseCode = static_cast<int>(status);
    if (outcome != CURLE_OK) {
        OBERLINE_LOG(Log::Error, "Upload to '" << url << "' failed: " << curl_easy_strerror(outcome));
        return false;
    }
    if (responseBody)
        *responseBody = reply;
    return true;
}

} // namespace Breakpad
} // namespace Oberline
