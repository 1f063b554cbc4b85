/*
 * Turns stored PNG passes of a project into OpenGL textures and keeps them in the texture cache. A
 * single request settles the view and frame, looks in the cache, and only on a miss reads,
 * decodes, uploads and stores the pass. The warm-up for a frame runs the same stages over a list
 * of passes, decoding on worker threads while file reads and GL work stay on the calling thread.
 * The project's image textures take a separate path that ends in their assets. The two counting
 * methods repeat by hand what the loaders report as progress, so they must change together.
 */
#include "renderer/slx/ProjectTextureManager.h"

#include "base/IProgressListener.h"
#include "base/Logging.h"
#include "io/parsers/Png.h"
#include "io/slx/ProjectFile.h"
#include "model/base/Texture.h"
#include "model/slx/Project.h"
#include "renderer/imageutils/InRanges.h"
#include "renderer/imageutils/PictureLimits.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureManager.h"
#include "renderer/slx/SlxTextureRecipe.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>

#include <deque>
#include <future>
#include <system_error>
#include <vector>

namespace Hueloom {
namespace Solum {

namespace {

log4cplus::Logger logger()
{
    // Made on first use, so it does not depend on the order of static initialisation across
    // translation units.
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.ProjectTextureManager");
    return instance;
}

// Read callback for libpng, which needs exactly length bytes. A truncated pass gives a short read
// and ends in png_error, which does not return.
void readFromDevice(png_structp png, png_bytep data, png_size_t length)
{
    QIODevice *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (!device || device->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "read past the end of the pass");
}

// The defaults of the loading operations: the first view, its first frame.
ObjectPointer<View> effectiveView(const Project *project, ObjectPointer<View> view)
{
    if (!view && project && !project->views().isEmpty())
        view = project->views().first();
    // Still null when the project is null or has no views, so callers must cope with a null view.
    return view;
}

// Needs the view already settled. Only -1 is replaced: with a view starting at 10, -1 gives 10 but
// 7 stays 7. Without a view, -1 stays -1.
int effectiveFrame(const ObjectPointer<View> &view, int frame)
{
    return frame == -1 && view ? view->startFrame() : frame;
}

// Label for the GL texture, not the cache key. Asset "Cup", view "Front", frame 12 and pass "UV"
// give "Cup:Front:12:0:UV"; without an asset the label starts with the colon.
QString passTextureName(const ObjectPointer<Asset> &asset, const ObjectPointer<View> &view, int frame,
                        const QString &name)
{
    return (asset ? asset->name() : QString()) + QLatin1Char(':') + (view ? view->name() : QString()) + QLatin1Char(':')
           + QString::number(frame) + QStringLiteral(":0:") + name;
}

// An internalFormat of 0 marks an unsupported pixel layout, which createTexture answers with the
// black texture.
struct GLFormat
{
    GLenum internalFormat = 0;
    GLenum type = 0;
};

// The channel count picks the table entry, bit depth and halfFloat pick the table: 3 channels of
// 16-bit half floats give index 2, so GL_RGB16F with GL_HALF_FLOAT. At 8 bits halfFloat is
// ignored.
GLFormat glFormatOf(const ImageUtils::TextureInfo &info)
{
    static const GLenum byteFormats[4] = {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8};
    static const GLenum shortFormats[4] = {GL_R16, GL_RG16, GL_RGB16, GL_RGBA16};
    static const GLenum halfFormats[4] = {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F};
    GLFormat format;
    // Must come before the tables are indexed: 0 channels would give index -1, and 5 would read
    // past the end.
    if (info.channels < 1 || info.channels > 4) {
        LOG4CPLUS_ERROR(logger(), "Failed to read image file; unsupported number of channels: " << int(info.channels));
        return format;
    }
    const int index = info.channels - 1;
    if (info.bitDepth == 8) {
        format.internalFormat = byteFormats[index];
        format.type = GL_UNSIGNED_BYTE;
    } else if (info.bitDepth == 16) {
        format.internalFormat = info.halfFloat ? halfFormats[index] : shortFormats[index];
        format.type = info.halfFloat ? GL_HALF_FLOAT : GL_UNSIGNED_SHORT;
    } else {
        LOG4CPLUS_ERROR(logger(),
                        "Failed to read image file; unsupported number of bits per channel: " << int(info.bitDepth));
    }
    return format;
}

// The stored bytes of a pass, null when the project holds none.
QByteArray readPassBytes(const Project *project, const ObjectPointer<Asset> &asset, const ObjectPointer<View> &view,
                         int frame, const QString &name)
{
    const ProjectFile *file = project ? project->projectFile() : nullptr;
    if (!file)
        return QByteArray();
    const ObjectPointer<Asset> viewAsset(view.data());
    // No asset means a pass of the whole view; otherwise the runtime type of the asset picks the
    // reader.
    if (!asset)
        return file->readProjectPass(viewAsset, frame, name);
    if (qobject_cast<Part *>(asset.data()))
        return file->readPartPass(asset, viewAsset, frame, name);
    if (qobject_cast<Light *>(asset.data()))
        return file->readLightPass(asset, viewAsset, frame, name);
    // An asset that is neither part nor light has no passes here; the null array makes decodePass
    // return false.
    return QByteArray();
}

// Touches nothing but the bytes: any thread may decode.
bool decodePass(QByteArray bytes, ImageUtils::TextureInfo &info, bool ensureBounds)
{
    if (bytes.isNull())
        return false;
    // QBuffer wants a non-const array, hence the by-value parameter. Implicit sharing keeps that
    // copy cheap.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    if (!Parsers::Png::readPngImage(&readFromDevice, &buffer, info, true))
        return false;
    // Done here so that in the warm-up this work falls on a worker. createTexture asks again, for
    // callers that passed false.
    if (ensureBounds)
        info.ensureBoundsValid();
    return true;
}

// What a worker hands back through its future. With read false, info must not be used as a
// picture.
struct DecodedPass
{
    bool read = false;
    ImageUtils::TextureInfo info;
};

// Builds the key under which a pass is looked up and stored. The project must not be null, and the
// view and frame must already be settled.
SlxTextureRecipe passRecipe(const Project *project, const ObjectPointer<Asset> &asset, const ObjectPointer<View> &view,
                            int frame, const QString &name)
{
    SlxTextureRecipe recipe;
    recipe.projectPath = project->projectFilePath().toStdString();
    recipe.asset = asset;
    recipe.view = view;
    recipe.frame = frame;
    recipe.extra = 0;
    recipe.name = name;
    return recipe;
}

} // namespace

ProjectTextureManager *ProjectTextureManager::Instance()
{
    static ProjectTextureManager instance;
    return &instance;
}

// The overloads differ only in the asset they pass on: null for a view pass, otherwise the light
// or part seen as an Asset.
OpenGL::Texture ProjectTextureManager::loadTexture(const Project *project, ObjectPointer<View> view, int frame,
                                                   const QString &name)
{
    return load(project, ObjectPointer<Asset>(), view, frame, name);
}

OpenGL::Texture ProjectTextureManager::loadTexture(const Project *project, ObjectPointer<Light> light,
                                                   ObjectPointer<View> view, int frame, const QString &name)
{
    return load(project, ObjectPointer<Asset>(light.data()), view, frame, name);
}

OpenGL::Texture ProjectTextureManager::loadTexture(const Project *project, ObjectPointer<Part> part,
                                                   ObjectPointer<View> view, int frame, const QString &name)
{
    return load(project, ObjectPointer<Asset>(part.data()), view, frame, name);
}

// Call it while the project still lists its objects, since the cached passes are recognised by the
// addresses of those objects.
void ProjectTextureManager::releaseProjectTextures(const Project &project)
{
    OpenGL::TextureManager *cache = OpenGL::TextureManager::InstancePtr();
    if (!cache)
        return;
    QSet<const QObject *> owned;
    for (const PartSP &part : project.parts())
        owned.insert(part.data());
    for (const LightSP &light : project.lights())
        owned.insert(light.data());
    for (const ViewSP &view : project.views())
        owned.insert(view.data());
    // Either match is enough. The view test also catches passes without an asset, and recipes of
    // another kind are asked directly whether they come from this project.
    cache->removeTexturesIf([&owned, &project](const OpenGL::TextureRecipe &recipe) {
        if (const auto *pass = dynamic_cast<const SlxTextureRecipe *>(&recipe))
            return owned.contains(pass->asset.data()) || owned.contains(pass->view.data());
        return recipe.isMadeFrom(&project);
    });
}

OpenGL::Texture ProjectTextureManager::load(const Project *project, ObjectPointer<Asset> asset,
                                            ObjectPointer<View> view, int frame, const QString &name)
{
    if (!project)
        return OpenGL::Texture();
    // Settled before the recipe is built, so that equal requests share one entry: if the first
    // view starts at frame 5, a null view with -1 and that view with 5 give the same recipe.
    view = effectiveView(project, view);
    frame = effectiveFrame(view, frame);

    SlxTextureRecipe recipe = passRecipe(project, asset, view, frame, name);
    OpenGL::TextureManager *cache = OpenGL::TextureManager::InstancePtr();
    if (cache) {
        const OpenGL::Texture cached = cache->cachedTexture(recipe);
        if (cached.isValid())
            return cached;
    }

    ImageUtils::TextureInfo info;
    const bool read = loadTextureInfo(project, asset, view, frame, name, info, true);
    return storePass(project, recipe, info, read);
}

// Uses info up: its pixels are released at the end, so a caller cannot read them afterwards.
OpenGL::Texture ProjectTextureManager::storePass(const Project *project, SlxTextureRecipe &recipe,
                                                 ImageUtils::TextureInfo &info, bool read)
{
    if (read) {
        const QSize size = project->size();
        // The texture gets the project's full size. Only part and light passes are cut down to
        // their bounds; a view pass has no asset and is stored whole.
        recipe.texture = createTexture(info, passTextureName(recipe.asset, recipe.view, recipe.frame, recipe.name),
                                       size.width(), size.height(), bool(recipe.asset));
    } else {
        // Black is cached like a real pass, so a missing or unreadable one is not read again while
        // its entry stays in the cache.
        recipe.texture = OpenGL::Texture::BlackTexture();
    }
    if (OpenGL::TextureManager *cache = OpenGL::TextureManager::InstancePtr())
        cache->insertTextureToCache(recipe);
    info.pixels.reset();
    return recipe.texture;
}

bool ProjectTextureManager::loadTextureInfo(const Project *project, ObjectPointer<Asset> asset,
                                            ObjectPointer<View> view, int frame, const QString &name,
                                            ImageUtils::TextureInfo &info, bool ensureBounds)
{
    if (!project || !project->projectFile())
        return false;
    // Needed for direct callers. After load() has settled both values, this changes nothing.
    view = effectiveView(project, view);
    frame = effectiveFrame(view, frame);
    return decodePass(readPassBytes(project, asset, view, frame, name), info, ensureBounds);
}

OpenGL::Texture ProjectTextureManager::createTexture(ImageUtils::TextureInfo &info, const QString &name, int fullWidth,
                                                     int fullHeight, bool withDataWindow)
{
    // A GL context has to be current before any texture is made or filled.
    OpenGL::ScopedGLContext context;
    info.ensureBoundsValid();
    // An empty pass needs no upload: a constant texture stands for it, transparent with 4
    // channels, black otherwise.
    if (info.empty)
        return info.channels == 4 ? OpenGL::Texture::TransparentTexture() : OpenGL::Texture::BlackTexture();
    const GLFormat format = glFormatOf(info);
    if (format.internalFormat == 0 || !info.pixels)
        return OpenGL::Texture::BlackTexture();
    OpenGL::Texture texture(name, fullWidth, fullHeight, 1, format.internalFormat, format.type);
    const unsigned char *pixels = info.pixels.get();
    if (withDataWindow) {
        // A QRect made from two points includes both corners, so left 10 and right 19 give a
        // window 10 pixels wide.
        texture.setDataWindow(QRect(QPoint(info.left, info.top), QPoint(info.right, info.bottom)));
        // Moves to the window's first pixel. With top 2, left 3, 400 bytes per line and 8-bit RGBA
        // that is 2 * 400 + 1 * 4 * 3 = 812 bytes. The casts keep the products in 64 bits.
        pixels += quint64(info.top) * info.bytesPerLine
                  + quint64(info.bitDepth / 8) * quint64(info.channels) * quint64(info.left);
    } else {
        texture.setDataWindow(QRect(0, 0, int(info.width), int(info.height)));
    }
    // The row length stays the full image width even for a smaller window, because the pointer
    // still walks through full rows.
    texture.update(pixels, info.width, false);
    return texture;
}

// Returns false only when the listener stops the work. A pass that cannot be read becomes black
// and does not fail the warm-up.
bool ProjectTextureManager::initializeTexturesForFrame(const Project *project, QStringList &errors,
                                                       IProgressListener *listener)
{
    Q_UNUSED(errors);
    if (!project)
        return true;
    OpenGL::ScopedGLContext context;
    Project *mutableProject = const_cast<Project *>(project);
    const ViewSP view = mutableProject->currentView();
    const int frame = project->currentFrame();
    QElapsedTimer timer;
    timer.start();
    OpenGL::Texture::WhiteTexture();
    OpenGL::Texture::BlackTexture();

    const bool reflections = project->reflectionsEnabled();
    // The sizes of these lists are built into countInitialisationStepsForFrame: 5 view, 3 part and
    // 2 light passes with reflections, 3, 1 and 2 without.
    QStringList viewNames{QStringLiteral("Alpha"), QStringLiteral("Depth"), QStringLiteral("EnvMask")};
    QStringList partNames;
    if (reflections) {
        viewNames << QStringLiteral("ReflCoef") << QStringLiteral("Roughness");
        partNames << QStringLiteral("ReflShading") << QStringLiteral("RefrShading");
    }
    partNames << QStringLiteral("UV");
    const QStringList lightNames{QStringLiteral("LightPass"), QStringLiteral("Unaffected")};

    if (!IProgressListener::CheckAndProgress(listener, 1))
        return false;
    // The passes in the order they are made and counted. The bytes are read
    // here, one pass after another, and decoded on a few workers ahead of
    // the pass whose texture is made: the decoding is most of the time.
    struct Pass
    {
        ObjectPointer<Asset> asset;
        QString name;
        SlxTextureRecipe recipe;
        bool cached = false;
        // Stays invalid for a cached pass, which is how the loop below knows there is nothing to
        // store.
        std::future<DecodedPass> decoded;
    };
    std::vector<Pass> passes;
    for (const PartSP &part : project->parts())
        for (const QString &name : partNames)
            passes.push_back({ObjectPointer<Asset>(part.data()), name, {}, false, {}});
    for (const LightSP &light : project->lights())
        for (const QString &name : lightNames)
            passes.push_back({ObjectPointer<Asset>(light.data()), name, {}, false, {}});
    for (const QString &name : viewNames)
        passes.push_back({ObjectPointer<Asset>(), name, {}, false, {}});
    // The current view may be null, so the same defaults apply as in load(); otherwise later
    // requests would not find these entries.
    const ObjectPointer<View> passView = effectiveView(project, view);
    const int passFrame = effectiveFrame(passView, frame);
    OpenGL::TextureManager *cache = OpenGL::TextureManager::InstancePtr();
    for (Pass &pass : passes) {
        pass.recipe = passRecipe(project, pass.asset, passView, passFrame, pass.name);
        pass.cached = cache && cache->cachedTexture(pass.recipe).isValid();
    }
    const auto decodeAhead = [&](Pass &pass) {
        if (pass.cached)
            return;
        QByteArray bytes = readPassBytes(project, pass.asset, passView, passFrame, pass.name);
        // Owns its copy of the bytes, since the worker may still run after decodeAhead has
        // returned and its locals are gone.
        const auto decode = [bytes]() {
            DecodedPass decoded;
            decoded.read = decodePass(bytes, decoded.info, true);
            return decoded;
        };
        try {
            pass.decoded = std::async(std::launch::async, decode);
        } catch (const std::system_error &) {
            // Without a worker it is decoded when its turn comes.
            pass.decoded = std::async(std::launch::deferred, decode);
        }
    };
    // Between 1 and 4 passes: 8 usable cores give 4, and 0 would give 1, so the loop below always
    // starts the pass it is about to need.
    const size_t ahead = size_t(qBound(1, ImageUtils::usableCores(), 4));
    size_t started = 0;
    for (size_t i = 0; i < passes.size(); ++i) {
        // A sliding window. With ahead 4, the first turn starts passes 0 to 3 and the next adds
        // pass 4, which limits how many decoded pictures wait in memory. The counter never goes
        // back, so no pass is started twice.
        for (; started < passes.size() && started < i + ahead; ++started)
            decodeAhead(passes[started]);
        Pass &pass = passes[i];
        if (pass.decoded.valid()) {
            // Waits for the worker, or decodes right here if the pass was deferred. The texture is
            // then made on this thread, which holds the GL context.
            DecodedPass decoded = pass.decoded.get();
            storePass(project, pass.recipe, decoded.info, decoded.read);
        }
        // The workers still decoding are waited for as the list goes.
        if (!IProgressListener::CheckAndProgress(listener, 5))
            return false;
    }
    LOG4CPLUS_TRACE(logger(), "Texture load time: " << timer.elapsed() << "ms");
    return true;
}

// One step for the start and 5 per pass. With 2 parts and 1 light that is 1 + 5 * (6 + 2 + 5) = 66
// with reflections and 1 + 5 * (2 + 2 + 3) = 36 without.
int ProjectTextureManager::countInitialisationStepsForFrame(const Project *project)
{
    if (!project)
        return 0;
    const int parts = project->parts().size();
    const int lights = project->lights().size();
    return project->reflectionsEnabled() ? 1 + 5 * (3 * parts + 2 * lights + 5) : 1 + 5 * (parts + 2 * lights + 3);
}

// Returns false only when the listener stops it. An image that cannot be read adds a message to
// errors, and the loop goes on.
bool ProjectTextureManager::initializeTextures(const Project *project, QStringList &errors, IProgressListener *listener)
{
    if (!project)
        return true;
    OpenGL::ScopedGLContext context;
    QVector<TextureSP> textures;
    for (const TextureSP &texture : project->textures()) {
        // The same test as in countInitialisationGeneralSteps; if they differ, the progress total
        // is wrong.
        if (!texture || texture->isNullTexture())
            continue;
        textures << texture;
        if (!IProgressListener::CheckAndProgress(listener, 5))
            return false;
    }
    for (const TextureSP &texture : textures) {
        texture->setSaved(true);
        const QByteArray bytes
            = project->projectFile() ? project->projectFile()->readTexture(texture.data()) : QByteArray();
        QImage image;
        QByteArray data = bytes;
        QBuffer sizeBuffer(&data);
        sizeBuffer.open(QIODevice::ReadOnly);
        const QSize declared = bytes.isEmpty() ? QSize() : ImageUtils::declaredPictureSize(sizeBuffer);
        // Judged by the declared size before decoding, so an oversized picture is refused without
        // allocating its pixels.
        if (!ImageUtils::pictureSizeAllowed(declared)) {
            errors << QStringLiteral("Can't read image for texture %1: %2")
                          .arg(texture->name(), ImageUtils::pictureSizeRefusal(declared));
        } else if (!bytes.isEmpty()) {
            // TGA has no signature at its start to detect it by, so it is tried by name after the
            // detection fails.
            if (!image.loadFromData(bytes) && !image.loadFromData(bytes, "tga"))
                errors << QStringLiteral("Can't read image for texture %1 (not a known image format)")
                              .arg(texture->name());
        }
        // Covers missing, refused and undecodable images alike: the asset still gets a usable
        // texture.
        if (image.isNull()) {
            texture->setTexture(OpenGL::Texture::WhiteTexture());
        } else {
            OpenGL::Texture glTexture(texture->name(), image, true);
            // Blocks until GL has carried out the upload, before mipmap generation is scheduled.
            if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions())
                gl->glFinish();
            if (glTexture.textureData())
                glTexture.textureData()->scheduleMipmapGeneration();
            texture->setTexture(glTexture);
            // Keeps the encoded bytes as stored, not the decoded pixels.
            texture->setRawData(bytes);
        }
        if (!IProgressListener::CheckAndProgress(listener, 5))
            return false;
    }
    return true;
}

int ProjectTextureManager::countInitialisationGeneralSteps(const Project *project)
{
    if (!project)
        return 0;
    int steps = 0;
    for (const TextureSP &texture : project->textures()) {
        // 5 for the collecting loop and 5 for the loading loop, so 3 usable textures give 30.
        if (texture && !texture->isNullTexture())
            steps += 10;
    }
    return steps;
}

} // namespace Solum
} // namespace Hueloom
