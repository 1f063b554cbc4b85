// The modules the QML source tree declares of its own, and the manager
// window that shows the resources embedded in another.
#include "AppTestSupport.h"

#include "ui/application/QmlManager.h"
#include "ui/canvas/WindowController.h"

#include "model/brookhold/ResourceHandle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Each module with one of its types: the type is compiled from its file, so
// a module that lists a file it cannot reach fails too.
TEST(QmlModules, TheTreesOwnModulesImportWithTheirTypesAndWithoutWarnings)
{
    AppTest::LibrarySingletons library;
    QmlManager manager;
    const struct
    {
        const char *module;
        const char *type;
    } rows[] = {
        {"Hueloom.Dialogs", "NewCanvas"},
        {"Hueloom.Canvas.Controls", "EdgeAnchorEditor"},
        {"Hueloom.Canvas.Properties.Tabs", "TextProperties"},
        {"Hueloom.Canvas.Properties.Panels", "TextPropertiesPanel"},
        {"Hueloom.Settings", "RepositoryList"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.module);
        AppTest::takeWarnings();
        QQmlComponent component(manager.engine());
        component.setData(QStringLiteral("import QtQuick 2.5\nimport %1 2.0\n"
                                         "Item { property Component made: Component { %2 { } } }\n")
                              .arg(QLatin1String(row.module), QLatin1String(row.type))
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/QML/Test.qml")));
        std::unique_ptr<QObject> object(component.create());
        QStringList errors;
        for (const QQmlError &error : component.errors())
            errors << error.toString();
        errors << AppTest::takeWarnings();
        EXPECT_TRUE(object) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    // The repository list lists the manager's repositories.
    AppTest::takeWarnings();
    QQmlComponent component(manager.engine());
    component.setData("import QtQuick 2.5\nimport Hueloom.Settings 2.0\nRepositoryList { width: 300 }\n",
                      QUrl(QStringLiteral("qrc:/QML/Test.qml")));
    std::unique_ptr<QObject> list(component.create());
    ASSERT_TRUE(list) << component.errorString().toStdString();
    EXPECT_GE(list->property("count").toInt(), 1);
    EXPECT_TRUE(AppTest::takeWarnings().isEmpty());
}

// The opener's file exists: the window shows its page, drawn, with no
// warning, and goes when closed.
TEST(QmlModules, TheEmbeddedManagerOpensItsWindow)
{
    AppTest::LibrarySingletons library;
    QmlManager manager;
    // A folder of the file system with one picture, which the page lists.
    QTemporaryDir folder;
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 40));
    ASSERT_TRUE(picture.save(folder.path() + QStringLiteral("/tile.png")));
    AppTest::takeWarnings();
    manager.openEmbeddedManager(Hueloom::Brookhold::ResourceHandle(QStringLiteral("/file/") + folder.path()));
    Hueloom::Canvas::UI::WindowController *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *controller = qobject_cast<Hueloom::Canvas::UI::WindowController *>(widget))
            window = controller;
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->rootObject(), nullptr) << AppTest::takeWarnings().join('\n').toStdString();
    EXPECT_EQ(window->rootObject()->objectName(), QStringLiteral("embeddedManager"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
    EXPECT_TRUE(AppTest::takeWarnings().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Embedded resources"));
    const QImage image = window->quickWidget()->grabFramebuffer();
    const QString path = AppTest::saveScreenshot(image, QStringLiteral("EmbeddedManager"));
    // Drawn items below the page, the view's delegates among them.
    std::function<bool(QQuickItem *)> shows = [&](QQuickItem *item) {
        if (item->isVisible() && item->property("text").toString() == QStringLiteral("tile.png"))
            return true;
        for (QQuickItem *child : item->childItems())
            if (shows(child))
                return true;
        return false;
    };
    auto named = [&] { return shows(qobject_cast<QQuickItem *>(window->rootObject())); };
    EXPECT_TRUE(QTest::qWaitFor(named, 5000)) << path.toStdString();
    AppTest::saveScreenshot(window->quickWidget()->grabFramebuffer(), QStringLiteral("EmbeddedManager"));
    QPointer<Hueloom::Canvas::UI::WindowController> guard(window);
    window->close();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return guard.isNull();
        },
        5000));
}

} // namespace
