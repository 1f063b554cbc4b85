// The chooser shows each file it lists by a picture of it: artwork as it is
// drawn, a 3D project by its working look, not a blank card.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

using namespace AppRun;
using AppRun::RunnerRun;

namespace {

// The chooser's location field, and the picture of the first file it lists
// (above its name), from its top left corner.
const QPoint kChooserLocation(565, 17);
const QRect kFirstPicture(QPoint(267, 51), QSize(60, 45));

class CanvasChooserThumbnailRun : public JourneyTest
{
protected:
    // Opens the chooser of the Items menu's entry on the folder typed into
    // its location; gives the chooser's frame and the first file's
    // thumbnail there.
    void openChooserOn(const char *entry, const QString &chooserTitle, const QString &folderPath, QRect &chooser,
                       QRect &thumbnail)
    {
        screenSettles(window());
        ASSERT_TRUE(menus.chooseMenuEntry("Items", entry));
        ASSERT_TRUE(windowShown(chooserTitle)) << shot(QStringLiteral("ChooserThumbnailNoChooser")).toStdString();
        ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
        chooser = input.frameOfWindowTitled(chooserTitle);
        screenSettles(chooser);
        input.click(chooser.topLeft() + kChooserLocation);
        input.key("a", {QStringLiteral("Control_L")});
        input.type(folderPath);
        input.key("Return");
        thumbnail = QRect(chooser.topLeft() + kFirstPicture.topLeft(), kFirstPicture.size());
    }
};

} // namespace

// The product sample's artwork is light grey ground with a dark ring and
// stripe: the ring's and the stripe's greys show in its thumbnail.
TEST_F(CanvasChooserThumbnailRun, ArtworkShowsItsPicture)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    const QString chooserTitle = QStringLiteral("Select Image...");
    QRect chooser, thumbnail;
    ASSERT_NO_FATAL_FAILURE(
        openChooserOn("Add Image...", chooserTitle, project + QStringLiteral("/Assets/Artwork"), chooser, thumbnail));
    const bool drawn = waitFor([&] { return darkestIn(grabScreen(), thumbnail) < 0x60; }, 10000);
    const QString picture = shot(QStringLiteral("ChooserThumbnailArtwork"));
    EXPECT_TRUE(drawn) << picture.toStdString();
    input.key("Escape");
    ASSERT_TRUE(windowGone(chooserTitle));
    quitAndCheckLog();
}

// A 3D project a script saved shows its working look: the flask's coral,
// not the card of a file without a picture.
TEST_F(CanvasChooserThumbnailRun, AProjectAScriptSavedShowsItsLook)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const RunnerRun saved = runScript(folder,
                                      "import sys\n"
                                      "import hueloom.slx as slx\n"
                                      "p = slx.Project(sys.argv[1])\n"
                                      "p.materials[1].name = 'Pale cap'\n"
                                      "print(repr(p.owningResource.call('save', False, 0)))\n",
                                      {sample + QStringLiteral("/Assets/Product/flask.slx")});
    ASSERT_EQ(saved.output.trimmed(), QStringLiteral("''")) << saved.errors.toStdString();
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QString chooserTitle = QStringLiteral("Select Hueloom asset...");
    QRect chooser, thumbnail;
    ASSERT_NO_FATAL_FAILURE(openChooserOn("Add Hueloom Asset...", chooserTitle,
                                          sample + QStringLiteral("/Assets/Product"), chooser, thumbnail));
    const bool drawn
        = waitFor([&] { return pixelsNear(grabScreen(), thumbnail, QColor(0xd9, 0x50, 0x3a), 40) > 20; }, 10000);
    const QString picture = shot(QStringLiteral("ChooserThumbnailProject"));
    EXPECT_TRUE(drawn) << picture.toStdString();
    input.key("Escape");
    ASSERT_TRUE(windowGone(chooserTitle));
    quitAndCheckLog();
}
