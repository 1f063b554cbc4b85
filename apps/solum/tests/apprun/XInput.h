#pragma once

// Input to another program through the tests' X server, as a user's keys
// and pointer reach it, and the titles of its windows. Under a window manager
// the top-level windows are the clients it lists, not its frames.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace AppRun {

class XInput
{
public:
    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    // False when the display or its test extension is missing.
    bool isValid() const;
    // The titles of the top-level windows.
    QStringList windowTitles() const;
    // Gives the keyboard to the top-level window whose title ends so and
    // returns its frame on the screen (an empty one when there is none).
    bool focusWindowTitled(const QString &suffix);
    // Key names are X key symbol names ("bracketright", "s"); modifiers
    // too ("Alt_L", "Control_L").
    void key(const char *name, const QStringList &modifiers = {});
    void click(QPoint position);
    // Two clicks close enough in time and place to make a double click.
    void doubleClick(QPoint position);
    // The frame on the screen of the first shown top-level window whose
    // title ends so; an empty one when there is none.
    QRect frameOfWindowTitled(const QString &suffix) const;
    // Presses the left button at one point, moves in steps and releases at
    // the other, as a hand drags.
    void drag(QPoint from, QPoint to);
    // Rests the pointer on the point before clicking, as menus need to see
    // the pointer over an entry before they take its click.
    void hoverAndClick(QPoint position);
    // Types letters, digits, blanks and the characters of paths ("/._-");
    // capitals with Shift.
    void type(const QString &text);
    // Moves the pointer there in two small steps, pressing nothing.
    void move(QPoint position);
    // A click of the right button, which opens context menus.
    void rightClick(QPoint position);
    // Asks the window manager to minimise the shown top-level window whose
    // title ends so, as its title bar's button does; false when there is none.
    bool minimiseWindowTitled(const QString &suffix);
    // The title of the window the window manager calls active; empty when it
    // names none (or there is no window manager).
    QString activeWindowTitle() const;
    // Whether a window manager runs on the display.
    bool hasWindowManager() const;
    // Takes the marks an ended window manager left on the screen's root, so
    // that programs started later see none.
    void clearWindowManagerMarks();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace AppRun
