/*
 * Uploads small fake dumps to a local HTTPS server and checks both sides: the multipart request
 * that arrived and the result and log the uploader produced. The fixture points the uploader at
 * the server through environment variables and clears others that would change the request. Tests
 * either make a single attempt or go through the retrying call, which gives up after three. Canned
 * replies steer success and failure, and the server's request list shows how many attempts reached
 * it. Time formatting and settings defaults are checked without the server.
 */
#include "TestSupport.h"

#include "breakpad/FileContents.h"
#include "breakpad/HttpUpload.h"
#include "breakpad/MinidumpUpload.h"
#include "breakpad/ReporterSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace CrashReporterTest;
using namespace Oberline::Breakpad;

namespace {

// The length is passed explicitly because the zero bytes would end a C string early. Line breaks,
// dashes and bytes beyond ASCII show that the dump is sent unchanged and that boundary-like text
// inside it does no harm.
const QByteArray kDumpBytes("MDMP\x93\xa7\0\0\r\n--not a boundary\r\n\xff", 30);

// A build machine may have these set, and the uploader turns such variables into parts or changes
// its behaviour, so the fixture unsets them all.
const char *const kEnvironmentFields[] = {"OB_SESSION_ID",
                                          "OB_BREAKPAD_NONINTERACTIVE_METADATA",
                                          "OB_BREAKPAD_PATH_TO_MINIDUMP_LOG_FILE",
                                          "BUILD_ID",
                                          "BUILD_NUMBER",
                                          "BUILD_TAG",
                                          "BUILD_URL",
                                          "JOB_NAME",
                                          "JOB_URL"};

std::vector<QByteArray> partNames(const TestRequest &request)
{
    std::vector<QByteArray> names;
    for (const TestPart &part : request.parts())
        names.push_back(part.name);
    return names;
}

// The result points into the caller's vector, so that vector must be a living local, not the
// temporary from parts(). It is nullptr when no part has the name.
const TestPart *findPart(const std::vector<TestPart> &parts, const QByteArray &name)
{
    for (const TestPart &part : parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

class MinidumpUploadTest : public ::testing::Test
{
protected:
    // The server has to be running before its URL can go into the address variable, which works
    // because m_server is declared ahead of m_address. The CA variable makes the client accept the
    // server's test certificate.
    MinidumpUploadTest()
        : m_caBundle("CURL_CA_BUNDLE", fixturePath("ca.pem").toStdString())
        , m_address("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", m_server.url().toStdString())
    {
        for (const char *name : kEnvironmentFields)
            m_cleared.emplace_back(new ScopedEnvironment(name, std::nullopt));
        // Keeps the test with a hanging reply short.
        m_settings.set("upload/timeoutSeconds", 2);
        m_dumpPath = writeFile("8d2c6a4e-3f0b-4c1d-9e8a-7b6c5d4e3f2a.dmp", kDumpBytes);
    }

    // Returns the full path as a std::string, the form the upload functions and file items take.
    std::string writeFile(const QString &name, const QByteArray &contents)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return path.toStdString();
    }

    MinidumpMetaData metadata() const
    {
        MinidumpMetaData data("Hueloom", "2.2v3", "Linux", "2017-04-24T22:50:12");
        return data;
    }

    // Members are built in this order and destroyed in reverse, so the settings are isolated
    // before the server starts and remain so until it is gone.
    IsolatedSettings m_settings;
    TestHttpsServer m_server;
    ScopedEnvironment m_caBundle;
    ScopedEnvironment m_address;
    std::vector<std::unique_ptr<ScopedEnvironment>> m_cleared;
    QTemporaryDir m_folder;
    std::string m_dumpPath;
};

} // namespace

TEST_F(MinidumpUploadTest, PartsArriveInKeyOrderWithTheDumpAndFilesBehind)
{
    MinidumpMetaData data = metadata();
    data.setFieldMetaDataItem("Zeta", "last field");
    data.setFieldMetaDataItem("Email", "\xc3\xa9t\xc3\xa9@example.invalid");
    // Competes with the environment variable of the same name set below; the form's value is the
    // one expected in the request.
    data.setFieldMetaDataItem("BUILD_TAG", "from the form");
    data.setFileMetaDataItem("AttachedScript", writeFile("script.py", "print('x')\r\n"));
    // A file item without a path produces no part, which is why "Unset" is missing from the
    // expected order.
    data.setFileMetaDataItem("Unset", "");
    ScopedEnvironment session("OB_SESSION_ID", std::string("session-7"));
    ScopedEnvironment tag("BUILD_TAG", std::string("from the environment"));
    ScopedEnvironment job("JOB_NAME", std::string("nightly"));

    const MinidumpUploadResult result = uploadMinidump(m_dumpPath, data);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.responseCode, 200);
    EXPECT_TRUE(result.errors.empty());

