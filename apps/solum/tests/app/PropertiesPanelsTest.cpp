// The item properties panels over a real canvas project and its undo stack:
// slides, switches and buttons are driven with real mouse and key events.
#include "CanvasViewerTestSupport.h"
#include "Legibility.h"
#include "QmlPanelTestSupport.h"

#include "model/base/Swatch.h"
#include "model/base/Table.h"
#include "model/base/Text.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/obtransform.h"
#include "model/slx/Material.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "model/slx/SlxAsset.h"
#include "model/slx/TextureSetup.h"
#include "ui/canvas/UndoStack.h"
#include "ui/quick/CanvasHelper.h"

#include <cmath>

#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

using namespace CanvasTest;
using Hueloom::Canvas::RenderedItem;
using Hueloom::Canvas::UI::UndoStack;

const QByteArray kImports = "import Hueloom.Canvas.Properties 2.0\n";

// Wraps one panel type in the smallest surroundings it needs: a controller and a viewer whose
// undoStack is bound to the controller's. Setting the stack on the controller therefore reaches
// both. The viewer's mode stays 0, which differs from kModeEdit, so the panel sees a viewer that
// is not in edit mode.
QByteArray panelBody(const QByteArray &panelType)
{
    return R"(
QtObject { id: controllerStub; objectName: "controller"; property var undoStack: null; property var project: null }
Item {
    id: canvasViewer
    objectName: "viewer"
    property var undoStack: controllerStub.undoStack
    property int mode: 0
    readonly property int kModeEdit: 8
}
)" + panelType
           + R"( {
    objectName: "panel"
    x: 10; y: 10; width: 290; height: 560
    controller: controllerStub
    canvasViewer: canvasViewer
}
)";
}

// Puts one panel over a canvas with a single sheet and an undo stack. A test adds items, calls
// show() and then drives the fields by object name. Tabs are chosen by number through currentKind;
// the tests use 1 for Display, 2 anchors, 3 contact sheet, 4 lighting, 5 metadata, 7 part, 8
// group, 9 palette, 10 sheet, 11 variants, 12 table, 13 text and 14 dynamic.
class PropertiesPanels : public CanvasViewerTest::CanvasItemsFixture
{
protected:
    PropertiesPanels()
        : CanvasItemsFixture(QSizeF(1000, 600))
    {
    }
    void SetUp() override
    {
        CanvasItemsFixture::SetUp();
        // Later tests depend on this name and identifier: the dynamic tab shows "Main" and "Pick
        // Main", and references to the sheet are made with 5. Both are set before the stack
        // exists, so they are not among its steps.
        sheet->setName(QStringLiteral("Main"));
        sheet->setIdentifier(5);
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
    }
    void TearDown() override
    {
        // Makes the panel let go of the item's state before the base fixture takes down the
        // canvas. The panel is null in tests that load their own window, and those clear their
        // state themselves.
        if (panel)
            panel->setProperty("itemState", QVariant::fromValue<QObject *>(nullptr));
        CanvasItemsFixture::TearDown();
    }

    Hueloom::Canvas::ImageItem *addImage(const QString &name, QRectF box) { return addItem(name, box); }

    // Loads a new window for the panel and replaces both window and panel, so pointers to fields
    // of an earlier panel must not be kept across calls. A null item is allowed and gives the
    // panel a null state.
    bool show(const QByteArray &panelType, BaseItem *item)
    {
        window = load(panelBody(panelType), 320, 600, kImports);
        if (!window)
            return false;
        // The undo stack comes before the state, so the panel has somewhere to record changes by
        // the time it has an item to edit.
        child<QObject>(window, "controller")->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
        panel = child(window, "panel");
        panel->setProperty("itemState", QVariant::fromValue<QObject *>(item ? state(item) : nullptr));
        // Runs the event loop for a moment, so that queued updates are done before a test reads
        // the fields.
        QTest::qWait(20);
        return panel != nullptr;
    }
    // Looks through the whole window. The names xSlide and ySlide occur in both the position and
    // the size slider, so those fields are reached with part(), which narrows the search to one
    // slider first.
    QQuickItem *field(const char *name) const { return child(window, name); }
    // A slide field inside a Slider2d found by the Slider2d's name.
    QQuickItem *part(const char *slider, const char *name) const { return child(field(slider), name); }

    // Sends one mouse event directly and synchronously. `button` is the one that caused the event
    // and `buttons` those held after it: a move has none and left, a release left and none. It is
    // used for drags because QTest::mouseMove takes no modifier keys, and the slide fields change
    // their speed with Shift.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, pos, window->mapToGlobal(pos.toPoint()), button, buttons, modifiers);
        QCoreApplication::sendEvent(window, &event);
    }
    // Drags horizontally over a slide field in steps of `step` pixels.
    void slide(QQuickItem *control, int steps, int step, Qt::KeyboardModifiers modifiers)
    {
        const QPointF from = centre(control);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        for (int i = 0; i <= steps; ++i)
            send(QEvent::MouseMove, from + QPointF(i * step, 0), Qt::NoButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, from + QPointF(steps * step, 0), Qt::LeftButton, Qt::NoButton, modifiers);
        QTest::qWait(20);
    }
    void click(QQuickItem *control)
    {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(control));
        QTest::qWait(20);
    }

    QQuickItem *panel = nullptr;
};

TEST_F(PropertiesPanels, DraggingOpacityIsOneUndoStepAndTypedSizeOneChange)
{
    auto *image = addImage("Picture", QRectF(100, 80, 200, 100));
    ASSERT_TRUE(show("BasePropertiesPanel", image));
    EXPECT_TRUE(field("advancedTab")->isVisible());
    EXPECT_FALSE(field("anchorsTab")->isVisible());
    QQuickItem *opacity = field("opacitySlide");
    ASSERT_TRUE(opacity);
    EXPECT_DOUBLE_EQ(opacity->property("value").toDouble(), 100);

    // With Shift one pixel is one percent: 60 pixels left in twelve moves.
    const int before = stack->stack().count();
    // 60 pixels take the field from 100 to 40 percent, which the item stores as 0.4. The moves in
    // between change the item as well, yet the count may grow by one only, so they must be joined
    // into a single step.
    slide(opacity, 12, -5, Qt::ShiftModifier);
    EXPECT_NEAR(image->opacity(), 0.4, 1e-6);
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Change Opacity"));
    screenshot(window, QStringLiteral("properties-display-tab"));

    stack->undo();
    EXPECT_NEAR(image->opacity(), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(opacity->property("value").toDouble(), 100); // the field follows the model back

    // Typing a width: double-click opens the text, Return accepts it.
    QQuickItem *width = part("sizeSlider", "xSlide");
    ASSERT_TRUE(width);
    // The index is compared here, not the count. The undone opacity step still waits to be redone,
    // so typing pushes over it: from a stack of one step, the count goes 1 to 1 while the index
    // goes 0 to 1.
    const int index = stack->stack().index();
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre(width));
    // Selects the old text, so the digits replace it instead of being added to it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (char digit : {'2', '5', '0'})
        QTest::keyClick(window, digit);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::qWait(20);
    auto *imageState = qobject_cast<Hueloom::Canvas::RenderedItemState *>(state(image));
    EXPECT_FLOAT_EQ(imageState->width(), 250);
    // The height stays at the 100 the image was made with: typing a width does not scale the other
    // side.
    EXPECT_FLOAT_EQ(imageState->height(), 100);
    // The double-click that opened the text leaves no step of its own.
    EXPECT_EQ(stack->stack().index(), index + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Size Change"));
}

TEST_F(PropertiesPanels, EdgeAnchorsDisableTheirAxisAndRotation)
{
    // The size and place are known and there is no anchor yet, so the next two checks give the
    // enabled state that the anchors then take away.
    auto *image = addImage("Anchored", QRectF(0, 0, 100, 100));
    ASSERT_TRUE(show("BasePropertiesPanel", image));
    EXPECT_TRUE(part("positionSlider", "xSlide")->isEnabled());
    EXPECT_TRUE(field("rotationSlide")->isEnabled());

    // Added on the model and not through the panel, so the fields can be disabled only by
    // following the item.
    image->createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Left);
    QTest::qWait(20);
    EXPECT_FALSE(part("positionSlider", "xSlide")->isEnabled());
    EXPECT_TRUE(part("positionSlider", "ySlide")->isEnabled());
    EXPECT_FALSE(field("rotationSlide")->isEnabled());
    // Width stays editable with only a left anchor; a bottom one stops H.
    EXPECT_TRUE(part("sizeSlider", "xSlide")->isEnabled());
    image->createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Bottom);
    QTest::qWait(20);
    EXPECT_FALSE(part("sizeSlider", "ySlide")->isEnabled());
    // Resetting the size would change the height too, which the bottom anchor now decides, so the
    // button goes with the H field.
    EXPECT_FALSE(field("resetSizeButton")->isEnabled());

    // The anchors tab lists both and removes the current one.
    panel->setProperty("currentKind", 2);
    QTest::qWait(20);
    ASSERT_TRUE(field("anchorsTab")->isVisible());
    EXPECT_FALSE(field("advancedTab")->isVisible());
    screenshot(window, QStringLiteral("properties-anchors-tab"));
    // The left anchor was added first and is the current one, so it is the one removed and the
    // bottom anchor is the one that stays.
    click(field("removeAnchorButton"));
    EXPECT_EQ(image->edgeAnchors().size(), 1);
    EXPECT_FALSE(image->getEdgeAnchorPtr(Hueloom::Canvas::EdgeAnchor::Left));
}

TEST_F(PropertiesPanels, AlignmentButtonsReplaceOnlyTheirAxis)
{
    auto *image = addImage("Aligned", QRectF(0, 0, 100, 100));
    ASSERT_TRUE(show("BasePropertiesPanel", image));
    struct Case
    {
        int start;
        const char *button;
        int expected;
    };
    // An align mode is a mask with one horizontal and one vertical flag. A button has to clear the
    // flags of its own axis and keep the other: "alignTop" on left and vertically centred gives
    // left and top. The expected value is the whole mask, so a flag left over from before would
    // show.
    const Case cases[] = {
        {RenderedItem::AlignLeft | RenderedItem::AlignVCenter, "alignTop",
         RenderedItem::AlignLeft | RenderedItem::AlignTop},
        {RenderedItem::AlignLeft | RenderedItem::AlignVCenter, "alignRight",
         RenderedItem::AlignRight | RenderedItem::AlignVCenter},
        {RenderedItem::AlignHCenter | RenderedItem::AlignBottom, "alignVCenter",
         RenderedItem::AlignHCenter | RenderedItem::AlignVCenter},
        // Already set: nothing is written.
        {RenderedItem::AlignLeft | RenderedItem::AlignTop, "alignLeft",
         RenderedItem::AlignLeft | RenderedItem::AlignTop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        image->setAlignMode(RenderedItem::AlignMode(c.start));
        QTest::qWait(10);
        // Taken after the start mode is set, so a step that setting it might leave does not count
        // as the button's.
        const int count = stack->stack().count();
        QQuickItem *button = field(c.button);
        ASSERT_TRUE(button);
        click(button);
        EXPECT_EQ(int(image->alignMode()), c.expected);
        // The last row starts with what its button sets, so no step may appear: a click without
        // effect must not give the user an undo that does nothing.
        EXPECT_EQ(stack->stack().count(), count + (c.start == c.expected ? 0 : 1));
        // Holds for the unchanged row too: the button shows the item's mode and does not flip with
        // each click.
        EXPECT_TRUE(button->property("isDown").toBool());
    }
    // Distort hides the alignment and display rows.
    image->setFillMode(RenderedItem::FillDistort);
    // The fill mode was changed on the model, so the rows need a turn of the event loop to hide.
    QTest::qWait(10);
    EXPECT_FALSE(field("alignmentRow")->isVisible());
    EXPECT_FALSE(field("displayModeChooser")->isVisible());
}

TEST_F(PropertiesPanels, LockedItemsDisableTheTabAndNewStatesDetachTheOld)
{
    auto *first = addImage("First", QRectF(0, 0, 100, 100));
    auto *second = addImage("Second", QRectF(0, 0, 100, 100));
    // Locked before the panel is shown, so the tab has to read the lock when it gets the state and
    // cannot wait for a change signal.
    first->setLocked(true);
    ASSERT_TRUE(show("BasePropertiesPanel", first));
    EXPECT_FALSE(field("advancedTab")->isEnabled());
    panel->setProperty("itemState", QVariant::fromValue<QObject *>(state(second)));
    QTest::qWait(20);
    EXPECT_TRUE(field("advancedTab")->isEnabled());
    // Being enabled is not enough, as a tab that ignored the lock would be too. The item it holds
    // must be the second one.
    EXPECT_EQ(field("advancedTab")->property("item").value<QObject *>(), second);
    // Changes to the previous item no longer reach the panel.
    first->createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Left);
    QTest::qWait(20);
    // A left anchor would disable this field if the panel were still connected to the first item,
    // while the second has no anchors.
    EXPECT_TRUE(part("positionSlider", "xSlide")->isEnabled());

    // Null detaches every tab.
    panel->setProperty("itemState", QVariant::fromValue<QObject *>(nullptr));
    QTest::qWait(20);
    EXPECT_EQ(field("advancedTab")->property("item").value<QObject *>(), nullptr);
    EXPECT_EQ(field("anchorsTab")->property("item").value<QObject *>(), nullptr);
}

