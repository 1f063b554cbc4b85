/*
 * Builds a small canvas project for tests and supplies an item type whose state records the hooks
 * called on it. CanvasFixture sets up settings, singletons, repository, folder, project, document
 * and sheet in that order, each resting on earlier ones, and lets go of them from the sheet
 * outward. Its helpers hang further sheets, variations, boxes and palettes on that tree. A BoxItem
 * makes BoxState objects on request, and these read their box back through the owning item.
 * WithGLContext wraps such a fixture so that a GL context is current from before its set-up until
 * after its tear-down.
 */
#pragma once

#include "LibraryTestEnvironment.h"
#include "LogRecorder.h"
#include "MemoryProvider.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QOpenGLContext>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace CanvasTest {

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using namespace Hueloom::Canvas;

using HueloomTest::LogRecorder;
using HueloomTest::MemoryProvider;

class BoxItem;

// The state of a BoxItem: its box is the item's.
class BoxState : public BaseItemState
{
    Q_OBJECT

public:
    BoxState(BaseItem *item, Variation *variation);
    BoxState(const BoxState &other, BaseItem *item, Variation *variation);

    BoxState *clone(ObjectWithState *owner, Variation *variation) const override;
    QRectF localBoundingBox() override;

    // These records start at zero or empty and nothing here resets them, so a test that triggers
    // several operations should compare with the earlier values. colorCalls and colorPoints grow
    // together: notifications with points 3 and then 5 leave a count of 2 and the list 3, 5.
    int colorCalls = 0;
    QList<uint> colorPoints;
    int compoundFinishedCalls = 0;
    int releaseCalls = 0;

    // Only counts the call; nothing is forwarded to BaseItemState.
    void releaseCachedContent() override { ++releaseCalls; }

protected:
    void colorChanged(uint assignmentPoint) override
    {
        ++colorCalls;
        colorPoints.append(assignmentPoint);
    }
    void compoundOperationFinished() override { ++compoundFinishedCalls; }

public:
    // Lets a test drive the protected hooks as a variation would.
    void callColorChanged(uint point) { colorChanged(point); }
};

// A plain item with a fixed local box and a state class of its own.
class BoxItem : public BaseItem
{
    Q_OBJECT

public:
    explicit BoxItem(Document *document, const QRectF &box = QRectF(0, 0, 10, 10),
                     const ResourceFilter &filter = ResourceFilter(ResourceType_Image, true))
        : BaseItem(filter, document)
        , box(box)
    {
    }
    BoxItem(const BoxItem &other, Document *document)
        : BaseItem(other, document)
        , box(other.box)
    {
    }

    // The copy constructor carries over the base part and the box; finalizeClone runs afterwards,
    // on a complete BoxItem, and is the only step that gets the target sheet.
    BoxItem *clone(Document *document, SheetItem *targetSheet) const override
    {
        auto *copy = new BoxItem(*this, document);
        copy->finalizeClone(*this, targetSheet);
        return copy;
    }
    // Makes a new state on every call and keeps no reference to it in the item.
    ObjectState *createState(Variation *variation) override { return new BoxState(this, variation); }

    QRectF box;
};

inline BoxState::BoxState(BaseItem *item, Variation *variation)
    : BaseItemState(item, variation)
{
}

// Does not pass on the counters of the other state, so a clone starts counting from zero.
inline BoxState::BoxState(const BoxState &other, BaseItem *item, Variation *variation)
    : BaseItemState(other, item, variation)
{
}

inline BoxState *BoxState::clone(ObjectWithState *owner, Variation *variation) const
{
    // An owner that is not a BaseItem turns into null in the cast, and that null goes on to the
    // constructor unchecked.
    auto *copy = new BoxState(*this, qobject_cast<BaseItem *>(owner), variation);
    copy->finalizeClone(*this);
    return copy;
}

// Defined after BoxItem because the cast and the access to box need the complete class. The
// rectangle is read anew each time: after a test sets box to 20 by 5, the next call on any state
// of that item returns 20 by 5. With no BoxItem as owner the result is an empty rectangle.
inline QRectF BoxState::localBoundingBox()
{
    auto *item = qobject_cast<BoxItem *>(owningItem());
    return item ? item->box : QRectF();
}

using BoxItemSP = ObjectPointer<BoxItem>;
using BoxStateSP = ObjectPointer<BoxState>;

