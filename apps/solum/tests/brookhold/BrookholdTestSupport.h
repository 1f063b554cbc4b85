/*
 * Shared fixture for the repository tests. It brings up the manager and the other singletons over
 * temporary settings for each test and takes them down afterwards. Tests build a small tree with
 * addRepository and addChild; the repository's asset is a stub provider that makes an empty asset
 * per successful load, counts the calls it gets and can be told to fail.
 */
#pragma once

#include "LibraryTestEnvironment.h"
#include "LogRecorder.h"
#include "base/PerfCounterManager.h"
#include "model/base/Asset.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

namespace BrookholdTest {

using namespace Hueloom;
using namespace Hueloom::Brookhold;

// A provider that keeps nothing: it hands out fresh assets and counts what
// the repository forwards to it.
class TestProvider : public ResourceProvider
{
public:
    QString typeId() const override { return QStringLiteral("test"); }
    QString getStringIdForPath(const QString &) override { return QString(); }
    ResourceSP findResourceByPath(const QString &) override { return ResourceSP(); }

    // Plain ints without a lock: a test that loads from several threads reads them after joining
    // those threads, as AssetUnloadRaceTest does.
    int loads = 0;
    int saves = 0;
    int creates = 0;
    int removes = 0;
    // Set to anything but Success to make later loads fail; it stays in force until changed back.
    AssetLoader::EErrors loadResult = AssetLoader::Success;
    AssetLoader::EErrors saveResult = AssetLoader::Success;

protected:
    AssetLoader::EErrors loadAsset(Resource &, AssetSP &asset, QString &error, bool, IProgressListener *) override
    {
        // Counted before the outcome is decided, so failed attempts are included.
        ++loads;
        if (loadResult != AssetLoader::Success) {
            error = QStringLiteral("cannot read");
            return loadResult;
        }
        asset = new Asset();
        return AssetLoader::Success;
    }
    AssetLoader::EErrors saveAsset(Resource &, QString &error, bool, IProgressListener *) override
    {
        ++saves;
        if (saveResult != AssetLoader::Success)
            error = QStringLiteral("cannot write");
        return saveResult;
    }
    // Only counts the call; the resource is given no asset here.
    void createAsset(Resource &) override { ++creates; }
    void removeAsset(Resource &) override { ++removes; }
    void commitChildRemovals(const QString &) override { }
};

using HueloomTest::LogRecorder;

// The repository manager over isolated settings, with the built-in types.
class ManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(m_settingsDir.isValid());
        // Done before the singletons exist, so that any settings they read while being created
        // come from the temporary folder.
        LibraryTest::useIsolatedSettings(m_settingsDir, QStringLiteral("BrookholdTest"));
        LibraryTest::registerBuiltInTypesOnce();
        LibraryTest::createSingletons(false);
    }

    void TearDown() override { LibraryTest::destroySingletons(false); }

    Manager &manager() { return Manager::Instance(); }

    // A repository with a counting provider, inserted under the manager.
    RepositorySP addRepository(const QString &id, TestProvider **providerOut = nullptr)
    {
        RepositorySP repository(new Repository());
        // Handed to the repository as its asset. The pointer given out through providerOut holds
        // no reference, so it is usable only while the provider is kept alive elsewhere.
        auto *provider = new TestProvider();
        repository->setAsset(provider, false);
        repository->setStringIdentifier(id);
        repository->setName(id);
        // Inserted last, so the repository already has its provider, identifier and name when it
        // joins the manager's tree.
        repository->insertToParent(&manager(), -1, false);
        if (providerOut)
            *providerOut = provider;
        return repository;
    }

    static ResourceSP addChild(const ResourceSP &parent, const QString &id, int type = ResourceType_Image)
    {
        return ResourceTypeInfo::createResource(ObjectSP(parent.data()), type, nullptr, id, false, false, -1, false);
    }

    // A member, so the folder is deleted only after TearDown has destroyed the singletons that use
    // it.
    QTemporaryDir m_settingsDir;
};

} // namespace BrookholdTest
