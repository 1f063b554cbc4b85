// Each kind of item a person puts on a sheet, made through the canvas
// window's menus and tools: saved, the program closed and started again on
// the project, and the project exported by the main job. What was made shows
// on the reopened sheet, stays in the saved document and shows in every
// exported picture.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <functional>

using namespace AppRun;

namespace {

// The journeys' sheet (200 x 100) as the window first shows it, from the
// window's top left corner: about 5.1 pixels a unit.
const QRect kSheetOnScreen(26, 152, 1020, 510);
// The chooser's location field and its first entry, from its corner.
const QPoint kChooserLocation(565, 17);
const QPoint kChooserFirst(297, 101);

class CanvasItemRoundTripRun : public JourneyTest
{
protected:
    // A point of the sheet (in its units) on the screen while the window
    // shows the whole sheet.
    QPoint onSheet(double x, double y) const
    {
        return at(kSheetOnScreen.topLeft()
                  + QPoint(qRound(x * kSheetOnScreen.width() / 200.0), qRound(y * kSheetOnScreen.height() / 100.0)));
    }
    // The same point of an exported picture of the whole sheet.
    static QPoint inPicture(const QImage &picture, double x, double y)
    {
        return {qRound(x * picture.width() / 200.0), qRound(y * picture.height() / 100.0)};
    }
    QRect sheetRegion() const { return QRect(at(kSheetOnScreen.topLeft()), kSheetOnScreen.size()); }

    // In the open chooser, the first file of one of the project's folders:
    // the folder typed into the location field, the file taken by a double
    // click once it is listed (its thumbnail shows as listed says).
    void pickFirstIn(const QString &chooserTitle, const QString &assetFolder,
                     const std::function<bool(const QColor &)> &listed)
    {
        ASSERT_TRUE(input.focusWindowTitled(chooserTitle));
        const QRect chooser = input.frameOfWindowTitled(chooserTitle);
        screenSettles(chooser);
        input.click(chooser.topLeft() + kChooserLocation);
        input.key("a", kCtrl);
        input.type(project + QLatin1Char('/') + assetFolder);
        // The files pane changes from the folder listed before.
        const QRect files = chooser.adjusted(235, 40, 0, -60);
        const QImage earlier = grabScreen();
        input.key("Return");
        ASSERT_TRUE(waitFor(
            [&] {
                const QImage now = grabScreen();
                return changedPixels(earlier, now, files) > 50
                       && listed(now.pixelColor(chooser.topLeft() + kChooserFirst));
            },
            10000))
            << shot(QStringLiteral("RoundTripChooserNotListed")).toStdString();
        screenSettles(files);
        input.doubleClick(chooser.topLeft() + kChooserFirst);
        ASSERT_TRUE(windowGone(chooserTitle)) << shot(QStringLiteral("RoundTripChooserStays")).toStdString();
        focusWindow();
        screenSettles(window());
    }

    // A tool of Edit > Tools; the menus closed after it.
    void takeTool(const char *tool)
    {
        screenSettles(window());
        ASSERT_TRUE(menus.chooseMenuEntry("Edit", "Tools", tool))
            << shot(QStringLiteral("RoundTripNoTool")).toStdString();
    }

    QMap<QString, QImage> exportOf(const QString &projectFolder, const QString &name)
    {
        return mainJobExport(folder, projectFolder, name);
    }

    // Quits, starts again on the saved project and gives the settled screen,
    // saved under the name.
    QImage reopened(const QString &name)
    {
        quitAndCheckLog();
        startOn(project);
        screenSettles(window(), 5000);
        const QImage screen = grabScreen();
        saveScreenshot(screen, name);
        return screen;
    }
};

} // namespace

