// The controller's command line and file opening, without windows.
#include "AppTestSupport.h"

#include "LogRecorder.h"
#include "ui/application/ApplicationController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileOpenEvent>
#include <QTemporaryDir>

#include <sys/stat.h>

using Hueloom::UI::ApplicationController;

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
