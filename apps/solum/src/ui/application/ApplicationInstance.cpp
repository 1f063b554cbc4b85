/*
 * Keeps one running instance per key in the user's runtime folder and carries paths and focus
 * requests from later starts to it. start() takes an flock on a file in a private folder; the
 * winner binds a Unix socket there and starts a thread that polls, collects fixed-size slots and
 * posts them to the controller as Qt events. A later instance calls send() or wake(), which build
 * such a slot, connect, write it and wait for a one-byte acknowledgement. The lock decides who is
 * first, so it is held until the socket name is gone. Both sides must agree on the slot layout and
 * the folder.
 */
#include "ApplicationInstance.h"

#include "ApplicationController.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QFocusEvent>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Hueloom {
namespace UI {

namespace {

// The listening thread logs as well; a local static is initialised once even if two threads get
// here together.
log4cplus::Logger logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.ApplicationInstance");
    return instance;
}

void logError(const QString &text)
{
    const log4cplus::Logger log = logger();
    if (log.isEnabledFor(log4cplus::ERROR_LOG_LEVEL))
        LOG4CPLUS_ERROR(log, text);
}

QString errnoText(int error)
{
    char buffer[256] = {0};
    // This is the GNU form of strerror_r: it returns the text and may leave buffer untouched, so
    // the returned pointer is the one to use.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

// A local socket's address holds 108 bytes. A socket in a deeper folder is
// reached through the short name /proc gives the folder's descriptor: the
// same private folder, so no one else may connect. The descriptor must stay
// open while the address is bound or connected to.
class SocketAddress
{
public:
    explicit SocketAddress(const QString &path)
    {
        std::memset(&m_address, 0, sizeof m_address);
        m_address.sun_family = AF_UNIX;
        QByteArray bytes = QFile::encodeName(path);
        // The name needs a closing zero, so 107 bytes fit and 108 do not. With folder descriptor
        // 7, a 120-byte path ending in /instance.socket becomes /proc/self/fd/7/instance.socket,
        // which is 31 bytes.
        if (bytes.size() >= int(sizeof m_address.sun_path)) {
            const int slash = bytes.lastIndexOf('/');
            m_folder = ::open(bytes.left(qMax(slash, 1)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folder < 0) {
                m_error = QStringLiteral("Cannot open the folder of %1: %2").arg(path, errnoText(errno));
                return;
            }
            bytes = "/proc/self/fd/" + QByteArray::number(m_folder) + bytes.mid(slash);
            // Equal device and inode numbers prove that the /proc name leads to the folder just
            // opened. Where /proc is not mounted, stat fails and the path is reported as too long.
            struct stat viaProc;
            struct stat folder;
            if (bytes.size() >= int(sizeof m_address.sun_path)
                || ::stat(bytes.left(bytes.lastIndexOf('/')).constData(), &viaProc) != 0
                || ::fstat(m_folder, &folder) != 0 || viaProc.st_ino != folder.st_ino
                || viaProc.st_dev != folder.st_dev) {
                m_error = QStringLiteral("The path %1 is too long for a local socket (%2 bytes at most) and /proc "
                                         "cannot shorten it: set XDG_RUNTIME_DIR to a shorter folder")
                              .arg(path)
                              .arg(sizeof m_address.sun_path - 1);
                return;
            }
        }
        // The memset at the top supplies the zero after the copied name, which is why size() can
        // give the length of the whole structure.
        std::memcpy(m_address.sun_path, bytes.constData(), size_t(bytes.size()));
        m_valid = true;
    }
    ~SocketAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    // A copy would close the same descriptor a second time.
    SocketAddress(const SocketAddress &) = delete;
    SocketAddress &operator=(const SocketAddress &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    const sockaddr *address() const { return reinterpret_cast<const sockaddr *>(&m_address); }
    socklen_t size() const { return sizeof m_address; }

private:
    sockaddr_un m_address;
    int m_folder = -1;
    bool m_valid = false;
    QString m_error;
};

// Loops because read may return less than asked for. End of stream is a failure here, and so is a
// timeout set by setTimeouts(), which shows up as EAGAIN.
bool readAll(int fd, char *data, int length)
{
    int done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

bool writeAll(int fd, const char *data, int length)
{
    int done = 0;
    while (done < length) {
        // Without MSG_NOSIGNAL a peer that has already closed would raise SIGPIPE, which ends the
        // process by default; with it the call fails with EPIPE.
        const ssize_t n = ::send(fd, data + done, size_t(length - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

// Splits the time into whole seconds and microseconds: 2500 gives 2 s and 500000 us. Zero would
// mean no timeout at all, so callers pass a positive value.
void setTimeouts(int fd, int milliseconds)
{
    timeval tv;
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

} // namespace

// ---------------------------------------------------------------------------

ApplicationInstanceThread::ApplicationInstanceThread(ApplicationInstance *owner, int listenFd)
    : m_owner(owner)
    , m_listenFd(listenFd)
{
    setObjectName(QStringLiteral("ApplicationInstance"));
    // poll skips negative descriptors, so without a pipe the thread still works; it then notices
    // m_released when its poll times out, after one second at most.
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0)
        m_stopPipe[0] = m_stopPipe[1] = -1;
}

ApplicationInstanceThread::~ApplicationInstanceThread()
{
    // The thread must have ended before the descriptors are closed: it still polls them, and a
    // closed number could be reused for some other file.
    release();
    wait();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    for (int fd : m_stopPipe)
        if (fd >= 0)
            ::close(fd);
}

void ApplicationInstanceThread::release()
{
    // The flag is set before the byte is written, so a thread woken by the pipe is sure to see it.
    // The exchange lets just the first call write. The byte is never read, since run() returns
    // once it sees the flag.
    if (m_released.exchange(true))
        return;
    if (m_stopPipe[1] >= 0) {
        const char byte = 0;
        while (::write(m_stopPipe[1], &byte, 1) < 0 && errno == EINTR) { }
    }
}

namespace {

// What the listening thread keeps between two polls: the senders being read
// and the complete messages that wait for the controller. Each sender has
// one deadline for its whole message, and all are read side by side: a slow
// or stalled sender never holds the others.
class HandOverReader
{
public:
    HandOverReader(int listenFd, int stopFd)
        : m_listenFd(listenFd)
        , m_stopFd(stopFd)
    {
        m_clock.start();
    }
    // Closes the senders' sockets only; the listening socket and the stop pipe belong to
    // ApplicationInstanceThread.
    ~HandOverReader()
    {
        for (const Connection &connection : m_connections)
            ::close(connection.fd);
    }
    HandOverReader(const HandOverReader &) = delete;
    HandOverReader &operator=(const HandOverReader &) = delete;

    // Held messages go out as soon as their receiver exists.
    void deliverHeld();
    // Polls the listening socket (fds[0]), the stop pipe (fds[1]) and the
    // senders, no longer than the nearest deadline; returns what poll does.
    int poll(std::vector<pollfd> &fds) const;
    // Reads what each sender has sent so far; a complete message is held and
    // acknowledged, a closed, failed or late one is dropped.
    void readSenders(const std::vector<pollfd> &fds);
    // Takes in a new sender of this user.
    void acceptSender();

private:
    // Has no destructor that closes fd, so entries can be copied between vectors; HandOverReader
    // closes each one when it drops it. message has its full slot size from the start, and
    // received says how much of it is filled.
    struct Connection
    {
        int fd;
        QByteArray message;
        int received;
        // Milliseconds on m_clock, not wall time, so setting the system clock does not move it.
        qint64 deadline;
    };
    static constexpr qint64 kConnectionTimeLimit = 2000;
    static constexpr size_t kMaxConnections = 16;

    // Whether a full table could make room: the oldest connection that has
    // sent nothing is closed for the newcomer.
    bool makeRoom();

    const int m_listenFd;
    const int m_stopFd;
    const uid_t m_self = ::geteuid();
    QElapsedTimer m_clock;
    // Held until the controller exists, at most as many as it queues; the
    // rest are counted for it.
    std::vector<QByteArray> m_pending;
    int m_dropped = 0;
    // In order of arrival, which makeRoom() relies on to find the oldest. At most kMaxConnections
    // entries.
    std::vector<Connection> m_connections;
};

void HandOverReader::deliverHeld()
{
    if (m_pending.empty() && m_dropped == 0)
        return;
    ApplicationController *receiver = ApplicationController::instance();
    // With no controller yet, everything stays held and the next round of run() tries again.
    if (!receiver)
        return;
    for (const QByteArray &message : m_pending) {
        // A message of unknown kind gives no event and is skipped. postEvent takes over the event
        // and may be called from this thread; the event is handled in the receiver's thread.
        if (QEvent *event = ApplicationInstance::eventForMessage(message.constData(), message.size()))
            QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
    }
    m_pending.clear();
    if (m_dropped > 0) {
        // After the held messages, so that the count joins their box.
        const int count = m_dropped;
        QMetaObject::invokeMethod(
            receiver, [receiver, count]() { receiver->noteDroppedHandOvers(count); }, Qt::QueuedConnection);
        m_dropped = 0;
    }
}

// Entry i of m_connections is put at fds[i + 2]; readSenders() depends on that layout.
int HandOverReader::poll(std::vector<pollfd> &fds) const
{
    fds.clear();
    fds.push_back({m_listenFd, POLLIN, 0});
    fds.push_back({m_stopFd, POLLIN, 0});
    // While something is held, waking every 100 ms checks whether the controller has appeared;
    // otherwise one second is enough.
    qint64 wait = m_pending.empty() && m_dropped == 0 ? 1000 : 100;
    const qint64 now = m_clock.elapsed();
    for (const Connection &connection : m_connections) {
        fds.push_back({connection.fd, POLLIN, 0});
        // A sender with deadline 2500 at time 1800 shortens the wait to 700 ms. A deadline already
        // past gives 0, because a negative timeout would make poll wait without end.
        wait = std::min(wait, std::max<qint64>(0, connection.deadline - now));
    }
    if (m_stopFd < 0)
        fds[1].fd = -1;
    return ::poll(fds.data(), nfds_t(fds.size()), int(wait));
}

// Must run before acceptSender() in each round: a sender added or removed in between would no
// longer match its place in fds.
void HandOverReader::readSenders(const std::vector<pollfd> &fds)
{
    std::vector<Connection> open;
    for (size_t i = 0; i < m_connections.size(); ++i) {
        Connection &connection = m_connections[i];
        bool keep = true;
        if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) {
            // The room asked for is never zero, as a full message leaves the table at once; a
            // result of 0 therefore means that the peer has closed. MSG_DONTWAIT keeps one sender
            // from blocking the loop.
            const ssize_t n = ::recv(connection.fd, connection.message.data() + connection.received,
                                     size_t(connection.message.size() - connection.received), MSG_DONTWAIT);
            if (n > 0) {
                connection.received += int(n);
                if (connection.received == connection.message.size()) {
                    if (m_pending.size() < size_t(ApplicationController::kMaxQueuedHandOvers))
                        m_pending.push_back(connection.message);
                    else
                        ++m_dropped;
                    // Sent for a merely counted message too, so that its sender stops instead of
                    // trying again until its time limit.
                    const char ack = 1;
                    writeAll(connection.fd, &ack, 1);
                    keep = false;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                keep = false;
            }
        }
        // Checked for senders without news as well, since poll() may have returned just because a
        // deadline was reached.
        if (keep && m_clock.elapsed() >= connection.deadline)
            keep = false;
        if (keep)
            open.push_back(connection);
        else
            ::close(connection.fd);
    }
    m_connections.swap(open);
}

bool HandOverReader::makeRoom()
{
    // A local sender that opens connections and stays silent cannot keep a
    // real start out.
    const auto silent = std::find_if(m_connections.begin(), m_connections.end(), [](const Connection &c) {
        // Bytes that arrived after the last read still wait in the kernel; FIONREAD counts them,
        // so a sender that has just written is not taken for a silent one.
        int waiting = 0;
        return c.received == 0 && ::ioctl(c.fd, FIONREAD, &waiting) == 0 && waiting == 0;
    });
    if (silent == m_connections.end())
        return false;
    ::close(silent->fd);
    m_connections.erase(silent);
    return true;
}

void HandOverReader::acceptSender()
{
    // The accepted socket does not inherit the listening socket's flags, so they are given here.
    // On failure nothing has changed, and the next poll reports any connection still waiting.
    const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    ucred credentials;
    socklen_t size = sizeof credentials;
    // The kernel records these credentials when the peer connects, so the sender cannot make them
    // up. Any other uid is refused, root included unless this process runs as root.
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != m_self) {
        const log4cplus::Logger log = logger();
        if (log.isEnabledFor(log4cplus::WARN_LOG_LEVEL))
            LOG4CPLUS_WARN(log, "Refused a hand-over from another user (uid "
                                    << (size == sizeof credentials ? long(credentials.uid) : -1L) << ")");
        ::close(client);
        return;
    }
    if (m_connections.size() >= kMaxConnections && !makeRoom()) {
        ::close(client);
        return;
    }
    setTimeouts(client, 2000);
    m_connections.push_back(
        {client, QByteArray(ApplicationInstance::kSlotSize, '\0'), 0, m_clock.elapsed() + kConnectionTimeLimit});
}

} // namespace

// Each round delivers first, so a message completed in the previous round goes out before the
// thread sleeps again. The reader lives on this stack, and returning closes all open senders.
void ApplicationInstanceThread::run()
{
    Q_UNUSED(m_owner);
    HandOverReader reader(m_listenFd, m_stopPipe[0]);
    std::vector<pollfd> fds;
    for (;;) {
        reader.deliverHeld();
        const int ready = reader.poll(fds);
        // Tested before the poll result, so that a stop request ends the loop even when poll was
        // interrupted or failed.
        if (m_released)
            return;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            logError(QStringLiteral("Some serious problem with IPC queue: ") + errnoText(errno));
            return;
        }
        reader.readSenders(fds);
        // Takes one sender a round; others stay in the listen queue and make the next poll return
        // at once.
        if (fds[0].revents & POLLIN)
            reader.acceptSender();
    }
}

// ---------------------------------------------------------------------------

ApplicationInstance::ApplicationInstance(const QString &key)
    : m_key(key)
{
}

// Order matters: the thread ends, then the socket name goes, and the lock is released last. Were
// the lock freed earlier, a new instance could bind its own socket and have it unlinked here.
ApplicationInstance::~ApplicationInstance()
{
    const bool first = m_thread != nullptr;
    if (m_thread) {
        m_thread->release();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // An instance that never listened must leave the name alone, since it may belong to the
    // running one.
    if (first)
        ::unlink(QFile::encodeName(socketPath()).constData());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

// Both instances must arrive at the same folder, so they need the same key and the same runtime
// directory. With /run/user/1000 and key K it is /run/user/1000/K.
QString ApplicationInstance::folder() const
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base + QLatin1Char('/') + m_key;
}

QString ApplicationInstance::socketPath() const
{
    return folder() + QStringLiteral("/instance.socket");
}

// Creates just the last level, so the runtime directory itself must exist. A folder that is
// already there is accepted only after the checks below.
bool ApplicationInstance::prepareFolder(QString &error) const
{
    const QByteArray path = QFile::encodeName(folder());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        error = QStringLiteral("Cannot create ") + folder() + QStringLiteral(": ") + errnoText(errno);
        return false;
    }
    struct stat info;
    // lstat does not follow links, so a symbolic link in place of the folder fails the S_ISDIR
    // test.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        error = folder() + QStringLiteral(" is not a folder of this user");
        return false;
    }
    // An existing folder may have other permissions: 0755, for example, is brought to 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        error = QStringLiteral("Cannot make ") + folder() + QStringLiteral(" private: ") + errnoText(errno);
        return false;
    }
    return true;
}

// False means that no lock was obtained: either another instance holds it, which is not logged, or
// the folder or lock file failed, which is.
bool ApplicationInstance::start()
{
    QString error;
    if (!prepareFolder(error)) {
        logError(QStringLiteral("Cannot create IPC queue: ") + error);
        return false;
    }
    const QByteArray lockPath = QFile::encodeName(folder() + QStringLiteral("/instance.lock"));
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and with it the
    // lock. O_NOFOLLOW makes a symbolic link at this name an error.
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        logError(QStringLiteral("Cannot create IPC queue: ") + errnoText(errno));
        return false;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno. EWOULDBLOCK is the ordinary case of another
        // instance holding the lock.
        const int reason = errno;
        ::close(m_lockFd);
        m_lockFd = -1;
        if (reason != EWOULDBLOCK)
            logError(QStringLiteral("Cannot create IPC queue: ") + errnoText(reason));
        return false;
    }

    // The lock says no one else listens: a socket left by a crashed instance
    // is stale.
    const QByteArray socketName = QFile::encodeName(socketPath());
    ::unlink(socketName.constData());
    const SocketAddress address(socketPath());
    const int fd = address.isValid() ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    // The mode is set before listen, so nobody can connect while it is still wider. chmod takes
    // the full path, as the 108-byte limit holds only for socket addresses; address must stay
    // alive until bind is done.
    if (fd < 0 || ::bind(fd, address.address(), address.size()) != 0 || ::chmod(socketName.constData(), 0600) != 0
        || ::listen(fd, 8) != 0) {
        logError(QStringLiteral("Cannot create IPC queue: ")
                 + (address.isValid() ? errnoText(errno) : address.error()));
        if (fd >= 0)
            ::close(fd);
        // Still the first instance: later ones find the lock taken.
        return true;
    }
    delete m_thread;
    m_thread = new ApplicationInstanceThread(this, fd);
    m_thread->start();
    // Has to follow start(), as QThread::setPriority has no effect on a thread that is not
    // running.
    m_thread->setPriority(QThread::LowPriority);
    return true;
}

// Slot layout: a 4-byte kind, lowest byte first, then up to 2048 UTF-16 units of 2 bytes each,
// 4100 in all. Focus gives 1, 0, 0, 0 and then zeros. The path must fit, which send() checks
// beforehand.
QByteArray ApplicationInstance::buildMessage(MessageKind kind, const QString &path)
{
    QByteArray message(kSlotSize, '\0');
    const quint32 value = quint32(kind);
    for (int i = 0; i < 4; ++i)
        message[i] = char((value >> (8 * i)) & 0xff);
    if (kind == OpenFile) {
        for (int i = 0; i < path.size(); ++i) {
            const ushort unit = path.at(i).unicode();
            message[4 + 2 * i] = char(unit & 0xff);
            message[5 + 2 * i] = char(unit >> 8);
        }
    }
    return message;
}

// The reverse of buildMessage(). The caller owns the returned event until it posts it.
QEvent *ApplicationInstance::eventForMessage(const char *message, int length)
{
    if (length < kSlotSize)
        return nullptr;
    const auto *bytes = reinterpret_cast<const unsigned char *>(message);
    const quint32 kind = quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
    if (kind == OpenFile) {
        QString path;
        for (int i = 0; i < kTextUnits; ++i) {
            // The first zero unit ends the text; without one, reading stops at kTextUnits, still
            // inside the slot. Bytes 0x41, 0x00 give the letter A.
            const ushort unit = ushort(bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8);
            if (!unit)
                break;
            path.append(QChar(unit));
        }
        return new QFileOpenEvent(QDir::fromNativeSeparators(path));
    }
    if (kind == Focus)
        return new QFocusEvent(QEvent::FocusIn, Qt::OtherFocusReason);
    return nullptr;
}

// Makes at least one attempt, whatever the time limit, because the limit is tested after a try.
// Each try uses a new socket and sends the whole message again.
bool ApplicationInstance::write(const QByteArray &message, QString &error)
{
    const SocketAddress address(socketPath());
    if (!address.isValid()) {
        error = address.error();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // The running instance may still be starting, or busy: retry, but not
    // for ever.
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = errnoText(errno);
            return false;
        }
        // With a limit of 10000 ms, a try at 1000 gets 5000 and one at 7000 gets 3000. The floor
        // of 100 keeps the value from reaching 0, which would switch the timeout off.
        const qint64 remaining = qMax<qint64>(100, m_sendTimeLimit - timer.elapsed());
        setTimeouts(fd, int(qMin<qint64>(remaining, 5000)));
        if (::connect(fd, address.address(), address.size()) == 0) {
            char ack = 0;
            // Written bytes may still sit unread in the socket buffer; only the acknowledgement
            // shows that the listener has the whole message.
            const bool done = writeAll(fd, message.constData(), message.size()) && readAll(fd, &ack, 1) && ack == 1;
            const int reason = errno;
            ::close(fd);
            if (done)
                return true;
            error = QStringLiteral("the running instance did not take the message (") + errnoText(reason)
                    + QLatin1Char(')');
        } else {
            error = errnoText(errno);
            ::close(fd);
        }
        if (timer.elapsed() >= m_sendTimeLimit)
            return false;
        QThread::msleep(100);
    }
}

bool ApplicationInstance::send(const QString &path)
{
    // One unit is kept for the closing zero, so 2047 units is the longest path. The throw comes
    // before any connection is made.
    if (path.size() + 1 > kTextUnits)
        throw std::invalid_argument("File name is too long");
    QString error;
    if (write(buildMessage(OpenFile, path), error))
        return true;
    logError(QStringLiteral("Sending of ") + path + QStringLiteral(" was unsuccessful because of error: ") + error);
    return false;
}

// Uses the same slot and the same retries as send(), with the text left empty.
bool ApplicationInstance::wake()
{
    QString error;
    if (write(buildMessage(Focus, QString()), error))
        return true;
    logError(QStringLiteral("Sending of focus event was unsuccessful because of error: ") + error);
    return false;
}

} // namespace UI
} // namespace Hueloom
