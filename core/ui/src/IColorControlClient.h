#pragma once

namespace Oberline {
namespace UI {

// What a colour control reports to its owner.
class IColorControlClient
{
public:
    IColorControlClient() = default;
    IColorControlClient(const IColorControlClient &) = default;
    IColorControlClient &operator=(const IColorControlClient &) = default;
    virtual ~IColorControlClient() = default;

    // The colour was changed through the control's widgets.
    virtual void colorChanged(float r, float g, float b, float a) = 0;
    // An interactive edit starts: the owner may record the colour before it.
    virtual void colorCheckPoint() = 0;
};

} // namespace UI
} // namespace Oberline
