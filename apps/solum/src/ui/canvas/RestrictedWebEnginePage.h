#pragma once

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>

namespace Hueloom {
namespace Canvas {
namespace UI {

// A web page that shows one https address only. A link the user clicks opens
// in the system's browser when it is https; every other navigation (redirects,
// scripts, forms, other schemes) is refused and goes nowhere. A link click
// counts as the user's only right after a click or key of the user's own on
// the page's view, and only for the link under the pointer at that click, or
// for a key, the link that had the focus when the key came: a page script
// clicking a link by itself, or another link on the strength of the user's
// click or key, opens nothing.
class RestrictedWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    RestrictedWebEnginePage(QObject *parent, const QUrl &url);

    QUrl allowedUrl() const { return url; }

protected:
    bool acceptNavigationRequest(const QUrl &requested, NavigationType type, bool isMainFrame) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QUrl url;
    // Since the user's last click or key on the view; invalid when none is
    // pending.
    QElapsedTimer gesture;
    // The link under the pointer, as the page reports it, and the one under
    // the user's last click (empty for a key, which names no link).
    QUrl hoveredLink;
    QUrl clickedLink;
    bool byKey = false;
    // Counts the user's keys, so that an answer about the focused link that
    // comes after the next key is not taken for this one's.
    quint64 keyCount = 0;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