    const std::vector<TestRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestRequest &request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/submit");
    EXPECT_EQ(request.headers.value("user-agent"), "Breakpad/1.0 (Linux)");
    // 27 dashes and 16 upper-case hex digits, 43 characters in all.
    EXPECT_TRUE(QRegularExpression("^-{27}[0-9A-F]{16}$").match(QString::fromLatin1(request.boundary())).hasMatch())
        << request.boundary().constData();
    EXPECT_TRUE(request.headers.value("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_FALSE(request.headers.contains("cookie"));

    // Fields are sorted by byte value, so upper case goes before lower case and "BUILD_TAG"
    // precedes "BreakpadVersion". The dump follows the fields, and attachments come last.
    const std::vector<QByteArray> expectedOrder
        = {"BUILD_TAG",        "BreakpadVersion", "Email",       "JOB_NAME",   "ObBuildDateTime", "ObProductName",
           "ObProductVersion", "ObSessionID",     "ObStartTime", "ObStopTime", "ObTargetOS",      "Zeta",
           "minidump-file",    "AttachedScript"};
    EXPECT_EQ(partNames(request), expectedOrder);

    const std::vector<TestPart> parts = request.parts();
    // The marker text makes an absent part fail visibly instead of passing for one with empty
    // data.
    const auto value = [&parts](const char *name) {
        const TestPart *part = findPart(parts, name);
        return part ? part->data : QByteArray("<missing>");
    };
    EXPECT_EQ(value("BreakpadVersion"), "1338");
    EXPECT_EQ(value("BUILD_TAG"), "from the form");
    EXPECT_EQ(value("JOB_NAME"), "nightly");
    EXPECT_EQ(value("ObSessionID"), "session-7");
    EXPECT_EQ(value("Email"), "\xc3\xa9t\xc3\xa9@example.invalid");
    EXPECT_EQ(value("ObProductName"), "Hueloom");
    EXPECT_EQ(value("ObTargetOS"), "Linux");
    // The same object is asked after the upload, so the times sent must match what it still holds.
    EXPECT_EQ(value("ObStartTime").toStdString(), formatUtcTime(data.startTime()));
    EXPECT_EQ(value("ObStopTime").toStdString(), formatUtcTime(data.stopTime()));

    const TestPart *dump = findPart(parts, "minidump-file");
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ(dump->fileName, "8d2c6a4e-3f0b-4c1d-9e8a-7b6c5d4e3f2a.dmp");
    EXPECT_EQ(dump->contentType, "application/octet-stream");
    EXPECT_EQ(dump->data, kDumpBytes);
    const TestPart *script = findPart(parts, "AttachedScript");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->fileName, "script.py");
    EXPECT_EQ(script->data, "print('x')\r\n");
    // A file name belongs on the two file parts only; a plain field carrying one would be taken
    // for a file by the receiver.
    for (const TestPart &part : parts)
        EXPECT_EQ(part.hasFileName, part.name == "minidump-file" || part.name == "AttachedScript")
            << part.name.constData();
}

TEST_F(MinidumpUploadTest, FileNameSentIsTheEscapedBaseName)
{
    // A raw quote or line break would cut the header that carries the file name.
    const std::string path = writeFile("odd \"name\"\nhere.dmp", kDumpBytes);
    ASSERT_TRUE(uploadMinidumpOnce(path, metadata()).success);
    const std::vector<TestRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<TestPart> parts = requests[0].parts();
    const TestPart *dump = findPart(parts, "minidump-file");
    ASSERT_NE(dump, nullptr);
    // The quotes become %22 and the line break %0A, while spaces stay.
    EXPECT_EQ(dump->fileName, "odd %22name%22%0Ahere.dmp");
    // The local folder must not appear anywhere in the request, only the base name.
    EXPECT_EQ(requests[0].body.indexOf(m_folder.path().toUtf8()), -1);
}

TEST_F(MinidumpUploadTest, FailuresAreNeverReportedAsSuccess)
{
    struct Row
    {
        const char *name;
        QList<TestReply> replies;
        QString address; // empty: the test server
        bool caTrusted;
        int expectedCode;
        int expectedRequests;
        const char *expectedLog;
    };
    // Connection-level failures leave no usable reply text, so they surface under the same message
    // as a reply that is not JSON.
    const char *const parseFailure = "Failed to parse the response as valid JSON.";
    const char *const noErrors = "Invalid JSON response - no top-level \"errors\" list.";
    const QString refused = QStringLiteral("https://127.0.0.1:%1/submit").arg(closedPort());
    // A status of 500 or 404 fails even when the reply holds an empty errors list, and status 200
    // fails without such a list. The code is 0 when no status came back: the timed-out row has
    // code 0 although its request arrived. Rows with 0 requests are stopped before the server sees
    // any: by the refused connection, the certificate check, or an unsuitable address.
    const Row rows[] = {
        {"server error with an empty errors list",
         {{500, "{\"errors\":[]}", TestReply::Normal}},
         {},
         true,
         500,
         1,
         "Minidump upload failed with HTTP status 500."},
        {"not found with an empty errors list",
         {{404, "{\"errors\":[]}", TestReply::Normal}},
         {},
         true,
         404,
         1,
         "Minidump upload failed with HTTP status 404."},
        {"time-out", {{200, "", TestReply::Hang}}, {}, true, 0, 1, parseFailure},
        {"refused connection", {}, refused, true, 0, 0, parseFailure},
        {"reply that is not JSON", {{200, "thanks", TestReply::Normal}}, {}, true, 200, 1, parseFailure},
        {"reply cut short", {{200, "{\"errors\":[]}", TestReply::ShortBody}}, {}, true, 200, 1, parseFailure},
        {"reply without an errors list", {{200, "{\"status\":\"ok\"}", TestReply::Normal}}, {}, true, 200, 1, noErrors},
        {"reply that is a list", {{200, "[]", TestReply::Normal}}, {}, true, 200, 1, noErrors},
        {"untrusted certificate", {}, {}, false, 0, 0, parseFailure},
        {"plain http", {}, QStringLiteral("http://127.0.0.1:%1/submit"), true, 0, 0, parseFailure},
        {"another scheme", {}, QStringLiteral("ftp://127.0.0.1:%1/submit"), true, 0, 0, parseFailure},
        {"empty address", {}, QStringLiteral(""), true, 0, 0, parseFailure},
    };
    // The server's list keeps growing over the rows, so each row is judged by the difference.
    int previousRequests = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_server.setReplies(row.replies);
        // Null, not merely empty, selects the test server. The "empty address" row holds a
        // non-null empty string and is passed on as it is. Addresses that still contain %1 get the
        // server's port, while the refused one already carries a closed port.
        const QString address = row.address.isNull()         ? m_server.url()
                                : row.address.contains("%1") ? row.address.arg(m_server.port())
                                                             : row.address;
        ScopedEnvironment target("OB_BREAKPAD_UPLOAD_MINIDUMP_TO", address.toStdString());
        // Without the variable the client has no reason to trust the test certificate.
        ScopedEnvironment trust("CURL_CA_BUNDLE", row.caTrusted
                                                      ? std::optional<std::string>(fixturePath("ca.pem").toStdString())
                                                      : std::nullopt);
        // Created anew for each row, so the expected message must occur once within that row.
        CapturedLog log;
        const MinidumpUploadResult result = uploadMinidumpOnce(m_dumpPath, metadata());
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.responseCode, row.expectedCode);
        EXPECT_TRUE(result.errors.empty());
        EXPECT_EQ(log.count(row.expectedLog), 1) << log.text();
        const int requests = static_cast<int>(m_server.requests().size());
        EXPECT_EQ(requests - previousRequests, row.expectedRequests);
        previousRequests = requests;
    }
}

