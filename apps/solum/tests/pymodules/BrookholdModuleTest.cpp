/*
 * Runs Python snippets against hueloom.brookhold in an embedded interpreter and compares the text
 * exec() gives back: the repr of the script's `result`, or the error line when the snippet raises.
 * Names bound by one exec() stay for the next, so rows and later checks build on earlier ones and
 * their order matters. Several tests then fetch the native object behind a script name and check
 * it from C++ as well. The repository manager is shared by the whole process, so a test that adds
 * a repository takes it out again before it ends.
 */
#include "ScriptSupport.h"

#include "model/MetaTypes.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

using namespace Hueloom;
using namespace ScriptTest;

TEST(BrookholdModuleTest, HandlesAreMadeFromWhatTheConverterTakesAndKeepTheirOwnCopy)
{
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b"));
    struct Row
    {
        const char *code;
        const char *expected;
    };
    const Row rows[] = {
        {"result = b.ResourceHandle().stringIdentifier", "''"},
        {"result = b.ResourceHandle(None).stringIdentifier", "''"},
        {"result = b.ResourceHandle('Repo/x').stringIdentifier", "'/Repo/x'"},
        {"result = b.ResourceHandle('/Repo/x').stringIdentifier", "'/Repo/x'"},
        // Text is UTF-8: characters beyond Latin-1 stay as written.
        {"result = b.ResourceHandle('Repo/Caf\u00e9 \u03a9 \u20ac').stringIdentifier",
         "'/Repo/Caf\u00e9 \u03a9 \u20ac'"},
        {"result = b.ResourceHandle('/Repo/\\udc80')",
         "TypeError: expected 1 argument of type string, ResourceHandle, ResourceLocked or Resource (or derived), got "
         "str"},
        {"h = b.ResourceHandle('/Repo/y')\nresult = b.ResourceHandle(h).stringIdentifier, h.call('isValid')",
         "('/Repo/y', True)"},
        {"result = type(b.ResourceHandle()).__base__.__name__, isinstance(b.ResourceHandle(), hueloom.Object)",
         "('QObject', False)"},
        {"result = [n for n in b.__dict__ if not n.startswith('__')]",
         "['Resource', 'ResourceFilter', 'ResourceLocked', 'ResourceHandle', 'Repository', 'EmbeddedRepository', "
         "'TemporaryRepository', 'ResourceProvider', 'DiskRepository', 'PythonRepository', 'Manager', 'AssetLoader', "
         "'manager']"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        // Both sides are decoded as UTF-8 because one row holds characters beyond Latin-1, which
        // would otherwise become several wrong characters each.
        EXPECT_EQ(script.exec(QString::fromUtf8(row.code)), QString::fromUtf8(row.expected));
    }
}

TEST(BrookholdModuleTest, HandlePropertiesCrossBothWaysAndAKeptHandleKeepsItsFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Both folders must be there before initializeProject() runs, as the checks below expect them
    // to be listed by a repository that is set up afterwards.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Assets/Photo")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Assets/\u0424\u043e\u0442\u043e")));
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nroot = '%1'").arg(root.path()));
    // The two handles are compared by their identifiers, since the returned one and the one read
    // from the property are separate objects.
    EXPECT_EQ(script.exec("p = canvas.Project()\n"
                          "h = p.call('initializeProject', 'Sample', root)\n"
                          "result = type(h).__name__, h.stringIdentifier == p.projectDirectory.stringIdentifier"),
              QStringLiteral("('ResourceHandle', True)"));
    EXPECT_EQ(script.exec("d = p.call('createDocument', 'Cards')\n"
                          "i = canvas.ImageItem(d)\n"
                          "i.brookhold = b.ResourceHandle(h.stringIdentifier + '/Assets/Photo')\n"
                          "result = i.brookhold.stringIdentifier == h.stringIdentifier + '/Assets/Photo'"),
              QStringLiteral("True"));
    // The cast gives null when `i` is bound to another class, so the assertion stops the test
    // before the pointer is used.
    auto *item = qobject_cast<Canvas::ImageItem *>(script.object("i"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->brookhold().resource()) << "the folder written before the set-up is listed";
    // A folder named in another script than Latin-1 is found by its name.
    EXPECT_EQ(
        script.exec(QStringLiteral("f = b.ResourceHandle(h.stringIdentifier + '/Assets/\u0424\u043e\u0442\u043e')\n"
                                   "result = f.name")),
        QStringLiteral("'\u0424\u043e\u0442\u043e'"));
    auto *folder = qobject_cast<Brookhold::ResourceHandle *>(script.object("f"));
    ASSERT_TRUE(folder);
    ASSERT_TRUE(folder->resource());
    // The name is read natively too: an encoding mistake made on the way in and undone on the way
    // out would pass the script's own check.
    EXPECT_EQ(folder->resource()->name(), QStringLiteral("\u0424\u043e\u0442\u043e"));

    // The document saves through its resource, with the save mode as a number.
    EXPECT_EQ(script.exec("result = d.owningResource.call('save', False, 0), p.owningResource.call('save', False, 0)"),
              QStringLiteral("('', '')"));
    // The empty texts returned by save() report no error; looking for the files shows that
    // something was written.
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/Documents/Cards.hdm")).isFile());
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/Project.hulm")).isFile());

    // The project the script still holds keeps its folder without the
    // handle; once nothing of it is held, the folder leaves the temporary
    // repository.
    auto *project = qobject_cast<Canvas::Project *>(script.object("p"));
    ASSERT_TRUE(project);
    // QPointer holds no reference and turns null when the object is deleted, so watching the
    // folder this way does not itself keep it alive.
    const QPointer<Brookhold::Resource> directory(project->projectDirectory().resource().data());
    ASSERT_TRUE(directory);
    // With the item, the document and the handles gone, `p` is the one script name left that can
    // keep the project folder.
    EXPECT_EQ(script.exec("del i, d, h, f\nresult = p.projectDirectory.resource is not None"), QStringLiteral("True"));
    EXPECT_TRUE(directory && directory->hasParent());
    EXPECT_EQ(script.exec("del p\nresult = 1"), QStringLiteral("1"));
    // Either ending counts: the resource is deleted, or something still holds it but it no longer
    // has a parent.
    EXPECT_TRUE(!directory || !directory->hasParent());
}

// A plain absolute path names the local file wherever a handle is taken: in
// the constructor, in a handle property and as a handle argument. Texts that
// name no file on disk, or whose first part is a repository's, stay
// identifiers.
TEST(BrookholdModuleTest, PlainAbsolutePathsNameLocalFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Symbolic links in the temporary path are resolved first, so the expected identifiers do not
    // depend on how the system spells that path.
    const QString folder = QDir(root.path()).canonicalPath();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Assets/Photo")));
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nfolder = '%1'").arg(folder));
    // The folder starts with a slash of its own, so the identifier has two in a row: /tmp/abc
    // gives '/file//tmp/abc/Assets/Photo'. The single quotes belong to the repr that exec()
    // returns.
    const QString local = QStringLiteral("'/file/%1/Assets/Photo'").arg(folder);
    const struct
    {
        const char *code;
        QString expected;
    } rows[] = {
        {"result = b.ResourceHandle(folder + '/Assets/Photo').stringIdentifier", local},
        {"result = b.ResourceHandle('/file/' + folder + '/Assets/Photo').stringIdentifier", local},
        {"result = b.ResourceHandle(folder + '/Assets/Photo').call('isValid')", QStringLiteral("True")},
        {"result = b.ResourceHandle(folder + '/none').stringIdentifier", QStringLiteral("'%1/none'").arg(folder)},
        {"result = b.ResourceHandle('/Repo/x').stringIdentifier", QStringLiteral("'/Repo/x'")},
        {"p = canvas.Project()\nd = p.call('createDocument', 'Cards')\ni = canvas.ImageItem(d)\n"
         "i.brookhold = folder + '/Assets/Photo'\nresult = i.brookhold.stringIdentifier",
         local},
        {"i.brookhold = 3", QStringLiteral("AttributeError: Error setting attribute: brookhold expects a value of "
                                           "type ResourceHandle, got int")},
    };
    // Rows run in order: the one that creates `i` must come before the one that assigns 3 to its
    // property, and `i` is used again after the loop.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(script.exec(QString::fromLatin1(row.code)), row.expected);
    }
    auto *item = qobject_cast<Canvas::ImageItem *>(script.object("i"));
    ASSERT_TRUE(item);
    // The property was assigned a plain string and the refused 3 came after it, so a resource here
    // shows that the string was resolved and the failed assignment left it in place.
    EXPECT_TRUE(item->brookhold().resource());
    script.exec(QStringLiteral("del i, d, p"));
}

// The manager's list of handles whose resource is gone reaches scripts as a
// list of their identifiers.
TEST(BrookholdModuleTest, TheManagerListsItsDanglingHandles)
{
    // As every program of ours starts.
    registerMetaTypes();
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b"));
    // The manager is asked before the handle exists, so a dangling handle left alive by an earlier
    // test in the same process would fail here and not confuse the next check.
    EXPECT_EQ(script.exec("result = b.manager.call('getDanglingResources'), b.manager.call('hasDanglingResources')"),
              QStringLiteral("([], False)"));
    {
        // No repository of this name is added, so the handle has nothing to resolve to. It must
        // stay alive while the script asks, hence the block around both.
        Brookhold::ResourceHandle handle(QStringLiteral("/NoSuchRepository/gone.png"));
        EXPECT_EQ(script.exec("result = b.manager.call('getDanglingResources')"),
                  QStringLiteral("['/NoSuchRepository/gone.png']"));
    }
}

// A link whose target is missing, and a repository whose folder is gone, read
// as broken; a link that reaches its target does not, nor does a plain file.
TEST(BrookholdModuleTest, BrokenLinksAndRepositoriesReadAsBroken)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Project/Assets")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Elsewhere")));
    {
        // The file stays empty, as the rows ask only whether it is there. The block closes it
        // before the project is set up.
        QFile photo(root.path() + QStringLiteral("/Project/Assets/photo.png"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    }
    MainScript script;
    // link() stores a Link asset as a resource in the project folder. `other` is a repository
    // whose asset is a DiskRepository over Elsewhere; its identifier becomes the first part of a
    // path, which is how '/ElsewhereRepo' names it in the last link.
    script.exec(QStringLiteral("import hueloom.brookhold as b\nroot = '%1'\n"
                               "p = canvas.Project()\n"
                               "folder = p.call('initializeProject', 'Sample', root + '/Project').resource\n"
                               "assets = [r for r in folder.children if r.name == 'Assets'][0]\n"
                               "def link(name, target):\n"
                               "    l = hueloom.Link()\n"
                               "    l.linkTarget = target\n"
                               "    return b.Resource.createResource(folder, 'link', l, name)\n"
                               "other = b.Resource.createResource(None, 'repository')\n"
                               "d = b.DiskRepository()\n"
                               "other.call('setAsset', d, False)\n"
                               "other.stringIdentifier = 'ElsewhereRepo'\n"
                               "d.directoryPath = root + '/Elsewhere'\n"
                               "d.isEnabled = True\n"
                               "other.call('addToParent', b.manager, False)\n")
                    .arg(root.path()));
    // A link is broken when following it reaches nothing: a missing file, an empty target, itself,
    // or another broken link. chain.link needs the gone.link made by an earlier row. The
    // repository is first read as whole, then its folder is deleted and it is switched off and on,
    // so that it is enabled over a folder that no longer exists.
    const struct
    {
        const char *code;
        const char *expected;
    } rows[] = {
        {"result = [r for r in assets.children if r.name == 'photo.png'][0].isBroken", "False"},
        {"result = folder.isBroken", "False"},
        {"good = link('good.link', assets.stringIdentifier + '/photo.png')\n"
         "result = good.isBroken, good.call('referenceFinalTarget').name",
         "(False, 'photo.png')"},
        {"gone = link('gone.link', assets.stringIdentifier + '/none.png')\n"
         "result = gone.isBroken, 'Vanished or not connected yet!' in gone.finalAssetErrorMessage",
         "(True, True)"},
        {"result = link('empty.link', '').isBroken", "True"},
        {"result = link('self.link', folder.stringIdentifier + '/self.link').isBroken", "True"},
        {"result = link('chain.link', folder.stringIdentifier + '/gone.link').isBroken", "True"},
        {"result = other.isBroken, other.call('isMisconfigured')", "(False, False)"},
        {"import shutil\nshutil.rmtree(root + '/Elsewhere')\nd.isEnabled = False\nd.isEnabled = True\n"
         "result = other.isBroken, link('repo.link', '/ElsewhereRepo').isBroken",
         "(True, True)"},
        {"result = 'isBroken' in dir(folder)", "True"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(script.exec(QString::fromLatin1(row.code)), QString::fromLatin1(row.expected));
    }
    // The manager outlives this script, so the repository has to be taken out by hand or later
    // tests in the process would still find it.
    script.exec(QStringLiteral("other.call('removeFromParent')\ndel good, gone, assets, folder, p, other, d"));
}
