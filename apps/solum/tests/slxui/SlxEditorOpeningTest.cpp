// A QML window opens the 3D project editor through its window controller and
// the application controller: once per window, with a message when it cannot.
#include "LibraryTestEnvironment.h"
#include "ModalAnswerer.h"
#include "SlxUiFixture.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/ResourceTypeEditors.h"
#include "ui/canvas/WindowController.h"
#include "ui/slx/ProjectWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Canvas::UI::WindowController;

class SlxEditorOpeningTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        LibraryTest::registerBuiltInTypesOnce();
        ownSingletons = !Hueloom::Brookhold::Manager::InstancePtr();
        if (ownSingletons)
            LibraryTest::createSingletons(false);
        addPart(QStringLiteral("1"));
        addLight(QStringLiteral("1"));
        look();
        // The project in memory as the asset of a resource, as a loaded file would be.
        resource = Hueloom::Brookhold::ResourceTypeInfo::createResource(
            Hueloom::ObjectPointer<Hueloom::Object>(Hueloom::Brookhold::Manager::InstancePtr()),
            Hueloom::Brookhold::ResourceType_Slx, project.data(), QStringLiteral("car.slx"), false, true, -1, false);
        ASSERT_TRUE(resource);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (resource)
            resource->removeFromParent();
        resource = Hueloom::Brookhold::ResourceSP();
        if (ownSingletons)
            LibraryTest::destroySingletons(false);
        SlxUiFixture::TearDown();
    }
    bool ownSingletons = false;
    Hueloom::Brookhold::ResourceSP resource;
};

TEST_F(SlxEditorOpeningTest, OneEditorPerWindowAndAMessageWhenItCannotOpen)
{
    // Another window keeps the last window's going from quitting, which
    // would end every later modal loop of this test program at once; it
    // outlives the application, whose quit its own end would also call.
    QWidget other;
    Hueloom::UI::ApplicationController application;
    application.addWindow(&other);
    QPointer<WindowController> window(new WindowController(nullptr, QUrl(), QVariantMap(), false, false));
    ASSERT_TRUE(window);
    QSignalSpy changed(window.data(), &WindowController::slxEditorChanged);
    QSignalSpy closed(window.data(), &WindowController::slxEditorClosed);

    const Hueloom::Brookhold::ResourceHandle missing(QStringLiteral("/nothing/here.slx"));
    EXPECT_EQ(window->openSlxEditor(missing, nullptr), QStringLiteral("Resource '/nothing/here.slx' not found"));

    const Hueloom::Brookhold::ResourceHandle handle(resource);
    ASSERT_TRUE(handle.resource());
    EXPECT_EQ(window->openSlxEditor(handle, nullptr), QString());
    ASSERT_TRUE(window->slxEditor());
    EXPECT_EQ(changed.count(), 1);
    // The editor sits in the window's own layout.
    auto *editor = qobject_cast<Hueloom::Solum::UI::ProjectWindow *>(window->slxEditor());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(window->isAncestorOf(editor));
    EXPECT_EQ(window->openSlxEditor(handle, nullptr), QStringLiteral("SLX editor already opened"));

    emit editor->windowClosed();
    EXPECT_FALSE(window->slxEditor());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(closed.count(), 1);
    delete window.data();
}

// Embedded, the editor covers the window's area (its QML draws the canvas
// there), takes the keys, and its own shortcuts reach it.
TEST_F(SlxEditorOpeningTest, TheEmbeddedEditorTakesTheAreaTheFocusAndItsShortcuts)
{
    QWidget other;
    Hueloom::UI::ApplicationController application;
    application.addWindow(&other);
    // The application's Close, as its start-up makes it.
    application.actionManager()->createAction(QStringLiteral("oberline.project.close"), QStringLiteral("Close"),
                                              "Ctrl+W");
    QPointer<WindowController> window(new WindowController(nullptr, QUrl(), QVariantMap(), false, false));
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    ASSERT_EQ(window->openSlxEditor(Hueloom::Brookhold::ResourceHandle(resource), nullptr), QString());
    QPointer<Hueloom::Solum::UI::ProjectWindow> editor
        = qobject_cast<Hueloom::Solum::UI::ProjectWindow *>(window->slxEditor());
    ASSERT_TRUE(editor);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->geometry(), window->rect());
    EXPECT_TRUE(editor->isVisible());
    // The focus follows once the window system has handed it over.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()); }, 5000));

    const int looks = project->looks().size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(project->looks().size(), looks + 1) << "Create Look";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(project->looks().size(), looks) << "Undo";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(project->looks().size(), looks + 1) << "Redo";
    // The window's menus leave these keys to the editor meanwhile.
    EXPECT_TRUE(window->slxEditorFocused());

    ModalAnswerer answerer(QMessageBox::Discard);
    QSignalSpy closed(window.data(), &WindowController::slxEditorClosed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->slxEditor());
    EXPECT_FALSE(window->slxEditorFocused());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    delete window.data();
}

// A 3D project file is a canvas window's business: its editor opens no
// project window. A project window of its own is opened once per file (the
// same file again only offers to revert) and goes when it is closed.
TEST_F(SlxEditorOpeningTest, AProjectFileGoesToTheCanvasAndAWindowOfItsOwnOpensOnce)
{
    QWidget other;
    Hueloom::UI::ApplicationController application;
    application.addWindow(&other);
    QString error;
    EXPECT_TRUE(Hueloom::UI::openSlxEditor(Hueloom::Brookhold::ResourceHandle(resource), error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(application.windows(), QList<QWidget *>{&other});

    QPointer<Hueloom::Solum::UI::ProjectWindow> editor = qobject_cast<Hueloom::Solum::UI::ProjectWindow *>(
        application.openSlxProject(nullptr, project, nullptr, nullptr));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->parentWidget());
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(application.windows().size(), 2);

    ModalAnswerer answerer(QMessageBox::No);
    EXPECT_TRUE(application.openFile(path));
    EXPECT_EQ(answerer.texts,
              QStringList("This will revert all changes made on the project. Are you sure you want to revert?"));
    EXPECT_EQ(application.windows().size(), 2);

    // Closed, the window goes and leaves the application's list.
    answerer.setButton(QMessageBox::Discard);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(application.windows(), QList<QWidget *>{&other});
}

} // namespace
