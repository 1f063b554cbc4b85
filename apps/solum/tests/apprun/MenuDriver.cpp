/*
 * Drives the program's menus with real clicks and keys, and learns what they hold from JSON the
 * program writes to its log. Before a menu is opened, the number of "Menu opened" lines and a
 * picture of the screen are taken; waitForOpenedMenu then waits for a further line and for changed
 * pixels, and fills an OpenedMenu. walkEntries turns the entries listed there into Down and Right
 * keys, and the public methods finish with Return or Escape. A failed step adds a test failure
 * with what was found and returns false, so callers stop there.
 */
#include "MenuDriver.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace AppRun {

namespace {

// What the program logs of its menus in the journeys' environment.
const QString kMenuTitlesLog = QStringLiteral("Menu bar titles: ");
const QString kMenuOpenedLog = QStringLiteral("Menu opened: ");

// The JSON after the last line of the log that holds the mark.
QJsonDocument lastLogged(const QString &log, const QString &mark)
{
    const int at = log.lastIndexOf(mark);
    // An empty document reads as no titles and no path, so callers that poll simply try again.
    if (at < 0)
        return QJsonDocument();
    const int start = at + mark.size();
    // The newest line may have no line break yet; the rest of the log is then taken, and if it is
    // only part of the JSON it does not parse and gives an empty document.
    const int end = log.indexOf(QLatin1Char('\n'), start);
    return QJsonDocument::fromJson(log.mid(start, end < 0 ? -1 : end - start).toUtf8());
}

// Applied to the logged texts as well as to the caller's, so an entry logged with the single
// ellipsis character matches a path written with three dots.
QString readable(QString text)
{
    return text.replace(QChar(0x2026), QStringLiteral("...")).trimmed();
}

// Whether the arrow keys stop at the entry.
bool reachable(const QJsonObject &entry)
{
    // A field missing from the log reads as false or as an empty text, so an entry without
    // "visible" or "enabled" counts as one the arrow keys skip.
    return entry.value(QStringLiteral("visible")).toBool() && entry.value(QStringLiteral("enabled")).toBool()
           && entry.value(QStringLiteral("kind")).toString() != QLatin1String("separator");
}

// For failure messages: hidden entries and those without text are left out, and what the arrow
// keys skip is marked.
QString listed(const QJsonArray &entries)
{
    QStringList texts;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("visible")).toBool()
            && !entry.value(QStringLiteral("text")).toString().isEmpty())
            texts << entry.value(QStringLiteral("text")).toString()
                         + (reachable(entry) ? QString() : QStringLiteral(" (disabled)"));
    }
    return texts.join(QStringLiteral(", "));
}

QString shot(const QString &name)
{
    return saveScreenshot(grabScreen(), name);
}

std::string joined(const QStringList &path)
{
    return path.join(QStringLiteral(" > ")).toStdString();
}

} // namespace

MenuDriver::MenuDriver(XInput &input, const AppFolder &folder, const QString &windowTitle)
    : m_input(input)
    , m_folder(folder)
    , m_windowTitle(windowTitle)
{
}

bool MenuDriver::isListing(const QString &logLine)
{
    return logLine.contains(kMenuTitlesLog) || logLine.contains(kMenuOpenedLog);
}

int MenuDriver::openedMenuLogs() const
{
    // Counted over the whole log, so the number means something only by comparison: taken before a
    // click or key, a greater one afterwards tells that a menu opened in between.
    return m_folder.log().count(kMenuOpenedLog);
}

