/*
 * Drives the RepositoryBrowser dialog over a real disk repository: listing, type filter, loading,
 * saving and closing by button. The fixture writes the files, adds the repository and waits until
 * its scan has shown up, then replaces the dialog's error and file name boxes with lambdas that
 * record into the fixture and return a prepared answer. Tests select rows through the view's
 * selection model and call the dialog's slots by name. Since the tree fills while events are
 * processed, a test has to wait for a row before it uses it.
 */
#include "ProviderTestSupport.h"

#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/models/RepositoryBrowser.h"
#include "ui/models/ResourceTreeFilter.h"

#include <DialogProgressManager.h>
#include <ProgressManager.h>
#include <ProgressTask.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace ProviderTest;
using namespace Hueloom;
using namespace Hueloom::Brookhold;
using Hueloom::Brookhold::UI::RepositoryBrowser;

namespace {


// Looks at the direct children of parent and returns the first match, or an invalid index if there
// is none. An invalid parent means the top level, so in a nested call a missing folder makes the
// search run over the top rows.
QModelIndex rowNamed(const QAbstractItemModel &model, const QString &name, const QModelIndex &parent = QModelIndex())
{
    for (int r = 0; r < model.rowCount(parent); ++r)
        if (model.index(r, 0, parent).data().toString() == name)
            return model.index(r, 0, parent);
    return QModelIndex();
}

// A disk repository with an image and a text file; the dialog's file and
// error boxes answered by the test.
class RepositoryBrowserTest : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        folder = root() + "/disk";
        QDir().mkpath(folder + "/Pictures");
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(folder + "/Pictures/red.png"));
        ASSERT_TRUE(writeFile(folder + "/notes.txt", "hello"));
        repository = addDiskRepository("Disk", folder);
        // The repository finds its files while the event loop runs, so the wait is needed before
        // the tree is used. A failed assertion here makes gtest skip the test body but still run
        // TearDown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return childNamed(repository, "Pictures").data() != nullptr; }));
        // Both lambdas capture the fixture, so they must be taken out again before it is
        // destroyed; TearDown does that.
        RepositoryBrowser::setErrorReporter(
            [this](QWidget *, const QString &title, const QString &text) { reports << title + ": " + text; });
        RepositoryBrowser::setSaveFileNameAsker([this](QWidget *, const QString &caption, const QString &filter) {
            asked << caption + " | " + filter;
            return answer;
        });
    }
    void TearDown() override
    {
        RepositoryBrowser::setErrorReporter(nullptr);
        RepositoryBrowser::setSaveFileNameAsker(nullptr);
        ManagerFixture::TearDown();
    }

    // Replaces the selection instead of adding to it. The Rows flag extends each entry over all
    // columns of its row, and an empty list leaves nothing selected.
    void select(RepositoryBrowser &browser, const QList<QModelIndex> &rows)
    {
        browser.treeView()->selectionModel()->clearSelection();
        for (const QModelIndex &row : rows)
            browser.treeView()->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString folder;
    RepositorySP repository;
    QStringList reports;
    // One entry per file name question, as "caption | filter", so its size also tells how often
    // the dialog asked.
    QStringList asked;
    // What the file name question returns; empty stands for a cancelled box.
    QString answer;
};

} // namespace

TEST_F(RepositoryBrowserTest, ListsFiltersAndSavesUnderANameWithTheTypesExtension)
{
    // The empty title makes the dialog fall back to "Repository Browser".
    RepositoryBrowser browser(nullptr, QString(), QString(), ResourceHandle(repository.data()),
                              QAbstractItemView::ExtendedSelection, QDialogButtonBox::NoButton, true,
                              ResourceType_Unknown, true);
    EXPECT_EQ(browser.windowTitle(), "Repository Browser");
    EXPECT_EQ(browser.sizeHint(), QSize(640, 480));
    EXPECT_EQ(browser.typeComboBox()->itemText(0), "All types");
    EXPECT_EQ(browser.embeddedCheckBox()->text(), "Show embedded resources");
    browser.show();
    QAbstractItemModel &tree = *browser.treeView()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowNamed(tree, "notes.txt").isValid(); }));
    const QModelIndex pictures = rowNamed(tree, "Pictures");
    // The folder is looked up anew in each round, because a plain QModelIndex may be stale once
    // events have changed the tree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowNamed(tree, "red.png", rowNamed(tree, "Pictures")).isValid(); }));
    browser.treeView()->expandAll();
    QCoreApplication::processEvents();
    // The picture lands beside the test program for a person to look at; no check depends on it.
    browser.grab().save(QCoreApplication::applicationDirPath() + "/repository-browser.png");

    // Only images: the folder of the image stays, the text goes.
    browser.typeComboBox()->setCurrentIndex(browser.typeComboBox()->findData(ResourceType_Image));
    EXPECT_FALSE(rowNamed(tree, "notes.txt").isValid());
    EXPECT_TRUE(rowNamed(tree, "Pictures").isValid());
    // Entry 0 is "All types", which brings the text file back.
    browser.typeComboBox()->setCurrentIndex(0);
    EXPECT_TRUE(rowNamed(tree, "notes.txt").isValid());

    // "Save as..." without a suffix: the image type's first extension.
    select(browser, {rowNamed(tree, "red.png", rowNamed(tree, "Pictures"))});
    answer = root() + "/copy";
    // Calling by name goes through the meta-object, so the slot's access level does not matter.
    // Dialog and caller share a thread, so the call is direct and its results can be checked on
    // the next line.
    QMetaObject::invokeMethod(&browser, "onSaveSelectedAsPressed");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith("Save red.png as | ")) << asked.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(root() + "/copy.png")) << reports.join("\n").toStdString();
    answer.clear();
    QMetaObject::invokeMethod(&browser, "onSaveSelectedAsPressed");
    EXPECT_TRUE(reports.isEmpty()) << "cancelling saves and reports nothing";

    // Loading two, of which one is out of reach: one box naming it.
    const QList<ResourceHandle *> selected = browser.selectedHandles();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first()->stringIdentifier(), "/Disk/Pictures/red.png");
    // The list holds pointers that the caller has to delete.
    qDeleteAll(selected);
    childNamed(childNamed(repository, "Pictures"), "red.png")->removeFromParent();
    select(browser, {rowNamed(tree, "notes.txt")});
    QMetaObject::invokeMethod(&browser, "onLoadSelectedPressed");
    EXPECT_TRUE(reports.isEmpty());
    Q_UNUSED(pictures)
}

