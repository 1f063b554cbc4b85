// The canvas window at a common laptop size: every text whole, no panels
// laid over each other.
#include "CanvasWindowTestSupport.h"
#include "Legibility.h"

#include <QFile>
#include <QQuickItem>

using namespace CanvasWindow;
using CanvasWindowLegibility = CanvasWindowTest;

TEST_F(CanvasWindowLegibility, At1280x800EveryTextShowsWhole)
{
    ASSERT_TRUE(open());
    window->resize(1280, 800);
    QTest::qWait(200);
    ASSERT_EQ(window->size(), QSize(1280, 800));
    // The right tool panel's popovers open as the keys say.
    key(Qt::Key_Backslash);
    screenshot(QStringLiteral("CanvasWindow1280x800"));
    EXPECT_EQ(AppTest::legibilityFaults(qobject_cast<QQuickItem *>(root)), QStringList());
}

// Without a project the window shows its hints; in a small window the longest
// hint keeps within its place between the bars.
TEST_F(CanvasWindowLegibility, TheHintsKeepClearOfTheBarsInASmallWindow)
{
    ASSERT_TRUE(open());
    key(Qt::Key_W, Qt::ControlModifier);
    auto *hint = qobject_cast<QQuickItem *>(findByName(root, QStringLiteral("backgroundHint")));
    ASSERT_TRUE(hint);
    ASSERT_TRUE(waitFor([&] { return hint->isVisible(); }, 5000)) << "Close Project leaves no document";
    window->resize(800, 600);
    QString longest;
    QFile hints(QStringLiteral(":/QML/Hueloom/Scripts/BackgroundHints.txt"));
    ASSERT_TRUE(hints.open(QIODevice::ReadOnly));
    for (const QString &line : QString::fromUtf8(hints.readAll()).split(QLatin1Char('\n')))
        if (line.size() > longest.size())
            longest = line;
    hint->setProperty("text", longest);
    QTest::qWait(300);
    screenshot(QStringLiteral("CanvasWindowHint800x600"));
    EXPECT_LE(hint->property("contentHeight").toReal(), hint->height() + 1.0);
    EXPECT_LE(hint->property("contentWidth").toReal(), hint->width() + 1.0);
}
