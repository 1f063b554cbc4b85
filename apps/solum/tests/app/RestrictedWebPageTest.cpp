// Web pages of the program's HTML windows: one https address inside, only the
// user's clicks on https links outside, everything else refused.
#include "AppTestSupport.h"
#include "ui/canvas/RestrictedWebEnginePage.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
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

} // namespace

#include "RestrictedWebPageTest.moc"
