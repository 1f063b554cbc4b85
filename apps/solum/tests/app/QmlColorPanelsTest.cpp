// The colour wheel, colour slider and colour selector, and the colour
// picker panel applying a picked colour to a canvas item.
#include "QmlPanelTestSupport.h"

#include "model/MetaTypes.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/obcolorassignment.h"
#include "ui/quick/CanvasHelper.h"
#include "ui/quick/HueloomHelper.h"
#include "ui/quick/QtHelper.h"
#include "ui/widgets/ObColorPipette.h"
#include "ui/widgets/ObCursorDecoration.h"

#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlListReference>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

using namespace PanelTest;
using namespace CanvasTest;

// A stand-in for the canvas window: its current transform handle assigns the
// picked swatch to one item in the sheet's working colours, its undo stack
// keeps what the picker reverts, and it loads the floating pickers' popovers.
const char kCanvasViewer[] = R"(
    Item {
        id: viewer
        objectName: "viewer"
        anchors.fill: parent
        property var item: null
        property var sheet: null
        property var currentSheet: sheet
        property var document: QtObject { property var owningResource: null }
        property var controller: QtObject { property var project: null; property var undoStack: null }
        property var undoStack: QtObject {
            property var lastCommand: null
            property var reverted: []
            function getLastCommand() { return lastCommand; }
            function revertToCommand(command) { reverted = reverted.concat([command]); }
        }
        property var itemsManager: QtObject {
            property var transformHandleManager: QtObject {
                property var currentTransformHandle: QtObject {
                    objectName: "handle"
                    property int applied: 0
                    function applySwatchExternal(swatch, addNew) {
                        applied++;
                        viewer.sheet.workingColors.setObjectSwatch(viewer.item, 0, swatch);
                    }
                }
            }
        }
        function loadComponent(url) { return Qt.createComponent(url); }
        Item {
            width: 300; height: 520
            ColorPicker { objectName: "picker"; canvasViewer: viewer }
        }
    }
)";

// Fixture for the colour controls. Its helpers build palettes in the project, load a picker in a
// window and leave pointers to the parts in the members below. The tests then send real mouse and
// key events and compare the QML properties with the sheet, the palettes and the settings.
class QmlColorPanels : public QmlPanelFixture
{
protected:
    // The base fixture comes first and the pointer types are registered before a test loads any
    // QML, since the scripts depend on those conversions.
    void SetUp() override
    {
        QmlPanelFixture::SetUp();
        // As the program does: the scripts convert handles' pointers.
        Hueloom::registerMetaTypes();
    }
    void TearDown() override
    {
        // The master palette tests hide the sliders; the next test has them.
        Settings::Instance().setShowColorPicker(true);
        QmlPanelFixture::TearDown();
    }

    // Creates the folder on the first call and returns the same one afterwards, so palettes added
    // by different helpers in one test end up side by side.
    ResourceSP palettesFolder()
    {
        // GoogleTest constructs a new fixture object for each test, so this starts out null every
        // time.
        if (!palettes)
            palettes = addChild(projectFolder, QStringLiteral("Palettes"), ResourceType_Directory);
        return palettes;
    }
    // The sheet's palette, as the program gives every sheet one on opening.
    ResourceSP giveTheSheetAPalette(const QList<QColor> &colors = {})
    {
        const ResourceSP palette = addPalette(palettesFolder(), QStringLiteral("Sheet"), colors);
        // The selection is stored as a handle on the sheet's working variation, not on the sheet.
        // With the default empty colour list the sheet gets a palette without swatches, which is
        // enough for picking to be allowed.
        sheet->workingVariation()->setSelectedPalette(Brookhold::ResourceHandle(palette.data()));
        return palette;
    }
    // The picker in the canvas stand-in, colouring the given item of the
    // fixture's sheet; false when a part is missing.
    bool openPicker(BaseItem *item, int width = 300, int height = 520)
    {
        window = load(kCanvasViewer, width, height, "import Hueloom.Controls.ColorPicker 2.0\n");
        if (!window)
            return false;
        viewer = child<QObject>(window, "viewer");
        picker = child<QObject>(window, "picker");
        handle = child<QObject>(window, "handle");
        if (!viewer || !picker || !handle)
            return false;
        viewer->setProperty("item", QVariant::fromValue<QObject *>(item));
        viewer->setProperty("sheet", QVariant::fromValue<QObject *>(sheet.data()));
        return true;
    }
    // A picker on its swatches tab over a master folder of two palettes,
    // "Warm" (two swatches) and "Cold" (one); returns "Warm".
    ResourceSP openMasterPalettes()
    {
        // The two palettes have different numbers of swatches, so the length of the swatch list
        // alone tells which one is shown: 2 for Warm, 1 for Cold.
        const ResourceSP warm = addPalette(palettesFolder(), QStringLiteral("Warm"), {Qt::red, QColor(255, 128, 0)});
        addPalette(palettesFolder(), QStringLiteral("Cold"), {Qt::blue});
        // The settings are written before the QML is loaded, so that the picker already finds them
        // when it is created. Here the master folder is named by its absolute string id.
        Settings::Instance().setShowColorPicker(false);
        Settings::Instance().setShowMasterPalettes(true);
        Settings::Instance().setMasterPaletteHandle(Brookhold::ResourceHandle(palettesFolder()->absoluteStringId()));
        window = load(R"(
    Item {
        x: 0; y: 0; width: 300; height: 400
        ColorPicker { objectName: "picker" }
    }
    )",
                      300, 400, "import Hueloom.Controls.ColorPicker 2.0\n");
        // A failed load leaves the picker null instead of stopping here; callers assert on both
        // the window and the picker before using them.
        picker = window ? child<QObject>(window, "picker") : nullptr;
        return warm;
    }

    // Null until palettesFolder() is first called.
    ResourceSP palettes;
    QQuickWindow *window = nullptr;
    // This pointer and the handle are set by openPicker() only. After openMasterPalettes() they
    // are still null, as that picker has no canvas around it.
    QObject *viewer = nullptr;
    QObject *picker = nullptr;
    QObject *handle = nullptr;
};

