/*
 * Checks the read-only queries over canvas trees and resources: walking and counting items,
 * finding them by name, converting objects to an id and type and back, finding the users of a
 * resource, and deciding what an owner may edit. Trees are built on the fixture's document and
 * sheet, while resources hang below its project folder or repository. The id queries form a pair,
 * so what findObjectIdAndType writes must be readable by findObjectByIdAndType. Tests that attach
 * extra resources or repositories detach them again at the end.
 */
#include "OpsTestSupport.h"

using namespace OpsTest;

namespace {

// Uses the plain fixture without a GL context, since these queries look at structure and not at
// pictures.
class QueriesTest : public OpsFixture
{ };

TEST_F(QueriesTest, DocumentWalksGoSheetBySheetInPreOrder)
{
    // The first sheet holds group (with inGroup inside) and then onFirst; the second holds
    // onSecond. Pre-order puts a parent before its children and finishes one sheet before starting
    // the next.
    const GroupItemSP group = addGroup(sheet.data());
    const BoxItemSP inGroup = addBox(group.data());
    const BoxItemSP onFirst = addBox(sheet.data());
    const SheetItemSP second = newSheet();
    const BoxItemSP onSecond = addBox(second.data());
    sheet->setName(QStringLiteral("S1"));
    second->setName(QStringLiteral("S2"));
    inGroup->setName(QStringLiteral("twin"));
    onSecond->setName(QStringLiteral("twin"));

    EXPECT_EQ(Operations::getAllItems(*document), (QList<BaseItem *>{sheet.data(), group.data(), inGroup.data(),
                                                                     onFirst.data(), second.data(), onSecond.data()}));
    EXPECT_EQ(Operations::getAllItems(*group), (QList<BaseItem *>{group.data(), inGroup.data()}));
    // The starting item counts too: sheet, group, inGroup and onFirst make 4, and a lone box makes
    // 1.
    EXPECT_EQ(Operations::countAllItems(*sheet), 4);
    EXPECT_EQ(Operations::countAllItems(*onSecond), 1);
    EXPECT_EQ(Operations::findItemWithName(*document, QStringLiteral("twin")), inGroup.data())
        << "the first sheet with a match wins";
    // Sheets are items as well, so they can be found by name. The match is case-sensitive, as
    // "TWIN" shows.
    EXPECT_EQ(Operations::findItemWithName(*document, QStringLiteral("S2")), second.data());
    EXPECT_EQ(Operations::findItemWithName(*document, QStringLiteral("TWIN")), nullptr);

    // A new document has no sheets, so walks give an empty list and searches give null.
    const DocumentSP empty(new Document(project.data()));
    EXPECT_TRUE(Operations::getAllItems(*empty).isEmpty());
    EXPECT_EQ(Operations::findItemWithName(*empty, QString()), nullptr);

    const ObjectSP plain(new Object());
    // Null pointers and objects that are not BaseItems, here a plain Object and a Document, are
    // dropped; the rest keep their order.
    EXPECT_EQ(Operations::toBaseItemList({onFirst.data(), nullptr, plain.data(), document.data(), second.data()}),
              (QList<BaseItem *>{onFirst.data(), second.data()}));
}

TEST_F(QueriesTest, ObjectsAreNamedByIdAndTypeIncludingLiveMaterials)
{
    const ObjectPointer<PartsItem> parts(new PartsItem(document.data()));
    // Fixed identifiers make the expected id strings predictable.
    parts->setIdentifier(7);
    parts->insertToParent(sheet.data(), -1, false);
    const BoxItemSP box = addBox(sheet.data());
    box->setIdentifier(12);
    const LiveMaterialSP left(new LiveMaterial(document.data()));
    const LiveMaterialSP right(new LiveMaterial(document.data()));
    // The map keys become the second half of a material's id, so the right material is named
    // "7,right".
    parts->setMaterials({{QStringLiteral("left"), left}, {QStringLiteral("right"), right}});
    const QString partsType = parts->objectType();
    const QString materialType = left->objectType();
    // The rows below use this type string to tell a material lookup from an item lookup, so the
    // test stops if it differs.
    ASSERT_EQ(materialType, QStringLiteral("Hueloom::Canvas::LiveMaterial"));

    QString id;
    QString type;
    EXPECT_TRUE(Operations::findObjectIdAndType(*document, right.data(), id, type));
    EXPECT_EQ(id, QStringLiteral("7,right"));
    EXPECT_EQ(type, materialType);
    EXPECT_TRUE(Operations::findObjectIdAndType(*sheet, box.data(), id, type));
    EXPECT_EQ(id, QStringLiteral("12"));
    EXPECT_EQ(type, box->objectType());

    // Any item names itself, even one of another document.
    const DocumentSP elsewhere(new Document(project.data()));
    // Never inserted into any tree: an item is named from its own identifier, without a search of
    // the document passed in.
    const BoxItemSP stranger(new BoxItem(elsewhere.data()));
    stranger->setIdentifier(99);
    EXPECT_TRUE(Operations::findObjectIdAndType(*document, stranger.data(), id, type));
    EXPECT_EQ(id, QStringLiteral("99"));

    // A material nobody here uses leaves the answers alone.
    const LiveMaterialSP loose(new LiveMaterial(document.data()));
    // Marker values that differ from any real answer, so that a failed call which still wrote to
    // its outputs would be noticed.
    id = QStringLiteral("kept");
    type = QStringLiteral("kept");
    EXPECT_FALSE(Operations::findObjectIdAndType(*document, loose.data(), id, type));
    EXPECT_FALSE(Operations::findObjectIdAndType(*document, nullptr, id, type));
    EXPECT_EQ(id, QStringLiteral("kept"));
    EXPECT_EQ(type, QStringLiteral("kept"));

    // The number before the comma selects the item. If the requested type is the item's own, the
    // item is returned and the key plays no part: "7,left" with partsType gives parts. Otherwise
    // the key picks one of its materials, so "7,left" with materialType gives left. A missing or
    // unknown key, an item without materials, or a part that is not a number gives null.
    struct Row
    {
        const char *name;
        QString id;
        QString type;
        Object *expected;
    } rows[] = {
        {"an item", QStringLiteral("7"), partsType, parts.data()},
        {"a plain item", QStringLiteral("12"), box->objectType(), box.data()},
        {"a material by key", QStringLiteral("7,left"), materialType, left.data()},
        {"another key", QStringLiteral("7,right"), materialType, right.data()},
        {"a material under the wrong type", QStringLiteral("7,left"), partsType, parts.data()},
        {"an unknown key", QStringLiteral("7,middle"), materialType, nullptr},
        {"no comma finds only the item", QStringLiteral("7"), materialType, nullptr},
        {"a key on a plain item", QStringLiteral("12,left"), materialType, nullptr},
        {"not a number", QStringLiteral("x7,left"), materialType, nullptr},
        {"empty", QString(), partsType, nullptr},
        {"an unknown id", QStringLiteral("8"), partsType, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Operations::findObjectByIdAndType(*document, row.id, row.type), row.expected);
        // Searching from the sheet must agree with searching the whole document, as both items
        // live on that sheet.
        EXPECT_EQ(Operations::findObjectByIdAndType(*sheet, row.id, row.type), row.expected);
    }
    // What the writer names, the reader finds.
    ASSERT_TRUE(Operations::findObjectIdAndType(*document, left.data(), id, type));
    EXPECT_EQ(Operations::findObjectByIdAndType(*document, id, type), left.data());
}

TEST_F(QueriesTest, ObjectsThatUseAResourceAreFoundThroughTheProject)
{
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("Documents"), ResourceType_Directory);
    // Places the document in a folder below the project, where the search that starts from the
    // project can reach it.
    const ResourceSP documentResource
        = ResourceTypeInfo::createLoadedResource(ResourceType_CanvasDocument, document.data(), QStringLiteral("a.hdm"),
                                                 QStringLiteral("a.hdm"), folder.data(), -1);
    // The images lie outside the project's folder, so the users are found by what they refer to,
    // not by where the picture is stored.
    const ResourceSP images = addChild(ResourceSP(repository.data()), QStringLiteral("images"), ResourceType_Directory);
    const ResourceSP picture = addChild(images, QStringLiteral("p.png"), ResourceType_Image);
    const ResourceSP unused = addChild(images, QStringLiteral("q.png"), ResourceType_Image);
    const BoxItemSP user = addBox(sheet.data());
    user->setBrookhold(ResourceHandle(picture));
    // Has no resource assigned, so finding it would mean the search returns items regardless of
    // what they use.
    const BoxItemSP bystander = addBox(sheet.data());

