#pragma once

// Shared set-up of tests that need the repository manager: settings in a
// private folder and the library singletons in start-up order.

#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace LibraryTest {

// Points the application's settings at `folder`, so that tests never read or
// write the user's own settings.
inline void useIsolatedSettings(const QTemporaryDir &folder, const QString &applicationName)
{
    QCoreApplication::setOrganizationName(QStringLiteral("HueloomTest"));
    QCoreApplication::setApplicationName(applicationName);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

inline void registerBuiltInTypesOnce()
{
    static bool registered = false;
    if (!registered) {
        Hueloom::Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
        registered = true;
    }
}

inline void createSingletons(bool withSettings)
{
    if (withSettings)
        Hueloom::Settings::CreateSingleton();
    Hueloom::PerfCounterManager::CreateSingleton();
    Hueloom::MemoryManager::CreateSingleton();
    Hueloom::Brookhold::Manager::CreateSingleton();
}

inline void destroySingletons(bool withSettings)
{
    Hueloom::Brookhold::Manager::DestroySingleton();
    Hueloom::MemoryManager::DestroySingleton();
    Hueloom::PerfCounterManager::DestroySingleton();
    if (withSettings)
        Hueloom::Settings::DestroySingleton();
}

} // namespace LibraryTest
