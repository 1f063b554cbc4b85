/*
 * Runs the docking code on one fixed arrangement: DockFixture shows a main window with three
 * docked panes and one floating window before each test. TestMainWindow builds real pages from
 * their ids, so a saved layout can be restored and compared by page name. snapshot() reduces the
 * arrangement to names and counts, which the layout tests compare before and after a restore.
 * Other tests walk the focus, drag tabs with synthetic mouse events and close pages that may
 * refuse. Deferred deletions are flushed by hand before a test looks for what has gone.
 */
#include "Dock.h"
#include "DockMainWindow.h"
#include "DockSplitter.h"
#include "DockTabBar.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Oberline::UI;

namespace {

// A page that can refuse to close.
class Page : public QLabel
{
public:
    explicit Page(const QString &id)
        : QLabel(id)
    {
        setObjectName(id);
        setWindowTitle(id);
        setAlignment(Qt::AlignCenter);
        setMinimumSize(40, 30);
    }
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

// Builds real pages from their ids; "Bogus" is a name it does not know.
class TestMainWindow : public DockMainWindow
{
public:
    // Returns a new page with no parent for the caller to place. Null means that the id is
    // unknown, and the restore then leaves that page out.
    QWidget *createPage(QString &id) override
    {
        if (id == QLatin1String("Bogus"))
            return nullptr;
        return new Page(id);
    }
};

// Covers which pages sit in which dock, their order, the current page of each dock and the number
// of floating windows. Sizes, splitters and window positions are left out, so equal snapshots do
// not prove that those match.
struct Snapshot
{
    QList<QStringList> pages;
    QStringList current;
    int floating = 0;
    bool operator==(const Snapshot &other) const
    {
        return pages == other.pages && current == other.current && floating == other.floating;
    }
    bool operator!=(const Snapshot &other) const { return !(*this == other); }
};

Snapshot snapshot(const DockMainWindow &main)
{
    Snapshot s;
    // docks() includes the docks of floating windows, so their pages are compared too.
    for (Dock *dock : main.docks()) {
        QStringList names;
        for (int i = 0; i < dock->count(); ++i)
            names << dock->widget(i)->objectName();
        s.pages << names;
        // An empty dock has no current widget. The empty string keeps `current` the same length as
        // `pages`.
        s.current << (dock->currentWidget() ? dock->currentWidget()->objectName() : QString());
    }
    s.floating = main.floatingWindows().size();
    return s;
}

// Answers the warning that a failed restore shows; `shown` gets its text.
void answerMessageBox(QString *shown)
{
    // Has to be called before the restore: the warning blocks there in its own event loop, and the
    // queued timer fires inside that loop and accepts it. `shown` must live until then, and it
    // stays empty if no message box is up.
    QTimer::singleShot(0, [shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *shown = box->text();
            box->accept();
        }
    });
}

class DockFixture : public ::testing::Test
{
protected:
    // Gives Layers and History on the left, Properties at the upper right and Swatches and Console
    // at the lower right. Navigator floats and is last in docks(), at index 3.
    void SetUp() override
    {
        main = new TestMainWindow;
        main->setWindowTitle(QStringLiteral("Docks"));
        main->setGeometry(60, 60, 900, 560);
        left = main->createDock();
        main->addWidget(left);
        left->addWidget(new Page(QStringLiteral("Layers")), true, false);
        left->addWidget(new Page(QStringLiteral("History")), false, false);
        right = left->split(Qt::Horizontal, false);
        right->addWidget(new Page(QStringLiteral("Properties")), true, false);
        lower = right->split(Qt::Vertical, false);
        lower->addWidget(new Page(QStringLiteral("Swatches")), true, false);
        lower->addWidget(new Page(QStringLiteral("Console")), false, false);
        floatingWindow = main->addNewFloatingDock(new Page(QStringLiteral("Navigator")));
        // The main window spans 60 to 959 horizontally and this one starts at 1000, so the two
        // client areas do not overlap and a screen point belongs to one of them.
        floatingWindow->setGeometry(1000, 120, 240, 200);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(floatingWindow));
    }
    void TearDown() override
    {
        // Tests may have closed docks or windows already, so only `main` is used here; the other
        // pointers can be stale.
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestMainWindow *main = nullptr;
    Dock *left = nullptr;
    Dock *right = nullptr;
    Dock *lower = nullptr;
    DockWindow *floatingWindow = nullptr;
};

} // namespace

