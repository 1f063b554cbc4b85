/*
 * Checks how a balloon window sizes itself, chooses the side for its pin, stays on the screen,
 * draws its outline and reacts to the mouse. Most expected values are worked out by hand from a
 * subclass with contents of fixed size and from the edges of the primary screen. A popup call
 * settles alignment, position and pin offset together, so the tests set the starting alignment
 * before it and read the results after it. Tests of the outline take the path itself and look for
 * its outermost point instead of comparing pixels.
 */
#include "BubbleWidget.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStackedLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using Oberline::UI::BubbleWidget;

namespace {

// A balloon with fixed 150 x 60 contents, so that its size is known.
class TestBubble : public BubbleWidget
{
public:
    TestBubble()
        : BubbleWidget(nullptr)
    {
        auto *layout = new QVBoxLayout(this);
        // Without layout margins only the balloon's own margins are added to the label: 150 + 8 +
        // 8 by 60 + 8 + 28 gives 166 by 96 with a bottom pin.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(QStringLiteral("Pick an effect"));
        label->setFixedSize(150, 60);
        layout->addWidget(label);
    }
    using BubbleWidget::bubblePath;
};

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The path point farthest out on the pin's side: the pin's apex.
QPointF apex(const QPainterPath &path, Qt::Alignment side)
{
    QPointF best = path.elementAt(0);
    // Control points of curves are elements too and take part in the search. The comparison is
    // strict, so of equally far points the first is kept.
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF p = path.elementAt(i);
        const bool further = side == Qt::AlignTop      ? p.y() < best.y()
                             : side == Qt::AlignBottom ? p.y() > best.y()
                             : side == Qt::AlignLeft   ? p.x() < best.x()
                                                       : p.x() > best.x();
        if (further)
            best = p;
    }
    return best;
}

} // namespace

