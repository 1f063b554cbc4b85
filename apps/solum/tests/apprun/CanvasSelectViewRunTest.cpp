// The canvas window's selecting and viewing entries as a person uses them:
// Select Items of Matching Type and the Select Tool, the sheet masks, the
// snapping targets, picking through transparent pixels and the keys of
// Zoom In, Previous Item Variant and Add Variation. The real program runs
// over a copy of the journeys' project (a 200 x 100 sheet, a photo on its
// left half and a vector artwork on its right half), driven by keys and the
// pointer only; what an entry did is read back from the saved document, the
// settings and the screen.
#include "JourneySupport.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QSettings>

#include <cmath>
#include <functional>

using namespace AppRun;

namespace {

// Places in the window, from its top left corner, as the window first fits
// the sheet: the photo, the artwork and a place beside the sheet.
const QPoint kPhoto(300, 300);
const QPoint kArtwork(790, 400);
const QPoint kBesideTheSheet(40, 700);

std::string describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

// The sample's photo, 64 x 64, with its top left quarter see-through.
bool writePhotoWithHole(const QString &path)
{
    QImage photo(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixelColor(x, y, QColor(40 + 3 * x, 90 + 2 * y, 60, x < 32 && y < 32 ? 0 : 255));
    return photo.save(path);
}

class CanvasSelectViewRun : public JourneyTest
{
protected:
    QColor colourAt(QPoint onScreen) const { return grabScreen().pixelColor(onScreen); }
    QRect canvas() const { return sampleCanvas(); }
    // The photo's place once the screen shows it `shift` pixels right of
    // `from`, or the last look when it never does. The canvas draws a drag's
    // last frame in its own time, late on a busy machine, so two looks that
    // agree may still be a frame on the way.
    QRect photoShiftedFrom(const QRect &from, int shift) const
    {
        QRect now;
        waitFor(
            [&] {
                now = photoBounds(grabScreen(), canvas());
                return !now.isEmpty() && qAbs(now.left() - from.left() - shift) <= 4;
            },
            10000);
        return now;
    }
    // The blue handle of a selection's frame, which stands above the middle
    // of the frame's top edge.
    bool handleAbove(QPoint topMiddle) const
    {
        const QImage screen = grabScreen();
        for (int y = topMiddle.y() - 30; y < topMiddle.y() - 4; ++y)
            for (int x = topMiddle.x() - 8; x <= topMiddle.x() + 8; ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (c.blue() > 180 && c.red() < 100 && c.green() < 170)
                    return true;
            }
        return false;
    }
    // The blue of a selection's frame within four pixels of a point
    // (left and right of it).
    bool blueNear(QPoint point) const
    {
        const QImage screen = grabScreen();
        for (int x = point.x() - 4; x <= point.x() + 4; ++x) {
            const QColor c = screen.pixelColor(x, point.y());
            if (c.blue() > 180 && c.red() < 100 && c.green() < 170)
                return true;
        }
        return false;
    }
    QString described() const
    {
        QStringList names;
        for (const QJsonValue &value : children())
            names << value.toObject().value(QStringLiteral("name")).toString();
        return names.join(QStringLiteral(", "));
    }
    double photoY() const { return number(child(QStringLiteral("Photo")), "localTransform.position.y"); }
    void undo()
    {
        focusWindow();
        input.key("z", kCtrl);
    }
};

} // namespace

// Edit > Select Items of Matching Type (Ctrl+Shift+A) widens one selected
// item to every item of its kind on the sheet, which Delete then shows: the
// text alone takes only itself, the photo takes the artwork (also an image)
// and leaves the text. The Select Tool (Esc) after the Pan Tool (M) makes a
// drag move the item again instead of the view.
TEST_F(CanvasSelectViewRun, MatchingTypeWidensTheSelectionAndTheSelectToolSelectsAgain)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // A text beside the two pictures, still selected once typing ends.
    // Typing goes to the new text once it shows.
    focusWindow();
    const QImage withoutText = grabScreen();
    logMark = folder.log().size();
    input.key("t", kCtrl);
    ASSERT_TRUE(waitFor([&] { return changedPixels(withoutText, grabScreen(), window()) > 20; }, 10000))
        << shot(QStringLiteral("SelectViewNoText")).toStdString();
    ASSERT_TRUE(folder.itemTakesKeys(logMark)) << shot(QStringLiteral("SelectViewTextNoKeys")).toStdString();
    input.type(QStringLiteral("Hi"));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(saveNow());
    const QStringList all{QStringLiteral("ImageItem"), QStringLiteral("ImageItem"), QStringLiteral("TextItem")};
    ASSERT_EQ(childTypes(), all) << described().toStdString();

