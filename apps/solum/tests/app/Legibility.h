#pragma once

// What a reader of a window cannot read: a text field, label or combo box
// narrower than its text or running past the window's edge, or two sibling
// panels laid over each other.

#include <QString>
#include <QStringList>

class QQuickItem;
class QWidget;

namespace AppTest {

// One line per fault, naming the control and its sizes; empty when all is
// legible. Only what is shown counts. Text that elides (or a text field that
// scrolls through its text) counts as cut unless its object name, or for a
// field the name of the row holding it, is in elidable. Panels are the children of positioners and
// layouts (and, for widgets, the widgets a layout places), plus the items
// whose object names are in panels, among their siblings.
QStringList legibilityFaults(QQuickItem *root, const QStringList &elidable = {}, const QStringList &panels = {});
QStringList legibilityFaults(QWidget *root, const QStringList &elidable = {});

} // namespace AppTest
