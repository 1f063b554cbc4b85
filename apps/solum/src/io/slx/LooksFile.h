#pragma once

#include "io/slx/SolumtintIO.h"

#include <string>

namespace Hueloom {
namespace Solum {

// Looks exported from a 3D project.
class LooksFile : public SolumtintIO
{
public:
    explicit LooksFile(const std::string &path);
    ~LooksFile() override;
};

} // namespace Solum
} // namespace Hueloom
