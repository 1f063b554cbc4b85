#pragma once

#include <QString>

class QWidget;

namespace CoreUITest {

// Grabs `widget` into <build>/core/ui/tests/screenshots/<name>.png; returns the path.
QString saveScreenshot(QWidget *widget, const QString &name);

// Shows a top-level widget and waits until it is exposed (and active when asked).
bool showAndWait(QWidget *widget, bool activate = false);

} // namespace CoreUITest
