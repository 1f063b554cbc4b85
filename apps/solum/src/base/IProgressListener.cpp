/*
 * Lets a loop report a step and learn from the same call whether to go on; without a listener it
 * may.
 */
#include "base/IProgressListener.h"

namespace Hueloom {

IProgressListener::Factory IProgressListener::kDefaultFactory = nullptr;

IProgressListener::~IProgressListener() = default;

bool IProgressListener::CheckAndProgress(IProgressListener *listener, int step)
{
    if (!listener)
        return true;
    if (listener->isCancelled())
        return false;
    listener->advance(step);
    return true;
}

} // namespace Hueloom
