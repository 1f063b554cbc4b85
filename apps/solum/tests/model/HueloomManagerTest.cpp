/*
 * Checks the version numbers that the HueloomManager singleton reports and how it asks a web
 * address for the latest one. The request tests start a VersionServer with a fixed reply, put its
 * address in ObProductVerUrl and read the latest version. The server lives on the test's own
 * thread, so it can answer only while the manager's call lets events run there. The fixture
 * destroys the singleton after a test and unsets the variable, so that no address carries over.
 */
#include "model/base/HueloomManager.h"
#include "model/base/Version.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

using Hueloom::HueloomManager;

// A one-route HTTP server on 127.0.0.1: answers every request with the given
// status and body, or never answers at all.
class VersionServer
{
public:
    // With answer false the connection is still accepted and the request read, but nothing is
    // written back.
    VersionServer(QByteArray status, QByteArray body, bool answer = true)
        : m_status(std::move(status))
        , m_body(std::move(body))
        , m_answer(answer)
    {
        // Port 0 lets the system choose a free port, so url() is usable only once this call has
        // succeeded; isListening() tells whether it did.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this]() {
            // One signal may stand for several waiting connections, so they are taken until null
            // comes back.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    m_request += socket->readAll();
                    // A request can arrive in pieces. The blank line ends its headers, and a GET
                    // has no body to wait for.
                    if (!m_answer || !m_request.contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    // The length is that of the byte array, so a body with a zero byte goes out
                    // whole: the six bytes of the "4.5" row are announced as 6.
                    socket->write("HTTP/1.1 " + m_status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    // Closes only after the pending bytes are written, so the reply is not cut
                    // short.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + "/version"; }
    int requests() const { return m_requests; }
    const QByteArray &request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_status;
    QByteArray m_body;
    bool m_answer;
    QByteArray m_request;
    int m_requests = 0;
};

class HueloomManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { HueloomManager::CreateSingleton(); }
    void TearDown() override
    {
        HueloomManager::DestroySingleton();
        qunsetenv("ObProductVerUrl");
    }

    static QList<int> latest() { return HueloomManager::Instance().latestVersion(); }
};

TEST_F(HueloomManagerTest, CurrentVersionAndBuildAreTheLibraryConstants)
{
    HueloomManager &manager = HueloomManager::Instance();
    EXPECT_EQ(manager.currentVersion(), (QList<int>{2, 2, 3}));
    EXPECT_EQ(manager.currentBuild(), 159);
    // Read by name as well, which fails if the property is not declared or has another type.
    EXPECT_EQ(manager.property(QStringLiteral("currentVersion")).value<QList<int>>(), (QList<int>{2, 2, 3}));
    EXPECT_EQ(manager.property(QStringLiteral("currentBuild")).toInt(), 159);
    // Ten characters of date, the T at index 10 and eight of time make 19.
    EXPECT_EQ(QString::fromLatin1(Hueloom::kVersionBuildDateTime).size(), 19);
    EXPECT_EQ(Hueloom::kVersionBuildDateTime[10], 'T');
}

TEST_F(HueloomManagerTest, RepliesParseIntoThreeNumbers)
{
    struct Case
    {
        QByteArray body;
        QList<int> expected;
    };
    // A leading separator leaves the first number empty, hence 0 for "v2.3"; a missing last number
    // is 0 too. The literal with the leading zero byte is split because "\01" would be read as one
    // octal escape. In the last row "1.2." and 124 zeros fill exactly 128 bytes.
    const Case cases[] = {
        {"2.2.3\n", {2, 2, 3}},
        {"2.2v4", {2, 2, 4}},
        {"3V0V1", {3, 0, 1}},
        {"2.3", {2, 3, 0}},
        {"v2.3", {0, 2, 3}},
        {"  10.20.30  \r\n", {10, 20, 30}},
        // A zero byte ends the text (the literal needs its length to keep it).
        {QByteArray("4.5\0.6", 6), {4, 5, 0}},
        {QByteArray("\0"
                    "1.2.3",
                    6),
         {0, 0, 0}},
        {"<html>not a version</html>", {0, 0, 0}},
        {"", {0, 0, 0}},
        // Only the first 128 bytes count: the trailing 77 is cut away.
        {"1.2." + QByteArray(124, '0') + "77", {1, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        VersionServer server("200 OK", c.body);
        ASSERT_TRUE(server.isListening());
        // The singleton exists already, so this works only because the variable is read at the
        // time of the request.
        qputenv("ObProductVerUrl", server.url());
        EXPECT_EQ(latest(), c.expected);
        EXPECT_EQ(server.requests(), 1);
        EXPECT_TRUE(server.request().startsWith("GET /version HTTP/1.1\r\n"));
    }
}

TEST_F(HueloomManagerTest, LatestVersionPropertyAsksTheService)
{
    VersionServer server("200 OK", "2.4.0");
    qputenv("ObProductVerUrl", server.url());
    EXPECT_EQ(HueloomManager::Instance().property(QStringLiteral("latestVersion")).value<QList<int>>(),
              (QList<int>{2, 4, 0}));
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(HueloomManagerTest, FailedRequestsGiveAnEmptyList)
{
    {
        // The body is a good version, so only the status can make the list empty. Text that does
        // not parse gives three zeros instead.
        VersionServer server("404 Not Found", "2.2.3");
        qputenv("ObProductVerUrl", server.url());
        EXPECT_TRUE(latest().isEmpty());
    }
    {
        VersionServer server("500 Internal Server Error", "1.0.0");
        qputenv("ObProductVerUrl", server.url());
        EXPECT_TRUE(latest().isEmpty());
    }
    // Set but empty: no address at all.
    qputenv("ObProductVerUrl", QByteArray());
    EXPECT_TRUE(latest().isEmpty());

    // Nothing listens on a port just given back.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    qputenv("ObProductVerUrl", "http://127.0.0.1:" + QByteArray::number(port) + "/");
    EXPECT_TRUE(latest().isEmpty());
}

TEST_F(HueloomManagerTest, SilentServerGivesAnEmptyListWithinTheTimeOut)
{
    VersionServer server("200 OK", "2.2.3", false);
    qputenv("ObProductVerUrl", server.url());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(latest().isEmpty());
    EXPECT_LT(clock.elapsed(), HueloomManager::kLatestVersionTimeoutMs + 3000);
    // The lower bound shows that the call really waited and did not fail at once.
    EXPECT_GE(clock.elapsed(), HueloomManager::kLatestVersionTimeoutMs - 500);
}

TEST(HueloomManagerParseTest, DefaultAddressIsUsedWithoutTheVariable)
{
    // The built-in host cannot resolve, so the check fails rather than
    // reaching anyone; what matters is that it returns.
    qunsetenv("ObProductVerUrl");
    HueloomManager::CreateSingleton();
    EXPECT_TRUE(HueloomManager::Instance().latestVersion().isEmpty());
    HueloomManager::DestroySingleton();
}

} // namespace