// One window holds the three controls, and each is driven in turn. The counters in the QML
// (changes, emitted, accepted) record signals, so the test can tell a change made by the user from
// one made by a script call.
TEST_F(QmlColorPanels, TheWheelSliderAndSelectorPickColours)
{
    window = load(R"(
    property var changes: []
    Item {
        objectName: "wheelBox"
        x: 10; y: 10; width: 200; height: 200
        ColorWheelWidget {
            objectName: "wheel"
            onColorChanged: changes.push([hue, saturation, value])
        }
    }
    Column {
        objectName: "sliderBox"
        x: 10; y: 220; width: 300; height: 40
        ColorSliderWidget {
            objectName: "slider"
            sliderText: "R"
            minimum: 0; maximum: 255; decimals: 0
            firstColor: "#000000"; secondColor: "#FF0000"
            property int emitted: 0
            onSliderValueChanged: emitted++
        }
    }
    ColorSelector {
        objectName: "selector"
        x: 10; y: 270; width: 300
        slidersVisibility: true
        color: Qt.rgba(0.2, 0.4, 0.6, 1)
        property int accepted: 0
        onColorAccepted: accepted++
    }
    )",
                  400, 420);
    ASSERT_NE(window, nullptr);
    auto *wheel = child(window, "wheel");
    ASSERT_NE(wheel, nullptr);
    auto *ring = child(window, "hueRing");
    auto *square = child(window, "svSquare");
    ASSERT_TRUE(ring && square);

    // The ring: clockwise from straight up.
    const struct
    {
        // Positions inside the 200 by 200 wheel, each 96 pixels from its middle at (100, 100).
        // Straight up is hue 0, the right side is a quarter turn or 0.25, and the left side is
        // three quarters or 0.75.
        QPointF at;
        double hue;
    } ringCases[] = {{QPointF(100, 4), 0.0}, {QPointF(196, 100), 0.25}, {QPointF(4, 100), 0.75}};
    for (const auto &c : ringCases) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(ring, c.at));
        // A click lands on whole pixels, so the hue is only compared to within 0.01 of a turn,
        // about 3.6 degrees.
        EXPECT_NEAR(wheel->property("hue").toDouble(), c.hue, 0.01) << c.at.x() << "," << c.at.y();
    }

    // Forgets the changes caused by the ring clicks, so that the count below belongs to the square
    // alone.
    window->setProperty("changes", QVariantList());
    // The top right corner is where saturation and value are both 1. One click therefore changes
    // two values, and listeners must still hear of it only once.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(square, QPointF(square->width(), 0)));
    EXPECT_DOUBLE_EQ(wheel->property("saturation").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(wheel->property("value").toDouble(), 1.0);
    EXPECT_EQ(window->property("changes").toList().size(), 1) << "one change for both values";
    // The QML function has untyped parameters, so each argument travels as a QVariant. The count
    // stays at the 1 left by the click, while the hue shows that the call did take effect.
    QMetaObject::invokeMethod(wheel, "setColor", Q_ARG(QVariant, 0.5), Q_ARG(QVariant, 0.5), Q_ARG(QVariant, 0.5));
    EXPECT_EQ(window->property("changes").toList().size(), 1) << "setColor never emits";
    EXPECT_DOUBLE_EQ(wheel->property("hue").toDouble(), 0.5);

    auto *slider = child(window, "slider");
    auto *track = child(window, "track");
    auto *knob = child(window, "knob");
    ASSERT_TRUE(slider && track && knob);
    // 127.5 is the middle of 0 to 255, so the knob's middle must lie over the track's middle, to
    // within half a pixel. Like setColor on the wheel, setting the value by script emits nothing.
    QMetaObject::invokeMethod(slider, "setValue", Q_ARG(QVariant, 127.5));
    EXPECT_NEAR(knob->x() + knob->width() / 2, track->x() + track->width() / 2, 0.5);
    EXPECT_EQ(slider->property("emitted").toInt(), 0);
    // Read after setValue has moved the knob, so the drag starts from the middle of the track.
    const QPoint from = centre(knob);
    // The drag ends 30 pixels beyond the right end, so the value has to be held at the maximum
    // instead of running past 255.
    const QPoint to = track->mapToScene(QPointF(track->width() + 30, track->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // Ten small moves make this a drag as a user would do it, not a jump. Step 1 covers a tenth of
    // the way and step 10 lands exactly on the end point.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 10);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 255.0) << "the right end of the track";
    EXPECT_GT(slider->property("emitted").toInt(), 0);

    auto *selector = child<QObject>(window, "selector");
    auto *redField = child(window, "redField");
    ASSERT_TRUE(selector && redField);
    // Ctrl+A selects the old text so that the typed characters replace it instead of being added
    // to it.
    redField->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // The red field works on a scale of 0 to 1, so 1.7 is out of range. Return must bring it down
    // to 1, both in the field's text and in the selector's colour, whose red began at 0.2.
    for (char key : {'1', '.', '7'})
        QTest::keyClick(window, key);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(redField->property("text").toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(selector->property("color").value<QColor>().redF(), 1.0);
    EXPECT_GT(selector->property("accepted").toInt(), 0);
    screenshot(window, QStringLiteral("ColorWheelSliderSelector"));
}

// Follows one colour from the wheel to the sliders, the colour bar, the sheet's working colours
// and the item's state, and then through the RGB and CMYK modes of the same picker.
TEST_F(QmlColorPanels, PickingOnTheWheelColoursTheCurrentItem)
{
    // Needed before picking: on a sheet without a palette the picker refuses to apply the colour.
    giveTheSheetAPalette();
    BaseItem *image = Canvas::Quick::Helper().createNewItem(QStringLiteral("ImageItem"), sheet.data());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(openPicker(image));

    auto *wheel = child(window, "colorWheel");
    auto *ring = child(window, "hueRing");
    auto *square = child(window, "svSquare");
    auto *bar = child(window, "colorBar");
    ASSERT_TRUE(wheel && ring && square && bar);
    // Pure green: a third of the way round, full saturation and value.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      centre(ring, QPointF(ring->width() / 2 + 0.43 * ring->width() * std::sin(2 * 3.14159265 / 3),
                                           ring->height() / 2 - 0.43 * ring->height() * std::cos(2 * 3.14159265 / 3))));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(square, QPointF(square->width(), 0)));
    EXPECT_NEAR(wheel->property("hue").toDouble(), 1.0 / 3.0, 0.01);
    // The slider read here is the hue one. It uses the same 0 to 1 scale as the wheel, so green is
    // a third on both.
    auto *red = child(window, "slider_H");
    ASSERT_NE(red, nullptr);
    EXPECT_NEAR(red->property("value").toDouble(), 1.0 / 3.0, 0.01) << "the sliders follow the wheel";

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(bar));
    const SwatchSP swatch = sheet->workingColors()->getObjectSwatch(image, RenderedItem::TintColor);
    ASSERT_TRUE(swatch) << "the click applied a swatch through the transform handle";
    EXPECT_EQ(swatch->name(), QStringLiteral("New Swatch"));
    // The bar holds the colour as displayed, while the swatch stores it in linear light. The shown
    // colour is converted before the two are compared channel by channel.
    const QColor shown = bar->property("color").value<QColor>();
    const QColor linear = Hueloom::Quick::Helper().linearColorFromDisplayColor(shown);
    EXPECT_NEAR(swatch->color().greenF(), linear.greenF(), 0.01);
    EXPECT_NEAR(swatch->color().redF(), linear.redF(), 0.01);
    auto *state = qobject_cast<RenderedItemState *>(Canvas::Quick::Helper().getWorkingStatePtrForItem(image));
    ASSERT_NE(state, nullptr);
    // rgb() compares eight bits per channel and leaves alpha out, so tiny differences in the
    // stored fractions do not matter.
    EXPECT_EQ(state->effectiveTintColor().rgb(), swatch->color().rgb()) << "the item's state follows its swatch";
    screenshot(window, QStringLiteral("ColorPickerSliders"));

    // The same picker in its CMYK mode after R = 255 in RGB mode.
    auto *rgbButton = child(window, "modeButton_rgb");
    ASSERT_NE(rgbButton, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(rgbButton));
    // Gives the event loop time to finish the mode change before anything in the new mode is
    // looked up.
    QTest::qWait(20);
    QObject *section = child<QObject>(window, "slidersSection");
    ASSERT_NE(section, nullptr);
    // Hue 0 with full saturation and value is pure red, which the RGB sliders show as R = 255.
    QMetaObject::invokeMethod(section, "setHsv", Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 1.0), Q_ARG(QVariant, 1.0),
                              Q_ARG(QVariant, QString()));
    auto *r = child(window, "slider_R");
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->property("value").toDouble(), 255.0);
    // Only the mode changes here, not the colour. Pure red has no black because its largest
    // channel is full, no cyan, and full magenta and yellow, hence 0, 100, 100, 0 in percent.
    section->setProperty("mode", QStringLiteral("cmyk"));
    QTest::qWait(20);
    QStringList cmyk;
    for (const char *name : {"slider_C", "slider_M", "slider_Y", "slider_K"}) {
        auto *channel = child(window, name);
        ASSERT_NE(channel, nullptr) << name;
        // QString::number keeps six significant digits by default, so a value a rounding error
        // away from 100 still reads as "100".
        cmyk << QString::number(channel->property("value").toDouble());
    }
    EXPECT_EQ(cmyk, QStringList({"0", "100", "100", "0"}));
    // The wheel stood at a third before setHsv. It must now be at 0 and stay there when the
    // sliders are converted to CMYK.
    EXPECT_NEAR(wheel->property("hue").toDouble(), 0.0, 1e-6);
    screenshot(window, QStringLiteral("ColorPickerCmyk"));
}

