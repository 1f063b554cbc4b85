/*
 * Checks a widget that can be dragged by mouse, the helpers that order and classify model indexes,
 * and the resting look of a tool button. The drag tests press at a chosen global point and then
 * send moves straight to the widget, so their results depend on the differences between points and
 * not on the real cursor. A press has to come before the move that is measured from it. The index
 * tests build a small tree afresh for each test and set roles on its items. Two tests also save a
 * screenshot.
 */
#include "AppTestSupport.h"

#include "ui/widgets/ModelIndexHelpers.h"
#include "ui/widgets/MovableWidget.h"
#include "ui/widgets/ToolButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

using Hueloom::UI::MovableWidget;

namespace {

// A move with the left button held, at a global position of our choosing.
void dragTo(QWidget *widget, const QPoint &global, Qt::KeyboardModifiers modifiers)
{
    // The local position is derived from the global one, so the two agree even after the widget
    // has moved. NoButton is the cause of a move; the held button goes in the next argument.
    QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &move);
}

// Shows an 800 by 600 parent with the movable at (20, 40), the starting point of the positions
// expected below. The movable is a child of parent and is deleted with it.
struct MovableFixture
{
    QWidget parent;
    MovableWidget *movable;
    MovableFixture()
    {
        parent.resize(800, 600);
        movable = new MovableWidget(&parent);
        movable->setGeometry(20, 40, 100, 60);
        parent.show();
        // Waits until the window is really on screen before any mouse event is sent.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // Presses the left button where the cursor is at the global point.
    void pressAt(const QPoint &global, Qt::MouseButton button = Qt::LeftButton)
    {
        // mousePress takes a local position, so the global point is mapped back through the
        // widget's present place.
        QTest::mousePress(movable, button, Qt::NoModifier, movable->mapFromGlobal(global));
    }
};

} // namespace

TEST(MovableWidgetTest, FollowsTheMouseFromTheLeftButtonPress)
{
    MovableFixture f;
    f.pressAt(QPoint(500, 300));
    dragTo(f.movable, QPoint(530, 290), Qt::NoModifier);
    // The pointer went (30, -10) from the press, which takes (20, 40) to (50, 30).
    EXPECT_EQ(f.movable->pos(), QPoint(50, 30));
    // Ends the first drag; the next press then measures from (50, 30).
    QTest::mouseRelease(f.movable, Qt::LeftButton, Qt::NoModifier, f.movable->mapFromGlobal(QPoint(530, 290)));

    // Wholly outside the parent is allowed.
    f.pressAt(QPoint(500, 300));
    dragTo(f.movable, QPoint(500 - 400, 300 - 300), Qt::NoModifier);
    // No clamping: the result is (-350, -270), with the 100 by 60 widget entirely beyond the
    // parent's top-left.
    EXPECT_EQ(f.movable->pos(), QPoint(50 - 400, 30 - 300));
}

TEST(MovableWidgetTest, AModifierOrAnotherButtonDoesNotStartAMove)
{
    MovableFixture f;
    f.pressAt(QPoint(500, 300));
    dragTo(f.movable, QPoint(530, 290), Qt::ShiftModifier);
    // The button is held, but Shift on the move alone is enough to keep the widget still.
    EXPECT_EQ(f.movable->pos(), QPoint(20, 40));

    // A right press keeps the positions of the last left press.
    f.pressAt(QPoint(600, 400), Qt::RightButton);
    dragTo(f.movable, QPoint(510, 300), Qt::NoModifier);
    // Measured from the left press at (500, 300) the offset is (10, 0). Had the right press at
    // (600, 400) replaced it, the widget would be at (-70, -60).
    EXPECT_EQ(f.movable->pos(), QPoint(30, 40));
}

TEST(MovableWidgetTest, Screenshot)
{
    MovableFixture f;
    // Without this the widget's Window colour would not be filled in, and the picture would not
    // show where it is.
    f.movable->setAutoFillBackground(true);
    QPalette palette = f.movable->palette();
    palette.setColor(QPalette::Window, Qt::darkCyan);
    f.movable->setPalette(palette);
    f.pressAt(QPoint(500, 300));
    dragTo(f.movable, QPoint(600, 400), Qt::NoModifier);
    EXPECT_EQ(f.movable->pos(), QPoint(120, 140));
    AppTest::saveScreenshot(f.parent.grab().toImage(), QStringLiteral("MovableWidget"));
}