// Settings in a private folder, the repository manager, a repository
// "/Repo" with a project folder "/Repo/Proj" holding a canvas project, a
// document of that project and one sheet in it.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settingsDir.isValid());
        // Comes before the singletons are created, so that settings read during their creation
        // already come from the private folder.
        LibraryTest::useIsolatedSettings(m_settingsDir, QStringLiteral("CanvasTest"));
        LibraryTest::registerBuiltInTypesOnce();
        LibraryTest::createSingletons(true);
        // Signal spies need the argument types by name.
        qRegisterMetaType<SwatchSP>("Hueloom::SwatchSP");
        qRegisterMetaType<Object *>("Hueloom::Object*");
        qRegisterMetaType<Swatch *>("Hueloom::Swatch*");
        qRegisterMetaType<QSet<ObjectState *>>("QSet<Hueloom::Canvas::ObjectState*>");
        qRegisterMetaType<BaseItem *>("Hueloom::Canvas::BaseItem*");

        repository = RepositorySP(new Repository());
        repository->setAsset(new MemoryProvider(), false);
        repository->setStringIdentifier(QStringLiteral("Repo"));
        repository->setName(QStringLiteral("Repo"));
        // Attached to the manager before any child is added, so the folder and the project join a
        // tree that is already in place.
        repository->insertToParent(&Manager::Instance(), -1, false);

        projectFolder = addChild(ResourceSP(repository.data()), QStringLiteral("Proj"), ResourceType_Directory);
        project = ProjectSP(new Project());
        projectResource
            = addChild(projectFolder, Project::kProjectFileName, ResourceType_CanvasProject, project.data());
        document = DocumentSP(new Document(project.data()));
        sheet = newSheet();
    }

    // A derived fixture has to drop its own pointers into the tree first and call this last. The
    // repository is detached from the manager, then emptied while the member still holds it, and
    // the singletons go once the pointers are cleared.
    void TearDown() override
    {
        sheet = nullptr;
        document = nullptr;
        project = nullptr;
        projectResource = nullptr;
        projectFolder = nullptr;
        repository->removeFromParent();
        dismantle(repository.data());
        repository = nullptr;
        LibraryTest::destroySingletons(true);
    }

    // Leaves first: a folder resource that dies while it still has children
    // hears its own child-list signal half destroyed.
    static void dismantle(Resource *resource)
    {
        // The recursion finishes with the children before this resource's list is changed. For
        // Repo, Proj and the project resource, removeChildren runs on the project resource, then
        // on Proj, then on Repo.
        for (const ResourceSP &child : resource->childResources())
            dismantle(child.data());
        resource->removeChildren();
    }

    // The id also serves as the name. Without an asset the resource is created with a null one, as
    // for the project folder.
    static ResourceSP addChild(const ResourceSP &parent, const QString &id, int type, Asset *asset = nullptr)
    {
        return ResourceTypeInfo::createLoadedResource(type, asset, id, id, parent.data(), -1);
    }

    SheetItemSP newSheet()
    {
        SheetItemSP created(new SheetItem(document.data()));
        created->insertToParent(document.data(), -1, false);
        return created;
    }

    VariationSP addVariation(const SheetItemSP &onSheet, int id, const QString &name)
    {
        // Identifier and name are set before the sheet receives the variation, so whatever reacts
        // to the addition sees both.
        VariationSP variation(new Variation(onSheet.data()));
        variation->setIdentifier(id);
        variation->setName(name);
        onSheet->addVariation(variation, -1);
        return variation;
    }

    BoxItemSP addBox(BaseItem *parent, const QRectF &box = QRectF(0, 0, 10, 10))
    {
        // The box is always created for the fixture's document, so the parent should be an item of
        // that same document.
        BoxItemSP item(new BoxItem(document.data(), box));
        item->insertToParent(parent, -1, false);
        return item;
    }

    // A palette resource below `folder` with one swatch resource per colour.
    ResourceSP addPalette(const ResourceSP &folder, const QString &name, const QList<QColor> &colors)
    {
        // Two colours give children "s0" and "s1" in list order; an empty list gives a palette
        // without children.
        const ResourceSP resource = addChild(folder, name, ResourceType_Palette, new Palette());
        for (int i = 0; i < colors.size(); ++i)
            addChild(resource, QStringLiteral("s%1").arg(i), ResourceType_Swatch, new Swatch(colors.at(i)));
        return resource;
    }

    ResourceSP backupFolder() const { return project->backupDirectory().resource(); }

    // Gives the part of each identifier after its last slash, so "a/b/c" yields "c", in the order
    // of the child list. Without a backup folder the list is empty.
    QStringList backupNames() const
    {
        QStringList names;
        if (const ResourceSP folder = backupFolder()) {
            for (const ResourceSP &child : folder->childResources())
                names << child->stringIdentifier().section(QLatin1Char('/'), -1);
        }
        return names;
    }

    // Declared first and so destroyed last: the folder is deleted from disk after the members
    // below are gone.
    QTemporaryDir m_settingsDir;
    RepositorySP repository;
    ResourceSP projectFolder;
    ProjectSP project;
    ResourceSP projectResource;
    DocumentSP document;
    SheetItemSP sheet;
};

// A fixture with the calling thread's GL context current, so that rendered
// states can draw and textures can be read back.
template <typename Base>
class WithGLContext : public Base
{
protected:
    void SetUp() override
    {
        // Created once and left in place by TearDown, so later tests in the process reuse the
        // provider.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        scope = std::make_unique<OpenGL::ScopedGLContext>();
        ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
        Base::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, while the context is still current, because GL objects it releases
        // need one.
        Base::TearDown();
        scope.reset();
    }

    std::unique_ptr<OpenGL::ScopedGLContext> scope;
};

} // namespace CanvasTest
