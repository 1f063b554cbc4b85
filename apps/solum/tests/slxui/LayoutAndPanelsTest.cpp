/*
 * Tests how a collapsing section layout computes its sizes and how overlay panels dock, resize and
 * hide inside the project viewer. The layout tests build bare widgets with fixed geometry and
 * compare computed sizes without showing anything. The panel tests put a client geometry in the
 * settings where they need one, add the panel to a viewer and read positions back. Two numbers
 * recur: a side panel is its client plus a strip of 6 pixels, and a panel not yet shown is parked
 * 10000 pixels away from its docked place.
 */
#include "ui/slx/CollapsingLayout.h"
#include "ui/slx/ProjectViewer.h"
#include "ui/slx/ViewerPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QMimeData>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Hueloom::Solum::UI::ProjectViewer;
using Hueloom::Solum::UI::ViewerPanel;

// Distinct classes that stand for the header and body parameters of the layout template.
class SectionHeader : public QWidget
{ };
class SectionBody : public QWidget
{ };

using Layout = Hueloom::UI::CollapsingLayout<SectionHeader, SectionBody>;

// Exposes the height calculation.
class TestLayout : public Layout
{
public:
    using Layout::calculateSize;
    using Layout::Layout;
};

// The widget becomes a child of parent, which deletes it. Its geometry is set by hand, so
// measuring depends neither on a layout nor on showing the window.
QWidget *row(QWidget *parent, int y, int height, int width = 100)
{
    auto *widget = new QWidget(parent);
    widget->setGeometry(0, y, width, height);
    return widget;
}

// The beginGroup property marks the widget as the head of a group, and the check state says
// whether the rows up to the matching end are open.
QCheckBox *groupHead(QWidget *parent, int y, int height, bool checked)
{
    auto *box = new QCheckBox(parent);
    box->setGeometry(0, y, 100, height);
    box->setChecked(checked);
    box->setProperty("beginGroup", true);
    return box;
}

// A marker of height 0. It closes the innermost group, so nested groups need one end each.
QWidget *groupEnd(QWidget *parent, int y)
{
    QWidget *end = row(parent, y, 0);
    end->setProperty("endGroup", true);
    return end;
}

// A section with the parts the layout looks for: a widget with a header and a body as children,
// and a check box in the header. After the constructor has run, header and body belong to the
// widget and are deleted with it.
struct Section
{
    QWidget widget;
    SectionHeader *header = new SectionHeader;
    SectionBody *body = new SectionBody;
    QCheckBox *toggle = nullptr;

    Section(int headerHeight, bool open)
    {
        header->setParent(&widget);
        body->setParent(&widget);
        toggle = new QCheckBox(header);
        // The check box is all the header contains, so its height stands for the header's height.
        toggle->setGeometry(0, 0, 20, headerHeight);
        toggle->setChecked(open);
    }
};

TEST(CollapsingLayoutTest, SectionsAreAsHighAsTheirVisibleRows)
{
    TestLayout layout(6);
    {
        // 16 + 200 + 6: the header counts twice beside a body.
        Section open(16, true);
        row(open.body, 0, 200);
        QWidgetItem item(&open.widget);
        // 232 is the row's 200 plus twice the header's 16, while the collapsed height below is the
        // header's 16 plus the 6 given to the layout.
        EXPECT_EQ(layout.calculateSize(&item).height(), 232);
        EXPECT_EQ(layout.calculateSize(&item).width(), 100);

        open.toggle->setChecked(false);
        EXPECT_EQ(layout.calculateSize(&item).height(), 16 + 6);
    }
    {
        // Only empty rows in the body: sized like a collapsed section.
        Section empty(16, true);
        row(empty.body, 0, 0);
        QWidgetItem item(&empty.widget);
        EXPECT_EQ(layout.calculateSize(&item).height(), 22);
    }
    {
        // Margins are added around the content.
        TestLayout margined(6);
        margined.setContentsMargins(3, 4, 5, 7);
        Section open(16, true);
        row(open.body, 0, 200);
        QWidgetItem item(&open.widget);
        // This comes to 108 by 243: the left and right margins add to the width, the top and
        // bottom ones to the height.
        EXPECT_EQ(margined.calculateSize(&item), QSize(3 + 100 + 5, 4 + 232 + 7));
    }
}

