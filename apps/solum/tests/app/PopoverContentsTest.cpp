// The popovers of the canvas window: the current sheet's tabs, its
// variations and colour assignments, and the sheet's palette.
#include "CanvasWindowTestSupport.h"
#include "Legibility.h"

#include "base/Settings.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obcolorassignment.h"

#include <QMessageBox>
#include <QQmlExpression>
#include <QTest>
#include <QTimer>

namespace {

using namespace CanvasWindow;

// Opens the popovers of the canvas window by their key shortcuts and checks what they show and
// what they change in the sheet, the settings and the undo history. The helpers go from a property
// of the root object to a popover and its content. The tests then call QML methods there or
// evaluate expressions in its context, and compare the result with the C++ model. Popovers take
// time to appear, so each test waits for popoverShown before it uses the content. Settings are one
// shared instance, so values that tests change must be set again at the start or put back at the
// end.
class PopoverContents : public CanvasWindowTest
{
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        auto &settings = Hueloom::Settings::Instance();
        // Both optional tabs start hidden, whatever an earlier test left behind. Tests that need
        // one switch it on themselves.
        settings.setShowRemoveSwatches(false);
        settings.setShowColorAssignments(false);
    }
    // Each screenshot is also read for cut texts and laid-over panels.
    void screenshot(const QString &name)
    {
        CanvasWindowTest::screenshot(name);
        // An EXPECT, so a fault is reported with the screenshot's name and the test goes on.
        EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(root)), QStringList()) << name.toStdString();
    }
    // The content of a popover button's popover, once it shows.
    QQuickItem *contentOf(const char *button)
    {
        // Each step gives null when the property is missing or not yet set, so the result must be
        // checked before use.
        QObject *popup = root->property(button).value<QObject *>();
        QObject *popover = popup ? popup->property("__popup").value<QObject *>() : nullptr;
        return popover ? qobject_cast<QQuickItem *>(popover->property("content").value<QObject *>()) : nullptr;
    }
    // Answers false while the popover has not been created, so it can be polled from the moment
    // the key is pressed.
    bool popoverShown(const char *button)
    {
        QObject *popup = root->property(button).value<QObject *>();
        QObject *popover = popup ? popup->property("__popup").value<QObject *>() : nullptr;
        return popover && popover->property("visible").toBool();
    }
    // "/" on a new window: the Sheet Palette's content and its swatches
    // section.
    void openSheetPalette(QQuickItem **content, QObject **swatches)
    {
        // An ASSERT in a helper leaves just the helper. Callers wrap this one in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with null pointers. It is also why the
        // results come back through parameters: ASSERT needs a function that returns void.
        ASSERT_TRUE(open());
        key(Qt::Key_Slash);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPaletteButton"); }));
        *content = contentOf("sheetPaletteButton");
        ASSERT_TRUE(*content);
        *swatches = (*content)->property("swatches").value<QObject *>();
        ASSERT_TRUE(*swatches);
    }
    // Passes as many arguments as were given, since invokeMethod matches the method by their
    // number. An invalid QVariant means "not given", so an empty value cannot be handed on as an
    // argument, and b must not be used without a. A method that does not match fails the test with
    // its name.
    QVariant call(QObject *object, const char *method, QVariant a = {}, QVariant b = {})
    {
        QVariant result;
        bool ok = false;
        if (b.isValid())
            ok = QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                           Q_ARG(QVariant, b));
        else if (a.isValid())
            ok = QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
        else
            ok = QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result));
        EXPECT_TRUE(ok) << method;
        return result;
    }
    // In the order of the sheet's list, so the result shows a reordering as well as an added
    // variation.
    QStringList variationNames()
    {
        QStringList names;
        for (const auto &each : sheet()->variations())
            names << each->name();
        return names;
    }
};

