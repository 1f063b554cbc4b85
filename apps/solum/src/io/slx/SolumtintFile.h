#pragma once

#include "io/slx/SolumtintIO.h"

#include <string>

namespace Hueloom {
namespace Solum {

// A 3D project container; the only class whose older versions are upgraded.
class SolumtintFile : public SolumtintIO
{
public:
    explicit SolumtintFile(const std::string &path);
    ~SolumtintFile() override;
};

} // namespace Solum
} // namespace Hueloom
