/*
 * Checks how objects and their states refer to their owners, and how an object keeps an embedded
 * source folder below the project's assets. The folder's handle is either set directly or made on
 * demand by embeddedSourceEnsureExists, and the collectors report it to whoever asks what an
 * object uses. Cloning goes through a small subclass: the copy constructor runs first, then
 * finalizeClone gives the copy a folder of its own and asks it to repoint from the old handle to
 * the new one.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/obobjectstate.h"
#include "model/canvas/obobjectwithstate.h"

#include <QSignalSpy>

using namespace CanvasTest;

namespace {

// An object with state whose clone goes through the finalisation, and which
// records the repointing it is asked for.
class CloneableObject : public ObjectWithState
{
public:
    explicit CloneableObject(Document *document)
        : ObjectWithState(document)
    {
    }
    // The caller names the copy's document; it is not taken from the other object.
    CloneableObject(const CloneableObject &other, Document *document)
        : ObjectWithState(other, document)
    {
    }

    CloneableObject *cloneInto(Document *document) const
    {
        auto *copy = new CloneableObject(*this, document);
        // Has to follow the construction: it ends up in the virtual replaceResource, and a call
        // made from the base constructor would not reach the override below. The new object is
        // returned bare, and the tests put it into a CloneableSP at once.
        copy->finalizeClone(*this);
        return copy;
    }

    // Only records the old and new paths and does not call the base, so a test can count the
    // requests.
    void replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle) override
    {
        replaced.append(qMakePair(oldHandle.stringIdentifier(), newHandle.stringIdentifier()));
    }

    QList<QPair<QString, QString>> replaced;
};

using CloneableSP = ObjectPointer<CloneableObject>;

class ObjectWithStateTest : public CanvasFixture
{ };

} // namespace

TEST_F(ObjectWithStateTest, BareObjectsAndStates)
{
    ObjectWithStateSP bare(new ObjectWithState(document.data()));
    // The plain base class makes no state of its own, which is why the next one is built by hand.
    EXPECT_EQ(bare->createState(sheet->workingVariation()), nullptr);
    EXPECT_EQ(bare->owningDocument(), document.data());

    bare->setName(QStringLiteral("state name"));
    ObjectStateSP state(new ObjectState(bare.data(), sheet->workingVariation()));
    state->setName(QStringLiteral("copied"));
    ObjectWithStateSP otherOwner(new ObjectWithState(document.data()));
    // Owner and variation come from the arguments, and a null variation is accepted; the name
    // comes from the original.
    const ObjectStateSP cloned(state->clone(otherOwner.data(), nullptr));
    EXPECT_EQ(cloned->owningObject(), otherOwner.data());
    EXPECT_EQ(cloned->owningVariation(), nullptr);
    EXPECT_EQ(cloned->name(), QStringLiteral("copied"));
    // Equality leaves owner and variation out: both differ between these two states.
    EXPECT_TRUE(cloned->equals(state.data()));

    // Guarded owners read as null once gone; the assignment copies nothing.
    *cloned = *state;
    // Had the assignment taken the owner over, this would be the bare object.
    EXPECT_EQ(cloned->owningObject(), otherOwner.data());
    // Drops the only counted reference. The state does not keep its owner alive, just as the
    // orphan below does not keep its document.
    otherOwner = nullptr;
    EXPECT_EQ(cloned->owningObject(), nullptr);
    DocumentSP gone(new Document(project.data()));
    ObjectWithStateSP orphan(new ObjectWithState(gone.data()));
    gone = nullptr;
    EXPECT_EQ(orphan->owningDocument(), nullptr);
}

TEST_F(ObjectWithStateTest, EmbeddedSourceSetterAndCollectors)
{
    ObjectWithStateSP object(new ObjectWithState(document.data()));
    QSignalSpy changed(object.data(), &ObjectWithState::embeddedSourceChanged);
    QList<ResourceHandle> handles;
    object->collectResourcesUsedByObject(handles);
    EXPECT_TRUE(handles.isEmpty());

    object->setEmbeddedSource(ResourceHandle(QStringLiteral("/Repo/Proj/Assets/Source")));
    // Setting the same handle again is no change and emits nothing.
    object->setEmbeddedSource(ResourceHandle(QStringLiteral("/Repo/Proj/Assets/Source")));
    EXPECT_EQ(changed.count(), 1);

    object->collectResourcesUsedByObject(handles);
    // Collecting into a list that already has the handle adds no duplicate.
    object->collectResourcesUsedByObject(handles);
    EXPECT_EQ(handles.size(), 1);

    QList<Object *> users;
    // An object counts as a user of its folder's ancestors too, so both queries match
    // "/Repo/Proj/Assets/Source". They share one list, and the object still appears in it once.
    object->collectObjectsThatUseResourceHandle(ResourceHandle(QStringLiteral("/Repo/Proj")), users);
    object->collectObjectsThatUseResourceHandle(ResourceHandle(QStringLiteral("/Repo/Proj/Assets")), users);
    EXPECT_EQ(users, QList<Object *>{object.data()});
    QList<Object *> none;
    // "/Repo/Pro" begins the same string but ends inside the name "Proj". Paths must match by
    // whole names, or a folder would claim the users of a sibling with a longer name.
    object->collectObjectsThatUseResourceHandle(ResourceHandle(QStringLiteral("/Repo/Pro")), none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ObjectWithStateTest, EnsureExistsBindsRecreatesOrCreates)
{
    ObjectWithStateSP object(new ObjectWithState(document.data()));
    QSignalSpy changed(object.data(), &ObjectWithState::embeddedSourceChanged);
    const ResourceHandle created = object->embeddedSourceEnsureExists();
    ASSERT_TRUE(created.resource());
    EXPECT_EQ(created.stringIdentifier(), QStringLiteral("/Repo/Proj/Assets/Source"));
    EXPECT_EQ(changed.count(), 1);

    // Bound: returned unchanged, nothing emitted.
    EXPECT_EQ(object->embeddedSourceEnsureExists().stringIdentifier(), created.stringIdentifier());
    EXPECT_EQ(changed.count(), 1);

    // A second object gets its own, uniquely named folder.
    ObjectWithStateSP second(new ObjectWithState(document.data()));
    // "Source" is taken by the first object's folder, so the name gets a counter.
    EXPECT_EQ(second->embeddedSourceEnsureExists().stringIdentifier(), QStringLiteral("/Repo/Proj/Assets/Source (1)"));

    // A recorded folder below the assets that went missing is made again at
    // the same place.
    ObjectWithStateSP recorded(new ObjectWithState(document.data()));
    // Setting a handle makes no folder. Neither Kept nor Deep has been made at this point, so the
    // call below has to make the level in between as well.
    recorded->setEmbeddedSource(ResourceHandle(QStringLiteral("/Repo/Proj/Assets/Kept/Deep")));
    changed.clear();
    const ResourceHandle again = recorded->embeddedSourceEnsureExists();
    EXPECT_EQ(again.stringIdentifier(), QStringLiteral("/Repo/Proj/Assets/Kept/Deep"));
    EXPECT_TRUE(again.resource());

    // Without a project there is nowhere to make one.
    ObjectWithStateSP loose(new ObjectWithState(nullptr));
    // An object without a document gets an empty handle back, so callers must check for one.
    EXPECT_TRUE(loose->embeddedSourceEnsureExists().stringIdentifier().isEmpty());
}

TEST_F(ObjectWithStateTest, CloneGetsItsOwnFolderWithCopiedContents)
{
    CloneableSP original(new CloneableObject(document.data()));
    const ResourceSP folder = original->embeddedSourceEnsureExists().resource();
    ASSERT_TRUE(folder);
    // Gives the folder something to copy; with an empty one the child counts below would say
    // nothing.
    addChild(folder, QStringLiteral("a.png"), ResourceType_Image, new Asset());

    const CloneableSP copy(original->cloneInto(document.data()));
    const ResourceHandle copied = copy->embeddedSource();
    ASSERT_FALSE(copied.stringIdentifier().isEmpty());
    EXPECT_NE(copied.stringIdentifier(), original->embeddedSource().stringIdentifier());
    ASSERT_TRUE(copied.resource());
    EXPECT_EQ(copied.resource()->childResources().size(), 1);
    // The contents are copied, not moved: the original folder still has its child.
    EXPECT_EQ(folder->childResources().size(), 1);
    // One request for the whole folder, as the pair of old and new path, not one for each child.
    ASSERT_EQ(copy->replaced.size(), 1);
    EXPECT_EQ(copy->replaced.first().first, original->embeddedSource().stringIdentifier());
    EXPECT_EQ(copy->replaced.first().second, copied.stringIdentifier());

    // Without a folder of its own nothing is made and nothing repointed.
    CloneableSP plain(new CloneableObject(document.data()));
    const CloneableSP plainCopy(plain->cloneInto(document.data()));
    EXPECT_TRUE(plainCopy->embeddedSource().stringIdentifier().isEmpty());
    EXPECT_TRUE(plainCopy->replaced.isEmpty());
}
