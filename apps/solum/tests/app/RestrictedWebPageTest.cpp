// Web pages of the program's HTML windows: one https address inside, only the
// user's clicks on https links outside, everything else refused.
#include "AppTestSupport.h"
#include "ui/application/QmlManager.h"
#include "ui/canvas/RestrictedWebEnginePage.h"
#include "ui/canvas/WindowController.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using Hueloom::Canvas::UI::RestrictedWebEnginePage;

namespace {

// Stands in for the system's browser.
class BrowserSpy : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class Page : public RestrictedWebEnginePage
{
public:
    using RestrictedWebEnginePage::acceptNavigationRequest;
    using RestrictedWebEnginePage::RestrictedWebEnginePage;
};

class RestrictedWebPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        for (const char *scheme : {"https", "http", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"https", "http", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    BrowserSpy m_browser;
};

TEST_F(RestrictedWebPage, OnlyItsHttpsAddressOpensInsideAndOnlyClicksGoOutside)
{
    const QUrl home(QStringLiteral("https://help.example.org/legal.html"));
    Page page(nullptr, home);
    EXPECT_EQ(page.allowedUrl(), home);
    using P = QWebEnginePage;
    struct Case
    {
        const char *url;
        P::NavigationType type;
        bool accepted;
        bool openedOutside;
    };
    const Case cases[] = {
        {"https://help.example.org/legal.html", P::NavigationTypeTyped, true, false},
        {"https://help.example.org/legal.html", P::NavigationTypeLinkClicked, true, false},
        {"https://help.example.org/other.html", P::NavigationTypeLinkClicked, false, true},
        {"https://elsewhere.example.com/", P::NavigationTypeLinkClicked, false, true},
        {"https://elsewhere.example.com/", P::NavigationTypeRedirect, false, false},
        {"https://elsewhere.example.com/", P::NavigationTypeOther, false, false},
        {"https://elsewhere.example.com/", P::NavigationTypeFormSubmitted, false, false},
        {"http://help.example.org/legal.html", P::NavigationTypeLinkClicked, false, false},
        {"file:///etc/passwd", P::NavigationTypeLinkClicked, false, false},
        {"mailto:someone@example.org", P::NavigationTypeLinkClicked, false, false},
        {"javascript:alert(1)", P::NavigationTypeLinkClicked, false, false},
    };
    for (const Case &c : cases) {
        m_browser.opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(page.acceptNavigationRequest(url, c.type, true), c.accepted) << c.url << " " << c.type;
        EXPECT_EQ(m_browser.opened, c.openedOutside ? QList<QUrl>{url} : QList<QUrl>()) << c.url << " " << c.type;
    }

    // A page made for an address that is not https opens nothing at all.
    Page plain(nullptr, QUrl(QStringLiteral("http://help.example.org/")));
    EXPECT_FALSE(
        plain.acceptNavigationRequest(QUrl(QStringLiteral("http://help.example.org/")), P::NavigationTypeTyped, true));
}

TEST_F(RestrictedWebPage, AViewRefusesAnyOtherAddress)
{
    QWebEngineView view;
    auto *page = new RestrictedWebEnginePage(&view, QUrl(QStringLiteral("https://help.example.org/")));
    view.setPage(page);
    view.setContextMenuPolicy(Qt::NoContextMenu);
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(QUrl(QStringLiteral("data:text/html,<p>not allowed</p>")));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(m_browser.opened.isEmpty());
    view.resize(400, 200);
    view.show();
    QTest::qWait(200);
    AppTest::saveScreenshot(view.grab().toImage(), QStringLiteral("RestrictedWebPage"));
}

TEST_F(RestrictedWebPage, TheWindowControllersWebWindowShowsOnceLoadedAndFollowsNoLink)
{
    QmlManager manager;
    AppTest::takeWarnings();
    auto *controller = new Hueloom::Canvas::UI::WindowController(
        nullptr, QUrl(manager.baseUrl() + QStringLiteral("Hueloom/Dialogs/LegalWindow.qml")), QVariantMap(), false,
        false);
    const QString address = QStringLiteral("https://help.example.invalid/");
    controller->openHTMLWindow(address);
    QMainWindow *html = controller->htmlWindow();
    const QStringList warnings = AppTest::takeWarnings().filter(QStringLiteral("qml"), Qt::CaseInsensitive);
    EXPECT_EQ(warnings, QStringList());
    ASSERT_TRUE(html);
    auto *view = qobject_cast<QWebEngineView *>(html->centralWidget());
    ASSERT_TRUE(view);
    auto *page = qobject_cast<RestrictedWebEnginePage *>(view->page());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->allowedUrl(), QUrl(address));
    EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(html->isVisible());
    // The address does not resolve here; the window shows when loading ends either way.
    QTRY_VERIFY_WITH_TIMEOUT(html->isVisible(), 30000);
    EXPECT_EQ(html->size(), QSize(800, 600));
    EXPECT_EQ(html->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_TRUE(m_browser.opened.isEmpty());
    AppTest::saveScreenshot(html->grab().toImage(), QStringLiteral("HtmlWindow"));
    controller->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AppTest::takeWarnings().filter(QStringLiteral("qml"), Qt::CaseInsensitive), QStringList());
}

} // namespace

#include "RestrictedWebPageTest.moc"
