/*
 * Finds an effect's programs by its code key and compiles on a miss; the returned pointer stays
 * the cache's and dies when the map is cleared.
 */
#include "model/slx/CompiledEffectCache.h"

namespace Hueloom {
namespace Solum {

CompiledEffect *CompiledEffectCache::compiledFor(Effect *effect)
{
    if (!effect)
        return nullptr;
    const std::uint64_t key = effect->codeKey().value();
    const auto found = m_compiled.find(key);
    if (found != m_compiled.end())
        return found->second.get();
    CompiledEffect *compiled = effect->compile();
    m_compiled.emplace(key, std::unique_ptr<CompiledEffect>(compiled));
    return compiled;
}

} // namespace Solum
} // namespace Hueloom
