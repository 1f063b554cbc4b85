// The controller's command line and file opening, without windows.
#include "AppTestSupport.h"

#include "LogRecorder.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/QmlManager.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QFocusEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <sys/stat.h>

using Hueloom::UI::ApplicationController;

namespace {

// Answers every error box as it comes, noting its text and how many boxes
// stood open at once.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            int open = 0;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
                    ++open;
            deepest = std::max(deepest, open);
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    QStringList texts;
    int deepest = 0;

private:
    QTimer m_timer;
};

} // namespace

TEST(ApplicationController, ReadsItsCommandLineAndQueuesEarlyFiles)
{
    AppTest::LibrarySingletons library;
    HueloomTest::LogRecorder log("UI.ApplicationController");
    ApplicationController controller;
    QByteArray args[] = {"HueloomApp", "-no-gui", "one.hulm", "-test", "two.hulm", "-odd", "--force-run", "three.hulm"};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), args[7].data()};
    controller.initialise(8, argv);
    EXPECT_FALSE(controller.showGui());
    // "-test" takes the name after it: that is no file.
    EXPECT_EQ(controller.filesToOpen(), (QStringList{"one.hulm", "three.hulm"}));
    EXPECT_EQ(log.messages(log4cplus::WARN_LOG_LEVEL), QStringList("HueloomApp: Unknown argument '-odd'"));
    // Without a GUI there are no actions to bind.
    EXPECT_EQ(controller.actionManager()->findAction(QStringLiteral("oberline.application.open")), nullptr);

    // A file-open request before the start is queued with the others.
    QFileOpenEvent early(QStringLiteral("/tmp/early.hulm"));
    QCoreApplication::sendEvent(&controller, &early);
    EXPECT_EQ(controller.filesToOpen().last(), QStringLiteral("/tmp/early.hulm"));
}

TEST(ApplicationController, OpeningAFileThatCannotBeOpenedSaysWhy)
{
    AppTest::LibrarySingletons library;
    ApplicationController controller;
    QByteArray args[] = {"HueloomApp", "-no-gui"};
    char *argv[] = {args[0].data(), args[1].data()};
    controller.initialise(2, argv);
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    struct Case
    {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.hulm")), QStringLiteral("File doesn't exist.")},
        {dir.path(), QStringLiteral("File is a folder.")},
        {text, QStringLiteral("No editor is known for file:\n    ") + text},
    };
    for (const Case &c : cases) {
        HueloomTest::LogRecorder log("UI.ApplicationController");
        EXPECT_FALSE(controller.openFile(c.path)) << c.path.toStdString();
        EXPECT_EQ(log.messages(log4cplus::ERROR_LOG_LEVEL),
                  QStringList(QStringLiteral("Can't open project %1\n%2").arg(c.path, c.reason)));
    }
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(text).constData(), 0);
        HueloomTest::LogRecorder log("UI.ApplicationController");
        EXPECT_FALSE(controller.openFile(text));
        EXPECT_TRUE(
            log.messages().join('\n').contains(QStringLiteral("File is not readable - check the permissions.")));
    }
}

// Files handed over by later starts open one after another, never from inside
// the box of the one before; their failures come in one box, and a flood
// beyond the queue's limit is counted there rather than opened.
TEST(ApplicationController, HandedOverFilesOpenInTurnAndTheirErrorsShareOneBox)
{
    AppTest::LibrarySingletons library;
    ASSERT_EQ(QmlManager::instance(), nullptr) << "started() would open a canvas window";
    ApplicationController controller;
    controller.started();
    QTemporaryDir dir;
    const int extra = 20;
    const int count = ApplicationController::kMaxQueuedHandOvers + extra;
    for (int i = 0; i < count; ++i)
        QCoreApplication::postEvent(&controller,
                                    new QFileOpenEvent(dir.filePath(QStringLiteral("missing-%1.hulm").arg(i))));

    BoxAnswerer answerer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && (answerer.texts.isEmpty() || !controller.queuedHandOvers().isEmpty()))
        QTest::qWait(50);
    QTest::qWait(300);
    answerer.stop();

    EXPECT_EQ(answerer.deepest, 1);
    ASSERT_EQ(answerer.texts.size(), 1) << answerer.texts.join(QStringLiteral("\n----\n")).left(2000).toStdString();
    const QString text = answerer.texts.first();
    EXPECT_EQ(text.count(QStringLiteral("File doesn't exist.")), ApplicationController::kMaxQueuedHandOvers);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Can't open project ") + dir.filePath(QStringLiteral("missing-0.hulm"))));
    EXPECT_FALSE(text.contains(QStringLiteral("missing-%1.hulm").arg(ApplicationController::kMaxQueuedHandOvers)));
    EXPECT_TRUE(text.endsWith(QStringLiteral("%1 more file(s) handed over at once were not opened.").arg(extra)))
        << text.right(200).toStdString();
}

// Files handed over while the program still starts join the command line's
// files under the same limit, and their failures come in one box when the
// start-up opens them.
TEST(ApplicationController, FilesHandedOverDuringTheStartUpShareTheLimitAndOneBox)
{
    AppTest::LibrarySingletons library;
    ASSERT_EQ(QmlManager::instance(), nullptr) << "started() would open a canvas window";
    ApplicationController controller;
    QTemporaryDir dir;
    const int extra = 30;
    const int count = ApplicationController::kMaxQueuedHandOvers + extra;
    for (int i = 0; i < count; ++i) {
        QFileOpenEvent event(dir.filePath(QStringLiteral("early-%1.hulm").arg(i)));
        QCoreApplication::sendEvent(&controller, &event);
    }
    EXPECT_EQ(controller.filesToOpen().size(), ApplicationController::kMaxQueuedHandOvers);
    // Those the instance listener could not hold before the controller existed.
    controller.noteDroppedHandOvers(5);

    BoxAnswerer answerer;
    // The start-up opens the files and says their failures before it returns.
    controller.started();
    answerer.stop();

    EXPECT_EQ(answerer.deepest, 1);
    ASSERT_EQ(answerer.texts.size(), 1) << answerer.texts.join(QStringLiteral("\n----\n")).left(2000).toStdString();
    const QString text = answerer.texts.first();
    EXPECT_EQ(text.count(QStringLiteral("File doesn't exist.")), ApplicationController::kMaxQueuedHandOvers);
    EXPECT_TRUE(text.endsWith(QStringLiteral("%1 more file(s) handed over at once were not opened.").arg(extra + 5)))
        << text.right(200).toStdString();
}

// A second start without files brings the first one's window back: a
// minimised window is restored, not only raised.
TEST(ApplicationController, AFocusRequestRestoresAMinimisedWindow)
{
    // The controller goes first: the window's destruction would otherwise be
    // its last window closing, which quits the application for the tests
    // that follow (every modal run would end at once).
    QWidget window;
    ApplicationController controller;
    window.resize(300, 200);
    controller.addWindow(&window);
    window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());
    QFocusEvent request(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&controller, &request);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    controller.removeWindow(&window);
}