// A picked colour is kept as a swatch of the sheet's palette; without one
// the picker says so and assigns nothing, and with one it assigns.
TEST_F(QmlColorPanels, APickedColourOnASheetWithoutPaletteIsRefusedWithTheReason)
{
    BaseItem *image = Canvas::Quick::Helper().createNewItem(QStringLiteral("ImageItem"), sheet.data());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(openPicker(image));
    auto *bar = child(window, "colorBar");
    QObject *dialog = child<QObject>(window, "cannotApplyDialog");
    ASSERT_TRUE(bar && dialog);

    // The refusal is checked in three places: the handle was not called, the item has no swatch
    // and the dialog is open with its reason.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(bar));
    EXPECT_EQ(handle->property("applied").toInt(), 0);
    EXPECT_FALSE(sheet->workingColors()->getObjectSwatch(image, RenderedItem::TintColor));
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_TRUE(dialog->property("text").toString().contains(QStringLiteral("no palette")))
        << dialog->property("text").toString().toStdString();
    // The dialog is closed here so that finding it hidden at the end means the second click did
    // not open it again.
    QMetaObject::invokeMethod(dialog, "close");

    // The palette arrives while the picker is already open, so the picker must notice it by the
    // next click without being reloaded.
    giveTheSheetAPalette();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(bar));
    EXPECT_EQ(handle->property("applied").toInt(), 1);
    EXPECT_TRUE(sheet->workingColors()->getObjectSwatch(image, RenderedItem::TintColor));
    EXPECT_FALSE(dialog->property("visible").toBool());
}

