// What each kind of item offers, edited through the canvas window on the
// product's sample: a part of the artwork given a typed colour, a look
// chosen for the 3D product and a layout chosen for the palette item. Each
// edit is saved, the program closed and started again on the project, and
// the sheet exported as it shows: the reopened window, the saved files and
// the exported picture all keep the edit, and the picture shows it where
// the window does.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QRect>

#include <cmath>
#include <utility>

using namespace AppRun;

namespace {

// The product sample's sheet, in its own pixels.
const QSizeF kSheet(1240, 874);
// The properties popover's tabs and its close button, from the window's
// corner while the side panels show.
const QPoint kSecondTab(686, 175);
const QPoint kPropertiesClose(805, 138);

class CanvasEditRoundTripRun : public JourneyTest
{
protected:
    // The sheet's paper on the screen: the white rows and columns of the
    // window's canvas.
    QRect paper(const QImage &screen) const
    {
        const QRect canvas = window().adjusted(10, 60, -10, -60).intersected(screen.rect());
        int top = -1, bottom = -1, left = -1, right = -1;
        for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
            int white = 0;
            for (int x = canvas.left(); x <= canvas.right(); ++x)
                white += screen.pixel(x, y) == 0xffffffffu;
            if (white > canvas.width() / 3) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        for (int x = canvas.left(); x <= canvas.right(); ++x) {
            int white = 0;
            for (int y = canvas.top(); y <= canvas.bottom(); ++y)
                white += screen.pixel(x, y) == 0xffffffffu;
            if (white > canvas.height() / 2) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        return top < 0 || left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // A point of the sheet, in its pixels, on the screen or in a picture of
    // the whole sheet.
    static QPoint onPaper(const QRect &paper, const QPointF &unit)
    {
        return paper.topLeft()
               + QPointF(unit.x() * paper.width() / kSheet.width(), unit.y() * paper.height() / kSheet.height())
                     .toPoint();
    }
    static QPoint inPicture(const QImage &picture, const QPointF &unit) { return onPaper(picture.rect(), unit); }
    // A rectangle of the sheet (its pixels) on the screen or in a picture.
    static QRect regionOf(const QRect &paper, const QRectF &units)
    {
        return QRect(onPaper(paper, units.topLeft()), onPaper(paper, units.bottomRight()));
    }

    // The variation the saved sheet shows: its selected stored one, or its
    // working one once an edit left the stored one.
    QJsonObject shownVariation() const
    {
        const QJsonObject sheet = sheetsIn(documentPath()).at(0).toObject();
        const QJsonValue shown = sheet.value(QStringLiteral("selectedVariationId"));
        if (shown.isUndefined())
            return sheet.value(QStringLiteral("workingVariation")).toObject();
        for (const QJsonValue &variation : sheet.value(QStringLiteral("variations")).toArray())
            if (variation.toObject().value(QStringLiteral("id")).toInt() == shown.toInt())
                return variation.toObject();
        return QJsonObject();
    }
    // Its entry of the item of that identifier.
    QJsonObject shownEntry(int identifier) const
    {
        for (const QJsonValue &entry : shownVariation().value(QStringLiteral("entries")).toArray())
            if (entry.toObject().value(QStringLiteral("ownerId")).toString() == QString::number(identifier))
                return entry.toObject();
        return QJsonObject();
    }

    // Selects the item whose top left corner (in the sheet's pixels) is
    // corner by a click at the point: its selection handle shows there.
    void selectItem(const QPointF &corner, const QPointF &unit)
    {
        const QRect sheet = paper(grabScreen());
        ASSERT_FALSE(sheet.isEmpty()) << shot(QStringLiteral("EditRoundTripNoPaper")).toStdString();
        const QRect handle(onPaper(sheet, corner) - QPoint(6, 6), QSize(13, 13));
        const auto selected = [&] {
            int blue = 0;
            const QImage screen = grabScreen();
            for (int y = handle.top(); y <= handle.bottom(); ++y)
                for (int x = handle.left(); x <= handle.right(); ++x)
                    blue += bluish(screen.pixelColor(x, y)) && screen.pixelColor(x, y).red() < 120;
            return blue > 5;
        };
        input.click(onPaper(sheet, unit));
        ASSERT_TRUE(waitFor(selected, 10000)) << shot(QStringLiteral("EditRoundTripNotSelected")).toStdString();
        screenSettles(window());
    }
    // The selected item's properties (U), on the tab at that place of the
    // window.
    void openProperties(const QPoint &tab)
    {
        ASSERT_TRUE(changesWindow([&] { input.key("u"); }))
            << shot(QStringLiteral("EditRoundTripNoProperties")).toStdString();
        input.click(at(tab));
        screenSettles(window());
    }
    // Closes the properties by their close button, and the selection.
    void closeProperties()
    {
        ASSERT_TRUE(changesWindow([&] { input.click(at(kPropertiesClose)); }))
            << shot(QStringLiteral("EditRoundTripPropertiesStay")).toStdString();
        input.key("Escape");
        screenSettles(window());
    }

    // Where the pixels near the colour lie in the region of a picture, in
    // the sheet's pixels (the picture shows the sheet on paper); a null
    // point when there are none.
    static QPointF middleOf(const QImage &image, const QRect &paper, const QRect &region, const QColor &colour,
                            int *count = nullptr)
    {
        double x = 0, y = 0;
        int found = 0;
        const QRect inside = region.intersected(image.rect());
        for (int row = inside.top(); row <= inside.bottom(); ++row)
            for (int column = inside.left(); column <= inside.right(); ++column)
                if (nearColour(image.pixelColor(column, row), colour, 8)) {
                    x += column;
                    y += row;
                    ++found;
                }
        if (count)
            *count = found;
        if (found == 0)
            return QPointF();
        return QPointF((x / found - paper.left()) * kSheet.width() / paper.width(),
                       (y / found - paper.top()) * kSheet.height() / paper.height());
    }

    // Shows the side panels (/) and waits until the view has fitted the
    // sheet beside them and holds still.
    void showPanels()
    {
        input.key("slash");
        QRect last;
        ASSERT_TRUE(waitFor(
            [&] {
                const QRect now = paper(grabScreen());
                const bool settled = now == last && now.width() > 500 && now.right() < window().right() - 230;
                last = now;
                return settled;
            },
            20000))
            << shot(QStringLiteral("EditRoundTripNoPanels")).toStdString();
    }

    // Quits, starts again on the saved project, waits until the screen
    // shows what `shows` looks for (a 3D render or a texture may come some
    // frames after the window's first) and holds still, and gives that
    // screen, saved under the name.
    template <typename Shows>
    QImage reopened(const QString &name, Shows shows)
    {
        quitAndCheckLog();
        startOn(project);
        EXPECT_TRUE(waitFor([&] { return shows(grabScreen()); }, 30000))
            << shot(name + QStringLiteral("Not")).toStdString();
        screenSettles(window(), 5000);
        const QImage screen = grabScreen();
        saveScreenshot(screen, name);
        return screen;
    }
};

// The linear 16-bit value of an 8-bit sRGB component, as a colour's file
// keeps it: the standard curve in single precision.
int linear16(int srgb)
{
    const float x = float(srgb) / 255.0f;
    const float linear = x < 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
    return qRound(double(linear) * 65535.0);
}

} // namespace

// The flask's body part of the artwork, picked by two clicks, given
// #1E90C8 typed into the colour picker's search and taken by a click on
// the colour it shows. The document points the part at the new entry of
// the variation's palette, whose file keeps the colour's linear 16-bit
// values; the reopened window shows #1E90C8 on the body and not on the
// stripe, cap or ground, and the exported sheet shows it at the same places.
TEST_F(CanvasEditRoundTripRun, ATypedColourOnAnArtworkPartComesBackAndIsExported)
{
    const QColor typed(0x1e, 0x90, 0xc8);
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    ASSERT_NO_FATAL_FAILURE(showPanels());
    // The body above and below the stripe, the stripe, the cap and the
    // ground (in the sheet's pixels: the artwork is 520 wide from 48, 150).
    const QList<QPointF> body{{308, 410}, {308, 560}, {230, 450}};
    const QList<QPointF> others{{308, 480}, {308, 250}, {100, 200}};
    const QRect shownPaper = paper(grabScreen());
    ASSERT_GT(shownPaper.width(), 500) << shot(QStringLiteral("EditColourNoPaper")).toStdString();

    ASSERT_TRUE(changesWindow([&] { input.click(onPaper(shownPaper, body.first())); }));
    ASSERT_TRUE(changesWindow([&] { input.click(onPaper(shownPaper, body.first())); }));
    shot(QStringLiteral("EditColourPartSelected"));
    // The picker's Search tab, the colour typed, then a click on it.
    ASSERT_TRUE(changesWindow([&] { input.click(QPoint(window().right() - 68, window().bottom() - 38)); }));
    input.click(QPoint(window().right() - 118, window().bottom() - 387));
    input.type(QStringLiteral("1e90c8"));
    const QPoint searchField(window().right() - 118, window().bottom() - 250);
    ASSERT_TRUE(waitFor([&] { return grabScreen().pixelColor(searchField) == typed; }, 10000))
        << shot(QStringLiteral("EditColourNotTyped")).toStdString();
    input.click(searchField);
    EXPECT_TRUE(waitFor(
        [&] { return nearColour(grabScreen().pixelColor(onPaper(shownPaper, body.first())), typed, 2); }, 10000))
        << shot(QStringLiteral("EditColourNotApplied")).toStdString();
    shot(QStringLiteral("EditColourApplied"));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(saveNow());

    // The part stands for the new entry of the shown variation's palette,
    // which keeps the colour's linear 16-bit values, to the last bit.
    const QJsonObject sheet = sheetsIn(documentPath()).at(0).toObject();
    const QJsonObject variation = shownVariation();
    QJsonObject swatch;
    for (const QJsonValue &colours : sheet.value(QStringLiteral("colorAssignments")).toArray()) {
        if (colours.toObject().value(QStringLiteral("id")).toInt()
            != variation.value(QStringLiteral("colorAssignmentId")).toInt(-2))
            continue;
        for (const QJsonValue &owner : colours.toObject().value(QStringLiteral("objects")).toArray())
            if (owner.toObject().value(QStringLiteral("ownerId")).toString() == QStringLiteral("3,flask"))
                swatch = owner.toObject().value(QStringLiteral("swatches")).toArray().at(0).toObject();
    }
    ASSERT_EQ(swatch.value(QStringLiteral("colorIndex")).toInt(-1), 4)
        << QJsonDocument(variation).toJson().toStdString()
        << QJsonDocument(sheet.value(QStringLiteral("colorAssignments")).toArray()).toJson().toStdString();
    const QString paletteId = variation.value(QStringLiteral("selectedPalette")).toString();
    ASSERT_TRUE(paletteId.startsWith(QLatin1Char('@'))) << paletteId.toStdString();
    // The same save writes the palette, after the document or before it:
    // wait for its fifth entry.
    QJsonObject palette;
    const auto fifth = [&] {
        QFile paletteFile(project + QLatin1Char('/') + paletteId.mid(1));
        if (!paletteFile.open(QIODevice::ReadOnly))
            return QString();
        palette = QJsonDocument::fromJson(paletteFile.readAll()).object();
        return palette.value(QStringLiteral("swatches"))
            .toArray()
            .at(4)
            .toObject()
            .value(QStringLiteral("hexValue"))
            .toString();
    };
    QString hex;
    EXPECT_TRUE(waitFor([&] { return !(hex = fifth()).isEmpty(); }, 20000))
        << QJsonDocument(palette).toJson().toStdString();
    EXPECT_FALSE(palette.value(QStringLiteral("sRGB")).toBool()) << QJsonDocument(palette).toJson().toStdString();
    // Sixteen digits: alpha, blue, green and red, 16 bits each.
    ASSERT_EQ(hex.size(), 17) << QJsonDocument(palette).toJson().toStdString();
    const quint64 value = hex.mid(1).toULongLong(nullptr, 16);
    EXPECT_EQ(int(value & 0xffff), linear16(typed.red())) << hex.toStdString();
    EXPECT_EQ(int((value >> 16) & 0xffff), linear16(typed.green())) << hex.toStdString();
    EXPECT_EQ(int((value >> 32) & 0xffff), linear16(typed.blue())) << hex.toStdString();
    EXPECT_EQ(int(value >> 48), 65535) << hex.toStdString();

    const QImage screen = reopened(QStringLiteral("EditColourReopened"), [&](const QImage &now) {
        return nearColour(now.pixelColor(onPaper(paper(now), body.first())), typed, 2);
    });
    const QRect reopenedPaper = paper(screen);
    for (const QPointF &point : body)
        EXPECT_TRUE(nearColour(screen.pixelColor(onPaper(reopenedPaper, point)), typed, 2))
            << point.x() << "," << point.y() << " "
            << screen.pixelColor(onPaper(reopenedPaper, point)).name().toStdString();
    for (const QPointF &point : others)
        EXPECT_FALSE(nearColour(screen.pixelColor(onPaper(reopenedPaper, point)), typed, 40))
            << point.x() << "," << point.y();

    const QImage picture
        = exportShownSheet(folder.path() + QStringLiteral("/EditColourExport"), QStringLiteral("Coloured"));
    ASSERT_FALSE(picture.isNull());
    saveScreenshot(picture, QStringLiteral("EditColourExported"));
    quitAndCheckLog();
    for (const QPointF &point : body)
        EXPECT_TRUE(nearColour(picture.pixelColor(inPicture(picture, point)), typed, 2))
            << point.x() << "," << point.y() << " "
            << picture.pixelColor(inPicture(picture, point)).name().toStdString();
    for (const QPointF &point : others)
        EXPECT_FALSE(nearColour(picture.pixelColor(inPicture(picture, point)), typed, 40))
            << point.x() << "," << point.y();
}

// The 3D product's materials taken away (Items > Remove Materials), since
// those the variation's swatches made stand in for any look's, and its
// second look (green) chosen on the Lighting tab of its properties: the
// document keeps that look, and the reopened window and the exported sheet
// show the green flask where the window showed it once the look was chosen.
TEST_F(CanvasEditRoundTripRun, AChosenLookOfTheProductComesBackAndIsExported)
{
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    ASSERT_NO_FATAL_FAILURE(showPanels());
    const QRectF product(616, 150, 576, 324);
    EXPECT_EQ(shownEntry(4).value(QStringLiteral("look")).toString(),
              QStringLiteral("@Assets/Product/flask.slx/Looks/1"));
    ASSERT_NO_FATAL_FAILURE(selectItem(product.topLeft(), {904, 300}));
    ASSERT_TRUE(menus.chooseMenuEntry("Items", "Remove Materials"));
    focusWindow();
    screenSettles(window());
    const auto greens = [&](const QImage &image, const QRect &paper, int *count) {
        QPointF sum;
        int found = 0;
        const QRect region = regionOf(paper, product).intersected(image.rect());
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > c.red() + 40 && c.green() > c.blue() + 20) {
                    sum += QPointF(x, y);
                    ++found;
                }
            }
        *count = found;
        const QPointF middle = found ? sum / found : QPointF();
        return QPointF((middle.x() - paper.left()) * kSheet.width() / paper.width(),
                       (middle.y() - paper.top()) * kSheet.height() / paper.height());
    };
    int green = 0;
    const QImage before = grabScreen();
    saveScreenshot(before, QStringLiteral("EditLookOwnColours"));
    greens(before, paper(before), &green);
    EXPECT_LT(green, 50);

