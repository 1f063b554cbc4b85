// The colour picker's right-click menu on a swatch of its Swatches tab, on
// the product's sample: Show in Color Picker takes the swatch's colour into
// the sliders, and Add Swatch to... puts it into the project's palettes (all
// of them, or one by its name), which keep it through a save and an opening
// again. A palette is not on the sheet, so there is no picture to export.
#include "JourneySupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace AppRun;

namespace {

const QColor kAqua(0x00, 0xff, 0xff);
const QColor kAquamarine(0x7f, 0xff, 0xd4);

class ColourPickerMenuRun : public JourneyTest
{
protected:
    // The panels on the window's right: the Sheet Palette above, the
    // colour picker below.
    QRect sheetPalette() const { return QRect(window().right() - 225, window().top() + 60, 225, 250); }
    QRect pickerList() const { return QRect(window().right() - 225, window().top() + 420, 225, 400); }
    QPoint swatchesTab() const { return QPoint(window().right() - 118, window().bottom() - 38); }
    // The bar under the sliders, in the picker's current colour.
    QPoint currentColour() const { return QPoint(window().right() - 118, window().bottom() - 96); }

    // The middle of the region's rows in the colour, or a null point.
    QPoint rowOf(const QColor &colour, const QRect &region)
    {
        QRect found;
        waitFor([&] { return !(found = areaOf(grabScreen(), region, colour)).isEmpty(); }, 10000);
        return found.isEmpty() ? QPoint() : found.center();
    }
    static QRect areaOf(const QImage &screen, const QRect &region, const QColor &colour)
    {
        QRect area;
        const QRect inside = region.intersected(screen.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (screen.pixelColor(x, y) == colour)
                    area |= QRect(x, y, 1, 1);
        // A row of the list, not a letter's edge.
        return area.width() > 100 && area.height() > 10 ? area : QRect();
    }
    // The project's palette files that hold the text.
    QStringList palettesHolding(const QString &text) const
    {
        QStringList holding;
        QDirIterator files(project, {QStringLiteral("*.jpl")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                holding << files.filePath().mid(project.size() + 1);
        }
        return holding;
    }
};

} // namespace

TEST_F(ColourPickerMenuRun, ShowInColorPickerAndAddSwatchToAPaletteThatKeepsItOnReopening)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    input.key("slash");
    ASSERT_TRUE(changesWindow([&] { input.click(swatchesTab()); }));
    const QPoint aqua = rowOf(kAqua, pickerList());
    ASSERT_FALSE(aqua.isNull()) << shot(QStringLiteral("PickerMenuNoAqua")).toStdString();

    // Show in Color Picker: the sliders come back, in aqua.
    ASSERT_TRUE(menus.chooseContextPath(aqua, {QStringLiteral("Show in Color Picker")}))
        << shot(QStringLiteral("PickerMenuNoShowEntry")).toStdString();
    EXPECT_TRUE(waitFor([&] { return grabScreen().pixelColor(currentColour()) == kAqua; }, 10000))
        << grabScreen().pixelColor(currentColour()).name().toStdString() << " "
        << shot(QStringLiteral("PickerMenuNotShown")).toStdString();

    // A palette of the project's own, empty, then aqua added to it from the
    // picker's Swatches tab: the Sheet Palette lists it.
    ASSERT_TRUE(menus.chooseMenuEntry("Palettes", "Add Empty Palette"));
    ASSERT_TRUE(changesWindow([&] { input.click(swatchesTab()); }));
    const QPoint again = rowOf(kAqua, pickerList());
    ASSERT_FALSE(again.isNull()) << shot(QStringLiteral("PickerMenuNoAquaAgain")).toStdString();
    ASSERT_TRUE(menus.chooseContextPath(again, {QStringLiteral("Add Swatch to..."), QStringLiteral("All palettes")}))
        << shot(QStringLiteral("PickerMenuNoAddEntry")).toStdString();
    EXPECT_FALSE(rowOf(kAqua, sheetPalette()).isNull()) << shot(QStringLiteral("PickerMenuNotAdded")).toStdString();
    shot(QStringLiteral("PickerMenuAdded"));
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(palettesHolding(QStringLiteral("\"aqua\"")).size(), 1)
        << palettesHolding(QStringLiteral("\"aqua\"")).join(", ").toStdString();

    // ... and aquamarine to that palette by its name, which the menu gives
    // as its file's.
    const QString palette = QFileInfo(palettesHolding(QStringLiteral("\"aqua\"")).value(0)).fileName();
    ASSERT_FALSE(palette.isEmpty());
    const QPoint aquamarine = rowOf(kAquamarine, pickerList());
    ASSERT_FALSE(aquamarine.isNull()) << shot(QStringLiteral("PickerMenuNoAquamarine")).toStdString();
    ASSERT_TRUE(menus.chooseContextPath(aquamarine, {QStringLiteral("Add Swatch to..."), palette}))
        << shot(QStringLiteral("PickerMenuNoPaletteEntry")).toStdString();
    EXPECT_FALSE(rowOf(kAquamarine, sheetPalette()).isNull())
        << shot(QStringLiteral("PickerMenuNotAddedByName")).toStdString();
    // Only the palette changed: the save writes it, not the document.
    focusWindow();
    input.key("s", kCtrl);
    EXPECT_TRUE(waitFor([&] { return palettesHolding(QStringLiteral("\"aquamarine\"")).size() == 1; }, 20000))
        << palettesHolding(QStringLiteral("\"aquamarine\"")).join(", ").toStdString();
    quitAndCheckLog();

    // Opened again (the panels as they were left), the Sheet Palette still
    // lists it.
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    EXPECT_FALSE(rowOf(kAqua, sheetPalette()).isNull()) << shot(QStringLiteral("PickerMenuNotReopened")).toStdString();
    EXPECT_FALSE(rowOf(kAquamarine, sheetPalette()).isNull())
        << shot(QStringLiteral("PickerMenuNotReopened")).toStdString();
    quitAndCheckLog();
}