TEST_F(PropertiesPanels, GroupPanelFallsBackToItsGroupTabAndScalesUniformly)
{
    auto *a = addImage("A", QRectF(0, 0, 100, 100));
    auto *b = addImage("B", QRectF(200, 0, 100, 100));
    Hueloom::Canvas::Quick::Helper helper;
    // The pointer holds the new group for the length of the test, while the panel works only with
    // its state.
    ObjectPointer<BaseItem> group(helper.groupItems({a, b}, sheet.data()));
    ASSERT_TRUE(group);
    ASSERT_TRUE(show("GroupPropertiesPanel", group.data()));
    // Display is not a tab of groups: the group tab stands in for it.
    panel->setProperty("currentKind", 1);
    QTest::qWait(20);
    EXPECT_TRUE(field("groupTab")->isVisible());
    EXPECT_FALSE(field("anchorsTab")->isVisible());

    // A drag of 20 pixels to the right. The test asks only that the scale grew, and then that both
    // axes got the same value, so it does not depend on how much a pixel is worth.
    slide(field("groupScaleSlide"), 10, 2, Qt::ShiftModifier);
    const QVector2D scale = state(group.data())->localTransform()->scale();
    EXPECT_GT(scale.x(), 1.0f);
    EXPECT_FLOAT_EQ(scale.x(), scale.y());
    screenshot(window, QStringLiteral("properties-group-tab"));
}

TEST_F(PropertiesPanels, SheetDynamicSwitchAndReferencedSheetAreOneUndoStepEach)
{
    SheetItemSP base = newSheet();
    base->setName(QStringLiteral("Base"));
    base->setIdentifier(0);
    // The first "Other" follows Main, so Main may not follow it.
    SheetItemSP loop = newSheet();
    loop->setName(QStringLiteral("Other"));
    loop->setIdentifier(7);
    loop->prepareLinkedSheet();
    loop->linkedSheet()->setReferencedSheet(sheet.data());
    SheetItemSP other = newSheet();
    other->setName(QStringLiteral("Other"));
    other->setIdentifier(8);
    ASSERT_TRUE(show("SheetPropertiesPanel", sheet.data()));
    QQuickItem *combo = field("referencedSheetCombo");
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->isEnabled());
    // Four sheets exist, but Main itself and the sheet that follows it are left out. Offering the
    // latter would let two sheets follow each other in a circle. The two sheets named "Other" look
    // alike here, so the choice is checked by pointer further down.
    EXPECT_EQ(combo->property("model").toStringList(), QStringList({"Base", "Other"}));

    const int count = stack->stack().count();
    click(field("dynamicSwitch"));
    ASSERT_TRUE(sheet->linkedSheet());
    // Switching on has to pick some sheet at once, and it takes the first one offered. Creating
    // the link and setting its target count together as one step.
    EXPECT_EQ(sheet->linkedSheet()->referencedSheet().data(), base.data());
    EXPECT_EQ(stack->stack().count(), count + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set Referenced Sheet"));
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->property("currentIndex").toInt(), 0);

    // Emits the signal the combo sends when the user chooses an entry. Index 1 is the second name
    // in the filtered list, so it must lead to the sheet with identifier 8 and not to the other
    // one of that name.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1));
    QTest::qWait(20);
    EXPECT_EQ(sheet->linkedSheet()->referencedSheet().data(), other.data());
    EXPECT_EQ(stack->stack().count(), count + 2);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set Referenced Sheet"));
    // The emitted signal does not move the combo, so the index can have come only from the changed
    // link.
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
    screenshot(window, QStringLiteral("properties-sheet-tab"));

    // Undo goes back through the link without the switch fighting it.
    stack->undo();
    EXPECT_EQ(sheet->linkedSheet()->referencedSheet().data(), base.data());
    stack->undo();
    QTest::qWait(20);
    EXPECT_FALSE(sheet->linkedSheet());
    // The switch must go off by following the model. If it answered with a change of its own, a
    // new step would replace the undone ones.
    EXPECT_FALSE(field("dynamicSwitch")->property("checked").toBool());
    // Undone steps stay on the stack for redo, so the count is still two more than at the start.
    EXPECT_EQ(stack->stack().count(), count + 2);
}

TEST_F(PropertiesPanels, ContactSheetTabCaptionsGridAndColours)
{
    // Exists only to be referenced: its name is what the label shows later.
    auto *picture = addImage("Picture", QRectF(0, 0, 100, 100));
    ObjectPointer<Hueloom::Canvas::ContactSheetItem> contact(new Hueloom::Canvas::ContactSheetItem(document.data()));
    contact->setName(QStringLiteral("Contacts"));
    contact->insertToParent(sheet.data(), -1, false);
    // Names are hidden from the start, so the font rows begin disabled and the change of placement
    // has something to enable.
    contact->setNamePlacement(Hueloom::Canvas::ContactSheetItem::HideName);
    items.append(contact.data());
    ASSERT_TRUE(show("ContactSheetItemPropertiesPanel", contact.data()));
    panel->setProperty("currentKind", 3);
    QTest::qWait(20);
    ASSERT_TRUE(field("contactSheetTab")->isVisible());
    EXPECT_EQ(field("referencedItemLabel")->property("text").toString(), QStringLiteral("[none]"));
    // Set on the item directly: the label has to follow the item, not only picks made in the tab.
    contact->setReferencedItem(picture);
    QTest::qWait(20);
    EXPECT_EQ(field("referencedItemLabel")->property("text").toString(), QStringLiteral("Picture"));

    // Hidden names leave the font rows disabled; "Above" enables them.
    EXPECT_FALSE(field("fontSizeSlide")->isEnabled());
    QMetaObject::invokeMethod(field("namePlacementCombo"), "activated", Q_ARG(int, 1));
    QTest::qWait(20);
    EXPECT_EQ(contact->namePlacement(), Hueloom::Canvas::ContactSheetItem::ShowNameAbove);
    EXPECT_TRUE(field("fontSizeSlide")->isEnabled());

    // A spacing drag is one step (with Shift a pixel is ten units).
    const int index = stack->stack().index();
    // Ten pixels make about a hundred units with Shift, and the bound of 80 leaves some room. The
    // joined moves count as one step, as for the other slide fields.
    slide(field("spacingSlide"), 5, 2, Qt::ShiftModifier);
    EXPECT_GE(contact->spacing(), 80);
    EXPECT_EQ(stack->stack().index(), index + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Change Spacing"));

    // The border colour goes through the sheet's working colours.
    QMetaObject::invokeMethod(field("borderColorSelector"), "colorAccepted", Q_ARG(QColor, QColor(255, 0, 0)));
    QTest::qWait(20);
    // Read from the state as the colour in effect, which shows that the colour written for the
    // sheet also reaches the item.
    const QColor border = state(contact.data())->property("effectiveBorderColor").value<QColor>();
    EXPECT_EQ(border.red(), 255);
    EXPECT_EQ(border.green(), 0);
    screenshot(window, QStringLiteral("properties-contact-sheet-tab"));
}

TEST_F(PropertiesPanels, MetadataKeysAreRenamedChangedRemovedAndAdded)
{
    // Only serves as the owning object. The values edited in this test live in the asset.
    auto *image = addImage("Holder", QRectF(0, 0, 10, 10));
    ObjectPointer<Hueloom::Solum::SlxAsset> asset(new Hueloom::Solum::SlxAsset());
    asset->setMetaValue(QStringLiteral("colour"), QStringLiteral("red"));
    asset->setMetaValue(QStringLiteral("size"), QStringLiteral("L"));
    // The tab reads only the state's asset and owner: a plain object stands in.
    window = load(R"(
QtObject { id: controllerStub; objectName: "controller"; property var undoStack: null }
QtObject { id: stateStub; objectName: "state"; property var assetPtr: null; property var owningObject: null }
SlxMetadataProperties {
    objectName: "metadataTab"
    x: 10; y: 10; width: 300; height: 400
    controller: controllerStub
}
)",
                  320, 420, kImports);
    ASSERT_TRUE(window);
    child<QObject>(window, "controller")->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
    QObject *stub = child<QObject>(window, "state");
    // The stub is filled before the tab gets it, so the tab finds an owner and an asset as soon as
    // its state is set.
    stub->setProperty("owningObject", QVariant::fromValue<QObject *>(image));
    stub->setProperty("assetPtr", QVariant::fromValue<QObject *>(asset.data()));
    QQuickItem *tab = field("metadataTab");
    tab->setProperty("itemState", QVariant::fromValue<QObject *>(stub));
    // The rows are made by a repeater, in their own time on a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field("metaKey_colour") && field("metaValue_size"); }));
    EXPECT_EQ(field("metaValue_size")->property("text").toString(), QStringLiteral("L"));

    // Goes through focus, select-all, typing and Return like a user, and then waits, because the
    // change may rebuild the rows. Characters are sent as Latin-1, so the texts must stay within
    // it.
    const auto typeInto = [&](QQuickItem *edit, const QString &text) {
        click(edit);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
        QTest::qWait(30);
    };
    // Renaming onto an existing key fails and the field shows the old key.
    QQuickItem *colourKey = field("metaKey_colour");
    typeInto(colourKey, QStringLiteral("size"));
    EXPECT_EQ(colourKey->property("text").toString(), QStringLiteral("colour"));
    // The value is checked as well: a refused rename must neither lose the entry nor overwrite the
    // one that already has the name.
    EXPECT_EQ(asset->metaValue(QStringLiteral("colour")).toString(), QStringLiteral("red"));

    // The same field is used again, as the refusal left its row in place. After this rename the
    // row is found under its new name, so the old pointer is not used any more.
    typeInto(colourKey, QStringLiteral("shade"));
    EXPECT_FALSE(asset->metaValue(QStringLiteral("colour")).isValid());
    EXPECT_EQ(asset->metaValue(QStringLiteral("shade")).toString(), QStringLiteral("red"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field("metaKey_shade") != nullptr; }));
    // Focus has to arrive on the renamed row, so that the user can go on typing where he was
    // although the field now has another name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field("metaKey_shade")->hasActiveFocus(); }));

    typeInto(field("metaValue_size"), QStringLiteral("xl"));
    EXPECT_EQ(asset->metaValue(QStringLiteral("size")).toString(), QStringLiteral("xl"));

    click(field("metaRemove_size"));
    EXPECT_FALSE(asset->metaValue(QStringLiteral("size")).isValid());

    // The entry row: Return adds, then both fields are emptied.
    click(field("newMetaKey"));
    for (const char c : {'t', 'a', 'g'})
        QTest::keyClick(window, c);
    // Clicking from one entry field to the other must not add anything yet: only the Return below
    // hands over both texts.
    click(field("newMetaValue"));
    for (const char c : {'o', 'n'})
        QTest::keyClick(window, c);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(asset->metaValue(QStringLiteral("tag")).toString(), QStringLiteral("on"));
    EXPECT_EQ(field("newMetaKey")->property("text").toString(), QString());
    EXPECT_EQ(field("newMetaValue")->property("text").toString(), QString());
    // With the focus back on the key field the next entry can be typed straight away, and the
    // Return below goes to an empty key.
    EXPECT_TRUE(field("newMetaKey")->hasActiveFocus());
    // An empty key adds nothing.
    QTest::keyClick(window, Qt::Key_Return);
    // What is left of all the changes: "colour" became "shade", "size" was removed and "tag" was
    // added.
    EXPECT_EQ(asset->metaKeys(), QStringList({"shade", "tag"}));
    screenshot(window, QStringLiteral("properties-metadata-tab"));
    // No panel was set in this test, so TearDown does not do this. The tab lets go of the stub
    // before the asset and the window go.
    tab->setProperty("itemState", QVariant::fromValue<QObject *>(nullptr));
}

