/*
 * Tests the material picker's layout, mouse handling, colour editing and the warning about
 * changing a material of a saved look. A click on an item selects its material, which brings up
 * the colour wheel in edit mode, and the wheel then changes the material through the controller's
 * undo stack. Removals and drops are reported by signal for the host to act on. The warning is a
 * modal box, so a timer driven helper answers it with key presses while the test waits inside it.
 */
#include "SlxUiFixture.h"

#include "ui/slx/ObjectMimeData.h"
#include "ui/slx/materials/MaterialPicker.h"
#include "ui/widgets/ButtonItem.h"

#include "base/SettingsNames.h"

#include <ColorWheel.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::MaterialItem;
using Hueloom::Solum::UI::MaterialPicker;

class MaterialPickerTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        open();
        // The picker's first position is worked out from this size.
        host.resize(800, 600);
        picker = new MaterialPicker(controller.get(), &host);
    }
    void TearDown() override
    {
        // Deleted by hand although host is its parent: the picker was given the controller and has
        // to be gone before the base class TearDown runs, while host lives until the fixture is
        // destroyed.
        delete picker;
        SlxUiFixture::TearDown();
    }

    // Names run from M0, and the first editable ones are marked as such. The green channel is 10 *
    // i, which tells the materials apart and stays within range for up to 26 of them.
    QVector<MaterialSP> materials(int count, int editable = 0)
    {
        QVector<MaterialSP> list;
        for (int i = 0; i < count; ++i) {
            MaterialSP material(new Material());
            material->setName(QStringLiteral("M%1").arg(i));
            material->setColor(QColor(200, 10 * i, 50));
            material->setSwatchEditable(i < editable);
            list << material;
        }
        return list;
    }

    // A press, moves to the given offsets (screen pixels) and a release.
    static void drag(MaterialItem *item, const QList<QPoint> &offsets, Qt::KeyboardModifiers release = Qt::NoModifier)
    {
        const QPoint local(5, 5);
        // Just the screen position changes between the events. The local one stays at (5, 5), so
        // the item has to measure distances on the screen.
        const QPoint screen = item->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, screen, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(item, &press);
        for (const QPoint &offset : offsets) {
            QMouseEvent move(QEvent::MouseMove, local, local, screen + offset, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(item, &move);
        }
        // value() yields (0, 0) for an index out of range, so an empty list of offsets gives a
        // press and a release on the spot.
        QMouseEvent up(QEvent::MouseButtonRelease, local, local, screen + offsets.value(offsets.size() - 1),
                       Qt::LeftButton, Qt::NoButton, release);
        QApplication::sendEvent(item, &up);
    }

    QWidget host;
    MaterialPicker *picker = nullptr;
};