// Both palettes start with one swatch and their sizes are followed throughout. Warm goes from 1 to
// 2 by the double click and to 3 by "All palettes"; Cold goes from 1 to 2 by its own entry and
// then stays there.
TEST_F(QmlColorPanels, ADoubleClickAndTheMenuAddTheColourToPalettes)
{
    const ResourceSP warm = addPalette(palettesFolder(), QStringLiteral("Warm"), {Qt::red});
    const ResourceSP cold = addPalette(palettesFolder(), QStringLiteral("Cold"), {Qt::blue});
    sheet->workingVariation()->setSelectedPalette(Brookhold::ResourceHandle(warm.data()));
    BaseItem *image = Canvas::Quick::Helper().createNewItem(QStringLiteral("ImageItem"), sheet.data());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(openPicker(image));
    QObject *stack = viewer->property("undoStack").value<QObject *>();
    stack->setProperty("lastCommand", QStringLiteral("before"));
    // The document's resource and the controller's project are set before the menu is used,
    // because its entries are about the palettes of that project and the document's right to edit
    // them.
    viewer->property("document")
        .value<QObject *>()
        ->setProperty("owningResource", QVariant::fromValue<QObject *>(projectResource.data()));
    viewer->property("controller")
        .value<QObject *>()
        ->setProperty("project", QVariant::fromValue<QObject *>(project.data()));
    auto *warmPalette = qobject_cast<Palette *>(warm->asset().data());
    auto *coldPalette = qobject_cast<Palette *>(cold->asset().data());
    ASSERT_TRUE(warmPalette && coldPalette);

    // The double click undoes its first click's application and adds the
    // colour to the sheet's palette, once.
    auto *bar = child(window, "colorBar");
    ASSERT_NE(bar, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre(bar));
    QTest::qWait(20);
    EXPECT_EQ(stack->property("reverted").toStringList(), QStringList({"before"}));
    // An assertion, not an expectation, because the next step reads index 1. The original red
    // keeps index 0 and the new swatch is appended after it.
    ASSERT_EQ(warmPalette->swatches().size(), 2);
    const QColor linear = Hueloom::Quick::Helper().linearColorFromDisplayColor(bar->property("color").value<QColor>());
    auto *added = qobject_cast<Swatch *>(warmPalette->swatches().at(1).finalAsset().data());
    ASSERT_NE(added, nullptr);
    EXPECT_NEAR(added->color().redF(), linear.redF(), 0.01);
    EXPECT_NEAR(added->color().greenF(), linear.greenF(), 0.01);
    EXPECT_EQ(coldPalette->swatches().size(), 1);
    // The colour in the bar has not changed since the last double click, so this is the duplicate
    // case.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre(bar));
    QTest::qWait(20);
    EXPECT_EQ(warmPalette->swatches().size(), 2) << "a colour the palette holds is not added again";

    // The menu offers every palette of the project; one entry adds to that
    // palette only, "All palettes" to each.
    QQuickItem *menuOwner = qobject_cast<QQuickItem *>(picker);
    QObject *menu = nullptr;
    // The menu is found by what it offers: a swatchHandlePtr property and a preparePalettes
    // method. The search goes through the QObject children, since a menu need not be among the
    // picker's visual child items. indexOfMethod needs the full signature with its brackets.
    for (QObject *each : menuOwner->children()) {
        if (each->property("swatchHandlePtr").isValid() && each->metaObject()->indexOfMethod("preparePalettes()") >= 0)
            menu = each;
    }
    ASSERT_NE(menu, nullptr);
    // The colour and the name are set first, since the entries triggered below add whatever the
    // menu holds at that time.
    menu->setProperty("swatchColor", QColor(Qt::green));
    menu->setProperty("swatchName", QStringLiteral("Leaf"));
    QMetaObject::invokeMethod(menu, "preparePalettes");
    QObject *submenu = menu->findChild<QObject *>(QStringLiteral("addSwatchMenu"));
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(submenu->property("visible").toBool());
    EXPECT_EQ(submenu->property("title").toString(), QStringLiteral("Add Swatch to..."));
    QList<QObject *> entries;
    QObject *all = nullptr;
    // Looks everything up afresh on each poll, because entries can appear or be replaced while the
    // model fills. The lists keep the result of the last poll, which the assertions below then
    // use.
    auto collect = [&] {
        entries.clear();
        entries = submenu->findChildren<QObject *>(QStringLiteral("addToPalette"));
        all = submenu->findChild<QObject *>(QStringLiteral("addToAllPalettes"));
        return entries.size() == 2;
    };
    EXPECT_TRUE(QTest::qWaitFor(collect)) << "the model lists the palettes in a moment";
    ASSERT_EQ(entries.size(), 2);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(QQmlListReference(submenu, "items").count(), 4) << "All palettes, a separator and the two palettes";
    EXPECT_EQ(all->property("text").toString(), QStringLiteral("All palettes"));
    QObject *coldEntry = nullptr;
    for (QObject *entry : entries) {
        EXPECT_TRUE(entry->property("visible").toBool()) << "the document may edit its project's palettes";
        // Only the start of the text is compared, so an entry may show more than the palette's
        // name.
        if (entry->property("text").toString().startsWith(QLatin1String("Cold")))
            coldEntry = entry;
    }
    ASSERT_NE(coldEntry, nullptr);
    // Cold is filled through its own entry first; that is what makes it the palette already
    // holding the colour when "All palettes" is triggered later.
    QMetaObject::invokeMethod(coldEntry, "trigger");
    EXPECT_EQ(coldPalette->swatches().size(), 2);
    EXPECT_EQ(warmPalette->swatches().size(), 2);
    auto *leaf = qobject_cast<Swatch *>(coldPalette->swatches().at(1).finalAsset().data());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->color(), QColor(Qt::green));
    // The name given in the menu ends up on the resource that owns the swatch.
    EXPECT_EQ(leaf->owningResource()->name(), QStringLiteral("Leaf"));
    QMetaObject::invokeMethod(all, "trigger");
    EXPECT_EQ(warmPalette->swatches().size(), 3);
    EXPECT_EQ(coldPalette->swatches().size(), 2) << "cold holds the colour already";

    // "Show in Color Picker" puts a swatch's colour on the sliders.
    Brookhold::ResourceHandle redHandle(warmPalette->swatches().at(0));
    menu->setProperty("swatchHandlePtr", QVariant::fromValue<QObject *>(&redHandle));
    QObject *show = menu->findChild<QObject *>(QStringLiteral("showInColorPicker"));
    ASSERT_NE(show, nullptr);
    QMetaObject::invokeMethod(show, "trigger");
    QTest::qWait(20);
    auto *hue = child(window, "slider_H");
    auto *saturation = child(window, "slider_S");
    ASSERT_TRUE(hue && saturation);
    EXPECT_NEAR(hue->property("value").toDouble(), 0.0, 0.01);
    EXPECT_NEAR(saturation->property("value").toDouble(), 1.0, 0.01);
    // The handle is a local variable and the menu was given its address, so the menu has to let go
    // of it before the function returns.
    menu->setProperty("swatchHandlePtr", QVariant());
}