// Both logsBefore and before must be taken ahead of the input that opens the menu, or the new line
// and the new pixels go unnoticed. The path is compared as it stands, so its texts must have gone
// through readable() already.
bool MenuDriver::waitForOpenedMenu(int logsBefore, const QStringList &path, const QImage &before, OpenedMenu *menu)
{
    if (!waitFor([&] { return openedMenuLogs() > logsBefore; }, 10000)) {
        ADD_FAILURE() << "no menu opened for " << joined(path) << " "
                      << shot(QStringLiteral("JourneyMenuNotOpen")).toStdString();
        return false;
    }
    const QJsonObject opened = lastLogged(m_folder.log(), kMenuOpenedLog).object();
    // walkEntries passes the parent menu's struct in again for the submenu, so the old path has to
    // go before the new one is appended.
    menu->path.clear();
    for (const QJsonValue &text : opened.value(QStringLiteral("path")).toArray())
        menu->path << readable(text.toString());
    const QJsonArray g = opened.value(QStringLiteral("geometry")).toArray();
    menu->geometry = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt());
    menu->entries = opened.value(QStringLiteral("entries")).toArray();
    // Catches input that opened some other menu, such as a neighbouring title or entry.
    if (menu->path != path) {
        ADD_FAILURE() << "opened " << joined(menu->path) << " for " << joined(path);
        return false;
    }
    // Drawn: its texts, frame and highlight differ from the screen without
    // it; its white ground may not, over a white sheet.
    const QRect place = menu->geometry.intersected(before.rect());
    // The place counted at every second pixel across and down, rounded up: 201 x 300 gives 101 *
    // 150 = 15150, and more than 15150 / 20 = 757 changed pixels count as drawn.
    const int sampled = ((place.width() + 1) / 2) * ((place.height() + 1) / 2);
    if (!waitFor(
            [&] {
                // Kept for highlightDrawn, which compares the later screen with it.
                menu->drawn = grabScreen();
                return changedPixels(before, menu->drawn, place) > sampled / 20;
            },
            10000)) {
        ADD_FAILURE() << "the menu " << joined(path) << " was never drawn at " << place.x() << "," << place.y() << " "
                      << place.width() << "x" << place.height() << " "
                      << shot(QStringLiteral("JourneyMenuNotDrawn")).toStdString();
        return false;
    }
    return true;
}

// The caller may pass null when it needs no details; a local menu then takes them.
bool MenuDriver::openMenu(const QString &menuTitle, OpenedMenu *opened)
{
    m_input.focusWindowTitled(m_windowTitle);
    const QString wanted = readable(menuTitle);
    // The titles are logged again a moment after a menu of the bar shows or
    // hides, as a change of mode does.
    QJsonObject title;
    QStringList titles;
    waitFor(
        [&] {
            // Started afresh at each try, so the failure message names the titles of the last
            // listing only.
            titles.clear();
            for (const QJsonValue &value : lastLogged(m_folder.log(), kMenuTitlesLog).array()) {
                titles << value.toObject().value(QStringLiteral("title")).toString();
                if (readable(titles.last()) == wanted) {
                    title = value.toObject();
                    return true;
                }
            }
            return false;
        },
        5000);
    if (title.isEmpty()) {
        ADD_FAILURE() << "no menu " << wanted.toStdString() << " on the menu bar: " << titles.join(", ").toStdString();
        return false;
    }
    const QRect place(title.value(QStringLiteral("x")).toInt(), title.value(QStringLiteral("y")).toInt(),
                      title.value(QStringLiteral("width")).toInt(), title.value(QStringLiteral("height")).toInt());
    // Without a project the window is titled "Hueloom" alone.
    QRect frame = m_input.frameOfWindowTitled(m_windowTitle);
    if (frame.isEmpty())
        frame = m_input.frameOfWindowTitled(QStringLiteral("Hueloom"));
    const QImage before = grabScreen();
    const int logs = openedMenuLogs();
    // The title's place is relative to the window's corner. A title at x 40, 60 wide, in a window
    // at x 100 is clicked at 100 + 69 = 169.
    m_input.click(frame.topLeft() + place.center());
    OpenedMenu menu;
    return waitForOpenedMenu(logs, {wanted}, before, opened ? opened : &menu);
}

