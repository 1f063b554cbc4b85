/*
 * Gives the crash reporter's tests their surroundings: file paths, scoped changes to process-wide
 * state, a scripted HTTPS server and helpers that drive modal windows. The scoped classes act in
 * their constructors and undo or redirect in their destructors, so their lifetimes decide what the
 * code under test sees. TestHttpsServer is a front on the test's thread; its Worker lives on a
 * second thread, and the two share the reply queue and the recorded requests under one mutex. A
 * recorded request keeps its raw body, which parts() splits when a test asks. ModalHandler and
 * waitUntil depend on events being run on the test's thread.
 */
#include "TestSupport.h"

#include "breakpad/Json.h"
#include "breakpad/Log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <iostream>

#include <sys/stat.h>

void CrashReporterTest::chooseInFileDialog(QFileDialog *dialog, const QString &path)
{
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(path);
    else
        dialog->selectFile(path);
    // accept() is protected in QFileDialog, but it is a slot, so it can be invoked by name.
    QMetaObject::invokeMethod(dialog, "accept");
}

// Stays in the global namespace, where QVariant is declared, because the test framework finds
// PrintTo by argument-dependent lookup.
void PrintTo(const QVariant &value, std::ostream *stream)
{
    bool written = false;
    const QByteArray text = Oberline::Breakpad::Json::serialize(value, written);
    *stream << (value.typeName() ? value.typeName() : "invalid") << " "
            << (written ? text.constData() : "(not writable)");
}

namespace CrashReporterTest {

QString fixturePath(const QString &name)
{
    return QStringLiteral(CRASHREPORTER_TEST_FIXTURES "/") + name;
}

namespace {

// The folder that stops another user on the way down to `path`, or empty.
QString closedFolderOnTheWay(const QString &path)
{
    // Resolves symbolic links, so that the walk checks the real folders; the result is empty when
    // the path does not exist, and the path itself is then reported.
    QString folder = QDir(path).canonicalPath();
    if (folder.isEmpty())
        return path;
    for (;;) {
        struct stat status;
        // On a folder, the execute bit for others is the right to pass through: mode 1777 passes,
        // 0700 does not. A folder that cannot be examined counts as closed.
        if (stat(QFile::encodeName(folder).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return folder;
        // The root is checked like the others before the walk ends here; its parent is itself, so
        // the loop would not end otherwise.
        if (folder == QLatin1String("/"))
            return QString();
        folder = QFileInfo(folder).path();
    }
}

} // namespace

QString folderReachableByOthers(QString *reason)
{
    QStringList refused;
    for (const QString &candidate : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        const QString closed = closedFolderOnTheWay(candidate);
        if (closed.isEmpty())
            return candidate;
        refused << QStringLiteral("%1 (other users cannot pass %2)").arg(candidate, closed);
    }
    if (reason)
        *reason
            = QStringLiteral("no temporary folder that a second user can reach: ") + refused.join(QLatin1String(", "));
    return QString();
}

QString outputPath(const QString &name)
{
    return QStringLiteral(CRASHREPORTER_TEST_OUTPUT "/") + name;
}

ScopedEnvironment::ScopedEnvironment(const char *name, const std::optional<std::string> &value)
    : m_name(name)
{
    // The value is copied, since setenv below may invalidate the pointer. A variable that was
    // unset leaves m_previous without a value, which the destructor tells apart from an empty
    // string.
    if (const char *previous = std::getenv(name))
        m_previous = previous;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

IsolatedSettings::IsolatedSettings()
{
    // Applies to QSettings objects created from now on; those that exist already keep their file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
}

IsolatedSettings::~IsolatedSettings()
{
    // QSettings has no way to ask for the earlier path, so it is not restored. Later objects are
    // sent below a folder that goes away with m_folder, and not to the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path() + QStringLiteral("/unused"));
}

void IsolatedSettings::set(const QString &key, const QVariant &value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Oberline"),
                    QStringLiteral("CrashReporterHueloom"));
    store.setValue(key, value);
    store.sync();
}

CapturedLog::CapturedLog()
    : m_previousLevel(Oberline::Log::level())
{
    Oberline::Log::setLevel(Oberline::Log::Verbose, false);
    Oberline::Log::setStream(m_stream);
}

CapturedLog::~CapturedLog()
{
    // Runs before m_stream is destroyed, so the log never holds a dead stream. It goes to
    // std::cerr, not to whatever stream was set before, so one capture inside another would end
    // both.
    Oberline::Log::setStream(std::cerr);
    Oberline::Log::setLevel(m_previousLevel, false);
}

// Counts matches that do not overlap, anywhere in the text and not just as whole lines: "aa" is
// found twice in "aaaa". The search moves on by the length of `line`, which must not be empty.
int CapturedLog::count(const std::string &line) const
{
    const std::string all = text();
    int found = 0;
    for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + line.size()))
        ++found;
    return found;
}

QByteArray TestRequest::boundary() const
{
    const QByteArray type = headers.value("content-type");
    const int at = type.indexOf("boundary=");
    // Skips the 9 characters of "boundary=" and takes all the rest, so the boundary must be the
    // last parameter and stand without quotes.
    return at < 0 ? QByteArray() : type.mid(at + 9);
}

std::vector<TestPart> TestRequest::parts() const
{
    std::vector<TestPart> parts;
    const QByteArray delimiter = "--" + boundary();
    if (boundary().isEmpty() || !body.startsWith(delimiter + "\r\n"))
        return {};
    int position = delimiter.size() + 2;
    // At the start of each round, position is at the first header byte of a part.
    for (;;) {
        const int headerEnd = body.indexOf("\r\n\r\n", position);
        if (headerEnd < 0)
            return {};
        TestPart part;
        for (const QByteArray &line : body.mid(position, headerEnd - position).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.startsWith("Content-Disposition: form-data; name=\"")) {
                const int nameStart = header.indexOf('"') + 1;
                const int nameEnd = header.indexOf('"', nameStart);
                part.name = header.mid(nameStart, nameEnd - nameStart);
                // The name ends at the last quote of the line, so quotes inside it are kept.
                // hasFileName tells an empty file name from a missing one.
                const int file = header.indexOf("; filename=\"", nameEnd);
                if (file >= 0) {
                    part.hasFileName = true;
                    const int fileStart = file + 12;
                    part.fileName = header.mid(fileStart, header.lastIndexOf('"') - fileStart);
                }
            } else if (header.startsWith("Content-Type: ")) {
                part.contentType = header.mid(14);
            }
        }
        const int dataStart = headerEnd + 4;
        // Line breaks within the data are kept, as only one followed by the delimiter ends it. For
        // an empty part the match is at dataStart itself.
        const int next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return {};
        part.data = body.mid(dataStart, next - dataStart);
        parts.push_back(part);
        // With boundary "b" the delimiter has 3 bytes, so a match at 50 continues at 55. There,
        // "--" and a line break must end the body exactly, or a line break alone must open another
        // part.
        position = next + 2 + delimiter.size();
        if (body.mid(position, 4) == "--\r\n" && position + 4 == body.size())
            return parts;
        if (body.mid(position, 2) != "\r\n")
            return {};
        position += 2;
    }
}