// Covers a replacement under the same name, where the selected id stays the same and only the
// content differs.
TEST_F(QmlColorPanels, TheSwatchesFollowAPaletteThatWasReplaced)
{
    const ResourceSP old = openMasterPalettes();
    ASSERT_TRUE(window && picker);
    EXPECT_EQ(picker->property("activeTab").toInt(), 2) << "without the sliders the picker opens on the swatches";
    EXPECT_FALSE(child(window, "contextIcons")->isVisible());
    auto *list = child(window, "swatchList");
    // The list fills in the course of event processing, so its count is polled. Two swatches means
    // that Warm is shown and not Cold.
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 2; }))
        << list->property("count").toInt();
    auto *section = child<QObject>(window, "swatchesSection");
    const QString warm = section->property("selectedPaletteId").toString();
    EXPECT_TRUE(warm.endsWith(QStringLiteral("Warm"))) << warm.toStdString();
    screenshot(window, QStringLiteral("ColorPickerSwatches"));

    // The palette is replaced by a new resource of the same name: the view
    // shows the new one's swatches, not the old one's.
    old->removeFromParent();
    // The old resource is taken out first, so the name is free again. The test still holds a
    // shared pointer to it, so the old palette stays alive and the view cannot rely on its
    // destruction to notice the change.
    addPalette(palettesFolder(), QStringLiteral("Warm"), {Qt::green, Qt::yellow, Qt::white});
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 3; }))
        << list->property("count").toInt();
    // The new palette has the same id as the old one, so a view that reacted only to a changed id
    // would still show two swatches. The count of three above is what proves the refresh.
    EXPECT_EQ(section->property("selectedPaletteId").toString(), warm);

    section->setProperty("gridMode", true);
    screenshot(window, QStringLiteral("ColorPickerSwatchesGrid"));
}

