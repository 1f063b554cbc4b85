/*
 * Gives the container code the magic letters QVLK and refuses upgrades: upgrade() sets its message
 * and returns false without touching the file, whatever target path it is handed.
 */
#include "io/slx/LooksFile.h"

#include "io/slx/SolumtintIOPrivateImpl.h"

namespace Hueloom {
namespace Solum {

class LooksFilePrivateImpl : public SolumtintIOPrivateImpl
{
public:
    using SolumtintIOPrivateImpl::SolumtintIOPrivateImpl;

    quint32 magic() const override { return magicFromLetters("QVLK"); }
    bool upgrade(std::string &error, const std::string &) override
    {
        error = "Failed to upgrade Looks file";
        return false;
    }
};

LooksFile::LooksFile(const std::string &path)
    : SolumtintIO(new LooksFilePrivateImpl(path))
{
}

LooksFile::~LooksFile() = default;

} // namespace Solum
} // namespace Hueloom
