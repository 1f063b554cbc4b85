// A double click on a text starts typing into it wherever it lands on the
// text, also between its letters, so the keys typed next are the text's and
// run no command.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>

using namespace AppRun;

namespace {

// The gap between "Flask" and "in" of the product sample's title, "Flask in
// Coral", from the window's corner while the sheet is fitted: no letter's
// pixel is under it.
const QPoint kTitleGap(205, 105);
// The sample's artwork, which the sheet's palette colours.
const QRect kArtwork(QPoint(70, 170), QPoint(490, 590));

class CanvasTitleEditRun : public JourneyTest
{
protected:
    QString titleFile() const { return project + QStringLiteral("/Assets/Titles/Coral.txt"); }
    QString titleText() const
    {
        QFile file(titleFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST_F(CanvasTitleEditRun, DoubleClickBetweenLettersTypesIntoTheText)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    ASSERT_TRUE(app->waitForLog(kCanvasFitted));
    screenSettles(window());
    ASSERT_EQ(titleText(), QStringLiteral("Flask in Coral"));
    focusWindow();
    const QImage before = grabScreen();

    input.doubleClick(at(kTitleGap));
    screenSettles(window());
    // "R" comes with Shift, the key of Remove Selected Swatches.
    input.type(QStringLiteral("Red"));
    screenSettles(window());
    const QString picture = shot(QStringLiteral("CanvasTitleEditTyped"));
    input.key("Escape");
    screenSettles(window());
    const QImage after = grabScreen();
    const QRect artwork(at(kArtwork.topLeft()), kArtwork.size());
    EXPECT_LT(changedPixels(before, after, artwork), artwork.width() * artwork.height() / 100) << picture.toStdString();
    save();
    EXPECT_TRUE(titleText().contains(QStringLiteral("Red")))
        << titleText().toStdString() << " " << picture.toStdString();
    EXPECT_TRUE(titleText().startsWith(QStringLiteral("Flask"))) << titleText().toStdString();
    quitAndCheckLog();
}
