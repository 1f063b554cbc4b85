// The single-instance guard: a lock and a private socket in the user's
// runtime folder, messages of the fixed layout, events for the controller.
#include "AppTestSupport.h"

#include "Unprivileged.h"
#include "main/Startup.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/ApplicationInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Hueloom::UI::ApplicationController;
using Hueloom::UI::ApplicationInstance;

namespace {

QString uniqueKey()
{
    return QStringLiteral("HueloomTest") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The program's controller, or one of the test's own when none is made yet:
// hand-overs land in it.
ApplicationController *controllerOrOwn(std::unique_ptr<ApplicationController> &own)
{
    if (ApplicationController *controller = ApplicationController::instance())
        return controller;
    own.reset(new ApplicationController());
    return own.get();
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Waits until the controller queued the expected number of files.
bool waitForFiles(const ApplicationController &controller, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
        if (controller.filesToOpen().size() >= count)
            return true;
        QTest::qWait(20);
    }
    return false;
}

// A connection of this process to the instance's socket, as a later start
// makes one; -1 when it cannot be made.
int connectTo(const ApplicationInstance &instance)
{
    const QByteArray socketPath = QFile::encodeName(instance.socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Records the focus requests addressed to the controller.
class FocusSpy : public QObject
{
public:
    int requests = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == ApplicationController::instance() && event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(event)->reason() == Qt::OtherFocusReason)
            ++requests;
        return false;
    }
};

} // namespace

TEST(ApplicationInstance, TheFirstListensInAPrivateFolderALaterOneDoesNot)
{
    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_TRUE(first.start());
    EXPECT_EQ(modeOf(first.folder()), mode_t(0700));
    EXPECT_EQ(modeOf(first.socketPath()), mode_t(0600));
    ApplicationInstance second(key);
    EXPECT_FALSE(second.start());
}

TEST(ApplicationInstance, MessagesKeepTheFixedLayout)
{
    const QByteArray message = ApplicationInstance::buildMessage(ApplicationInstance::OpenFile, QStringLiteral("a\\b"));
    ASSERT_EQ(message.size(), 4100);
    EXPECT_EQ(message.left(4), QByteArray("\0\0\0\0", 4));
    EXPECT_EQ(message.mid(4, 8), QByteArray("a\0\\\0b\0\0\0", 8));
    std::unique_ptr<QEvent> open(ApplicationInstance::eventForMessage(message.constData(), message.size()));
    ASSERT_EQ(open->type(), QEvent::FileOpen);
    // Native separators become forward slashes; on this system "/" is the
    // native one, so the text arrives unchanged.
    EXPECT_EQ(static_cast<QFileOpenEvent *>(open.get())->file(), QStringLiteral("a\\b"));
    const QByteArray focus = ApplicationInstance::buildMessage(ApplicationInstance::Focus, QString());
    EXPECT_EQ(focus, QByteArray("\1\0\0\0", 4) + QByteArray(4096, '\0'));
    std::unique_ptr<QEvent> raise(ApplicationInstance::eventForMessage(focus.constData(), focus.size()));
    ASSERT_EQ(raise->type(), QEvent::FocusIn);
    EXPECT_EQ(static_cast<QFocusEvent *>(raise.get())->reason(), Qt::OtherFocusReason);
    QByteArray unknown = focus;
    unknown[0] = 7;
    EXPECT_EQ(ApplicationInstance::eventForMessage(unknown.constData(), unknown.size()), nullptr);
}

TEST(ApplicationInstance, FilesSentBeforeTheControllerExistsAreHeldForIt)
{
    ASSERT_EQ(ApplicationController::instance(), nullptr) << "this case runs before any controller exists";
    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_TRUE(first.start());
    ApplicationInstance later(key);
    ASSERT_FALSE(later.start());
    // The longest path that fits: 2047 code units and the terminating zero.
    const QString longest = QStringLiteral("/") + QString(2046, QLatin1Char('x'));
    EXPECT_TRUE(later.send(QStringLiteral("/tmp/one.hulm")));
    EXPECT_TRUE(later.send(longest));
    EXPECT_TRUE(later.send(QStringLiteral("/tmp/three.hulm")));
    EXPECT_TRUE(later.send(QStringLiteral("/tmp/four.hulm")));
    try {
        later.send(longest + QLatin1Char('x'));
        ADD_FAILURE() << "a path of 2048 code units was taken";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "File name is too long");
    }
    // Nobody to give them to yet: nothing is lost meanwhile.
    QTest::qWait(300);
    ApplicationController controller;
    ASSERT_TRUE(waitForFiles(controller, 4));
    EXPECT_EQ(controller.filesToOpen(),
              (QStringList{QStringLiteral("/tmp/one.hulm"), longest, QStringLiteral("/tmp/three.hulm"),
                           QStringLiteral("/tmp/four.hulm")}));