    // From the menu with the text selected.
    ASSERT_TRUE(menus.chooseMenuEntry("Edit", "Select Items of Matching Type"))
        << shot(QStringLiteral("SelectViewNoEditMenu")).toStdString();
    input.key("Delete");
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childTypes(), (QStringList{QStringLiteral("ImageItem"), QStringLiteral("ImageItem")}))
        << shot(QStringLiteral("SelectViewTextsDeleted")).toStdString();
    undo();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(childTypes(), all);

    // By its key with the photo selected.
    focusWindow();
    input.key("Escape");
    input.click(at(kPhoto));
    screenSettles(window());
    ASSERT_TRUE(changesWindow([&] { input.key("a", kCtrlShift); }));
    shot(QStringLiteral("SelectViewMatchingImages"));
    input.key("Delete");
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(childTypes(), QStringList{QStringLiteral("TextItem")})
        << shot(QStringLiteral("SelectViewImagesDeleted")).toStdString();
    undo();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(childTypes(), all);

    // Pan Tool (M): a drag over the photo moves the view, not the photo.
    // Select Tool (Esc): the same drag from where the photo now shows moves
    // the photo itself by as much.
    focusWindow();
    input.key("Escape");
    const double startX = number(child(QStringLiteral("Photo")), "localTransform.position.x");
    const QRect before = settledPhoto();
    ASSERT_FALSE(before.isEmpty()) << shot(QStringLiteral("SelectViewNoPhoto")).toStdString();
    const QPoint step(60, 0);
    input.key("m");
    screenSettles(window());
    input.drag(before.center(), before.center() + step);
    const QRect panned = photoShiftedFrom(before, step.x());
    EXPECT_NEAR(panned.left() - before.left(), step.x(), 4) << shot(QStringLiteral("SelectViewPanned")).toStdString();
    // The view must go no further than the drag took it.
    input.key("Escape");
    ASSERT_TRUE(menus.inputHandled());
    screenSettles(window());
    ASSERT_NEAR(settledPhoto().left(), panned.left(), 1) << shot(QStringLiteral("SelectViewPannedOn")).toStdString();
    input.drag(panned.center(), panned.center() + step);
    const QRect moved = photoShiftedFrom(panned, step.x());
    EXPECT_NEAR(moved.left() - panned.left(), step.x(), 4)
        << shot(QStringLiteral("SelectViewSelectTool")).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    // Once the save is written every event of the drag has been handled: the
    // photo stays where the pointer left it.
    EXPECT_NEAR(settledPhoto().left() - panned.left(), step.x(), 4)
        << shot(QStringLiteral("SelectViewSelectToolAfterSave")).toStdString();
    // One drag's worth in sheet units: the photo's height on screen (100
    // units) gives the scale; its width may take in photo-coloured parts
    // beside it.
    const double scale = before.height() / 100.0;
    EXPECT_NEAR(number(child(QStringLiteral("Photo")), "localTransform.position.x") - startX, step.x() / scale, 2.5)
        << described().toStdString();
    quitAndCheckLog();
}

