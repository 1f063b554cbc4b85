#pragma once

#include "Exception.h"

#include <string>

namespace Oberline {
namespace Base {
namespace Exceptions {

// A failed operating-system call.
class OSException : public Exception
{
public:
    OSException() = default;
    OSException(const OSException &other) = default;
    explicit OSException(const std::string &message) { *this << ExceptionInfo<std::string>("UserMessage", message); }
    ~OSException() override = default;
};

} // namespace Exceptions
} // namespace Base
} // namespace Oberline