TEST(CollapsingLayoutTest, CollapsedGroupsCountWithTheirHeadOnly)
{
    struct Case
    {
        const char *name;
        bool outerOpen;
        bool innerOpen;
        int height;
    };
    // Rows: 0-20 plain; group head 20-40 with a row 40-140 and a nested
    // group (head 140-160, row 160-460); after the end a row at 470-490,
    // unless it is the collapsed group's content that follows.
    const Case cases[] = {
        {"all open", true, true, 490},
        {"inner collapsed", true, false, 490},
        {"outer collapsed", false, true, 490},
    };
    for (const Case &c : cases) {
        QWidget parent;
        QList<QWidget *> widgets;
        // Nesting follows from the order of the list: the first end closes the inner group, the
        // second the outer one, and the last row lies outside both. Its bottom at 490 sets the
        // height in all three cases, whatever is collapsed above it.
        widgets << row(&parent, 0, 20) << groupHead(&parent, 20, 20, c.outerOpen) << row(&parent, 40, 100)
                << groupHead(&parent, 140, 20, c.innerOpen) << row(&parent, 160, 300) << groupEnd(&parent, 460)
                << groupEnd(&parent, 460) << row(&parent, 470, 20);
        EXPECT_EQ(Layout::measureWidgets(widgets).height(), c.height) << c.name;
    }
    // Without the trailing row the collapsed groups show.
    struct Tail
    {
        bool outerOpen;
        bool innerOpen;
        int height;
    };
    // The height is the bottom of the lowest visible row: 460 with both groups open, 160 at the
    // inner head when just that is collapsed, and 40 at the outer head when that one is, whatever
    // the inner state. The end markers at 460 add nothing.
    const Tail tails[] = {{true, true, 460}, {true, false, 160}, {false, true, 40}, {false, false, 40}};
    for (const Tail &t : tails) {
        QWidget parent;
        QList<QWidget *> widgets;
        widgets << row(&parent, 0, 20) << groupHead(&parent, 20, 20, t.outerOpen) << row(&parent, 40, 100)
                << groupHead(&parent, 140, 20, t.innerOpen) << row(&parent, 160, 300, 400) << groupEnd(&parent, 460)
                << groupEnd(&parent, 460);
        const QSize size = Layout::measureWidgets(widgets);
        EXPECT_EQ(size.height(), t.height) << t.outerOpen << t.innerOpen;
        // The wide row inside counts for the width only while visible.
        EXPECT_EQ(size.width(), t.outerOpen && t.innerOpen ? 400 : 100);
    }
    // A head that is no check box leaves its group open; top is the
    // smallest position.
    QWidget parent;
    QWidget *head = row(&parent, 10, 10);
    head->setProperty("beginGroup", 1);
    // From the top of the head at 10 to the bottom of the row at 40 makes 30.
    EXPECT_EQ(Layout::measureWidgets({head, row(&parent, 30, 10), groupEnd(&parent, 40)}).height(), 30);
    // No widgets give 0 by 0, not the invalid size a default QSize has.
    EXPECT_EQ(Layout::measureWidgets({}), QSize(0, 0));
}

TEST(CollapsingLayoutTest, ItemsWithoutHeaderBodyOrToggleUseTheirSizeHint)
{
    TestLayout layout(6);
    QWidget noBody;
    new SectionHeader;
    auto *header = new SectionHeader;
    header->setParent(&noBody);
    noBody.setMinimumSize(40, 30);
    // This item has a header but no body, so there is no section to measure and the item's own
    // hint must come back.
    QWidgetItem item(&noBody);
    EXPECT_EQ(layout.calculateSize(&item), item.sizeHint());

    // Header and body are both present here, but the header holds no check box to tell open from
    // collapsed.
    QWidget noToggle;
    (new SectionHeader)->setParent(&noToggle);
    (new SectionBody)->setParent(&noToggle);
    QWidgetItem second(&noToggle);
    EXPECT_EQ(layout.calculateSize(&second), second.sizeHint());

    // A spacer item has no widget, so the calculation must cope with widget() being null.
    QSpacerItem spacer(10, 50);
    EXPECT_EQ(layout.calculateSize(&spacer), QSize(10, 50));
}

