#include "SplashScreen.h"

#include <QFontDatabase>

namespace Hueloom {
namespace About {

SplashScreen::SplashScreen()
    : AboutScreenT<QSplashScreen>(QPixmap())
{
    setPixmap(m_picture);
    // Absent from the resources, the family falls back to Qt's default.
    QFontDatabase::addApplicationFont(QStringLiteral(":/qrc/fonts/CachetStd-Book.otf"));
}

void SplashScreen::drawContents(QPainter *painter)
{
    QSplashScreen::drawContents(painter);
    drawTexts(*painter);
}

} // namespace About
} // namespace Hueloom