TEST_F(MinidumpUploadTest, ServiceErrorsFailAllThreeAttemptsInReplyOrder)
{
    // A single reply serves all three attempts. Status 200 does not help, because a non-empty
    // errors list means the service refused the dump.
    m_server.setReplies({{200, "{\"errors\":[\"quota exceeded\", \"bad product\"]}", TestReply::Normal}});
    CapturedLog log;
    const MinidumpUploadResult result = uploadMinidump(m_dumpPath, metadata());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.responseCode, 200);
    // Two entries, not six: errors are not added up over the attempts, and they keep the order of
    // the reply.
    EXPECT_EQ(result.errors, (std::vector<std::string>{"quota exceeded", "bad product"}));
    EXPECT_EQ(m_server.requests().size(), 3u);
    EXPECT_EQ(log.count("Minidump upload attempt #3:"), 1);
    EXPECT_EQ(log.count("Minidump upload failed: quota exceeded"), 3);
    EXPECT_EQ(log.count("was successful"), 0);
}

TEST_F(MinidumpUploadTest, MissingErrorsListIsLoggedOnEachAttempt)
{
    // Valid JSON, but an absent list is not taken as an empty one; it counts as a failure and is
    // retried.
    m_server.setReplies({{200, "{}", TestReply::Normal}});
    CapturedLog log;
    const MinidumpUploadResult result = uploadMinidump(m_dumpPath, metadata());
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(log.count("Invalid JSON response - no top-level \"errors\" list."), 3);
}

