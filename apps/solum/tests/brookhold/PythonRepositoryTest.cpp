#include "ProviderTestSupport.h"

#include "model/brookhold/PythonRepository.h"

#include <QJsonObject>

using namespace ProviderTest;

namespace {

class PythonRepositoryTest : public ManagerFixture
{ };

TEST_F(PythonRepositoryTest, PythonEntriesLoadDisabledWithAReason)
{
    EXPECT_EQ(ResourceProvider::createByTypeId("unknown"), nullptr);
    ResourceProviderSP provider(ResourceProvider::createByTypeId("python"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->typeId(), "python");

    ResourceSP repository = ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr);
    repository->setAsset(provider.data(), false);
    QJsonObject definition{{"name", "Scripts"}, {"path", "studio_tools"}, {"enabled", true}};
    EXPECT_TRUE(provider->loadRepository(definition));
    EXPECT_EQ(provider->status(), ResourceProvider::Status_Disabled);
    EXPECT_FALSE(provider->isEnabled());
    const QString reason = provider->property("statusText").toString();
    EXPECT_TRUE(reason.contains("studio_tools")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("not available")) << reason.toStdString();
    EXPECT_EQ(repository->name(), "Scripts");
    EXPECT_EQ(provider->configuration().value("path"), "studio_tools");
}

} // namespace
