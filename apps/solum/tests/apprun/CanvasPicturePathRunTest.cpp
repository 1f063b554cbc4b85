// A picture inside the project's folder is stored relative to the project
// however it was picked, so that the project can move with it.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace AppRun;

namespace {

// The chooser's location field and the first picture it lists, from its
// top left corner.
const QPoint kChooserLocation(565, 17);
const QPoint kChooserFirst(297, 101);

class CanvasPicturePathRun : public JourneyTest
{ };

} // namespace

TEST_F(CanvasPicturePathRun, APictureChosenByItsTypedFolderIsStoredRelativeToTheProject)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QString chooserTitle = QStringLiteral("Select Image...");
    ASSERT_TRUE(menus.chooseMenuEntry("Items", "Add Image..."));
    ASSERT_TRUE(windowShown(chooserTitle)) << shot(QStringLiteral("PicturePathNoChooser")).toStdString();
    ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
    const QRect chooser = input.frameOfWindowTitled(chooserTitle);
    screenSettles(chooser);
    // The photo's folder typed into the location field, as a path.
    input.click(chooser.topLeft() + kChooserLocation);
    input.key("a", {QStringLiteral("Control_L")});
    input.type(project + QStringLiteral("/Assets/Photo"));
    input.key("Return");
    ASSERT_TRUE(waitFor([&] { return photoLike(grabScreen().pixelColor(chooser.topLeft() + kChooserFirst)); }, 10000))
        << shot(QStringLiteral("PicturePathNotListed")).toStdString();
    screenSettles(chooser.adjusted(235, 40, 0, -60));
    input.doubleClick(chooser.topLeft() + kChooserFirst);
    ASSERT_TRUE(windowGone(chooserTitle)) << shot(QStringLiteral("PicturePathChooserStays")).toStdString();
    screenSettles(window());
    focusWindow();
    save();
    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 3);
    const QString stored = items.last().toObject().value(QStringLiteral("brookhold")).toString();
    const QString kept = items.first().toObject().value(QStringLiteral("brookhold")).toString();
    // Named as the project's own photo is, not by the folder's path.
    EXPECT_TRUE(stored.endsWith(QStringLiteral("photo.png"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QDir(project).dirName() + QLatin1Char('/'))) << stored.toStdString();
    EXPECT_FALSE(stored.startsWith(QStringLiteral("/file/"))) << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(kept.left(1))) << stored.toStdString() << " " << kept.toStdString();
    quitAndCheckLog();
}