// View > Sheet Mask: with the photo moved partly off the sheet, No Mask
// draws the part outside as it is, Full Mask not at all (the window's background
// shows) and Low Opacity, the choice at start, a quarter of it over the
// background. The part on the sheet stays as it is. Escape from the
// submenu changes nothing, and the choice is not kept: the program started
// again masks with Low Opacity.
TEST_F(CanvasSelectViewRun, SheetMasksDrawWhatLiesOutsideTheSheetAsTheySay)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // Smaller, so that what leaves the sheet stays in the window.
    focusWindow();
    const int fitted = settledPhoto().width();
    input.key("minus");
    input.key("minus");
    ASSERT_TRUE(waitFor([&] { return photoBounds(grabScreen(), canvas()).width() < fitted * 0.9; }, 5000))
        << fitted << " " << photoBounds(grabScreen(), canvas()).width() << " "
        << shot(QStringLiteral("SelectViewNotZoomedOut")).toStdString();
    const QRect photo = settledPhoto();
    ASSERT_GT(photo.width(), 100) << shot(QStringLiteral("SelectViewNoPhoto")).toStdString();
    input.click(photo.center());
    screenSettles(window());
    input.key("Left", kShift);
    input.key("Left", kShift);
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_DOUBLE_EQ(number(child(QStringLiteral("Photo")), "localTransform.position.x"), -20)
        << described().toStdString();
    // Twenty of the photo's hundred units lie left of the sheet's edge,
    // where its left edge was.
    const QPoint outside(photo.left() - photo.width() / 10, photo.center().y());
    const QPoint inside(photo.left() + photo.width() / 4, photo.center().y());
    const QPoint background(outside.x(), photo.top() - 30);
    ASSERT_TRUE(waitFor([&] { return photoLike(colourAt(inside)); }, 5000))
        << shot(QStringLiteral("SelectViewNotMoved")).toStdString();
    const QColor onSheet = colourAt(inside);
    const QColor low = colourAt(outside);
    shot(QStringLiteral("SelectViewLowOpacity"));
    const QColor backdrop = colourAt(background);

    auto chooseMask = [&](const char *mask) { return menus.chooseMenuEntry("View", "Sheet Mask", mask); };
    ASSERT_TRUE(chooseMask("No Mask"));
    ASSERT_TRUE(waitFor([&] { return photoLike(colourAt(outside)); }, 5000))
        << describe(colourAt(outside)) << " " << shot(QStringLiteral("SelectViewNoMask")).toStdString();
    const QColor unmasked = colourAt(outside);
    shot(QStringLiteral("SelectViewNoMask"));
    // A quarter of the photo over three quarters of the background.
    for (int channel = 0; channel < 3; ++channel) {
        auto part = [&](const QColor &c) { return channel == 0 ? c.red() : channel == 1 ? c.green() : c.blue(); };
        EXPECT_NEAR(part(low), 0.25 * part(unmasked) + 0.75 * part(backdrop), 16)
            << describe(low) << " from " << describe(unmasked) << " over " << describe(backdrop);
    }
    EXPECT_FALSE(nearColour(low, backdrop, 8)) << describe(low) << " " << describe(backdrop);

    ASSERT_TRUE(chooseMask("Full Mask"));
    // The whole frame answers the step: the outside masked, the sheet as it
    // was. The screen can show the mask's change before the rest of that
    // frame, so both are awaited together.
    EXPECT_TRUE(waitFor(
        [&] { return nearColour(colourAt(outside), backdrop, 3) && nearColour(colourAt(inside), onSheet, 3); }, 5000))
        << describe(colourAt(outside)) << " " << describe(colourAt(inside)) << " "
        << shot(QStringLiteral("SelectViewFullMask")).toStdString();
    shot(QStringLiteral("SelectViewFullMask"));

    // Walked to No Mask and left by Escape: still fully masked once the
    // menus are gone.
    ASSERT_TRUE(menus.walkMenu({"View", "Sheet Mask", "No Mask"}));
    ASSERT_TRUE(changesWindow([&] {
        for (int level = 0; level < 3; ++level)
            input.key("Escape");
    })) << shot(QStringLiteral("SelectViewMenuStays")).toStdString();
    EXPECT_TRUE(nearColour(colourAt(outside), backdrop, 3))
        << shot(QStringLiteral("SelectViewMaskCancelled")).toStdString();

    ASSERT_TRUE(chooseMask("Low Opacity"));
    EXPECT_TRUE(waitFor([&] { return nearColour(colourAt(outside), low, 3); }, 5000))
        << describe(colourAt(outside)) << " " << shot(QStringLiteral("SelectViewLowOpacity")).toStdString();

    // Full Mask when the program ends; started again it masks with Low
    // Opacity.
    ASSERT_TRUE(chooseMask("Full Mask"));
    ASSERT_TRUE(waitFor([&] { return nearColour(colourAt(outside), backdrop, 3); }, 5000));
    quitAndCheckLog();
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    focusWindow();
    input.key("minus");
    input.key("minus");
    EXPECT_TRUE(waitFor([&] { return nearColour(colourAt(outside), low, 3); }, 5000))
        << describe(colourAt(outside)) << " " << shot(QStringLiteral("SelectViewMaskKept")).toStdString();
    quitAndCheckLog();
}

