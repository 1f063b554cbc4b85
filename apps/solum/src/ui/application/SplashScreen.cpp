/*
 * Draws the texts over the picture at each repaint.
 */
#include "SplashScreen.h"


namespace Hueloom {
namespace About {

SplashScreen::SplashScreen()
    : AboutScreenT<QSplashScreen>(QPixmap())
{
    // m_picture is inherited, so the base starts with an empty pixmap.
    setPixmap(m_picture);
    screenFontFamily();
}

void SplashScreen::drawContents(QPainter *painter)
{
    QSplashScreen::drawContents(painter);
    drawTexts(*painter);
}

} // namespace About
} // namespace Hueloom
