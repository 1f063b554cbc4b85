/*
 * Gives the application tests their shared surroundings: screenshots on disk, the context
 * properties QML looks up, and a scope object that holds the library's singletons. A test that
 * needs the managers creates the scope object first and then fills its QML context, because the
 * context takes the instance pointers as they are at that moment. The pointers must not be used
 * once the scope object is gone.
 */
#include "AppTestSupport.h"

#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/obrecentfiles.h"

#include <QDir>
#include <QQmlContext>

namespace AppTest {

QString saveScreenshot(const QImage &image, const QString &name)
{
    const QString folder = QStringLiteral(HUELOOM_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

void setWindowContext(QQmlContext *context, QObject *windowController, const QVariant &arguments)
{
    context->setContextProperty(QStringLiteral("WindowController"), windowController);
    context->setContextProperty(QStringLiteral("Arguments"), arguments);
    context->setContextProperty(QStringLiteral("HueloomSettings"), Hueloom::Settings::InstancePtr());
    context->setContextProperty(QStringLiteral("PerfCounterManager"), Hueloom::PerfCounterManager::InstancePtr());
    context->setContextProperty(QStringLiteral("BrookholdManager"), Hueloom::Brookhold::Manager::InstancePtr());
}

LibrarySingletons::LibrarySingletons()
{
    // Types are registered once per process, while the singletons are made anew for each scope
    // object.
    static bool registered = false;
    if (!registered) {
        Hueloom::Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
        registered = true;
    }
    Hueloom::Settings::CreateSingleton();
    Hueloom::PerfCounterManager::CreateSingleton();
    Hueloom::MemoryManager::CreateSingleton();
    Hueloom::RecentFiles::CreateSingleton();
    Hueloom::Brookhold::Manager::CreateSingleton();
}

// Destroys in the reverse order of creation, so the manager made last goes while the others still
// exist.
LibrarySingletons::~LibrarySingletons()
{
    Hueloom::Brookhold::Manager::DestroySingleton();
    Hueloom::RecentFiles::DestroySingleton();
    Hueloom::MemoryManager::DestroySingleton();
    Hueloom::PerfCounterManager::DestroySingleton();
    Hueloom::Settings::DestroySingleton();
}

} // namespace AppTest
