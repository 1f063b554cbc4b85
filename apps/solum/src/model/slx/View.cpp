/*
 * Builds and copies a view and routes both range setters through updateProperty(), each with its
 * field, signal and property name.
 */
#include "model/slx/View.h"

namespace Hueloom {
namespace Solum {

View::View(Brookhold::Resource *resource)
    : Asset(resource)
{
}

// The range comes from the other view, while the resource is the one passed in.
View::View(const View &other, Brookhold::Resource *resource)
    : Asset(other, resource)
    , m_startFrame(other.startFrame())
    , m_endFrame(other.endFrame())
{
}

View::~View() = default;

View *View::clone(Brookhold::Resource *resource) const
{
    return new View(*this, resource);
}

void View::setStartFrame(int frame)
{
    updateProperty(m_startFrame, frame, &View::startFrameChanged, QStringLiteral("startFrame"));
}

void View::setEndFrame(int frame)
{
    updateProperty(m_endFrame, frame, &View::endFrameChanged, QStringLiteral("endFrame"));
}

} // namespace Solum
} // namespace Hueloom