TEST_F(MinidumpUploadTest, LaterAttemptMaySucceedAndOnlyThenTheReplyIsLogged)
{
    const QString logPath = m_folder.filePath("reply.log");
    ScopedEnvironment replyLog("OB_BREAKPAD_PATH_TO_MINIDUMP_LOG_FILE", logPath.toStdString());
    // The first attempt fails on the status, the second succeeds, and a third must not follow.
    m_server.setReplies({{503, "{\"errors\":[\"busy\"]}", TestReply::Normal},
                         {200, "{\"errors\":[],\"id\":\"r-1\"}", TestReply::Normal}});
    CapturedLog log;
    const MinidumpUploadResult result = uploadMinidump(m_dumpPath, metadata());
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.responseCode, 200);
    EXPECT_EQ(m_server.requests().size(), 2u);
    EXPECT_EQ(log.count("Minidump upload #2 was successful"), 1);
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the accepted reply is in the file, with a line break added; the "busy" reply from the
    // first attempt left no trace.
    EXPECT_EQ(file.readAll(), "{\"errors\":[],\"id\":\"r-1\"}\n");
}

TEST_F(MinidumpUploadTest, EnvironmentFields)
{
    struct Row
    {
        const char *name;
        std::optional<std::string> nonInteractive;
        std::optional<std::string> session;
        QByteArray expectedInfo; // empty: part absent
        bool expectSession;
    };
    // Precedence is the reverse of BUILD_TAG: here the environment variable, when set, replaces
    // the value entered in the form. The session part appears only when its variable is set.
    const Row rows[] = {
        {"field kept without the variable", std::nullopt, std::nullopt, "from the form", false},
        {"variable replaces the field", std::string("batch run 12"), std::string("s-1"), "batch run 12", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment info("OB_BREAKPAD_NONINTERACTIVE_METADATA", row.nonInteractive);
        ScopedEnvironment session("OB_SESSION_ID", row.session);
        MinidumpMetaData data = metadata();
        data.setFieldMetaDataItem("ObNonInteractiveInfo", "from the form");
        // Both rows use the same server, so the new request is found by comparing with the count
        // before it.
        const size_t before = m_server.requests().size();
        ASSERT_TRUE(uploadMinidumpOnce(m_dumpPath, data).success);
        const std::vector<TestRequest> requests = m_server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const std::vector<TestPart> parts = requests.back().parts();
        const TestPart *part = findPart(parts, "ObNonInteractiveInfo");
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->data, row.expectedInfo);
        EXPECT_EQ(findPart(parts, "ObSessionID") != nullptr, row.expectSession);
    }
}