TEST_F(PropertiesPanels, ThreeDPanelShowsMetaAndFallsBackToDisplay)
{
    // No item at all: the choice of a tab must work from the kind alone.
    ASSERT_TRUE(show("SlxPropertiesPanel", nullptr));
    const struct
    {
        // 12 is the table's tab and 0 belongs to no tab. A 3D panel offers neither, so both must
        // end on Display and not on an empty panel.
        int kind;
        const char *shown;
    } cases[] = {{5, "metadataTab"},  {7, "slxTextureTab"}, {4, "lightsTab"}, {11, "variantsTab"},
                 {12, "advancedTab"}, {0, "advancedTab"},   {2, "anchorsTab"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        panel->setProperty("currentKind", c.kind);
        QTest::qWait(10);
        // Each kind must show one tab and hide the other six, so a tab left visible from the case
        // before is noticed. "slxPartTab" is expected hidden in all the cases.
        for (const char *name :
             {"advancedTab", "anchorsTab", "metadataTab", "slxPartTab", "slxTextureTab", "lightsTab", "variantsTab"})
            EXPECT_EQ(field(name)->isVisible(), qstrcmp(name, c.shown) == 0) << name;
    }
}

TEST_F(PropertiesPanels, PaletteTabShowsRowsByLayoutAndWritesPlacements)
{
    using Hueloom::Canvas::PaletteItem;
    ObjectPointer<PaletteItem> palette(new PaletteItem(document.data()));
    palette->insertToParent(sheet.data(), -1, false);
    // Both values are set before the panel is shown, so the first checks test how the rows start
    // and the later ones how they change.
    palette->setLayoutMode(PaletteItem::SingleSwatch);
    palette->setColorPlacement(PaletteItem::None);
    items.append(palette.data());
    ASSERT_TRUE(show("PaletteItemPropertiesPanel", palette.data()));
    panel->setProperty("currentKind", 9);
    QTest::qWait(20);
    ASSERT_TRUE(field("paletteTab")->isVisible());
    // Single swatch: the index instead of the spacing; no colour format while colours are hidden.
    EXPECT_TRUE(field("swatchIndexSlide")->isVisible());
    EXPECT_FALSE(field("paletteSpacingSlide")->isVisible());
    EXPECT_FALSE(field("colorFormatCombo")->isVisible());

    QMetaObject::invokeMethod(field("layoutCombo"), "activated", Q_ARG(int, 1));
    // Emitting the signal does not move the combo's own index as a click would, so the index is
    // set by hand to bring the two together.
    field("layoutCombo")->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(field("swatchColorCombo"), "activated", Q_ARG(int, 3));
    field("swatchColorCombo")->setProperty("currentIndex", 3);
    QTest::qWait(20);
    // Entry 1 of the layout combo stands for Vertical and entry 3 of the colour combo for Below.
    // With these the rows change places: spacing replaces the swatch index, and the colour format
    // appears because colours are shown now.
    EXPECT_EQ(palette->layoutMode(), PaletteItem::Vertical);
    EXPECT_EQ(palette->colorPlacement(), PaletteItem::Below);
    EXPECT_FALSE(field("swatchIndexSlide")->isVisible());
    EXPECT_TRUE(field("paletteSpacingSlide")->isVisible());
    EXPECT_TRUE(field("colorFormatCombo")->isVisible());

    const int index = stack->stack().index();
    slide(field("radiusSlide"), 5, 2, Qt::ShiftModifier);
    // The exact radius is left open. What matters is that it grew and that the whole drag is one
    // step.
    EXPECT_GT(palette->radius(), 0);
    EXPECT_EQ(stack->stack().index(), index + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Change Radius"));
    screenshot(window, QStringLiteral("properties-palette-tab"));
}


// The properties manager over a stand-in canvas viewer: it keeps the state
// text the viewer would store in the settings.
const QByteArray kManagerBody = R"(
QtObject { id: controllerStub; objectName: "controller"; property var undoStack: null }
Item {
    id: area
    objectName: "area"
    anchors.fill: parent
    Item {
        id: canvasViewer
        objectName: "viewer"
        width: 900
        height: 700
        property var controller: controllerStub
        property var undoStack: controllerStub.undoStack
        property var currentSheet: null
        property int mode: 0
        readonly property int kModeEdit: 8
        property bool propertiesPanelVisibile: false
        property string settingsText: "visible"
        property int editRequests: 0
        property var manager: null
        function getPropertiesPopoverSettings() { return settingsText }
        function savePropertiesPopoverSettings(s) { settingsText = s }
        function togglePropertiesPopup() { manager.togglePopup() }
        function editSelectedItem() { editRequests++ }
        function loadComponent(url) { return Qt.createComponent(url) }
    }
}
function start() { canvasViewer.manager = new PropertiesManager.PropertiesManager(canvasViewer, area) }
function select(items, part) {
    var entries = [];
    for (var i = 0; i < items.length; ++i)
        entries.push({ item: items[i], subItem: i === 0 && part ? part : null });
    canvasViewer.manager.apply(items, entries);
}
function release() { if (canvasViewer.manager) canvasViewer.manager.release() }
function popover() { return canvasViewer.manager.currentPopover }
function popoverKind() { return canvasViewer.manager.currentKind }
)";

class PropertiesPopovers : public PropertiesPanels
{
protected:
    void TearDown() override
    {
        // The manager is released while the window, the stack and the items still exist, and the
        // loop runs once more before the base fixture takes them down. The window is null when
        // loading failed.
        if (window) {
            QMetaObject::invokeMethod(window, "release");
            QTest::qWait(20);
        }
        PropertiesPanels::TearDown();
    }
    bool start(const QString &settingsText = QStringLiteral("visible"))
    {
        window = load(kManagerBody, 1000, 760, kImports);
        if (!window)
            return false;
        // The settings text, the sheet and the undo stack must be in place before the manager is
        // made: a test finds the popover shown or hidden for that sheet directly after start().
        viewer = child<QObject>(window, "viewer");
        child<QObject>(window, "controller")->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
        viewer->setProperty("settingsText", settingsText);
        viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(sheet.data()));
        QMetaObject::invokeMethod(window, "start");
        QTest::qWait(20);
        return true;
    }
    // Hands the manager both the plain items and one entry for each. A part is attached to the
    // first entry only, and the others get null. An empty list is the way to say that nothing is
    // selected.
    void select(const QList<BaseItem *> &selection, QObject *part = nullptr)
    {
        QVariantList list;
        for (BaseItem *each : selection)
            list.append(QVariant::fromValue<QObject *>(each));
        QMetaObject::invokeMethod(window, "select", Q_ARG(QVariant, list),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(part)));
        QTest::qWait(30);
    }
    // Functions written in QML take and return QVariant when called from C++, hence the detour.
    // The result is null when there is no popover, and it may be another object after each
    // selection.
    QQuickItem *popover()
    {
        QVariant result;
        QMetaObject::invokeMethod(window, "popover", Q_RETURN_ARG(QVariant, result));
        return qobject_cast<QQuickItem *>(result.value<QObject *>());
    }
    QString popoverKind()
    {
        QVariant result;
        QMetaObject::invokeMethod(window, "popoverKind", Q_RETURN_ARG(QVariant, result));
        return result.toString();
    }
    // A tab button of the current popover.
    QQuickItem *tabButton(int kind)
    {
        // The kind is part of the name, so 13 looks for "contextIcon13". The search is in the
        // current popover, so a button must be fetched again after the selection changes.
        return child(popover(), QByteArray("contextIcon" + QByteArray::number(kind)).constData());
    }
    Hueloom::Canvas::TextItem *addText(const QString &name, float pointSize)
    {
        ObjectPointer<Hueloom::Canvas::TextItem> item(new Hueloom::Canvas::TextItem(document.data()));
        item->setName(name);
        item->setFontPointSize(pointSize);
        item->insertToParent(sheet.data(), -1, false);
        items.append(item);
        return item.data();
    }
    // Two texts, A of 12 and B of 30 points, selected together: the popover
    // that shows them, on its Text tab; null when it or the tab is missing.
    QQuickItem *twoTextsOnTheTextTab(Hueloom::Canvas::TextItem *&a, Hueloom::Canvas::TextItem *&b)
    {
        // Both are passed back through the references before anything can fail, so the caller has
        // the items even when the result is null. The different sizes let a test tell which item a
        // value came from.
        a = addText("A", 12);
        b = addText("B", 30);
        if (!start())
            return nullptr;
        select({a, b});
        QQuickItem *shown = popover();
        if (!shown || !tabButton(13)->isVisible())
            return nullptr;
        click(tabButton(13));
        return shown;
    }

    QObject *viewer = nullptr;
};

