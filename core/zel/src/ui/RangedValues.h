#pragma once

#include <QMetaType>

namespace Oberline {
namespace Zel {

// Values with their bounds, carried in QVariants under their own type names.
struct RangedInt
{
    int value = 0;
    int maximum = 0;
    int minimum = 0;
};

struct RangedFloat
{
    float value = 0.0f;
    float maximum = 0.0f;
    float minimum = 0.0f;
};

struct RangedDouble
{
    double value = 0.0;
    double maximum = 0.0;
    double minimum = 0.0;
};

} // namespace Zel
} // namespace Oberline

Q_DECLARE_METATYPE(Oberline::Zel::RangedInt)
Q_DECLARE_METATYPE(Oberline::Zel::RangedFloat)
Q_DECLARE_METATYPE(Oberline::Zel::RangedDouble)