// On success the menus stay open with the path's last entry current, for the caller to take or
// leave. top keeps the bar's menu as it opened, last ends as the innermost one; neither may be
// null.
bool MenuDriver::walk(const QStringList &path, OpenedMenu *top, OpenedMenu *last)
{
    if (path.size() < 2) {
        ADD_FAILURE() << "a menu path names a menu and an entry";
        return false;
    }
    if (!openMenu(path.first(), top))
        return false;
    // The menu's entries as they were when it opened.
    *last = *top;
    // A menu opened by its title has no entry current; a submenu opened by
    // Right has its first.
    return walkEntries(*last, path.mid(1), 0);
}

bool MenuDriver::walkMenu(const QStringList &path)
{
    OpenedMenu top, last;
    return walk(path, &top, &last);
}

// menu is both the menu to start in and the result: each submenu opened replaces it, so the next
// level searches that submenu's entries. currentInSubmenu is the index current when a submenu
// opens, or -1 for none.
bool MenuDriver::walkEntries(OpenedMenu &menu, const QStringList &entries, int currentInSubmenu)
{
    int current = -1;
    for (int level = 0; level < entries.size(); ++level) {
        const QString wanted = readable(entries.at(level));
        int target = -1;
        for (int i = 0; i < menu.entries.size() && target < 0; ++i) {
            const QJsonObject entry = menu.entries.at(i).toObject();
            // Hidden entries are passed over, and of several with the same text the first visible
            // one is taken.
            if (entry.value(QStringLiteral("visible")).toBool()
                && readable(entry.value(QStringLiteral("text")).toString()) == wanted)
                target = i;
        }
        if (target < 0 || !reachable(menu.entries.at(target).toObject())) {
            ADD_FAILURE() << (target < 0 ? "no entry " : "disabled entry ") << wanted.toStdString() << " in "
                          << joined(menu.path) << ": " << listed(menu.entries).toStdString();
            m_input.key("Escape");
            return false;
        }
        // One Down for each entry the arrows stop at, after the current one up to the target. With
        // New, a separator, Open, a disabled Save and Close, reaching Close takes three from -1
        // (New, Open, Close) and two from 0.
        for (int i = current + 1; i <= target; ++i)
            if (i >= 0 && reachable(menu.entries.at(i).toObject()))
                m_input.key("Down");
        const bool submenu
            = menu.entries.at(target).toObject().value(QStringLiteral("kind")).toString() == QLatin1String("menu");
        // A submenu at the path's end is opened too.
        if (level + 1 == entries.size() && !submenu)
            break;
        if (!submenu) {
            ADD_FAILURE() << wanted.toStdString() << " opens no submenu";
            m_input.key("Escape");
            return false;
        }
        // Taken anew at each level, as the parent menu is on the screen by now and must not count
        // as the submenu's pixels.
        const QImage withoutSubmenu = grabScreen();
        const int submenuLogs = openedMenuLogs();
        m_input.key("Right");
        if (!waitForOpenedMenu(submenuLogs, menu.path + QStringList{wanted}, withoutSubmenu, &menu))
            return false;
        current = currentInSubmenu;
    }
    return true;
}

bool MenuDriver::menuGone(const QImage &withMenu, const QRect &place, const QStringList &path, const char *after)
{
    // A single changed pixel is enough, so the picture must be of a menu that has finished
    // drawing.
    if (waitFor([&] { return changedPixels(withMenu, grabScreen(), place) > 0; }, 10000))
        return true;
    ADD_FAILURE() << "the menu stayed after " << after << " " << joined(path) << " "
                  << shot(QStringLiteral("JourneyMenuStayed")).toStdString();
    return false;
}

void MenuDriver::highlightDrawn(const OpenedMenu &last)
{
    // The keys are the program's once it draws what they did; a walk that
    // ends on a submenu's first entry changes nothing, and that is drawn.
    changesAndSettles(last.drawn, last.geometry, 3000);
}

