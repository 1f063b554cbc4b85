#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QString>
#include <QStringList>

#include <map>

namespace Oberline {
namespace Zel {

class Texture;

// Turns six image files into a cube map and keeps every one it has made, so a
// set of paths seen before costs nothing. A set whose faces are missing or not
// square and equal in size is refused with a warning: the output stays empty.
class CubemapLoaderRenderPass : public RenderPassHelper
{
public:
    CubemapLoaderRenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    Texture *load(const QStringList &paths);

    // Held by the cache.
    FreshOnCopy<Texture *> _current = nullptr;
    FreshOnCopy<QStringList> _paths;
    FreshOnCopy<bool> _loaded = false;
    // Refused sets are kept as null, so they are not read and reported again.
    FreshOnCopy<std::map<QString, PassOwned<Texture>>> _cache;
};

} // namespace Zel
} // namespace Oberline
