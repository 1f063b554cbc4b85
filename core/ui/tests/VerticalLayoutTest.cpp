/*
 * Checks how VerticalLayout stacks its items, adds up its size hints and handles insertion,
 * removal and its expand mode. Items have fixed, known sizes, from SizedWidget or from spacers, so
 * the expected positions can be worked out by hand. Most tests call setGeometry() on the layout
 * directly and read the item geometry back, without showing a window. CollapsingLayout covers the
 * hook through which a derived class changes item sizes during the layout pass.
 */
#include "VerticalLayout.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSpacerItem>
#include <QWidget>

using Oberline::UI::VerticalLayout;

namespace {

// A widget whose size hint the test chooses.
class SizedWidget : public QWidget
{
public:
    SizedWidget(int height, QWidget *parent = nullptr)
        : QWidget(parent)
        , hint(40, height)
    {
    }
    QSize sizeHint() const override { return hint; }
    // Half the hint's height, so that minimum sizes and size hints add up to different totals and
    // cannot be mistaken for each other.
    QSize minimumSizeHint() const override { return QSize(10, hint.height() / 2); }

    QSize hint;
};

// Collapses every item but the first to nothing during the layout pass.
class CollapsingLayout : public VerticalLayout
{
public:
    using VerticalLayout::VerticalLayout;

protected:
    QSize calculateSize(QLayoutItem *item) const override
    {
        // Counts the calls, so a test can tell whether the layout consulted this hook; the counter
        // is mutable because the method is const.
        ++calls;
        return item == itemAt(0) ? item->sizeHint() : QSize(item->sizeHint().width(), 0);
    }

public:
    mutable int calls = 0;
};

// Returns a new item that nobody owns yet; adding it to a layout hands it over.
QLayoutItem *spacer(int height)
{
    return new QSpacerItem(30, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

TEST(VerticalLayout, StacksItemsWithSpacingAfterEveryItem)
{
    QWidget host;
    auto *layout = new VerticalLayout(&host, 0, 5);
    SizedWidget *a = new SizedWidget(10);
    SizedWidget *b = new SizedWidget(20);
    SizedWidget *c = new SizedWidget(30);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);

    // Spacing follows the last item too: 10 + 20 + 30 plus 3 * 5 is 75. The width is that of the
    // widest item.
    EXPECT_EQ(layout->sizeHint(), QSize(40, 75));
    // Minimum sizes stack the same way: 5 + 10 + 15 plus three spacings.
    EXPECT_EQ(layout->minimumSize(), QSize(10, 45));

    host.resize(200, 300);
    layout->setGeometry(QRect(0, 0, 200, 300));
    // Each item gets the full width and its own height, and the next top is the previous top plus
    // height plus 5: 0, then 0 + 10 + 5 = 15, then 15 + 20 + 5 = 40.
    EXPECT_EQ(a->geometry(), QRect(0, 0, 200, 10));
    EXPECT_EQ(b->geometry(), QRect(0, 15, 200, 20));
    EXPECT_EQ(c->geometry(), QRect(0, 40, 200, 30));

    ASSERT_TRUE(CoreUITest::showAndWait(&host));
    CoreUITest::saveScreenshot(&host, QStringLiteral("VerticalLayout"));
}

TEST(VerticalLayout, MarginsAndLeadingEmptyItems)
{
    struct Case
    {
        const char *name;
        int margin;
        QList<int> heights;
        QSize hint;
        QList<int> tops;
    };
    // With margin 4 the hint is 4 + 10 + 5 + 20 + 5 + 4 = 48 high and 30 + 2 * 4 = 38 wide. In the
    // first row the hint leaves out the spacing after the empty item, 10 + 5 = 15, yet the layout
    // pass still applies it, so the second item starts at 5.
    const Case cases[] = {
        {"leading zero adds no spacing to the hint", 0, {0, 10}, QSize(30, 15), {0, 5}},
        {"margins around the stack", 4, {10, 20}, QSize(38, 48), {4, 19}},
        {"empty layout is its margins", 3, {}, QSize(6, 6), {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget host;
        auto *layout = new VerticalLayout(&host, row.margin, 5);
        for (int h : row.heights)
            layout->addItem(spacer(h));
        EXPECT_EQ(layout->sizeHint(), row.hint);
        layout->setGeometry(QRect(0, 0, 100, 200));
        for (int i = 0; i < row.tops.size(); ++i) {
            EXPECT_EQ(layout->itemAt(i)->geometry().top(), row.tops[i]) << "item " << i;
            EXPECT_EQ(layout->itemAt(i)->geometry().width(), 100 - 2 * row.margin) << "item " << i;
        }
    }
}

TEST(VerticalLayout, InsertAndTakeKeepOrderAndRejectBadIndexes)
{
    VerticalLayout layout(2);
    QLayoutItem *a = spacer(1);
    QLayoutItem *b = spacer(2);
    QLayoutItem *c = spacer(3);
    QLayoutItem *d = spacer(4);
    // Starts with b alone, so the clamped indexes put a before it and d after it; index 2 then
    // lands between b and d.
    layout.addItem(b);
    layout.insertItem(-5, a); // front
    layout.insertItem(99, d); // end
    layout.insertItem(2, c); // before d
    ASSERT_EQ(layout.count(), 4);
    EXPECT_EQ(layout.itemAt(0), a);
    EXPECT_EQ(layout.itemAt(1), b);
    EXPECT_EQ(layout.itemAt(2), c);
    EXPECT_EQ(layout.itemAt(3), d);

    // Qt code walks a layout until itemAt() returns null, so the index just past the end must give
    // null and not fail. The takeAt() calls must leave the count alone as well.
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.itemAt(layout.count()), nullptr);
    EXPECT_EQ(layout.takeAt(layout.count()), nullptr);
    EXPECT_EQ(layout.takeAt(-1), nullptr);
    EXPECT_EQ(layout.count(), 4);

    QLayoutItem *taken = layout.takeAt(1);
    EXPECT_EQ(taken, b);
    EXPECT_EQ(layout.count(), 3);
    // takeAt() passes ownership to the caller, so the layout does not free this item any more.
    delete taken;
    EXPECT_EQ(layout.expandingDirections(), Qt::Orientations());
}

TEST(VerticalLayout, InsertWidgetAdoptsTheWidget)
{
    QWidget host;
    auto *layout = new VerticalLayout(&host, 0, 0);
    layout->addWidget(new SizedWidget(10));
    auto *inserted = new SizedWidget(7);
    layout->insertWidget(0, inserted);
    // The widget was created without a parent; inserting it has to make it a child of the widget
    // that the layout manages.
    EXPECT_EQ(inserted->parentWidget(), &host);
    EXPECT_EQ(layout->itemAt(0)->widget(), inserted);
}

TEST(VerticalLayout, ExpandSpaceGivesTheFirstItemEverything)
{
    QWidget host;
    auto *layout = new VerticalLayout(&host, 6, 5);
    auto *first = new SizedWidget(10);
    auto *second = new SizedWidget(20);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->setGeometry(QRect(0, 0, 200, 100));
    const QRect secondBefore = second->geometry();

    // In this mode the first item receives the whole area inside the margins, 300 - 2 * 6 = 288 by
    // 150 - 2 * 6 = 138. The second is not laid out at all and keeps its geometry from the pass
    // before.
    layout->expandSpace(true);
    layout->setGeometry(QRect(0, 0, 300, 150));
    EXPECT_EQ(first->geometry(), QRect(6, 6, 288, 138));
    EXPECT_EQ(second->geometry(), secondBefore);
}

TEST(VerticalLayout, DerivedLayoutCollapsesItemsWithoutChangingTheHint)
{
    QWidget host;
    auto *layout = new CollapsingLayout(5);
    host.setLayout(layout);
    auto *a = new SizedWidget(10);
    auto *b = new SizedWidget(20);
    auto *c = new SizedWidget(30);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);

    EXPECT_EQ(layout->sizeHint().height(), 75);
    // Resets the counter, so that only the following layout pass is counted: one call for each
    // item.
    layout->calls = 0;
    layout->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(layout->calls, 3);
    // A collapsed item still takes its spacing: b starts at 10 + 5 = 15 with no height, so c
    // starts at 15 + 0 + 5 = 20. The hint of 75 was computed from the uncollapsed sizes.
    EXPECT_EQ(b->geometry().top(), 15);
    EXPECT_EQ(b->geometry().height(), 0);
    EXPECT_EQ(c->geometry().top(), 20);
}