bool MenuDriver::chooseMenuPath(const QStringList &path, const QString &shotName)
{
    OpenedMenu top, last;
    if (!walk(path, &top, &last))
        return false;
    // An opened menu's path has one text for each menu open. For File > Export > Current Sheet it
    // is File > Export, two against three; equal sizes mean the last text was itself opened as a
    // submenu.
    if (last.path.size() == path.size()) {
        ADD_FAILURE() << path.last().toStdString() << " is a submenu, no entry to take";
        return false;
    }
    if (!shotName.isEmpty()) {
        highlightDrawn(last);
        shot(shotName);
    }
    const QImage withMenu = grabScreen();
    m_input.key("Return");
    return menuGone(withMenu, last.geometry, path, "taking");
}

bool MenuDriver::cancelMenuPath(const QStringList &path, const QString &shotName)
{
    OpenedMenu top, last;
    if (!walk(path, &top, &last))
        return false;
    // A highlight drawn after the picture below would pass for the menu gone.
    highlightDrawn(last);
    if (!shotName.isEmpty())
        shot(shotName);
    const QImage withMenu = grabScreen();
    // Escape closes the innermost menu open; one for each the walk opened.
    for (int i = 0; i < last.path.size(); ++i)
        m_input.key("Escape");
    // The bar's menu is watched rather than the innermost one, as it is the last that Escape
    // closes.
    return menuGone(withMenu, top.geometry, path, "leaving");
}

// Shows that earlier input has been dealt with: the click on a title is sent after it, so once
// that menu has opened, the keys before it have had their turn. A test can then check that a key
// changed nothing without waiting a fixed time.
bool MenuDriver::inputHandled()
{
    QString first;
    waitFor(
        [&] {
            const QJsonArray titles = lastLogged(m_folder.log(), kMenuTitlesLog).array();
            for (const QJsonValue &value : titles)
                if (value.toObject().value(QStringLiteral("enabled")).toBool()) {
                    first = value.toObject().value(QStringLiteral("title")).toString();
                    return true;
                }
            return false;
        },
        5000);
    if (first.isEmpty()) {
        ADD_FAILURE() << "no menu on the menu bar to show that the input before was handled";
        return false;
    }
    OpenedMenu menu;
    if (!openMenu(first, &menu))
        return false;
    const QImage withMenu = grabScreen();
    m_input.key("Escape");
    return menuGone(withMenu, menu.geometry, {first}, "leaving");
}

bool MenuDriver::openContextMenu(QPoint onScreen, OpenedMenu *opened)
{
    const QImage noMenu = grabScreen();
    const int logs = openedMenuLogs();
    m_input.rightClick(onScreen);
    OpenedMenu menu;
    // A context menu is logged with an empty path, as no title opened it.
    if (!waitForOpenedMenu(logs, {}, noMenu, opened ? opened : &menu))
        return false;
    return screenSettles(noMenu.rect());
}

bool MenuDriver::chooseContextPath(QPoint onScreen, const QStringList &path)
{
    OpenedMenu menu;
    if (!openContextMenu(onScreen, &menu))
        return false;
    // A context menu and its submenus open with no entry current.
    if (!walkEntries(menu, path, -1))
        return false;
    // The context menu itself adds no text to the path, so a submenu's path is as long as the
    // caller's only when the last text opened one: Item Menu alone gives one against one.
    if (menu.path.size() == path.size()) {
        ADD_FAILURE() << path.last().toStdString() << " is a submenu, no entry to take";
        return false;
    }
    const QImage withMenu = grabScreen();
    m_input.key("Return");
    // walkEntries has left the innermost menu here, so it is that menu's area that must change.
    if (!waitFor([&] { return changedPixels(withMenu, grabScreen(), menu.geometry) > 0; }, 10000)) {
        ADD_FAILURE() << "the context menu stayed after " << joined(path) << " "
                      << shot(QStringLiteral("JourneyContextMenuStayed")).toStdString();
        return false;
    }
    // Waits for a still screen, so that the caller's next picture does not catch the menus half
    // closed.
    return screenSettles(withMenu.rect());
}

} // namespace AppRun
