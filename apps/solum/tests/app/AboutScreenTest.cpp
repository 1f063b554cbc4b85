// The splash and about screens: their picture, texts and placement.
#include "AppTestSupport.h"
#include "Legibility.h"

#include "model/base/Version.h"
#include "ui/application/AboutScreen.h"
#include "ui/application/ScreenGeometry.h"
#include "ui/application/SplashScreen.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTest>
#include <QWidget>

using namespace Hueloom::About;

namespace {

// The pixel closest to the colour within the region, and its distance.
int closestDistance(const QImage &image, const QRect &region, const QColor &colour)
{
    // The start value lies far above the largest possible distance, 3 * 255 = 765. When the region
    // misses the image, the intersection is empty, no pixel is read and this value comes back, so
    // an upper limit fails and a lower limit passes.
    int best = 1 << 30;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences, with alpha left out. A
            // pixel of (250, 240, 245) against (255, 255, 255) gives 5 + 15 + 10 = 30, which just
            // meets the limit of 30 used below.
            best = qMin(best, qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                                  + qAbs(c.blue() - colour.blue()));
        }
    return best;
}

} // namespace

TEST(AboutScreens, TheVersionLabelCarriesTheBuildDate)
{
    EXPECT_EQ(versionLabel(),
              QStringLiteral("Version 2.2v3  (159)  ") + QString::fromLatin1(Hueloom::kVersionBuildDateTime));
    // An empty date would only shorten the expected text above, so its presence is checked on its
    // own.
    EXPECT_FALSE(QString::fromLatin1(Hueloom::kVersionBuildDateTime).isEmpty());
}

TEST(AboutScreens, TheSplashDrawsItsTextsInTheTextColourAtTheLowerRight)
{
    SplashScreen splash;
    ASSERT_FALSE(splash.picture().isNull());
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    splash.startDisplayTimer();
    QTest::qWait(100);
    const QImage image = splash.grab().toImage();
    const QString path = AppTest::saveScreenshot(image, QStringLiteral("SplashScreen"));
    // The regions below are given in image pixels, so they fit only while the grab has the
    // picture's own size.
    EXPECT_EQ(image.size(), splash.picture().size());
    // The two lines end near the right edge, above y 334 and 344, with a
    // margin to it.
    EXPECT_LE(closestDistance(image, QRect(QPoint(420, 318), QPoint(671, 343)), textColor()), 30) << path.toStdString();
    // This strip is the last 10 columns. Text running up to the edge would put a near match in it.
    EXPECT_GT(
        closestDistance(image, QRect(QPoint(image.width() - 10, 300), QPoint(image.width() - 1, 359)), textColor()), 60)
        << path.toStdString();
    // Elsewhere the picture has no such colour.
    EXPECT_GT(closestDistance(image, QRect(0, 0, 300, 150), textColor()), 60) << path.toStdString();
    EXPECT_GE(splash.elapsed(), 100);
}

TEST(AboutScreens, TheAboutBoxIsCentredClosesOnAClickAndItsCopyrightWindowCoversIt)
{
    {
        AboutScreen about(nullptr);
        const QRect screen = Hueloom::UI::availableScreenGeometry(-1);
        EXPECT_EQ(about.sizeHint(), about.picture().size());
        // The screen's left and top are added because the available area need not start at 0. For
        // an area 1920 wide starting at 0 and a picture 600 wide, x is 660.
        EXPECT_EQ(about.pos(), QPoint(screen.left() + (screen.width() - about.picture().width()) / 2,
                                      screen.top() + (screen.height() - about.picture().height()) / 2));
        about.prepareCopyrightWindow();
        about.resize(about.sizeHint());
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        const QImage image = about.grab().toImage();
        AppTest::saveScreenshot(image, QStringLiteral("AboutScreen"));
        EXPECT_EQ(AppTest::legibilityFaults(&about), QStringList());
        EXPECT_LE(closestDistance(image, QRect(QPoint(420, 318), QPoint(671, 343)), textColor()), 30);
        EXPECT_EQ(about.copyrightWindow()->size(), about.sizeHint());
        EXPECT_EQ(about.copyrightWindow()->pos(), about.pos());
        about.copyrightButtonClicked();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about.copyrightWindow()));
        AppTest::saveScreenshot(about.copyrightWindow()->grab().toImage(), QStringLiteral("AboutCopyrightWindow"));
        EXPECT_EQ(AppTest::legibilityFaults(about.copyrightWindow()), QStringList());
        about.copyrightWindow()->closeButtonClicked();
        QTest::mouseClick(&about, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_FALSE(about.isVisible());
    }
    // Over a window that reaches past the desktop's right edge, the box is
    // moved inside.
    QWidget parent;
    const QRect desktop = Hueloom::UI::desktopGeometry();
    // With a desktop 1920 wide starting at 0, right() is 1919, so the parent starts at x 1819 and
    // ends at 2418. The box must then end flush with the desktop's edge, not be centred on the
    // parent.
    parent.setGeometry(desktop.right() - 100, 100, 600, 400);
    AboutScreen over(&parent);
    EXPECT_EQ(over.pos().x(), desktop.width() - over.picture().width());
}

TEST(AboutScreens, TheScreensDrawWithTheBundledFont)
{
    const QString family = Hueloom::About::screenFontFamily();
    ASSERT_FALSE(family.isEmpty());
    // QFontInfo names the font really matched, so a family that failed to load would show up here
    // as its substitute.
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
}