TEST_F(PropertiesPopovers, SelectionPicksThePopoverKindAndTheSameSelectionChangesNothing)
{
    // Added but not selected, so the first popover must be the one of the sheet.
    auto *image = addImage("Picture", QRectF(100, 80, 200, 100));
    ASSERT_TRUE(start());
    // Pinned and never moved: the sheet popover sits at the canvas's right
    // edge, 20 pixels in, vertically centred.
    QQuickItem *sheetPopover = popover();
    ASSERT_TRUE(sheetPopover);
    EXPECT_EQ(popoverKind(), QStringLiteral("SheetItemPopover"));
    EXPECT_TRUE(sheetPopover->isVisible());
    // 590: the viewer's width of 900, less the margin of 20 and the popover's width of 290. The
    // next line gives 110, half of what is left of the window's height of 760 beside a popover 540
    // high.
    EXPECT_DOUBLE_EQ(sheetPopover->x(), 900 - 20 - 290);
    EXPECT_DOUBLE_EQ(sheetPopover->y(), std::round((760 - 540) / 2.0));
    EXPECT_DOUBLE_EQ(sheetPopover->width(), 290);
    EXPECT_TRUE(viewer->property("propertiesPanelVisibile").toBool());
    EXPECT_TRUE(child(sheetPopover, "sheetTab")->isVisible());
    EXPECT_TRUE(tabButton(10)->property("active").toBool());
    screenshot(window, QStringLiteral("properties-popover-sheet"));

    select({image});
    QQuickItem *imagePopover = popover();
    ASSERT_TRUE(imagePopover);
    EXPECT_EQ(popoverKind(), QStringLiteral("ImageItemPopover"));
    EXPECT_FALSE(sheetPopover->isVisible());
    EXPECT_TRUE(imagePopover->isVisible());
    EXPECT_EQ(imagePopover->property("title").toString(), QStringLiteral("Picture"));
    // The new popover takes over the place of the one it replaces, so it does not jump when the
    // selection changes.
    EXPECT_DOUBLE_EQ(imagePopover->x(), sheetPopover->x());
    EXPECT_TRUE(child(imagePopover, "advancedTab")->isVisible());
    // Display and Variants offered, Anchors only with anchors.
    EXPECT_TRUE(tabButton(1)->isVisible());
    EXPECT_TRUE(tabButton(11)->isVisible());
    EXPECT_FALSE(tabButton(2)->isVisible());
    // The button for anchors must appear on a popover that is already open, by following the item
    // and without a new selection.
    image->createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Left);
    QTest::qWait(20);
    ASSERT_TRUE(tabButton(2)->isVisible());
    click(tabButton(2));
    EXPECT_EQ(imagePopover->property("currentAction").toInt(), 2);
    EXPECT_TRUE(child(imagePopover, "anchorsTab")->isVisible());
    EXPECT_TRUE(tabButton(2)->property("active").toBool());
    EXPECT_FALSE(tabButton(1)->property("active").toBool());
    screenshot(window, QStringLiteral("properties-popover-image"));

    // The same selection again keeps the popover and its tab.
    select({image});
    EXPECT_EQ(popover(), imagePopover);
    // Still the anchors tab. If the selection were applied afresh, the tab the user had chosen
    // could be lost.
    EXPECT_EQ(imagePopover->property("currentAction").toInt(), 2);
    // Once the anchor goes, its button goes and the row falls back to Display.
    image->removeEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Left);
    QTest::qWait(20);
    EXPECT_EQ(imagePopover->property("currentAction").toInt(), 1);

    // Nothing selected: the sheet again, the same popover object as before.
    select({});
    // The sheet's popover was hidden and not destroyed, so coming back gives the very same object
    // with the sheet's state.
    EXPECT_EQ(popover(), sheetPopover);
    EXPECT_TRUE(sheetPopover->isVisible());
    EXPECT_EQ(sheetPopover->property("itemState").value<QObject *>(), state(sheet.data()));
}

// While hidden, the popover is not filled for every click; opened, it
// shows the last selection as if it had followed each one.
TEST_F(PropertiesPopovers, AHiddenPopoverTakesTheSelectionWhenItOpens)
{
    auto *image = addImage("Picture", QRectF(100, 80, 200, 100));
    auto *text = addText("Caption", 12);
    ASSERT_TRUE(start(QStringLiteral("hidden")));
    // Goes the way of a user's command: the viewer forwards it to the manager, which in turn
    // stores the new state text through the viewer.
    auto toggle = [&] {
        QMetaObject::invokeMethod(viewer, "togglePropertiesPopup");
        QTest::qWait(30);
    };
    select({image});
    // The kind follows the selection even while the popover is hidden. Only the filling with a
    // state is put off.
    EXPECT_EQ(popoverKind(), QStringLiteral("ImageItemPopover"));
    ASSERT_TRUE(popover());
    EXPECT_FALSE(popover()->isVisible());
    EXPECT_EQ(popover()->property("itemState").value<QObject *>(), nullptr)
        << "the hidden popover was filled for the click";
    select({text});
    EXPECT_EQ(popoverKind(), QStringLiteral("TextItemPopover"));
    toggle();
    QQuickItem *textPopover = popover();
    ASSERT_TRUE(textPopover);
    EXPECT_TRUE(textPopover->isVisible());
    // The image was selected first, and its click was never shown. On opening, only the last
    // selection may count.
    EXPECT_EQ(textPopover->property("itemState").value<QObject *>(), state(text));
    EXPECT_EQ(viewer->property("settingsText").toString(), QStringLiteral("visible"));

    toggle();
    EXPECT_FALSE(textPopover->isVisible());
    select({});
    EXPECT_EQ(popoverKind(), QStringLiteral("SheetItemPopover"));
    // Hiding and selecting something else must also empty the popover, or it would go on following
    // an item nobody looks at.
    EXPECT_EQ(textPopover->property("itemState").value<QObject *>(), nullptr) << "a hidden popover holds an old item";
    toggle();
    ASSERT_TRUE(popover());
    EXPECT_TRUE(popover()->isVisible());
    EXPECT_EQ(popover()->property("itemState").value<QObject *>(), state(sheet.data()));
}

// Every tab of an image's and a text's popover shows its labels, fields and
// choices whole at the popover's own width.
TEST_F(PropertiesPopovers, EveryTabShowsItsTextsWhole)
{
    auto *image = addImage("Picture", QRectF(100, 80, 200, 100));
    // Without an anchor the image's popover would not offer its anchors tab, which is kind 2 in
    // the list below.
    image->createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Left);
    auto *text = addText("Caption", 12);
    ASSERT_TRUE(start());
    const struct
    {
        BaseItem *item;
        const char *name;
        QVector<int> kinds;
    } cases[] = {{image, "image", {1, 11, 2}}, {text, "text", {13, 1, 11}}};
    for (const auto &c : cases) {
        select({c.item});
        for (int kind : c.kinds) {
            QQuickItem *button = tabButton(kind);
            // The button must be there before it is clicked, so a missing tab is reported with its
            // item and kind and does not break the click.
            ASSERT_TRUE(button && button->isVisible()) << c.name << " " << kind;
            click(button);
            QTest::qWait(50);
            screenshot(window, QStringLiteral("properties-popover-%1-tab%2").arg(QLatin1String(c.name)).arg(kind));
            // An empty list means that no text of the whole popover was found cut off. Item and
            // kind are added to the message, as the same check runs six times.
            EXPECT_EQ(AppTest::legibilityFaults(popover()), QStringList()) << c.name << " " << kind;
            // The variants' group has a title.
            if (kind == 11) {
                QQuickItem *group = child(popover(), "gridRootNode");
                ASSERT_TRUE(group);
                EXPECT_FALSE(group->property("pathName").toString().isEmpty()) << c.name;
            }
        }
    }
}

TEST_F(PropertiesPopovers, HidingShowingAndDockingAreKeptInTheStateText)
{
    auto *image = addImage("Picture", QRectF(0, 0, 100, 100));
    ASSERT_TRUE(start(QStringLiteral("hidden")));
    select({image});
    // A popover exists although the settings say hidden, and it is only not visible. The toggle
    // below can therefore show this same object.
    QQuickItem *shown = popover();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(viewer->property("propertiesPanelVisibile").toBool());

    // The viewer's toggle shows it (pinned) and hides it (unpinned).
    QMetaObject::invokeMethod(viewer, "togglePropertiesPopup");
    QTest::qWait(20);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(viewer->property("settingsText").toString(), QStringLiteral("visible"));
    // Moved by the user, the place is kept for the next item.
    shown->setX(120);
    shown->setY(40);
    // Docking adds a second word to the text and undocking takes it away again, while "visible"
    // stays throughout.
    shown->setProperty("docked", true);
    QTest::qWait(20);
    EXPECT_EQ(viewer->property("settingsText").toString(), QStringLiteral("visible;docked"));
    shown->setProperty("docked", false);
    QTest::qWait(20);
    EXPECT_EQ(viewer->property("settingsText").toString(), QStringLiteral("visible"));
    // Docked in between, the popover must return to the place it was moved to and not to the
    // default one at the right edge.
    EXPECT_DOUBLE_EQ(shown->x(), 120);
    EXPECT_DOUBLE_EQ(shown->y(), 40);

    select({});
    ASSERT_TRUE(popover());
    EXPECT_TRUE(popover()->isVisible());
    // This is the sheet's popover, another object that was never moved itself. The place belongs
    // to the manager and not to a single popover.
    EXPECT_DOUBLE_EQ(popover()->x(), 120);
    EXPECT_DOUBLE_EQ(popover()->y(), 40);

    QMetaObject::invokeMethod(viewer, "togglePropertiesPopup");
    QTest::qWait(20);
    EXPECT_FALSE(popover()->isVisible());
    EXPECT_EQ(viewer->property("settingsText").toString(), QStringLiteral("hidden"));
    EXPECT_FALSE(viewer->property("propertiesPanelVisibile").toBool());
    // A new selection keeps it hidden.
    select({image});
    // Only the toggle may bring it back: "hidden" was the user's choice and holds for later
    // selections.
    EXPECT_FALSE(popover()->isVisible());

    // Without a sheet it hides, and the hiding is not saved.
    QMetaObject::invokeMethod(viewer, "togglePropertiesPopup");
    QTest::qWait(20);
    ASSERT_TRUE(popover()->isVisible());
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(nullptr));
    QTest::qWait(20);
    EXPECT_FALSE(popover()->isVisible());
    // The text still says "visible", so the popover's wish to be shown is not lost when there is
    // just no sheet for a while.
    EXPECT_EQ(viewer->property("settingsText").toString(), QStringLiteral("visible"));
}

TEST_F(PropertiesPopovers, RenamingToANameOfTheSheetWarnsAndKeepsTheOldName)
{
    auto *first = addImage("First", QRectF(0, 0, 100, 100));
    // Only its name is needed, as the one that is already taken on the sheet.
    addImage("Second", QRectF(0, 0, 100, 100));
    ASSERT_TRUE(start());
    select({first});
    QQuickItem *shown = popover();
    ASSERT_TRUE(shown);
    const struct
    {
        const char *typed;
        const char *kept;
        bool warned;
    } cases[] = {{"Second", "First", true}, {"Renamed", "Renamed", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString warning;
        // The warning is a modal box that holds up the rename until it is closed, so the timer
        // must be armed before the rename. It notes the text and accepts the box. Without a box
        // the text stays empty, which is what the second case expects.
        QTimer::singleShot(200, [&warning] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->accept();
            }
        });
        QMetaObject::invokeMethod(shown, "titleRenamed", Q_ARG(QString, QString::fromLatin1(c.typed)));
        // Longer than the timer's 200 ms. The timer writes to a variable of this round, so it has
        // to fire before the round ends.
        QTest::qWait(300);
        EXPECT_EQ(first->name(), QString::fromLatin1(c.kept));
        // The title must go back to the old name as well, since the user typed the refused one
        // into it.
        EXPECT_EQ(shown->property("title").toString(), QString::fromLatin1(c.kept));
        EXPECT_EQ(warning,
                  c.warned ? QStringLiteral("Name <strong>Second</strong> already used by another item.") : QString());
    }
    // The lock follows the item both ways.
    first->setLocked(true);
    QTest::qWait(20);
    EXPECT_TRUE(shown->property("locked").toBool());
    // The other direction: changed on the popover, the lock has to arrive at the item.
    shown->setProperty("locked", false);
    EXPECT_FALSE(first->isLocked());
}

