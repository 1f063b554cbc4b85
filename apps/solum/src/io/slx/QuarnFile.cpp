/*
 * Gives the container code the magic letters SQRN and refuses upgrades: upgrade() sets its message
 * and returns false without touching the file, whatever target path it is handed.
 */
#include "io/slx/QuarnFile.h"

#include "io/slx/SolumtintIOPrivateImpl.h"

namespace Hueloom {
namespace Solum {

class QuarnFilePrivateImpl : public SolumtintIOPrivateImpl
{
public:
    using SolumtintIOPrivateImpl::SolumtintIOPrivateImpl;

    quint32 magic() const override { return magicFromLetters("SQRN"); }
    bool upgrade(std::string &error, const std::string &) override
    {
        error = "Failed to upgrade file";
        return false;
    }
};

QuarnFile::QuarnFile(const std::string &path)
    : SolumtintIO(new QuarnFilePrivateImpl(path))
{
}

QuarnFile::~QuarnFile() = default;

} // namespace Solum
} // namespace Hueloom
