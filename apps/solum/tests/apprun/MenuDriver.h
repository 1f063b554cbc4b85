#pragma once

// Works the program's menus as a person does: a click on a title of the menu
// bar, or a right click for a context menu, then the arrow keys to an entry
// found by its text and Return or Escape. Where the titles are and what an
// open menu holds come from the program's log, which lists them when the
// journeys' environment asks for it (AppProcess does).

#include "AppProcess.h"
#include "XInput.h"

#include <QImage>
#include <QJsonArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace AppRun {

class MenuDriver
{
public:
    // A menu as the program logged it when it opened.
    struct OpenedMenu
    {
        QStringList path;
        QRect geometry;
        QJsonArray entries;
        // The screen once the menu was drawn, before any key moved in it.
        QImage drawn;
    };

    // The menus of the window whose title holds windowTitle, as the run in
    // folder logs them.
    MenuDriver(XInput &input, const AppFolder &folder, const QString &windowTitle = QStringLiteral(" - Hueloom"));

    // Whether a line of the log is one of the menus' listings, which are for
    // finding entries, not for reading.
    static bool isListing(const QString &logLine);

    // Opens the menu of the menu bar with that title and waits until it is
    // drawn.
    bool openMenu(const QString &menuTitle, OpenedMenu *opened = nullptr);
    // Opens the menu of the menu bar titled path's first text by a click on
    // its title and walks by the arrow keys to the entry of path's last
    // text, through the submenus of the texts between; the last menu stays
    // open with that entry current (a submenu named last is opened as well).
    // Texts are as a person reads them, without mnemonics; "..." and "…" are
    // the same. Fails the test, with what the menu held, when an entry is
    // missing or disabled.
    bool walkMenu(const QStringList &path);
    // ... and takes the entry by Return; true once the menu is gone. With a
    // shot name the menu is saved under it first, its entry highlighted.
    bool chooseMenuPath(const QStringList &path, const QString &shotName = QString());
    template <typename... Texts>
    bool chooseMenuEntry(const QString &menu, const Texts &...entries)
    {
        return chooseMenuPath({menu, QString(entries)...});
    }
    // ... and leaves every menu it opened by Escape, the entry untaken; true
    // once the menus are gone. With a shot name as for chooseMenuPath.
    bool cancelMenuPath(const QStringList &path, const QString &shotName = QString());
    template <typename... Texts>
    bool cancelMenuEntry(const QString &menu, const Texts &...entries)
    {
        return cancelMenuPath({menu, QString(entries)...});
    }

    // Opens the menu bar's first menu and leaves it by Escape. The program
    // takes input in the order it was sent, so once that menu has shown,
    // every key and click sent before it has been handled: what a journey
    // waits for when a step must change nothing.
    bool inputHandled();

    // Right-clicks the place on the screen and waits until the context menu
    // it opens is logged, drawn and holds still.
    bool openContextMenu(QPoint onScreen, OpenedMenu *opened = nullptr);
    // Opens the context menu there and takes the entry of path's last text,
    // through the submenus of the texts before it, by the arrow keys and
    // Return; waits until the menu is gone. Texts are as for walkMenu.
    bool chooseContextPath(QPoint onScreen, const QStringList &path);
    template <typename... Texts>
    bool chooseContextEntry(QPoint onScreen, const Texts &...entries)
    {
        return chooseContextPath(onScreen, {QString(entries)...});
    }

    // Waits for a log of an open menu after that many, for the menu of that
    // path, drawn over the screen as it was before.
    bool waitForOpenedMenu(int logsBefore, const QStringList &path, const QImage &before, OpenedMenu *menu);
    int openedMenuLogs() const;
    // Walks by the arrow keys from the open menu to the entry of entries'
    // last text through the submenus of those before; menu ends as the last
    // menu opened. A submenu opened by Right has that entry current.
    bool walkEntries(OpenedMenu &menu, const QStringList &entries, int currentInSubmenu);

private:
    // Walks as walkMenu does; top is the menu of the bar, last the one the
    // walk ended in.
    bool walk(const QStringList &path, OpenedMenu *top, OpenedMenu *last);
    // Waits until the menu the walk ended in shows its entry highlighted.
    void highlightDrawn(const OpenedMenu &last);
    // Waits until the screen in place differs from withMenu: the menu there
    // is gone.
    bool menuGone(const QImage &withMenu, const QRect &place, const QStringList &path, const char *after);

    XInput &m_input;
    const AppFolder &m_folder;
    QString m_windowTitle;
};

} // namespace AppRun
