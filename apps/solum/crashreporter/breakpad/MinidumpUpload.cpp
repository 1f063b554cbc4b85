/*
 * Sends a minidump with its metadata in an HTTP request, up to three times, and turns the reply
 * into a MinidumpUploadResult. uploadMinidump() is the loop around uploadMinidumpOnce(), which
 * fills the parameters, adds the named files, sends, and then judges the JSON body first and the
 * HTTP status second. Environment variables can replace the address, add parameters and name a
 * file that receives a successful reply.
 */
#include "MinidumpUpload.h"

#include "FileSave.h"
#include "HttpUpload.h"
#include "Json.h"
#include "Log.h"
#include "ReporterSettings.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdlib>
#include <ctime>

namespace Oberline {
namespace Breakpad {

namespace {

void setFromEnvironment(HttpUpload::Parameters &parameters, const char *variable, const char *name)
{
    // An unset variable leaves the parameter as it is; one set to an empty text still stores it.
    if (const char *value = std::getenv(variable))
        parameters[name] = value;
}

void writeReplyLog(const std::string &body)
{
    const char *path = std::getenv("OB_BREAKPAD_PATH_TO_MINIDUMP_LOG_FILE");
    if (!path)
        return;
    const QByteArray text = QByteArray::fromStdString(body) + "\n";
    Oberline::Base::SaveFile(QString::fromLocal8Bit(path),
                             [&text](QIODevice &file) { return file.write(text) == text.size(); });
}

} // namespace

// For example, 86400 gives "1970-01-02T00:00:00Z". The result is empty if the text does not fit.
std::string formatUtcTime(int64_t secondsSince1970)
{
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    // gmtime_r() fills a local tm, so the worker thread shares no static buffer with other
    // callers.
    gmtime_r(&time, &utc);
    char text[64];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
        return std::string();
    return text;
}

MinidumpUploadResult uploadMinidump(const std::string &minidumpPath, const MinidumpMetaData &metadata)
{
    MinidumpUploadResult result;
    OBERLINE_LOG(Log::Message, "Attempting minidump uploads:");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        OBERLINE_LOG(Log::Message, "Minidump upload attempt #" << attempt << ":");
        result = uploadMinidumpOnce(minidumpPath, metadata);
        if (result.success) {
            OBERLINE_LOG(Log::Message, "Minidump upload #" << attempt << " was successful");
            return result;
        }
    }
    // After three failures the caller gets the result of the last attempt; earlier errors are only
    // in the log.
    return result;
}

MinidumpUploadResult uploadMinidumpOnce(const std::string &minidumpPath, const MinidumpMetaData &metadata)
{
    const char *addressVariable = std::getenv("OB_BREAKPAD_UPLOAD_MINIDUMP_TO");
    const std::string address = addressVariable ? std::string(addressVariable) : Settings::uploadAddress();

    HttpUpload::Parameters parameters;
    parameters["ObProductName"] = metadata.productName();
    parameters["ObProductVersion"] = metadata.productVersion();
    parameters["ObTargetOS"] = metadata.targetOS();
    parameters["ObBuildDateTime"] = metadata.buildDateTime();
    parameters["BreakpadVersion"] = "1338";
    parameters["ObStartTime"] = formatUtcTime(metadata.startTime());
    parameters["ObStopTime"] = formatUtcTime(metadata.stopTime());
    setFromEnvironment(parameters, "OB_SESSION_ID", "ObSessionID");
    for (const char *variable : {"BUILD_ID", "BUILD_NUMBER", "BUILD_TAG", "BUILD_URL", "JOB_NAME", "JOB_URL"})
        setFromEnvironment(parameters, variable, variable);
    // Fields come after the build variables, so a field named "BUILD_ID" replaces the variable's
    // value, and the non-interactive text below replaces a field of its name.
    for (const auto &field : metadata.fieldMetaData())
        parameters[field.first] = field.second;
    setFromEnvironment(parameters, "OB_BREAKPAD_NONINTERACTIVE_METADATA", "ObNonInteractiveInfo");

    HttpUpload::Files files;
    for (const auto &file : metadata.fileMetaData()) {
        if (!file.second.empty())
            files[file.first] = file.second;
    }

    OBERLINE_LOG(Log::Message, "Uploading crash report to " << address);
    std::string body;
    int status = 0;
    HttpUpload::sendRequest(address, parameters, minidumpPath, "minidump-file", files, 0, &body, &status);

    MinidumpUploadResult result;
    result.responseCode = status;
    OBERLINE_LOG(Log::Message, "Response code: " << status);
    OBERLINE_LOG(Log::Message, "Response body: '" << body << "'");

    // Stays false for an empty body, so a request without a reply ends as a failure below.
    bool parsed = false;
    QVariant reply;
    if (!body.empty())
        reply = Json::parse(QString::fromStdString(body), parsed);
    if (!parsed) {
        OBERLINE_LOG(Log::Message, "Failed to parse the response as valid JSON.");
        result.success = false;
        return result;
    }
    // Valid JSON that is not an object gives an empty map and so takes the branch without
    // "errors".
    const QVariantMap map = reply.toMap();
    const auto errors = map.constFind(QStringLiteral("errors"));
    if (errors == map.constEnd()) {
        OBERLINE_LOG(Log::Message, "Invalid JSON response - no top-level \"errors\" list.");
        result.success = false;
        return result;
    }
    // success begins as true and each listed error clears it; an empty list leaves the verdict to
    // the status check below.
    for (const QVariant &error : errors->toList()) {
        const std::string text = error.toString().toStdString();
        OBERLINE_LOG(Log::Message, "Minidump upload failed: " << text);
        result.success = false;
        result.errors.push_back(text);
    }
    // A service that fails with an error status has not taken the report,
    // whatever its body says.
    if (status < 200 || status > 299) {
        OBERLINE_LOG(Log::Message, "Minidump upload failed with HTTP status " << status << ".");
        result.success = false;
    }
    // The reply file is written for a success alone, after both checks.
    if (result.success)
        writeReplyLog(body);
    return result;
}

} // namespace Breakpad
} // namespace Oberline
