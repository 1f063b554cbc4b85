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
    static bool GetFullscreen(const QWidget *widget);
    static void SetFullscreen(QWidget *widget, bool on, const QMainWindow *mainWindow);
    static void ToggleFullscreen(QWidget *widget, const QMainWindow *mainWindow);
    static void SetFixedWidthForString(QWidget *widget, const QString &text);
};

} // namespace UI
} // namespace Oberline
