#pragma once

namespace Oberline {
namespace Base {

// Empty marker base for classes that must be neither copied nor assigned.
class NonCopyable
{
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

public:
    NonCopyable(const NonCopyable &) = delete;
    NonCopyable &operator=(const NonCopyable &) = delete;
};

} // namespace Base
} // namespace Oberline
