// Reading and writing the dock layout document of a dock main window.
#include "Dock.h"
#include "DockMainWindow.h"
#include "DockSplitter.h"
#include "WidgetUtils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace Oberline {
namespace UI {

namespace {

// readSplitter calls itself for each nested splitter, so a deeply nested document would use up the
// call stack. The root counts as level 1; level 256 is still read and level 257 is an error.
const int kMaxSplitterDepth = 256;

int intAttribute(const QXmlStreamAttributes &attributes, const char *name)
{
    // A missing or malformed number reads as 0, so a flag that is absent means off and "12px"
    // gives 0, not 12.
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok ? value : 0;
}

void writeSplitter(QXmlStreamWriter &xml, DockSplitter *splitter, QWidget *focus);

void writeDock(QXmlStreamWriter &xml, Dock *dock, QWidget *focus)
{
    xml.writeStartElement(QStringLiteral("dock"));
    xml.writeAttribute(QStringLiteral("id"), dock->objectName());
    if (!dock->titleVisible())
        xml.writeAttribute(QStringLiteral("hideTitles"), QStringLiteral("1"));
    if (QWidget *current = dock->currentWidget()) {
        xml.writeAttribute(QStringLiteral("activePageId"), current->objectName());
        // Written on at most the dock that holds the focus; the reader looks only at whether the
        // attribute is there, and takes the focus page from activePageId.
        if (focus && (focus == dock || dock->isAncestorOf(focus)))
            xml.writeAttribute(QStringLiteral("focus"), QStringLiteral("true"));
    }
    for (int i = 0; i < dock->count(); ++i) {
        QWidget *page = dock->widget(i);
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("id"), page->objectName());
        // An undefined property gives an empty string, so pages without this state get no
        // attribute.
        const QString state = page->property("layoutState").toString();
        if (!state.isEmpty())
            xml.writeAttribute(QStringLiteral("layout"), state);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void writeSplitter(QXmlStreamWriter &xml, DockSplitter *splitter, QWidget *focus)
{
    // A splitter holding only another splitter is written as that one.
    while (splitter->count() == 1) {
        auto *only = dynamic_cast<DockSplitter *>(splitter->widget(0));
        if (!only)
            break;
        splitter = only;
    }
    xml.writeStartElement(QStringLiteral("splitter"));
    xml.writeAttribute(QStringLiteral("orientation"), QString::number(int(splitter->orientation())));
    const QList<int> sizes = splitter->realSizes();
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        // The element is closed before the child is written, making the two siblings: two docks
        // yield split, dock, split, dock. The reader matches the n-th split to the n-th child, so
        // each child needs exactly one.
        xml.writeStartElement(QStringLiteral("split"));
        xml.writeAttribute(QStringLiteral("size"), QString::number(sizes.value(i)));
        const QSizePolicy policy = child->sizePolicy();
        const int stretch
            = splitter->orientation() == Qt::Horizontal ? policy.horizontalStretch() : policy.verticalStretch();
        if (stretch != 0)
            xml.writeAttribute(QStringLiteral("stretch"), QString::number(stretch));
        xml.writeEndElement();
        if (auto *nested = dynamic_cast<DockSplitter *>(child))
            writeSplitter(xml, nested, focus);
        else if (auto *dock = qobject_cast<Dock *>(child))
            writeDock(xml, dock, focus);
    }
    xml.writeEndElement();
}

void writeWindow(QXmlStreamWriter &xml, DockWindow *window, QWidget *focus)
{
    xml.writeStartElement(QStringLiteral("window"));
    // Position and size are both those of the window including its frame; applyWindow takes the
    // frame off again.
    xml.writeAttribute(QStringLiteral("x"), QString::number(window->pos().x()));
    xml.writeAttribute(QStringLiteral("y"), QString::number(window->pos().y()));
    xml.writeAttribute(QStringLiteral("w"), QString::number(window->frameSize().width()));
    xml.writeAttribute(QStringLiteral("h"), QString::number(window->frameSize().height()));
    if (window->isMaximized())
        xml.writeAttribute(QStringLiteral("maximized"), QStringLiteral("1"));
    if (WidgetUtils::GetFullscreen(window))
        xml.writeAttribute(QStringLiteral("fullscreen"), QStringLiteral("1"));
    // indexOf gives -1 for a screen it cannot find, which is saved as the first screen.
    const int screen = std::max(0, QGuiApplication::screens().indexOf(window->screen()));
    xml.writeAttribute(QStringLiteral("screen"), QString::number(screen));
    if (auto *root = dynamic_cast<DockSplitter *>(window->centralWidget()))
        writeSplitter(xml, root, focus);
    xml.writeEndElement();
}

// One window as read, applied only once the whole document was read.
struct WindowSpec
{
    DockWindow *window = nullptr; // null: the main window
    // For the main window this is a free-standing splitter that the reader owns until it is
    // installed; for a floating window it belongs to `window`.
    DockSplitter *root = nullptr;
    QRect rect;
    int screen = 0;
    bool maximized = false;
    bool fullscreen = false;
};

// Builds a new arrangement aside from the current one.
class LayoutReader
{
public:
    LayoutReader(DockMainWindow *main, QIODevice *device)
        : main(main)
        , xml(device)
    {
    }

