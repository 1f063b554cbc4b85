/*
 * Exercises resource providers both on their own and attached to a repository. It covers creation
 * by type id, the enabled state, the configuration map and the exchange of a definition as JSON.
 * Signal spies show that a repeated setting succeeds without being announced again. In the round
 * trip the definition passes through the provider into its owning repository, and is read back
 * from there after a rename.
 */
#include "BrookholdTestSupport.h"

#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/PythonRepository.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

using namespace BrookholdTest;

using ProviderTest = ManagerFixture;

TEST_F(ProviderTest, TypesAndDefaults)
{
    std::unique_ptr<ResourceProvider> disk(ResourceProvider::createByTypeId("disk"));
    std::unique_ptr<ResourceProvider> python(ResourceProvider::createByTypeId("python"));
    ASSERT_TRUE(disk && python);
    EXPECT_EQ(QString("disk"), disk->typeId());
    EXPECT_EQ(QString("python"), python->typeId());
    // An unknown type id and an empty one both give null, not a default provider.
    EXPECT_EQ(nullptr, ResourceProvider::createByTypeId("ftp"));
    EXPECT_EQ(nullptr, ResourceProvider::createByTypeId(""));

    AssetSP plain(new TestProvider());
    auto *provider = static_cast<TestProvider *>(plain.data());
    EXPECT_FALSE(provider->isMisconfigured());
    EXPECT_EQ(ResourceProvider::Status_Disabled, provider->status());
    EXPECT_FALSE(provider->isEnabled());
    EXPECT_FALSE(provider->isSameAs(nullptr));
}

TEST_F(ProviderTest, EnablingAndConfiguring)
{
    AssetSP held(new TestProvider());
    auto *provider = static_cast<TestProvider *>(held.data());
    QSignalSpy status(provider, &ResourceProvider::statusChanged);
    QSignalSpy configuration(provider, &ResourceProvider::configurationChanged);

    // The provider starts disabled, so this call succeeds without a signal. Of the three
    // setEnabled calls here only the middle one changes the status, hence a count of 1.
    EXPECT_TRUE(provider->setEnabled(false));
    EXPECT_EQ(0, status.count());
    EXPECT_TRUE(provider->setEnabled(true));
    EXPECT_EQ(ResourceProvider::Status_Disconnected, provider->status()); // no owner: not connected yet
    EXPECT_TRUE(provider->isEnabled());
    EXPECT_TRUE(provider->setEnabled(true));
    EXPECT_EQ(1, status.count());

    EXPECT_TRUE(provider->setConfiguration({{"path", "/data"}}, true));
    // Setting an equal map again returns true but emits nothing, so two calls leave the count at
    // 1.
    EXPECT_TRUE(provider->setConfiguration({{"path", "/data"}}, true));
    EXPECT_EQ(1, configuration.count());
    // The entry with the empty key is dropped and the rest is merged: "path" survives although
    // this list does not name it, and "depth" joins it.
    EXPECT_TRUE(provider->setConfigurationVariant(
        {QVariantMap{{"key", ""}, {"value", "ignored"}}, QVariantMap{{"key", "depth"}, {"value", "2"}}}));
    const ResourceProvider::ConfigurationMap expected{{"path", "/data"}, {"depth", "2"}};
    EXPECT_EQ(expected, provider->configuration());
    EXPECT_EQ(2, provider->configurationVariant().size());

    AssetSP otherHeld(new TestProvider());
    auto *other = static_cast<TestProvider *>(otherHeld.data());
    other->setConfiguration(expected, true);
    other->setDescription("another description");
    // Neither the description nor the enabled state counts for sameness: `other` is described
    // differently and was never enabled, yet its equal configuration is enough.
    EXPECT_TRUE(provider->isSameAs(other));
}

TEST_F(ProviderTest, DefinitionRoundTrip)
{
    RepositorySP repository(new Repository());
    auto *provider = new TestProvider();
    // The provider is attached before loading, because the name and identifier of a definition end
    // up in the owning repository.
    repository->setAsset(provider, false);

    EXPECT_FALSE(provider->loadRepository(QJsonObject{{"path", "/x"}})); // no name: refused untouched
    EXPECT_TRUE(provider->configuration().isEmpty());

    const QJsonObject definition{
        {"name", "Library"}, {"description", "d"}, {"path", "/lib"}, {"type", "disk"}, {"depth", 3}};
    EXPECT_TRUE(provider->loadRepository(definition));
    EXPECT_EQ(QString("Library"), repository->name());
    EXPECT_EQ(QString("Library"), repository->stringIdentifier()); // id defaults to the name
    EXPECT_TRUE(provider->isEnabled()); // enabled defaults to true
    // The JSON number 3 under "depth" arrives as an empty string, while the JSON string "/lib"
    // keeps its text.
    const ResourceProvider::ConfigurationMap expected{{"path", "/lib"}, {"depth", ""}};
    EXPECT_EQ(expected, provider->configuration()); // built-in keys never; others as text

    repository->setStringIdentifier("lib");
    QJsonObject saved;
    EXPECT_TRUE(provider->saveRepository(saved));
    EXPECT_EQ(repository->name(), saved.value("name").toString()); // the name followed the rename
    EXPECT_EQ(QString("lib"), saved.value("id").toString());
    EXPECT_EQ(QString("d"), saved.value("description").toString());
    EXPECT_TRUE(saved.value("enabled").toBool());
    EXPECT_EQ(QString("/lib"), saved.value("path").toString());
    // The type was kept out of the configuration on loading and is not written on saving, so the
    // saved object alone does not tell the provider's type.
    EXPECT_FALSE(saved.contains("type"));
}
