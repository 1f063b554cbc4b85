#pragma once

#include <QString>

namespace Hueloom {

// Name interface of model objects.
class INamed
{
public:
    INamed() = default;
    INamed(const INamed &) = default;
    INamed &operator=(const INamed &) = default;
    virtual ~INamed() = default;

    virtual QString name() const { return QString(); }
};

} // namespace Hueloom
