/*
 * Tests the registry of resource types and the creation of resources through it. Lookups by
 * number, extension, name or path answer with the unknown type when nothing matches. Registration
 * adds to tables shared by the whole process, so that test derives its number and names from the
 * current count. Creation picks a unique identifier below a parent, and the checks build on one
 * another as the children add up.
 */
#include "BrookholdTestSupport.h"

#include <thread>

using namespace BrookholdTest;

using ResourceTypesTest = ManagerFixture;

TEST_F(ResourceTypesTest, LookupsNeverFail)
{
    // A number outside the table, on either side, gives the entry with id 0.
    EXPECT_EQ(QString("unknown"), ResourceTypeInfo::getResourceTypeInfo(-1).typeId);
    EXPECT_EQ(QString("unknown"), ResourceTypeInfo::getResourceTypeInfo(1000).typeId);
    EXPECT_EQ(0, ResourceTypeInfo::getResourceTypeInfo(1000).id);
    EXPECT_EQ(QString("directory"), ResourceTypeInfo::getResourceTypeInfo(ResourceType_Directory).typeId);

    struct Case
    {
        const char *text;
        int expected;
    };
    // The text after the last dot decides, without regard to case, so "x.tar.csv" is a table. Text
    // without a dot is taken as the extension itself, as with "jpg".
    const Case extensions[] = {{"/home/u/Photo.JPG", ResourceType_Image},
                               {"photo.jpg", ResourceType_Image},
                               {"jpg", ResourceType_Image},
                               {"archive.zip", ResourceType_Unknown},
                               {"", ResourceType_Unknown},
                               {"a.hdm", ResourceType_CanvasDocument},
                               {"x.tar.csv", ResourceType_Table}};
    for (const Case &c : extensions)
        EXPECT_EQ(c.expected, ResourceTypeInfo::getResourceTypeByFileExtension(c.text)) << c.text;

    EXPECT_EQ(ResourceType_Image, ResourceTypeInfo::getResourceTypeById("IMAGE"));
    EXPECT_EQ(ResourceType_RuleSet, ResourceTypeInfo::getResourceTypeById("rule set")); // by display name
    EXPECT_EQ(ResourceType_Unknown, ResourceTypeInfo::getResourceTypeById("nonsense"));

    QTemporaryDir folder;
    EXPECT_EQ(ResourceType_Directory, ResourceTypeInfo::getResourceTypeByFilesystemPath(folder.path()));
    // The folder above exists and is recognised as a directory. No x.jpl has been created in it,
    // so here the extension alone decides.
    EXPECT_EQ(ResourceType_Palette, ResourceTypeInfo::getResourceTypeByFilesystemPath(folder.path() + "/x.jpl"));
}

TEST_F(ResourceTypesTest, RegisteringATypeAfterTheBuiltIns)
{
    // Other tests of this process may have registered types of their own: the
    // new type takes the next free number after whatever is there, and names
    // of its own so that nothing registered earlier answers for it.
    const int before = ResourceTypeInfo::registeredResourceTypes().size();
    ASSERT_GE(before, 17) << "the built-in types come first";
    const QString key = QStringLiteral("sketch%1").arg(before);
    const QString extension = QStringLiteral("SkT%1").arg(before);
    const int id
        = ResourceTypeInfo::registerResourceType(key, QStringLiteral("Sketch %1").arg(before), false, {}, nullptr);
    // Numbers are given out without gaps: with 17 types present the new one gets 17, which is also
    // its position in the list.
    EXPECT_EQ(before, id);
    ResourceTypeInfo::registerResourceTypeFileExtension(id, extension);
    // With 17 types before it the extension is "SkT17". It is found as "a.skt17", while the type's
    // list keeps the spelling it was registered with.
    EXPECT_EQ(id, ResourceTypeInfo::getResourceTypeByFileExtension("a." + extension.toLower()));
    EXPECT_EQ(QList<QString>({extension}), ResourceTypeInfo::getResourceTypeInfo(id).fileExtensions);
    EXPECT_EQ(id, ResourceTypeInfo::getResourceTypeById(key.toUpper()));
    EXPECT_EQ(id + 1, ResourceTypeInfo::registeredResourceTypes().size());
    // The built-ins keep their numbers.
    EXPECT_EQ(ResourceType_Text, ResourceTypeInfo::getResourceTypeById("text"));
    EXPECT_EQ(ResourceType_Image, ResourceTypeInfo::getResourceTypeByFileExtension("a.png"));
}