TEST(BubbleWidget, StartsAsHiddenTranslucentPopupWithRoomForABottomPin)
{
    BubbleWidget bubble(nullptr);
    // The bottom margin of 28 is the plain margin of 8 plus 20 for the pin.
    EXPECT_EQ(bubble.contentsMargins(), QMargins(8, 8, 8, 28));
    EXPECT_EQ(bubble.pinAlignment(), Qt::AlignBottom);
    EXPECT_TRUE(bubble.windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(bubble.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(bubble.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(bubble.isVisible());
}

TEST(BubbleWidget, MarginsFollowThePinSideOnlyWhenApplied)
{
    struct Case
    {
        const char *name;
        Qt::Alignment alignment;
        QMargins margins;
    };
    // Only the pin's side gets the pin height on top of the margin. The last row sets both the
    // left and the bottom bit and expects the extra 10 at the bottom, so bottom has to be tested
    // before left.
    const Case cases[] = {
        {"top", Qt::AlignTop, QMargins(4, 4 + 10, 4, 4)},
        {"bottom", Qt::AlignBottom, QMargins(4, 4, 4, 4 + 10)},
        {"left", Qt::AlignLeft, QMargins(4 + 10, 4, 4, 4)},
        {"right", Qt::AlignRight, QMargins(4, 4, 4 + 10, 4)},
        {"first of several bits governs", Qt::AlignLeft | Qt::AlignBottom, QMargins(4, 4, 4, 4 + 10)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        BubbleWidget bubble(nullptr);
        bubble.setMargin(4);
        bubble.setPinHeight(10);
        // Plain stores: nothing changes until the alignment is applied.
        EXPECT_EQ(bubble.contentsMargins(), QMargins(8, 8, 8, 28));
        bubble.setPinAlignment(row.alignment);
        EXPECT_EQ(bubble.contentsMargins(), row.margins);
    }
    BubbleWidget bubble(nullptr);
    bubble.setPinAlignment(Qt::Alignment());
    EXPECT_EQ(bubble.contentsMargins(), QMargins(8, 8, 8, 28)) << "no pin bit leaves the margins";
}

TEST(BubbleWidget, PopupChoosesTheSideThatFitsAndStaysOnScreen)
{
    // The targets below mix screen edges with fixed coordinates such as y 500, which fit only on
    // an area of at least 800 by 600.
    const QRect area = screenArea();
    ASSERT_GE(area.width(), 800);
    ASSERT_GE(area.height(), 600);
    const int right = area.right();
    const int bottom = area.bottom();
    const int cx = area.left() + area.width() / 2;

    // A rectangle of size 0 at cx has its right edge at cx - 1, and its centre is rounded to cx -
    // 1 as well. The 166 wide balloon therefore starts at cx - 1 - 83. A bottom pin puts the
    // balloon's height above the target's top; a top pin starts at the target's bottom, which is
    // again one less than its top.
    struct Case
    {
        const char *name;
        Qt::Alignment start;
        QRect target;
        Qt::Alignment chosen;
        // A side pin moves the extra 20 from the height to the width: 186 by 76. When the pin is
        // dropped, the size remains that of a balloon with a top or bottom pin.
        QSize size;
        QPoint pos;
        // The wanted left edge minus the one that fits. A target at right - 9 wants the balloon at
        // right - 93, the limit is right - 166, so the pin must sit 73 right of the middle to keep
        // pointing at the target.
        int pinOffset;
    };
    // Size with a bottom or top pin: 150 + 16 by 60 + 16 + 20.
    const Case cases[] = {
        {"room above keeps the bottom pin", Qt::AlignBottom, QRect(cx, bottom - 120, 0, 0), Qt::AlignBottom,
         QSize(166, 96), QPoint(cx - 1 - 83, bottom - 120 - 96), 0},
        {"no room above flips to a top pin", Qt::AlignBottom, QRect(cx, area.top() + 50, 0, 0), Qt::AlignTop,
         QSize(166, 96), QPoint(cx - 1 - 83, area.top() + 49), 0},
        {"near the right edge the balloon is pushed left", Qt::AlignBottom, QRect(right - 9, 500, 0, 0),
         Qt::AlignBottom, QSize(166, 96), QPoint(right - 166, 404), (right - 10 - 83) - (right - 166)},
        {"a right pin without room on the left flips to a left pin", Qt::AlignRight,
         QRect(area.left() + 100, 500, 0, 0), Qt::AlignLeft, QSize(186, 76), QPoint(area.left() + 99, 499 - 38), 0},
        {"no room anywhere drops the pin and clamps", Qt::AlignBottom, area, Qt::Alignment(), QSize(166, 96),
         QPoint(std::min(area.center().x(), right - 166), std::min(area.center().y(), bottom - 96)), 0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TestBubble bubble;
        bubble.setPinAlignment(row.start);
        bubble.popup(row.target);
        EXPECT_TRUE(bubble.isVisible());
        EXPECT_EQ(bubble.pinAlignment(), row.chosen);
        EXPECT_EQ(bubble.size(), row.size);
        EXPECT_EQ(bubble.pos(), row.pos);
        EXPECT_EQ(bubble.pinOffset(), row.pinOffset);
        bubble.close();
    }
}

TEST(BubbleWidget, FlipToTopMovesThePinMarginToTheTop)
{
    TestBubble bubble;
    // Only 10 pixels are free above the point while the balloon is 96 high, so the bottom pin
    // cannot stay.
    bubble.popup(QPoint(400, screenArea().top() + 10));
    EXPECT_EQ(bubble.pinAlignment(), Qt::AlignTop);
    EXPECT_EQ(bubble.contentsMargins(), QMargins(8, 28, 8, 8));
    bubble.close();
    // The next popup starts from the top pin and keeps it while it fits.
    bubble.popup(QPoint(400, 500));
    EXPECT_EQ(bubble.pinAlignment(), Qt::AlignTop);
    bubble.close();
}

TEST(BubbleWidget, PinStaysClearOfTheCornersWhenPushed)
{
    struct Case
    {
        const char *name;
        int pushedBy;
        // The middle of the body is 2 + 81 = 83. Pushed by 73 the tip would be at 156 but stops at
        // 141; pushed by -60 it would be at 23 but stops at 25.
        double apexX;
    };
    // Body of a 166 wide balloon: x 2 to 163, W 162; pin half-width 15, radius 8.
    const Case cases[] = {
        {"centred", 0, 2 + 81},
        {"pushed a little", 23, 2 + 81 + 23},
        {"pushed far: stops at radius + half-width from the corner", 73, 2 + 162 - 15 - 8},
        {"pushed the other way", -60, 2 + 8 + 15},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TestBubble bubble;
        const QRect area = screenArea();
        // A point `pushedBy` beyond the last one at which the balloon fits unmoved.
        const int x = row.pushedBy >= 0 ? area.right() - 82 + row.pushedBy : area.left() + 84 + row.pushedBy;
        // The balloon wants to start at x - 84. For 23 this is right - 143, which is 23 past the
        // limit of right - 166; for -60 it is 60 left of the area's edge.
        bubble.popup(QRect(x, 500, 0, 0));
        // The tip positions below hold only for a bottom pin with exactly this offset, so a
        // mismatch ends the test here.
        ASSERT_EQ(bubble.pinAlignment(), Qt::AlignBottom);
        ASSERT_EQ(bubble.pinOffset(), row.pushedBy);
        const QPointF tip = apex(bubble.bubblePath(), Qt::AlignBottom);
        EXPECT_DOUBLE_EQ(tip.x(), row.apexX);
        // Body bottom is 96 - 1 - 2 - 20 = 73; the tip lies half the pin width below it.
        EXPECT_DOUBLE_EQ(tip.y(), 73 + 1 + 15);
        bubble.close();
    }
}

TEST(BubbleWidget, OutlineCarriesThePinOnEachSide)
{
    struct Case
    {
        const char *name;
        Qt::Alignment side;
        // With the pin at the bottom the body is 196 by 76 starting at (2, 2), so the tip is at
        // (100, 93). The tip reaches 15 out of the body, less than the 20 reserved for it.
        QPointF tip;
    };
    // 200 x 100 widget; body inset by 2 and by the pin height of 20 on the pin's side.
    const Case cases[] = {
        {"top", Qt::AlignTop, QPointF(2 + 98, 22 - 15)},
        {"bottom", Qt::AlignBottom, QPointF(2 + 98, 2 + 76 + 15)},
        {"left", Qt::AlignLeft, QPointF(22 - 15, 2 + 48)},
        {"right", Qt::AlignRight, QPointF(2 + 176 + 15, 2 + 48)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TestBubble bubble;
        // The size is set directly and no popup takes place, so the tip is expected at the middle
        // of its side.
        bubble.resize(200, 100);
        bubble.setPinAlignment(row.side);
        const QPainterPath path = bubble.bubblePath();
        EXPECT_EQ(apex(path, row.side), row.tip);
        // The pin is the only thing outside the body.
        EXPECT_TRUE(QRectF(0, 0, 200, 100).contains(path.boundingRect()));
    }
}

TEST(BubbleWidget, PressOutsideClosesAndMovableBalloonFollowsTheMouse)
{
    TestBubble bubble;
    bubble.setMovable(true);
    bubble.popup(QPoint(600, 500));
    // The native window must exist and be exposed before mouse events can be sent through it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bubble));
    const QPoint start = bubble.pos();

    // Through the window, so that the move carries the held button.
    QWindow *window = bubble.windowHandle();
    // The drag goes from (20, 20) to (60, 50), so the balloon has to move by (40, 30).
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(window, QPoint(60, 50));
    EXPECT_EQ(bubble.pos(), start + QPoint(40, 30));
    // The window has moved along with the mouse, so the cursor is over its local point (20, 20)
    // again.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(bubble.isVisible());

    // A popup also receives presses outside its own area; the negative position stands for one
    // above and to the left.
    QTest::mouseClick(&bubble, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
    EXPECT_FALSE(bubble.isVisible());
}

TEST(BubbleWidget, ListChooserAtTheCursorScreenshot)
{
    BubbleWidget bubble(nullptr);
    auto *stack = new QStackedLayout(&bubble);
    auto *list = new QListWidget;
    list->addItems({QStringLiteral("Blur"), QStringLiteral("Glow"), QStringLiteral("Drop shadow"),
                    QStringLiteral("Colour balance")});
    stack->addWidget(list);
    // The balloon takes its size from the list before it is placed, as the position depends on the
    // height.
    bubble.adjustSize();
    bubble.popup(QPoint(640, 600));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bubble));
    // Above the point, pin pointing down at it.
    EXPECT_EQ(bubble.pinAlignment(), Qt::AlignBottom);
    // QRect::bottom() is the last row inside, so one more is the first row below the balloon,
    // where the target point lies.
    EXPECT_EQ(bubble.geometry().bottom() + 1, 600);
    // The list fills the balloon inside its margins, clear of the pin.
    EXPECT_EQ(list->geometry(), bubble.rect().adjusted(8, 8, -8, -28));
    CoreUITest::saveScreenshot(&bubble, QStringLiteral("BubbleWidget"));
    bubble.close();
}
