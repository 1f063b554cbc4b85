#pragma once

namespace Hueloom {
namespace UI {

// Something that binds named actions to itself while it (or a target below
// it) has the keyboard focus. The implementing class is a QObject as well.
class IActionTarget
{
public:
    virtual ~IActionTarget();

    virtual void setTargetActive(bool active) = 0;

    IActionTarget *parentTarget() const { return m_parentTarget; }
    void setParentTarget(IActionTarget *parent) { m_parentTarget = parent; }

    // The process-wide active target, null at start.
    static IActionTarget *activeTarget();
    static void setActiveTarget(IActionTarget *target);

private:
    IActionTarget *m_parentTarget = nullptr;
};

} // namespace UI
} // namespace Hueloom