class ViewerPanelTest : public ::testing::Test
{
protected:
    // Panels read their size from the settings, so entries left by one test would change the next.
    // They are cleared before and after each test.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    // The object name is the key of the stored size, as in lookPanel/geometry. The minimum of 250
    // by 120 is the size expected when nothing usable is stored.
    static QWidget *client(const char *name)
    {
        auto *widget = new QWidget;
        widget->setObjectName(QLatin1String(name));
        widget->setMinimumSize(250, 120);
        return widget;
    }
};

TEST_F(ViewerPanelTest, TheClientSizeComesFromTheSettings)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        QSize client;
    };
    const Case cases[] = {
        {"nothing stored", QVariant(), QSize(250, 120)},
        {"a rectangle anywhere", QRect(40, 70, 300, 500), QSize(300, 500)},
        {"text of no rectangle", QStringLiteral("wide"), QSize(250, 120)},
        {"an empty rectangle", QRect(0, 0, 0, 0), QSize(250, 120)},
    };
    for (const Case &c : cases) {
        QSettings().clear();
        // A missing key is a case of its own, so a null variant is not written.
        if (!c.stored.isNull())
            QSettings().setValue(QStringLiteral("lookPanel/geometry"), c.stored);
        ViewerPanel panel(client("lookPanel"), ViewerPanel::Right);
        EXPECT_EQ(panel.client()->size(), c.client) << c.name;
        EXPECT_EQ(panel.size(), c.client + QSize(6, 0)) << c.name;
        EXPECT_FALSE(panel.isPanelVisible());
        EXPECT_FALSE(panel.isVisible());
    }
}

TEST_F(ViewerPanelTest, PanelsDockShowAndHideAgainstTheViewerEdges)
{
    QSettings().setValue(QStringLiteral("lightPanel/geometry"), QRect(0, 0, 300, 500));
    ProjectViewer viewer;
    auto *right = new ViewerPanel(client("lightPanel"), ViewerPanel::Right);
    auto *left = new ViewerPanel(client("filterPanel"), ViewerPanel::Left);
    auto *bottom = new ViewerPanel(client("bottom"), ViewerPanel::Bottom);
    // Adding a panel makes it a child of the viewer, which then deletes it, so the test must not.
    viewer.addOverlayWidget(right);
    viewer.addOverlayWidget(left);
    viewer.addOverlayWidget(bottom);
    EXPECT_EQ(right->parentWidget(), &viewer);
    viewer.resize(1000, 600);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    // Hidden panels are parked far away with their size.
    EXPECT_EQ(right->geometry(), QRect(-9306, -10000, 306, 600));
    EXPECT_EQ(left->geometry(), QRect(-10000, -10000, 256, 600));

    QSignalSpy moved(right, &ViewerPanel::geometryChanged);
    right->setPanelVisible(true);
    right->setPanelVisible(true); // a second call does nothing
    EXPECT_TRUE(right->isVisible());
    // 694 is 1000 - 306, flush with the viewer's right edge. Before it was shown, the panel was
    // parked at 694 - 10000 = -9306.
    EXPECT_EQ(right->pos(), QPoint(694, 0));
    EXPECT_GE(moved.count(), 1);
    // The client leaves the strip at the panel's left edge on the right side.
    EXPECT_EQ(right->client()->geometry(), QRect(6, 0, 300, 600));
    EXPECT_EQ(left->client()->geometry().x(), 0);

    viewer.resize(1200, 700);
    // Shown and hidden panels both follow the resize: the right one moves to 1200 - 306 and takes
    // the new height, while the bottom one, still parked, takes the new width.
    EXPECT_EQ(right->geometry(), QRect(894, 0, 306, 700));
    EXPECT_EQ(bottom->geometry(), QRect(-10000, 700 - 120 - 10000, 1200, 120));
    viewer.grab().save(QDir::current().filePath(QStringLiteral("slxui-viewer-panels.png")));

    right->setPanelVisible(false);
    QCoreApplication::processEvents();
    // After hiding, the panel rests just beyond the right edge at x 1200, and not at the parked
    // place it started from.
    EXPECT_EQ(right->pos(), QPoint(1200, 0));
    EXPECT_FALSE(right->isVisible());
    EXPECT_FALSE(right->isPanelVisible());

    bottom->setPanelVisible(true);
    // 580 is the viewer's height less the client's minimum of 120. A bottom panel has no extra
    // strip in its height.
    EXPECT_EQ(bottom->pos().y(), 700 - 120);
}

