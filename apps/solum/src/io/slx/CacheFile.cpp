/*
 * Gives the shared container code a format with its own magic and no encryption.
 */
#include "io/slx/CacheFile.h"

#include "io/slx/BaseIOPrivateImpl.h"

namespace Hueloom {
namespace Solum {

class CacheFilePrivateImpl : public BaseIOPrivateImpl
{
public:
    using BaseIOPrivateImpl::BaseIOPrivateImpl;

    // The empty name makes setUpCipher return before a key is derived or set.
    std::string cipherName() const override { return std::string(); }
    quint32 magic() const override { return magicFromLetters("CQVP"); }
};

CacheFile::CacheFile(const std::string &path)
    : BaseIO(new CacheFilePrivateImpl(path))
{
}

CacheFile::~CacheFile() = default;

} // namespace Solum
} // namespace Hueloom
