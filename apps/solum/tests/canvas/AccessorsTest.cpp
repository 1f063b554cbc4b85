#include "CanvasTestSupport.h"

#include "model/canvas/oblivematerial.h"
#include "model/canvas/obreadwritecontext.h"

#include <QMetaMethod>
#include <QSignalSpy>

#include <functional>
#include <thread>

using namespace CanvasTest;

TEST(ReadWriteContextTest, IdentifiersAreWrittenRelativeToDocumentThenProject)
{
    struct Row
    {
        const char *documentRoot;
        const char *projectRoot;
        const char *id;
        const char *expected;
    };
    const Row rows[] = {
        {"/R/P/Documents/d.hdm", "/R/P", "/R/P/Documents/d.hdm", "."},
        {"/R/P/Documents/d.hdm", "/R/P", "/R/P/Documents/d.hdm/img.png", "./img.png"},
        {"/R/P/Documents/d.hdm", "/R/P", "/R/P/Documents/d.hdmx", "@Documents/d.hdmx"},
        {"/R/P/Documents/d.hdm", "/R/P", "/R/P", "@"},
        {"/R/P/Documents/d.hdm", "/R/P", "/R/P/tex/b.png", "@tex/b.png"},
        {"/R/P/Documents/d.hdm", "/R/P", "/R/Px/b.png", "/R/Px/b.png"},
        {"/R/P/Documents/d.hdm", "/R/P", "/Other/x", "/Other/x"},
        {"/R/d.hdm", "", "/Other/x", "@Other/x"},
        {"", "", "", "."},
        {"/R/d.hdm", "", "", "@"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        ReadWriteContext context;
        context.documentRoot = QString::fromLatin1(row.documentRoot);
        context.projectRoot = QString::fromLatin1(row.projectRoot);
        EXPECT_EQ(context.relativeStringIdentifier(QString::fromLatin1(row.id)), QString::fromLatin1(row.expected));
    }
    const ReadWriteContext fresh;
    EXPECT_EQ(fresh.version, 5);
    EXPECT_EQ(fresh.document, nullptr);
}

class AccessorsTest : public CanvasFixture
{ };

TEST_F(AccessorsTest, DocumentResolutionSignalsRealChangesOnly)
{
    EXPECT_EQ(document->dpi(), 300);
    QSignalSpy dpi(document.data(), &Document::dpiChanged);
    QSignalSpy named(document.data(), qOverload<const QString &>(&Object::objectChanged));
    document->setDpi(300);
    EXPECT_EQ(dpi.count(), 0);
    document->setDpi(72);
    EXPECT_EQ(dpi.count(), 1);
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named.first().at(0).toString(), QStringLiteral("dpi"));
    EXPECT_EQ(document->owningProject(), project.data());
}

TEST_F(AccessorsTest, TypedStateLookupsCastOrGiveNull)
{
    BoxItemSP box = addBox(sheet.data());
    Variation *working = sheet->workingVariation();
    // A state is made and kept even when it is not of the asked class.
    EXPECT_TRUE(working->addObject<SheetItemState>(box.data()).isNull());
    EXPECT_TRUE(working->containsObject(box.data()));
    EXPECT_TRUE(working->getStateFor<BoxState>(box.data(), false));
    EXPECT_TRUE(working->getStateFor<BaseItemState>(box.data(), false));
    EXPECT_TRUE(working->getStateFor<SheetItemState>(box.data(), false).isNull());
    EXPECT_TRUE(working->getStateFor<BaseItemState>(nullptr, false).isNull());
    EXPECT_TRUE(working->getStateFor<SheetItemState>(sheet.data(), false));
}