// View > Snap to > Sheet Bounds and Item Centers: the photo dragged a
// little below the sheet's top edge snaps back onto it, dragged until its
// centre nears the artwork's (moved 20 lower first) snaps onto that; with
// each entry turned off the same drag ends where the pointer left it. The
// switches are kept in the settings.
TEST_F(CanvasSelectViewRun, SnappingToSheetBoundsAndItemCentersFollowsTheEntries)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    QRect photo;
    double scale = 1;
    ASSERT_NO_FATAL_FAILURE(lowerTheArtwork(kArtwork, photo, scale));

    // Each drag takes the photo 30 units to the right, where no edge or
    // centre lies near a line of the sheet or the artwork's centre, and
    // down: 1.4 units, within the snapping distance of ten pixels of the
    // sheet's top edge and far from the artwork's centre, or 19 units, the
    // photo's centre a unit above the artwork's and every edge far from the
    // sheet's.
    const double nearTheEdge = 1.4, nearTheCentre = 19;
    const struct
    {
        const char *name;
        const char *turnOff; // in the Snap to submenu, before the drag
        double down;
        double snapped; // where the photo's top ends; NAN: where dropped
    } rows[] = {
        {"Sheet Bounds", nullptr, nearTheEdge, 0},
        {"Item Centers", nullptr, nearTheCentre, 20},
        {"Sheet Bounds off", "Sheet Bounds", nearTheEdge, NAN},
        {"Item Centers off", "Item Centers", nearTheCentre, NAN},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.turnOff) {
            ASSERT_TRUE(menus.chooseMenuEntry("View", "Snap to...", row.turnOff));
        }
        const QPoint pixels(int(std::lround(30 * scale)), int(std::lround(row.down * scale)));
        ASSERT_TRUE(changesWindow([&] { input.drag(photo.center(), photo.center() + pixels); }));
        shot(QStringLiteral("SelectViewSnapped") + QString::fromLatin1(row.name).remove(QLatin1Char(' ')));
        ASSERT_NO_FATAL_FAILURE(saveNow());
        EXPECT_NEAR(number(child(QStringLiteral("Photo")), "localTransform.position.x"), pixels.x() / scale, 0.5);
        if (std::isnan(row.snapped))
            EXPECT_NEAR(photoY(), pixels.y() / scale, 0.5);
        // On the line as far as the stored single precision goes: the
        // pointer's path, which a busy machine thins, sets the last bit.
        else
            EXPECT_NEAR(photoY(), row.snapped, 1e-4);
        undo();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        ASSERT_DOUBLE_EQ(photoY(), 0);
    }
    quitAndCheckLog();
    const QSettings settings(folder.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Canvas/Workspace/snapToSheet")).toString(), QStringLiteral("false"));
    EXPECT_EQ(settings.value(QStringLiteral("Canvas/Workspace/snapToCenters")).toString(), QStringLiteral("false"));
}

// View > Select using Alpha: on, as at start, a click on the see-through
// quarter of the photo picks the sheet below (its frame's handle shows
// above the sheet's middle); off, the same click picks the photo (the
// handle above the photo's middle); on again, the sheet once more.
TEST_F(CanvasSelectViewRun, SelectUsingAlphaDecidesWhetherSeeThroughPixelsPick)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_TRUE(writePhotoWithHole(project + QStringLiteral("/Assets/Photo/photo.png")));
    ASSERT_NO_FATAL_FAILURE(startOn(project));
    const QRect photo = settledPhoto();
    ASSERT_GT(photo.width(), 100) << shot(QStringLiteral("SelectViewNoPhoto")).toStdString();
    const QPoint hole = photo.topLeft() + QPoint(photo.width() / 4, photo.height() / 4);
    ASSERT_FALSE(photoLike(colourAt(hole))) << shot(QStringLiteral("SelectViewNoHole")).toStdString();
    // A picked photo shows its frame's handle above its middle; a picked
    // sheet its blue frame, which the sheet's right edge shows.
    const QPoint photoHandle(photo.center().x(), photo.top());
    const QPoint sheetEdge(photo.left() + 2 * photo.width(), photo.center().y());
    auto photoPicked = [&] { return handleAbove(photoHandle); };
    auto sheetPicked = [&] { return blueNear(sheetEdge); };
    const struct
    {
        const char *name;
        bool toggle; // Select using Alpha first
        bool picksPhoto;
    } rows[] = {
        {"on", false, false},
        {"off", true, true},
        {"on again", true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.toggle) {
            ASSERT_TRUE(menus.chooseMenuEntry("View", "Select using Alpha"));
        }
        // A click beside the sheet first: nothing selected, and the next
        // click picks the front candidate.
        input.click(at(kBesideTheSheet));
        EXPECT_TRUE(waitFor([&] { return !photoPicked() && !sheetPicked(); }, 5000))
            << shot(QStringLiteral("SelectViewStillSelected")).toStdString();
        input.click(hole);
        EXPECT_TRUE(
            waitFor(row.picksPhoto ? std::function<bool()>(photoPicked) : std::function<bool()>(sheetPicked), 5000))
            << shot(QStringLiteral("SelectViewNotPicked")).toStdString();
        const QString picture = shot(QStringLiteral("SelectViewAlpha") + QString::fromLatin1(row.name).remove(' '));
        EXPECT_FALSE(row.picksPhoto ? sheetPicked() : photoPicked()) << picture.toStdString();
    }
    quitAndCheckLog();
}