// The photo placed by the Place tool on the sheet's right half, which shows
// no photo before: the reopened sheet and every exported picture show the
// photo there, as on the left half at the same place of the photo.
TEST_F(CanvasItemRoundTripRun, APlacedImageComesBackAndIsExported)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // A square of 20 units from (132, 18): its middle shows the photo's.
    const QPointF middle(142, 28);
    const QPointF photoMiddle(50, 50);
    ASSERT_FALSE(photoLike(grabScreen().pixelColor(onSheet(middle.x(), middle.y()))))
        << shot(QStringLiteral("RoundTripImageBefore")).toStdString();

    input.key("p");
    input.drag(onSheet(132, 18), onSheet(152, 38));
    ASSERT_TRUE(windowShown(QStringLiteral("Select asset...")))
        << shot(QStringLiteral("RoundTripImageNoChooser")).toStdString();
    ASSERT_NO_FATAL_FAILURE(pickFirstIn(QStringLiteral("Select asset..."), QStringLiteral("Assets/Photo"), photoLike));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonObject image = children().last().toObject();
    ASSERT_EQ(children().size(), 3) << shot(QStringLiteral("RoundTripImageNotPlaced")).toStdString();
    EXPECT_EQ(image.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::ImageItem"));
    EXPECT_TRUE(image.value(QStringLiteral("brookhold")).toString().endsWith(QStringLiteral("photo.png")))
        << image.value(QStringLiteral("brookhold")).toString().toStdString();
    EXPECT_NEAR(image.value(QStringLiteral("width")).toDouble(), 20, 3);

    const QImage screen = reopened(QStringLiteral("RoundTripImageReopened"));
    const QColor placed = screen.pixelColor(onSheet(middle.x(), middle.y()));
    const QColor original = screen.pixelColor(onSheet(photoMiddle.x(), photoMiddle.y()));
    EXPECT_TRUE(nearColour(placed, original, 24))
        << placed.name().toStdString() << " " << original.name().toStdString();
    quitAndCheckLog();

    for (const QImage &picture : exportOf(project, QStringLiteral("RoundTripImageExport"))) {
        const QColor p = picture.pixelColor(inPicture(picture, middle.x(), middle.y()));
        const QColor o = picture.pixelColor(inPicture(picture, photoMiddle.x(), photoMiddle.y()));
        EXPECT_TRUE(nearColour(p, o, 24)) << p.name().toStdString() << " " << o.name().toStdString();
    }
}

// The sheet's photo and artwork grouped by Ctrl+A and Ctrl+G and the group
// dragged 20 units to the right: the document holds one group of both, and
// the reopened sheet and every exported picture show both moved together.
TEST_F(CanvasItemRoundTripRun, AGroupMovedAsOneComesBackAndIsExported)
{
    const QString plain = copySample(QStringLiteral("Plain"));
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QStringList types = childTypes();
    input.key("a", kCtrl);
    input.key("g", kCtrl);
    screenSettles(window());
    input.drag(onSheet(50, 50), onSheet(70, 50));
    // The sheet's left strip is left without the photo.
    ASSERT_TRUE(waitFor([&] { return !photoLike(grabScreen().pixelColor(onSheet(10, 50))); }, 10000))
        << shot(QStringLiteral("RoundTripGroupNotMoved")).toStdString();
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 1) << shot(QStringLiteral("RoundTripGroupNotGrouped")).toStdString();
    const QJsonObject group = items.first().toObject();
    EXPECT_EQ(group.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::GroupItem"));
    QStringList grouped;
    for (const QJsonValue &member : group.value(QStringLiteral("children")).toArray())
        grouped << member.toObject().value(QStringLiteral("type")).toString().section(QStringLiteral("::"), -1);
    EXPECT_EQ(grouped, types) << QJsonDocument(group).toJson().toStdString();

    // The photo's left edge where the drag left it, the strip before it empty.
    const QImage screen = reopened(QStringLiteral("RoundTripGroupReopened"));
    const QRect photo = photoBounds(screen, sheetRegion());
    EXPECT_NEAR(photo.left(), onSheet(20, 0).x(), 6) << QStringLiteral("%1").arg(photo.left()).toStdString();
    EXPECT_FALSE(photoLike(screen.pixelColor(onSheet(10, 50))));
    quitAndCheckLog();

    const QMap<QString, QImage> moved = exportOf(project, QStringLiteral("RoundTripGroupExport"));
    const QMap<QString, QImage> without = exportOf(plain, QStringLiteral("RoundTripGroupPlain"));
    ASSERT_EQ(moved.keys(), without.keys());
    for (auto it = moved.constBegin(); it != moved.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QImage &was = without.value(it.key());
        // The photo's points 20 units on; the artwork's colour past it.
        for (const QPointF &point : {QPointF(40, 30), QPointF(80, 70), QPointF(150, 50)}) {
            const QColor now = it.value().pixelColor(inPicture(it.value(), point.x(), point.y()));
            const QColor before = was.pixelColor(inPicture(was, point.x() - 20, point.y()));
            EXPECT_TRUE(nearColour(now, before, 12)) << now.name().toStdString() << " " << before.name().toStdString();
        }
        EXPECT_FALSE(photoLike(it.value().pixelColor(inPicture(it.value(), 10, 50))));
    }
}

