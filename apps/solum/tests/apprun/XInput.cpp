/*
 * Sends key and pointer events to the X server through its test extension, and finds windows by
 * the end of their title. The constructor opens the display and looks up the extension's calls;
 * methods that send such events do nothing unless isValid() holds, while those that only ask about
 * windows need just the display. Window searches go through one list of top-level windows, taken
 * from the window manager if one is running and from the root's children otherwise. Positions are
 * in root window coordinates. Each action ends with a sync and a short pause, so calls made one
 * after another reach the program as separate steps.
 */
#include "XInput.h"

#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

namespace AppRun {

namespace {

// The test extension's library comes with the system's X libraries; it
// has no development files here, so its three calls are looked up.
using FakeKey = int (*)(Display *, unsigned int, Bool, unsigned long);
using FakeMotion = int (*)(Display *, int, int, int, unsigned long);
using FakeButton = int (*)(Display *, unsigned int, Bool, unsigned long);

} // namespace

// The methods here use the display without checking it, so the public methods must do so first.
struct XInput::Private
{
    Display *display = nullptr;
    void *library = nullptr;
    FakeKey fakeKey = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;

    void sync()
    {
        XSync(display, False);
        // XSync says the server has the event, not that the program took
        // it; a press and its release sent in one burst are apart by less
        // than a person's, and the program has no way to say it read them.
        QThread::msleep(50);
    }
    // Gives 0 for an unknown name and for a symbol that no key carries; key() skips such codes.
    // The code names the key alone, so a symbol on the shifted level needs Shift held by the
    // caller.
    unsigned int keycode(const char *name) const
    {
        const KeySym symbol = XStringToKeysym(name);
        return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    }
    QString title(Window window) const
    {
        XTextProperty property;
        QString result;
        if (XGetWMName(display, window, &property) && property.value) {
            result = QString::fromUtf8(reinterpret_cast<const char *>(property.value), int(property.nitems));
            XFree(property.value);
        }
        return result;
    }
    // Presses and releases a button where the pointer is moved to, count times.
    void clickAt(QPoint position, unsigned int button, int count = 1)
    {
        // Screen -1 means the one the pointer is on. The last argument of these calls is a delay,
        // and CurrentTime is 0, so the event is sent at once.
        fakeMotion(display, -1, position.x(), position.y(), CurrentTime);
        // All clicks go out without a pause between them, so the two of a double click fall well
        // within a double-click interval.
        for (int i = 0; i < count; ++i) {
            fakeButton(display, button, True, CurrentTime);
            fakeButton(display, button, False, CurrentTime);
        }
        sync();
    }
    // A window property of 32-bit items, as the window manager keeps its lists.
    QList<Window> windowsIn(Window window, const char *name) const
    {
        QList<Window> result;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // True asks only for an existing atom. A name no client has used yet gives None, and the
        // result is an empty list.
        const Atom property = XInternAtom(display, name, True);
        if (property != None
            && XGetWindowProperty(display, window, property, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                                  &data)
                   == Success
            && data) {
            if (format == 32) {
                // Xlib hands over items of format 32 as an array of long, which is 8 bytes each on
                // 64-bit Linux. Reading them as 32-bit integers would split every window id in
                // two.
                const auto *items = reinterpret_cast<const unsigned long *>(data);
                for (unsigned long i = 0; i < count; ++i)
                    result.append(Window(items[i]));
            }
            XFree(data);
        }
        return result;
    }
    // The first shown top-level window whose title ends so, with its
    // attributes; None when there is none.
    Window shownWindowTitled(const QString &suffix, XWindowAttributes &attributes) const
    {
        // On a match the attributes are left filled for the caller. IsViewable leaves out
        // minimised windows.
        for (Window window : topLevels()) {
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable
                && title(window).endsWith(suffix))
                return window;
        }
        return None;
    }
    // The root's mark outlives a window manager that has ended: the
    // manager's own window must still be there and name itself.
    bool managed() const
    {
        // The property on the root names the manager's own window, and that window carries the
        // same property pointing to itself.
        const QList<Window> check = windowsIn(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
        if (check.isEmpty())
            return false;
        // Errors of earlier requests are brought in first, so they go to the previous handler and
        // do not count as a failure here.
        XSync(display, False);
        s_failed = false;
        // The named window may be gone, and Xlib's default handler would end the whole process on
        // that error. The handler must stay in place until the second XSync has brought in the
        // replies.
        const XErrorHandler previous = XSetErrorHandler(&noteFailure);
        const QList<Window> own = windowsIn(check.first(), "_NET_SUPPORTING_WM_CHECK");
        XSync(display, False);
        XSetErrorHandler(previous);
        return !s_failed && own.contains(check.first());
    }
    static int noteFailure(Display *, XErrorEvent *)
    {
        s_failed = true;
        return 0;
    }
    // Static because an X error handler is given no data of the caller's; managed() resets it
    // before each check.
    static bool s_failed;
    QList<Window> topLevels() const
    {
        // A window manager puts each client into a frame of its own: the
        // clients are those it lists.
        if (managed())
            return windowsIn(DefaultRootWindow(display), "_NET_CLIENT_LIST");
        // Without a manager, the programs' windows are direct children of the root. They are
        // listed from the bottom of the stack to the top, so the first match is the lowest one.
        QList<Window> result;
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                result.append(children[i]);
            if (children)
                XFree(children);
        }
        return result;
    }
};

