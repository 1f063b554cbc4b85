// The canvas window at a common laptop size: every text whole, no panels
// laid over each other.
#include "CanvasWindowTestSupport.h"
#include "Legibility.h"

#include <QQuickItem>

using CanvasWindowLegibility = CanvasWindow::CanvasWindowTest;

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