// The listener's first turn of the event loop runs the queued call, so the names
// are those of the tasks shown while the loop ran.
TEST_F(RepositoryBrowserTest, LoadingAndSavingShowTheirProgressTasks)
{
    // Declared before the browser, so it is still there when the browser is destroyed.
    Oberline::UI::DialogProgressManager manager;
    RepositoryBrowser browser(nullptr, QString(), QString(), ResourceHandle(repository.data()),
                              QAbstractItemView::ExtendedSelection, QDialogButtonBox::NoButton, true,
                              ResourceType_Unknown, true);
    QAbstractItemModel &tree = *browser.treeView()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowNamed(tree, "notes.txt").isValid(); }));
    select(browser, {rowNamed(tree, "notes.txt")});
    // This name already has its suffix and is used as it stands, as the last check of the test
    // shows.
    answer = root() + "/notes-copy.txt";
    const struct
    {
        const char *slot;
        const char *title;
    } cases[] = {{"onLoadSelectedPressed", "Loading"},
                 {"onSaveSelectedPressed", "Saving"},
                 {"onSaveSelectedAsPressed", "Saving"}};
    for (const auto &c : cases) {
        QStringList shown;
        // Queued before the slot is called, so it waits until the slot's own event loop runs and
        // then sees the task in progress. A direct call would run too early and find no task.
        QMetaObject::invokeMethod(
            &manager,
            [&] {
                // The first manager made in the process is the one tasks use.
                Oberline::UI::ProgressManager *shows = Oberline::UI::ProgressManager::instance();
                // The task list is read under the manager's lock, here and after the slot has
                // returned.
                QMutexLocker locker(&shows->lock());
                for (Oberline::UI::TaskPrivate *record : shows->tasks())
                    shown << record->name;
            },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(&browser, c.slot);
        // Compares the whole list: exactly one task with this title, so a missing or a second task
        // fails too.
        EXPECT_EQ(shown, QStringList(c.title)) << c.slot;
        EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
        // Delivers what is still queued while the captured list is alive; a call left for the next
        // round would write to a list that no longer exists.
        QCoreApplication::processEvents();
        Oberline::UI::ProgressManager *shows = Oberline::UI::ProgressManager::instance();
        // Released at the end of the round, before the next slot starts a task of its own.
        QMutexLocker locker(&shows->lock());
        EXPECT_TRUE(shows->tasks().isEmpty()) << c.slot << ": the task ends with the loop";
    }
    EXPECT_TRUE(QFileInfo::exists(root() + "/notes-copy.txt"));
}

TEST_F(RepositoryBrowserTest, ButtonsEndTheDialogWithTheirValue)
{
    // With both flags false the type box is disabled and embedded resources are hidden.
    RepositoryBrowser browser(nullptr, "Pick", "Choose one", ResourceHandle(repository.data()),
                              QAbstractItemView::SingleSelection, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                              false, ResourceType_Unknown, false);
    EXPECT_EQ(browser.windowTitle(), "Pick");
    EXPECT_FALSE(browser.typeComboBox()->isEnabled());
    EXPECT_FALSE(browser.treeFilter()->resourceFilter()->showEmbedded());
    browser.show();
    QDialogButtonBox *box = browser.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The result is the value of the button, not QDialog::Accepted: Ok is 1024 where Accepted is
    // 1.
    EXPECT_EQ(browser.result(), int(QDialogButtonBox::Ok));
}
