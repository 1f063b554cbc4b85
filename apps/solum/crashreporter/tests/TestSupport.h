#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class QThread;
class QFileDialog;
class QWidget;

// Readable values in failure messages.
void PrintTo(const QVariant &value, std::ostream *stream);

namespace CrashReporterTest {

QString fixturePath(const QString &name);
QString outputPath(const QString &name);

// A folder below which a second user can reach what the test makes: the
// temporary folder when every folder down to it lets others pass (a run's
// own "mktemp -d" folder does not), otherwise the first of /tmp and /var/tmp
// that does. Empty, with *reason saying why, when there is none.
QString folderReachableByOthers(QString *reason);

// Sets or unsets an environment variable for one scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::optional<std::string> &value);
    ~ScopedEnvironment();

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// The reporter's settings in a folder of their own for one scope.
class IsolatedSettings
{
public:
    IsolatedSettings();
    ~IsolatedSettings();
    void set(const QString &key, const QVariant &value);

private:
    QTemporaryDir m_folder;
};

// Collects the log at Verbose for one scope.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    std::string text() const { return m_stream.str(); }
    int count(const std::string &line) const;

private:
    std::ostringstream m_stream;
    int m_previousLevel;
};

struct TestReply
{
    enum Mode
    {
        Normal,
        Hang, // never answers
        ShortBody // announces more bytes than it sends, then closes
    };
    int status = 200;
    QByteArray body = "{\"errors\":[]}";
    Mode mode = Normal;
};

struct TestPart
{
    QByteArray name;
    QByteArray fileName;
    bool hasFileName = false;
    QByteArray contentType;
    QByteArray data;
};

struct TestRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    QByteArray boundary() const;
    // The parts in the order they arrived; empty when the body is malformed.
    std::vector<TestPart> parts() const;
};

// An HTTPS server on 127.0.0.1 with the fixture certificate, on a thread of
// its own so that blocking uploads on the test's thread reach it.
class TestHttpsServer
{
public:
    TestHttpsServer();
    ~TestHttpsServer();

    quint16 port() const { return m_port; }
    QString url(const QString &path = QStringLiteral("/submit")) const;
    // Replies in order; when they run out, the last one repeats.
    void setReplies(const QList<TestReply> &replies);
    std::vector<TestRequest> requests() const;

private:
    class Worker;
    std::unique_ptr<QThread> m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 on which nothing listens.
quint16 closedPort();

// Answers the next modal window: records it and lets `handle` close it.
class ModalHandler
{
public:
    // `handle` answers true when it took care of the window (other modal windows, such
    // as a progress dialog, are left alone).
    using Handler = std::function<bool(QWidget *modal)>;
    explicit ModalHandler(Handler handle);
    ~ModalHandler();
    int handled() const { return m_handled; }

private:
    class Poller;
    Poller *m_poller;
    int m_handled = 0;
};

// Accepts a file dialog with the given path typed in.
void chooseInFileDialog(QFileDialog *dialog, const QString &path);

// Runs events until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 20000);

} // namespace CrashReporterTest
