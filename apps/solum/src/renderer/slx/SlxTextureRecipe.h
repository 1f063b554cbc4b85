#pragma once

#include "model/base/Asset.h"
#include "model/base/ObjectPointer.h"
#include "model/slx/View.h"
#include "renderer/opengl/TextureRecipe.h"

#include <QString>

#include <string>

namespace Hueloom {
namespace Solum {

// The cache key of one pre-rendered pass of a 3D project. The pointers keep
// the part or light and the view alive while the recipe is cached.
struct SlxTextureRecipe : public OpenGL::TextureRecipe
{
    SlxTextureRecipe() = default;
    SlxTextureRecipe(const SlxTextureRecipe &other) = default;
    SlxTextureRecipe &operator=(const SlxTextureRecipe &other) = default;
    ~SlxTextureRecipe() override = default;

    OpenGL::TextureRecipe *clone() const override { return new SlxTextureRecipe(*this); }
    quint64 getHash() const override;
    // Same path, the very same asset and view objects, same numbers and name.
    bool operator==(const OpenGL::TextureRecipe &other) const override;
    // The same pass of the same file through other objects of the same
    // identifiers: a project closed and opened again.
    bool remakes(const OpenGL::TextureRecipe &other) const override;

    std::string projectPath;
    ObjectPointer<Asset> asset;
    ObjectPointer<View> view;
    int frame = 0;
    int extra = 0;
    QString name;
};

} // namespace Solum
} // namespace Hueloom
