#pragma once

// By its folder: a bare "Exception.h" is this header's own name.
#include "base/src/Exception.h"

namespace Oberline {
namespace Breakpad {

// The crash reporter's exception; it carries the base class's decorations.
class Exception : public Oberline::Base::Exception
{
public:
    Exception() = default;
    Exception(const Exception &other) = default;
    ~Exception() override = default;
};

} // namespace Breakpad
} // namespace Oberline