    EXPECT_TRUE(Operations::objectsThatUseResource(project.data(), ResourceHandle(false)).isEmpty());
    EXPECT_TRUE(Operations::objectsThatUseResource(project.data(), ResourceHandle(unused)).isEmpty());
    const QList<Object *> found = Operations::objectsThatUseResource(project.data(), ResourceHandle(picture));
    EXPECT_TRUE(found.contains(user.data()));
    EXPECT_FALSE(found.contains(bystander.data()));
    // The folder above names the brookhold too.
    EXPECT_TRUE(Operations::objectsThatUseResource(project.data(), ResourceHandle(images)).contains(user.data()));
    // The fixture holds this document as well, so it is taken out of the resource before the
    // teardown. The cast gives the null a definite pointer type.
    documentResource->setAsset(static_cast<Asset *>(nullptr), false);
}

} // namespace

namespace {

TEST_F(QueriesTest, ResourcesAreEditableOnlyInsideTheOwnersRepository)
{
    const RepositorySP foreign(new Repository());
    // The provider and identifier are set before the repository joins the Manager, so it is
    // complete once others can see it.
    foreign->setAsset(new MemoryProvider(), false);
    foreign->setStringIdentifier(QStringLiteral("Foreign"));
    foreign->insertToParent(&Manager::Instance(), -1, false);
    const ResourceSP theirs = addChild(ResourceSP(foreign.data()), QStringLiteral("t.png"), ResourceType_Image);
    const ResourceSP ours = addChild(projectFolder, QStringLiteral("o.png"), ResourceType_Image);
    const ResourceHandle owner(projectFolder);
    // A path that no resource answers to; it serves both as a missing owner and as a missing
    // target.
    const ResourceHandle none(QStringLiteral("/Repo/none.png"));

    // Ownership is compared by repository: projectFolder and ours share one, theirs lies in
    // Foreign. The children column is passed on as the last argument, and the two rows that set it
    // aim at a repository itself. If either handle leads to no resource, the answer is false.
    struct Row
    {
        const char *name;
        ResourceHandle who;
        ResourceHandle what;
        bool children;
        bool editable;
    } rows[] = {
        {"in the owner's repository", owner, ResourceHandle(ours), false, true},
        {"in another repository", owner, ResourceHandle(theirs), false, false},
        {"a repository as owner", ResourceHandle(ResourceSP(repository.data())), ResourceHandle(ours), false, true},
        {"another repository itself, as children", owner, ResourceHandle(ResourceSP(foreign.data())), true, false},
        {"the owner's repository itself, as children", owner, ResourceHandle(ResourceSP(repository.data())), true,
         true},
        {"no target", owner, none, false, false},
        {"no owner", none, ResourceHandle(ours), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Operations::isResourceHandleEditableForHandle(row.who, row.what, row.children), row.editable);
    }

    // The resource and item variants must reach the same verdicts as the handle version in the
    // table.
    EXPECT_TRUE(Operations::isResourceHandleEditableForResource(projectFolder.data(), ResourceHandle(ours), false));
    EXPECT_TRUE(Operations::isResourceHandleAssetEditableForResource(projectFolder.data(), ResourceHandle(ours)));
    EXPECT_FALSE(Operations::isResourceHandleAssetEditableForResource(projectFolder.data(), ResourceHandle(theirs)));

    const BoxItemSP item = addBox(sheet.data());
    // The owner here is a canvas item, so its repository has to be found by way of the document it
    // belongs to.
    EXPECT_TRUE(Operations::isResourceHandleEditableForItem(*item, ResourceHandle(ours)));
    EXPECT_FALSE(Operations::isResourceHandleEditableForItem(*item, ResourceHandle(theirs)));
    EXPECT_FALSE(Operations::isResourceHandleAssetEditableForItem(*item, none));
    // The Manager is a singleton that outlives the test, so the extra repository must leave it or
    // later tests would see it. The checks above are EXPECTs, which do not end the test on
    // failure, so this cleanup is still reached. Removal comes before dismantling.
    foreign->removeFromParent();
    CanvasFixture::dismantle(foreign.data());
}

} // namespace
