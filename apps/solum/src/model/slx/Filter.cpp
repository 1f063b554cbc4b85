#include "model/slx/Filter.h"

namespace Hueloom {
namespace Solum {

Filter::Filter(Brookhold::Resource *resource)
    : Asset(resource)
{
}

Filter::Filter(const Filter &other, Brookhold::Resource *resource)
    : Asset(other, resource)
    , m_isEnabled(other.isEnabled())
{
}

Filter::~Filter() = default;

Filter *Filter::clone(Brookhold::Resource *resource) const
{
    return new Filter(*this, resource);
}

void Filter::setEnabled(bool enabled)
{
    updateProperty(m_isEnabled, enabled, &Filter::enabledChanged, QStringLiteral("enabled"));
}

Oberline::Base::Hash Filter::hash() const
{
    Oberline::Base::Hash result;
    result << isEnabled();
    return result;
}

} // namespace Solum
} // namespace Hueloom