TEST_F(PopoverContents, TheSheetPopoverOpensOnItsTabsAndItsTabsFillTheRow)
{
    ASSERT_TRUE(open());
    // Ctrl+2 opens the popover on the variations, Ctrl+1 switches to the
    // items, Ctrl+1 again closes it.
    key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPopoverButton"); }));
    QQuickItem *content = contentOf("sheetPopoverButton");
    ASSERT_TRUE(content);
    // Tab 3 is the variations, 0 the items and 2 the colour assignments.
    EXPECT_EQ(content->property("currentTab").toInt(), 3);
    key(Qt::Key_1, Qt::ControlModifier);
    // The second shortcut must switch tabs inside the open popover and not close it.
    EXPECT_TRUE(popoverShown("sheetPopoverButton"));
    EXPECT_EQ(content->property("currentTab").toInt(), 0);
    screenshot(QStringLiteral("popover-current-sheet"));

    // With both optional tabs hidden: one fifth for the items, four for the
    // variations; with both shown: a fifth each and two for the variations.
    auto *row = qobject_cast<QQuickItem *>(findByName(content, QStringLiteral("sheetTabs")));
    // A tab that is missing or hidden gives 0, so it fails the comparison with its expected share
    // instead of passing on an old width.
    auto width = [&](const char *name) {
        auto *tab = qobject_cast<QQuickItem *>(findByName(content, QString::fromLatin1(name)));
        return tab && tab->isVisible() ? tab->width() : 0.0;
    };
    ASSERT_TRUE(row);
    EXPECT_NEAR(width("itemsTab"), row->width() / 5, 0.5);
    EXPECT_NEAR(width("variationsTab"), row->width() * 4 / 5, 0.5);
    Hueloom::Settings::Instance().setShowRemoveSwatches(true);
    Hueloom::Settings::Instance().setShowColorAssignments(true);
    // Gives the row time to lay out its tabs again after the two settings changed.
    QTest::qWait(50);
    EXPECT_NEAR(width("removeSwatchesTab"), row->width() / 5, 0.5);
    EXPECT_NEAR(width("colorAssignmentsTab"), row->width() / 5, 0.5);
    EXPECT_NEAR(width("variationsTab"), row->width() * 2 / 5, 0.5);
    // Hiding the colour assignments while they are shown goes to the items.
    content->setProperty("currentTab", 2);
    Hueloom::Settings::Instance().setShowColorAssignments(false);
    // Read without waiting: the tab has to change within the call that changes the setting.
    EXPECT_EQ(content->property("currentTab").toInt(), 0);

    // Ctrl+1 closes the popover only while the items tab is the current one. The step above left
    // it there, so this press closes and does not switch.
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popoverShown("sheetPopoverButton"); }));
}

