#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace Hueloom {
namespace Canvas {
namespace UI {

// A web page that shows one https address only. A link the user clicks opens
// in the system's browser when it is https; every other navigation (redirects,
// scripts, forms, other schemes) is refused and goes nowhere.
class RestrictedWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    RestrictedWebEnginePage(QObject *parent, const QUrl &url);

    QUrl allowedUrl() const { return url; }

protected:
    bool acceptNavigationRequest(const QUrl &requested, NavigationType type, bool isMainFrame) override;

private:
    QUrl url;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
