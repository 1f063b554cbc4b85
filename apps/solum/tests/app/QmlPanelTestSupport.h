/*
 * Wraps a snippet of QML in a Window, loads it into an engine made anew for each test, and hands
 * back the exposed window, in which the static helpers find items by name, aim clicks and grab
 * pictures. SetUp has to run before load, which uses the engine and root context made there. The
 * engine owns the windows, so pointers from load and child end with TearDown, which also compares
 * the warnings still pending with an empty list.
 */
#pragma once

// QML panels over a real canvas project: the canvas fixture's repository,
// project, document and sheet, the context a window of the program has, one
// QQmlApplicationEngine; any Qt or QML warning fails the test and every
// panel leaves a screenshot.
#include "AppTestSupport.h"
#include "CanvasTestSupport.h"
#include "ui/application/QmlManager.h"

#include "base/Settings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>


namespace PanelTest {

class QmlPanelFixture : public CanvasTest::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // Drops what the project's own setup may have logged, so that TearDown's check covers only
        // what comes later.
        AppTest::takeWarnings();
        m_manager = std::make_unique<QmlManager>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/QML"));
        AppTest::setWindowContext(m_engine->rootContext());
    }
    void TearDown() override
    {
        const QStringList warnings = AppTest::takeWarnings();
        // The engine goes first, with its windows, while the manager and the project the panels
        // show still exist.
        m_engine.reset();
        m_manager.reset();
        EXPECT_EQ(warnings, QStringList());
        CanvasFixture::TearDown();
    }

    QQmlContext *context() { return m_engine->rootContext(); }


    // Null when the QML made no root object or the window was not exposed in time. The imports
    // text lands ahead of the Window element, so it has to end in a newline. The root count
    // numbers the URL: PanelTest0.qml for the first load of a test, PanelTest1.qml for the second.
    QQuickWindow *load(const QByteArray &body, int width = 400, int height = 400, const QByteArray &imports = {})
    {
        const QByteArray source
            = "import QtQuick 2.5\nimport QtQuick.Window 2.2\nimport Hueloom 2.0\n"
              "import Hueloom.Controls 2.0\nimport Hueloom.Scripts 2.0\nimport Hueloom.Canvas 2.0\n"
              + imports + "Window {\n visible: true\n color: \"#dddddd\"\n width: " + QByteArray::number(width)
              + "\n height: " + QByteArray::number(height) + "\n" + body + "\n}\n";
        const int before = m_engine->rootObjects().size();
        m_engine->loadData(source, QUrl(QStringLiteral("qrc:/QML/Hueloom/PanelTest%1.qml").arg(before)));
        if (m_engine->rootObjects().size() == before)
            return nullptr;
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().last());
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }
    // By object name, through QObject children and, for what views and
    // repeaters make, through the visual children.
    template <typename T = QQuickItem>
    static T *child(QObject *root, const char *name)
    {
        if (T *found = root->findChild<T *>(QString::fromLatin1(name)))
            return found;
        auto *window = qobject_cast<QQuickWindow *>(root);
        QQuickItem *item = window ? window->contentItem() : qobject_cast<QQuickItem *>(root);
        // The search by name stops at its first match, so a match of another type than T gives
        // null.
        return item ? qobject_cast<T *>(visualChild(item, QString::fromLatin1(name))) : nullptr;
    }
    static QObject *visualChild(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        if (QObject *found = item->findChild<QObject *>(name))
            return found;
        for (QQuickItem *each : item->childItems()) {
            if (QObject *found = visualChild(each, name))
                return found;
        }
        return nullptr;
    }
    static void screenshot(QQuickWindow *window, const QString &name)
    {
        QTest::qWait(100);
        const QImage image = window->grabWindow();
        EXPECT_FALSE(image.isNull());
        AppTest::saveScreenshot(image, name);
    }
    // The centre of an item in window coordinates.
    static QPoint centre(QQuickItem *item, QPointF offset = QPointF(-1, -1))
    {
        // A negative x picks the middle whatever y is: an item of 40 by 20 gives (20, 10) before
        // mapping.
        const QPointF local = offset.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : offset;
        return item->mapToScene(local).toPoint();
    }

    std::unique_ptr<QmlManager> m_manager;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace PanelTest
