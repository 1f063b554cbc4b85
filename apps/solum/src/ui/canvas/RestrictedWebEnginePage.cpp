#include "RestrictedWebEnginePage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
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

// Runs in a world of its own, out of the page's reach, and before any script
// of the page: its listener is the first to hear a key, so it notes the link
// that has the focus before the page's own handlers could move it.
const char *const kKeyLinkScript = R"(
var keyLink = '';
window.addEventListener('keydown', function (event) {
    if (!event.isTrusted)
        return;
    var link = null;
    if (event.key === 'Enter' || event.key === ' ') {
        var focused = document.activeElement;
        link = focused && focused.closest ? focused.closest('a[href], area[href]') : null;
    }
    keyLink = link ? link.href : '';
}, true);
)";
const char *const kKeyLinkQuery = "typeof keyLink === 'string' ? keyLink : ''";

} // namespace

RestrictedWebEnginePage::RestrictedWebEnginePage(QObject *parent, const QUrl &url)
    : QWebEnginePage(parent)
    , url(url)
{
    // The view's input reaches widgets Chromium makes inside it.
    QCoreApplication::instance()->installEventFilter(this);
    connect(this, &QWebEnginePage::linkHovered, this, [this](const QString &link) { hoveredLink = QUrl(link); });
    QWebEngineScript keyLink;
    keyLink.setName(QStringLiteral("keyLink"));
    keyLink.setSourceCode(QString::fromLatin1(kKeyLinkScript));
    keyLink.setInjectionPoint(QWebEngineScript::DocumentCreation);
    keyLink.setWorldId(QWebEngineScript::ApplicationWorld);
    keyLink.setRunsOnSubFrames(false);
    scripts().insert(keyLink);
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
                if (byKey)
                    ++keyCount;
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
    const bool inTime = gesture.isValid() && gesture.elapsed() <= kGestureMilliseconds;
    const bool candidate = type == NavigationTypeLinkClicked && isHttps(requested);
    if (inTime && byKey) {
        // A key names no link of its own: only the one that had the focus
        // when it came may open, and the page alone knows which that was.
        // The request is refused here either way, so the browser may open
        // once the answer comes; the key is spent by the link it opens.
        if (candidate) {
            const quint64 key = keyCount;
            QPointer<RestrictedWebEnginePage> self(this);
            runJavaScript(QString::fromLatin1(kKeyLinkQuery), QWebEngineScript::ApplicationWorld,
                          [self, key, requested](const QVariant &focused) {
                              if (!self || self->keyCount != key || !self->byKey || !self->gesture.isValid())
                                  return;
                              if (QUrl(focused.toString()) != requested)
                                  return;
                              self->gesture.invalidate();
                              QDesktopServices::openUrl(requested);
                          });
        }
        return false;
    }
    const bool byTheUser = inTime && clickedLink.isValid() && requested == clickedLink;
    gesture.invalidate();
    clickedLink = QUrl();
    if (candidate && byTheUser)
        QDesktopServices::openUrl(requested);
    return false;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