TEST_F(PropertiesPopovers, TwoTextItemsShareTheTextTabAndOneUndoStep)
{
    Hueloom::Canvas::TextItem *a = nullptr, *b = nullptr;
    QQuickItem *shown = twoTextsOnTheTextTab(a, b);
    ASSERT_TRUE(shown);
    EXPECT_EQ(popoverKind(), QStringLiteral("MultiItemsPopover"));
    EXPECT_EQ(shown->property("title").toString(), QStringLiteral("Multiple Items"));
    // Two texts share the Display and Text tabs. Variants belong to a single item, and the group
    // tab needs a group, so neither is offered.
    EXPECT_TRUE(tabButton(1)->isVisible());
    EXPECT_FALSE(tabButton(11)->isVisible());
    EXPECT_FALSE(tabButton(8)->isVisible());
    QQuickItem *size = child(shown, "textSizeSlide");
    ASSERT_TRUE(size && size->isVisible());
    // The first item's values are shown.
    EXPECT_NEAR(size->property("value").toDouble(), 12, 1e-3);

    const int index = stack->stack().index();
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre(size));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (char digit : {'2', '4'})
        QTest::keyClick(window, digit);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_NEAR(a->fontPointSize(), 24, 1e-3);
    EXPECT_NEAR(b->fontPointSize(), 24, 1e-3);
    // Two items change, yet the user made one entry, so one undo must be enough to take it back.
    EXPECT_EQ(stack->stack().index(), index + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set Font Size"));
    screenshot(window, QStringLiteral("properties-popover-multiple-text"));

    // Undo reaches both; the proxy shows the first item's value again.
    stack->undo();
    QTest::qWait(20);
    EXPECT_NEAR(a->fontPointSize(), 12, 1e-3);
    // Each item gets its own old size back, 12 and 30, and not the first one's for both.
    EXPECT_NEAR(b->fontPointSize(), 30, 1e-3);
    EXPECT_NEAR(size->property("value").toDouble(), 12, 1e-3);

    // The Display tab fans out too: hiding both is one step.
    click(tabButton(1));
    // Works on the popover's tab for one state, but the change has to reach both items.
    click(child(shown, "visibleSwitch"));
    EXPECT_TRUE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(stack->undoText(), QStringLiteral("Visible Change"));
}

// The Text tab of two texts hands one colour to both, exactly, in one step.
TEST_F(PropertiesPopovers, TwoTextItemsTakeOneFontColourInOneUndoStep)
{
    Hueloom::Canvas::TextItem *a = nullptr, *b = nullptr;
    QQuickItem *shown = twoTextsOnTheTextTab(a, b);
    ASSERT_TRUE(shown);
    QQuickItem *selector = child(shown, "textColorSelector");
    ASSERT_TRUE(selector);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector->isVisible(); }));

    // Components that do not survive 8 bits: 0x1234 would come back as 0x1212 and 0x0001 as 0.
    // Comparing all 64 bits shows if the colour was rounded anywhere on its way.
    const QColor exact = QColor::fromRgba64(0x1234, 0xfedc, 0x0001, 0xffff);
    const int index = stack->stack().index();
    QMetaObject::invokeMethod(selector, "colorAccepted", Q_ARG(QColor, exact));
    for (auto *text : {a, b}) {
        // Colour point 1 of a text is its font colour. Each item has its own swatch in the sheet's
        // working colours, so both are looked up.
        const Hueloom::Swatch *stored = sheet->workingColors()->getObjectSwatchPtr(text, 1);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->color().rgba64(), exact.rgba64());
    }
    EXPECT_EQ(stack->stack().index(), index + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set Font Color"));
    stack->undo();
    // Neither text had a colour of its own before, so undo must remove the swatches and not merely
    // set another colour.
    EXPECT_FALSE(sheet->workingColors()->getObjectSwatchPtr(a, 1));
    EXPECT_FALSE(sheet->workingColors()->getObjectSwatchPtr(b, 1));
}

TEST_F(PropertiesPopovers, AGroupAmongTheItemsShowsTheGroupTabWithoutScale)
{
    auto *a = addImage("A", QRectF(0, 0, 100, 100));
    auto *b = addImage("B", QRectF(200, 0, 100, 100));
    auto *c = addImage("C", QRectF(400, 0, 100, 100));
    Hueloom::Canvas::Quick::Helper helper;
    // A and B go into the group and C stays outside, so the selection below mixes a group with a
    // single item.
    ObjectPointer<BaseItem> group(helper.groupItems({a, b}, sheet.data()));
    ASSERT_TRUE(group);
    ASSERT_TRUE(start());
    select({c, group.data()});
    QQuickItem *shown = popover();
    ASSERT_TRUE(shown);
    // Display is not offered as soon as a group is among the items, so the popover has to open on
    // the group tab by itself.
    EXPECT_EQ(shown->property("currentAction").toInt(), 8);
    EXPECT_FALSE(tabButton(1)->isVisible());
    EXPECT_TRUE(tabButton(8)->isVisible());
    EXPECT_TRUE(child(shown, "groupTab")->isVisible());
    EXPECT_FALSE(child(shown, "groupScaleSlide")->isVisible());
    screenshot(window, QStringLiteral("properties-popover-group-and-image"));

    // Rotation goes to both states in one step.
    const int index = stack->stack().index();
    slide(child(shown, "groupRotationSlide"), 8, 2, Qt::ShiftModifier);
    const float rotation = state(c)->localTransform()->rotation();
    EXPECT_NE(rotation, 0.0f);
    // The drag is made once on the shared field. The same angle in both states shows that it was
    // handed on to each of them.
    EXPECT_FLOAT_EQ(state(group.data())->localTransform()->rotation(), rotation);
    EXPECT_EQ(stack->stack().index(), index + 1);

    // Without the group the popover goes back to Display.
    select({c, a});
    // Still two items, so the same popover is used again. The group tab is gone with the group,
    // and the tab it showed must not stay behind.
    EXPECT_EQ(popover(), shown);
    EXPECT_EQ(shown->property("currentAction").toInt(), 1);
    EXPECT_TRUE(tabButton(1)->isVisible());
    EXPECT_TRUE(child(shown, "advancedTab")->isVisible());
}

TEST_F(PropertiesPopovers, ThreeDItemWithoutPartLeavesThePartTab)
{
    ObjectPointer<Hueloom::Canvas::SlxItem> slx(new Hueloom::Canvas::SlxItem(document.data()));
    slx->setName(QStringLiteral("Bottle"));
    slx->insertToParent(sheet.data(), -1, false);
    items.append(slx.data());
    auto *image = addImage("Picture", QRectF(0, 0, 100, 100));
    ASSERT_TRUE(start());
    // Selected without a part, which is what keeps the Part tab away in the checks below.
    select({slx.data()});
    QQuickItem *shown = popover();
    ASSERT_TRUE(shown);
    EXPECT_EQ(popoverKind(), QStringLiteral("SlxItemPopover"));
    EXPECT_EQ(shown->property("currentAction").toInt(), 1);
    EXPECT_FALSE(tabButton(7)->isVisible()); // "Part" needs a part
    EXPECT_TRUE(tabButton(4)->isVisible());
    EXPECT_TRUE(tabButton(5)->isVisible());
    // Sets a tab whose button is not offered, as if it were left over from a time when a part was
    // selected. Coming back to the item without a part must correct it to Display.
    shown->setProperty("currentAction", 7);
    select({image});
    select({slx.data()});
    EXPECT_EQ(shown->property("currentAction").toInt(), 1);
    EXPECT_TRUE(child(shown, "advancedTab")->isVisible());
    // The edit request of a tab reaches the viewer.
    QMetaObject::invokeMethod(shown, "editVariantRequest");
    EXPECT_EQ(viewer->property("editRequests").toInt(), 1);
}


// Tests of the tabs that belong to one kind of item. They work on a panel as in the base class and
// add two shorthands: choosing a combo entry and reading the undo position.
class ItemKindTabs : public PropertiesPanels
{
protected:
    Hueloom::Canvas::TextItem *addText(const QString &name)
    {
        ObjectPointer<Hueloom::Canvas::TextItem> item(new Hueloom::Canvas::TextItem(document.data()));
        item->setName(name);
        item->insertToParent(sheet.data(), -1, false);
        items.append(item);
        return item.data();
    }
    // Emits the combo's signal for an entry without opening its list. The combo's own index stays
    // where it is unless the tab moves it after the item changed.
    void activate(const char *combo, int index)
    {
        QMetaObject::invokeMethod(field(combo), "activated", Q_ARG(int, index));
        QTest::qWait(20);
    }
    // The position in the stack and not the number of steps, so it also goes down on undo and
    // still grows when a change replaces an undone step.
    int steps() const { return stack->stack().index(); }
};

TEST_F(ItemKindTabs, TextTabQuotesFamiliesAndAlignsTheBoxOnce)
{
    auto *text = addText("Title");
    // Starts at the right so that the change to the left below is visible, and at the top so that
    // keeping the vertical part can be checked.
    text->setAlignMode(RenderedItem::AlignMode(RenderedItem::AlignRight | RenderedItem::AlignTop));
    ASSERT_TRUE(show("TextPropertiesPanel", text));
    panel->setProperty("currentKind", 13);
    QTest::qWait(20);
    ASSERT_TRUE(field("textTab")->isVisible());

    // A family with a space is stored quoted.
    const QStringList fonts = field("textFontCombo")->property("model").toStringList();
    const int dejaVu = fonts.indexOf(QStringLiteral("DejaVu Sans"));
    // The test needs this font installed. Without it there is no entry to choose, and going on
    // would tell nothing.
    ASSERT_GE(dejaVu, 0);
    activate("textFontCombo", dejaVu);
    EXPECT_EQ(text->fontFamily(), QStringLiteral("'DejaVu Sans'"));
    // The stored family has quotes and the list has none, so the tab must strip them to find the
    // entry again.
    EXPECT_EQ(field("textFontCombo")->property("currentIndex").toInt(), dejaVu);
    // Its styles, sorted after the blank entry; a style writes three values in one step.
    const QStringList styles = field("textStyleCombo")->property("model").toStringList();
    ASSERT_GT(styles.size(), 1);
    EXPECT_EQ(styles.first(), QStringLiteral(" "));
    const int bold = styles.indexOf(QStringLiteral("Bold"));
    // Greater than 0 and not just found, because entry 0 is the blank one that stands for no
    // style.
    ASSERT_GT(bold, 0);
    const int before = steps();
    activate("textStyleCombo", bold);
    EXPECT_EQ(text->fontWeight(), int(QFont::Bold));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set style"));
    EXPECT_EQ(field("textStyleCombo")->property("currentIndex").toInt(), bold);

    // Justify aligns the box left, keeps top, and is one step.
    const int beforeAlign = steps();
    click(field("textAlignJustify"));
    EXPECT_EQ(int(text->textAlign()), 3);
    // The start was right and top. Only the horizontal flag is replaced, and it is written
    // together with the text alignment, so undo takes both back at once.
    EXPECT_EQ(int(text->alignMode()), int(RenderedItem::AlignLeft | RenderedItem::AlignTop));
    EXPECT_EQ(steps(), beforeAlign + 1);
    click(field("textAlignCenter"));
    // Centring moves the box's horizontal alignment along in the same way and again leaves the top
    // alone.
    EXPECT_EQ(int(text->alignMode()), int(RenderedItem::AlignHCenter | RenderedItem::AlignTop));
    screenshot(window, QStringLiteral("properties-text-tab"));
}

