#pragma once

#include "AboutScreenT.h"

#include <QElapsedTimer>
#include <QSplashScreen>

namespace Hueloom {
namespace About {

// Shown while the application starts, at least two seconds.
class SplashScreen : public AboutScreenT<QSplashScreen>
{
    Q_OBJECT
public:
    SplashScreen();

    void startDisplayTimer() { m_timer.start(); }
    qint64 elapsed() const { return m_timer.isValid() ? m_timer.elapsed() : 0; }

protected:
    void drawContents(QPainter *painter) override;

private:
    QElapsedTimer m_timer;
};

} // namespace About
} // namespace Hueloom