// A palette item placed by the Palette Tool on the product sample's empty
// corner shows the variation's palette in its order: on the reopened sheet
// and in every exported picture its first and last swatches have the colours
// of those of the sample's own palette item.
TEST_F(CanvasItemRoundTripRun, APlacedPaletteItemComesBackAndIsExported)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const int before = children().size();
    // Below the artwork, where the sheet (at 82%) is empty.
    const QPoint from(150, 600);
    const QPoint to(450, 680);
    ASSERT_NO_FATAL_FAILURE(takeTool("Palette Tool"));
    input.drag(at(from), at(to));
    screenSettles(window());
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonArray items = children();
    ASSERT_EQ(items.size(), before + 1) << shot(QStringLiteral("RoundTripPaletteNotPlaced")).toStdString();
    const QJsonObject placed = items.last().toObject();
    ASSERT_EQ(placed.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::PaletteItem"));
    // No palette of its own: it shows the variation's.
    EXPECT_FALSE(placed.contains(QStringLiteral("brookhold"))) << QJsonDocument(placed).toJson().toStdString();
    QJsonObject own;
    for (const QJsonValue &item : items)
        if (own.isEmpty() && item.toObject().value(QStringLiteral("type")) == placed.value(QStringLiteral("type")))
            own = item.toObject();
    ASSERT_NE(own, placed);
    // The middles of an item's first and last of four swatches, in sheet units.
    auto swatchMiddles = [](const QJsonObject &item) {
        const QJsonObject position
            = item.value(QStringLiteral("localTransform")).toObject().value(QStringLiteral("position")).toObject();
        const QPointF corner(position.value(QStringLiteral("x")).toDouble(),
                             position.value(QStringLiteral("y")).toDouble());
        const double width = item.value(QStringLiteral("width")).toDouble();
        const double height = item.value(QStringLiteral("height")).toDouble();
        return QList<QPointF>{corner + QPointF(width / 8, height / 2), corner + QPointF(width * 7 / 8, height / 2)};
    };
    const QList<QPointF> placedMiddles = swatchMiddles(placed);
    const QList<QPointF> ownMiddles = swatchMiddles(own);
    // The drag's corners are the item's: they give the sheet's place and zoom.
    const QJsonObject corner
        = placed.value(QStringLiteral("localTransform")).toObject().value(QStringLiteral("position")).toObject();
    const QPointF sheetAtFrom(corner.value(QStringLiteral("x")).toDouble(),
                              corner.value(QStringLiteral("y")).toDouble());
    const double zoom = (to.x() - from.x()) / placed.value(QStringLiteral("width")).toDouble();
    auto onScreen = [&](const QPointF &unit) { return at(from + ((unit - sheetAtFrom) * zoom).toPoint()); };

    const QImage screen = reopened(QStringLiteral("RoundTripPaletteReopened"));
    for (int swatch = 0; swatch < 2; ++swatch) {
        const QColor shown = screen.pixelColor(onScreen(placedMiddles.at(swatch)));
        const QColor expected = screen.pixelColor(onScreen(ownMiddles.at(swatch)));
        EXPECT_TRUE(nearColour(shown, expected, 12))
            << swatch << " " << shown.name().toStdString() << " " << expected.name().toStdString();
        EXPECT_FALSE(nearColour(shown, Qt::white, 30)) << swatch;
    }
    quitAndCheckLog();

    for (const QImage &picture : exportOf(project, QStringLiteral("RoundTripPaletteExport"))) {
        const double scale = picture.width() / 1240.0;
        for (int swatch = 0; swatch < 2; ++swatch) {
            const QColor shown = picture.pixelColor((placedMiddles.at(swatch) * scale).toPoint());
            const QColor expected = picture.pixelColor((ownMiddles.at(swatch) * scale).toPoint());
            EXPECT_TRUE(nearColour(shown, expected, 12))
                << swatch << " " << shown.name().toStdString() << " " << expected.name().toStdString();
            EXPECT_FALSE(nearColour(shown, Qt::white, 30)) << swatch;
        }
    }
}

