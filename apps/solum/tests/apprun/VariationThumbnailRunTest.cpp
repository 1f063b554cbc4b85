// The thumbnails follow an undo: a colour given to a part from the colour
// bar and undone from the Edit menu leaves the sheet's thumbnail and the
// stored variations' thumbnails as they were before.
#include "JourneySupport.h"

using namespace AppRun;

namespace {

const QColor kCoralBody(0xd9, 0x50, 0x3a);
const QColor kCoralCap(0xf2, 0xcc, 0x8c);
const QColor kBarColour(191, 48, 48);

class VariationThumbnailRun : public JourneyTest
{
protected:
    // The flask's body, with the variations list open at the window's left.
    QPoint bodyPoint() const { return at(QPoint(392, 380)); }
    QRect bodyPatch() const { return QRect(bodyPoint() - QPoint(10, 20), QSize(20, 40)); }
    // The Cap row of the Sheet Palette, docked at the right.
    QPoint capSwatch() const { return QPoint(window().right() - 115, window().top() + 120); }
    // The colour bar below the picker.
    QPoint colourBar() const { return QPoint(window().right() - 119, window().bottom() - 98); }
    // The body of the flask in the Current Sheet thumbnail.
    QPoint sheetThumbnailBody() const { return at(QPoint(27, 96)); }
    // The Current Sheet thumbnail and the three stored variations' in the
    // list below it, without the names and marks beside them.
    QRect sheetThumbnail() const { return QRect(at(QPoint(10, 60)), at(QPoint(82, 116))); }
    QRect storedThumbnails() const { return QRect(at(QPoint(36, 168)), at(QPoint(182, 520))); }
    int thumbnailsChanged(const QImage &before) const
    {
        const QImage now = grabScreen();
        return changedPixels(before, now, sheetThumbnail()) + changedPixels(before, now, storedThumbnails());
    }
    bool bodyShows(const QColor &colour)
    {
        const int all = bodyPatch().width() * bodyPatch().height();
        return waitFor([&] { return pixelsNear(grabScreen(), bodyPatch(), colour) == all; }, 20000);
    }
    bool sheetThumbnailShows(const QColor &colour)
    {
        return waitFor([&] { return nearColour(grabScreen().pixelColor(sheetThumbnailBody()), colour); }, 20000);
    }
    // Edit's first entry, "Undo ..." with the step it takes back.
    QString undoEntry()
    {
        OpenedMenu edit;
        if (!menus.openMenu(QStringLiteral("Edit"), &edit))
            return QString();
        input.key("Escape");
        const QString text = edit.entries.at(0).toObject().value(QStringLiteral("text")).toString();
        waitFor([&] { return screenSettles(edit.geometry, 2000); }, 5000);
        return text;
    }
};

} // namespace

TEST_F(VariationThumbnailRun, AColourUndoneLeavesTheThumbnailsAsTheyWere)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    input.key("slash");
    ASSERT_TRUE(waitFor([&] { return nearColour(grabScreen().pixelColor(capSwatch()), kCoralCap); }, 20000))
        << shot(QStringLiteral("ThumbnailPanelMissing")).toStdString();
    input.key("2", kCtrl);
    ASSERT_TRUE(bodyShows(kCoralBody)) << shot(QStringLiteral("ThumbnailBodyMissing")).toStdString();
    ASSERT_TRUE(sheetThumbnailShows(kCoralBody)) << shot(QStringLiteral("ThumbnailSheetMissing")).toStdString();
    ASSERT_TRUE(waitFor([&] { return nearColour(grabScreen().pixelColor(colourBar()), kBarColour, 3); }, 10000))
        << shot(QStringLiteral("ThumbnailBarMissing")).toStdString();
    screenSettles(window(), 10000);
    const QImage before = grabScreen();
    saveScreenshot(before, QStringLiteral("ThumbnailBefore"));

    // A first click on the flask selects the artwork, a second one its body.
    ASSERT_TRUE(changesWindow([&] { input.click(bodyPoint()); }));
    ASSERT_TRUE(changesWindow([&] { input.click(bodyPoint()); }));
    input.click(colourBar());
    ASSERT_TRUE(bodyShows(kBarColour)) << shot(QStringLiteral("ThumbnailNotColoured")).toStdString();
    ASSERT_TRUE(sheetThumbnailShows(kBarColour)) << shot(QStringLiteral("ThumbnailNotFollowing")).toStdString();

    // Undone from the Edit menu, step by step, up to the colour's own step.
    QStringList undone;
    while (!undone.contains(QStringLiteral("Undo Set Color")) && undone.size() < 5) {
        const QString entry = undoEntry();
        ASSERT_TRUE(entry.startsWith(QStringLiteral("Undo "))) << entry.toStdString();
        ASSERT_TRUE(menus.chooseMenuEntry(QStringLiteral("Edit"), entry))
            << shot(QStringLiteral("ThumbnailNoUndo")).toStdString();
        undone << entry;
    }
    ASSERT_TRUE(undone.contains(QStringLiteral("Undo Set Color"))) << undone.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(bodyShows(kCoralBody)) << shot(QStringLiteral("ThumbnailNotUndone")).toStdString();
    EXPECT_TRUE(waitFor([&] { return thumbnailsChanged(before) == 0; }, 20000))
        << thumbnailsChanged(before) << " pixels differ; " << shot(QStringLiteral("ThumbnailKeptUndone")).toStdString();
    ASSERT_NO_FATAL_FAILURE(save());
    quitAndCheckLog();
}
