#pragma once

#include <set>

namespace Oberline {
namespace UI {

class DisclosureButton;

// Implemented by a widget that several disclosure buttons control, or that
// wants a say in whether it is shown.
class DisclosableWidget
{
public:
    DisclosableWidget() = default;
    DisclosableWidget(const DisclosableWidget &other) = default;
    DisclosableWidget &operator=(const DisclosableWidget &other) = default;
    virtual ~DisclosableWidget() = default;

    // Whether the widget wants to be visible while an attached button is open.
    virtual bool shouldShow() const = 0;
    // True when every button controlling the widget is open (or there is none).
    bool isDisclosed() const;

private:
    friend class DisclosureButton;
    void addButton(DisclosureButton *button) { buttons.insert(button); }
    void removeButton(DisclosureButton *button) { buttons.erase(button); }

    std::set<DisclosureButton *> buttons;
};

} // namespace UI
} // namespace Oberline