// The Font and Font Size rows of the four tabs that have them: the combo shows
// the item's family and writes the chosen one (quoted on the text tab when it
// has a space), follows later family changes (but on the palette tab, filled
// once), and the size field writes and follows the point size.
TEST_F(ItemKindTabs, FontRowsShowWriteAndFollowTheFamilyAndSize)
{
    using namespace Hueloom::Canvas;
    // One row for each tab. `quotes` says that a family with a space is stored in quotes,
    // `follows` that the combo moves when the family is changed on the item.
    const struct
    {
        const char *panel;
        int kind;
        const char *tab;
        const char *combo;
        const char *size;
        bool quotes;
        bool follows;
    } cases[] = {
        {"TextPropertiesPanel", 13, "textTab", "textFontCombo", "textSizeSlide", true, true},
        {"TableItemPropertiesPanel", 12, "tableTab", "tableFontCombo", "tableFontSizeSlide", false, true},
        {"PaletteItemPropertiesPanel", 9, "paletteTab", "paletteFontCombo", "paletteFontSizeSlide", false, false},
        {"ContactSheetItemPropertiesPanel", 3, "contactSheetTab", "fontCombo", "fontSizeSlide", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel);
        ObjectPointer<BaseItem> item;
        if (c.kind == 13)
            item = ObjectPointer<BaseItem>(new TextItem(document.data()));
        else if (c.kind == 12)
            item = ObjectPointer<BaseItem>(new TableItem(document.data()));
        else if (c.kind == 9)
            item = ObjectPointer<BaseItem>(new PaletteItem(document.data()));
        else
            item = ObjectPointer<BaseItem>(new ContactSheetItem(document.data()));
        item->insertToParent(sheet.data(), -1, false);
        items.append(item);
        // setProperty gives true only for a declared property, so this also proves that the item
        // type has a fontFamily. It is set before the panel is shown, so the combo has to find it
        // when it is filled.
        ASSERT_TRUE(item->setProperty("fontFamily", QStringLiteral("DejaVu Sans")));
        ASSERT_TRUE(show(c.panel, item.data()));
        panel->setProperty("currentKind", c.kind);
        QTest::qWait(20);
        ASSERT_TRUE(field(c.tab)->isVisible());

        const QStringList fonts = field(c.combo)->property("model").toStringList();
        const int sans = fonts.indexOf(QStringLiteral("DejaVu Sans"));
        const int mono = fonts.indexOf(QStringLiteral("DejaVu Sans Mono"));
        const int serif = fonts.indexOf(QStringLiteral("DejaVu Serif"));
        // The three fonts play three parts: the first is shown at the start, the second is chosen
        // by the user and the third is set on the item.
        ASSERT_TRUE(sans >= 0 && mono >= 0 && serif >= 0);
        EXPECT_EQ(field(c.combo)->property("currentIndex").toInt(), sans);
        activate(c.combo, mono);
        EXPECT_EQ(item->property("fontFamily").toString(),
                  c.quotes ? QStringLiteral("'DejaVu Sans Mono'") : QStringLiteral("DejaVu Sans Mono"));
        // (Activating leaves the index to the combo's own click.)
        item->setProperty("fontFamily", QStringLiteral("DejaVu Serif"));
        QTest::qWait(20);
        // On the palette tab the index is still the one from the start: the emitted signal did not
        // move it, and neither does the change on the item.
        EXPECT_EQ(field(c.combo)->property("currentIndex").toInt(), c.follows ? serif : sans);

        QMetaObject::invokeMethod(field(c.size), "slideValueChanged", Q_ARG(double, 20.0));
        QTest::qWait(20);
        // The size is written by the field at 20 and then set on the item to 30, so both
        // directions are tested with values that differ.
        EXPECT_FLOAT_EQ(item->property("fontPointSize").toFloat(), 20.f);
        item->setProperty("fontPointSize", 30.f);
        QTest::qWait(20);
        EXPECT_DOUBLE_EQ(field(c.size)->property("value").toDouble(), 30.0);
        // The next round loads a window of its own. This one is hidden so that it does not stay in
        // front of it.
        window->hide();
    }
}

// A new item's family list names no installed font: the Font combo shows
// the family the item is drawn with, the text tab's Font Style its style,
// and the palette tab's combos show their entries whole.
TEST_F(ItemKindTabs, ANewItemsFontRowsShowTheFamilyAndStyleItIsDrawnWith)
{
    using namespace Hueloom::Canvas;
    const struct
    {
        const char *panel;
        int kind;
        const char *tab;
        const char *combo;
    } cases[] = {
        {"TextPropertiesPanel", 13, "textTab", "textFontCombo"},
        {"TableItemPropertiesPanel", 12, "tableTab", "tableFontCombo"},
        {"PaletteItemPropertiesPanel", 9, "paletteTab", "paletteFontCombo"},
        {"ContactSheetItemPropertiesPanel", 3, "contactSheetTab", "fontCombo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel);
        ObjectPointer<BaseItem> item;
        if (c.kind == 13)
            item = ObjectPointer<BaseItem>(new TextItem(document.data()));
        else if (c.kind == 12)
            item = ObjectPointer<BaseItem>(new TableItem(document.data()));
        else if (c.kind == 9)
            item = ObjectPointer<BaseItem>(new PaletteItem(document.data()));
        else
            item = ObjectPointer<BaseItem>(new ContactSheetItem(document.data()));
        item->insertToParent(sheet.data(), -1, false);
        items.append(item);
        ASSERT_TRUE(show(c.panel, item.data()));
        panel->setProperty("currentKind", c.kind);
        QTest::qWait(20);
        ASSERT_TRUE(field(c.tab)->isVisible());
        // QFontInfo tells which installed family a requested font is really drawn with. The stored
        // value names none, so comparing with it would fail, and the result depends on the
        // machine.
        const QString drawn = QFontInfo(QFont(item->property("fontFamily").toString())).family();
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_EQ(field(c.combo)->property("currentText").toString(), drawn);
        if (c.kind == 13) {
            // Only that a style is named can be checked, as which one it is depends on the font
            // found. Trimming matters because the blank entry is a space.
            EXPECT_FALSE(field("textStyleCombo")->property("currentText").toString().trimmed().isEmpty());
        }
        if (c.kind == 9) {
            EXPECT_EQ(field("layoutCombo")->property("currentText").toString(), QStringLiteral("Horizontal"));
            // Checked on this tab alone, and only on its own rows, not on the rest of the panel.
            EXPECT_EQ(AppTest::legibilityFaults(field(c.tab)), QStringList());
        }
        screenshot(window, QStringLiteral("properties-new-%1").arg(QString::fromLatin1(c.tab)));
        window->hide();
    }
}

TEST_F(ItemKindTabs, DynamicTabLinksToTheRootSheetAndFollowsTheProperty)
{
    auto *text = addText("Caption");
    auto *other = addText("Other");
    auto *image = addImage("Picture", QRectF(0, 0, 100, 100));
    // References find items by identifier.
    text->setIdentifier(11);
    other->setIdentifier(12);
    image->setIdentifier(13);
    ASSERT_TRUE(show("TextPropertiesPanel", text));
    panel->setProperty("currentKind", 14);
    QTest::qWait(20);
    ASSERT_TRUE(field("dynamicTab")->isVisible());
    EXPECT_EQ(field("referencedObjectLabel")->property("text").toString(), QStringLiteral("[none]"));
    EXPECT_FALSE(field("pickButton")->isEnabled());

    const int before = steps();
    click(field("dynamicSwitch"));
    ASSERT_TRUE(text->isReferencingItem());
    // Switching on tracks the sheet and its name without asking, so the link is complete from the
    // first moment.
    EXPECT_EQ(text->referencedItemPtr()->trackedObjectPtr(), sheet.data());
    EXPECT_EQ(text->referencedItemPtr()->trackedProperty(), QStringLiteral("name"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Tracked Object Change"));
    EXPECT_EQ(field("referencedObjectLabel")->property("text").toString(), QStringLiteral("Main"));
    EXPECT_TRUE(field("pickButton")->isEnabled());
    // The way back to the owner is pointless while the sheet itself is tracked. It appears below,
    // once an image is.
    EXPECT_FALSE(field("pickOwnerButton")->isVisible());

    // The sheet's properties are offered; choosing one is one step.
    const QStringList names = field("referencedPropertyCombo")->property("model").toStringList();
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(field("referencedPropertyCombo")->property("currentIndex").toInt(), 0);
    activate("referencedPropertyCombo", 2);
    EXPECT_EQ(text->referencedItemPtr()->trackedProperty(), QStringLiteral("width"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Tracked Property Change"));
    screenshot(window, QStringLiteral("properties-dynamic-tab"));

    // The picker refuses a text that references another item itself.
    QObject *picker = field("picker");
    ASSERT_TRUE(picker);
    // "Other" now references the sheet by identifier 5. Taking it as a target would make the
    // caption follow an item that itself follows another one, so the filter must give null.
    other->setReferencedItemPtr(
        Hueloom::Canvas::Quick::Helper().createBaseItemReference(document.data(), 5, QStringLiteral("name")));
    QVariant accepted;
    QMetaObject::invokeMethod(picker, "filterSelection", Q_RETURN_ARG(QVariant, accepted),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(other)), Q_ARG(QVariant, QVariant()),
                              Q_ARG(QVariant, 0));
    EXPECT_EQ(accepted.value<QObject *>(), nullptr);
    // An image is taken; "width" is kept as the image has it too, and the
    // sheet, its parent, can be picked back.
    QMetaObject::invokeMethod(picker, "pickItem", Q_ARG(QVariant, QVariant::fromValue<QObject *>(image)),
                              Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, 0));
    QTest::qWait(20);
    // Called directly on the picker, as a drop would do. The link changes its target but keeps the
    // tracked property.
    EXPECT_EQ(text->referencedItemPtr()->trackedObjectPtr(), image);
    EXPECT_EQ(text->referencedItemPtr()->trackedProperty(), QStringLiteral("width"));
    EXPECT_EQ(field("referencedObjectLabel")->property("text").toString(), QStringLiteral("Picture"));
    ASSERT_TRUE(field("pickOwnerButton")->isVisible());
    EXPECT_EQ(field("pickOwnerButton")->property("text").toString(), QStringLiteral("Pick Main"));
    // Picking the sheet back keeps "width"; a property the image lacks
    // falls back to its first one.
    click(field("pickOwnerButton"));
    EXPECT_EQ(text->referencedItemPtr()->trackedObjectPtr(), sheet.data());
    EXPECT_EQ(text->referencedItemPtr()->trackedProperty(), QStringLiteral("width"));
    // A property the sheet offers and the image does not, set directly to prepare the fallback:
    // after the next pick it must turn into "name".
    text->referencedItemPtr()->setTrackedProperty(QStringLiteral("state.owningVariation"));
    QMetaObject::invokeMethod(picker, "pickItem", Q_ARG(QVariant, QVariant::fromValue<QObject *>(image)),
                              Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, 0));
    QTest::qWait(20);
    EXPECT_EQ(text->referencedItemPtr()->trackedProperty(), QStringLiteral("name"));

    click(field("dynamicSwitch"));
    // The second click on the switch removes the reference altogether, whatever was picked in
    // between.
    EXPECT_FALSE(text->isReferencingItem());
    EXPECT_EQ(field("referencedObjectLabel")->property("text").toString(), QStringLiteral("[none]"));
}

// Every tab's colour field writes its colour point of the item into the
// working colours exactly as picked (16 bits a component), in one undo step
// that gives the point back as it was.
TEST_F(ItemKindTabs, EveryColourFieldWritesTheExactColourInOneUndoStep)
{
    using namespace Hueloom::Canvas;
    // The point is the number under which an item's colour is kept in the working colours: 0 for
    // the tint, 1 for the font and 2 for the border. Table and contact sheet have two selectors
    // each, so a mix-up of their points is noticed.
    const struct
    {
        const char *panel;
        int kind; // -1: the panel's first tab
        const char *selector;
        uint point;
    } cases[] = {
        {"BasePropertiesPanel", -1, "tintSelector", 0},
        {"TextPropertiesPanel", 13, "textColorSelector", 1},
        {"TableItemPropertiesPanel", 12, "tableFontColorSelector", 1},
        {"TableItemPropertiesPanel", 12, "tableBorderColorSelector", 2},
        {"PaletteItemPropertiesPanel", 9, "paletteFontColorSelector", 1},
        {"ContactSheetItemPropertiesPanel", 3, "fontColorSelector", 1},
        {"ContactSheetItemPropertiesPanel", 3, "borderColorSelector", 2},
    };
    // One 16-bit unit off 8-bit values: a rounding on the way shows.
    const QColor exact = QColor::fromRgba64(0x1234, 0xfedc, 0x0001, 0xffff);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selector);
        ObjectPointer<BaseItem> item;
        const QByteArray panelType(c.panel);
        if (panelType == "BasePropertiesPanel")
            item = ObjectPointer<BaseItem>(new ImageItem(document.data()));
        else if (panelType == "TextPropertiesPanel")
            item = ObjectPointer<BaseItem>(new TextItem(document.data()));
        else if (panelType == "TableItemPropertiesPanel")
            item = ObjectPointer<BaseItem>(new TableItem(document.data()));
        else if (panelType == "PaletteItemPropertiesPanel")
            item = ObjectPointer<BaseItem>(new PaletteItem(document.data()));
        else
            item = ObjectPointer<BaseItem>(new ContactSheetItem(document.data()));
        // A new item for each row, so the point has no colour of its own yet and undo has to leave
        // it without one.
        item->insertToParent(sheet.data(), -1, false);
        items.append(item);
        ASSERT_TRUE(show(c.panel, item.data()));
        if (c.kind >= 0)
            panel->setProperty("currentKind", c.kind);
        QQuickItem *selector = field(c.selector);
        ASSERT_TRUE(selector);
        // A selector on a tab that is not open would take the signal too. Waiting until it is
        // visible makes sure the right tab is shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return selector->isVisible(); }));

        ColorAssignment *colors = sheet->workingColors();
        const int count = stack->stack().count();
        QMetaObject::invokeMethod(selector, "colorAccepted", Q_ARG(QColor, exact));
        // Looked up by item and point, so a colour written to the wrong point is not found and the
        // test stops here.
        const Hueloom::Swatch *stored = colors->getObjectSwatchPtr(item.data(), c.point);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->color().rgba64(), exact.rgba64());
        EXPECT_EQ(stack->stack().count(), count + 1);
        stack->stack().undo();
        // Null and not an older colour: the item falls back to the state without a swatch.
        EXPECT_FALSE(colors->getObjectSwatchPtr(item.data(), c.point));
    }
}

