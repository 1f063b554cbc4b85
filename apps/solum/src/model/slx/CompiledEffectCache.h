#pragma once

#include "model/slx/Effect.h"

#include <map>
#include <memory>

namespace Hueloom {
namespace Solum {

// Compiled effects kept by what their programs are made of, so that effects
// of one kind share their programs, parameter values (uniforms) never cause
// a recompile, and an effect whose code changed never runs the old programs.
class CompiledEffectCache
{
public:
    // Null when the effect does not compile; the failure is remembered, so a
    // broken effect is not compiled again every frame.
    CompiledEffect *compiledFor(Effect *effect);
    int size() const { return int(m_compiled.size()); }
    void clear() { m_compiled.clear(); }

private:
    std::map<std::uint64_t, std::unique_ptr<CompiledEffect>> m_compiled;
};

} // namespace Solum
} // namespace Hueloom
