/*
 * Gives the widget tests their screenshots and window waiting, and keeps their settings out of the
 * user's own.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace CoreUITest {

QString saveScreenshot(QWidget *widget, const QString &name)
{
    // The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
    const QString folder = QStringLiteral(HUELOOM_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const QPixmap pixmap = widget->grab();
    // These failures are not fatal, so the path is returned even when nothing was saved.
    EXPECT_FALSE(pixmap.isNull()) << name.toStdString();
    EXPECT_TRUE(pixmap.save(path)) << path.toStdString();
    return path;
}

bool showAndWait(QWidget *widget, bool activate)
{
    widget->show();
    if (activate) {
        widget->activateWindow();
        QApplication::setActiveWindow(widget);
        // Keyboard focus needs an active window; exposure alone is enough for painting. Either
        // wait returns false on timeout.
        return QTest::qWaitForWindowActive(widget);
    }
    return QTest::qWaitForWindowExposed(widget);
}

namespace {
// Settings written by the tests go to a private folder that is removed afterwards.
class SettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder.reset(new QTemporaryDir);
        // setPath() affects only QSettings objects created later, so this runs before the first
        // test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<QTemporaryDir> folder;
};

// Registered during static initialisation; GoogleTest owns the object, so it must not be deleted
// here.
const auto *gSettingsEnvironment = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);
} // namespace

} // namespace CoreUITest
