#pragma once

#include <QRect>
#include <QString>

class QMainWindow;
class QWidget;

namespace Oberline {
namespace UI {

// Window placement, full-screen switching and text-fitted sizing.
class WidgetUtils
{
public:
    // Shows `widget` (just below `below` when given) and pulls it back onto its screen.
    static void MoveWidgetNotObscuringWidget(QWidget *widget, QWidget *below);
    // Places `widget` beside `rect` (global coordinates) without covering it.
    static void MoveWidgetNearRect(QWidget *widget, QRect &rect);
    static void SetFloatingWindowStyle(QWidget *widget, QWidget *parent);
    static bool GetFullscreen(QWidget const *widget);
    static void SetFullscreen(QWidget *widget, bool on, QMainWindow const *mainWindow);
    static void ToggleFullscreen(QWidget *widget, QMainWindow const *mainWindow);
    static void SetFixedWidthForString(QWidget *widget, QString const &text);
};

} // namespace UI
} // namespace Oberline