namespace {
// root: a (b, c (d)), e (f)
struct TreeFixture
{
    // appendRow hands each item to the model or to its parent item, which then deletes it. The
    // pointers below are just names for them, valid as long as the model.
    QStandardItemModel model;
    QStandardItem *a = new QStandardItem("a");
    QStandardItem *b = new QStandardItem("b");
    QStandardItem *c = new QStandardItem("c");
    QStandardItem *d = new QStandardItem("d");
    QStandardItem *e = new QStandardItem("e");
    QStandardItem *f = new QStandardItem("f");
    TreeFixture()
    {
        model.appendRow(a);
        a->appendRow(b);
        a->appendRow(c);
        c->appendRow(d);
        model.appendRow(e);
        e->appendRow(f);
    }
};
} // namespace

TEST(ModelIndexHelpersTest, ComparesInTreeOrder)
{
    TreeFixture t;
    // Every item in tree order; each must compare before every later one.
    const QList<QStandardItem *> order = {t.a, t.b, t.c, t.d, t.e, t.f};
    for (int i = 0; i < order.size(); ++i) {
        for (int j = 0; j < order.size(); ++j) {
            // Both directions and each item against itself are tried. A parent comes before its
            // children, and d, though deeper, comes before e because its ancestor a does.
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(Hueloom::UI::compareIndexHierarchy(order[i]->index(), order[j]->index()), expected)
                << order[i]->text().toStdString() << " vs " << order[j]->text().toStdString();
        }
    }
}

TEST(ModelIndexHelpersTest, BranchTileAndFadedRoles)
{
    TreeFixture t;
    EXPECT_TRUE(Hueloom::UI::isBranchIndex(QModelIndex()));
    EXPECT_TRUE(Hueloom::UI::isBranchIndex(t.a->index())); // has rows
    EXPECT_FALSE(Hueloom::UI::isBranchIndex(t.b->index())); // no rows, no role
    // A bool in this role overrides the rows: false makes the childless b a branch, and true below
    // makes a a leaf although it has children.
    t.b->setData(false, Qt::UserRole + 1);
    EXPECT_TRUE(Hueloom::UI::isBranchIndex(t.b->index()));
    t.a->setData(true, Qt::UserRole + 1);
    EXPECT_FALSE(Hueloom::UI::isBranchIndex(t.a->index()));
    // An integer is not the leaf flag: the rows decide.
    t.c->setData(1, Qt::UserRole + 1);
    EXPECT_TRUE(Hueloom::UI::isBranchIndex(t.c->index()));
    // d has no rows. If 0 were read as false, d would count as a branch like b above.
    t.d->setData(0, Qt::UserRole + 1);
    EXPECT_FALSE(Hueloom::UI::isBranchIndex(t.d->index()));

    EXPECT_FALSE(Hueloom::UI::isTileIndex(QModelIndex()));
    EXPECT_FALSE(Hueloom::UI::isTileIndex(t.e->index()));
    t.e->setData(true, Qt::UserRole + 3);
    // As with the leaf role, an integer 1 does not count as true, so f is no tile.
    t.f->setData(1, Qt::UserRole + 3);
    EXPECT_TRUE(Hueloom::UI::isTileIndex(t.e->index()));
    EXPECT_FALSE(Hueloom::UI::isTileIndex(t.f->index()));
    t.e->setData(true, Qt::UserRole + 4);
    EXPECT_TRUE(Hueloom::UI::isFadedIndex(t.e->index()));
    EXPECT_FALSE(Hueloom::UI::isFadedIndex(t.f->index()));
}

TEST(ToolButtonTest, PaintsRaisedOnlyUnderTheMouse)
{
    QWidget host;
    host.setAutoFillBackground(true);
    auto *button = new Hueloom::UI::ToolButton(&host);
    button->setText(QStringLiteral("Add"));
    button->setGeometry(10, 10, 60, 30);
    host.resize(80, 50);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Auto-raise: away from the mouse no bevel is drawn, so the button's
    // corner pixel is the background.
    const QImage image = host.grab().toImage();
    // (11, 11) is just inside the button, which starts at (10, 10); (2, 2) shows the host alone.
    EXPECT_EQ(image.pixel(11, 11), image.pixel(2, 2));
    AppTest::saveScreenshot(image, QStringLiteral("ToolButton"));
}