    bool read()
    {
        // Runs on after the layout element has closed, so that broken content behind it is noticed
        // too. An error, including one raised here, makes atEnd() true and ends the loop.
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("layout")
                && xml.attributes().value(QLatin1String("version")) == QLatin1String("1.0"))
                readLayout();
            else
                xml.raiseError(DockMainWindow::tr("The file is not a Oberline panel layout version 1.0 file."));
        }
        return !xml.hasError();
    }

    // Throws away what was built; nothing of it was shown.
    void discard()
    {
        // Deleting a floating window takes its root splitter along; the main window's new root has
        // no owner yet and is deleted by itself.
        for (WindowSpec &spec : windows) {
            if (spec.window)
                delete spec.window;
            else
                delete spec.root;
        }
        windows.clear();
        // Has to come after the windows: a dying dock releases its pages without WA_DeleteOnClose,
        // and those are now parentless and deleted here. Pages that went down with their dock have
        // turned null in the QPointer, and pages with a parent elsewhere are left alone.
        for (const QPointer<QWidget> &page : qAsConst(createdPages)) {
            if (page && !page->parentWidget())
                delete page.data();
        }
    }

    DockMainWindow *main;
    QXmlStreamReader xml;
    QList<WindowSpec> windows;
    QList<QPointer<QWidget>> createdPages;
    // Object name of the active page in the dock marked with the focus; if several are marked, the
    // last one read counts.
    QString focusPage;

private:
    void readLayout()
    {
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("window")) {
                WindowSpec spec;
                // The first window element stands for the main window. Its content is built in a
                // separate splitter because the real window goes on showing the present
                // arrangement.
                if (windows.isEmpty()) {
                    spec.root = new DockSplitter(Qt::Vertical);
                } else {
                    spec.window = main->createWindow();
                    spec.root = spec.window->rootSplitter();
                }
                // Listed before its content is read, so that discard() also finds a window whose
                // reading broke off halfway.
                windows << spec;
                readWindow(windows.last());
            } else if (xml.name() == QLatin1String("dock")) {
                // Read for its pages' sake but placed nowhere.
                std::unique_ptr<Dock> loose(readDock());
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    void readWindow(WindowSpec &spec)
    {
        const QXmlStreamAttributes a = xml.attributes();
        spec.rect = QRect(intAttribute(a, "x"), intAttribute(a, "y"), intAttribute(a, "w"), intAttribute(a, "h"));
        spec.screen = intAttribute(a, "screen");
        spec.maximized = intAttribute(a, "maximized") != 0;
        spec.fullscreen = intAttribute(a, "fullscreen") != 0;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("splitter"))
                readSplitter(spec.root, 1);
            else
                xml.skipCurrentElement();
        }
    }

    void readSplitter(DockSplitter *splitter, int depth)
    {
        if (depth > kMaxSplitterDepth) {
            xml.raiseError(DockMainWindow::tr("Splitters are nested more than %1 levels deep.").arg(kMaxSplitterDepth));
            return;
        }
        // Any value other than that of Qt::Horizontal, including a missing attribute, gives a
        // vertical splitter.
        splitter->setOrientation(intAttribute(xml.attributes(), "orientation") == int(Qt::Horizontal) ? Qt::Horizontal
                                                                                                      : Qt::Vertical);
        QList<int> sizes;
        QList<int> stretches;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("splitter")) {
                auto *nested = new DockSplitter(Qt::Vertical);
                // Joined to the tree before it is read, so an error further down leaves no
                // splitter without an owner.
                splitter->addWidget(nested);
                readSplitter(nested, depth + 1);
            } else if (xml.name() == QLatin1String("dock")) {
                if (Dock *dock = readDock())
                    splitter->addWidget(dock);
            } else if (xml.name() == QLatin1String("split")) {
                sizes << intAttribute(xml.attributes(), "size");
                stretches << intAttribute(xml.attributes(), "stretch");
                xml.skipCurrentElement();
            } else {
                xml.skipCurrentElement();
            }
        }
        // Stretch factors and sizes apply to children that exist, so they wait until all have been
        // added. The second bound covers documents with more split entries than children.
        for (int i = 0; i < stretches.size() && i < splitter->count(); ++i)
            splitter->setStretchFactor(i, stretches[i]);
        splitter->setSizes(sizes);
    }

    Dock *readDock()
    {
        Dock *dock = main->createDock();
        // Copied now, as reading on to the child elements replaces the reader's current
        // attributes.
        const QXmlStreamAttributes a = xml.attributes();
        const QString id = a.value(QLatin1String("id")).toString();
        const QString activePage = a.value(QLatin1String("activePageId")).toString();
        if (a.hasAttribute(QLatin1String("activePageId")) && a.hasAttribute(QLatin1String("focus")))
            focusPage = activePage;
        // Set before the pages come in: addWidget leaves the title alone unless the controller
        // hides single tabs, in which case the page count decides.
        dock->setTitleVisible(intAttribute(a, "hideTitles") == 0);
        dock->setObjectName(id);
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("page")) {
                xml.skipCurrentElement();
                continue;
            }
            if (QWidget *page = readPage()) {
                dock->addWidget(page, false, false);
                dock->paneIDs() << page->objectName();
                // setCurrentWidget looks the page up in the stack, so this has to follow
                // addWidget.
                if (!activePage.isEmpty() && activePage == page->objectName()) {
                    page->show();
                    dock->setCurrentWidget(page);
                }
            }
        }
        return dock;
    }

    QWidget *readPage()
    {
        QString id = xml.attributes().value(QLatin1String("id")).toString();
        const QString state = xml.attributes().value(QLatin1String("layout")).toString();
        QWidget *page = main->createPage(id);
        // Moves to the end of the page element, also when no page was created; otherwise the loop
        // in readDock would take up the document in the wrong place.
        xml.skipCurrentElement();
        // An id for which no page comes back is passed over, and the rest of the layout still
        // loads.
        if (!page)
            return nullptr;
        createdPages << page;
        // Limited to pages that declare the property, because setProperty would otherwise attach a
        // new dynamic one.
        if (!state.isEmpty() && page->metaObject()->indexOfProperty("layoutState") >= 0)
            page->setProperty("layoutState", state);
        return page;
    }
};

