#include "BrookholdTestSupport.h"

#include "model/brookhold/TemporaryRepository.h"

#include <QPointer>

using namespace BrookholdTest;

using ResourceTeardownTest = ManagerFixture;

// A folder that dies while someone else still holds one of its children,
// after its children were looked up by identifier: a project folder of the
// temporary repository whose last handle goes while the project still holds
// its sub-folders.
TEST_F(ResourceTeardownTest, FolderDyingWhileAChildIsHeldElsewhereLetsTheChildGo)
{
    ResourceSP root(ResourceTypeInfo::createDetachedResource(ResourceType_Directory, nullptr));
    for (const char *name : {"a", "b", "c", "d"})
        addChild(root, name, ResourceType_Directory);
    ResourceSP kept = root->findResourceByStringId("c");
    ASSERT_TRUE(kept);
    addChild(kept, "inner", ResourceType_Directory);
    ASSERT_TRUE(kept->findResourceByStringId("inner"));
    const QPointer<Resource> watchedRoot(root.data());
    root = nullptr;
    EXPECT_TRUE(watchedRoot.isNull());
    EXPECT_FALSE(kept->parentResource());
    EXPECT_TRUE(kept->findResourceByStringId("inner"));
}
