#include "RestrictedWebEnginePage.h"

#include <QDesktopServices>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

RestrictedWebEnginePage::RestrictedWebEnginePage(QObject *parent, const QUrl &url)
    : QWebEnginePage(parent)
    , url(url)
{
}

bool RestrictedWebEnginePage::acceptNavigationRequest(const QUrl &requested, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    if (isHttps(url) && requested == url)
        return true;
    // Only the user's own click may leave the page, and only for an https address.
    if (type == NavigationTypeLinkClicked && isHttps(requested))
        QDesktopServices::openUrl(requested);
    return false;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
