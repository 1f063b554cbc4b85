/*
 * Drives docks, tabs, splitters, floating windows and the layout XML through public calls and
 * synthetic mouse events. Most tests start from DockSetup, which puts one empty dock in the root
 * splitter; page() fills it, and show() has to come before anything that depends on real sizes,
 * visibility or a window handle. Objects that are dropped go through deferred deletion, so tests
 * send the DeferredDelete events themselves before checking that a pointer has become null. The
 * layout tests feed XML through a QBuffer and then inspect the windows that result.
 */
#include "Dock.h"
#include "DockMainWindow.h"
#include "DockPlaceHolder.h"
#include "DockSplitter.h"
#include "DockTabBar.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

using namespace Oberline::UI;

namespace {

// The id serves as both object name and title, so tests can compare pages and tab texts with the
// same string.
class Page : public QLabel
{
public:
    explicit Page(const QString &id)
        : QLabel(id)
    {
        setObjectName(id);
        setWindowTitle(id);
    }
    bool refuseClose = false;

protected:
    // Ignoring the event makes QWidget::close() return false, which is how a page vetoes being
    // closed.
    void closeEvent(QCloseEvent *event) override { refuseClose ? event->ignore() : event->accept(); }
};

struct DockSetup
{
    DockSetup()
    {
        main.setGeometry(40, 40, 800, 500);
        dock = main.createDock();
        main.addWidget(dock);
    }
    // This body runs while `main` is still alive, so objects waiting for deletion are destroyed
    // before the main window goes.
    ~DockSetup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void show()
    {
        main.show();
        // ASSERT_TRUE returns only from this helper. A window that is never exposed marks the test
        // as failed, but the test body carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    // The dock takes the page into its stack. `current` false adds it behind the page that is
    // showing now.
    Page *page(const QString &id, bool current = true)
    {
        auto *p = new Page(id);
        dock->addWidget(p, current, false);
        return p;
    }
    DockMainWindow main;
    // This stays the first dock however often it is split. The layout tests leave it alone after
    // restoreLayout(), which can leave the main window with no docks at all.
    Dock *dock;
};

} // namespace

TEST(Dock, SplittingAloneTurnsTheSplitterAndHalvesTheSize)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    s.show();
    DockSplitter *root = s.main.rootSplitter();
    ASSERT_EQ(root->orientation(), Qt::Vertical);
    // With a single dock in it, the splitter can change direction instead of nesting another one.
    // The false argument places the new dock after the old one, and true places it before.
    Dock *created = s.dock->split(Qt::Horizontal, false);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(root->orientation(), Qt::Horizontal);
    EXPECT_EQ(root->indexOf(created), 1);
    // The new sizes are read only once pending layout events have been handled.
    QApplication::processEvents();
    EXPECT_NEAR(root->sizes().at(0), root->sizes().at(1), 3) << "the old dock's room is halved";

    // The direction now matches the splitter, so the third dock joins the same one: `before` at 0,
    // s.dock at 1 and `created` at 2.
    Dock *before = s.dock->split(Qt::Horizontal, true);
    EXPECT_EQ(root->indexOf(before), 0);
    EXPECT_EQ(root->count(), 3);

    // This dock knows its main window but sits in no splitter, so there is nothing to divide.
    // Being declared after `s`, it is destroyed first.
    Dock loose(&s.main, nullptr);
    EXPECT_EQ(loose.split(Qt::Vertical, false), nullptr) << "not inside a dock splitter";
}

