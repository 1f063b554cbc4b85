// Opening a saved project is no edit: the program shows it with nothing to
// undo, and quits without asking to save.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QThread>

using namespace AppRun;

namespace {

// The Undo entry's row of the open Edit menu, from the window's corner.
const QRect kUndoRow(40, 27, 200, 18);

class OpeningIsNoEditRun : public JourneyTest
{ };

} // namespace

// The product's sample selects palettes of its own folder for its sheet and
// variations, beside the project's palettes folder: the sheet palette panel,
// which lists that folder, must not choose for the sheet while it is built.
TEST_F(OpeningIsNoEditRun, TheProductSampleOpensWithNothingToUndoAndQuitsWithoutAsking)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QString document = sample + QStringLiteral("/Documents/Sample.hdm");
    const QByteArray savedDocument = digestOf(document);
    ASSERT_FALSE(savedDocument.isEmpty());

    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    // The panels fill in their lists a moment after the first frame, and
    // nothing tells when: time for a choice that must not come.
    QThread::msleep(1500);
    screenSettles(window());
    ASSERT_TRUE(menus.openMenu(QStringLiteral("Edit"))) << shot(QStringLiteral("OpeningIsNoEditNoMenu")).toStdString();
    // The whole menu drawn, its entries' states too.
    screenSettles(QRect(at(QPoint(0, 20)), QSize(300, 300)));
    const QImage menu = grabScreen();
    const QString picture = saveScreenshot(menu, QStringLiteral("OpeningIsNoEditEditMenu"));
    const int darkest = darkestIn(menu, QRect(at(kUndoRow.topLeft()), kUndoRow.size()));
    EXPECT_GE(darkest, 100) << "Undo is enabled: " << darkest << " " << picture.toStdString();
    input.key("Escape");
    quitAndCheckLog();
    EXPECT_EQ(digestOf(document), savedDocument) << "the document was written again";
}
