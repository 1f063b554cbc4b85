#pragma once

#include "io/TextureInfo.h"
#include "model/base/Asset.h"
#include "model/base/ObjectPointer.h"
#include "model/slx/Light.h"
#include "model/slx/Part.h"
#include "model/slx/View.h"
#include "renderer/opengl/Texture.h"

#include <QString>
#include <QStringList>

namespace Hueloom {

class IProgressListener;

namespace Solum {

class Project;
struct SlxTextureRecipe;

// Turns the pre-rendered passes of a 3D project into textures, through the
// GL layer's texture cache. Holds no state: everything it makes lives in
// that cache or in the project's texture assets. A null view stands for the
// project's first view, frame -1 for that view's first frame.
class ProjectTextureManager
{
public:
    static ProjectTextureManager *Instance();

    OpenGL::Texture loadTexture(const Project *project, ObjectPointer<View> view, int frame, const QString &name);
    OpenGL::Texture loadTexture(const Project *project, ObjectPointer<Light> light, ObjectPointer<View> view, int frame,
                                const QString &name);
    OpenGL::Texture loadTexture(const Project *project, ObjectPointer<Part> part, ObjectPointer<View> view, int frame,
                                const QString &name);
    // Decodes a pass (of a part, a light, or the view for no asset) without
    // the cache and without a texture.
    bool loadTextureInfo(const Project *project, ObjectPointer<Asset> asset, ObjectPointer<View> view, int frame,
                         const QString &name, ImageUtils::TextureInfo &info, bool ensureBounds);

    // Warms the cache with every known pass of the current view and frame.
    bool initializeTexturesForFrame(const Project *project, QStringList &errors, IProgressListener *listener);
    int countInitialisationStepsForFrame(const Project *project);
    // Loads the project's image textures into their assets.
    bool initializeTextures(const Project *project, QStringList &errors, IProgressListener *listener);
    int countInitialisationGeneralSteps(const Project *project);

    // Drops the cached passes made through the project's parts, lights and
    // views: nothing asks for them again once the project is gone, and the
    // cache would keep them and those objects until it is full.
    static void releaseProjectTextures(const Project &project);

    // The pass texture made from decoded pixels: only the bounds are stored
    // when withDataWindow is set.
    static OpenGL::Texture createTexture(ImageUtils::TextureInfo &info, const QString &name, int fullWidth,
                                         int fullHeight, bool withDataWindow);

private:
    OpenGL::Texture load(const Project *project, ObjectPointer<Asset> asset, ObjectPointer<View> view, int frame,
                         const QString &name);
    // The texture of a decoded pass (black when it was not read) into the
    // cache under its recipe.
    static OpenGL::Texture storePass(const Project *project, SlxTextureRecipe &recipe, ImageUtils::TextureInfo &info,
                                     bool read);
};

} // namespace Solum
} // namespace Hueloom