// Fits a saved window rectangle to the screens there are now.
QRect fitToScreens(QRect r, const WindowSpec &spec, bool isMain, bool fitMain)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return r;
    // A saved screen that is gone falls back to the last one present: 3 becomes 1 when there are
    // two screens.
    const int index = std::clamp(spec.screen, 0, int(screens.size()) - 1);
    const QRect area = screens[index]->availableGeometry();
    if (fitMain && isMain)
        return area;
    // The saved rectangle is not used for a fullscreen window; it gets the middle two thirds of
    // the screen. An area of 1920 by 1080 at the origin gives 1280 by 720 at 320, 180.
    if (spec.fullscreen)
        return QRect(area.left() + area.width() / 6, area.top() + area.height() / 6, (2 * area.width()) / 3,
                     (2 * area.height()) / 3);
    if (r.height() > area.height())
        r.setHeight(area.height());
    // With several screens a normal window may be wider than one of them, as it can span two.
    if ((screens.size() == 1 || spec.maximized) && r.width() > area.width())
        r.setWidth(area.width());
    // Moved only if no part would be visible. For an area 1920 wide, a window 800 wide at x = 2500
    // gets its right edge at 1919 and so starts at 1120.
    if (!r.intersects(area)) {
        if (r.bottom() > area.bottom())
            r.moveBottom(area.bottom());
        if (r.left() < area.left())
            r.moveLeft(area.left());
        if (r.right() > area.right())
            r.moveRight(area.right());
    }
    // Applied even to visible windows, so that the title bar does not end up above the usable
    // area.
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void applyWindow(DockMainWindow *main, DockWindow *window, const WindowSpec &spec, bool fitMain)
{
    // Maximized is cleared first, so that the size and position set below apply to the normal
    // window, and is set again after them.
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    const QRect r = fitToScreens(spec.rect, spec, window == main, fitMain);
    // The saved size includes the frame but resize() does not: with a frame adding 16 by 39, a
    // saved 816 by 639 becomes 800 by 600.
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(r.size() - frame);
    window->move(r.topLeft());
    // Tests the saved number itself, not the clamped one, so a window whose screen is gone comes
    // back without fullscreen.
    const bool screenExists = spec.screen < QGuiApplication::screens().size();
    WidgetUtils::SetFullscreen(window, spec.fullscreen && screenExists, main);
    if (spec.maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->show();
}

} // namespace