TEST_F(MaterialPickerTest, ItemsAreLaidOutInRowsOfTwelveWithTheAddButtonAfterThem)
{
    EXPECT_FALSE(picker->isVisible());
    picker->setMaterials(materials(13, 4));
    ASSERT_EQ(picker->items().size(), 13);
    // Fixed materials first, then the editable ones, each group in order.
    EXPECT_EQ(picker->items()[0]->material()->name(), QStringLiteral("M4"));
    // Of the 13 materials M0 to M3 are editable, so the nine fixed ones, M4 to M12, take indexes 0
    // to 8 and M0 follows at 9. The mark checked below sits at that boundary.
    EXPECT_EQ(picker->items()[9]->material()->name(), QStringLiteral("M0"));
    // The items start below the wheel, which is 120 high, and a gap of 6.
    const int top = 120 + 6;
    // Cells are 32 pixels wide with 12 to a row: index 11 ends the first row, index 12 starts the
    // second, and the add button takes the cell after it.
    EXPECT_EQ(picker->items()[11]->pos(), QPoint(11 * 32 + 6, top + 3));
    EXPECT_EQ(picker->items()[12]->pos(), QPoint(6, 32 + top + 3));
    EXPECT_EQ(picker->addButton()->pos(), QPoint(32 + 6, 32 + top + 6));
    EXPECT_TRUE(picker->addButton()->isVisibleTo(picker));
    // The width is 12 * 32 + 12 = 396 and the height 126 + 2 * 32 + 6 = 196.
    EXPECT_EQ(picker->sizeHint(), QSize(396, 196));
    EXPECT_EQ(picker->size(), QSize(396, 196));
    EXPECT_EQ(picker->colorWheel()->pos(), QPoint((396 - 120) / 2, 0));
    EXPECT_EQ(picker->markPosition(), QPointF(picker->items()[9]->pos()));

    // Only editable ones: no mark.
    picker->setMaterials(materials(3, 3));
    EXPECT_EQ(picker->markPosition(), QPointF(0, 0));
    // Three items and the add button make four cells in one row: 4 * 32 + 12 = 140 and 126 + 32 +
    // 6 = 164.
    EXPECT_EQ(picker->sizeHint(), QSize(140, 164));

    // Outside editing, no materials: nothing placed, no size.
    controller->applyEditMode(Hueloom::Solum::UI::kLockedMode);
    picker->setMaterials({});
    EXPECT_TRUE(picker->items().isEmpty());
    EXPECT_FALSE(picker->sizeHint().isValid());
    EXPECT_FALSE(picker->addButton()->isVisibleTo(picker));

    // The first showing centres it with its bottom at four fifths.
    controller->applyEditMode(Hueloom::Solum::UI::kEditMode);
    picker->setMaterials(materials(3));
    picker->setShown(true);
    // In a host 600 high the bottom edge lies at 480, whatever the picker's own height.
    EXPECT_EQ(picker->pos(), QPoint((800 - picker->width()) / 2, 4 * 600 / 5 - picker->height()));
    host.show();
    picker->grab().save(QStringLiteral("slxui-material-picker.png"));
}

TEST_F(MaterialPickerTest, ClicksSelectLongDragsRemoveAndModifiersCancel)
{
    picker->setMaterials(materials(3));
    host.show();
    picker->setShown(true);
    MaterialItem *item = picker->items()[1];
    QSignalSpy clicked(item, &MaterialItem::clicked);
    QSignalSpy removed(item, &MaterialItem::removed);
    QSignalSpy selected(picker, &MaterialPicker::materialSelected);
    QSignalSpy gone(picker, &MaterialPicker::materialRemoved);
    // The drag distance is an application setting, so the cases are built around it and not around
    // a fixed number.
    const int start = QApplication::startDragDistance();

    struct Case
    {
        const char *name;
        QList<QPoint> moves;
        Qt::KeyboardModifiers release;
        int clicks, removals;
    };
    // Staying below the drag distance is a click. Once a drag has begun, ending 20 pixels away
    // does nothing, while (25, 10) is far enough to remove, unless a modifier is held at the
    // release.
    const Case cases[] = {
        {"short move is a click", {QPoint(start - 1, 0)}, Qt::NoModifier, 1, 0},
        {"a drag that snaps back", {QPoint(start + 2, 0), QPoint(20, 0)}, Qt::NoModifier, 0, 0},
        {"a long drag removes", {QPoint(start + 2, 0), QPoint(25, 10)}, Qt::NoModifier, 0, 1},
        {"a modifier cancels", {QPoint(start + 2, 0), QPoint(25, 10)}, Qt::ShiftModifier, 0, 0},
    };
    const QPoint home = item->pos();
    for (const Case &c : cases) {
        clicked.clear();
        removed.clear();
        drag(item, c.moves, c.release);
        EXPECT_EQ(clicked.count(), c.clicks) << c.name;
        EXPECT_EQ(removed.count(), c.removals) << c.name;
        // Whatever the outcome, the item must be back in its place and disarmed, since the next
        // case starts from there.
        EXPECT_EQ(item->pos(), home) << c.name;
        EXPECT_FALSE(item->isRemoveArmed()) << c.name;
    }
    // gone and selected are not cleared in the loop, so they hold the sum over the four cases: one
    // removal, and one selection from the click. The single selection also shows that clearing it
    // on removal sends no materialSelected.
    EXPECT_EQ(gone.count(), 1);
    EXPECT_EQ(gone.at(0).at(0).value<MaterialSP>(), item->material());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_FALSE(picker->selectedMaterial()) << "removing clears the selection";

    // Stepping wraps around and reports once.
    picker->selectMaterial(picker->items()[2]->material());
    // Clears what selectMaterial may have reported, so that the count below belongs to
    // selectNextMaterial alone.
    selected.clear();
    // From index 2, the last item, next goes to 0, and previous then goes back to 2. All three
    // items are still there, as the removal was just reported.
    picker->selectNextMaterial();
    EXPECT_EQ(picker->selectedMaterial(), picker->items()[0]->material());
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(picker->items()[0]->isSelected());
    EXPECT_FALSE(picker->items()[2]->isSelected());
    picker->selectPreviousMaterial();
    EXPECT_EQ(picker->selectedMaterial(), picker->items()[2]->material());
}

