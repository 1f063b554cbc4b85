// The message handler and the recent-files list the start-up creates.
#include "AppTestSupport.h"

#include "LogRecorder.h"
#include "main/Startup.h"
#include "ui/models/obrecentfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

// Checks two start-up services through their public functions. The first test sends one Qt message
// after another through the handler and compares whole lists per log level, so a message too many
// fails as surely as one missing. The second fills the recent-files list past its limit and then
// looks at its order, its stored settings and the thumbnail file of the entry pushed out. The list
// is a singleton backed by QSettings, so that test clears it at both ends.
TEST(Startup, QtMessagesGoToTheirLevelsWithoutTheTwoKnownNoises)
{
    HueloomTest::LogRecorder log("UI.Qt");
    const QMessageLogContext context;
    Hueloom::Main::qtMessageHandler(QtWarningMsg, context,
                                    QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    Hueloom::Main::qtMessageHandler(QtDebugMsg, context, QStringLiteral("XmbTextListToTextProperty result code -2"));
    Hueloom::Main::qtMessageHandler(QtWarningMsg, context, QStringLiteral("a warning"));
    Hueloom::Main::qtMessageHandler(QtDebugMsg, context, QStringLiteral("a debug line"));
    Hueloom::Main::qtMessageHandler(QtCriticalMsg, context, QStringLiteral("critical"));
    Hueloom::Main::qtMessageHandler(QtInfoMsg, context, QStringLiteral("info"));
    // The pointer look-up racing a closed window's frame is kept at DEBUG;
    // other X errors stay warnings.
    const QString frameGone = QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow), sequence: 838, resource id: "
                                             "2097983, major code: 40 (TranslateCoords), minor code: 0");
    const QString otherError = QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow), sequence: 9, resource id: "
                                              "2097983, major code: 18 (ChangeProperty), minor code: 0");
    Hueloom::Main::qtMessageHandler(QtWarningMsg, context, frameGone);
    Hueloom::Main::qtMessageHandler(QtWarningMsg, context, otherError);
    EXPECT_EQ(log.messages(log4cplus::WARN_LOG_LEVEL), (QStringList{QStringLiteral("a warning"), otherError}));
    EXPECT_EQ(log.messages(log4cplus::DEBUG_LOG_LEVEL), (QStringList{QStringLiteral("a debug line"), frameGone}));
    // Info messages are expected at ERROR beside the critical ones, in order of arrival, not at a
    // level of their own.
    EXPECT_EQ(log.messages(log4cplus::ERROR_LOG_LEVEL), (QStringList{"critical", "info"}));
}

TEST(Startup, RecentFilesKeepTenCanvasProjectsMostRecentFirst)
{
    AppTest::LibrarySingletons library;
    Hueloom::RecentFiles &recent = Hueloom::RecentFiles::Instance();
    recent.clearRecentFiles();
    // Attached after the clearing, so a signal from that cannot be counted as coming from the path
    // added next.
    QSignalSpy changed(&recent, &Hueloom::RecentFiles::recentFilesChanged);
    recent.addRecentFile(QStringLiteral("/p/a.slx"));
    EXPECT_EQ(changed.count(), 0);
    // Eleven paths, 0 to 10, go into a list of ten: 0 drops out and 1 is now the oldest.
    for (int i = 0; i < 11; ++i)
        recent.addRecentFile(QStringLiteral("/p/%1.hulm").arg(i));
    // The thumbnails are kept in a cache folder of this user only.
    const QString thumbnailPath = Hueloom::RecentFiles::thumbnailPath(QStringLiteral("/p/1.hulm"));
    EXPECT_TRUE(thumbnailPath.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME")) + QLatin1Char('/')))
        << thumbnailPath.toStdString();
    // In Qt's permission flags the two low hex digits are group and others, so the mask leaves out
    // the owner's bits.
    EXPECT_EQ(QFileInfo(QFileInfo(thumbnailPath).absolutePath()).permissions() & 0x0077, 0)
        << "the group and others reach the folder";
    QFile thumbnail(thumbnailPath);
    ASSERT_TRUE(thumbnail.open(QIODevice::WriteOnly));
    thumbnail.close();
    // Adding 5 again only moves it to the front, so 1 is still listed; 11 is the new entry that
    // pushes 1 out.
    recent.addRecentFile(QStringLiteral("/p/5.hulm"));
    recent.addRecentFile(QStringLiteral("/p/11.hulm"));
    const QStringList files = recent.recentFiles();
    ASSERT_EQ(files.size(), 10);
    EXPECT_EQ(files.first(), QStringLiteral("/p/11.hulm"));
    EXPECT_EQ(files.at(1), QStringLiteral("/p/5.hulm"));
    EXPECT_FALSE(files.contains(QStringLiteral("/p/1.hulm")));
    // The file written above has to go together with its entry.
    EXPECT_FALSE(QFile::exists(thumbnail.fileName()));
    EXPECT_EQ(QSettings().value(QStringLiteral("recentFile/0")).toString(), QStringLiteral("/p/11.hulm"));
    recent.removeRecentFile(QStringLiteral("/p/11.hulm"));
    recent.clearRecentFiles();
    EXPECT_FALSE(QSettings().contains(QStringLiteral("recentFile/0")));
}