bool XInput::Private::s_failed = false;

XInput::XInput()
    : d(new Private)
{
    d->display = XOpenDisplay(nullptr);
    // If the library is missing, the three pointers stay null and isValid() is false.
    d->library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (d->library) {
        d->fakeKey = reinterpret_cast<FakeKey>(dlsym(d->library, "XTestFakeKeyEvent"));
        d->fakeMotion = reinterpret_cast<FakeMotion>(dlsym(d->library, "XTestFakeMotionEvent"));
        d->fakeButton = reinterpret_cast<FakeButton>(dlsym(d->library, "XTestFakeButtonEvent"));
    }
}

XInput::~XInput()
{
    // The display is closed first, because the test extension's library hooks into the closing of
    // the display and its code must still be loaded then.
    if (d->display)
        XCloseDisplay(d->display);
    if (d->library)
        dlclose(d->library);
}

bool XInput::isValid() const
{
    return d->display && d->fakeKey && d->fakeMotion && d->fakeButton;
}

QStringList XInput::windowTitles() const
{
    QStringList titles;
    if (!d->display)
        return titles;
    for (Window window : d->topLevels()) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d->display, window, &attributes) && attributes.map_state == IsViewable) {
            const QString title = d->title(window);
            if (!title.isEmpty())
                titles.append(title);
        }
    }
    return titles;
}

