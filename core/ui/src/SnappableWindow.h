#pragma once

namespace Oberline {
namespace UI {

// Marks a window as taking part in window snapping.
class SnappableWindow
{
public:
    SnappableWindow() = default;
    SnappableWindow(const SnappableWindow &) = default;
    SnappableWindow &operator=(const SnappableWindow &) = default;
    virtual ~SnappableWindow() = default;

    void setSnapEnabled(bool on) { _snapEnabled = on; }
    bool snapEnabled() const { return _snapEnabled; }

private:
    bool _snapEnabled = true;
};

} // namespace UI
} // namespace Oberline
