/*
 * Loads a "python" provider from a JSON definition and checks that the settings can be read back
 * while the provider stays disconnected, so that fetching an asset below its repository fails.
 */
#include "ProviderTestSupport.h"

#include "model/brookhold/PythonRepository.h"

#include <QJsonObject>

using namespace ProviderTest;

namespace {

class PythonRepositoryTest : public ManagerFixture
{ };

// Without an interpreter (none runs in this process) an enabled definition
// keeps its configuration and stays disconnected.
TEST_F(PythonRepositoryTest, DefinitionsLoadWithoutAnInterpreter)
{
    EXPECT_EQ(ResourceProvider::createByTypeId("unknown"), nullptr);
    ResourceProviderSP provider(ResourceProvider::createByTypeId("python"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->typeId(), "python");

    ResourceSP repository = ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr);
    // The provider is attached before the definition is loaded, since the "name" entry is then
    // expected to show on the repository and not just in the provider's configuration.
    repository->setAsset(provider.data(), false);
    QJsonObject definition{{"name", "Scripts"}, {"path", "studio_tools"}, {"enabled", true}};
    EXPECT_TRUE(provider->loadRepository(definition));
    EXPECT_EQ(provider->status(), ResourceProvider::Status_Disconnected);
    EXPECT_EQ(provider->property("moduleName").toString(), "studio_tools");
    EXPECT_EQ(repository->name(), "Scripts");
    EXPECT_EQ(provider->configuration().value("path"), "studio_tools");
    QString error;
    const ResourceSP child = ResourceTypeInfo::createResource(ObjectSP(repository.data()), ResourceType_Text, nullptr,
                                                              "a.txt", false, false, -1, false);
    // The load returns null and fills error, whose text carries the definition's path,
    // studio_tools, not its display name, Scripts.
    EXPECT_FALSE(child->asset(error, false, nullptr));
    EXPECT_EQ(error, "Cannot load asset - not connected to studio_tools");
}

} // namespace