TEST_F(ItemKindTabs, TableWrapAndLineLimitAreOneStepAndColumnsFollowTheTable)
{
    using Hueloom::Canvas::TableItem;
    auto makeTable = [this](const QString &file, const QStringList &columns) {
        auto *asset = new Hueloom::Table();
        asset->setColumnNames(columns);
        // One row is enough. It repeats the column names, as the test looks only at the columns
        // and not at the cells.
        asset->setRows({columns});
        addChild(projectFolder, file, ResourceType_Table, asset);
    };
    makeTable(QStringLiteral("a.csv"), {"Name", "Price", "Size"});
    makeTable(QStringLiteral("b.csv"), {"Name", "Size"});
    ObjectPointer<TableItem> table(new TableItem(document.data()));
    table->setName(QStringLiteral("Prices"));
    table->insertToParent(sheet.data(), -1, false);
    items.append(table.data());
    // "Size" is in the table but not visible, which tells the list of all columns apart from the
    // visible ones in the checks below.
    table->setVisibleColumns({"Name", "Price"});
    table->setWordWrap(Hueloom::Canvas::TextItem::WrapModeWord);
    table->setMaxWrapLines(2);
    state(table.data())->source()->setVariant(ResourceHandle(QStringLiteral("/Repo/Proj/a.csv")));
    ASSERT_TRUE(show("TableItemPropertiesPanel", table.data()));
    panel->setProperty("currentKind", 12);
    QTest::qWait(20);
    ASSERT_TRUE(field("tableTab")->isVisible());
    EXPECT_EQ(field("tableTab")->property("columnRows").toStringList(), QStringList({"Name", "Price", "Size"}));

    const int before = steps();
    activate("tableWrapCombo", 0);
    EXPECT_EQ(int(table->wordWrap()), 0);
    // Turning wrapping off also takes the line limit from 2 to 1, since a text that does not wrap
    // has one line. Both are written as one step.
    EXPECT_EQ(table->maxWrapLines(), 1u);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set wrap mode"));

    // Typing 3 into the line limit turns word wrapping back on, in one step.
    QQuickItem *limit = field("lineLimitSlide");
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre(limit));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, '3');
    QTest::keyClick(window, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(table->maxWrapLines(), 3u);
    // Wrapping was off after the change above, and a limit of 3 lines makes no sense without it,
    // so the tab turns it on along with the limit.
    EXPECT_EQ(int(table->wordWrap()), 2);
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set wrap line limit"));
    screenshot(window, QStringLiteral("properties-table-tab"));

    // A table without "Price": the column leaves the visible ones.
    state(table.data())->source()->setVariant(ResourceHandle(QStringLiteral("/Repo/Proj/b.csv")));
    QTest::qWait(50);
    // The visible columns lose "Price" because the new table does not have it. "Size" exists there
    // but is not added, as it was not visible before.
    EXPECT_EQ(table->visibleColumns(), QStringList({"Name"}));
    EXPECT_EQ(field("tableTab")->property("columnRows").toStringList(), QStringList({"Name", "Size"}));
}


// "Drag to pick" with the real mouse: the press locks the popover's
// selection and freezes the handles, the drop hands the item over, and the
// whole pick is one undo step.
TEST_F(ItemKindTabs, ContactSheetPickIsOneStepAndEndsOnRelease)
{
    auto *picture = addImage("Picture", QRectF(0, 0, 100, 100));
    ObjectPointer<Hueloom::Canvas::ContactSheetItem> contact(new Hueloom::Canvas::ContactSheetItem(document.data()));
    contact->setName(QStringLiteral("Contacts"));
    contact->insertToParent(sheet.data(), -1, false);
    items.append(contact.data());
    // A body of its own instead of panelBody(): the viewer needs an items manager whose two
    // functions only note what they were told, an overlay for the line, and a drop zone below the
    // panel. The zone plays the canvas and hands its `target` back to the source of the drag.
    const QByteArray body = R"(
QtObject { id: controllerStub; objectName: "controller"; property var undoStack: null }
Item {
    id: canvasViewer
    objectName: "viewer"
    property var undoStack: controllerStub.undoStack
    property var currentSheet: null
    property bool locked: false
    property bool frozen: false
    property var itemsManager: ({
        propertiesManager: { lockSelection: function (on) { canvasViewer.locked = on } },
        transformHandleManager: { freezeHandle: function (on) { canvasViewer.frozen = on } }
    })
}
Item { id: overlay; objectName: "overlay"; anchors.fill: parent; z: 10 }
DropArea {
    objectName: "dropZone"
    x: 0; y: 600; width: 320; height: 150
    keys: ["Hueloom/PickItem"]
    property var target: null
    onDropped: drop.source.pickItem(target, null, 0)
}
ContactSheetItemPropertiesPanel {
    objectName: "panel"
    x: 10; y: 10; width: 290; height: 560
    controller: controllerStub
    canvasViewer: canvasViewer
    overlay: overlay
    currentKind: 3
}
)";
    // Taller than for the other tests, because the drop zone starts at 600, below the panel's end
    // at 570.
    window = load(body, 320, 760, kImports);
    ASSERT_TRUE(window);
    child<QObject>(window, "controller")->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
    QObject *viewer = child<QObject>(window, "viewer");
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(sheet.data()));
    child<QObject>(window, "dropZone")->setProperty("target", QVariant::fromValue<QObject *>(picture));
    panel = child(window, "panel");
    panel->setProperty("itemState", QVariant::fromValue<QObject *>(state(contact.data())));
    QTest::qWait(20);

    const int before = steps();
    const QPoint from = centre(field("pickButton"));
    const QPoint to = centre(field("dropZone"));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // Both must hold from the press on. Without the lock, touching another item during the drag
    // could change the selection and with it the panel that is being dragged from.
    EXPECT_TRUE(viewer->property("locked").toBool());
    EXPECT_TRUE(viewer->property("frozen").toBool());
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, from + (to - from) * i / 10);
    QTest::qWait(20);
    // The line lies in the overlay and is seen only during the drag. It must be gone after the
    // release.
    EXPECT_TRUE(child(window, "pickLine")->isVisible());
    screenshot(window, QStringLiteral("properties-contact-sheet-pick"));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    QTest::qWait(20);
    EXPECT_EQ(contact->referencedItemPtr(), picture);
    EXPECT_EQ(field("referencedItemLabel")->property("text").toString(), QStringLiteral("Picture"));
    // Released on every end of a drag, or the selection would stay locked for good.
    EXPECT_FALSE(viewer->property("locked").toBool());
    EXPECT_FALSE(viewer->property("frozen").toBool());
    EXPECT_FALSE(child(window, "pickLine")->isVisible());
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Pick item to track"));

    // A contact sheet is refused; a release without a drop leaves nothing.
    child<QObject>(window, "dropZone")->setProperty("target", QVariant::fromValue<QObject *>(contact.data()));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, from + (to - from) * i / 10);
    // The drop offers the contact sheet to itself. The reference stays on the picture and the
    // steps do not grow, so a refused pick leaves no empty entry for undo.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    QTest::qWait(20);
    EXPECT_EQ(contact->referencedItemPtr(), picture);
    EXPECT_EQ(steps(), before + 1);
}


