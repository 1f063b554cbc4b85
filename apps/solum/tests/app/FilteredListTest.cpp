// The filtered list: typed filtering, the two views and their setting,
// selection stepping, item buttons and file drops.
#include "AppTestSupport.h"

#include "ui/widgets/FilteredList.h"
#include "ui/widgets/ToolButton.h"

#include <SearchField.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>

using Hueloom::UI::FilteredList;

namespace {

// Exercises the filtered list as a widget, through its search field, view buttons, selection model
// and drop handlers. The helpers build one-column models and read back the rows left by the filter
// and the rows selected, both as rows of the proxy and not of the source model. The chosen view is
// kept in QSettings under the list's name, so it outlives a list and even a test run, and the test
// of it clears its keys first.
QStandardItemModel *names(QObject *parent, const QStringList &texts)
{
    // The parent owns the model and the model owns its items, so the tests delete neither.
    auto *model = new QStandardItemModel(parent);
    for (const QString &text : texts)
        model->appendRow(new QStandardItem(text));
    return model;
}

// Reads the proxy from top to bottom, so the result shows both what the filter lets through and in
// which order.
QStringList shown(const FilteredList &list)
{
    QStringList texts;
    for (int row = 0; row < list.proxyModel()->rowCount(); ++row)
        texts << list.proxyModel()->index(row, 0).data().toString();
    return texts;
}

QList<int> selectedRows(const FilteredList &list)
{
    QList<int> rows;
    for (const QModelIndex &index : list.listView()->selectionModel()->selectedRows())
        rows << index.row();
    // A selection model returns its rows in no promised order, so they are sorted to compare with
    // fixed lists.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// The two keystrokes make the filter "aB", which has to occur as a run of letters. "Cable",
// "tabby", "grab" and "AB road" contain it in some case; "Bar" has the letters the other way round
// and goes.
TEST(FilteredListTest, FiltersAsTypedIgnoringCase)
{
    FilteredList list(QStringLiteral("filterTestList"), nullptr, nullptr, 3, QAbstractItemView::SingleSelection);
    list.setModel(names(&list, {"Cable", "tabby", "Bar", "grab", "AB road"}));
    EXPECT_EQ(shown(list).size(), 5);
    QTest::keyClicks(list.searchField(), QStringLiteral("a"));
    QTest::keyClicks(list.searchField(), QStringLiteral("B"));
    EXPECT_EQ(shown(list), (QStringList{"Cable", "tabby", "grab", "AB road"}));
    // An empty filter lets every row through again, and the source model was never changed.
    list.setFilterText(QString());
    EXPECT_EQ(shown(list).size(), 5);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    AppTest::saveScreenshot(list.grab().toImage(), QStringLiteral("FilteredList"));
}

TEST(FilteredListTest, RemembersTheChosenViewPerList)
{
    // The key is the list's name followed by "View". A value left by an earlier run would make the
    // first list start in the icon view.
    QSettings().remove(QStringLiteral("viewTestListView"));
    {
        // The block ends this list's life before the setting is read and a second list of the same
        // name is built, so the view can only be carried over by the setting.
        FilteredList list(QStringLiteral("viewTestList"), nullptr, nullptr, 3, QAbstractItemView::SingleSelection);
        EXPECT_EQ(list.currentView(), 0);
        EXPECT_TRUE(list.viewButton(0)->isChecked());
        EXPECT_EQ(list.listView()->viewMode(), QListView::ListMode);
        // An icon size for the icon view only counts once it is shown.
        list.setIconSize(1, QSize(40, 40));
        EXPECT_NE(list.listView()->iconSize(), QSize(40, 40));
        list.viewButton(1)->click();
        EXPECT_EQ(list.currentView(), 1);
        EXPECT_EQ(list.listView()->iconSize(), QSize(40, 40));
        EXPECT_EQ(list.viewButton(0)->toolTip(), "View items as a list.");
        EXPECT_EQ(list.viewButton(1)->toolTip(), "View items as a grid of icons.");
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("viewTestListView")).toString(), "icon");
    FilteredList again(QStringLiteral("viewTestList"), nullptr, nullptr, 3, QAbstractItemView::SingleSelection);
    EXPECT_EQ(again.currentView(), 1);
    EXPECT_TRUE(again.viewButton(1)->isChecked());
    EXPECT_EQ(again.listView()->viewMode(), QListView::IconMode);

    // A list-only list refuses the icon view and writes nothing.
    QSettings().remove(QStringLiteral("plainListView"));
    FilteredList plain(QStringLiteral("plainList"), nullptr, nullptr, 0, QAbstractItemView::SingleSelection);
    // Removed again after construction, so that the check below sees only what setToIconView()
    // writes.
    QSettings().remove(QStringLiteral("plainListView"));
    plain.setToIconView();
    EXPECT_EQ(plain.currentView(), 0);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("plainListView")));
    EXPECT_TRUE(plain.viewButton(0)->isHidden());
}