TEST_F(QmlColorPanels, SearchTabAndFloatingPickersKeepTheirSettings)
{
    giveTheSheetAPalette();
    BaseItem *image = Canvas::Quick::Helper().createNewItem(QStringLiteral("ImageItem"), sheet.data());
    ASSERT_NE(image, nullptr);
    // Room beside the picker for the floating ones.
    ASSERT_TRUE(openPicker(image, 900, 600));

    // Tab 3 is the search tab; it is also the value expected in the saved settings at the end.
    picker->setProperty("activeTab", 3);
    picker->setProperty("searchText", QStringLiteral("zzz"));
    QTest::qWait(20);
    auto *field = child(window, "searchField");
    auto *error = child(window, "searchErrorText");
    ASSERT_TRUE(field && error);
    EXPECT_FALSE(error->property("text").toString().isEmpty()) << "an invalid colour text says why";
    // The text "zzz" names no colour, so a click on the section must not reach the transform
    // handle.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(child(window, "searchSection")));
    EXPECT_EQ(handle->property("applied").toInt(), 0) << "clicks do nothing without a colour";
    picker->setProperty("searchText", QStringLiteral("#00ff00"));
    QTest::qWait(20);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(child(window, "searchSection")));
    // Exactly one application, so the click made with the invalid text has not been carried out
    // late either.
    EXPECT_EQ(handle->property("applied").toInt(), 1);
    const SwatchSP swatch = sheet->workingColors()->getObjectSwatch(image, RenderedItem::TintColor);
    ASSERT_TRUE(swatch);
    EXPECT_GT(swatch->color().greenF(), 0.9);
    EXPECT_LT(swatch->color().redF(), 0.1);
    screenshot(window, QStringLiteral("ColorPickerSearch"));

    // Two floating pickers saved, then one: no key is left for the second.
    QVariant first, second;
    // Both pickers are created with the same empty argument and so would open at the same place;
    // the second has to step aside.
    QMetaObject::invokeMethod(picker, "spawnFloatingColorPicker", Q_RETURN_ARG(QVariant, first),
                              Q_ARG(QVariant, QVariant()));
    QMetaObject::invokeMethod(picker, "spawnFloatingColorPicker", Q_RETURN_ARG(QVariant, second),
                              Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(first.value<QObject *>() && second.value<QObject *>());
    EXPECT_NE(first.value<QObject *>()->property("x"), second.value<QObject *>()->property("x"))
        << "a new picker moves aside from one at the same place";
    // The picker itself is saved under "root" and each floating one under its index, so two of
    // them use the keys 0 and 1.
    QMetaObject::invokeMethod(picker, "saveSettings");
    QSettings settings;
    EXPECT_TRUE(settings.contains(QStringLiteral("Canvas/Popovers/colorPicker/root")));
    EXPECT_TRUE(settings.contains(QStringLiteral("Canvas/Popovers/colorPicker/1")));
    screenshot(window, QStringLiteral("ColorPickerFloating"));
    // With the second picker closed, the next save must also remove key 1. Merely writing key 0
    // again would leave an entry for a picker that no longer exists.
    QMetaObject::invokeMethod(second.value<QObject *>(), "closeButtonPressed", Q_ARG(QVariant, second));
    QTest::qWait(20);
    QMetaObject::invokeMethod(picker, "saveSettings");
    // The picker writes its settings through another object, so this one is synchronised before it
    // is read again.
    settings.sync();
    EXPECT_TRUE(settings.contains(QStringLiteral("Canvas/Popovers/colorPicker/0")));
    EXPECT_FALSE(settings.contains(QStringLiteral("Canvas/Popovers/colorPicker/1")));
    // The root entry is JSON. A missing or unreadable value gives an empty object, whose activeTab
    // reads as 0, so the checks below fail cleanly instead of crashing.
    const QJsonObject root
        = QJsonDocument::fromJson(settings.value(QStringLiteral("Canvas/Popovers/colorPicker/root")).toByteArray())
              .object();
    EXPECT_EQ(root.value(QStringLiteral("activeTab")).toInt(), 3);
    EXPECT_EQ(root.value(QStringLiteral("searchFor")).toString(), QStringLiteral("#00ff00"));
}