TEST_F(MaterialPickerTest, TheWheelEditsTheSelectedColourAsOneUndoStep)
{
    picker->setMaterials(materials(2));
    const MaterialSP material = picker->items()[0]->material();
    EXPECT_FALSE(picker->colorWheel()->isVisibleTo(picker));
    picker->selectMaterial(material);
    EXPECT_TRUE(picker->colorWheel()->isVisibleTo(picker)) << "editing: every material's colour";
    QUndoStack *stack = controller->undoStack();
    const int before = stack->count();
    // Two changes in a row have to merge into one step, and undo then restores the colour from
    // before the first of them.
    emit picker->colorWheel()->hsvChanged(0.0f, 1.0f, 1.0f);
    emit picker->colorWheel()->hsvChanged(0.5f, 1.0f, 1.0f);
    EXPECT_EQ(stack->count(), before + 1);
    EXPECT_EQ(stack->text(stack->count() - 1), QStringLiteral("Change Colour"));
    EXPECT_NE(material->color(), QColor(200, 0, 50));
    stack->undo();
    EXPECT_EQ(material->color(), QColor(200, 0, 50));

    // A fixed material in the locked mode shows no wheel.
    controller->applyEditMode(Hueloom::Solum::UI::kLockedMode);
    EXPECT_FALSE(picker->colorWheel()->isVisibleTo(picker));

    // Dropped materials are offered to the host.
    QSignalSpy added(picker, &MaterialPicker::materialAdded);
    Hueloom::ObjectMimeData<MaterialSP> data({material}, {QStringLiteral("application/x-material")});
    // The mode is still locked here, and the drop is accepted all the same. The call below goes
    // through QObject, where event() is public, while QWidget declares it protected.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // To the widget itself: the drag manager delivers drops only during a real drag.
    static_cast<QObject *>(picker)->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).value<QVector<MaterialSP>>(), QVector<MaterialSP>{material});
}

// Answers message boxes from the keyboard: Return, or Tab to the button
// named and Space.
class KeyAnswerer
{
public:
    // A modal message box runs its own event loop and holds up the test until it closes. The timer
    // fires inside that loop and answers from there. The lambda captures this, and the timer is a
    // member, so no call can outlive the object.
    KeyAnswerer()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start();
    }
    // Compared with the whole text of a button, and to be set before the box opens.
    QString button; // empty: Return
    QStringList texts;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no message box open the cast yields null, and the tick does nothing.
        if (!box || !box->isVisible())
            return;
        // Recorded as title, text and informative text once per answer, so the size of texts is
        // the number of warnings answered.
        texts << box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') + box->informativeText();
        box->grab().save(QStringLiteral("slxui-material-edit-warning.png"));
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        // Tab is pressed eight times at most. If the named button has not received the focus by
        // then, the box is rejected, so that the test goes on and does not hang.
        for (int i = 0; i < 8; ++i) {
            auto *focused = qobject_cast<QPushButton *>(box->focusWidget());
            if (focused && focused->text() == button) {
                QTest::keyClick(focused, Qt::Key_Space);
                return;
            }
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Tab);
        }
        box->reject();
    }
    QTimer timer;
};

