#pragma once

#include <QtGlobal>

namespace Oberline {
namespace Zel {

// A light as a model stores it. The model copies the parameters without
// reading them; only the light type, in the top three bits of the last word,
// has a meaning here.
class Light
{
public:
    static constexpr int kTypeShift = 61;

    Light() = default;
    Light(const Light &) = default;
    Light &operator=(const Light &other) = default;

    int getLightType() const { return int(typeWord >> kTypeShift); }

    // Colour and intensity, position, direction and cone angles, as the
    // producer of the light lays them out.
    float parameters[16] = {};
    quint64 typeWord = 0;
};

} // namespace Zel
} // namespace Oberline