TEST(Dock, PagesTabsAndTitleRules)
{
    DockSetup s;
    s.main.setHideSingleTabs(true);
    Page *a = s.page(QStringLiteral("A"));
    EXPECT_FALSE(s.dock->titleVisible()) << "one page: no title row";
    Page *b = s.page(QStringLiteral("B"), false);
    EXPECT_TRUE(s.dock->titleVisible());
    EXPECT_EQ(s.dock->currentWidget(), a);

    s.dock->addWidget(b, true, false);
    EXPECT_EQ(s.dock->count(), 2) << "already there: only made current";
    EXPECT_EQ(s.dock->currentWidget(), b);
    // Null asks for the previous page rather than for none: A was current before B, so A returns.
    s.dock->setCurrentWidget(nullptr);
    EXPECT_EQ(s.dock->currentWidget(), a) << "back to the tab before the last change";

    // A page named like a placeholder takes the placeholder's place.
    auto *holder = new DockPlaceHolder;
    holder->setObjectName(QStringLiteral("C"));
    // The placeholder goes in front of A and B, so the real page has to take over index 0 and the
    // count must end at 3, not 4.
    s.dock->insertWidget(0, holder);
    ASSERT_EQ(s.dock->widget(0), holder);
    QPointer<DockPlaceHolder> guard(holder);
    auto *c = new Page(QStringLiteral("C"));
    s.dock->addWidget(c, false, false);
    // The replaced placeholder is only queued for deletion, so the guard becomes null once these
    // events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.dock->widget(0), c);
    EXPECT_EQ(s.dock->count(), 3);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(s.dock->tabBar()->tabText(0), QStringLiteral("C"));

    s.dock->setCurrentTab(0);
    // With three tabs, stepping back from 0 gives 2, and stepping forward from 2 gives 0.
    s.dock->prevTab();
    EXPECT_EQ(s.dock->currentTab(), 2) << "wraps before the first tab";
    s.dock->nextTab();
    EXPECT_EQ(s.dock->currentTab(), 0) << "and after the last";
}

TEST(Dock, SoloTabClosesTheOthersUnlessTheyRefuse)
{
    DockSetup s;
    Page *a = s.page(QStringLiteral("A"));
    Page *b = s.page(QStringLiteral("B"), false);
    Page *c = s.page(QStringLiteral("C"), false);
    Page *d = s.page(QStringLiteral("D"), false);
    c->refuseClose = true;
    // The order is A, B, C, D with B current. A and D agree to close and C refuses, which leaves B
    // at 0 and C at 1.
    s.dock->setCurrentWidget(b);
    s.dock->closeInactiveTabs();
    EXPECT_EQ(s.dock->count(), 2);
    EXPECT_EQ(s.dock->widget(0), b);
    EXPECT_EQ(s.dock->widget(1), c);
    EXPECT_EQ(a->parentWidget(), nullptr) << "closed pages are detached, not deleted";
    // A closed page has no parent any more, so nothing else would free these two.
    delete a;
    delete d;
}

TEST(Dock, NarrowDocksHideTheirButtons)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    s.show();
    ASSERT_NE(s.dock->closeTabButton(), nullptr);
    EXPECT_TRUE(s.dock->closeTabButton()->isVisible());
    EXPECT_TRUE(s.dock->floatTabButton()->isVisible());
    s.main.rootSplitter()->setSizes({10});
    // This direct resize sets the width under test, 20 pixels, and the height stays ample at 200.
    s.dock->resize(20, 200);
    EXPECT_FALSE(s.dock->closeTabButton()->isVisible());
    EXPECT_FALSE(s.dock->floatTabButton()->isVisible());

    DockMainWindow closable;
    // Both options are set before createDock(), so the dock is built with them: its own close and
    // menu buttons are never made and their getters return null.
    closable.setTabsAreClosable(true);
    closable.setHasPanelMenu(false);
    Dock *dock = closable.createDock();
    EXPECT_EQ(dock->closeTabButton(), nullptr) << "tabs carry their own close buttons then";
    EXPECT_EQ(dock->menuTabButton(), nullptr);
    EXPECT_TRUE(dock->tabBar()->tabsClosable());
    // This dock was never added to a splitter, so it is deleted by hand while its main window
    // still exists.
    delete dock;
}