    FocusSpy spy;
    qApp->installEventFilter(&spy);
    EXPECT_TRUE(later.wake());
    QElapsedTimer timer;
    timer.start();
    while (spy.requests == 0 && timer.elapsed() < 10000)
        QTest::qWait(20);
    qApp->removeEventFilter(&spy);
    EXPECT_EQ(spy.requests, 1);
}

TEST(ApplicationInstance, TheHandOverSendsFilesOnlyOnceEachAndNotTheOptions)
{
    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_TRUE(first.start());
    std::unique_ptr<ApplicationController> own;
    ApplicationController *controller = controllerOrOwn(own);
    const int before = controller->filesToOpen().size();
    QByteArray args[] = {"HueloomApp", "-no-gui", "a.hulm", "-test", "someTest", "a.hulm", "A.hulm", "--qml-folder"};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), args[7].data()};
    ApplicationInstance later(key);
    EXPECT_FALSE(Hueloom::Main::handOverToRunningInstance(later, 8, argv));
    ASSERT_TRUE(waitForFiles(*controller, before + 2));
    QTest::qWait(200);
    const QStringList received = controller->filesToOpen().mid(before);
    EXPECT_EQ(received, (QStringList{QDir::current().absoluteFilePath(QStringLiteral("a.hulm")),
                                     QDir::current().absoluteFilePath(QStringLiteral("A.hulm"))}));

    // With "--force-run" this process starts and sends nothing.
    QByteArray force[] = {"HueloomApp", "b.hulm", "--force-run"};
    char *forceArgv[] = {force[0].data(), force[1].data(), force[2].data()};
    ApplicationInstance another(key);
    EXPECT_TRUE(Hueloom::Main::handOverToRunningInstance(another, 3, forceArgv));
    QTest::qWait(300);
    EXPECT_EQ(controller->filesToOpen().size(), before + 2);
}

TEST(ApplicationInstance, AHandOverThatNobodyTakesEndsInTime)
{
    const QString key = uniqueKey();
    // An instance holds the lock but does not listen (hung, or still
    // starting): the sender gives up after its limit instead of waiting for
    // ever, and the program then starts itself.
    ApplicationInstance probe(key);
    ASSERT_TRUE(probe.start());
    const QString folder = probe.folder();
    const int lock = ::open(QFile::encodeName(folder + QStringLiteral("/instance.lock")).constData(), O_RDWR);
    ASSERT_GE(lock, 0);
    ::unlink(QFile::encodeName(probe.socketPath()).constData());
    ApplicationInstance later(key);
    later.setSendTimeLimit(500);
    ASSERT_FALSE(later.start());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(later.send(QStringLiteral("/tmp/x.hulm")));
    EXPECT_LT(timer.elapsed(), 3000);
    QByteArray args[] = {"HueloomApp", "x.hulm"};
    char *argv[] = {args[0].data(), args[1].data()};
    ApplicationInstance third(key);
    third.setSendTimeLimit(500);
    EXPECT_TRUE(Hueloom::Main::handOverToRunningInstance(third, 2, argv));
    ::close(lock);
}