// A table placed by the Table Tool on the sheet's right half, which holds no
// dark pixel before: its grid of dark rules shows there on the reopened
// sheet and in every exported picture, and the document keeps its source.
TEST_F(CanvasItemRoundTripRun, APlacedTableComesBackAndIsExported)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRectF place(132, 18, 20, 20);
    auto screenRegion
        = [&] { return QRect(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom())); };
    ASSERT_EQ(pixelsNear(grabScreen(), screenRegion(), Qt::black, 60), 0);
    ASSERT_NO_FATAL_FAILURE(takeTool("Table Tool"));
    input.drag(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom()));
    ASSERT_TRUE(waitFor([&] { return pixelsNear(grabScreen(), screenRegion(), Qt::black, 60) > 500; }, 10000))
        << shot(QStringLiteral("RoundTripTableNotPlaced")).toStdString();
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 3) << treeText(project).toStdString();
    const QJsonObject table = items.last().toObject();
    EXPECT_EQ(table.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::TableItem"));
    EXPECT_NEAR(table.value(QStringLiteral("width")).toDouble(), place.width(), 3);
    EXPECT_EQ(table.value(QStringLiteral("tableMode")).toString(), QStringLiteral("Table"));

    const QImage screen = reopened(QStringLiteral("RoundTripTableReopened"));
    EXPECT_GT(pixelsNear(screen, screenRegion(), Qt::black, 60), 500);
    quitAndCheckLog();

    for (const QImage &picture : exportOf(project, QStringLiteral("RoundTripTableExport"))) {
        const QRect region(inPicture(picture, place.left(), place.top()),
                           inPicture(picture, place.right(), place.bottom()));
        // The rules at the picture's few pixels a unit.
        EXPECT_GT(pixelsNear(picture, region, Qt::black, 90), 20);
        EXPECT_EQ(pixelsNear(picture, region.translated(0, 40), Qt::black, 90), 0);
    }
}