TEST_F(MaterialPickerTest, EditingAMaterialOfSavedLooksWarnsOnceAndCanBeTurnedOff)
{
    const QVector<MaterialSP> list = materials(3);
    // The part has to exist before the looks are initialised: their states are built from the
    // project's parts, and first() needs one.
    PartSP part = addPart(QStringLiteral("5"));
    LookSP saved(new Look(project.data()));
    saved->setName(QStringLiteral("Autumn"));
    saved->initFromProject();
    saved->partStates().first()->setMaterial(list[0]);
    LookSP other(new Look(project.data()));
    other->setName(QStringLiteral("Winter"));
    other->initFromProject();
    other->partStates().first()->setMaterial(list[2]);
    project->setLooks({saved, other});
    project->workingLook()->initFromProject();
    // M0 is now used by Autumn, M2 by Winter, and M1 by the working look alone.
    project->workingLook()->partStates().first()->setMaterial(list[1]);

    host.show();
    picker->setMaterials(list);
    picker->setShown(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto pick = [&](int i) {
        QTest::mouseClick(picker->items()[i], Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
        ASSERT_EQ(picker->selectedMaterial(), list[i]);
    };
    // Press, move and release are separate mouse events on the wheel, and the whole sequence may
    // ask at most once.
    const auto dragWheel = [&](const QPoint &to) {
        QWidget *wheel = picker->colorWheel();
        ASSERT_TRUE(wheel->isVisible());
        QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
        QTest::mouseMove(wheel, to);
        QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, to);
    };
    const QString key = QLatin1String(Hueloom::SettingsNamesUI::kWarnAboutMaterialEditing);

    // Used by a saved look: one warning for the whole drag; the colour changes all the same.
    {
        // The helper lives for this block, so each block counts its own warnings.
        KeyAnswerer answer;
        pick(0);
        dragWheel(QPoint(90, 60));
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_EQ(answer.texts.first(),
                  QStringLiteral("Warning|Editing a Material in a saved Look|The material \"M0\" is used by the saved "
                                 "looks \"Autumn\". Changing it changes those looks as well."));
        // (200, 0, 50) is the colour M0 was made with. Answering with Return lets the edit
        // through.
        EXPECT_NE(list[0]->color(), QColor(200, 0, 50));
        // The same material again: not asked again.
        dragWheel(QPoint(30, 60));
        EXPECT_EQ(answer.texts.size(), 1);
        // Only the working look shows this one.
        pick(1);
        dragWheel(QPoint(90, 60));
        EXPECT_EQ(answer.texts.size(), 1);
    }
    // The default of true makes an unwritten setting count as switched on, and answering with
    // Return must leave it that way.
    EXPECT_TRUE(QSettings().value(key, true).toBool());

    // Don't Show Again turns the warning off for every material.
    {
        KeyAnswerer answer;
        answer.button = QStringLiteral("Don't Show Again");
        pick(2);
        // M2 has not been edited yet, so the warning appears for it as well and can be turned off
        // from there.
        dragWheel(QPoint(90, 60));
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts.first().contains(QStringLiteral("\"Winter\"")));
        EXPECT_NE(list[2]->color(), QColor(200, 20, 50));
    }
    EXPECT_FALSE(QSettings().value(key, true).toBool());
    {
        KeyAnswerer answer;
        // Winter now uses M1, for which no warning has appeared so far, so the setting alone keeps
        // this edit silent.
        other->partStates().first()->setMaterial(list[1]);
        pick(1);
        dragWheel(QPoint(30, 60));
        EXPECT_TRUE(answer.texts.isEmpty());
    }
}

} // namespace
