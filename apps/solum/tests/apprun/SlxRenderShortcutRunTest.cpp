// Ctrl+R in the 3D edit mode belongs to File > Render..., although the canvas
// gives the same key to Open Recent.
#include "SlxRunSupport.h"

#include <QDirIterator>
#include <QSettings>

namespace AppRun {
// The built canvas sample, shared with the canvas journeys.
bool copyJourneySample(const QString &target);
QString journeySampleOutput();
} // namespace AppRun

namespace {

using namespace AppRun;

class SlxRenderShortcutRun : public SlxRunFixture
{
protected:
    // Every file under the test's folder but the program's own log and
    // settings, with its size.
    QStringList filesWritten() const
    {
        QStringList files;
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.contains(QLatin1String("/config/")) && !file.endsWith(QLatin1String(".log")))
                files << file + QLatin1Char(' ') + QString::number(it.fileInfo().size());
        }
        files.sort();
        return files;
    }
};

} // namespace

// With a canvas project first among the recent ones, Ctrl+R in the 3D edit
// mode opens the render dialog instead of that project; Escape cancels it,
// the editor stays, and nothing is written.
TEST_F(SlxRenderShortcutRun, CtrlROpensTheRenderDialogNotTheRecentProject)
{
    ASSERT_NO_FATAL_FAILURE(writeTheProject({}));
    const QString recent = folder.path() + QStringLiteral("/Recent");
    ASSERT_TRUE(copyJourneySample(recent)) << journeySampleOutput().toStdString();
    const QString recentFile = recent + QStringLiteral("/Project.hulm");
    ASSERT_TRUE(QFile::exists(recentFile));
    {
        QSettings settings(folder.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("recentFile/0"), recentFile);
        // Not a first start, which would put the sample content in its place.
        settings.setValue(QStringLiteral("addSampleContent"), false);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }

    ASSERT_NO_FATAL_FAILURE(enterEditMode(QStringLiteral("SlxRenderKeyEntered")));
    const QString recentTitle = recent + QStringLiteral(" - Hueloom");
    const QStringList before = filesWritten();
    const QString title = QStringLiteral("Render Project");

    ASSERT_TRUE(input.focusWindowTitled(kCanvasTitle));
    input.key("R", {QStringLiteral("Control_L")});
    const bool dialog = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("SlxRenderKeyDialog"));
    ASSERT_TRUE(dialog) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    EXPECT_FALSE(input.windowTitles().contains(recentTitle)) << input.windowTitles().join(", ").toStdString();
    EXPECT_TRUE(input.windowTitles().contains(kCanvasTitle)) << input.windowTitles().join(", ").toStdString();

    ASSERT_TRUE(input.focusWindowTitled(title));
    input.key("Escape");
    const bool gone = waitFor([&] { return !input.windowTitles().contains(title); }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("SlxRenderKeyCancelled"));
    ASSERT_TRUE(gone) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    EXPECT_EQ(input.windowTitles(), QStringList(kCanvasTitle)) << path.toStdString();
    EXPECT_GT(darkShare(grabScreen(), band), 0.9) << "still in the editor " << path.toStdString();
    EXPECT_EQ(filesWritten(), before);
    EXPECT_EQ(contents(project), original);
    // The recent project was there to open all along.
    const QSettings settings(folder.settingsFile(), QSettings::IniFormat);
    QStringList listed;
    for (int i = 0; i < 10; ++i)
        listed << settings.value(QStringLiteral("recentFile/%1").arg(i)).toString();
    EXPECT_TRUE(listed.contains(recentFile)) << contents(folder.settingsFile()).toStdString();

    quitWithoutSavingTheCanvas(QStringLiteral("SlxRenderKeyQuitting"));
}
