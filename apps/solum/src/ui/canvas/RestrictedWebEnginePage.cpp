#include "RestrictedWebEnginePage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QWidget>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// How long a click or key of the user's lets a link click follow it; the
// page's own navigation arrives a moment after the input that caused it.
constexpr qint64 kGestureMilliseconds = 2000;

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

RestrictedWebEnginePage::RestrictedWebEnginePage(QObject *parent, const QUrl &url)
    : QWebEnginePage(parent)
    , url(url)
{
    // The view's input reaches widgets Chromium makes inside it.
    QCoreApplication::instance()->installEventFilter(this);
    connect(this, &QWebEnginePage::linkHovered, this, [this](const QString &link) { hoveredLink = QUrl(link); });
}

bool RestrictedWebEnginePage::eventFilter(QObject *watched, QEvent *event)
{
    bool input = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::TouchEnd;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        input = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (input && event->spontaneous()) {
        QWidget *own = view();
        for (auto *widget = qobject_cast<QWidget *>(watched); widget && own; widget = widget->parentWidget()) {
            if (widget == own) {
                gesture.start();
                byKey = event->type() == QEvent::KeyPress;
                clickedLink = byKey ? QUrl() : hoveredLink;
                break;
            }
        }
    }
    return QWebEnginePage::eventFilter(watched, event);
}

bool RestrictedWebEnginePage::acceptNavigationRequest(const QUrl &requested, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    if (isHttps(url) && requested == url)
        return true;
    // Only the user's own click may leave the page, and only for an https
    // address; whatever the page asks next, the click is spent.
    const bool byTheUser = gesture.isValid() && gesture.elapsed() <= kGestureMilliseconds
                           && (byKey || (clickedLink.isValid() && requested == clickedLink));
    gesture.invalidate();
    clickedLink = QUrl();
    if (type == NavigationTypeLinkClicked && isHttps(requested) && byTheUser)
        QDesktopServices::openUrl(requested);
    return false;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
