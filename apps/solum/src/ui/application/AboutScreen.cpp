#include "AboutScreen.h"

#include "ScreenGeometry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QSettings>
#include <QThreadPool>

namespace Hueloom {
namespace About {

QString versionLabel()
{
    return QStringLiteral("Version %1.%2v%3  (%4)  %5")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRelease)
        .arg(kVersionBuildNumber)
        .arg(QString::fromLatin1(kVersionBuildDateTime));
}

QString screenFontFamily()
{
    // A local static is initialised once even when threads race, so the pool thread and the GUI
    // thread can both call this. A font that fails to load gives an empty family, and that result
    // is kept too.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/Fonts/HueloomSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

void prepareSplashScreen()
{
    QThreadPool::globalInstance()->start([] {
        QImageReader(QStringLiteral("icons:Splash.jpg")).read();
        screenFontFamily();
    });
}

QString copyrightLine()
{
    return QCoreApplication::translate("Hueloom::About", "Copyright (C) The Oberline. All rights reserved.");
}

AboutScreen::AboutScreen(QWidget *parent)
{
    setParent(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QRect reference;
    if (parent) {
        reference = parent->geometry();
    } else {
        const int screen = QSettings().value(QStringLiteral("startupScreen"), -1).toInt();
        reference = UI::availableScreenGeometry(screen);
    }
    const QRect desktop = UI::desktopGeometry();
    // Centres by half the size difference, then limits the result: a 600 wide picture over a 400
    // wide parent at 1700 gives 1600, which a 1920 wide desktop pulls back to 1320.
    int x = reference.left() + (reference.width() - m_picture.width()) / 2;
    int y = reference.top() + (reference.height() - m_picture.height()) / 2;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x > desktop.width() - m_picture.width())
        x = desktop.width() - m_picture.width();
    if (y > desktop.height() - m_picture.height())
        y = desktop.height() - m_picture.height();
    move(x, y);
}

QSize AboutScreen::sizeHint() const
{
    return m_picture.size();
}

void AboutScreen::prepareCopyrightWindow()
{
    // The window is both a member and a Qt child of this dialog. The member is destroyed first and
    // leaves the child list, so Qt does not delete it again.
    m_copyrightWindow.setup(this);
}

void AboutScreen::copyrightButtonClicked()
{
    m_copyrightWindow.show();
}

void AboutScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    drawTexts(painter);
}

void AboutScreen::mousePressEvent(QMouseEvent *)
{
    close();
}

} // namespace About
} // namespace Hueloom
