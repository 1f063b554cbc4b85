// A QML window opens the 3D project editor through its window controller and
// the application controller: once per window, with a message when it cannot.
#include "LibraryTestEnvironment.h"
#include "SlxUiFixture.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/application/ApplicationController.h"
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
    Hueloom::UI::ApplicationController application;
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

} // namespace