// The journeys' vector artwork placed by the Place tool over the photo: its
// grey square shows there on the reopened sheet and in every exported
// picture, where the photo showed before.
TEST_F(CanvasItemRoundTripRun, APlacedArtworkComesBackAndIsExported)
{
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QColor grey(0x80, 0x80, 0x80);
    const QRectF place(20, 20, 20, 20);
    const QPointF middle = place.center();
    ASSERT_TRUE(photoLike(grabScreen().pixelColor(onSheet(middle.x(), middle.y()))));
    input.key("p");
    input.drag(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom()));
    ASSERT_TRUE(windowShown(QStringLiteral("Select asset...")))
        << shot(QStringLiteral("RoundTripArtworkNoChooser")).toStdString();
    ASSERT_NO_FATAL_FAILURE(pickFirstIn(QStringLiteral("Select asset..."), QStringLiteral("Assets/Artwork"),
                                        [](const QColor &c) { return c != QColor(Qt::white); }));
    input.key("Escape");
    shot(QStringLiteral("RoundTripArtworkPlaced"));
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 3) << treeText(project).toStdString();
    const QJsonObject artwork = items.last().toObject();
    EXPECT_EQ(artwork.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::ImageItem"));
    EXPECT_NEAR(artwork.value(QStringLiteral("width")).toDouble(), place.width(), 3);
    EXPECT_TRUE(artwork.value(QStringLiteral("brookhold")).toString().endsWith(QStringLiteral("Artwork/badge.svg")))
        << artwork.value(QStringLiteral("brookhold")).toString().toStdString();

    const QImage screen = reopened(QStringLiteral("RoundTripArtworkReopened"));
    const QColor shown = screen.pixelColor(onSheet(middle.x(), middle.y()));
    EXPECT_TRUE(nearColour(shown, grey, 12)) << shown.name().toStdString();
    quitAndCheckLog();

    for (const QImage &picture : exportOf(project, QStringLiteral("RoundTripArtworkExport"))) {
        const QColor exported = picture.pixelColor(inPicture(picture, middle.x(), middle.y()));
        EXPECT_TRUE(nearColour(exported, grey, 12)) << exported.name().toStdString();
    }
}

// A contact sheet placed by the Contact Sheet Tool on the sheet's right half
// and pointed at the photo by the properties' picker: the photo shows in its
// cells on the reopened sheet and in every exported picture, and the
// document keeps the item it shows.
TEST_F(CanvasItemRoundTripRun, APlacedContactSheetComesBackAndIsExported)
{
    const QString plain = copySample(QStringLiteral("Plain"));
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    const QRectF place(120, 10, 60, 60);
    auto screenRegion
        = [&] { return QRect(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom())); };
    ASSERT_NO_FATAL_FAILURE(takeTool("Contact Sheet Tool"));
    input.drag(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom()));
    screenSettles(window());
    // The properties beside the sheet, opened by the gear of the window's
    // bar; their picker dragged onto the photo.
    const QPoint gear(980, 48);
    input.click(at(gear));
    screenSettles(window());
    input.drag(at(QPoint(923, 243)), onSheet(50, 50));
    input.click(at(gear));
    ASSERT_TRUE(waitFor([&] { return photoBounds(grabScreen(), screenRegion()).width() > 40; }, 10000))
        << shot(QStringLiteral("RoundTripContactNoPhoto")).toStdString();
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 3) << treeText(project).toStdString();
    const QJsonObject contact = items.last().toObject();
    EXPECT_EQ(contact.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::ContactSheetItem"));
    EXPECT_EQ(contact.value(QStringLiteral("referencedItem")).toInt(),
              child(QStringLiteral("Photo")).value(QStringLiteral("id")).toInt())
        << QJsonDocument(contact).toJson().toStdString();

    const QImage screen = reopened(QStringLiteral("RoundTripContactReopened"));
    EXPECT_GT(photoBounds(screen, screenRegion()).width(), 40);
    quitAndCheckLog();

    const QMap<QString, QImage> withContact = exportOf(project, QStringLiteral("RoundTripContactExport"));
    const QMap<QString, QImage> without = exportOf(plain, QStringLiteral("RoundTripContactPlain"));
    ASSERT_EQ(withContact.keys(), without.keys());
    for (auto it = withContact.constBegin(); it != withContact.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QImage &picture = it.value();
        const QImage &was = without.value(it.key());
        const QRect region(inPicture(picture, place.left(), place.top()),
                           inPicture(picture, place.right(), place.bottom()));
        const int changed = pixelsApart(picture, was, region, 20);
        // Three small cells, one a variation, in the spacing's margins.
        EXPECT_GT(changed, region.width() * region.height() / 8);
    }
}

