#pragma once

#include "io/slx/BaseIO.h"

#include <string>

namespace Hueloom {
namespace Solum {

// The project texture cache: the container header in front of a plain,
// unencrypted database whose tables its user creates.
class CacheFile : public BaseIO
{
public:
    explicit CacheFile(const std::string &path);
    ~CacheFile() override;
};

} // namespace Solum
} // namespace Hueloom