TEST_F(PopoverContents, VariationsAreReorderedAndSelectedOneStepEach)
{
    ASSERT_TRUE(open());
    key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPopoverButton"); }));
    QQuickItem *panel = qobject_cast<QQuickItem *>(findByName(contentOf("sheetPopoverButton"), "variationsPanel"));
    ASSERT_TRUE(panel);
    auto *blank = findByName(panel, QStringLiteral("blankText"));
    ASSERT_TRUE(blank);
    // The sheet starts without variations, and this text fills the empty list.
    EXPECT_EQ(blank->property("text").toString(), QStringLiteral("Click the + to store\nyour first variation"));

    for (int i = 0; i < 5; ++i)
        call(panel, "addVariation");
    ASSERT_EQ(variationNames().size(), 5);
    const QStringList before = variationNames();
    // The first moved onto position 3 lands at index 2.
    int steps = history().count();
    // The target position is counted before the move. Taking out index 0 shifts the others down by
    // one, so position 3 becomes index 2 and the old order 0 1 2 3 4 turns into 1 2 0 3 4.
    call(panel, "moveVariation", 0, 3);
    EXPECT_EQ(variationNames(), (QStringList{before[1], before[2], before[0], before[3], before[4]}));
    EXPECT_EQ(history().count(), steps + 1);
    // Steps are numbered from zero, so the count taken before the move is the index of the step
    // the move added.
    EXPECT_EQ(history().text(steps), QStringLiteral("Reorder Variation"));
    EXPECT_EQ(panel->property("currentIndex").toInt(), 2);
    // The last one was selected; it still is after the move of another.
    EXPECT_EQ(sheet()->selectedVariation()->name(), before[4]);

    // Selecting through the list is one step, and the list follows.
    call(panel, "selectVariation", QVariant::fromValue<QObject *>(sheet()->variations().at(1).data()));
    EXPECT_EQ(sheet()->selectedVariationIndex(), 1);
    EXPECT_EQ(history().text(history().count() - 1), QStringLiteral("Select Variation"));
    EXPECT_EQ(panel->property("currentIndex").toInt(), 1);
    screenshot(QStringLiteral("popover-variations"));
    // The buttons below the list keep clear of the panel's lower edge.
    auto *add = qobject_cast<QQuickItem *>(findByName(panel, QStringLiteral("addVariationButton")));
    ASSERT_TRUE(add);
    // Mapped into the panel's coordinates, as the button's own position is relative to its direct
    // parent.
    const QRectF button = add->mapRectToItem(panel, QRectF(0, 0, add->width(), add->height()));
    // Leaves a gap of at least 2 pixels below the button.
    EXPECT_LE(button.bottom(), panel->height() - 2) << button.bottom() << " of " << panel->height();
}

TEST_F(PopoverContents, UngroupingDissolvesGroupsAndLeavesSelectedAssignments)
{
    // Set before the window opens, because SetUp switched this tab off.
    Hueloom::Settings::Instance().setShowColorAssignments(true);
    ASSERT_TRUE(open());
    using Hueloom::Canvas::ColorAssignment;
    // The tree is built directly in the model: Plain at the top level, then Folder with Inner
    // inside it.
    Hueloom::Object *assignments = sheet()->colorAssignmentsRootObj();
    ObjectPointer<ColorAssignment> plain(new ColorAssignment());
    plain->setName(QStringLiteral("Plain"));
    plain->insertToParent(assignments, -1, false);
    ObjectPointer<Hueloom::Object> folder(new Hueloom::Object());
    folder->setName(QStringLiteral("Folder"));
    folder->insertToParent(assignments, -1, false);
    ObjectPointer<ColorAssignment> inner(new ColorAssignment());
    inner->setName(QStringLiteral("Inner"));
    inner->insertToParent(folder.data(), -1, false);

    key(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPopoverButton"); }));
    QQuickItem *content = contentOf("sheetPopoverButton");
    content->setProperty("currentTab", 2);
    QQuickItem *panel = nullptr;
    // The tree is looked up repeatedly, as it may appear only some time after the switch of tabs.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        panel = qobject_cast<QQuickItem *>(findByName(content, QStringLiteral("colorAssignmentsTree")));
        return panel != nullptr;
    }));
    // A group and an ungrouped assignment are selected together, to show that ungrouping acts on
    // the first and leaves the second in place.
    panel->setProperty("selectedValues", QVariantList{QVariant::fromValue<QObject *>(folder.data()),
                                                      QVariant::fromValue<QObject *>(plain.data())});
    // ungroupSelection is a method of the item around the tree, not of the tree itself.
    QQuickItem *owner = qobject_cast<QQuickItem *>(panel)->parentItem();
    ASSERT_TRUE(owner);
    const int steps = history().count();
    call(owner, "ungroupSelection");
    QStringList names;
    for (const auto &each : assignments->childObjects())
        names << each->name();
    // Inner moves up to the place where Folder was, and Folder itself is gone. All of it counts as
    // a single step.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Plain"), QStringLiteral("Inner")}));
    EXPECT_EQ(history().count(), steps + 1);
    EXPECT_EQ(history().text(steps), QStringLiteral("Ungroup Color Assignments"));
    screenshot(QStringLiteral("popover-color-assignments"));
}