// "Pick" opens the pipette once; the colours it reports become the search
// text, and once it has ended the picker forgets it.
TEST_F(QmlColorPanels, PickOpensThePipetteWhoseColoursBecomeTheSearchText)
{
    // The window is 500 wide: 300 for the picker and 100 for each of two plain rectangles whose
    // exact colours the pipette can be compared with.
    window = load(R"(
    Row {
        Item {
            width: 300; height: 520
            ColorPicker { objectName: "picker" }
        }
        Rectangle { objectName: "blue"; width: 100; height: 520; color: "#1040c0" }
        Rectangle { objectName: "orange"; width: 100; height: 520; color: "#e08020" }
    }
    )",
                  500, 520, "import Hueloom.Controls.ColorPicker 2.0\n");
    ASSERT_NE(window, nullptr);
    picker = child<QObject>(window, "picker");
    auto *pick = child(window, "tab_4");
    auto *blue = child(window, "blue");
    auto *orange = child(window, "orange");
    ASSERT_TRUE(picker && pick && blue && orange);
    // The pipette reports colours from the screen, so the window is given time to be painted
    // first.
    QTest::qWait(100);
    // The cursor belongs to the whole desktop, so its position is remembered here and put back at
    // the end.
    const QPoint cursorBefore = QCursor::pos();
    QCursor::setPos(window->mapToGlobal(centre(blue)));
    QCoreApplication::processEvents();

    // The press alone must open the pipette, so everything about it is checked before the button
    // is released.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre(pick));
    EXPECT_EQ(picker->property("activeTab").toInt(), 3) << "the search tab shows what is picked";
    auto *pipette = qobject_cast<Hueloom::UI::ObColorPipette *>(picker->property("pipette").value<QObject *>());
    ASSERT_NE(pipette, nullptr);
    // The raw pointer dangles once the pipette has deleted itself. The QPointer turns null
    // instead, and so can be polled for the end of it.
    QPointer<QWindow> alive(pipette);
    EXPECT_TRUE(pipette->isVisible());
    // It has no parent window, so it is a top-level window of its own and can follow the cursor
    // outside the picker.
    EXPECT_EQ(pipette->parent(), nullptr);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre(pick));
    // A second press keeps the one pipette.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre(pick));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre(pick));
    EXPECT_EQ(picker->property("pipette").value<QObject *>(), pipette);

    // Over another colour the pipette reports it into the search.
    QCursor::setPos(window->mapToGlobal(centre(orange)));
    QTest::mouseMove(pipette, QPoint(1, 1));
    // The expected text is the orange rectangle's own colour. The cursor stood over the blue one
    // before, so the value can only come from the move.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker->property("searchText").toString() == QStringLiteral("#e08020"); }))
        << picker->property("searchText").toString().toStdString();
    screenshot(window, QStringLiteral("ColorPickerPipette"));

    // Escape on the press ends it; no release goes to a window that is gone.
    QTest::keyPress(pipette, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Ordinary event processing does not reliably carry out deleteLater() while a test
        // function is still running, so the pending deletions are delivered by hand on each poll.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }));
    // A cleared pointer property can arrive as a null variant or as a variant holding a null
    // pointer; both count as forgotten.
    EXPECT_TRUE(picker->property("pipette").isNull() || !picker->property("pipette").value<QObject *>());
    EXPECT_EQ(picker->property("searchText").toString(), QStringLiteral("#e08020")) << "the last colour stays";

    // The cursor decoration comes from the same helper.
    Hueloom::Quick::QtHelper helper;
    // The caller owns the returned window, so a unique_ptr deletes it when the test ends. It is
    // expected to be visible already, without a call to show().
    std::unique_ptr<QWindow> decoration(helper.createCursorDecoration());
    EXPECT_NE(qobject_cast<Hueloom::UI::ObCursorDecoration *>(decoration.get()), nullptr);
    EXPECT_TRUE(decoration->isVisible());
    QCursor::setPos(cursorBefore);
}

