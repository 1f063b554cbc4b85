// The editors registered for resource types: a visible load, then the window.
#include "AppTestSupport.h"
#include "ProviderTestSupport.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/application/ResourceTypeEditors.h"

#include <DialogProgressManager.h>
#include <ProgressManager.h>
#include <ProgressTask.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTimer>

#include <memory>

using namespace ProviderTest;
using namespace Hueloom::Brookhold;

namespace {

// The program's singletons, not the fixture's own: this test program keeps
// its settings and standard folders for every test.
class ResourceTypeEditorsTest : public ManagerFixture
{
protected:
    // Leaves a repository "Disk" with one loaded file, notes.tst, which the tests address as
    // /Disk/notes.tst.
    void SetUp() override
    {
        // Comes first, because the type and the repository made below rely on these singletons.
        library = std::make_unique<AppTest::LibrarySingletons>();
        testType();
        ASSERT_TRUE(writeFile(root() + "/disk/notes.tst", "hello"));
        repository = addDiskRepository("Disk", root() + "/disk");
        QElapsedTimer timer;
        timer.start();
        // The repository finds its files while events are processed, so the loop turns until the
        // child appears, for about 3000 ms at most. The ASSERT after it tells a success from a
        // timeout.
        while (!childNamed(repository, "notes.tst") && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(childNamed(repository, "notes.tst"));
    }

    // The tasks shown while the call runs its first turn of the event loop.
    QStringList tasksDuring(const std::function<void()> &call)
    {
        QStringList shown;
        // The queued call waits until the event loop turns. If `call` turns it while loading, the
        // lambda sees the tasks of that moment. If not, it runs only in processEvents() below,
        // after the call has returned.
        QMetaObject::invokeMethod(
            &manager,
            [&] {
                // The first manager made in the process is the one tasks use.
                Oberline::UI::ProgressManager *shows = Oberline::UI::ProgressManager::instance();
                // The manager's lock has to be held for as long as the task records are read.
                QMutexLocker locker(&shows->lock());
                for (Oberline::UI::TaskPrivate *record : shows->tasks())
                    shown << record->name + ": " + record->message;
            },
            Qt::QueuedConnection);
        call();
        // Also makes sure that the queued lambda has run before this function returns, since it
        // writes to the local list by reference.
        QCoreApplication::processEvents();
        return shown;
    }

    void TearDown() override
    {
        // The repository has to go while the singletons still exist.
        repository.reset();
        library.reset();
    }

    std::unique_ptr<AppTest::LibrarySingletons> library;
    Oberline::UI::DialogProgressManager manager;
    RepositorySP repository;
};

} // namespace

// Every editor gets the same missing resource first and has to fail in the same way. One that
// exists then shows the good path.
TEST_F(ResourceTypeEditorsTest, LoadWithAVisibleTaskAndReportWhatIsMissing)
{
    using Editor = bool (*)(const ResourceHandle &, QString &);
    const struct
    {
        const char *name;
        Editor editor;
    } editors[] = {{"3D project", &Hueloom::UI::openSlxEditor},
                   {"palette", &Hueloom::UI::openPaletteEditor},
                   {"collection", &Hueloom::UI::openCollectionEditor},
                   {"canvas project", &Hueloom::UI::openCanvasProjectEditor},
                   {"look", &Hueloom::UI::openSlxLookEditor}};
    for (const auto &e : editors) {
        QString error;
        // Starts as true so that the false expected below can only come from the editor. The good
        // path further down starts from false for the same reason.
        bool opened = true;
        const QStringList shown = tasksDuring([&] { opened = e.editor(ResourceHandle("/Disk/gone.tst"), error); });
        EXPECT_FALSE(opened) << e.name;
        EXPECT_EQ(error, QStringLiteral("Resource '/Disk/gone.tst' not found")) << e.name;
        // An empty list means that no task was showing when the event loop first turned, so a
        // missing resource is reported without a progress display.
        EXPECT_TRUE(shown.isEmpty()) << e.name << ": " << shown.join(", ").toStdString();
    }

    // A resource that loads: its task names it, and the window is asked for.
    QString error;
    bool opened = false;
    const QStringList shown
        = tasksDuring([&] { opened = Hueloom::UI::openPaletteEditor(ResourceHandle("/Disk/notes.tst"), error); });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // The text is the task's name, a colon and its message, put together in tasksDuring(). Exactly
    // one task may be shown.
    EXPECT_EQ(shown, QStringList("Loading: /Disk/notes.tst"));
    Oberline::UI::ProgressManager *shows = Oberline::UI::ProgressManager::instance();
    // The lock is taken again for this read and held to the end of the test.
    QMutexLocker locker(&shows->lock());
    EXPECT_TRUE(shows->tasks().isEmpty()) << "the task ends with the load";
}

// The handle names notes.tst, but the resource loaded is its parent, here the repository itself.
TEST_F(ResourceTypeEditorsTest, ALookIsOpenedThroughTheResourceThatHoldsIt)
{
    QString error;
    bool opened = false;
    const QStringList shown
        = tasksDuring([&] { opened = Hueloom::UI::openSlxLookEditor(ResourceHandle("/Disk/notes.tst"), error); });
    EXPECT_TRUE(opened) << error.toStdString();
    // The task has to name the repository and not the file. With "/Disk/notes.tst" in the message,
    // the editor would have loaded the look directly.
    EXPECT_EQ(shown, QStringList("Loading: " + ResourceHandle(repository).stringIdentifier()));
}

// Compares function pointers only, so no resource is loaded and no window is opened.
TEST_F(ResourceTypeEditorsTest, TheFiveTypesGetTheirEditors)
{
    // Has to run before the lookups, as it enters the editors into the type table that they read.
    Hueloom::UI::registerResourceTypeEditors();
    const struct
    {
        int type;
        ResourceTypeInfo::Editor editor;
    } expected[] = {{ResourceType_Slx, &Hueloom::UI::openSlxEditor},
                    {ResourceType_SlxLook, &Hueloom::UI::openSlxLookEditor},
                    {ResourceType_Palette, &Hueloom::UI::openPaletteEditor},
                    {ResourceType_Collection, &Hueloom::UI::openCollectionEditor},
                    {ResourceType_CanvasProject, &Hueloom::UI::openCanvasProjectEditor}};
    for (const auto &e : expected)
        EXPECT_EQ(ResourceTypeInfo::getResourceTypeInfo(e.type).editor, e.editor) << e.type;
}