TEST_F(ResourceTypesTest, CreateResourceNamesUniquely)
{
    RepositorySP repository = addRepository("Images");
    ObjectSP parent(repository.data());
    ResourceSP first
        = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr, "sample.gif", false, true, -1, false);
    EXPECT_EQ(QString("sample.gif"), first->stringIdentifier());
    ResourceSP second
        = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr, "sample.gif", false, true, -1, false);
    // The counter goes before the extension, so the file keeps its type.
    EXPECT_EQ(QString("sample (1).gif"), second->stringIdentifier());
    ResourceSP plain
        = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr, "sample", false, true, -1, false);
    // A name without an extension gets the type's default one. "sample.png" does not clash with
    // "sample.gif", since whole identifiers are compared.
    EXPECT_EQ(QString("sample.png"), plain->stringIdentifier());
    ResourceSP odd
        = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr, "sample.xyz", false, true, -1, false);
    // An extension that does not belong to the type is replaced: "sample.xyz" becomes
    // "sample.png", which is taken by now, and so receives a counter.
    EXPECT_EQ(QString("sample (1).png"), odd->stringIdentifier());
    EXPECT_EQ(repository.data(), odd->repository().data());
    EXPECT_EQ(4, repository->childResources().size());

    // A chosen name keeps no control characters; a name of an existing file
    // is taken as it is.
    ResourceSP controlled = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr,
                                                             QString::fromUtf16(u"Spring\u0000draft\u001b.gif", 17),
                                                             false, true, -1, false);
    // The length of 17 is passed because the embedded null would otherwise end the text: 6 for
    // "Spring", 1, 5 for "draft", 1, and 4 for ".gif".
    EXPECT_EQ(QString("Springdraft.gif"), controlled->stringIdentifier());
    EXPECT_EQ(QString("Springdraft.gif"), controlled->name());
    ResourceSP existing = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr,
                                                           QStringLiteral("line\nbreak.gif"), false, false, -1, false);
    EXPECT_EQ(QString("line\nbreak.gif"), existing->stringIdentifier());
    ResourceSP onlyControls = ResourceTypeInfo::createResource(
        parent, ResourceType_Image, nullptr, QString::fromUtf16(u"\u0000\u0001", 2), false, true, -1, false);
    // Nothing remains of this name once the control characters are gone, so the resource is
    // returned without a parent. The count of 6 is the four from before plus the two just added.
    EXPECT_FALSE(onlyControls->hasParent());
    EXPECT_EQ(6, repository->childResources().size());

    ResourceSP unnamed
        = ResourceTypeInfo::createResource(parent, ResourceType_Image, nullptr, "", true, true, -1, false);
    // An empty name also leaves the resource outside the tree, yet it is still created and marked
    // as modified.
    EXPECT_FALSE(unnamed->hasParent());
    EXPECT_TRUE(unnamed->isModified());
    EXPECT_EQ(6, repository->childResources().size());

    // With the parent locked by the caller the creation releases it.
    repository->lock();
    ResourceSP locked
        = ResourceTypeInfo::createResource(parent, ResourceType_Text, nullptr, "notes", false, true, -1, true);
    EXPECT_EQ(QString("notes.htm"), locked->stringIdentifier());
    // Tried from another thread, because a lock that admits its owner again would look free from
    // this one even if it were still held.
    std::thread other([&]() {
        EXPECT_TRUE(repository->tryLock());
        repository->unlock();
    });
    other.join();
}