// A panel widens for rows that do not fit, but never past what its client
// may take: the rest would be a bare strip beside the client.
TEST_F(ViewerPanelTest, APanelWidensForItsRowsOnlyAsFarAsItsClientMayGrow)
{
    struct Case
    {
        const char *name;
        int clientMaximum;
        int rowsWidth;
        int panelWidth;
    };
    // The stored 300 plus 6 is enough for rows 200 wide. Rows of 1200 push the client to its
    // maximum of 500, which gives 506. Without a maximum the panel stops at 800, half of the
    // viewer's 1600.
    const Case cases[] = {
        {"rows that fit", 500, 200, 306},
        {"rows wider than the client may grow", 500, 1200, 506},
        {"rows wider than a client without bound", QWIDGETSIZE_MAX, 1200, 800},
    };
    for (const Case &c : cases) {
        QSettings().setValue(QStringLiteral("filterPanel/geometry"), QRect(0, 0, 300, 500));
        ProjectViewer viewer;
        QWidget *panelClient = client("filterPanel");
        panelClient->setMaximumWidth(c.clientMaximum);
        auto *layout = new QVBoxLayout(panelClient);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        // A scroll area does not pass the minimum width of its content on to the widget around it,
        // so the panel has to look at the rows themselves to learn that they do not fit.
        area->setWidgetResizable(true);
        auto *rows = new QWidget;
        auto *row = new QWidget;
        row->setMinimumWidth(c.rowsWidth);
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->addWidget(row);
        area->setWidget(rows);
        layout->addWidget(area);
        auto *panel = new ViewerPanel(panelClient, ViewerPanel::Right);
        viewer.addOverlayWidget(panel);
        viewer.resize(1600, 600);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        panel->setPanelVisible(true);
        EXPECT_EQ(panel->width(), c.panelWidth) << c.name;
        // Widening must move the left edge, so that the right one stays on the viewer's edge.
        EXPECT_EQ(panel->x() + panel->width(), 1600) << c.name;
        EXPECT_EQ(panel->client()->width(), panel->width() - 6) << c.name;
    }
}

TEST_F(ViewerPanelTest, WheelAndMouseStopAtThePanelAndDropsPassTheViewer)
{
    QWidget window;
    int wheels = 0;
    // Counts the wheel events that panel and viewer let through: Qt hands an ignored wheel event
    // on to the parent widget, and this one is the viewer's parent.
    struct Behind : QWidget
    {
        int *count;
        explicit Behind(int *c)
            : count(c)
        {
        }
        void wheelEvent(QWheelEvent *) override { ++*count; }
    };
    auto *behind = new Behind(&wheels);
    behind->setParent(&window);
    auto *viewer = new ProjectViewer;
    viewer->setParent(behind);
    auto *panel = new ViewerPanel(client("lookPanel"), ViewerPanel::Right);
    viewer->addOverlayWidget(panel);
    viewer->resize(800, 400);
    panel->setPanelVisible(true);
    // One notch of 120 with no pixel delta, sent straight to the panel, so the window need not be
    // shown.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel, &wheel);
    EXPECT_EQ(wheels, 0);
    EXPECT_TRUE(wheel.isAccepted());

    // Without a handler of its own the viewer refuses the drop.
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The accepted flag is cleared beforehand, so finding it set afterwards would mean that the
    // viewer took the event.
    enter.ignore();
    QCoreApplication::sendEvent(viewer, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(viewer, &drop);
    EXPECT_FALSE(drop.isAccepted());
}

} // namespace