TEST_F(DockFixture, ThreeDockedPanelsAndOneFloating)
{
    ASSERT_EQ(main->docks().size(), 4);
    EXPECT_EQ(main->docks().at(0), left);
    EXPECT_EQ(main->floatingWindows(), QList<DockWindow *>({floatingWindow}));
    auto *root = main->rootSplitter();
    EXPECT_EQ(root->orientation(), Qt::Horizontal);
    ASSERT_EQ(root->count(), 2);
    // The cast gives null if the second child is a plain dock, which would mean that the vertical
    // split had not nested.
    auto *nested = dynamic_cast<DockSplitter *>(root->widget(1));
    ASSERT_NE(nested, nullptr) << "splitting across a shared splitter nests a new one";
    EXPECT_EQ(nested->orientation(), Qt::Vertical);
    EXPECT_EQ(left->currentWidget()->objectName(), QStringLiteral("Layers"));
    EXPECT_EQ(Dock::dockForWidget(left->widget(1)), left);
    EXPECT_EQ(main->findDockAt(right->mapToGlobal(QPoint(20, 40))), right);
    // The lookup takes screen coordinates and also finds docks inside floating windows.
    EXPECT_EQ(main->findDockAt(floatingWindow->mapToGlobal(QPoint(30, 60))), main->docks().at(3));

    CoreUITest::saveScreenshot(main, QStringLiteral("DockMainWindow"));
    CoreUITest::saveScreenshot(floatingWindow, QStringLiteral("DockFloatingWindow"));
    // Both windows as they stand on the screen.
    const QRect both = main->frameGeometry().united(floatingWindow->frameGeometry());
    // Grabbing window 0 captures the screen itself, so the picture has real frames and whatever
    // lies between the two windows.
    const QPixmap screen
        = QGuiApplication::primaryScreen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
    EXPECT_TRUE(screen.save(QStringLiteral(HUELOOM_SCREENSHOT_DIR) + QStringLiteral("/DockScreen.png")));
}

