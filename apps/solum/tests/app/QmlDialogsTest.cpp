// The QML dialogs loaded through a QQmlApplicationEngine: any QML warning
// fails a test; each leaves a screenshot in the build folder.
#include "AppTestSupport.h"
#include "ui/application/QmlManager.h"

#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

class DialogControllerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QSize size MEMBER m_size NOTIFY changed)
    Q_PROPERTY(float pixelRatio READ pixelRatio CONSTANT)
    Q_PROPERTY(bool isActiveWindow READ isActiveWindow NOTIFY changed)
    Q_PROPERTY(QObject *windowHandle READ windowHandle CONSTANT)
public:
    float pixelRatio() const { return 1.0f; }
    bool isActiveWindow() const { return true; }
    QObject *windowHandle() const { return nullptr; }
    Q_INVOKABLE void reject() { ++m_rejected; }
    QString m_title;
    QSize m_size;
    int m_rejected = 0;
signals:
    void changed();
    void keyboardModifierChanged(int key, bool pressed);
};

class QmlDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTest::takeWarnings();
        m_engine.addImportPath(QStringLiteral("qrc:/QML"));
        m_engine.rootContext()->setContextProperty(QStringLiteral("WindowController"), &m_controller);
        m_engine.rootContext()->setContextProperty(QStringLiteral("Arguments"), QVariantMap());
    }
    void TearDown() override { EXPECT_EQ(AppTest::takeWarnings(), QStringList()); }

    // A window holding the dialog file; returns the dialog's root.
    QObject *load(const char *file, QQuickWindow **window, int width = 700, int height = 700)
    {
        const QByteArray source = "import QtQuick 2.5\nimport QtQuick.Window 2.2\nWindow {\n visible: true\n width: "
                                  + QByteArray::number(width) + "\n height: " + QByteArray::number(height)
                                  + "\n color: \"#eeeeee\"\n Loader { objectName: \"loader\"; anchors.fill: parent; "
                                    "source: \"qrc:/QML/Hueloom/Dialogs/"
                                  + QByteArray(file) + "\" }\n}\n";
        const int before = m_engine.rootObjects().size();
        m_engine.loadData(source, QUrl(QStringLiteral("qrc:/QML/Hueloom/DialogsTest%1.qml").arg(before)));
        if (m_engine.rootObjects().size() == before)
            return nullptr;
        *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().last());
        if (!*window || !QTest::qWaitForWindowExposed(*window))
            return nullptr;
        return (*window)->findChild<QQuickItem *>(QStringLiteral("loader"))->property("item").value<QObject *>();
    }
    template <typename T = QObject>
    T *child(QObject *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }

    QmlManager m_manager;
    DialogControllerStandIn m_controller;
    QQmlApplicationEngine m_engine;
};

TEST_F(QmlDialogs, NewProjectDialogPresetsSizesAndResults)
{
    QQuickWindow *window = nullptr;
    QObject *dialog = load("NewCanvas.qml", &window);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->property("enabled").toBool());
    QMetaObject::invokeMethod(dialog, "show");
    EXPECT_TRUE(dialog->property("enabled").toBool());
    QObject *preset = child(dialog, "presetCombo");
    QObject *size = child(dialog, "sizeCombo");
    EXPECT_EQ(preset->property("currentText").toString(), QStringLiteral("Film/TV"));
    EXPECT_EQ(size->property("currentText").toString(), QStringLiteral("1080p"));
    EXPECT_EQ(dialog->property("canvasWidth").toReal(), 1920);
    EXPECT_EQ(dialog->property("canvasHeight").toReal(), 1080);
    EXPECT_EQ(dialog->property("resolution").toReal(), 300);

    // Another preset starts at its second size.
    preset->setProperty("currentIndex", 1);
    EXPECT_EQ(size->property("currentText").toString(), QStringLiteral("iPhone 5/5S"));
    EXPECT_EQ(dialog->property("canvasWidth").toReal(), 640);
    EXPECT_EQ(dialog->property("canvasHeight").toReal(), 1136);
    // A manual edit switches to Custom, which disables the sizes; the field clamps.
    child(dialog, "widthField")->setProperty("value", 50000);
    EXPECT_EQ(preset->property("currentText").toString(), QStringLiteral("Custom"));
    EXPECT_FALSE(size->property("enabled").toBool());
    EXPECT_EQ(dialog->property("canvasWidth").toReal(), 12000);

    QTRY_VERIFY_WITH_TIMEOUT(!child(dialog, "hint")->property("text").toString().isEmpty(), 3000);
    QTest::qWait(300);
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlNewProjectDialog"));

    QSignalSpy accepted(dialog, SIGNAL(accepted(QVariant)));
    dialog->setProperty("canvasName", QStringLiteral("Poster"));
    QMetaObject::invokeMethod(dialog, "ok");
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_FALSE(dialog->property("enabled").toBool());
    EXPECT_EQ(dialog->property("canvasName").toString(), QStringLiteral("Poster"));
    EXPECT_EQ(dialog->property("sheetType").toString(), QStringLiteral("sheetItem"));
}

TEST_F(QmlDialogs, CopyrightWindowClosesWithReject)
{
    QQuickWindow *window = nullptr;
    QObject *legal = load("LegalWindow.qml", &window, 700, 250);
    ASSERT_TRUE(legal);
    EXPECT_EQ(m_controller.m_title, QStringLiteral("Hueloom Copyright (C) The Oberline. All rights reserved."));
    EXPECT_TRUE(child(legal, "notice")->property("text").toString().contains(QStringLiteral("Qt toolkit")));
    AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("QmlLegalWindow"));
    QQuickItem *close = child<QQuickItem>(legal, "closeButton");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    EXPECT_EQ(m_controller.m_rejected, 1);
}

TEST_F(QmlDialogs, EmbeddedColoursQuestionHasItsTexts)
{
    QQuickWindow *window = nullptr;
    QObject *question = load("SlxPaletteFound.qml", &window, 200, 100);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->property("title").toString(), QStringLiteral("Embedded Colors Found"));
    const QString text = question->property("text").toString();
    EXPECT_EQ(text.count(QStringLiteral("<br/><br/>")), 3);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hueloom has found existing colors/textures inside this file.")));
}

} // namespace

#include "QmlDialogsTest.moc"