TEST(Dock, ClosingTheLastPageOfAFloatingWindowClosesIt)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    s.show();
    // The window destroys itself when its last page closes, and the QPointer is what lets the test
    // observe that.
    QPointer<DockWindow> window = s.main.addNewFloatingDock(new Page(QStringLiteral("Lone")));
    ASSERT_EQ(s.main.floatingWindows().size(), 1);
    // The docks of floating windows come after the docked ones in docks(), so last() is the dock
    // holding "Lone".
    Dock *floatingDock = s.main.docks().last();
    floatingDock->closeActiveTab();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(s.main.floatingWindows().isEmpty());

    // Neither null nor the main window is in the list of floating windows, so both calls must
    // change nothing.
    s.main.removeFloatingDock(nullptr);
    s.main.removeFloatingDock(&s.main);
    EXPECT_TRUE(s.main.floatingWindows().isEmpty());
}

TEST(Dock, ControlPressFloatsAndSidewaysDragReorders)
{
    DockSetup s;
    s.page(QStringLiteral("First"));
    s.page(QStringLiteral("Second"), false);
    s.page(QStringLiteral("Third"), false);
    s.show();
    // Events go to the native window rather than to the tab bar, so Qt finds the receiving widget
    // itself. Every position therefore has to be in main window coordinates.
    QWindow *window = s.main.windowHandle();
    DockTabBar *bar = s.dock->tabBar();

    // Drag the first tab right past the second one.
    const QPoint first = bar->mapTo(&s.main, bar->tabRect(0).center());
    // The drag covers the width of the second tab plus 4 pixels, in small steps like a hand
    // movement. A 60 pixel tab gives moves at 4, 8 and so on up to 64, with the release at 64.
    const int step = bar->tabRect(1).width();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, first);
    for (int dx = 4; dx <= step + 4; dx += 4)
        QTest::mouseMove(window, first + QPoint(dx, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, first + QPoint(step + 4, 0));
    // Page, tab text and current page must all follow the move; checking one alone would miss a
    // bar and a stack that have drifted apart.
    EXPECT_EQ(s.dock->widget(0)->objectName(), QStringLiteral("Second"));
    EXPECT_EQ(s.dock->widget(1)->objectName(), QStringLiteral("First"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("First"));
    EXPECT_EQ(s.dock->currentWidget()->objectName(), QStringLiteral("First"));

    // Control floats the current page at once.
    const QPoint third = bar->mapTo(&s.main, bar->tabRect(2).center());
    // The reorder swapped only the first two tabs, so "Third" is still at index 2. Press and
    // release share one point, so no drag takes part in the floating.
    QTest::mousePress(window, Qt::LeftButton, Qt::ControlModifier, third);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::ControlModifier, third);
    EXPECT_EQ(s.dock->count(), 2);
    ASSERT_EQ(s.main.floatingWindows().size(), 1);
    EXPECT_EQ(s.main.docks().last()->currentWidget()->objectName(), QStringLiteral("Third"));
}