TEST_F(MinidumpUploadTest, UnusableInputSendsNothing)
{
    const std::string folderPath = m_folder.path().toStdString();
    struct Row
    {
        const char *name;
        std::string dump;
        std::string fieldName;
    };
    // The first three rows have no usable dump. The others have a good dump but a field name that
    // is empty or holds a quote, a line break or a non-ASCII character, which the uploader refuses
    // instead of escaping.
    const Row rows[] = {
        {"missing dump", folderPath + "/absent.dmp", "Fine"},
        {"dump is a folder", folderPath, "Fine"},
        {"empty dump path", "", "Fine"},
        {"field name with a quote", m_dumpPath, "bad\"name"},
        {"field name with a line break", m_dumpPath, "bad\nname"},
        {"field name beyond ASCII", m_dumpPath, "n\xc3\xa4me"},
        {"empty field name", m_dumpPath, ""},
    };
    CapturedLog log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MinidumpMetaData data = metadata();
        // The metadata object accepts these names; it is the upload that turns them down.
        data.setFieldMetaDataItem(row.fieldName, "v");
        const MinidumpUploadResult result = uploadMinidumpOnce(row.dump, data);
        EXPECT_FALSE(result.success);
        // Code 0 means that no reply was received, which fits the server having seen no request.
        EXPECT_EQ(result.responseCode, 0);
    }
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(MinidumpUploadTest, UnreadableOrHugeAttachmentsAreReportedAndLeftOut)
{
    const QString huge = m_folder.filePath("huge.bin");
    {
        // The enclosing block closes the file before the uploader opens it.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that must be refused.
        ASSERT_TRUE(file.resize(kMaximumAttachmentBytes + 1)); // sparse: costs no disk
    }
    MinidumpMetaData data = metadata();
    data.setFileMetaDataItem("Absent", m_folder.filePath("absent.txt").toStdString());
    data.setFileMetaDataItem("Huge", huge.toStdString());
    data.setFileMetaDataItem("Kept", writeFile("kept.txt", "kept"));
    CapturedLog log;
    // Attachments that cannot be sent do not fail the upload; the dump and the remaining file
    // still go out.
    ASSERT_TRUE(uploadMinidumpOnce(m_dumpPath, data).success);
    EXPECT_EQ(log.count("absent.txt' cannot be opened; it is left out."), 1) << log.text();
    EXPECT_EQ(log.count("huge.bin' is larger than 256 MiB; it is left out."), 1) << log.text();
    const std::vector<TestRequest> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<QByteArray> names = partNames(requests[0]);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Absent"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Huge"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Kept"), 1);

    // A dump past the limit is not sent at all.
    const MinidumpUploadResult result = uploadMinidumpOnce(huge.toStdString(), metadata());
    EXPECT_FALSE(result.success);
    // Still the one request from the first upload, so the oversized dump was stopped before
    // sending.
    EXPECT_EQ(m_server.requests().size(), 1u);
}

TEST(MinidumpUploadFormat, UtcTimeText)
{
    EXPECT_EQ(formatUtcTime(0), "1970-01-01T00:00:00Z");
    // 17962 whole days make 1551916800 seconds; the remaining 50709 are 14 hours, 5 minutes and 9
    // seconds.
    EXPECT_EQ(formatUtcTime(1551967509), "2019-03-07T14:05:09Z");
    // Larger than 2147483647, so a conversion through a signed 32-bit integer would show up here.
    EXPECT_EQ(formatUtcTime(4102444799), "2099-12-31T23:59:59Z");
}

TEST(ReporterSettings, DefaultsArePlaceholdersAndTimeOutZeroMeansDefault)
{
    // Keeps stored settings from outside the test away, so that the defaults are what is read.
    IsolatedSettings settings;
    EXPECT_EQ(Settings::uploadAddress(), "https://crash-reports.example.invalid/submit");
    EXPECT_TRUE(Settings::supportAddress().endsWith("@example.invalid"));
    EXPECT_EQ(Settings::bundleSignatureBlock(), Settings::builtInSignatureBlock());
    EXPECT_EQ(Settings::builtInSignatureBlock().size(), 2048);

    struct Row
    {
        QVariant stored;
        int expected;
    };
    // Only a positive number counts. An unset value, zero, a negative number and text that is no
    // number all lead to the default.
    const Row rows[] = {{QVariant(), Settings::kDefaultUploadTimeoutSeconds},
                        {0, Settings::kDefaultUploadTimeoutSeconds},
                        {-5, Settings::kDefaultUploadTimeoutSeconds},
                        {"soon", Settings::kDefaultUploadTimeoutSeconds},
                        {7, 7}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored.toString().toStdString());
        settings.set("upload/timeoutSeconds", row.stored);
        EXPECT_EQ(Settings::uploadTimeoutSeconds(), row.expected);
    }
    // A stored address replaces the default that was checked at the top of the test.
    settings.set("upload/address", "https://reports.example.invalid/other");
    EXPECT_EQ(Settings::uploadAddress(), "https://reports.example.invalid/other");
}
