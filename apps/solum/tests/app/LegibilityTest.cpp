// The legibility check itself: it finds cut text and laid-over panels, and
// lets legible windows pass.
#include "Legibility.h"
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWidget>

// Runs the legibility check on small windows whose number of faults is known, once for Qt Quick
// items and once for widgets. The Quick test loads each table entry as its own window in one
// shared engine and compares the count of faults. The widget test keeps a single window and
// switches it between legible and spoiled states, so each step needs the one before it to have
// been put back.
TEST(Legibility, FindsCutTextAndOverlapsInQuickItems)
{
    // Each body goes into a window 400 wide. The Text at x 380 with width 60 ends at 440, past the
    // edge. The Row spacing of -30 starts the second rectangle at 20 while the first reaches to
    // 50. The Text at 700 lies outside the window too, but the Flickable can scroll to it, so it
    // is no fault.
    const struct
    {
        const char *body;
        int faults;
        // Only the last case sets this. Its rectangles cover 0 to 100 and 50 to 150, yet their
        // parent is a plain Item and no positioner, so the overlap counts only once both are named
        // as panels.
        bool namedPanels = false;
    } cases[] = {
        {"Text { width: 300; text: \"A label\" }", 0},
        {"Text { width: 20; text: \"A label much wider than twenty\" }", 1},
        {"Text { width: 20; elide: Text.ElideRight; text: \"A label much wider than twenty\" }", 1},
        {"Text { objectName: \"mayElide\"; width: 20; elide: Text.ElideRight; text: \"A label much wider\" }", 0},
        {"Text { width: 40; wrapMode: Text.WordWrap; text: \"Words that wrap onto lines\" }", 0},
        {"Text { visible: false; width: 20; text: \"A hidden label much wider than twenty\" }", 0},
        {"TextInput { width: 30; text: \"/a/path/much/longer/than/the/field\" }", 1},
        {"Text { x: 380; width: 60; text: \"Edge\" }", 1},
        {"Flickable { width: 400; height: 100; contentWidth: 800; Text { x: 700; text: \"Scrolled\" } }", 0},
        {"Row { Rectangle { width: 50; height: 20 } Rectangle { width: 50; height: 20 } }", 0},
        {"Row { spacing: -30; Rectangle { width: 50; height: 20 } Rectangle { width: 50; height: 20 } }", 1},
        {"Item { width: 200; height: 50; Rectangle { objectName: \"panel\"; width: 100; height: 20 }"
         " Rectangle { objectName: \"other\"; x: 50; width: 100; height: 20 } }",
         0},
        {"Item { width: 200; height: 50; Rectangle { objectName: \"panel\"; width: 100; height: 20 }"
         " Rectangle { objectName: \"other\"; x: 50; width: 100; height: 20 } }",
         1, true},
    };
    AppTest::takeWarnings();
    QQmlApplicationEngine engine;
    for (const auto &entry : cases) {
        const QByteArray source = QByteArray("import QtQuick 2.5\nimport QtQuick.Window 2.2\n"
                                             "Window { visible: true; width: 400; height: 200\n")
                                  + entry.body + "\n}\n";
        engine.loadData(source);
        // The engine keeps the root objects of earlier loads, so the window just loaded is the
        // last in the list.
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().last());
        ASSERT_TRUE(window) << entry.body;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The two panel cases differ only in which names count as panels.
        const QStringList panels = entry.namedPanels ? QStringList{"panel", "other"} : QStringList();
        const QStringList faults = AppTest::legibilityFaults(window->contentItem(), {"mayElide"}, panels);
        EXPECT_EQ(faults.size(), entry.faults) << entry.body << "\n" << faults.join('\n').toStdString();
        window->close();
    }
    EXPECT_EQ(AppTest::takeWarnings(), QStringList());
}

TEST(Legibility, FindsCutTextAndOverlapsInWidgets)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("A label of some length"));
    auto *combo = new QComboBox;
    combo->addItem(QStringLiteral("An entry of some length"));
    auto *edit = new QLineEdit(QStringLiteral("/a/path"));
    auto *box = new QCheckBox(QStringLiteral("A switch of some length"));
    // Adding a control to the layout makes the window its parent, so the window on the stack
    // deletes all four.
    layout->addWidget(label);
    layout->addWidget(combo);
    layout->addWidget(edit);
    layout->addWidget(box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(AppTest::legibilityFaults(&window), QStringList());

    for (QWidget *widget : {static_cast<QWidget *>(label), static_cast<QWidget *>(combo), static_cast<QWidget *>(edit),
                            static_cast<QWidget *>(box)}) {
        // A minimum above zero replaces the control's own minimum size hint in the layout, and the
        // maximum holds it to 20 pixels, too narrow for any of the four texts.
        widget->setMinimumWidth(1);
        widget->setMaximumWidth(20);
    }
    // The layout reacts to changed limits through posted events, so the event loop has to run
    // before the new sizes can be read.
    QTest::qWait(50);
    EXPECT_EQ(AppTest::legibilityFaults(&window).size(), 4)
        << AppTest::legibilityFaults(&window).join('\n').toStdString();

    for (QWidget *widget : {static_cast<QWidget *>(label), static_cast<QWidget *>(combo), static_cast<QWidget *>(edit),
                            static_cast<QWidget *>(box)}) {
        widget->setMinimumWidth(0);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    window.resize(window.sizeHint());
    QTest::qWait(50);
    // A wrapped label held to one line loses its last words.
    label->setWordWrap(true);
    label->setFixedSize(60, label->fontMetrics().height());
    QTest::qWait(50);
    ASSERT_EQ(AppTest::legibilityFaults(&window).size(), 1)
        << AppTest::legibilityFaults(&window).join('\n').toStdString();
    label->setWordWrap(false);
    // setFixedSize set both the minimum and the maximum, so both are lifted here.
    label->setMinimumSize(0, 0);
    label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(window.sizeHint());
    QTest::qWait(50);
    ASSERT_EQ(AppTest::legibilityFaults(&window), QStringList());

    // Moved by hand and checked without running the event loop in between, since a new layout pass
    // would put the combo box back beside the label.
    combo->move(label->x() + label->width() / 2, combo->y());
    const QStringList faults = AppTest::legibilityFaults(&window);
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults.first().contains(QStringLiteral("overlap")));
}