TEST(Dock, DroppingAtAnEdgeSplitsWhenAsked)
{
    DockSetup s;
    s.main.setSplitPanelsByDragging(true);
    s.page(QStringLiteral("Target"));
    // The source lies below the target. Its second page keeps it from becoming empty when "Moved"
    // leaves, so `source` can still be compared after the drop.
    Dock *source = s.dock->split(Qt::Vertical, false);
    source->addWidget(new Page(QStringLiteral("Moved")), true, false);
    source->addWidget(new Page(QStringLiteral("Stays")), false, false);
    s.show();
    QWindow *window = s.main.windowHandle();
    DockTabBar *bar = source->tabBar();
    const QPoint tab = bar->mapTo(&s.main, bar->tabRect(0).center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, tab);
    // The first move goes sideways within the tab row. The second goes 60 pixels down, out of the
    // row, and tears the page off.
    QTest::mouseMove(window, tab + QPoint(15, 0));
    QTest::mouseMove(window, tab + QPoint(15, 60));
    ASSERT_NE(DockTabBar::draggedPage(), nullptr);
    // 10 pixels inside the target's left edge, halfway down its pages.
    QStackedWidget *stack = s.dock->stack();
    const QPoint edge = stack->mapTo(&s.main, QPoint(10, stack->height() / 2));
    QTest::mouseMove(window, edge);
    EXPECT_TRUE(s.dock->isHovered());
    // The release acts on the edge that the last move hovered over, and it must also clear the
    // target's hover state.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, edge);
    QApplication::processEvents();
    QWidget *moved = s.main.findChild<QWidget *>(QStringLiteral("Moved"));
    ASSERT_NE(moved, nullptr);
    // The drop creates its own dock, so the test reaches it through the page and then rules out
    // both docks it already knew.
    Dock *destination = Dock::dockForWidget(moved);
    ASSERT_NE(destination, nullptr);
    EXPECT_NE(destination, s.dock);
    EXPECT_NE(destination, source);
    EXPECT_LT(destination->mapToGlobal(QPoint(0, 0)).x(), s.dock->mapToGlobal(QPoint(0, 0)).x())
        << "the new dock sits left of the target";
    EXPECT_FALSE(s.dock->isHovered());
}

TEST(Dock, LookupsByNameAndPaneId)
{
    DockSetup s;
    s.page(QStringLiteral("tools.brush"));
    // paneIDs() is filled by hand because the lookups go by these ids.
    s.dock->paneIDs() << QStringLiteral("tools.brush");
    Dock *other = s.dock->split(Qt::Horizontal, false);
    other->addWidget(new Page(QStringLiteral("view.main")), true, false);
    other->paneIDs() << QStringLiteral("view.main");
    EXPECT_EQ(s.main.findDockByName(QStringLiteral("view.main"), true, false), other);
    // An exact lookup needs the whole id, so sharing the "tools." part with "tools.brush" is not
    // enough.
    EXPECT_EQ(s.main.findDockByName(QStringLiteral("tools.eraser"), true, false), nullptr);
    EXPECT_EQ(s.main.findDockByName(QStringLiteral("tools.eraser"), false, true), s.dock)
        << "inexact: the first dock whose pane id begins with the prefix";
    // An inexact lookup compares the part up to the dot: "view.side" becomes "view." and matches
    // "view.main". A name without a dot has no such part and finds nothing.
    EXPECT_EQ(s.main.findDockByName(QStringLiteral("view.side"), false, false), other);
    EXPECT_EQ(s.main.findDockByName(QStringLiteral("nodot"), false, true), nullptr);
    EXPECT_EQ(s.main.getDocksWithPrefix(QStringLiteral("view.")), QList<Dock *>({other}));
    EXPECT_EQ(s.main.findDockWithPaneID(QStringLiteral("tools."), false), s.dock);
}