bool XInput::focusWindowTitled(const QString &suffix)
{
    XWindowAttributes attributes;
    const Window window = isValid() ? d->shownWindowTitled(suffix, attributes) : None;
    if (window == None)
        return false;
    // The pointer rests over the window and the window takes the keys.
    int x = 0, y = 0;
    Window child = 0;
    // A manager's frame makes the window's own x and y relative to that frame, so the centre is
    // translated to root coordinates. A window of 800 by 600 at (100, 50) gives (500, 350).
    XTranslateCoordinates(d->display, window, DefaultRootWindow(d->display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    d->fakeMotion(d->display, -1, x, y, CurrentTime);
    XRaiseWindow(d->display, window);
    // X refuses the focus to a window that is not viewable, so the search for shown windows only
    // matters here.
    XSetInputFocus(d->display, window, RevertToParent, CurrentTime);
    d->sync();
    return true;
}

// Modifiers go down in the given order and come up in reverse. One without a key is left out, and
// those held are released even if the named key does not exist.
void XInput::key(const char *name, const QStringList &modifiers)
{
    if (!isValid())
        return;
    QList<unsigned int> held;
    for (const QString &modifier : modifiers) {
        const unsigned int code = d->keycode(modifier.toLatin1().constData());
        if (code) {
            d->fakeKey(d->display, code, True, CurrentTime);
            held.append(code);
        }
    }
    const unsigned int code = d->keycode(name);
    if (code) {
        d->fakeKey(d->display, code, True, CurrentTime);
        d->fakeKey(d->display, code, False, CurrentTime);
    }
    for (int i = held.size() - 1; i >= 0; --i)
        d->fakeKey(d->display, held.at(i), False, CurrentTime);
    d->sync();
}

void XInput::click(QPoint position)
{
    if (isValid())
        d->clickAt(position, 1);
}

void XInput::doubleClick(QPoint position)
{
    if (isValid())
        d->clickAt(position, 1, 2);
}

QRect XInput::frameOfWindowTitled(const QString &suffix) const
{
    XWindowAttributes attributes;
    const Window window = d->display ? d->shownWindowTitled(suffix, attributes) : None;
    if (window == None)
        return QRect();
    int x = 0, y = 0;
    Window child = 0;
    // The result covers the client's own area, without the border and title bar of a manager's
    // frame.
    XTranslateCoordinates(d->display, window, DefaultRootWindow(d->display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

void XInput::drag(QPoint from, QPoint to)
{
    if (!isValid())
        return;
    d->fakeMotion(d->display, -1, from.x(), from.y(), CurrentTime);
    d->sync();
    d->fakeButton(d->display, 1, True, CurrentTime);
    d->sync();
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target: from 100 to
        // 205 the first step is 100 + 105 * 1 / 10 = 110 and the tenth is 205.
        d->fakeMotion(d->display, -1, from.x() + (to.x() - from.x()) * i / steps,
                      from.y() + (to.y() - from.y()) * i / steps, CurrentTime);
        d->sync();
    }
    d->fakeButton(d->display, 1, False, CurrentTime);
    d->sync();
}

void XInput::type(const QString &text)
{
    const QStringList shift{QStringLiteral("Shift_L")};
    for (const QChar c : text) {
        switch (c.unicode()) {
        case ' ':
            key("space");
            break;
        case '/':
            key("slash");
            break;
        case '.':
            key("period");
            break;
        case '-':
            key("minus");
            break;
        case '_':
            key("minus", shift);
            break;
        default: {
            // Letters and digits are their own key names, so "A" is sent as "a" with Shift. Other
            // punctuation has a word for its name and needs a case above; without one no key is
            // pressed.
            const QByteArray name = QString(c.toLower()).toLatin1();
            key(name.constData(), c.isUpper() ? shift : QStringList());
        }
        }
    }
}

void XInput::hoverAndClick(QPoint position)
{
    if (!isValid())
        return;
    move(position);
    // A hover shows only once the pointer rests; nothing says it rested.
    QThread::msleep(200);
    d->fakeButton(d->display, 1, True, CurrentTime);
    d->sync();
    d->fakeButton(d->display, 1, False, CurrentTime);
    d->sync();
}

void XInput::move(QPoint position)
{
    if (!isValid())
        return;
    // Starts five pixels to the left, so the program sees a movement even when the pointer is
    // already at the position.
    d->fakeMotion(d->display, -1, position.x() - 5, position.y(), CurrentTime);
    d->sync();
    d->fakeMotion(d->display, -1, position.x(), position.y(), CurrentTime);
    d->sync();
}

void XInput::rightClick(QPoint position)
{
    if (isValid())
        d->clickAt(position, 3);
}

bool XInput::minimiseWindowTitled(const QString &suffix)
{
    XWindowAttributes attributes;
    const Window window = d->display ? d->shownWindowTitled(suffix, attributes) : None;
    if (window == None)
        return false;
    // This only sends a request to the window manager. True means that it was sent, not that the
    // window is minimised.
    const bool sent = XIconifyWindow(d->display, window, DefaultScreen(d->display)) != 0;
    d->sync();
    return sent;
}

QString XInput::activeWindowTitle() const
{
    if (!d->display)
        return QString();
    const QList<Window> active = d->windowsIn(DefaultRootWindow(d->display), "_NET_ACTIVE_WINDOW");
    // The property can exist and hold None while no window is active, so both cases give an empty
    // title.
    return active.isEmpty() || active.first() == None ? QString() : d->title(active.first());
}

bool XInput::hasWindowManager() const
{
    return d->display && d->managed();
}

void XInput::clearWindowManagerMarks()
{
    if (!d->display)
        return;
    // These properties stay on the root after a manager has ended. With them gone, managed() is
    // false and windows are found through the root's children again.
    for (const char *name : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED"}) {
        const Atom property = XInternAtom(d->display, name, True);
        if (property != None)
            XDeleteProperty(d->display, DefaultRootWindow(d->display), property);
    }
    d->sync();
}

} // namespace AppRun
