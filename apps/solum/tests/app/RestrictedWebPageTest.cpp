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
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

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
    QWebEngineView view;
    auto *page = new Page(&view, home);
    view.setPage(page);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(page->allowedUrl(), home);
    using P = QWebEnginePage;
    // clicked: the user clicked on the view just before the page asked, on
    // the link asked for (or, with underPointer, on that link instead).
    struct Case
    {
        const char *url;
        P::NavigationType type;
        bool clicked;
        bool accepted;
        bool openedOutside;
        const char *underPointer = nullptr;
    };
    const Case cases[] = {
        {"https://help.example.org/legal.html", P::NavigationTypeTyped, false, true, false},
        {"https://help.example.org/legal.html", P::NavigationTypeLinkClicked, false, true, false},
        {"https://help.example.org/other.html", P::NavigationTypeLinkClicked, true, false, true},
        {"https://elsewhere.example.com/", P::NavigationTypeLinkClicked, true, false, true},
        // A page script clicking a link with no click of the user's, and a
        // second link on the strength of one click.
        {"https://elsewhere.example.com/", P::NavigationTypeLinkClicked, false, false, false},
        {"https://elsewhere.example.com/a", P::NavigationTypeLinkClicked, true, false, true},
        {"https://elsewhere.example.com/b", P::NavigationTypeLinkClicked, false, false, false},
        // The user clicks one link and the page's script follows another in
        // its stead, or the click falls beside any link.
        {"https://elsewhere.example.com/b", P::NavigationTypeLinkClicked, true, false, false,
         "https://elsewhere.example.com/a"},
        {"https://elsewhere.example.com/b", P::NavigationTypeLinkClicked, true, false, false, ""},
        {"https://elsewhere.example.com/", P::NavigationTypeRedirect, true, false, false},
        {"https://elsewhere.example.com/", P::NavigationTypeOther, true, false, false},
        {"https://elsewhere.example.com/", P::NavigationTypeFormSubmitted, true, false, false},
        {"http://help.example.org/legal.html", P::NavigationTypeLinkClicked, true, false, false},
        {"file:///etc/passwd", P::NavigationTypeLinkClicked, true, false, false},
        {"mailto:someone@example.org", P::NavigationTypeLinkClicked, true, false, false},
        {"javascript:alert(1)", P::NavigationTypeLinkClicked, true, false, false},
    };
    for (const Case &c : cases) {
        m_browser.opened.clear();
        if (c.clicked) {
            // What the page reports when the pointer rests on a link.
            emit page->linkHovered(QString::fromLatin1(c.underPointer ? c.underPointer : c.url));
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
        }
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(page->acceptNavigationRequest(url, c.type, true), c.accepted) << c.url << " " << c.type;
        EXPECT_EQ(m_browser.opened, c.openedOutside ? QList<QUrl>{url} : QList<QUrl>()) << c.url << " " << c.type;
    }

    // A click elsewhere than on the page's view is no click on the page.
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    m_browser.opened.clear();
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(page->acceptNavigationRequest(QUrl(QStringLiteral("https://elsewhere.example.com/")),
                                               P::NavigationTypeLinkClicked, true));
    EXPECT_TRUE(m_browser.opened.isEmpty());

    // A page made for an address that is not https opens nothing at all.
    Page plain(nullptr, QUrl(QStringLiteral("http://help.example.org/")));
    EXPECT_FALSE(
        plain.acceptNavigationRequest(QUrl(QStringLiteral("http://help.example.org/")), P::NavigationTypeTyped, true));
}

// A page of the test's own, which the restricted page loads as if it were
// its address; every other request goes through the restrictions.
class FixturePage : public RestrictedWebEnginePage
{
public:
    FixturePage(QObject *parent, const QUrl &fixture)
        : RestrictedWebEnginePage(parent, QUrl(QStringLiteral("https://help.example.org/")))
        , fixture(fixture)
    {
    }
    QUrl fixture;
    QList<QUrl> asked;

protected:
    bool acceptNavigationRequest(const QUrl &requested, NavigationType type, bool isMainFrame) override
    {
        if (requested.adjusted(QUrl::RemoveQuery) == fixture)
            return true;
        asked << requested;
        return RestrictedWebEnginePage::acceptNavigationRequest(requested, type, isMainFrame);
    }
};

// Two links; on Return or Space the page's script clicks the second link
// ("click"), moves the focus to it and clicks what then has the focus
// ("focus") or does nothing ("none"), as the address's query says.
const char kTwoLinks[] = R"(<!doctype html><html><body>
<a id="chosen" href="https://chosen.example.org/">Chosen</a>
<a id="other" href="https://other.example.org/">Other</a>
<script>
var mode = location.search.slice(1);
var keys = 0;
document.addEventListener('focusin', function (event) { document.title = 'focus ' + event.target.id; });
document.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter' && event.key !== ' ')
        return;
    var other = document.getElementById('other');
    if (mode === 'click')
        other.click();
    if (mode === 'focus') {
        other.focus();
        document.activeElement.click();
    }
    document.title = 'key ' + (++keys);
}, true);
</script></body></html>)";

TEST_F(RestrictedWebPage, AKeyOpensOnlyTheLinkThatHadTheFocus)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("links.html"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTwoLinks);
    }
    const QUrl fixture = QUrl::fromLocalFile(path);
    QWebEngineView view;
    auto *page = new FixturePage(&view, fixture);
    view.setPage(page);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QUrl chosen(QStringLiteral("https://chosen.example.org/"));
    const QUrl other(QStringLiteral("https://other.example.org/"));
    const struct
    {
        const char *mode;
        bool focusChosen;
        Qt::Key key;
        // Link requests the key brings, and what of them opens outside.
        int requests;
        QList<QUrl> opened;
    } rows[] = {
        {"none", true, Qt::Key_Return, 1, {chosen}},
        // The page follows a link of its own choosing on the user's key.
        {"click", false, Qt::Key_Return, 1, {}},
        {"click", true, Qt::Key_Space, 1, {}},
        {"click", true, Qt::Key_Return, 2, {chosen}},
        // The page moves the focus as the key comes and follows the link
        // that has it now.
        {"focus", true, Qt::Key_Return, 1, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.mode) + (row.focusChosen ? " focused " : " ") + std::to_string(row.key));
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        QUrl address = fixture;
        address.setQuery(QString::fromLatin1(row.mode));
        view.load(address);
        ASSERT_TRUE(loaded.wait(20000));
        ASSERT_TRUE(loaded.first().first().toBool());
        QWidget *input = view.focusProxy();
        ASSERT_TRUE(input);
        view.activateWindow();
        input->setFocus();
        if (row.focusChosen) {
            QTest::keyClick(input, Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.title() == QLatin1String("focus chosen"); }, 10000))
                << view.title().toStdString();
        }
        page->asked.clear();
        m_browser.opened.clear();
        QTest::keyClick(input, row.key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->asked.size() >= row.requests; }, 10000)) << page->asked.size();
        // The page answers in order: once this answer is in, so is the one
        // the restricted page asked for about the focus.
        bool answered = false;
        page->runJavaScript(QStringLiteral("1"), QWebEngineScript::ApplicationWorld,
                            [&](const QVariant &) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
        EXPECT_EQ(page->asked.size(), row.requests);
        EXPECT_EQ(m_browser.opened, row.opened);
    }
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
