/*
 * Runs each test against a fresh manager whose repositories are backed by memory providers instead
 * of files. SetUp builds the environment through the LibraryTest helpers and TearDown destroys the
 * singletons, so manager() and the builders are for use between the two.
 */
#pragma once

#include "LibraryTestEnvironment.h"
#include "MemoryProvider.h"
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

using HueloomTest::MemoryProvider;

// The repository manager and the settings over an isolated settings file,
// with the built-in resource types.
class RepositoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settingsDir.isValid());
        // Redirected before the singletons exist, so that the settings object is created with the
        // private folder already in place.
        LibraryTest::useIsolatedSettings(m_settingsDir, QStringLiteral("ColourTest"));
        // The type registry is filled once per process, while the singletons are created anew for
        // each test.
        LibraryTest::registerBuiltInTypesOnce();
        LibraryTest::createSingletons(true);
    }

    void TearDown() override { LibraryTest::destroySingletons(true); }

    Manager &manager() { return Manager::Instance(); }

    // Without a root the provider maps no path, so the repository cannot be found by file path.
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

    // Destroyed with the fixture object, after TearDown, so the folder is still there while the
    // settings singleton is being destroyed.
    QTemporaryDir m_settingsDir;
};

} // namespace ColourTest