    ASSERT_NO_FATAL_FAILURE(openProperties(kSecondTab));
    shot(QStringLiteral("EditLookLighting"));
    ASSERT_TRUE(changesWindow([&] { input.click(at(QPoint(664, 274))); }));
    ASSERT_NO_FATAL_FAILURE(closeProperties());
    // The flask's body: a twentieth of the product's place or more, once
    // the look is rendered.
    const auto greenShows = [&](const QImage &now) {
        const QRect nowPaper = paper(now);
        const QRect place = regionOf(nowPaper, product);
        int count = 0;
        greens(now, nowPaper, &count);
        return count > place.width() * place.height() / 20;
    };
    EXPECT_TRUE(waitFor([&] { return greenShows(grabScreen()); }, 30000))
        << shot(QStringLiteral("EditLookNotShown")).toStdString();
    screenSettles(window());
    const QImage chosen = grabScreen();
    saveScreenshot(chosen, QStringLiteral("EditLookChosen"));
    const QRect chosenPaper = paper(chosen);
    const QPointF shownMiddle = greens(chosen, chosenPaper, &green);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(shownEntry(4).value(QStringLiteral("look")).toString(),
              QStringLiteral("@Assets/Product/flask.slx/Looks/2"))
        << QJsonDocument(shownVariation()).toJson().toStdString();