// The selected palette goes and another takes its place under a new name:
// the picker moves to the first palette of the list and shows its swatches,
// rather than holding on to the one that went.
TEST_F(QmlColorPanels, TheSwatchesLeaveAPaletteThatWasReplacedUnderAnotherName)
{
    const ResourceSP warm = openMasterPalettes();
    ASSERT_TRUE(window && picker);
    auto *list = child(window, "swatchList");
    auto *section = child<QObject>(window, "swatchesSection");
    ASSERT_TRUE(list && section);
    // Waits for Warm to be fully shown before it is removed, so the later changes are known to
    // come from the replacement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 2; }))
        << list->property("count").toInt();
    // The slash makes the whole last part of the id match, not just the end of some longer name.
    ASSERT_TRUE(section->property("selectedPaletteId").toString().endsWith(QStringLiteral("/Warm")));

    warm->removeFromParent();
    // Hot has three swatches, Warm had two and Cold has one, so the count of 1 awaited below can
    // only be Cold's. Cold comes first because it was added before Hot.
    addPalette(palettesFolder(), QStringLiteral("Hot"), {Qt::red, Qt::yellow, Qt::white});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return section->property("selectedPaletteId").toString().endsWith(QStringLiteral("/Cold"));
    })) << section->property("selectedPaletteId").toString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 1; }))
        << list->property("count").toInt();
    // Cold and Hot: the list has dropped Warm and taken in the new palette, even though the new
    // one is not selected.
    EXPECT_EQ(section->property("paletteCount").toInt(), 2);
    EXPECT_EQ(child<QObject>(window, "paletteCombo")->property("currentText").toString(), QStringLiteral("Cold"))
        << "the combo names the palette shown";
    screenshot(window, QStringLiteral("ColorPickerPaletteGone"));
}

} // namespace