// The keys of three entries in their other forms: "+" (Shift with "=",
// and the keypad's) zooms in as Zoom In does; "[" shows the photo's
// previous picture, from the first wrapping to the last; Ctrl+Shift with
// "=" adds a variation, which becomes the selected one, and one undo takes
// it away.
TEST_F(CanvasSelectViewRun, PlusBracketAndCtrlShiftPlusDoWhatTheirEntriesDo)
{
    project = copySample();
    ASSERT_FALSE(project.isEmpty());
    // The photo's folder holds two more pictures: a blue and, last, a red.
    for (const auto &picture :
         {std::make_pair("photo2.png", QColor(20, 40, 220)), std::make_pair("photo3.png", QColor(220, 30, 30))}) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(picture.second);
        ASSERT_TRUE(image.save(project + QStringLiteral("/Assets/Photo/") + QLatin1String(picture.first)));
    }
    ASSERT_NO_FATAL_FAILURE(startOn(project));

    // Out by two steps, then in again by the two forms of "+".
    focusWindow();
    const int fitted = settledPhoto().width();
    ASSERT_GT(fitted, 100) << shot(QStringLiteral("SelectViewNoPhoto")).toStdString();
    input.key("minus");
    input.key("minus");
    ASSERT_TRUE(waitFor([&] { return photoBounds(grabScreen(), canvas()).width() < fitted * 0.9; }, 5000))
        << fitted << " " << photoBounds(grabScreen(), canvas()).width() << " "
        << shot(QStringLiteral("SelectViewNotZoomedOut")).toStdString();
    int width = settledPhoto().width();
    for (const auto &plus : {std::make_pair("equal", kShift), std::make_pair("KP_Add", QStringList())}) {
        SCOPED_TRACE(plus.first);
        const int before = width;
        input.key(plus.first, plus.second);
        EXPECT_TRUE(waitFor([&] { return photoBounds(grabScreen(), canvas()).width() > before * 1.05; }, 5000))
            << before << " " << shot(QStringLiteral("SelectViewNotZoomedIn")).toStdString();
        width = settledPhoto().width();
    }
    EXPECT_NEAR(width, fitted, 4);

    input.click(at(kPhoto));
    screenSettles(window());
    input.key("bracketleft");
    EXPECT_TRUE(waitFor([&] { return nearColour(colourAt(at(kPhoto)), QColor(220, 30, 30), 10); }, 5000))
        << describe(colourAt(at(kPhoto))) << " " << shot(QStringLiteral("SelectViewPreviousVariant")).toStdString();

    auto variations
        = [&] { return sheetsIn(documentPath()).at(0).toObject().value(QStringLiteral("variations")).toArray(); };
    auto selectedVariation = [&] {
        return sheetsIn(documentPath()).at(0).toObject().value(QStringLiteral("selectedVariationId")).toInt(-1);
    };
    focusWindow();
    input.key("equal", kCtrlShift);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_EQ(variations().size(), 4) << shot(QStringLiteral("SelectViewNoVariation")).toStdString();
    EXPECT_EQ(selectedVariation(), variations().last().toObject().value(QStringLiteral("id")).toInt());
    undo();
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(variations().size(), 3);
    quitAndCheckLog();
}