TEST_F(PopoverContents, ASwatchTakesNoColourThatItsPaletteHasAlready)
{
    QQuickItem *content = nullptr;
    QObject *swatches = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSheetPalette(&content, &swatches));
    // The section picks its palette some time after it opens. The expressions below use that
    // selection, so they have to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return swatches->property("selectedHandle").value<QObject *>() != nullptr; }));
    // Runs code in the context of the popover's content, so names such as selectedPalette and
    // canvasView resolve as they do in its own QML. A script error fails the test instead of
    // passing as an empty result.
    auto evaluate = [&](const QString &code) {
        QQmlExpression expression(qmlContext(content), content, code);
        const QVariant result = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return result;
    };
    evaluate(QStringLiteral("PaletteOperations.addSwatchToPalette(canvasView.controller, selectedPalette, "
                            "Qt.rgba(1, 0, 0, 1), 'Red', false)"));
    evaluate(QStringLiteral("PaletteOperations.addSwatchToPalette(canvasView.controller, selectedPalette, "
                            "Qt.rgba(0, 0, 1, 1), 'Blue', false)"));
    // The model catches up with the palette on its own time. Once it has exactly two rows, red is
    // row 0 and blue row 1, which the index below depends on.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return evaluate(QStringLiteral("swatches.swatchesModel.rowCount()")).toInt() == 2; }));
    // A piece of code and not a value: it is put into the later expressions and looks up row 1
    // again each time it runs.
    const QString blue
        = QStringLiteral("BrookholdHelper.getResourceHandlePtr(swatches.swatchesModel.handleFromIndex(1))");
    const QString blueSwatch = QStringLiteral("HueloomHelper.getObject(%1.asset)").arg(blue);

    // Blue set to the palette's red: refused with a warning, nothing changes.
    QString shown;
    // The warning is a modal box that holds up the evaluate call below until it is closed. The
    // timer therefore has to be started first; it fires inside the box's own event loop, notes the
    // text and accepts. If no box comes up, shown stays empty and the comparison fails.
    QTimer::singleShot(200, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    const int steps = history().count();
    evaluate(QStringLiteral("setColor(%1, Qt.rgba(1, 0, 0, 1), '')").arg(blue));
    EXPECT_EQ(shown, QStringLiteral("Color already exists|Selected palette already contains selected color - cannot "
                                    "add duplicate."));
    EXPECT_EQ(evaluate(QStringLiteral("ResourceUtils.resourceOfHandle(%1).name").arg(blue)).toString(),
              QStringLiteral("Blue"));
    EXPECT_EQ(evaluate(blueSwatch + QStringLiteral(".color")).value<QColor>(), QColor(0, 0, 255));
    // The refused colour must leave no step in the history, not even an empty one.
    EXPECT_EQ(history().count(), steps);

    // A new colour and name: one step, the resource renamed too.
    evaluate(QStringLiteral("setColor(%1, Qt.rgba(0, 1, 0, 1), 'Green')").arg(blue));
    EXPECT_EQ(evaluate(blueSwatch + QStringLiteral(".color")).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(evaluate(QStringLiteral("ResourceUtils.resourceOfHandle(%1).name").arg(blue)).toString(),
              QStringLiteral("Green"));
    EXPECT_EQ(history().count(), steps + 1);
    // Colour and name change together, so one undo covers both.
    EXPECT_EQ(history().text(steps), QStringLiteral("Change Color"));
    screenshot(QStringLiteral("popover-sheet-palette"));
}

// A variation step while the sheet's palette is hidden rebuilds none of its
// lists (each rebuild drew the window again); shown again, it shows the
// variation's palette.
TEST_F(PopoverContents, AHiddenSheetPaletteCatchesUpWithTheVariationWhenShown)
{
    QQuickItem *content = nullptr;
    QObject *swatches = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSheetPalette(&content, &swatches));
    auto shownId = [&] { return swatches->property("selectedPaletteId").toString(); };
    auto swatchesModel = [&] { return swatches->property("swatchesModel").value<QObject *>(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownId().isEmpty() && swatchesModel(); }));
    const QString first = shownId();
    // Passing the sheet makes the new palette the sheet's selection, which the shown section is
    // then expected to follow.
    QQmlExpression add(qmlContext(content), content,
                       QStringLiteral("PaletteOperations.addPalette(controller, palettesDirectory, sheet)"
                                      ".stringIdentifier"));
    const QString second = add.evaluate().toString();
    ASSERT_FALSE(add.hasError()) << add.error().toString().toStdString();
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NE(second, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownId() == second; })) << "shown, it follows at once";

    QObject *popup = root->property("sheetPaletteButton").value<QObject *>();
    QObject *popover = popup->property("__popup").value<QObject *>();
    ASSERT_TRUE(popover);
    // Hidden through its property, which leaves the popover and its content in existence so that
    // the same objects can be looked at afterwards.
    popover->setProperty("visible", false);
    ASSERT_FALSE(swatches->property("visible").toBool());
    // The model's address is kept. The same pointer after the change of palette means that nothing
    // was rebuilt, and a different one at the end means that the list was made anew.
    QObject *const model = swatchesModel();
    sheet()->workingVariation()->setSelectedPalette(Hueloom::Brookhold::ResourceHandle(first));
    // Later than the section's own short wait for changes to settle.
    bool waited = false;
    // A fixed wait and not a condition, because the point is that nothing happens in this time.
    // The event loop keeps running meanwhile, so a rebuild would have its chance.
    QTimer::singleShot(200, [&] { waited = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited; }));
    EXPECT_EQ(shownId(), second) << "hidden, it keeps what it built";
    EXPECT_EQ(swatchesModel(), model);

    key(Qt::Key_Slash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPaletteButton"); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownId() == first; })) << "shown again, it shows the variation's";
    EXPECT_NE(swatchesModel(), model);
}