class TestHttpsServer::Worker : public QTcpServer
{
public:
    // Guards replies and requests; the buffers below are used on the worker's thread alone and
    // need no lock.
    mutable QMutex mutex;
    QList<TestReply> replies;
    std::vector<TestRequest> requests;

    Worker()
    {
        QFile certificate(fixturePath(QStringLiteral("server.pem")));
        certificate.open(QIODevice::ReadOnly);
        m_certificate = QSslCertificate(&certificate, QSsl::Pem);
        QFile key(fixturePath(QStringLiteral("server.key")));
        key.open(QIODevice::ReadOnly);
        m_key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        QObject::connect(socket, &QSslSocket::readyRead, this, [this, socket] { onData(socket); });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // The handshake presents the certificate and key, so both are set before it starts.
        socket->startServerEncryption();
    }

private:
    void onData(QSslSocket *socket)
    {
        // A request may arrive in several pieces, so bytes collect per socket until the whole of
        // it is there.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        TestRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing length counts as 0, so such a request is complete at the end of its headers.
        // With headerEnd at 120 and a length of 300, 424 bytes are needed.
        const int length = request.headers.value("content-length").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);

        TestReply reply;
        {
            // The request is recorded before its answer is sent, so a client that has its answer
            // finds the request in requests(). Replies A and B serve three requests as A, B, B; an
            // empty list leaves the default reply.
            QMutexLocker lock(&mutex);
            requests.push_back(request);
            if (!replies.isEmpty())
                reply = replies.size() > 1 ? replies.takeFirst() : replies.first();
        }
        // The socket stays open, so the client waits until it gives up by itself.
        if (reply.mode == TestReply::Hang)
            return;
        // The default body has 13 bytes; ShortBody announces 23 for it.
        const int announced = reply.body.size() + (reply.mode == TestReply::ShortBody ? 10 : 0);
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " Test\r\n"
                            + "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
                            + QByteArray::number(announced) + "\r\n\r\n" + reply.body;
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QSslSocket *, QByteArray> m_buffers;
};

TestHttpsServer::TestHttpsServer()
    : m_thread(new QThread)
{
    m_thread->start();
    m_worker = new Worker;
    m_worker->moveToThread(m_thread.get());
    // Listening must start on the thread that owns the server. The call blocks until that thread's
    // event loop has run it, so m_port is set when the constructor returns.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_worker->listen(QHostAddress::LocalHost, 0);
            m_port = m_worker->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

TestHttpsServer::~TestHttpsServer()
{
    // The worker and its sockets are deleted on their own thread, which must still run its event
    // loop for this; only then may it quit.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString TestHttpsServer::url(const QString &path) const
{
    // The path goes in last, so an escape such as %20 in it is not taken for a place marker.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void TestHttpsServer::setReplies(const QList<TestReply> &replies)
{
    QMutexLocker lock(&m_worker->mutex);
    m_worker->replies = replies;
}

std::vector<TestRequest> TestHttpsServer::requests() const
{
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->requests;
}

quint16 closedPort()
{
    // Binding to port 0 lets the system pick a free port; closing releases it, so the number holds
    // until another program takes it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A timer also fires inside the nested event loop of a dialog's exec(), which blocks the test's
// own code.
class ModalHandler::Poller : public QTimer
{
public:
    Poller(ModalHandler *owner, Handler handle)
        : m_owner(owner)
        , m_handle(std::move(handle))
    {
        setInterval(20);
        connect(this, &QTimer::timeout, this, &Poller::poll);
        start();
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A window that is still open after its handler ran is handled again.
        if (!modal || !modal->isVisible())
            return;
        // Counts the calls that answered true, so one window can count more than once.
        if (m_handle(modal))
            ++m_owner->m_handled;
    }

    ModalHandler *m_owner;
    Handler m_handle;
};

ModalHandler::ModalHandler(Handler handle)
    : m_poller(new Poller(this, std::move(handle)))
{
}

ModalHandler::~ModalHandler()
{
    delete m_poller;
}

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // Checked after the condition, so one that already holds succeeds even with a limit of 0.
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace CrashReporterTest
