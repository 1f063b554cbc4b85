#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <stdexcept>

class QEvent;

namespace Hueloom {
namespace UI {

class not_attached_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ApplicationInstance;

// Accepts the hand-overs of later instances and turns each message into an
// event for the application controller. Messages that come before the
// controller exists wait here for it.
class ApplicationInstanceThread : public QThread
{
    Q_OBJECT
public:
    ApplicationInstanceThread(ApplicationInstance *owner, int listenFd);
    ~ApplicationInstanceThread() override;

    // Asks the thread to end; returns at once.
    void release();

protected:
    void run() override;

private:
    ApplicationInstance *m_owner;
    int m_listenFd;
    int m_stopPipe[2];
    std::atomic<bool> m_released{false};
};

// Tells whether another instance of the same version runs and hands the
// command line over to it. In place of a block of shared memory the first
// instance holds a lock file and listens on a local socket, both in a private
// folder (0700) of the user's runtime folder; a later instance connects and
// writes fixed-size messages. Only processes of the same user are heard.
class ApplicationInstance
{
public:
    static const int kSlotSize = 4100;
    static const int kTextUnits = 2048;
    enum MessageKind
    {
        OpenFile = 0,
        Focus = 1
    };

    explicit ApplicationInstance(const QString &key);
    ~ApplicationInstance();

    // True when this process is the first instance (and now listens).
    bool start();
    // Hands one path to the running instance. Throws std::invalid_argument
    // "File name is too long"; returns false (and logs) when the running
    // instance did not take it within the time limit.
    bool send(const QString &path);
    bool wake();

    // The private folder of this key and the socket inside it.
    QString folder() const;
    QString socketPath() const;

    // How long send and wake keep trying to reach the running instance.
    void setSendTimeLimit(int milliseconds) { m_sendTimeLimit = milliseconds; }

    // Turns a received message into the event the controller gets (null for
    // an unknown kind). Public for the listener.
    static QEvent *eventForMessage(const char *message, int length);
    static QByteArray buildMessage(MessageKind kind, const QString &path);

private:
    bool write(const QByteArray &message, QString &error);
    bool prepareFolder(QString &error) const;

    QString m_key;
    int m_lockFd = -1;
    ApplicationInstanceThread *m_thread = nullptr;
    int m_sendTimeLimit = 10000;
};

} // namespace UI
} // namespace Hueloom
