/*
 * Checks how the library names the running executable, how it resolves an argv0 through PATH and
 * the current folder, and that the image resources load. PATH and the current folder belong to the
 * whole process, so two scope guards change them and put them back for later tests. The lookup
 * test builds a small folder tree in a temporary directory and expects canonical paths inside it.
 */
#include "Library.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace Oberline::UI;

namespace {

// Sets PATH for one scope.
class ScopedPath
{
public:
    explicit ScopedPath(const QByteArray &value)
        : saved(qgetenv("PATH"))
    {
        qputenv("PATH", value);
    }
    ~ScopedPath() { qputenv("PATH", saved); }

private:
    // Filled in the initialiser list, before the constructor body overwrites PATH.
    QByteArray saved;
};

// Changes the current folder for one scope.
class ScopedCurrent
{
public:
    explicit ScopedCurrent(const QString &folder)
        : saved(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~ScopedCurrent() { QDir::setCurrent(saved); }

private:
    QString saved;
};

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(Library, ApplicationPathsNameTheRunningExecutableAndStayCached)
{
    Initialise();
    // The argument does not name this program, yet the result must match the path Qt reports for
    // it.
    const QString file = ApplicationFilePath("does-not-matter");
    EXPECT_EQ(file, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(ApplicationFilePath("/bin/sh"), file) << "a later argv0 is not looked at";

    const QString dir = ApplicationDirPath(nullptr);
    EXPECT_EQ(dir, QFileInfo(file).path());
    // No trailing slash and no backslashes, so "/name" can be appended directly.
    EXPECT_FALSE(dir.endsWith(QLatin1Char('/')));
    EXPECT_FALSE(dir.contains(QLatin1Char('\\')));
}

TEST(Library, ResolvesArgv0LikeAShell)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The temporary folder may itself lie behind a link. Results are canonical, so the expected
    // paths need a canonical base.
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    QDir dir(base);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("opt/a/tool"))); // a folder named like the tool
    ASSERT_TRUE(dir.mkpath(QStringLiteral("usr/bin")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("work/sub")));
    // Created without execute permission, and still expected to be found: being a file is enough.
    touch(base + QStringLiteral("/usr/bin/tool"));
    touch(base + QStringLiteral("/work/sub/local"));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/usr/bin/tool"), base + QStringLiteral("/work/alias")));

    // The double colon leaves an empty PATH entry. It must not count as the current folder:
    // "alias" lies in work, the current folder, and is expected not to resolve. For "tool" the
    // search passes the folder in opt/a and ends at usr/bin/tool.
    const QByteArray path = QFile::encodeName(base + QStringLiteral("/opt/a::") + base + QStringLiteral("/usr/bin"));
    ScopedPath scopedPath(path);
    // Declared after root, so it is destroyed first and the process has left the tree before it is
    // deleted.
    ScopedCurrent scopedCurrent(base + QStringLiteral("/work"));

    struct Case
    {
        const char *argv0;
        QString expected;
    };
    const Case cases[] = {
        {"tool", base + QStringLiteral("/usr/bin/tool")}, // searched, folder skipped
        {"sub/local", base + QStringLiteral("/work/sub/local")}, // relative to the current folder
        {"./sub/../sub/local", base + QStringLiteral("/work/sub/local")},
        {"alias", QString()}, // not in PATH
        {"./alias", base + QStringLiteral("/usr/bin/tool")}, // canonical
        {"missing-tool", QString()},
        {"/no/such/file", QString()},
        {"", QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.argv0);
        EXPECT_EQ(Detail::ResolveExecutable(row.argv0), row.expected);
    }
    // Null gives the same empty result as the empty string in the table.
    EXPECT_EQ(Detail::ResolveExecutable(nullptr), QString());
}

TEST(Library, ImageResourcesLoadFromTheirPaths)
{
    const char *const names[] = {
        "SearchFieldCancel",
        "HSplit",
        "VSplit",
        "PanelMenu",
        "TCPlayForwardActive",
        "ColorSwatches",
        "Warning",
        "TCKeyForward",
        "FontFileNameToggle",
        "PlayStop",
        "ArrowWhiteRight",
        "PlayBounce",
        "FrameSkipForwards",
        "ArrowWhiteLeft",
        "FontOpenType",
        "TabCloseDown",
        "TCKeyBackward",
        "FontTrueType",
        "Unlock",
        "Lock",
        "TCPlayBackward",
        "FrameSkipBackwards",
        "ColorWheel",
        "TCStart",
        "TCPlayForward",
        "TCFrameForward",
        "TCIntervalForward",
        "TCFrameBackward",
        "TCStop",
        "TCPlayBackwardActive",
        "TCEnd",
        "TabClose",
        "PlayRepeat",
        "PlayContinue",
        "TCIntervalBackward",
        "TBColorSampleTool",
        "TextEditorUnderline",
        "TextEditorBold",
        "TextEditorRight",
        "TextEditorItalic",
        "TextEditorLeft",
        "TextEditorJustify",
        "TextEditorCentre",
    };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(":/ui/qrc/images/%1.png").arg(QLatin1String(name));
        const QImage image(path);
        // Null when the resource is missing as well as when it cannot be decoded.
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("png"));
    }
    // The loop proves that the listed images exist; the equal count proves that the folder holds
    // no others. Adding an image therefore means adding its name above.
    EXPECT_EQ(QDir(QStringLiteral(":/ui/qrc/images")).entryList().size(), int(std::size(names)));
}
