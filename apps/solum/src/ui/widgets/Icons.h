#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QString>

namespace Hueloom {
namespace UI {

// The resource sets are registered by a static initialiser of this file;
// calling this keeps the file in a program linked from the static library.
void initialiseWidgetResources();

// The image's alpha shape, coloured with the role's colour of the
// application palette (lightened) at the given alpha.
QImage tintedImage(const QImage &image, float alpha, QPalette::ColorRole role);
// Plain when off, fully tinted when checked or selected, half tinted under
// the mouse.
QIcon themedIcon(const QString &path, QPalette::ColorRole role);
// 0 add, 1 remove, 2 empty item, 3 list view, 4 icon view.
QIcon panelIcon(int index, QPalette::ColorRole role);
// One of the program's own cursors, 0 to 9, with its hot spot.
QCursor resourceCursor(int index);

} // namespace UI
} // namespace Hueloom
