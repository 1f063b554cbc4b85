#pragma once

#include "io/slx/SolumtintIO.h"

#include <string>

namespace Hueloom {
namespace Solum {

// A 3D project in the alternative project format.
class QuarnFile : public SolumtintIO
{
public:
    explicit QuarnFile(const std::string &path);
    ~QuarnFile() override;
};

} // namespace Solum
} // namespace Hueloom
