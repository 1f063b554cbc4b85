// The export window says why Export stays disabled for a folder that does
// not exist, and its Browse starts in the project's folder.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QRect>

using namespace AppRun;

namespace {

const QString kExportWindow = QStringLiteral("Export Current Sheet");
const QString kFolderChooser = QStringLiteral("Choose an Output Folder");

// The red of the folder label's warning.
bool warningRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

int warningPixels(const QImage &screen, const QRect &region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            count += warningRed(screen.pixelColor(x, y)) ? 1 : 0;
    return count;
}

class CanvasExportFolderRun : public JourneyTest
{
protected:
    QRect exportWindow() const { return input.frameOfWindowTitled(kExportWindow); }
    QPoint inExport(int x, int y) const { return exportWindow().topLeft() + QPoint(x, y); }
    // The folder's label and field, from the window's corner.
    QRect folderRows() const { return QRect(inExport(0, 120), QSize(exportWindow().width(), 55)); }
    // The journeys' project opens with a palette made for its sheet: saved,
    // so that leaving asks nothing.
    void saveOpeningPalette()
    {
        focusWindow();
        input.key("s", kCtrl);
        ASSERT_TRUE(waitFor(
            [&] { return QFileInfo::exists(project + QStringLiteral("/Palettes/Default Palette.jpl")); }, 20000));
    }
    void openExportWindow()
    {
        focusWindow();
        input.key("e", kCtrl);
        ASSERT_TRUE(windowShown(kExportWindow, 10000)) << shot(QStringLiteral("ExportFolderNoWindow")).toStdString();
        screenSettles(exportWindow());
    }
};

} // namespace

TEST_F(CanvasExportFolderRun, AFolderThatDoesNotExistIsNamedAsTheReason)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette());
    ASSERT_NO_FATAL_FAILURE(openExportWindow());
    EXPECT_EQ(warningPixels(grabScreen(), folderRows()), 0);
    input.click(inExport(177, 161));
    typeText(input, folder.path() + QStringLiteral("/not/made/yet"));
    ASSERT_TRUE(waitFor([&] { return warningPixels(grabScreen(), folderRows()) > 30; }, 10000))
        << shot(QStringLiteral("ExportFolderNoWarning")).toStdString();
    shot(QStringLiteral("ExportFolderWarning"));
    input.key("a", kCtrl);
    typeText(input, folder.path());
    EXPECT_TRUE(waitFor([&] { return warningPixels(grabScreen(), folderRows()) == 0; }, 10000))
        << shot(QStringLiteral("ExportFolderWarningStays")).toStdString();
    input.key("Escape");
    ASSERT_TRUE(windowGone(kExportWindow));
    quitAndCheckLog();
}

// With no folder typed, Browse opens in the project's folder: taking the
// folder it shows exports there.
TEST_F(CanvasExportFolderRun, BrowseStartsInTheProjectFolder)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    ASSERT_NO_FATAL_FAILURE(saveOpeningPalette());
    ASSERT_NO_FATAL_FAILURE(openExportWindow());
    shot(QStringLiteral("ExportFolderWindow"));
    input.click(QPoint(exportWindow().right() - 40, inExport(0, 161).y()));
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(kFolderChooser); }, 10000))
        << shot(QStringLiteral("ExportFolderNoChooser")).toStdString();
    screenSettles(input.frameOfWindowTitled(kFolderChooser));
    shot(QStringLiteral("ExportFolderChooser"));
    input.key("Return");
    ASSERT_TRUE(windowGone(kFolderChooser));
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(kExportWindow); }, 10000));
    input.click(inExport(208, 219));
    input.key("a", kCtrl);
    typeText(input, QStringLiteral("Browsed"));
    input.click(exportWindow().bottomRight() - QPoint(38, 22));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(project + QStringLiteral("/Browsed.png")); }, 30000))
        << shot(QStringLiteral("ExportFolderNotInProject")).toStdString();
    // The export's closing message.
    const QString finished = QStringLiteral("Sheet export finished");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(finished); }, 20000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    input.key("Return");
    ASSERT_TRUE(windowGone(finished));
    // The picture in the project's folder is a change of the project, which
    // leaving would ask about: the run ends with the test.
    EXPECT_FALSE(folder.log().contains(QStringLiteral("WARN  UI.Qt"))) << notes().toStdString();
}