TEST(FilteredListTest, SelectsTheFirstRowAndStepsRoundTheEnds)
{
    FilteredList list(QStringLiteral("stepList"), nullptr, nullptr, 3, QAbstractItemView::SingleSelection);
    list.setModel(names(&list, {}));
    EXPECT_TRUE(selectedRows(list).isEmpty());
    // Giving the list a model with rows selects row 0 and makes it current; the empty model before
    // it had nothing to select.
    list.setModel(names(&list, {"a", "b", "c"}));
    EXPECT_EQ(selectedRows(list), QList<int>{0});
    EXPECT_EQ(list.listView()->currentIndex().row(), 0);

    FilteredList steps(QStringLiteral("stepList"), nullptr, nullptr, 3, QAbstractItemView::ExtendedSelection);
    steps.setModel(names(&steps, {"a", "b", "c"}));
    // clear() drops the current index as well as the selection, so the row chosen by setModel()
    // gives the step no starting point.
    steps.listView()->selectionModel()->clear();
    steps.selectPrevious();
    EXPECT_EQ(selectedRows(steps), QList<int>{2}) << "nothing selected: the last row";
    steps.listView()->selectionModel()->clear();
    // select() leaves the current index invalid, so row 2 is known to the list by its selection
    // alone. The step from 2 then wraps to 0.
    steps.listView()->selectionModel()->select(steps.proxyModel()->index(2, 0), QItemSelectionModel::Select);
    steps.selectNext();
    // Asks only that row 0 is selected, which leaves open whether row 2 stays selected in this
    // mode.
    EXPECT_TRUE(selectedRows(steps).contains(0)) << "after the last row: row 0";
}

TEST(FilteredListTest, AReleaseAfterAnItemButtonLeavesTheSelection)
{
    FilteredList list(QStringLiteral("buttonList"), nullptr, nullptr, 3, QAbstractItemView::ExtendedSelection);
    list.setModel(names(&list, {"a", "b", "c"}));
    list.resize(300, 300);
    list.show();
    // The row rectangles used for the clicks need a window that has been shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto *view = list.listView();
    const QPoint onB = view->visualRect(list.proxyModel()->index(1, 0)).center();
    // Row 0 is already selected by setModel(), so this makes the selection rows 0 and 1. An
    // ordinary click on row 1 would cut it down to that row at the release.
    view->selectionModel()->select(list.proxyModel()->index(1, 0), QItemSelectionModel::Select);
    // A press on a selected item waits for the release to change the
    // selection; after a press on an item button the release changes nothing.
    view->setProperty("ignoreNextMouseRelease", true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onB);
    EXPECT_EQ(selectedRows(list), (QList<int>{0, 1}));
    // The mark is used up by one release, so the next click selects as usual.
    EXPECT_FALSE(view->property("ignoreNextMouseRelease").toBool());
    const QPoint onC = view->visualRect(list.proxyModel()->index(2, 0)).center();
    // The last argument waits 500 ms before the click, which keeps it apart from the one on b.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onC, 500);
    EXPECT_EQ(selectedRows(list), QList<int>{2});
}

namespace {
// Hands a drop to the list's own handler, as the event loop does for a drop
// over the list.
struct DropProbe : public FilteredList
{
    using FilteredList::FilteredList;
    // Both handlers are protected, hence these wrappers. Calling them directly passes by the
    // widget's acceptDrops() check, so a refusal has to come from the handler itself.
    void drop(QDropEvent *event) { dropEvent(event); }
    void enter(QDragEnterEvent *event) { dragEnterEvent(event); }
};
} // namespace

TEST(FilteredListTest, DroppedFilesAreReportedOnlyWhenDropsAreAccepted)
{
    DropProbe list(QStringLiteral("dropList"), nullptr, nullptr, 3, QAbstractItemView::ExtendedSelection);
    QSignalSpy dropped(&list, &FilteredList::droppedUrls);
    // The events only point to this data, so it has to live as long as they do.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/one.png"), QUrl::fromLocalFile("/tmp/two.png")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as not accepted, so that it could only be accepted afterwards by the
    // handler.
    enter.setAccepted(false);
    list.enter(&enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    list.drop(&refused);
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_FALSE(list.acceptDrops());

    list.setAcceptsDropsFlags(FilteredList::AcceptUrls);
    // Setting the flag also turns on the widget's own acceptDrops(), without which Qt would
    // deliver no drag to it.
    EXPECT_TRUE(list.acceptDrops());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    list.drop(&drop);
    // Asserted, because first() below needs at least one signal. Both files come in a single
    // signal, as local paths in their original order.
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.first().first().toStringList(), (QStringList{"/tmp/one.png", "/tmp/two.png"}));
}
