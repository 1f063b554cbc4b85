#pragma once

#include <QMetaType>

namespace Oberline {
namespace Zel {

// A parameter value with its allowed range; shaders receive only the value.
struct RangedFloat
{
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

struct RangedDouble
{
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
};

} // namespace Zel
} // namespace Oberline

Q_DECLARE_METATYPE(Oberline::Zel::RangedFloat)
Q_DECLARE_METATYPE(Oberline::Zel::RangedDouble)
