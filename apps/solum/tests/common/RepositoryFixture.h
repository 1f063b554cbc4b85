#pragma once

#include "LibraryTestEnvironment.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace ColourTest {

using namespace Hueloom;
using namespace Hueloom::Brookhold;

// A provider that stores nothing. Paths below its root map to identifiers,
// so that the manager finds the repository of a file path.
class MemoryProvider : public ResourceProvider
{
public:
    explicit MemoryProvider(const QString &root = QString())
        : m_root(root)
    { }

    QString typeId() const override { return QStringLiteral("memory"); }
    QString getStringIdForPath(const QString &path) override
    {
        if (m_root.isEmpty() || !path.startsWith(m_root + QLatin1Char('/')))
            return QString();
        return path.mid(m_root.size() + 1);
    }
    ResourceSP findResourceByPath(const QString &) override { return ResourceSP(); }

protected:
    AssetLoader::EErrors loadAsset(Resource &, AssetSP &, QString &error, bool, IProgressListener *) override
    {
        error = QStringLiteral("nothing stored");
        return AssetLoader::ReadError;
    }
    AssetLoader::EErrors saveAsset(Resource &, QString &, bool, IProgressListener *) override
    {
        return AssetLoader::Success;
    }
    void createAsset(Resource &) override { }
    void removeAsset(Resource &) override { }
    void commitChildRemovals(const QString &) override { }

private:
    QString m_root;
};

// The repository manager and the settings over an isolated settings file,
// with the built-in resource types.
class RepositoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settingsDir.isValid());
        LibraryTest::useIsolatedSettings(m_settingsDir, QStringLiteral("ColourTest"));
        LibraryTest::registerBuiltInTypesOnce();
        LibraryTest::createSingletons(true);
    }

    void TearDown() override { LibraryTest::destroySingletons(true); }

    Manager &manager() { return Manager::Instance(); }

    RepositorySP addRepository(const QString &id, const QString &root = QString())
    {
        RepositorySP repository(new Repository());
        repository->setAsset(new MemoryProvider(root), false);
        repository->setStringIdentifier(id);
        repository->setName(id);
        repository->insertToParent(&manager(), -1, false);
        return repository;
    }

    static ResourceSP addChild(const ResourceSP &parent, const QString &id, int type, Asset *asset = nullptr)
    {
        return ResourceTypeInfo::createLoadedResource(type, asset, id, id, parent.data(), -1);
    }

    QTemporaryDir m_settingsDir;
};

} // namespace ColourTest
