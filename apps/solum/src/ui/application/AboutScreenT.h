#pragma once

#include "model/base/Version.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace Hueloom {
namespace About {

// The text colour of the splash and about screens.
inline QColor textColor()
{
    return QColor(69, 188, 237);
}

// "Version 2.2v3  (159)  <build date and time>".
QString versionLabel();
QString copyrightLine();
// The family of the font bundled with the program (a free font under its
// own licence, Resources/Fonts/HueloomSans-LICENSE.txt), loaded on first use.
QString screenFontFamily();
// Reads the splash screen's picture and its font on a pool thread, so that
// the splash screen made later finds the picture's decoder loaded and the
// font database filled.
void prepareSplashScreen();

// A picture with the version label and the copyright line at its lower right.
template <typename Base>
class AboutScreenT : public Base
{
public:
    template <typename... Args>
    explicit AboutScreenT(Args &&...args)
        : Base(std::forward<Args>(args)...)
        , m_picture(QStringLiteral("icons:Splash.jpg"))
    {
    }

    const QPixmap &picture() const { return m_picture; }

protected:
    void drawTexts(QPainter &painter)
    {
        m_font = QFont(screenFontFamily());
        m_font.setStyleStrategy(QFont::PreferDefault);
        m_font.setPixelSize(10);
        painter.setFont(m_font);
        painter.setPen(textColor());
        m_font.setPixelSize(9);
        painter.setFont(m_font);
        // The lines keep a margin from the picture's right edge.
        const int right = m_picture.width() - 1 - kTextMargin;
        painter.drawText(QRect(QPoint(0, 0), QPoint(right, 334)), Qt::AlignRight | Qt::AlignBottom, versionLabel());
        painter.drawText(QRect(QPoint(0, 0), QPoint(right, 344)), Qt::AlignRight | Qt::AlignBottom, copyrightLine());
    }

    static constexpr int kTextMargin = 12;
    QPixmap m_picture;
    QFont m_font;
};

} // namespace About
} // namespace Hueloom