// The variants grid of a text item over a folder of two texts, clicked with
// the real mouse.
TEST_F(ItemKindTabs, VariantsGridSelectsKeepsTheSelectionAndRemoves)
{
    const ResourceSP texts = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
    // The resource names double as the texts, which makes the two variants easy to tell apart in a
    // picture of the tab.
    for (const char *name : {"one.txt", "two.txt"}) {
        auto *asset = new Hueloom::Text();
        asset->setText(QString::fromLatin1(name));
        addChild(texts, QString::fromLatin1(name), ResourceType_Text, asset);
    }
    auto *text = addText("Caption");
    // The item points at the folder and its state at one file in it. The grid lists the folder and
    // marks that file.
    text->setBrookhold(ResourceHandle(QStringLiteral("/Repo/Proj/texts")));
    state(text)->source()->setVariant(ResourceHandle(QStringLiteral("/Repo/Proj/texts/one.txt")));
    ASSERT_TRUE(show("TextPropertiesPanel", text));
    child<QObject>(window, "controller")->setProperty("project", QVariant::fromValue<QObject *>(project.data()));
    panel->setProperty("currentKind", 11);
    QTest::qWait(20);
    QQuickItem *tab = field("variantsTab");
    ASSERT_TRUE(tab && tab->isVisible());
    QList<QQuickItem *> cells;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The lambda runs again until both cells are there, so each attempt starts with an empty
        // list.
        cells.clear();
        // A std::function because the lambda calls itself for the children. It goes through visual
        // children, as cells made by a view are not always found among the object's own.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("thumbnail") && item->isVisible())
                cells << item;
            for (QQuickItem *each : item->childItems())
                collect(each);
        };
        collect(tab);
        return cells.size() == 2;
    })) << cells.size();
    // The order of child items need not be the order on screen. Sorted by their place from left to
    // right, the second cell is the one of "two.txt".
    std::sort(cells.begin(), cells.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x(); });
    QObject *grid = child<QObject>(window, "variantsGrid");
    EXPECT_EQ(grid->property("selectedIds").toStringList(), QStringList({"/Repo/Proj/texts/one.txt"}));

    const int before = steps();
    click(cells.at(1));
    // The click writes the state's source, so the choice is kept with the state and not only in
    // the grid.
    EXPECT_EQ(state(text)->source()->variant(false).stringIdentifier(), QStringLiteral("/Repo/Proj/texts/two.txt"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Select Variant"));
    screenshot(window, QStringLiteral("properties-variants-tab"));
    // Clicking the selected cell would leave nothing selected: it stays.
    click(cells.at(1));
    EXPECT_EQ(state(text)->source()->variant(false).stringIdentifier(), QStringLiteral("/Repo/Proj/texts/two.txt"));
    EXPECT_EQ(grid->property("selectedIds").toStringList(), QStringList({"/Repo/Proj/texts/two.txt"}));
    // A click that changes nothing must not leave a step either.
    EXPECT_EQ(steps(), before + 1);
    // Undo moves the selection back.
    stack->undo();
    QTest::qWait(20);
    EXPECT_EQ(grid->property("selectedIds").toStringList(), QStringList({"/Repo/Proj/texts/one.txt"}));

    // Removing the selected variant selects the first one left, in one step.
    ResourceHandle removed(QStringLiteral("/Repo/Proj/texts/one.txt"));
    // The handle lives on the stack of this test. That is enough, since the signal is delivered
    // before the call returns.
    QMetaObject::invokeMethod(grid, "removeRequest", Q_ARG(QVariant, QVariant::fromValue<QObject *>(&removed)));
    QTest::qWait(20);
    // The file is really removed from the folder and not only from the grid. "two.txt" is the one
    // left, so it becomes the selected variant.
    EXPECT_EQ(texts->childResources().size(), 1);
    EXPECT_EQ(state(text)->source()->variant(false).stringIdentifier(), QStringLiteral("/Repo/Proj/texts/two.txt"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Variant Removal"));

    // "+" adds a sample text as a new variant and selects it, in one step.
    ASSERT_TRUE(field("addTextVariantButton")->isVisible());
    const int beforeAdd = steps();
    click(field("addTextVariantButton"));
    EXPECT_EQ(steps(), beforeAdd + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Variant Addition"));
    const QString added = state(text)->source()->variant(false).stringIdentifier();
    // The name of the new text is not fixed here. It has to be there and to differ from the
    // variant selected before.
    EXPECT_FALSE(added.isEmpty());
    EXPECT_NE(added, QStringLiteral("/Repo/Proj/texts/two.txt"));
}


// The 3D panel's Lighting and Part tabs over an item without a project: the
// edit request goes up, and the part tab offers only adding until the part
// has an override.
TEST_F(ItemKindTabs, ThreeDLightingAsksForEditingAndPartTabWaitsForAnOverride)
{
    // The item has no source set, so the tabs must cope without parts or lights to list.
    ObjectPointer<Hueloom::Canvas::SlxItem> slx(new Hueloom::Canvas::SlxItem(document.data()));
    slx->setName(QStringLiteral("Bottle"));
    slx->insertToParent(sheet.data(), -1, false);
    items.append(slx.data());
    ASSERT_TRUE(show("SlxPropertiesPanel", slx.data()));
    panel->setProperty("currentKind", 4);
    QTest::qWait(20);
    ASSERT_TRUE(field("lightsTab")->isVisible());
    // Must exist before the click to count it. The signal is named as a string because it is
    // declared in QML and has no C++ member to point to.
    QSignalSpy edits(panel, SIGNAL(editVariantRequest()));
    click(field("editItemButton"));
    EXPECT_EQ(edits.count(), 1);
    screenshot(window, QStringLiteral("properties-lighting-tab"));

    // Without a part the Part tab falls back to Display; with one it shows.
    panel->setProperty("currentKind", 7);
    QTest::qWait(20);
    // On the bare panel this tab is shown for kind 7 even while no part is set. It is the popover
    // that does not offer the button without one.
    EXPECT_TRUE(field("slxTextureTab")->isVisible());
    // A plain object is enough, as a name and a unique id are all it is given. The id is a dynamic
    // property, which QML can read like a declared one.
    QObject part;
    part.setObjectName(QStringLiteral("Cap"));
    part.setProperty("uniqueId", QStringLiteral("7"));
    panel->setProperty("part", QVariant::fromValue<QObject *>(&part));
    QTest::qWait(20);
    EXPECT_TRUE(field("addTextureButton")->isVisible());
    EXPECT_EQ(field("addTextureButton")->property("text").toString(), QStringLiteral("Add Texture..."));
    EXPECT_FALSE(field("removeTextureButton")->isVisible());
    EXPECT_FALSE(field("resetPartButton")->isVisible());
    // There is no override to write to yet, so the rows are disabled and adding a texture is the
    // only thing offered.
    EXPECT_FALSE(field("setupRows")->isEnabled());
    screenshot(window, QStringLiteral("properties-part-tab"));

    // The part is a local object and is destroyed at the end of this function, before TearDown, so
    // the panel must let go of it here.
    panel->setProperty("part", QVariant::fromValue<QObject *>(nullptr));
}


// A 3D item over a project with one part: "Reset" removes the part's
// override in one step "Remove Material".
TEST_F(ItemKindTabs, PartTabResetRemovesTheOverrideInOneStep)
{
    // Builds a project with a single part by hand. The part is put into the part tree and the list
    // of parts, and the project is then added to the folder as the file the item shows.
    auto *solum = new Hueloom::Solum::Project();
    Hueloom::Solum::PartSP part(new Hueloom::Solum::Part(solum));
    part->setName(QStringLiteral("Cap"));
    part->setStringIdentifier(QStringLiteral("cap"));
    part->setIdentifier(1);
    part->insertToParent(solum->partTree().data(), -1);
    solum->setParts({part});
    addChild(projectFolder, QStringLiteral("bottle.slx"), ResourceType_Slx, solum);
    ObjectPointer<Hueloom::Canvas::SlxItem> slx(new Hueloom::Canvas::SlxItem(document.data()));
    slx->setName(QStringLiteral("Bottle"));
    slx->insertToParent(sheet.data(), -1, false);
    items.append(slx.data());
    auto *slxState = qobject_cast<Hueloom::Canvas::SlxItemState *>(state(slx.data()));
    ASSERT_TRUE(slxState);
    slxState->source()->setVariant(ResourceHandle(QStringLiteral("/Repo/Proj/bottle.slx")));
    // Makes sure that the item really shows the project and knows the part. Otherwise the missing
    // button below would prove nothing.
    ASSERT_TRUE(slxState->hasPartId(part->uniqueId()));
    ASSERT_TRUE(show("SlxPropertiesPanel", slx.data()));
    panel->setProperty("currentKind", 7);
    panel->setProperty("part", QVariant::fromValue<QObject *>(part.data()));
    QTest::qWait(20);
    EXPECT_FALSE(field("resetPartButton")->isVisible());

    // Asks for the part's material with creation allowed, which makes the override. The later call
    // with false only looks it up, so it could not create one by itself.
    slxState->materialForPartId(part->uniqueId(), true);
    QTest::qWait(20);
    ASSERT_TRUE(field("resetPartButton")->isVisible());
    EXPECT_TRUE(field("setupRows")->isEnabled());
    // The tiling buttons write the override's texture set-up.
    click(field("wrappingS1"));
    auto *setup = slxState->materialForPartId(part->uniqueId(), false)->materialPtr()->textureSetupPtr();
    ASSERT_TRUE(setup);
    EXPECT_EQ(int(setup->wrappingModeS()), 1);
    EXPECT_TRUE(field("wrappingS1")->property("isDown").toBool());
    screenshot(window, QStringLiteral("properties-part-tab-override"));
    // Taken after the tiling was changed, so only the step of the reset is counted.
    const int before = steps();
    click(field("resetPartButton"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Remove Material"));
    // The button goes by following the state: the override is gone, so there is nothing left to
    // reset.
    EXPECT_FALSE(field("resetPartButton")->isVisible());
    panel->setProperty("part", QVariant::fromValue<QObject *>(nullptr));
}


// Undo that replaces an item's state announces the new one: the popover
// stays on the item and follows the new state.
TEST_F(PropertiesPopovers, ANewStateOfTheItemReplacesTheShownOne)
{
    auto *image = addImage("Picture", QRectF(0, 0, 100, 100));
    ASSERT_TRUE(start());
    select({image});
    QQuickItem *shown = popover();
    ASSERT_TRUE(shown);
    Variation *working = sheet->workingVariation();
    // Holding the old state keeps it alive, so the new one cannot be given the same address and
    // the comparison of the two pointers below means something.
    const ObjectStateSP old = working->getStateFor(image);
    EXPECT_EQ(shown->property("itemState").value<QObject *>(), old.data());
    working->removeObject(image);
    // Taking the item out of the working variation and putting it back gives it a new state, while
    // the item itself and the selection stay the same.
    working->addObject(image);
    QTest::qWait(20);
    const ObjectStateSP fresh = working->getStateFor(image);
    ASSERT_NE(fresh.data(), old.data());
    EXPECT_EQ(popover(), shown);
    EXPECT_EQ(shown->property("itemState").value<QObject *>(), fresh.data());
    // The tab is checked along with the popover, since one that kept the old state would write
    // changes to an object no longer in use.
    EXPECT_EQ(child(shown, "advancedTab")->property("itemState").value<QObject *>(), fresh.data());
}


// A table showing a 3D item: its Meta and Part tabs edit that item's state
// in the tracked variation, and let go of it with the reference.
TEST_F(ItemKindTabs, TablePanelEditsTheStateOfTheTracked3DItem)
{
    ObjectPointer<Hueloom::Canvas::SlxItem> slx(new Hueloom::Canvas::SlxItem(document.data()));
    slx->setName(QStringLiteral("Bottle"));
    // The reference below finds the item by this number, so it must differ from the table's 22 and
    // the sheet's 5.
    slx->setIdentifier(21);
    slx->insertToParent(sheet.data(), -1, false);
    items.append(slx.data());
    ObjectPointer<Hueloom::Canvas::TableItem> table(new Hueloom::Canvas::TableItem(document.data()));
    table->setName(QStringLiteral("Parts"));
    table->setIdentifier(22);
    table->insertToParent(sheet.data(), -1, false);
    items.append(table.data());
    ASSERT_TRUE(show("TableItemPropertiesPanel", table.data()));
    // Without a reference there is no 3D item to edit, so the tab starts with null and not with
    // the table's own state.
    EXPECT_EQ(field("metadataTab")->property("itemState").value<QObject *>(), nullptr);

    auto *reference
        = Hueloom::Canvas::Quick::Helper().createBaseItemReference(document.data(), 21, QStringLiteral("state.table"));
    // The variation decides which of the item's states is meant. With the working one it is the
    // same state that state() returns for the item.
    reference->setTrackedVariation(sheet->workingVariation());
    table->setReferencedItemPtr(reference);
    QTest::qWait(20);
    QObject *slxState = state(slx.data());
    EXPECT_EQ(field("metadataTab")->property("itemState").value<QObject *>(), slxState);
    EXPECT_EQ(field("slxTextureTab")->property("itemState").value<QObject *>(), slxState);
    // The table's own tabs keep the table's state.
    EXPECT_EQ(field("tableTab")->property("itemState").value<QObject *>(), state(table.data()));

    // Dropping the reference must clear both tabs, or they would go on editing an item the table
    // no longer shows.
    table->setReferencedItemPtr(nullptr);
    QTest::qWait(20);
    EXPECT_EQ(field("metadataTab")->property("itemState").value<QObject *>(), nullptr);
    EXPECT_EQ(field("slxTextureTab")->property("itemState").value<QObject *>(), nullptr);
}

} // namespace