TEST(ApplicationInstance, AnotherUserIsNotHeard)
{
    // A runtime folder of this test's own, in a folder the other user can
    // walk through: the test runner's temporary folder is private (0700),
    // and parallel test runs put the shared folder's rights back meanwhile.
    QTemporaryDir runtime(QStringLiteral("/tmp/hueloom-instance-XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    struct RestoreRuntime
    {
        QByteArray value;
        ~RestoreRuntime() { qputenv("XDG_RUNTIME_DIR", value); }
    } restoreRuntime{savedRuntime};
    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_TRUE(first.start());
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // Even with the folder opened up, the listener refuses a peer of
    // another user: the connection is closed without an answer.
    const QByteArray base = qgetenv("XDG_RUNTIME_DIR");
    ::chmod(base.constData(), 0711);
    ::chmod(QFile::encodeName(first.folder()).constData(), 0755);
    ::chmod(QFile::encodeName(first.socketPath()).constData(), 0666);
    const QByteArray socketPath = QFile::encodeName(first.socketPath());
    TestSupport::runUnprivileged([&socketPath]() {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        const QByteArray message = ApplicationInstance::buildMessage(ApplicationInstance::OpenFile, "/tmp/evil.hulm");
        ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
        char ack = 0;
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        EXPECT_LE(::read(fd, &ack, 1), 0);
        ::close(fd);
    });
    ::chmod(QFile::encodeName(first.folder()).constData(), 0700);
    ::chmod(base.constData(), 0700);
    QTest::qWait(200);
    if (ApplicationController *controller = ApplicationController::instance()) {
        EXPECT_FALSE(controller->filesToOpen().contains(QStringLiteral("/tmp/evil.hulm")));
    }
}

// A sender that drips its message a byte at a time has one deadline for the
// whole of it, and meanwhile the listener serves the others: a real hand-over
// goes through at once.
TEST(ApplicationInstance, ADrippingSenderHoldsNeitherTheListenerNorTheOthers)
{
    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_TRUE(first.start());
    std::unique_ptr<ApplicationController> own;
    ApplicationController *controller = controllerOrOwn(own);
    const int before = controller->filesToOpen().size();

    const int drip = connectTo(first);
    ASSERT_GE(drip, 0);
    // One byte every 1.5 s, each within any per-read limit, for far longer
    // than a sender waits.
    std::atomic<bool> stop{false};
    std::atomic<bool> dropped{false};
    std::thread dripper([&] {
        for (int i = 0; i < 8 && !stop; ++i) {
            if (::send(drip, "x", 1, MSG_NOSIGNAL) != 1) {
                dropped = true;
                return;
            }
            for (int t = 0; t < 15 && !stop; ++t)
                QThread::msleep(100);
        }
    });
    QThread::msleep(200);

    ApplicationInstance later(key);
    later.setSendTimeLimit(4000);
    EXPECT_TRUE(later.send(QStringLiteral("/tmp/through.hulm")));
    EXPECT_TRUE(waitForFiles(*controller, before + 1));
    EXPECT_EQ(controller->filesToOpen().mid(before), QStringList(QStringLiteral("/tmp/through.hulm")));

    // The dripping connection is closed once its time is up.
    QElapsedTimer timer;
    timer.start();
    while (!dropped && timer.elapsed() < 10000)
        QTest::qWait(100);
    stop = true;
    dripper.join();
    ::close(drip);
    EXPECT_TRUE(dropped);
}

// A local sender that fills the listener's table with connections and says
// nothing gives way to a real later start, which gets through well within
// the time the silent ones would hold their places.
TEST(ApplicationInstance, SilentConnectionsGiveWayToARealSender)
{
    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_TRUE(first.start());
    std::unique_ptr<ApplicationController> own;
    ApplicationController *controller = controllerOrOwn(own);
    const int before = controller->filesToOpen().size();

    std::vector<int> silent;
    for (int i = 0; i < 32; ++i) {
        silent.push_back(connectTo(first));
        ASSERT_GE(silent.back(), 0);
    }

    ApplicationInstance later(key);
    // Shorter than the two seconds a connection may take for its message.
    later.setSendTimeLimit(1000);
    EXPECT_TRUE(later.send(QStringLiteral("/tmp/through-the-crowd.hulm")));
    EXPECT_TRUE(waitForFiles(*controller, before + 1));
    EXPECT_EQ(controller->filesToOpen().mid(before), QStringList(QStringLiteral("/tmp/through-the-crowd.hulm")));
    for (int fd : silent)
        ::close(fd);
}

// A runtime folder deep enough that the socket's path passes what a local
// socket's address holds still hands over, through the same private folder.
TEST(ApplicationInstance, ADeepRuntimeFolderStillHandsOver)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString deep = base.path() + QLatin1Char('/') + QString(60, QLatin1Char('d')) + QLatin1Char('/')
                         + QString(60, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    struct Restore
    {
        QByteArray value;
        ~Restore() { qputenv("XDG_RUNTIME_DIR", value); }
    } restore{previous};

    const QString key = uniqueKey();
    ApplicationInstance first(key);
    ASSERT_GE(QFile::encodeName(first.socketPath()).size(), int(sizeof(sockaddr_un::sun_path)));
    ASSERT_TRUE(first.start());
    EXPECT_EQ(modeOf(first.socketPath()), mode_t(0600)) << "the socket is in the private folder";
    std::unique_ptr<ApplicationController> own;
    ApplicationController *controller = controllerOrOwn(own);
    const int before = controller->filesToOpen().size();
    QByteArray args[] = {"HueloomApp", "deep.hulm"};
    char *argv[] = {args[0].data(), args[1].data()};
    ApplicationInstance later(key);
    EXPECT_FALSE(Hueloom::Main::handOverToRunningInstance(later, 2, argv));
    ASSERT_TRUE(waitForFiles(*controller, before + 1));
    EXPECT_EQ(controller->filesToOpen().mid(before),
              QStringList(QDir::current().absoluteFilePath(QStringLiteral("deep.hulm"))));
}
