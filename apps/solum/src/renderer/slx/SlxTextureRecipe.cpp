/*
 * Hashes and compares the cache keys of pre-rendered passes. The hash takes object identifiers,
 * not addresses, so keys that are equal, or that remake one another, get the same hash.
 */
#include "renderer/slx/SlxTextureRecipe.h"

#include "base/QtHash.h"

#include <QHash>

namespace Hueloom {
namespace Solum {

quint64 SlxTextureRecipe::getHash() const
{
    Oberline::Base::Hash hash(projectPath);
    // A null pointer counts as 0 and may hash like an object with identifier 0; the comparisons
    // still tell the two apart.
    hash << std::int32_t(asset ? asset->identifier() : 0);
    hash << std::int32_t(view ? view->identifier() : 0);
    hash << std::int32_t(frame) << std::int32_t(extra);
    hash << std::uint32_t(qHash(name, 0));
    return hash.value();
}

bool SlxTextureRecipe::operator==(const OpenGL::TextureRecipe &other) const
{
    const SlxTextureRecipe *recipe = dynamic_cast<const SlxTextureRecipe *>(&other);
    return recipe && recipe->projectPath == projectPath && recipe->asset.data() == asset.data()
           && recipe->view.data() == view.data() && recipe->frame == frame && recipe->extra == extra
           && recipe->name == name;
}

bool SlxTextureRecipe::remakes(const OpenGL::TextureRecipe &other) const
{
    const SlxTextureRecipe *recipe = dynamic_cast<const SlxTextureRecipe *>(&other);
    // !a == !b holds when both are null or both are set: two nulls match, a single null does not,
    // and identifier() is read only on real objects.
    auto sameIdentifier
        = [](const Object *a, const Object *b) { return !a == !b && (!a || a->identifier() == b->identifier()); };
    return recipe && recipe->projectPath == projectPath && sameIdentifier(recipe->asset.data(), asset.data())
           && sameIdentifier(recipe->view.data(), view.data()) && recipe->frame == frame && recipe->extra == extra
           && recipe->name == name;
}

} // namespace Solum
} // namespace Hueloom