void DockMainWindow::saveLayout(QIODevice *device, QWidget *focusWidget)
{
    QXmlStreamWriter xml(device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("layout"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    QWidget *focus = focusWidget ? focusWidget : QApplication::focusWidget();
    // The main window has to come first, as the reader takes the first window element for it.
    writeWindow(xml, this, focus);
    for (DockWindow *window : qAsConst(floating))
        writeWindow(xml, window, focus);
    xml.writeEndElement();
    xml.writeEndDocument();
    saveLayoutIDs();
}

bool DockMainWindow::restoreLayout(QIODevice *device, bool fitMainWindowToScreen)
{
    // The new arrangement is built aside; the current one stays until it loaded.
    LayoutReader reader(this, device);
    if (!reader.read()) {
        // Each arg() fills the lowest numbered marker left, so line, column and message go to %2,
        // %3 and %4 in this order.
        layoutError = tr("Parse error at line %2, column %3:\n%4")
                          .arg(reader.xml.lineNumber())
                          .arg(reader.xml.columnNumber())
                          .arg(reader.xml.errorString());
        // Done before the message box, which runs its own event loop while half-built windows
        // would still exist.
        reader.discard();
        QMessageBox::warning(nullptr, tr("Dock Layout"), layoutError);
        return false;
    }
    layoutError.clear();

    // A layout without windows leaves an empty main window.
    const bool hasMain = !reader.windows.isEmpty();
    // Keeps the old windows reachable while `floating` is filled with the new ones; they are
    // deleted only after the new root is in place.
    const QList<DockWindow *> oldFloating = floating;
    if (QWidget *oldRoot = takeCentralWidget()) {
        oldRoot->hide();
        // Deferred to the event loop, as this call may have started in a widget below the old
        // root.
        oldRoot->deleteLater();
    }
    setRootSplitter(hasMain ? reader.windows.first().root : new DockSplitter(Qt::Vertical));
    floating.clear();
    // Starts at 1 because entry 0 is the main window, whose `window` is null.
    for (int i = 1; i < reader.windows.size(); ++i) {
        reader.windows[i].window->setSnapEnabled(true);
        floating << reader.windows[i].window;
    }
    for (DockWindow *window : oldFloating) {
        window->setParent(nullptr);
        delete window;
    }
    // Geometry comes last, when the new content is installed and the old windows are gone.
    if (hasMain)
        applyWindow(this, this, reader.windows.first(), fitMainWindowToScreen);
    for (int i = 1; i < reader.windows.size(); ++i)
        applyWindow(this, reader.windows[i].window, reader.windows[i], fitMainWindowToScreen);
    focusPage = reader.focusPage;
    saveLayoutIDs();
    return true;
}

bool DockMainWindow::IsLayoutValid(QIODevice *device)
{
    QXmlStreamReader xml(device);
    // Looks no further than the root element and its version, so true does not promise that
    // restoreLayout succeeds. The check consumes input from the device, which must be rewound
    // before it is read again.
    if (!xml.readNextStartElement())
        return false;
    return xml.name() == QLatin1String("layout")
           && xml.attributes().value(QLatin1String("version")) == QLatin1String("1.0");
}

} // namespace UI
} // namespace Oberline
