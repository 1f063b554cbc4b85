#pragma once

namespace Oberline {
namespace UI {
namespace ColorUIConstants {

// The colour components a colour slider can show.
enum Component
{
    Red = 0,
    Green = 1,
    Blue = 2,
    Hue = 3,
    Saturation = 4,
    Value = 5,
    Temperature = 6,
    MagentaGreen = 7,
    Intensity = 8,
    Alpha = 9
};

} // namespace ColorUIConstants
} // namespace UI
} // namespace Oberline
