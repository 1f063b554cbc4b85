#pragma once

#include <QColor>
#include <QString>

namespace Oberline {
namespace UI {

// Theme colours shared by the library's widgets.
inline const QColor kThemeGrey(155, 149, 149);
inline const QColor kThemeBlue(51, 103, 169);
inline const QColor kThemeOrange(247, 147, 30);
inline const QColor kThemeGreen(91, 156, 91);
inline const QColor kThemeRed(195, 75, 75);

// Object names that style sheets address.
inline const QString kColorWheelEmbeddedName = QStringLiteral("ColorWheelEmbedded");
inline const QString kRgbaPanelName = QStringLiteral("RBGAPanel");
inline const QString kSliderName = QStringLiteral("Slider");

} // namespace UI
} // namespace Oberline
