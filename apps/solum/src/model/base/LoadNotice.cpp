/*
 * Counts open scopes per thread, so a nested notice ending leaves the outer one active.
 */
#include "model/base/LoadNotice.h"

namespace Hueloom {

namespace {
thread_local int t_depth = 0;
} // namespace

LoadNotice::LoadNotice()
{
    ++t_depth;
}

LoadNotice::~LoadNotice()
{
    --t_depth;
}

bool LoadNotice::isActive()
{
    return t_depth > 0;
}

} // namespace Hueloom
