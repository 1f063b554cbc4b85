#include "ScriptSupport.h"

#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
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
        {"h = b.ResourceHandle('/Repo/y')\nresult = b.ResourceHandle(h).stringIdentifier, h.call('isValid')",
         "('/Repo/y', True)"},
        {"result = type(b.ResourceHandle()).__base__.__name__, isinstance(b.ResourceHandle(), hueloom.Object)",
         "('QObject', False)"},
        {"result = [n for n in b.__dict__ if not n.startswith('__')]", "['ResourceHandle']"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(script.exec(QString::fromLatin1(row.code)), QString::fromLatin1(row.expected));
    }
}

TEST(BrookholdModuleTest, HandlePropertiesCrossBothWaysAndAKeptHandleKeepsItsFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Assets/Photo")));
    MainScript script;
    script.exec(QStringLiteral("import hueloom.brookhold as b\nroot = '%1'").arg(root.path()));
    EXPECT_EQ(script.exec("p = canvas.Project()\n"
                          "h = p.call('initializeProject', 'Sample', root)\n"
                          "result = type(h).__name__, h.stringIdentifier == p.projectDirectory.stringIdentifier"),
              QStringLiteral("('ResourceHandle', True)"));
    EXPECT_EQ(script.exec("d = p.call('createDocument', 'Cards')\n"
                          "i = canvas.ImageItem(d)\n"
                          "i.brookhold = b.ResourceHandle(h.stringIdentifier + '/Assets/Photo')\n"
                          "result = i.brookhold.stringIdentifier == h.stringIdentifier + '/Assets/Photo'"),
              QStringLiteral("True"));
    auto *item = qobject_cast<Canvas::ImageItem *>(script.object("i"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->brookhold().resource()) << "the folder written before the set-up is listed";

    // The document saves through its resource, with the save mode as a number.
    EXPECT_EQ(script.exec("result = d.owningResource.call('save', False, 0), p.owningResource.call('save', False, 0)"),
              QStringLiteral("('', '')"));
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/Documents/Cards.hdm")).isFile());
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/Project.hulm")).isFile());

    // Without the script's handle the folder leaves the temporary repository.
    auto *project = qobject_cast<Canvas::Project *>(script.object("p"));
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->projectDirectory().resource());
    EXPECT_EQ(script.exec("del i, d, h\nresult = p.projectDirectory.stringIdentifier != ''"), QStringLiteral("True"));
    EXPECT_FALSE(project->projectDirectory().resource());
    EXPECT_EQ(script.exec("del p\nresult = 1"), QStringLiteral("1"));
}
