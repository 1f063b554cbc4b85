#pragma once

#include "core/RenderPassHelper.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
    CubemapLoaderRenderPass(const CubemapLoaderRenderPass &other);
    CubemapLoaderRenderPass &operator=(const CubemapLoaderRenderPass &other);
    ~CubemapLoaderRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL();
    Texture *load(const QStringList &paths);

    Texture *_current = nullptr;
    QStringList _paths;
    bool _loaded = false;
    // Refused sets are kept as null, so they are not read and reported again.
    QHash<QString, Texture *> _cache;
};

} // namespace Zel
} // namespace Oberline
