/*
 * Gives the container code the magic letters QVPL and refuses upgrades: upgrade() sets its message
 * and returns false without touching the file, whatever target path it is handed. The rest is
 * inherited.
 */
#include "io/slx/ShowdeckLooksFile.h"

#include "io/slx/SolumtintIOPrivateImpl.h"

namespace Hueloom {
namespace Solum {

class ShowdeckLooksFilePrivateImpl : public SolumtintIOPrivateImpl
{
public:
    using SolumtintIOPrivateImpl::SolumtintIOPrivateImpl;

    quint32 magic() const override { return magicFromLetters("QVPL"); }
    bool upgrade(std::string &error, const std::string &) override
    {
        error = "Failed to upgrade file";
        return false;
    }
};

ShowdeckLooksFile::ShowdeckLooksFile(const std::string &path)
    : SolumtintIO(new ShowdeckLooksFilePrivateImpl(path))
{
}

ShowdeckLooksFile::~ShowdeckLooksFile() = default;

} // namespace Solum
} // namespace Hueloom
