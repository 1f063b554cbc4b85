#pragma once

#include <map>

class QWidget;

namespace Oberline {
namespace UI {

// Collects the visibility changes of one show-or-hide pass and applies them
// when it goes, so that each widget is shown or hidden at most once.
class VisibilitySetter
{
public:
    VisibilitySetter() = default;
    VisibilitySetter(const VisibilitySetter &) = delete;
    VisibilitySetter &operator=(const VisibilitySetter &) = delete;
    ~VisibilitySetter();

    // A later call for the same widget wins.
    void setVisible(QWidget *widget, bool visible) { wanted[widget] = visible; }

private:
    std::map<QWidget *, bool> wanted;
};

} // namespace UI
} // namespace Oberline