// A 3D project, copied into the project's assets, placed by the Place tool
// on the sheet's right half (the question about its own colours answered by
// Escape): its render shows there on the reopened sheet and in every
// exported picture, and the document keeps its source.
TEST_F(CanvasItemRoundTripRun, APlacedThreeDItemComesBackAndIsExported)
{
    const QString plain = copySample(QStringLiteral("Plain"));
    ASSERT_FALSE(plain.isEmpty());
    const QString copy = copySample();
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/Assets/Model")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_3D_SAMPLE), copy + QStringLiteral("/Assets/Model/looks.slx")));
    ASSERT_NO_FATAL_FAILURE(startOn(copy));
    const QRectF place(120, 10, 60, 60);
    auto screenRegion
        = [&] { return QRect(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom())); };
    const QImage before = grabScreen();

    input.key("p");
    input.drag(onSheet(place.left(), place.top()), onSheet(place.right(), place.bottom()));
    ASSERT_TRUE(windowShown(QStringLiteral("Select asset...")))
        << shot(QStringLiteral("RoundTripThreeDNoChooser")).toStdString();
    ASSERT_NO_FATAL_FAILURE(pickFirstIn(QStringLiteral("Select asset..."), QStringLiteral("Assets/Model"),
                                        [](const QColor &c) { return c != QColor(Qt::white); }));
    const QString question = QStringLiteral("Embedded Colors Found");
    if (windowShown(question, 10000)) {
        input.focusWindowTitled(question);
        input.key("Escape");
        ASSERT_TRUE(windowGone(question));
        focusWindow();
    }
    ASSERT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), screenRegion()) > 2000; }, 30000))
        << shot(QStringLiteral("RoundTripThreeDNotDrawn")).toStdString();
    input.key("Escape");
    shot(QStringLiteral("RoundTripThreeDPlaced"));
    ASSERT_NO_FATAL_FAILURE(save());

    const QJsonArray items = children();
    ASSERT_EQ(items.size(), 3) << treeText(project).toStdString();
    const QJsonObject threeD = items.last().toObject();
    EXPECT_EQ(threeD.value(QStringLiteral("type")).toString(), QStringLiteral("Hueloom::Canvas::SlxItem"));
    EXPECT_TRUE(threeD.value(QStringLiteral("brookhold")).toString().endsWith(QStringLiteral("Model/looks.slx")))
        << QJsonDocument(threeD).toJson().toStdString();

    quitAndCheckLog();
    startOn(project);
    ASSERT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), screenRegion()) > 2000; }, 30000))
        << shot(QStringLiteral("RoundTripThreeDNotReopened")).toStdString();
    screenSettles(window(), 5000);
    saveScreenshot(grabScreen(), QStringLiteral("RoundTripThreeDReopened"));
    quitAndCheckLog();

    const QMap<QString, QImage> withThreeD = exportOf(project, QStringLiteral("RoundTripThreeDExport"));
    const QMap<QString, QImage> without = exportOf(plain, QStringLiteral("RoundTripThreeDPlain"));
    ASSERT_EQ(withThreeD.keys(), without.keys());
    for (auto it = withThreeD.constBegin(); it != withThreeD.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QImage &picture = it.value();
        const QImage &was = without.value(it.key());
        const QRect region(inPicture(picture, place.left(), place.top()),
                           inPicture(picture, place.right(), place.bottom()));
        const int changed = pixelsApart(picture, was, region, 20);
        // The item's backdrop is transparent in every look: only the
        // product, about a tenth of its place, changes the sheet.
        EXPECT_GT(changed, region.width() * region.height() / 16);
    }
}
