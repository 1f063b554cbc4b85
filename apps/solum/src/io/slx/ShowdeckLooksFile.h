#pragma once

#include "io/slx/SolumtintIO.h"

#include <string>

namespace Hueloom {
namespace Solum {

// Looks exported for the Showdeck product.
class ShowdeckLooksFile : public SolumtintIO
{
public:
    explicit ShowdeckLooksFile(const std::string &path);
    ~ShowdeckLooksFile() override;
};

} // namespace Solum
} // namespace Hueloom