TEST_F(DockFixture, SavedLayoutRestoresPanelsTabsSizesAndWindows)
{
    right->setCurrentWidget(right->widget(0));
    // Console is not the tab that SetUp made current, so a restore that just picks the first tab
    // would fail.
    lower->setCurrentTab(1);
    main->rootSplitter()->setSizes({300, 600});
    QApplication::processEvents();
    const QList<int> rootSizes = main->rootSplitter()->realSizes();
    const Snapshot before = snapshot(*main);
    const QRect floatingGeometry = floatingWindow->geometry();

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // The second argument names the page to be recorded as focused, and getFocusPage() must return
    // its id after the restore.
    main->saveLayout(&buffer, lower->currentWidget());
    EXPECT_TRUE(main->isInLayout(QStringLiteral("Console")));
    EXPECT_FALSE(main->isInLayout(QStringLiteral("Nowhere")));

    // Change everything, then restore.
    lower->close();
    // From here on `lower` and `floatingWindow` are stale. The restored window is fetched from the
    // main window again.
    floatingWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a real change here, the comparisons after the restore would pass even if it did
    // nothing.
    ASSERT_NE(snapshot(*main), before);

    buffer.seek(0);
    EXPECT_TRUE(DockMainWindow::IsLayoutValid(&buffer));
    // The validity check has read the buffer, so it is rewound once more for the restore.
    buffer.seek(0);
    ASSERT_TRUE(main->restoreLayout(&buffer, false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(snapshot(*main).pages, before.pages);
    EXPECT_EQ(snapshot(*main).current, before.current);
    EXPECT_EQ(snapshot(*main).floating, 1);
    EXPECT_EQ(main->getFocusPage(), QStringLiteral("Console"));
    const QList<int> restored = main->rootSplitter()->realSizes();
    ASSERT_EQ(restored.size(), 2);
    EXPECT_NEAR(restored[0], rootSizes[0], 2);
    EXPECT_NEAR(restored[1], rootSizes[1], 2);
    ASSERT_EQ(main->floatingWindows().size(), 1);
    DockWindow *window = main->floatingWindows().first();
    EXPECT_TRUE(window->isVisible());
    // Window managers may shift or resize a framed window a little, so these limits are far wider
    // than the 2 pixels allowed for the splitter.
    EXPECT_NEAR(window->x(), floatingGeometry.x(), 30);
    EXPECT_NEAR(window->width(), floatingGeometry.width(), 30);
    CoreUITest::saveScreenshot(main, QStringLiteral("DockMainWindowRestored"));
}

TEST_F(DockFixture, BadLayoutFilesKeepTheCurrentLayout)
{
    QString nested;
    // The 300 levels are closed again properly, so depth is the only thing wrong with this
    // document: it passes the limit of 256 named in the expected message.
    for (int i = 0; i < 300; ++i)
        nested += QStringLiteral("<splitter orientation=\"1\">");
    for (int i = 0; i < 300; ++i)
        nested += QStringLiteral("</splitter>");
    QBuffer good;
    good.open(QIODevice::ReadWrite);
    main->saveLayout(&good, nullptr);
    // Half of a valid document serves as the truncated case: it starts correctly and ends in the
    // middle.
    const QByteArray saved = good.data();

    struct Case
    {
        const char *name;
        QByteArray document;
        const char *mentions;
    };
    const Case cases[] = {
        {"other version", "<layout version=\"2.0\"/>", "The file is not a Oberline panel layout version 1.0 file."},
        {"other root", "<panels/>", "The file is not a Oberline panel layout version 1.0 file."},
        {"truncated", saved.left(saved.size() / 2), "Parse error at line"},
        {"not XML", "layout? no.", "Parse error at line"},
        {"nested too deep",
         ("<layout version=\"1.0\"><window x=\"0\" y=\"0\" w=\"400\" h=\"300\" screen=\"0\">" + nested
          + "</window></layout>")
             .toUtf8(),
         "nested more than 256"},
    };
    const Snapshot before = snapshot(*main);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QBuffer buffer;
        buffer.setData(row.document);
        buffer.open(QIODevice::ReadOnly);
        QString shown;
        // Queued first, because the warning would otherwise wait for a click that never comes.
        answerMessageBox(&shown);
        EXPECT_FALSE(main->restoreLayout(&buffer, false));
        EXPECT_EQ(shown, main->lastLayoutError()) << "the warning shows the error";
        EXPECT_TRUE(main->lastLayoutError().contains(QLatin1String(row.mentions)))
            << main->lastLayoutError().toStdString();
        // Version and depth errors carry the line prefix too, not just XML syntax errors.
        EXPECT_TRUE(main->lastLayoutError().startsWith(QLatin1String("Parse error at line ")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(snapshot(*main), before);
        // The original pointer is still used here, so a failed restore must keep the very same
        // window and not rebuild an equal one.
        EXPECT_TRUE(floatingWindow->isVisible());
    }
    QBuffer wrongVersion;
    wrongVersion.setData("<layout version=\"2.0\"/>");
    wrongVersion.open(QIODevice::ReadOnly);
    EXPECT_FALSE(DockMainWindow::IsLayoutValid(&wrongVersion));
    QBuffer empty;
    empty.setData("<layout version=\"1.0\"/>");
    empty.open(QIODevice::ReadOnly);
    // A layout element with the right version is valid even when it is empty.
    EXPECT_TRUE(DockMainWindow::IsLayoutValid(&empty));
}

TEST_F(DockFixture, UnknownPagesAreDroppedAndOddAttributesCountAsZero)
{
    // "abc" must not stop the restore. createPage() returns null for Bogus, and the extra and
    // unknown elements are skipped together with their contents, so Hidden never becomes a page.
    // One dock holding Known remains.
    const QByteArray document = "<layout version=\"1.0\">"
                                "<window x=\"abc\" y=\"40\" w=\"700\" h=\"400\" screen=\"7\" fullscreen=\"1\">"
                                "<splitter orientation=\"1\"><split size=\"200\"/>"
                                "<dock id=\"d\" activePageId=\"Known\"><page id=\"Bogus\"/><page id=\"Known\"/>"
                                "<extra><page id=\"Hidden\"/></extra></dock>"
                                "<unknown/></splitter></window></layout>";
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(main->restoreLayout(&buffer, false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->docks().size(), 1);
    Dock *dock = main->docks().first();
    EXPECT_EQ(dock->count(), 1);
    EXPECT_EQ(dock->widget(0)->objectName(), QStringLiteral("Known"));
    // The pane ids list only the page that was created, so the dropped id leaves no trace.
    EXPECT_EQ(dock->paneIDs(), QStringList({QStringLiteral("Known")}));
    // The document describes a single window, so the floating one from SetUp must be gone.
    EXPECT_TRUE(main->floatingWindows().isEmpty());
    EXPECT_FALSE(main->isFullScreen()) << "screen 7 does not exist here";
}

TEST_F(DockFixture, FocusActionsAndTheirShortcuts)
{
    struct Case
    {
        std::function<QAction *(DockMainWindow *)> make;
        const char *id;
        const char *shortcut;
        const char *text;
    };
    const Case cases[] = {
        {[](DockMainWindow *w) { return w->nextDockAction(); }, "oberline.application.focusNextPane", "Ctrl+Alt+`",
         "Next Pane"},
        {[](DockMainWindow *w) { return w->prevDockAction(); }, "oberline.application.focusPreviousPane",
         "Ctrl+Shift+Alt+`", "Previous Pane"},
        {[](DockMainWindow *w) { return w->nextTabAction(); }, "oberline.application.focusNextTab", "Ctrl+Shift+]",
         "Next Tab"},
        {[](DockMainWindow *w) { return w->prevTabAction(); }, "oberline.application.focusPreviousTab", "Ctrl+Shift+[",
         "Previous Tab"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.id);
        // Each call makes a new action owned by the main window. Both carry the same object name,
        // so callers cannot tell them apart by it.
        QAction *first = row.make(main);
        QAction *second = row.make(main);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->objectName(), QLatin1String(row.id));
        EXPECT_EQ(second->objectName(), QLatin1String(row.id));
        EXPECT_EQ(first->shortcut(), QKeySequence(QLatin1String(row.shortcut)));
        EXPECT_EQ(first->text(), QLatin1String(row.text));
        EXPECT_EQ(first->parent(), main);
    }

    // Focus moves between the panes of the main window.
    floatingWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the floating window gone the cycle is left, right, lower, which the focus steps that
    // follow count on.
    ASSERT_EQ(main->docks(), QList<Dock *>({left, right, lower}));
    // Keyboard focus needs an active window, so the focus checks depend on this wait.
    ASSERT_TRUE(CoreUITest::showAndWait(main, true));
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // With no active dock there is no starting point, so neither call may pick a pane by itself.
    main->nextDock();
    main->nextTab();
    EXPECT_EQ(main->activeDock(), nullptr) << "no focus in any dock: nothing happens";
    lower->setFocus();
    QTRY_COMPARE(main->activeDock(), lower);
    main->nextDockAction()->trigger();
    // The lower pane is last of the three, so the step from index 2 lands on 0, and the step back
    // returns to 2.
    EXPECT_EQ(main->activeDock(), left) << "wraps round to the first pane";
    main->prevDock();
    EXPECT_EQ(main->activeDock(), lower);
    // "Next Tab" on the last tab goes on to the next pane's first tab, and back.
    left->setCurrentTab(1);
    left->setFocus();
    // The left pane has two tabs and index 1 is its last, so the step has to cross into the next
    // pane.
    main->nextTab();
    EXPECT_EQ(main->activeDock(), right);
    EXPECT_EQ(right->currentTab(), 0);
    // The right pane has a single tab, so going back leaves it at once and enters the left pane at
    // its last tab instead of its first.
    main->prevTab();
    EXPECT_EQ(main->activeDock(), left);
    EXPECT_EQ(left->currentTab(), 1) << "the previous pane's last tab";
    main->nextTab();
    EXPECT_EQ(main->activeDock(), right);
}

TEST_F(DockFixture, DraggingATabOutFloatsItAndDroppingItBackDocksIt)
{
    QWindow *mainWindow = main->windowHandle();
    DockTabBar *bar = right->tabBar();
    const QPoint tab = bar->mapTo(main, bar->tabRect(0).center());
    const int before = main->floatingWindows().size();

    QTest::mousePress(mainWindow, Qt::LeftButton, Qt::NoModifier, tab);
    QTest::mouseMove(mainWindow, tab + QPoint(20, 0));
    QTest::mouseMove(mainWindow, tab + QPoint(20, 80)); // out of the title row: torn off
    QWidget *page = DockTabBar::draggedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("Properties"));
    // During the drag the page is a translucent window of its own, already out of the dock it came
    // from.
    EXPECT_TRUE(page->isWindow());
    EXPECT_NEAR(page->windowOpacity(), 0.75, 0.01);
    EXPECT_EQ(right->count(), 0);
    // The main window is 900 by 560 at (60, 60), so this point is (1050, 540) inside it and (1110,
    // 600) on the screen. Navigator covers 120 to 319 vertically, so the drop misses it as well.
    const QPoint outside(main->width() + 150, main->height() - 20); // over no dock
    QTest::mouseMove(mainWindow, outside);
    QTest::mouseRelease(mainWindow, Qt::LeftButton, Qt::NoModifier, outside);
    QApplication::processEvents();
    ASSERT_EQ(main->floatingWindows().size(), before + 1);
    DockWindow *floated = main->floatingWindows().last();
    Dock *floatedDock = Dock::dockForWidget(page);
    ASSERT_NE(floatedDock, nullptr);
    EXPECT_EQ(floatedDock->dockWindow(), floated);
    // The drop must undo the translucency, or the docked page would keep it.
    EXPECT_DOUBLE_EQ(page->windowOpacity(), 1.0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floated));
    CoreUITest::saveScreenshot(floated, QStringLiteral("DockTornOff"));

    // Back onto the left dock of the main window.
    QPointer<DockWindow> guard(floated);
    // The events now go to the floating window, so the tab position is mapped into that window.
    QWindow *floatedWindow = floated->windowHandle();
    DockTabBar *floatedBar = floatedDock->tabBar();
    const QPoint floatedTab = floatedBar->mapTo(floated, floatedBar->tabRect(0).center());
    QTest::mousePress(floatedWindow, Qt::LeftButton, Qt::NoModifier, floatedTab);
    QTest::mouseMove(floatedWindow, floatedTab + QPoint(20, 0));
    QTest::mouseMove(floatedWindow, floatedTab + QPoint(20, 80));
    ASSERT_EQ(DockTabBar::draggedPage(), page);
    // The window that took the press keeps receiving the drag, so the centre of the left dock is
    // converted to its coordinates, which may be negative or beyond its edge.
    const QPoint overLeft = floated->mapFromGlobal(left->mapToGlobal(QPoint(left->width() / 2, left->height() / 2)));
    QTest::mouseMove(floatedWindow, overLeft);
    QTest::mouseRelease(floatedWindow, Qt::LeftButton, Qt::NoModifier, overLeft);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(Dock::dockForWidget(page), left);
    EXPECT_EQ(left->currentWidget(), page);
    // Layers and History were already there, and Properties makes three.
    EXPECT_EQ(left->count(), 3);
    EXPECT_TRUE(guard.isNull()) << "the emptied floating window closed";
    EXPECT_EQ(main->floatingWindows().size(), before);
    EXPECT_EQ(DockTabBar::draggedPage(), nullptr);
}

TEST_F(DockFixture, ClosesArePageVetoable)
{
    // Index 3 is the dock in the floating window. The static cast is valid because the fixture
    // adds nothing but Page objects.
    auto *stubborn = static_cast<Page *>(main->docks().at(3)->widget(0));
    stubborn->refuseClose = true;
    QPointer<DockWindow> window(floatingWindow);
    // The refusal has to travel from the page up to the window's close(), and the window and its
    // dock must stay intact.
    EXPECT_FALSE(floatingWindow->close()) << "the page said no";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Dock::dockForWidget(stubborn)->dockWindow(), floatingWindow);

    auto *history = static_cast<Page *>(left->widget(1));
    history->refuseClose = true;
    // Closing a dock is not all or nothing: Layers agrees and goes, History refuses and stays, and
    // the call still returns false.
    EXPECT_FALSE(left->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->docks().at(0), left);
    EXPECT_EQ(left->count(), 1) << "the page that agreed left";

    stubborn->refuseClose = false;
    // Once the page agrees, the same window closes, so the earlier refusal has left nothing behind
    // that blocks it.
    EXPECT_TRUE(floatingWindow->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(main->floatingWindows().isEmpty());
}

TEST_F(DockFixture, DumpedLayoutGoesToAPrivateFolder)
{
    // Test mode redirects the standard locations away from the user's real data. It must be on
    // before the path is worked out, so that the test and dumpLayout() arrive at the same folder.
    QStandardPaths::setTestModeEnabled(true);
    const QString expected
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/layout.xml");
    // A file left by an earlier run would make the open succeed without a new dump.
    QFile::remove(expected);
    left->dumpLayout();
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << expected.toStdString();
    EXPECT_TRUE(DockMainWindow::IsLayoutValid(&file));
    file.close();
    // A folder that does not exist makes the dump return false.
    EXPECT_FALSE(left->dumpLayoutTo(QStringLiteral("/no/such/folder/layout.xml")));
    QFile::remove(expected);
    // The switch applies to the whole process, so it is turned off for the tests that follow.
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(DockFixture, SplitterExpandAndSelfRemoval)
{
    auto *nested = dynamic_cast<DockSplitter *>(main->rootSplitter()->widget(1));
    ASSERT_NE(nested, nullptr);
    // The third dock gives the pane at index 1 a neighbour on both sides, so both have to
    // collapse.
    auto *extra = new Dock(main, nullptr);
    nested->addWidget(extra);
    QApplication::processEvents();
    const QList<int> before = nested->sizes();
    nested->expand(1);
    EXPECT_EQ(nested->sizes().at(0), 0);
    EXPECT_EQ(nested->sizes().at(2), 0);
    // While a pane is expanded, sizes() shows the collapsed state and realSizes() still gives the
    // sizes from before. Passing -1 ends the expansion, and the two agree again.
    EXPECT_EQ(nested->realSizes(), before);
    nested->expand(-1);
    EXPECT_EQ(nested->realSizes(), nested->sizes());

    QPointer<DockSplitter> guard(nested);
    extra->close();
    right->close();
    lower->close();
    // The first call delivers ordinary posted events. Deferred deletions are asked for by type,
    // because the plain call can hold them back.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || guard->parentWidget() == nullptr) << "an empty nested splitter leaves the tree";
    // Only the left dock remains, so neither the nested splitter nor its docks may still take a
    // place in the root.
    EXPECT_EQ(main->rootSplitter()->count(), 1);
}