TEST_F(PopoverContents, ThePalettesListShowsTheProjectsPalettesAndChoosesOneForTheSheet)
{
    ASSERT_TRUE(open());
    key(Qt::Key_Backslash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("palettesListButton"); }));
    QQuickItem *content = contentOf("palettesListButton");
    ASSERT_TRUE(content);
    // The new project's one palette, then a second one added by the actions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->property("palettes").toList().size() == 1; }));
    auto *add = qobject_cast<QQuickItem *>(findByName(content, QStringLiteral("addEmptyPalette")));
    ASSERT_TRUE(add);
    // Clicks the middle of the button. The point is mapped to the scene, whose coordinates serve
    // as those of the Quick widget.
    QTest::mouseClick(window->quickWidget(), Qt::LeftButton, Qt::NoModifier,
                      add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->property("palettes").toList().size() == 2; }));
    QObject *second = content->property("palettes").toList().at(1).value<QObject *>();
    ASSERT_TRUE(second);
    // Chosen from the list that now has two entries, and compared by identifier with the working
    // variation's selected palette.
    call(content, "choose", QVariant::fromValue(second));
    EXPECT_EQ(sheet()->workingVariation()->selectedPalette().stringIdentifier(),
              second->property("stringIdentifier").toString());
    // A search that matches nothing leaves the add buttons off.
    content->setProperty("selectedIds", QVariantList());
    auto *search = findByName(content, QStringLiteral("palettesSearch"));
    ASSERT_TRUE(search);
    search->setProperty("text", QStringLiteral("nothing like it"));
    EXPECT_FALSE(add->isEnabled());
    screenshot(QStringLiteral("popover-palettes-list"));
}