    const QImage screen = reopened(QStringLiteral("EditLookReopened"), greenShows);
    const QRect reopenedPaper = paper(screen);
    int reopenedGreen = 0;
    const QPointF reopenedMiddle = greens(screen, reopenedPaper, &reopenedGreen);
    EXPECT_NEAR(reopenedGreen, green, green / 20 + 20);
    EXPECT_LT((reopenedMiddle - shownMiddle).manhattanLength(), 6);

    const QImage picture = exportShownSheet(folder.path() + QStringLiteral("/EditLookExport"), QStringLiteral("Look"));
    ASSERT_FALSE(picture.isNull());
    saveScreenshot(picture, QStringLiteral("EditLookExported"));
    quitAndCheckLog();
    int exportedGreen = 0;
    const QPointF exportedMiddle = greens(picture, picture.rect(), &exportedGreen);
    // The picture has about 1.6 times the window's pixels a side.
    EXPECT_GT(exportedGreen, green * 2);
    EXPECT_LT((exportedMiddle - shownMiddle).manhattanLength(), 8)
        << exportedMiddle.x() << "," << exportedMiddle.y() << " " << shownMiddle.x() << "," << shownMiddle.y();
}

// The palette item's layout turned from Horizontal to Vertical, and its
// swatch names taken away, on the Palette tab of its properties: the
// document keeps both, and in the reopened window, the exported sheet and
// the main job's picture of every stored variation (the layout is the
// item's, shared by them all) the first swatch shows above the last where
// before it showed left of it.
TEST_F(CanvasEditRoundTripRun, AChosenPaletteLayoutComesBackAndIsExported)
{
    // Each stored variation's first and last swatch, as its palette gives
    // them; the window shows the first, Coral.
    const struct
    {
        const char *picture;
        QColor body;
        QColor accent;
    } variations[] = {{"Sample_Card_Coral.png", QColor(0xd9, 0x50, 0x3a), QColor(0x7a, 0x2e, 0x22)},
                      {"Sample_Card_Meadow.png", QColor(0x3c, 0x9a, 0x47), QColor(0x1f, 0x51, 0x28)},
                      {"Sample_Card_Ocean.png", QColor(0x22, 0x55, 0xcc), QColor(0x14, 0x28, 0x5c)}};
    const QColor body = variations[0].body;
    const QColor accent = variations[0].accent;
    ASSERT_NO_FATAL_FAILURE(startOnProductSample());
    ASSERT_NO_FATAL_FAILURE(showPanels());
    const QRectF palette(616, 500, 576, 110);
    // Beside and below the item, where a vertical layout can reach, short of
    // the table.
    const QRectF around(600, 485, 610, 150);
    const auto swatches = [&](const QImage &image, const QRect &paper) {
        const QRect region = regionOf(paper, around);
        return std::make_pair(middleOf(image, paper, region, body), middleOf(image, paper, region, accent));
    };
    const QImage before = grabScreen();
    const auto horizontal = swatches(before, paper(before));
    ASSERT_FALSE(horizontal.first.isNull());
    EXPECT_GT(horizontal.second.x() - horizontal.first.x(), 200);
    EXPECT_LT(qAbs(horizontal.second.y() - horizontal.first.y()), 5);

    ASSERT_NO_FATAL_FAILURE(selectItem(palette.topLeft(), {1110, 540}));
    ASSERT_NO_FATAL_FAILURE(openProperties(kSecondTab));
    // The Layout box and the Swatch Name box, each opened by a click and
    // its entry taken by the keys: Vertical, one down from Horizontal, and
    // None, three up from Below. A name under each of the four squares of
    // a column 110 high would leave them a few pixels a side.
    const QPoint layoutBox(714, 217);
    const QPoint swatchNameBox(714, 349);
    ASSERT_TRUE(changesWindow([&] { input.click(at(layoutBox)); }));
    input.key("Down");
    ASSERT_TRUE(changesWindow([&] { input.key("Return"); }));
    ASSERT_TRUE(changesWindow([&] { input.click(at(swatchNameBox)); }));
    for (int up = 0; up < 3; ++up)
        input.key("Up");
    ASSERT_TRUE(changesWindow([&] { input.key("Return"); }));
    shot(QStringLiteral("EditLayoutChosen"));
    ASSERT_NO_FATAL_FAILURE(closeProperties());
    const auto columnShows = [&](const QImage &now) {
        const auto shown = swatches(now, paper(now));
        return !shown.first.isNull() && !shown.second.isNull() && shown.second.y() - shown.first.y() > 40;
    };
    EXPECT_TRUE(waitFor([&] { return columnShows(grabScreen()); }, 20000))
        << shot(QStringLiteral("EditLayoutNotShown")).toStdString();
    const QImage chosen = grabScreen();
    saveScreenshot(chosen, QStringLiteral("EditLayoutShown"));
    const QRect chosenPaper = paper(chosen);
    const auto vertical = swatches(chosen, chosenPaper);
    ASSERT_FALSE(vertical.first.isNull());
    ASSERT_FALSE(vertical.second.isNull());
    EXPECT_GT(vertical.second.y() - vertical.first.y(), 40);
    EXPECT_LT(qAbs(vertical.second.x() - vertical.first.x()), 5);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(child(QStringLiteral("Palette")).value(QStringLiteral("layoutMode")).toInt(-1), 1)
        << QJsonDocument(child(QStringLiteral("Palette"))).toJson().toStdString();
    EXPECT_EQ(child(QStringLiteral("Palette")).value(QStringLiteral("swatchNamePlacement")).toInt(-1), 0);

    const QImage screen = reopened(QStringLiteral("EditLayoutReopened"), columnShows);
    const auto again = swatches(screen, paper(screen));
    EXPECT_LT((again.first - vertical.first).manhattanLength(), 4);
    EXPECT_LT((again.second - vertical.second).manhattanLength(), 4);

    const QImage picture
        = exportShownSheet(folder.path() + QStringLiteral("/EditLayoutExport"), QStringLiteral("Layout"));
    ASSERT_FALSE(picture.isNull());
    saveScreenshot(picture, QStringLiteral("EditLayoutExported"));
    quitAndCheckLog();
    const auto exported = swatches(picture, picture.rect());
    EXPECT_LT((exported.first - vertical.first).manhattanLength(), 6)
        << exported.first.x() << "," << exported.first.y() << " " << vertical.first.x() << "," << vertical.first.y();
    EXPECT_LT((exported.second - vertical.second).manhattanLength(), 6)
        << exported.second.x() << "," << exported.second.y() << " " << vertical.second.x() << ","
        << vertical.second.y();

    const QMap<QString, QImage> pictures = mainJobExport(folder, project, QStringLiteral("EditLayoutJob"));
    for (const auto &variation : variations) {
        SCOPED_TRACE(variation.picture);
        const QImage stored = pictures.value(QString::fromLatin1(variation.picture));
        ASSERT_FALSE(stored.isNull()) << pictures.keys().join(QLatin1Char(' ')).toStdString();
        const QRect region = regionOf(stored.rect(), around);
        const QPointF first = middleOf(stored, stored.rect(), region, variation.body);
        const QPointF last = middleOf(stored, stored.rect(), region, variation.accent);
        EXPECT_LT((first - vertical.first).manhattanLength(), 6) << first.x() << "," << first.y();
        EXPECT_LT((last - vertical.second).manhattanLength(), 6) << last.x() << "," << last.y();
    }
}