TEST_F(AccessorsTest, ProjectFoldersAreMadeOnFirstUseAndFoundAgain)
{
    EXPECT_EQ(project->projectDirectory().stringIdentifier(), QStringLiteral("/Repo/Proj"));
    const ResourceHandle backup = project->backupDirectory();
    ASSERT_TRUE(backup.resource());
    EXPECT_EQ(backup.stringIdentifier(), QStringLiteral("/Repo/Proj/Backup"));
    const int children = projectFolder->childResources().size();
    EXPECT_EQ(project->backupDirectory().resource(), backup.resource());
    EXPECT_EQ(projectFolder->childResources().size(), children);

    backup.resource()->removeFromParent();
    EXPECT_TRUE(project->backupDirectory().resource());
    EXPECT_EQ(projectFolder->childResources().size(), children);

    // A project held by no resource has no folders.
    const ProjectSP loose(new Project());
    EXPECT_TRUE(loose->assetsDirectory().stringIdentifier().isEmpty());
}

// The resource-handle setters: a handle naming the resource already set
// changes nothing; a new one is taken in, announced once with its key, and
// announced only once the object's lock is let go (another thread can take
// it meanwhile).
TEST_F(AccessorsTest, HandleSettersAnnounceNewResourcesOnceTheLockIsLetGo)
{
    const LiveMaterialSP material(new LiveMaterial(document.data()));
    const BoxItemSP box = addBox(sheet.data());
    const ObjectWithStateSP holder(new ObjectWithState(document.data()));
    struct Row
    {
        const char *key;
        Object *object;
        std::function<void(const ResourceHandle &)> set;
        std::function<QString()> get;
        QMetaMethod changed;
    };
    const Row rows[] = {
        {"textureSource", material.data(), [&](const ResourceHandle &h) { material->setTextureSource(h); },
         [&] { return material->textureSource().stringIdentifier(); },
         QMetaMethod::fromSignal(&LiveMaterial::textureSourceChanged)},
        {"decalSource", material.data(), [&](const ResourceHandle &h) { material->setDecalSource(h); },
         [&] { return material->decalSource().stringIdentifier(); },
         QMetaMethod::fromSignal(&LiveMaterial::decalSourceChanged)},
        {"brookhold", box.data(), [&](const ResourceHandle &h) { box->setBrookhold(h); },
         [&] { return box->brookhold().stringIdentifier(); }, QMetaMethod::fromSignal(&BaseItem::brookholdChanged)},
        {"embeddedSource", holder.data(), [&](const ResourceHandle &h) { holder->setEmbeddedSource(h); },
         [&] { return holder->embeddedSource().stringIdentifier(); },
         QMetaMethod::fromSignal(&ObjectWithState::embeddedSourceChanged)},
        {"selectedRuleSet", document.data(), [&](const ResourceHandle &h) { document->setSelectedRuleSet(h); },
         [&] { return document->selectedRuleSet().stringIdentifier(); },
         QMetaMethod::fromSignal(&Document::selectedRuleSetChanged)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        QSignalSpy changed(row.object, row.changed);
        QSignalSpy named(row.object, qOverload<const QString &>(&Object::objectChanged));
        int heardUnlocked = 0;
        const auto connection = QObject::connect(row.object, qOverload<const QString &>(&Object::objectChanged), [&] {
            bool taken = false;
            std::thread other([&] {
                taken = row.object->tryLock();
                if (taken)
                    row.object->unlock();
            });
            other.join();
            heardUnlocked += taken ? 1 : 0;
        });
        row.set(ResourceHandle(QStringLiteral("/Repo/Proj/a")));
        row.set(ResourceHandle(QStringLiteral("/Repo/Proj/a")));
        row.set(ResourceHandle(QStringLiteral("/Repo/Proj/b")));
        QObject::disconnect(connection);
        EXPECT_EQ(row.get(), QStringLiteral("/Repo/Proj/b"));
        EXPECT_EQ(changed.count(), 2);
        ASSERT_EQ(named.count(), 2);
        EXPECT_EQ(named.at(0).at(0).toString(), QString::fromLatin1(row.key));
        EXPECT_EQ(heardUnlocked, 2);
    }
}