TEST(DockLayout, WindowsAreFittedToTheScreensThereAre)
{
    // Positions are worked out from the available area, so the cases hold at whatever size the
    // test screen has.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The last row relies on screen 3 being absent, and a second monitor could also change where
    // windows are moved.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    struct Case
    {
        const char *name;
        QRect saved;
        int screen;
        bool fullscreen;
        QRect expected;
    };
    // QRect::right() is left + width - 1. If the area runs from 0 to 999, a 300 wide window must
    // start at 999 - 299 = 700 to end at 999. The missing screen row expects two thirds of the
    // area, centred: 1200 by 900 at the origin gives 800 by 600 at (200, 150).
    const Case cases[] = {
        {"wholly outside: moved in", QRect(area.right() + 500, area.bottom() + 400, 300, 200), 0, false,
         QRect(area.right() - 299, area.bottom() - 199, 300, 200)},
        {"above the area: moved down", QRect(100, area.top() - 50, 300, 200), 0, false,
         QRect(100, area.top(), 300, 200)},
        {"wider and taller than the only screen", QRect(0, 0, area.width() + 400, area.height() + 300), 0, false,
         QRect(0, 0, area.width(), area.height())},
        {"a screen that is gone, saved full screen", QRect(10, 10, 300, 200), 3, true,
         QRect(area.left() + area.width() / 6, area.top() + area.height() / 6, 2 * area.width() / 3,
               2 * area.height() / 3)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        DockMainWindow main;
        // The first window element describes the main window and the second a floating one. The
        // sixth marker takes either a whole attribute or nothing, so the other rows have no
        // fullscreen attribute at all.
        const QByteArray document
            = QStringLiteral("<layout version=\"1.0\"><window x=\"0\" y=\"0\" w=\"500\" h=\"400\" "
                             "screen=\"0\"/><window x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\" "
                             "screen=\"%5\"%6/></layout>")
                  .arg(row.saved.x())
                  .arg(row.saved.y())
                  .arg(row.saved.width())
                  .arg(row.saved.height())
                  .arg(row.screen)
                  .arg(row.fullscreen ? QStringLiteral(" fullscreen=\"1\"") : QString())
                  .toUtf8();
        QBuffer buffer;
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(main.restoreLayout(&buffer, false));
        // The second window element holds no dock, yet it still produces a floating window, which
        // is all this test needs.
        ASSERT_EQ(main.floatingWindows().size(), 1);
        DockWindow *window = main.floatingWindows().first();
        // The saved rectangle is compared with the frame, not with the client area inside it.
        EXPECT_EQ(window->frameGeometry().topLeft(), row.expected.topLeft());
        EXPECT_EQ(window->frameGeometry().size(), row.expected.size());
        EXPECT_FALSE(window->isFullScreen()) << "the saved screen no longer exists";
    }
}

TEST(DockLayout, ASplitterHoldingOnlyASplitterIsWrittenAsThatOne)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    // root (vertical) -> one nested horizontal splitter holding two docks.
    auto *nested = new DockSplitter(Qt::Horizontal);
    s.main.rootSplitter()->addWidget(nested);
    // Adding the dock here takes it out of the root splitter, which is then left holding `nested`
    // alone.
    nested->addWidget(s.dock);
    Dock *second = s.main.createDock();
    second->addWidget(new Page(QStringLiteral("B")), true, false);
    nested->addWidget(second);
    s.show();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    s.main.saveLayout(&buffer, nullptr);
    const QString text = QString::fromUtf8(buffer.data());
    // Only the splitter with two children is written; a splitter whose sole child is a splitter
    // adds no level of its own. Orientation 1 is Qt::Horizontal.
    EXPECT_EQ(text.count(QStringLiteral("<splitter")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("orientation=\"1\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<page id=\"B\"/>")));

    // Saving leaves the position at the end of the buffer, so it has to be rewound before reading.
    buffer.seek(0);
    ASSERT_TRUE(s.main.restoreLayout(&buffer, false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.main.rootSplitter()->orientation(), Qt::Horizontal) << "one level less";
    EXPECT_EQ(s.main.rootSplitter()->count(), 2);
    // This main window does not override page creation, so both ids come back as placeholders
    // instead of Page objects.
    EXPECT_EQ(s.main.placeHolders().size(), 2) << "the default factory makes placeholders";
}

TEST(DockLayout, AnEmptyLayoutLeavesAnEmptyMainWindow)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    s.show();
    QBuffer buffer;
    // setData() has no effect on an open QBuffer, so the data goes in first.
    buffer.setData("<layout version=\"1.0\"/>");
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(s.main.restoreLayout(&buffer, false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A layout without windows is valid: the old docks go, but the root splitter must exist and
    // the window must stay on screen.
    EXPECT_TRUE(s.main.docks().isEmpty());
    EXPECT_NE(s.main.rootSplitter(), nullptr);
    EXPECT_TRUE(s.main.isVisible());
}

TEST(Dock, HiddenTitleRowComesBackWhileTheMouseRests)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    s.show();
    s.dock->setTitleVisible(false);
    DockTitleBar *strip = s.dock->titleBar();
    // A strip of 3 pixels stays in place of the row, so the mouse still has something to enter.
    EXPECT_EQ(strip->height(), 3);
    EXPECT_FALSE(s.dock->tabBar()->isVisible());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(strip, &enter);
    EXPECT_FALSE(s.dock->titleVisible()) << "not before 200 ms";
    // The macro keeps events running for up to two seconds, which lets the hover timer fire.
    QTRY_VERIFY_WITH_TIMEOUT(s.dock->titleVisible(), 2000);
    EXPECT_TRUE(strip->shownByHover);
    EXPECT_TRUE(s.dock->tabBar()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(strip, &leave);
    // Leaving needs no wait: the row hides while the event is being handled, and the hover flag is
    // reset with it.
    EXPECT_FALSE(s.dock->titleVisible());
    EXPECT_FALSE(strip->shownByHover);
}

TEST(Dock, ExpandingGivesTheDockItsWindow)
{
    DockSetup s;
    s.page(QStringLiteral("A"));
    Dock *right = s.dock->split(Qt::Horizontal, false);
    right->addWidget(new Page(QStringLiteral("B")), true, false);
    Dock *below = right->split(Qt::Vertical, false);
    below->addWidget(new Page(QStringLiteral("C")), true, false);
    s.show();
    QApplication::processEvents();
    // The tree is A beside a nested splitter that holds B above C.
    const QList<int> rootBefore = s.main.rootSplitter()->sizes();
    below->setExpanded(true);
    EXPECT_TRUE(below->isExpanded());
    // C sits in the nested splitter, so expanding it must also collapse A one level up.
    // realSizes() keeps the sizes from before, and they come back when the expansion ends.
    EXPECT_EQ(s.main.rootSplitter()->sizes().at(0), 0);
    EXPECT_EQ(s.main.rootSplitter()->realSizes(), rootBefore);
    below->setExpanded(false);
    EXPECT_EQ(s.main.rootSplitter()->sizes(), rootBefore);
    // Transposing turns the splitter that directly holds the dock, here the root.
    s.dock->transposeDock();
    EXPECT_EQ(s.main.rootSplitter()->orientation(), Qt::Vertical);
}

TEST(Dock, DestroyingTheMainWindowReportsItsPagesAndKeepsTheirOwn)
{
    // The window is on the heap because the test destroys it halfway through.
    auto *main = new DockMainWindow;
    Dock *dock = main->createDock();
    main->addWidget(dock);
    QPointer<Page> kept = new Page(QStringLiteral("Kept"));
    QPointer<Page> owned = new Page(QStringLiteral("Owned"));
    owned->setAttribute(Qt::WA_DeleteOnClose);
    dock->addWidget(kept, true, false);
    dock->addWidget(owned, false, false);
    QPointer<Page> floatingPage = new Page(QStringLiteral("Floating"));
    main->addNewFloatingDock(floatingPage);
    QStringList removed;
    QObject context;
    // The signal is connected after the pages are in place, so the list holds only what the
    // destruction reports. `removed` is declared before `context` and so outlives the connection
    // that refers to it.
    QObject::connect(main, &DockMainWindow::widgetRemoved, &context,
                     [&removed](Dock *, QWidget *page) { removed << page->objectName(); });
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Sorting keeps the check independent of the order in which docks are torn down.
    removed.sort();
    EXPECT_EQ(removed, QStringList({QStringLiteral("Floating"), QStringLiteral("Kept"), QStringLiteral("Owned")}));
    ASSERT_FALSE(kept.isNull()) << "pages outlive their dock";
    EXPECT_EQ(kept->parentWidget(), nullptr);
    EXPECT_TRUE(owned.isNull()) << "unless they asked to be deleted with it";
    // The two pages without WA_DeleteOnClose have no owner now, so the test frees them.
    delete kept.data();
    delete floatingPage.data();
}