// Palettes are listed by name without their extension, and renamed by typing
// a name over the shown one; the folder and extension stay.
TEST_F(PopoverContents, ThePalettesListShowsAndRenamesPalettesByTheirNames)
{
    ASSERT_TRUE(open());
    key(Qt::Key_Backslash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("palettesListButton"); }));
    QQuickItem *content = contentOf("palettesListButton");
    ASSERT_TRUE(content);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->property("palettes").toList().size() == 1; }));
    QObject *palette = content->property("palettes").toList().first().value<QObject *>();
    const QString identifier = palette->property("stringIdentifier").toString();
    ASSERT_TRUE(identifier.endsWith(QStringLiteral(".jpl"))) << identifier.toStdString();
    // Keeps the slash at the end, so "a/b/One.jpl" gives "a/b/" and a new file name can be put
    // straight after it.
    const QString folder = identifier.left(identifier.lastIndexOf(QLatin1Char('/')) + 1);
    auto *name = qobject_cast<QQuickItem *>(findByName(content, QStringLiteral("paletteName")));
    ASSERT_TRUE(name);
    const QString shown = name->property("text").toString();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.endsWith(QStringLiteral(".jpl"))) << shown.toStdString();

    // An ASSERT in this lambda ends the lambda and not the test. The visibility check keeps the
    // click from landing where no button is shown.
    const auto clickOn = [&](const QString &objectName) {
        auto *item = qobject_cast<QQuickItem *>(findByName(content, objectName));
        ASSERT_TRUE(item && item->isVisible()) << objectName.toStdString();
        QTest::mouseClick(window->quickWidget(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    // Opens the field, types a name over the shown one and confirms with Return. Nothing is
    // cleared before typing, so the field has to open with its text selected, or the new name
    // would be added to the old one.
    const auto typeName = [&](const QString &text) {
        clickOn(QStringLiteral("paletteRename"));
        auto *field = qobject_cast<QQuickItem *>(findByName(content, QStringLiteral("paletteNameField")));
        ASSERT_TRUE(field && field->isVisible());
        // Holds for both calls, because the first name is refused and the palette still has its
        // original name when the field opens again.
        EXPECT_EQ(field->property("text").toString(), shown);
        // The field keeps to the name's place and shows what it holds.
        EXPECT_TRUE(field->clip());
        QTest::keyClicks(window->quickWidget(), text);
        QTest::keyClick(window->quickWidget(), Qt::Key_Return);
    };
    // A name that would leave the palettes folder is refused.
    typeName(QStringLiteral("../Elsewhere"));
    // The list is read again from the content, so this sees the palette as it is after the
    // attempt.
    EXPECT_EQ(content->property("palettes").toList().first().value<QObject *>()->property("stringIdentifier"),
              identifier);
    typeName(QStringLiteral("Autumn"));
    // The list may change while the rename goes through. value(0) gives an empty value for an
    // empty list, so the check simply waits on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QObject *renamed = content->property("palettes").toList().value(0).value<QObject *>();
        return renamed && renamed->property("stringIdentifier").toString() == folder + QStringLiteral("Autumn.jpl");
    }));
    // Looked up again, since the row that showed the old name may have been replaced along with
    // the list.
    name = qobject_cast<QQuickItem *>(findByName(content, QStringLiteral("paletteName")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Autumn"));
    screenshot(QStringLiteral("popover-palettes-list-renamed"));
}

// The colour picker's master palettes are browsed, never made the sheet's:
// showing them once left the sheet on the master palette and the project
// modified before anyone touched it.
TEST_F(PopoverContents, TheColourPickersMasterPalettesLeaveTheSheetsPaletteAlone)
{
    auto &settings = Hueloom::Settings::Instance();
    settings.setShowMasterPalettes(true);
    ASSERT_TRUE(open());
    key(Qt::Key_Slash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPaletteButton"); }));
    // Evaluates in the context of the window's root, where canvasViewer and isProjectModified can
    // be reached.
    auto evaluate = [&](const QString &code) {
        QQmlExpression expression(qmlContext(root), root, code);
        const QVariant result = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return result;
    };
    const QString sheetPalette = sheet()->workingVariation()->selectedPalette().stringIdentifier();
    // A second palette of the project becomes the master palette.
    evaluate(QStringLiteral("PaletteOperations.addPalette(canvasViewer.controller, "
                            "canvasViewer.controller.project.palettesDirectory, null)"));
    const QVariant palettes = evaluate(QStringLiteral(
        "BrookholdHelper.getFilteredResourceHandlePtrs(canvasViewer.controller.project.palettesDirectory, "
        "BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Palette], false))"));
    QString other;
    // Finds the palette that is not the sheet's. If just the sheet's own were listed, other would
    // stay empty and the assertion below would stop the test.
    for (const QVariant &each : palettes.toList()) {
        const QString id = each.value<QObject *>()->property("stringIdentifier").toString();
        if (id != sheetPalette)
            other = id;
    }
    ASSERT_FALSE(other.isEmpty());
    // Adding the palette modified the project. That mark is cleared first, so isProjectModified
    // below answers for the master palette alone.
    evaluate(QStringLiteral("BrookholdHelper.clearResourceModifiedRecursive("
                            "canvasViewer.controller.project.projectDirectory)"));
    settings.setMasterPaletteHandle(Hueloom::Brookhold::ResourceHandle(other));
    // There is no change to wait for, as the test is that none comes. The fixed time gives a late
    // reaction the chance to show.
    QTest::qWait(300);
    EXPECT_EQ(sheet()->workingVariation()->selectedPalette().stringIdentifier(), sheetPalette);
    EXPECT_FALSE(evaluate(QStringLiteral("isProjectModified()")).toBool());
    // The settings outlive this test, so they must not keep a handle to a palette of its project.
    settings.setMasterPaletteHandle(Hueloom::Brookhold::ResourceHandle());
}

TEST_F(PopoverContents, TheItemsTreeAndTheCanvasShareTheirSelection)
{
    ASSERT_TRUE(open());
    auto *first = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("First"));
    auto *second = addItem<Hueloom::Canvas::ImageItem>(QStringLiteral("Second"));
    key(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown("sheetPopoverButton"); }));
    auto *panel = qobject_cast<QQuickItem *>(findByName(contentOf("sheetPopoverButton"), "itemsTreePanel"));
    ASSERT_TRUE(panel);
    auto evaluate = [&](const QString &code) {
        QQmlExpression expression(qmlContext(panel), panel, code);
        const QVariant result = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return result;
    };
    // Chosen on the canvas: the tree shows it.
    select({first});
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return evaluate(QStringLiteral("view.selectedValues.length === 1 && view.selectedValues[0].item.name"))
                   .toString()
               == QStringLiteral("First");
    }));
    // Chosen in the tree: the canvas takes it.
    QQmlContext context(qmlContext(panel));
    context.setContextProperty(QStringLiteral("picked"), QVariant::fromValue<QObject *>(second));
    QQmlExpression pick(&context, panel,
                        QStringLiteral("view.selectedValues = [{ \"item\": picked, \"subItem\": null }]"));
    // Entries of the tree's selection are objects with an item and a subItem, so the expression
    // builds one instead of assigning the bare item.
    pick.evaluate();
    EXPECT_FALSE(pick.hasError()) << pick.error().toString().toStdString();
    // Read at once, so the viewer has to take over the selection within the assignment itself.
    const QVariantList selected = viewer->property("selectedItems").toList();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().value<QObject *>(), second);
    // Renaming a row renames the item; an empty name changes nothing.
    QQmlExpression rename(&context, panel, QStringLiteral("renameNode(picked, 'Renamed'); renameNode(picked, '')"));
    rename.evaluate();
    EXPECT_EQ(second->name(), QStringLiteral("Renamed"));
    screenshot(QStringLiteral("popover-items-tree"));
}

} // namespace
