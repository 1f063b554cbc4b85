// One QApplication for the run, with the program's names and settings in a
// folder of the run's own; QML warnings are collected so a test can fail on
// them.
#include "AppTestSupport.h"

#include "main/StartupLibrary.h"
#include "renderer/opengl/ContextProvider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace AppTest {

namespace {
QMutex s_mutex;
QStringList s_warnings;
QtMessageHandler s_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        QMutexLocker locker(&s_mutex);
        s_warnings.append(message);
    }
    if (s_previous)
        s_previous(type, context, message);
}
} // namespace

QStringList takeWarnings()
{
    QMutexLocker locker(&s_mutex);
    const QStringList warnings = s_warnings;
    s_warnings.clear();
    return warnings;
}

} // namespace AppTest

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    // As in the programs: the environment is complete before any thread.
    Hueloom::Startup::prepareProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("HueloomTest"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("test.hueloom"));
    QCoreApplication::setApplicationName(QStringLiteral("HueloomAppTest"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QDir::setSearchPaths(QStringLiteral("icons"),
                         QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
    AppTest::s_previous = qInstallMessageHandler(&AppTest::collect);
    // As in the program: GL work outside a window's rendering (thumbnails,
    // textures made by the model) enters a context of the provider's, never
    // whatever context Qt left current for composing a window.
    OpenGL::ContextProvider::CreateSingleton();
    OpenGL::ContextProvider::Instance().createContext(nullptr);
    // It stays for the process: Qt's web views check the share context it
    // set until the end.
    const int result = RUN_ALL_TESTS();
    qInstallMessageHandler(nullptr);
    return result;
}
