#pragma once

#include "model/base/Asset.h"

namespace Hueloom {
namespace Solum {

// The image filter a look applies after rendering. Its chain of effects
// comes with the effects themselves; a look needs it as an object that can
// be switched off and hashed.
class Filter : public Asset
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit Filter(Brookhold::Resource *resource = nullptr);
    Filter(const Filter &other, Brookhold::Resource *resource = nullptr);
    ~Filter() override;

    Filter *clone(Brookhold::Resource *resource) const override;

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);

    Oberline::Base::Hash hash() const override;

signals:
    void enabledChanged();

private:
    bool m_isEnabled = true;
};

using FilterSP = ObjectPointer<Filter>;

} // namespace Solum
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Solum::FilterSP)
