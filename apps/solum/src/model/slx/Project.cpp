/*
 * Keeps a whole project in memory, from parts, looks and lights to textures and the project file,
 * and rebuilds what is derived from them when they change. The list setters swap in a whole list
 * and then emit; those for looks, parts, swatches and textures also refresh a tree of child
 * resources that mirrors them. Image passes come from ProjectTextureManager, loaded by one job at
 * a time that ends by clearing itself from the project. Signals and calls into resources are made
 * after the object mutex is released, to avoid deadlocks. Parts are looked up by position, so the
 * order of m_parts carries meaning.
 */
#include "model/slx/Project.h"

#include "base/AsyncJob.h"
#include "base/AsyncJobManager.h"
#include "base/IProgressListener.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "io/slx/XMLProjectWriter.h"
#include "model/base/AssetHelpers.h"
#include "model/base/ObjectMutex.h"
#include "model/base/Palette.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"
#include "renderer/slx/ProjectTextureManager.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <qfloat16.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

namespace Hueloom {
namespace Solum {

namespace {

// Properties name these pointer types where only a declaration is in sight,
// so the meta-object cannot register them by itself.
const int kRegisteredPointerTypes[] = {qRegisterMetaType<Project *>(), qRegisterMetaType<Look *>(),
                                       qRegisterMetaType<Material *>(), qRegisterMetaType<TextureSetup *>()};

// The static local is built on first use, so a log call works even if it runs before the other
// globals of the program are set up.
log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.Project");
    return instance;
}

// Builds a new object for each entry, with no owning resource. The order is kept, so entry i of
// the result is the copy of entry i of the source; reboundCopy is later given both lists on that
// footing. Entries must not be null, since each one is dereferenced.
template <typename T>
QVector<ObjectPointer<T>> copies(const QVector<ObjectPointer<T>> &source)
{
    QVector<ObjectPointer<T>> result;
    result.reserve(source.size());
    for (const ObjectPointer<T> &object : source)
        result.append(ObjectPointer<T>(new T(*object, nullptr)));
    return result;
}

// Works on its own copy of the list, so the caller's order is untouched. The stable sort leaves
// objects with equal identifiers in the order in which they came.
template <typename List>
List sortedByIdentifier(List list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a->identifier() < b->identifier(); });
    return list;
}

// Copies a tree and then points its nodes from the old project's objects to the new one's. Without
// the remap the copy would still refer to objects of the source project. The group lists default
// to empty for trees that are copied without them, and a null tree gives null. The caller owns the
// result.
template <typename Node, typename Item>
Node *reboundCopy(const Node *tree, const QVector<Item> &oldItems, const QVector<Item> &newItems,
                  const QVector<typename std::decay_t<decltype(std::declval<Node>().group())>> &oldGroups = {},
                  const QVector<typename std::decay_t<decltype(std::declval<Node>().group())>> &newGroups = {})
{
    if (!tree)
        return nullptr;
    auto *copy = new Node(*tree, false);
    copy->remapObjects(oldItems, newItems, oldGroups, newGroups);
    return copy;
}

} // namespace

bool isGroup(const Object *object)
{
    return qobject_cast<const PartGroup *>(object) != nullptr;
}

// A new project starts with a root part group and one texture with identifier 0 at index 0. Other
// code leans on that entry: saving skips identifier 0, and the repository mirror drops the first
// texture of the list.
Project::Project(Brookhold::Resource *resource)
    : SlxAsset(resource)
    , m_size(-1, -1)
    , m_partTree(new PartGroup(this))
{
    // This entry stands for the choice of no texture and has no image to store.
    const TextureSP none(new Texture());
    none->setIdentifier(0);
    none->setName(QStringLiteral("None"));
    m_textures.append(none);
    setUp();
}

// Makes a deep copy that shares no list objects with the source. The project file is copied first,
// then the part tree, then the flat lists, and each of the other trees only after the lists it
// refers to, because reboundCopy needs both the old and the new objects.
Project::Project(const Project &other, Brookhold::Resource *resource)
    : SlxAsset(other, resource)
    , m_creator(other.m_creator)
    , m_creatorVersion(other.m_creatorVersion)
    , m_creationDate(other.m_creationDate)
    , m_exporter(other.m_exporter)
    , m_exportedFrom(other.m_exportedFrom)
    , m_exporterVersion(other.m_exporterVersion)
    , m_PXQName(other.m_PXQName)
    , m_size(other.m_size)
    , m_modified(other.m_modified)
    , m_reflectionsEnabled(other.m_reflectionsEnabled)
    , m_texturesEnabled(other.m_texturesEnabled)
    , m_locked(other.m_locked)
    , m_maxDepth(other.m_maxDepth)
    , m_isTemporaryFile(true)
    , m_currentFrame(other.m_currentFrame)
{
    // A private copy of the file, deleted with this project.
    const QString sourcePath = other.projectFilePath();
    // A source without a project file leaves the copy without one too, and the destructor then
    // finds an empty path and removes nothing.
    if (!sourcePath.isEmpty()) {
        QTemporaryFile temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("hueloom-project-XXXXXX.slx")));
        // The file has to outlive the local QTemporaryFile, which would otherwise delete it at the
        // end of this block. The destructor of the project removes it instead.
        temporary.setAutoRemove(false);
        QFile source(sourcePath);
        QString error;
        if (temporary.open() && source.open(QIODevice::ReadOnly)) {
            // Copying in blocks of 1 MiB (1 << 20 bytes) keeps memory use flat for large projects.
            // A write error ends the loop early.
            while (!source.atEnd() && temporary.error() == QFileDevice::NoError)
                temporary.write(source.read(1 << 20));
            // Closing flushes the buffered data, so the error is checked again afterwards and the
            // file is opened as a project only once it is complete.
            temporary.close();
            if (temporary.error() != QFileDevice::NoError)
                error = temporary.errorString();
            else if (setProjectFileFromPath(temporary.fileName()))
                open(error, false);
        } else {
            error = temporary.isOpen() ? source.errorString() : temporary.errorString();
        }
        // A failed copy is logged and does not stop the construction: the lists below are still
        // copied from memory.
        if (!error.isEmpty()) {
            LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::Project::Project"
                                          << "():" << __LINE__ << ": " << error.toStdString());
        }
    }

    // The clone makes new parts, so the flat lists are read back from the cloned tree instead of
    // being copied from the other project. Both then refer to the same objects.
    m_partTree = PartGroupSP(other.m_partTree->cloneTree(this));
    // findEffectivePartById and findPartForUniqueId use positions in this list, so the leaves are
    // put in identifier order and not left in tree order.
    m_parts = sortedByIdentifier(m_partTree->getLeafs());
    QList<PartGroupSP> groups = m_partTree->getGroups();
    // The root group is reachable through m_partTree and is kept out of the list of groups.
    groups.removeAll(m_partTree);
    m_partGroups = sortedByIdentifier(groups);

    m_lights = copies(other.m_lights);
    m_lightGroups = copies(other.m_lightGroups);
    // Lights and light groups must both have been copied by now, as the tree is rebound to the two
    // new lists.
    m_lightTree = reboundCopy(other.m_lightTree, other.m_lights, m_lights, other.m_lightGroups, m_lightGroups);
    m_materials = copies(other.m_materials);
    m_materialTree = reboundCopy(other.m_materialTree, other.m_materials, m_materials);
    m_textures = copies(other.m_textures);
    for (const TextureSP &deleted : other.m_deletedTextures)
        m_deletedTextures.insert(TextureSP(new Texture(*deleted, nullptr)));
    m_swatches = copies(other.m_swatches);
    m_filters = copies(other.m_filters);
    m_views = copies(other.m_views);
    m_renderPresets = copies(other.m_renderPresets);

    // A look is built against its project, so it takes this project as an argument and cannot go
    // through copies().
    for (const LookSP &look : other.m_looks)
        m_looks.append(LookSP(new Look(*look, this, nullptr)));
    if (other.m_workingLook)
        m_workingLook = LookSP(new Look(*other.m_workingLook, this, nullptr));
    m_lookTree = reboundCopy(other.m_lookTree, other.m_looks, m_looks);
    // Minimal looks are derived from m_looks, so they are built anew from the copied looks rather
    // than copied.
    updateMinimalLooks();
    // Comes last because it connects to m_partTree and m_filters, which the lines above have just
    // replaced.
    setUp();
}

// Lets go of cached textures first, then of the temporary file, the load job, the trees and the
// project file. The lists are members and are destroyed after this body has run.
Project::~Project()
{
    // Its passes in the texture cache hold its parts and views: a batch over
    // many projects would keep every one of them.
    ProjectTextureManager::releaseProjectTextures(*this);
    // The path is read before setProjectFile(nullptr), which deletes the file object and with it
    // the only record of the path. Deleting that object before the removal also matters on systems
    // that refuse to remove a file still in use.
    const QString path = projectFilePath();
    if (m_isTemporaryFile && !path.isEmpty()) {
        setProjectFile(nullptr);
        QFile::remove(path);
    }
    // The job manager may already be gone at shutdown, hence the check for an instance.
    if (m_loadJob && AsyncJobManager::InstancePtr())
        m_loadJob->unscheduleJob();
    m_loadJob = ObjectPointer<AsyncJob>();
    // The trees point at the lists' objects: they go first.
    delete m_lookTree;
    delete m_lightTree;
    delete m_materialTree;
    delete m_projectFile;
}

// Ties changes in the part tree and the filters to assetModified, so that editing a child object
// counts as editing the project. The direct connections run in the thread that makes the change.
// Both constructors call this once their members are in place.
void Project::setUp()
{
    // Minimal looks have no change notice of their own here: whoever watches them is served by a
    // change of the looks.
    addDependentProperties(QStringLiteral("looks"), {QStringLiteral("minimalLooks")});
    connect(m_partTree.data(), &Object::objectChildMoved, this, &Object::assetModified, Qt::DirectConnection);
    connect(m_partTree.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
            &Object::assetModified, Qt::DirectConnection);
    watchFilters();
}

// Called again whenever the filters are replaced. The unique connection keeps a filter that stays
// in the list from reporting one change several times.
void Project::watchFilters()
{
    for (const FilterSP &filter : m_filters) {
        if (filter)
            connect(filter.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
                    &Object::assetModified, Qt::UniqueConnection);
    }
}

// The caller owns the result, which works on its own temporary copy of the project file.
Project *Project::clone(Brookhold::Resource *resource) const
{
    return new Project(*this, resource);
}

// Makes a light project that shares materials, swatches, filters, views and presets with this one
// by pointer, so a change to such an object shows in both. Parts, lights, looks, trees and the
// project file are left out. Use clone() where independent objects are needed.
Project *Project::copyForImport() const
{
    auto *copy = new Project(nullptr);
    copy->setName(name());
    copy->m_creator = m_creator;
    copy->m_creatorVersion = m_creatorVersion;
    copy->m_creationDate = m_creationDate;
    copy->m_exporter = m_exporter;
    copy->m_exportedFrom = m_exportedFrom;
    copy->m_exporterVersion = m_exporterVersion;
    copy->m_PXQName = m_PXQName;
    copy->m_size = m_size;
    copy->m_reflectionsEnabled = m_reflectionsEnabled;
    copy->m_texturesEnabled = m_texturesEnabled;
    copy->m_materials = m_materials;
    for (const TextureSP &texture : m_textures) {
        // The constructor has already given the copy its own entry with identifier 0. Taking this
        // one over as well would leave two of them, and only the first is dropped when the
        // textures are mirrored.
        if (texture->identifier() != 0)
            copy->m_textures.append(texture);
    }
    copy->m_swatches = m_swatches;
    copy->m_filters = m_filters;
    copy->m_views = m_views;
    copy->m_renderPresets = m_renderPresets;
    return copy;
}

// This setter and the plain ones after it pass the field, the new value, the change signal and the
// property name to updateProperty. A new property of this kind has to supply all four.
void Project::setCreator(const QString &creator)
{
    updateProperty(m_creator, creator, &Project::creatorChanged, QStringLiteral("creator"));
}

void Project::setCreatorVersion(const QString &version)
{
    updateProperty(m_creatorVersion, version, &Project::creatorVersionChanged, QStringLiteral("creatorVersion"));
}

void Project::setCreationDate(const QString &date)
{
    updateProperty(m_creationDate, date, &Project::creationDateChanged, QStringLiteral("creationDate"));
}

void Project::setExporter(const QString &exporter)
{
    updateProperty(m_exporter, exporter, &Project::exporterChanged, QStringLiteral("exporter"));
}

void Project::setExporterVersion(const QString &version)
{
    updateProperty(m_exporterVersion, version, &Project::exporterVersionChanged, QStringLiteral("exporterVersion"));
}

void Project::setExportedFrom(const QString &from)
{
    updateProperty(m_exportedFrom, from, &Project::exportedFromChanged, QStringLiteral("exportedFrom"));
}

void Project::setPXQName(const QString &name)
{
    updateProperty(m_PXQName, name, &Project::pxqNameChanged, QStringLiteral("PXQName"));
}

void Project::setSize(const QSize &size)
{
    updateProperty(m_size, size, &Project::sizeChanged, QStringLiteral("size"));
}

void Project::setReflectionsEnabled(bool enabled)
{
    updateProperty(m_reflectionsEnabled, enabled, &Project::reflectionsEnabledChanged,
                   QStringLiteral("reflectionsEnabled"));
}

void Project::setTexturesEnabled(bool enabled)
{
    updateProperty(m_texturesEnabled, enabled, &Project::texturesEnabledChanged, QStringLiteral("texturesEnabled"));
}

void Project::setLocked(bool locked)
{
    updateProperty(m_locked, locked, &Project::isLockedChanged, QStringLiteral("locked"));
}

void Project::setCurrentFrame(int frame)
{
    updateProperty(m_currentFrame, frame, &Project::currentFrameChanged, QStringLiteral("currentFrame"));
}

void Project::setMaxDepth(float depth)
{
    updateProperty(m_maxDepth, depth, &Project::maxDepthChanged, QStringLiteral("maxDepth"));
}

// Sets the flag under the lock and passes it on to the owning resource afterwards. Setting the
// value it already has returns early, so neither the resource nor the listeners hear of it.
void Project::setModified(bool modified)
{
    Brookhold::ResourceSP resource;
    {
        ObjectMutexLocker locker(mutex());
        if (m_modified == modified)
            return;
        m_modified = modified;
        // Taken while the lock is held, this counted pointer keeps the resource alive for the call
        // to markModified once the lock is gone.
        resource = Brookhold::ResourceSP::fromLiving(owningResource());
    }
    // The resource locks itself and its repository, the listeners the
    // project's users: neither may run inside the project's lock.
    if (resource)
        resource->markModified(modified);
    emit modifiedChanged();
}

// Finds the largest value of the depth pass and keeps it in m_maxDepth, where 0 means not yet
// known. The search starts at 1.0, so the result is never below that, and a project without a
// usable depth pass gets exactly 1.0. Later calls return the stored value without reading the
// image.
float Project::calculateMaxDepth()
{
    if (m_maxDepth != 0.0f)
        return m_maxDepth;
    ImageUtils::TextureInfo info;
    float largest = 1.0f;
    if (ProjectTextureManager::Instance()->loadTextureInfo(this, ObjectPointer<Asset>(), ViewSP(), -1,
                                                           QStringLiteral("Depth"), info, false)
        && info.halfFloat && info.bitDepth == 16 && info.pixels) {
        // A half float takes two bytes and the channels are interleaved, but only the first
        // channel is read. With 4 channels a pixel takes 8 bytes, so the pixel at x = 3 starts at
        // byte 24 of its row.
        const int sampleBytes = 2 * info.channels;
        for (quint32 y = 0; y < info.height; ++y) {
            // Rows are stepped by bytesPerLine, since a row may be padded beyond its pixels. The
            // 64-bit product cannot wrap for large images as a 32-bit one could.
            const unsigned char *row = info.pixels.get() + quint64(y) * info.bytesPerLine;
            for (quint32 x = 0; x < info.width; ++x) {
                float value = 0.0f;
                qFloatFromFloat16(&value, reinterpret_cast<const qfloat16 *>(row + quint64(x) * quint64(sampleBytes)),
                                  1);
                largest = std::max(largest, value);
            }
        }
    }
    // Assigned directly and not through setMaxDepth: filling this cache is not an edit of the
    // project.
    m_maxDepth = largest;
    return m_maxDepth;
}

// The three overloads differ in what the pass belongs to: the whole project, a part or a light.
// Each holds the project's lock for the whole call into the texture manager.
OpenGL::Texture Project::loadTexture(ViewSP view, int frame, const QString &name) const
{
    ObjectMutexLocker locker(mutex());
    return ProjectTextureManager::Instance()->loadTexture(this, view, frame, name);
}

OpenGL::Texture Project::loadTexture(PartSP part, ViewSP view, int frame, const QString &name) const
{
    ObjectMutexLocker locker(mutex());
    return ProjectTextureManager::Instance()->loadTexture(this, part, view, frame, name);
}

OpenGL::Texture Project::loadTexture(LightSP light, ViewSP view, int frame, const QString &name) const
{
    ObjectMutexLocker locker(mutex());
    return ProjectTextureManager::Instance()->loadTexture(this, light, view, frame, name);
}

// Loads what a render of the current view and frame needs, on the job
// worker; holds the project while it exists.
class Project::LoadTexturesJob : public AsyncJob
{
public:
    // The step count becomes the maximum of the progress display, so it should match the steps
    // that the texture manager counted for the same load.
    LoadTexturesJob(const ObjectPointer<Project> &project, int stepCount)
        : AsyncJob(QStringLiteral("SLX textures load for ") + project->name())
        , m_project(project)
        , m_stepCount(stepCount)
    {
    }

    // Loads the passes of the current frame first and the general ones only if that worked. The
    // result decides whether the job ends as finished or interrupted when it is run without a
    // manager.
    bool doWork() override
    {
        IProgressListener *listener = nullptr;
        // Progress is optional: there may be no factory, and the factory may return null. The load
        // then runs with a null listener.
        if (IProgressListener::kDefaultFactory) {
            listener = IProgressListener::kDefaultFactory(QCoreApplication::translate("Project", "Loading textures"),
                                                          name());
            if (listener) {
                listener->setMaximum(m_stepCount);
                // The load has no way to stop halfway, so the display offers no cancel button.
                listener->setCancellable(false);
            }
        }
        QStringList errors;
        bool done = m_project->initializeTexturesForFrame(errors, listener);
        if (done)
            done = m_project->initializeTextures(errors, listener);
        delete listener;
        return done;
    }

private:
    // Project and job hold each other while a load is pending. The project drops its side in
    // onAsyncJobStatusChanged; without that, neither would ever be freed.
    ObjectPointer<Project> m_project;
    int m_stepCount;
};

// Returns true only when the textures are ready to use. With nothing left to load that is at once.
// Otherwise the call starts a job or joins the one already pending, and returns false straight
// away unless wait is set; asyncLoadFinished then tells the caller when to ask again.
bool Project::initializeTexturesForRendering(bool wait, IProgressListener *listener)
{
    Q_UNUSED(listener);
    ObjectPointer<AsyncJob> job;
    {
        ObjectMutexLocker locker(mutex());
        job = m_loadJob;
        // Looking for a job and storing a new one happen under the same lock, so two threads
        // asking at once share one load instead of starting two.
        if (!job) {
            ProjectTextureManager *manager = ProjectTextureManager::Instance();
            int steps = m_generalTexturesInitialized ? 0 : manager->countInitialisationGeneralSteps(this);
            // The passes of a frame are counted only when the frame or the view differs from the
            // last one loaded. If the general passes are loaded and both match, the count is 0 and
            // no job is made.
            if (m_texturesFrame != m_currentFrame || m_texturesView.data() != currentView().data())
                steps += manager->countInitialisationStepsForFrame(this);
            if (steps == 0)
                return true;
            job = ObjectPointer<AsyncJob>(new LoadTexturesJob(ObjectPointer<Project>(this), steps));
            // The direct connection clears m_loadJob in the thread that changes the status,
            // without waiting for an event loop to deliver the signal.
            connect(job.data(), &AsyncJob::statusChanged, this, &Project::onAsyncJobStatusChanged,
                    Qt::DirectConnection);
            m_loadJob = job;
        }
    }
    if (!AsyncJobManager::InstancePtr()) {
        // No worker (tools and tests without one): load here and now.
        if (job->status() == AsyncJob::Idle) {
            job->setStatus(AsyncJob::Running);
            job->setStatus(job->doWork() ? AsyncJob::Finished : AsyncJob::Interrupted);
        }
        // The local pointer still holds the job here, even after the slot has cleared m_loadJob.
        return job->status() == AsyncJob::Finished;
    }
    // Another caller may have scheduled the shared job already, so only an idle one is scheduled.
    if (job->status() == AsyncJob::Idle)
        job->scheduleJob();
    if (!wait)
        return false;
    // The lock has been released by this point. The job takes it to record the loaded frame, so
    // waiting with it held could block both sides.
    job->waitForJobFinished();
    return job->status() == AsyncJob::Finished;
}

bool Project::isAsyncLoadInProgress() const
{
    ObjectMutexLocker locker(mutex());
    return bool(m_loadJob);
}

// Acts on the states that end a load and ignores the others. Idle is among them, so a job that
// goes back to idle is dropped too and the next request makes a new one.
void Project::onAsyncJobStatusChanged(AsyncJob *job)
{
    const AsyncJob::Status status = job->status();
    if (status != AsyncJob::Finished && status != AsyncJob::Interrupted && status != AsyncJob::Idle)
        return;
    {
        ObjectMutexLocker locker(mutex());
        // A signal from a job that is no longer the current one must not clear its successor.
        if (m_loadJob.data() != job)
            return;
        m_loadJob = ObjectPointer<AsyncJob>();
    }
    // Emitted after the lock is released and m_loadJob is cleared, so a listener may ask for
    // textures again right away and get a new job if one is needed.
    emit asyncLoadFinished();
}

// Loads the passes for the current view and frame unless they are the ones loaded last. On failure
// the record stays as it was, so the next call tries again.
bool Project::initializeTexturesForFrame(QStringList &errors, IProgressListener *listener)
{
    // Both are read before the load and recorded after it. If the user moves to another frame
    // meanwhile, the record no longer matches and the next request loads again.
    const ViewSP view = currentView();
    const int frame = currentFrame();
    if (m_texturesFrame == frame && m_texturesView.data() == view.data())
        return true;
    if (!ProjectTextureManager::Instance()->initializeTexturesForFrame(this, errors, listener))
        return false;
    ObjectMutexLocker locker(mutex());
    m_texturesFrame = frame;
    m_texturesView = view;
    return true;
}

// Covers the passes that do not depend on the frame. The flag is set only after success, so a
// failed load is repeated on the next request.
bool Project::initializeTextures(QStringList &errors, IProgressListener *listener)
{
    if (m_generalTexturesInitialized)
        return true;
    if (!ProjectTextureManager::Instance()->initializeTextures(this, errors, listener))
        return false;
    m_generalTexturesInitialized = true;
    return true;
}

// Renders an image whose pixels tell which part they show, and keeps it for later calls. While the
// textures are still loading it returns a null image, which is not kept, so callers have to cope
// with null and ask again.
QImage Project::objectIDImage()
{
    if (!m_objectIDImage.isNull())
        return m_objectIDImage;
    if (!initializeTexturesForRendering(false, nullptr))
        return QImage();
    // Declared before the renderer and therefore destroyed after it, so a context is still current
    // while the renderer frees its resources.
    OpenGL::ScopedGLContext context;
    // Not counted: the renderer lives only within this call.
    ProjectRenderer renderer(ProjectSP(this, [](Project *) {}), size());
    renderer.renderObjectIDs();
    m_objectIDImage = renderer.outputBufferImage(ProjectRenderer::eObjectIDOutput);
    return m_objectIDImage;
}

// Maps an image position to the part drawn there, by way of the object ID image. Returns null
// outside the frame, over a pixel that belongs to no part, and while the ID image is not
// available.
PartSP Project::partAtPoint(const QVector2D &imagePos, const Filter *filter)
{
    const QSize frame = size();
    if (imagePos.x() < 0.0f || imagePos.y() < 0.0f || imagePos.x() > float(frame.width() - 1)
        || imagePos.y() > float(frame.height() - 1))
        return PartSP();
    // The ID image is used without the lens distortion of the filter, so the point is mapped
    // through the filter before the lookup.
    QVector2D point = imagePos;
    if (filter)
        point = filter->applyLensDistortionToPoint(point, frame);
    // The mapped point can lie outside the image even though the original one was inside, so it is
    // checked again before the pixel is read.
    const QImage ids = objectIDImage();
    if (ids.isNull() || !ids.valid(int(point.x()), int(point.y())))
        return PartSP();
    // Pixel indices start at 1 and 0 means no part, while m_parts starts at 0. Index 1 is
    // therefore m_parts[0], and with 5 parts an index of 6 is rejected.
    const int index = ProjectRenderer::objectIndexFromPixel(ids.pixel(int(point.x()), int(point.y())));
    if (index == 0 || index > m_parts.size())
        return PartSP();
    return findEffectivePartById(index - 1);
}

// A null look, or a look without a filter, leads to a lookup without distortion.
PartSP Project::partAtPoint(const QVector2D &imagePos, const Look *look)
{
    const FilterSP filter = look ? look->filter() : FilterSP();
    return partAtPoint(imagePos, filter.data());
}

// Returns the area covered by the alpha pass, worked out once and then kept. Without an alpha pass
// the area is the whole image.
QRect Project::alphaMapBounds()
{
    if (!m_alphaMapBounds.isNull())
        return m_alphaMapBounds;
    ImageUtils::TextureInfo info;
    if (ProjectTextureManager::Instance()->loadTextureInfo(this, ObjectPointer<Asset>(), ViewSP(), -1,
                                                           QStringLiteral("Alpha"), info, true)) {
        // The decoded rows run bottom first: the lowest stored row is the
        // image's bottom edge.
        const int height = int(info.height);
        // Flipping the rows swaps the two edges. In an image 100 rows high, stored rows from top =
        // 10 to bottom = 79 become y = 20 to y = 89. Both corners of this QRect constructor are
        // inclusive, hence the - 1.
        m_alphaMapBounds
            = QRect(QPoint(info.left, height - 1 - info.bottom), QPoint(info.right, height - 1 - info.top));
    } else {
        m_alphaMapBounds = QRect(QPoint(0, 0), QPoint(m_size.width() - 1, m_size.height() - 1));
    }
    return m_alphaMapBounds;
}

// Fills the stored maximum first, so the value returned is never the 0 that stands for not yet
// known.
float Project::maxDepthEnsureValid()
{
    calculateMaxDepth();
    return maxDepth();
}

// Decides by where the project came from: a source file ending in .c4d, in any letter case, or an
// exporter version that is empty or starts with the given text.
bool Project::isDepthInverted() const
{
    if (m_exportedFrom.endsWith(QLatin1String(".c4d"), Qt::CaseInsensitive))
        return true;
    return m_exporterVersion.isEmpty() || m_exporterVersion.startsWith(QLatin1String("1.1v1"));
}

// Takes ownership of the file and deletes the one held before, unless it is the same object. The
// signal goes out in both cases, which lets a caller announce a change inside the same file.
void Project::setProjectFile(ProjectFile *file)
{
    if (file != m_projectFile) {
        delete m_projectFile;
        m_projectFile = file;
    }
    emit projectFileChanged();
}

// Only creates the file object; open() still has to be called before its content can be used.
// Unlike setProjectFile it emits no signal.
bool Project::setProjectFileFromPath(const QString &path)
{
    ProjectFile *previous = m_projectFile;
    m_projectFile = new SqlProjectFile(path);
    delete previous;
    return m_projectFile != nullptr;
}

// Returns false without touching errorText when no project file has been set.
bool Project::open(QString &errorText, bool readOnly)
{
    return m_projectFile && m_projectFile->open(&errorText, readOnly);
}

bool Project::open(const QString &path, QString &errorText, bool readOnly)
{
    return setProjectFileFromPath(path) && open(errorText, readOnly);
}

QString Project::projectFilePath() const
{
    return m_projectFile ? m_projectFile->path() : QString();
}

QString Project::projectPath() const
{
    return QFileInfo(projectFilePath()).path();
}

bool Project::isReadOnly() const
{
    return m_projectFile && m_projectFile->isReadOnly();
}

QObject *Project::projectFileObject() const
{
    return m_projectFile;
}

// Writes the XML part of the project to a copy next to the project file. For scene.slx the copy is
// scene.slx~tmp, first written as scene.slx~tmp.new. A project without a path has no place for a
// copy, so the result is false with no error text. Textures are not included.
bool Project::saveToTmpFile(QString *errorText)
{
    const QString path = projectFilePath();
    if (path.isEmpty())
        return false;
    const QString temporary = path + QStringLiteral("~tmp");
    // The new copy is written whole under a name of its own and only then
    // takes the place of the old one, so a failed write keeps the old copy.
    const QString partial = temporary + QStringLiteral(".new");
    // Clears what an interrupted earlier attempt may have left, so the container starts from
    // nothing.
    QFile::remove(partial);
    bool written = false;
    {
        SolumtintFile container(partial.toStdString());
        std::string error;
        written = container.create(error);
        // Builds one entry in memory and adds it to the container. Once a step has failed, the
        // check of written skips further addFile calls, so error keeps the text of the first
        // failure.
        const auto add = [&](const char *name, const std::function<void(QIODevice *)> &write) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            write(&buffer);
            written = written && container.addFile(error, name, bytes.constData(), bytes.size());
        };
        add("Project.xml", [this](QIODevice *device) { XMLProjectWriter(this).writeProject(device, false, nullptr); });
        add("Assets.xml", [this](QIODevice *device) { XMLProjectWriter(this).writeAssets(device, nullptr); });
        // The system's words for the failure ("No space left on device")
        // before closing forgets them.
        std::string reason = written ? std::string() : container.lastFailure();
        container.close();
        if (!written) {
            LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::Project::saveToTmpFile: " << error);
            if (reason.empty())
                reason = error;
            if (errorText)
                *errorText = tr("Cannot write the auto-save copy '%1': %2")
                                 .arg(temporary, QString::fromLocal8Bit(reason.c_str()));
        }
    }
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to.
    // It runs after the container is closed, so the complete file is what gets moved.
    if (written && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(temporary).constData()) != 0) {
        // errno is read before any other call can overwrite it.
        const QString reason = qt_error_string(errno);
        LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::Project::saveToTmpFile: cannot replace " << temporary.toStdString());
        if (errorText)
            *errorText = tr("Cannot replace the auto-save copy '%1': %2").arg(temporary, reason);
        written = false;
    }
    if (!written)
        QFile::remove(partial);
    return written;
}

// Returns true only if a finished copy existed and was removed. Removing just the partial file
// does not count.
bool Project::removeTmpFile()
{
    const QString path = projectFilePath();
    if (path.isEmpty())
        return false;
    const QString temporary = path + QStringLiteral("~tmp");
    // A copy cut off by a crash while being written goes with it.
    QFile::remove(temporary + QStringLiteral(".new"));
    return QFile::exists(temporary) && QFile::remove(temporary);
}

// Falls back to the first view when none has been chosen and remembers it, so later calls agree.
// The result is null if the project has no views.
ViewSP Project::currentView()
{
    if (!m_currentView && !m_views.isEmpty())
        m_currentView = m_views.first();
    return m_currentView;
}

// Keeps frame and view consistent. For a view that runs from frame 10 to 20, a current frame of 5
// moves to 10 and one of 15 stays. The frame is adjusted before the signal, so listeners find a
// matching pair. A null view leaves the frame alone.
void Project::setCurrentView(const ViewSP &view)
{
    if (view == m_currentView)
        return;
    m_currentView = view;
    if (view && (m_currentFrame < view->startFrame() || m_currentFrame > view->endFrame()))
        setCurrentFrame(view->startFrame());
    emit currentViewChanged();
}

// The working look is made on first request. Until then m_workingLook is null, which is why the
// other methods test the member instead of calling this one and creating it by accident.
LookSP Project::workingLook()
{
    if (!m_workingLook) {
        m_workingLook = LookSP(new Look(this));
        m_workingLook->setName(Look::kWorkingLookName);
        m_workingLook->setIdentifier(Look::kWorkingLookID);
        m_workingLook->initFromProject();
    }
    return m_workingLook;
}

void Project::setLooks(const QVector<LookSP> &looks)
{
    m_looks = looks;
    handleLooksChange();
}

// Swaps one entry quietly and ignores an index out of range. Minimal looks, swatches and the
// repository follow only when handleLooksChange is called.
void Project::replaceLook(int index, LookSP &look)
{
    if (index >= 0 && index < m_looks.size())
        m_looks[index] = look;
}

// The order matters: the repository mirrors the minimal looks and the original swatches, so both
// have to be up to date before it is refreshed, and all of it before listeners are told.
void Project::handleLooksChange()
{
    updateMinimalLooks();
    updateOriginalLookSwatches();
    updateEmbeddedRepository();
    emit looksChanged();
    notifyPropertyChanged(QStringLiteral("_looks"));
}

// Returns a look that is not yet part of the project; the caller adds it. Name and identifier are
// chosen to differ from those of the existing looks, so two calls without adding the first result
// may give the same ones.
LookSP Project::createLook() const
{
    LookSP look(new Look(const_cast<Project *>(this)));
    QStringList names;
    QSet<int> identifiers;
    for (const LookSP &existing : m_looks) {
        names.append(existing->name());
        identifiers.insert(existing->identifier());
    }
    look->setName(AssetHelpers::uniqueName(names, QStringLiteral("Look")));
    look->setIdentifier(AssetHelpers::uniqueIdentifier(identifiers));
    if (m_workingLook)
        look->copyFrom(*m_workingLook);
    // Set after the copy, so the first filter of the project wins over that of the working look.
    // With no filters, value(0) gives a null pointer.
    look->setFilter(m_filters.value(0));
    return look;
}

LookSP Project::findLookWithId(int id) const
{
    for (const LookSP &look : m_looks) {
        if (look->identifier() == id)
            return look;
    }
    return LookSP();
}

LookSP Project::findLookWithName(const QString &name) const
{
    for (const LookSP &look : m_looks) {
        if (look->name() == name)
            return look;
    }
    return LookSP();
}

LookSP Project::findMinimalLookWithName(const QString &name) const
{
    for (const LookSP &look : m_minimalLooks) {
        if (look->name() == name)
            return look;
    }
    return LookSP();
}

// Compares by content and not by pointer, and returns the first equal look. A null look matches
// nothing.
LookSP Project::getMatchingLook(const LookSP &look) const
{
    for (const LookSP &candidate : m_looks) {
        if (look && *candidate == *look)
            return candidate;
    }
    return LookSP();
}

LookSP Project::getMatchingMinimalLook(const LookSP &look) const
{
    for (const LookSP &candidate : m_minimalLooks) {
        if (look && candidate->equalsMinimal(*look))
            return candidate;
    }
    return LookSP();
}

namespace {

// Whether `look` stripped of its materials would equal `minimal`; asked
// before cloning, since most looks of a project differ only in materials.
bool matchesMinimalLook(const Look &minimal, const Look &look)
{
    // The cheaper overall comparison comes first; the states of parts and groups are compared only
    // if it succeeds.
    if (!minimal.equalsMinimal(look))
        return false;
    // States are compared by position, so both looks must list their parts in the same order to
    // match. Materials are deliberately left out.
    const auto same = [](const QVector<PartStateSP> &a, const QVector<PartStateSP> &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            const PartState &x = *a.at(i);
            const PartState &y = *b.at(i);
            if (x.partKey() != y.partKey() || x.isEnabled() != y.isEnabled() || x.isMute() != y.isMute()
                || x.isSolo() != y.isSolo())
                return false;
        }
        return true;
    };
    return same(minimal.partStates(), look.partStates()) && same(minimal.partGroupStates(), look.partGroupStates());
}

} // namespace

// Builds one look without materials for each distinct setup of the parts. If looks 1 and 2 differ
// only in materials and look 3 hides a part, the result has two entries, made from looks 1 and 3.
void Project::updateMinimalLooks()
{
    m_minimalLooks.clear();
    for (const LookSP &look : m_looks) {
        bool known = false;
        for (const LookSP &existing : m_minimalLooks)
            known = known || matchesMinimalLook(*existing, *look);
        if (known)
            continue;
        const LookSP minimal(look->clone(nullptr));
        // The offset keeps the identifiers of minimal looks apart from those of the looks they
        // come from, while still leading back to the source.
        minimal->setIdentifier(look->identifier() + Look::kMinimalLooksBaseID);
        for (const QVector<PartStateSP> *states : {&minimal->partStates(), &minimal->partGroupStates()}) {
            for (const PartStateSP &state : *states) {
                // Both the assigned and the effective material are cleared; otherwise the colours
                // of the source look would live on in the minimal one.
                state->setMaterial(MaterialSP());
                state->setEffectiveMaterial(MaterialSP());
            }
        }
        m_minimalLooks.append(minimal);
    }
}

// Collects the colours of the original look as swatches, groups before parts. Without an original
// look the list stays empty.
void Project::updateOriginalLookSwatches()
{
    m_originalLookSwatches.clear();
    const LookSP original = findLookWithId(Look::kOriginalLookID);
    if (!original)
        return;
    int n = 1;
    const auto colourOf = [](const PartStateSP &state) {
        const MaterialSP material = state->effectiveMaterial();
        return material ? material->effectiveColor() : QColor();
    };
    for (const PartStateSP &state : original->partGroupStates()) {
        const QColor colour = colourOf(state);
        // A white group is passed over and uses up no number.
        if (colour != QColor(Qt::white))
            addToOriginalLookSwatches(colour, n++);
    }
    // The number goes up even when the colour is already known, so numbers can have gaps. If a
    // group is red and the parts are red and blue, red becomes 1, the second red is dropped with
    // number 2, and blue becomes 3.
    for (const PartStateSP &state : original->partStates())
        addToOriginalLookSwatches(colourOf(state), n++);
}

// Keeps the list free of duplicates: the first swatch of a colour stays, with its number as its
// name.
void Project::addToOriginalLookSwatches(const QColor &color, int identifier)
{
    for (const SwatchSP &swatch : m_originalLookSwatches) {
        if (swatch->color() == color)
            return;
    }
    const SwatchSP swatch(new Swatch(color));
    swatch->setIdentifier(identifier);
    swatch->setName(QString::number(identifier));
    m_originalLookSwatches.append(swatch);
}

// The order of the list matters, since object IDs and unique part identifiers are turned into
// positions in it.
void Project::setParts(const QList<PartSP> &parts)
{
    m_parts = parts;
    updateEmbeddedRepository();
    emit partsChanged();
    notifyPropertyChanged(QStringLiteral("_parts"));
}

void Project::setPartGroups(const QList<PartGroupSP> &groups)
{
    m_partGroups = groups;
    updateEmbeddedRepository();
    emit partGroupsChanged();
    notifyPropertyChanged(QStringLiteral("_partGroups"));
}

// Lights are not mirrored in the embedded repository, so a new list needs only the signal. The
// same goes for light groups, materials, filters, views and render presets.
void Project::setLights(const QVector<LightSP> &lights)
{
    m_lights = lights;
    emit lightsChanged();
}

void Project::setLightGroups(const QVector<LightSP> &groups)
{
    m_lightGroups = groups;
    emit lightGroupsChanged();
}

void Project::setMaterials(const QVector<MaterialSP> &materials)
{
    m_materials = materials;
    emit materialsChanged();
}

void Project::setTextures(const QVector<TextureSP> &textures)
{
    m_textures = textures;
    updateEmbeddedRepository();
    emit texturesChanged();
}

void Project::setSwatches(const QVector<SwatchSP> &swatches)
{
    m_swatches = swatches;
    updateEmbeddedRepository();
    emit swatchesChanged();
}

void Project::setFilters(const QVector<FilterSP> &filters)
{
    m_filters = filters;
    // A look whose filter went moves to the first one left, which is the one
    // it is saved and reopened with.
    const FilterSP first = filters.value(0);
    // The copy adds the working look to the looks to be checked without making it part of m_looks.
    QVector<LookSP> looks = m_looks;
    if (m_workingLook)
        looks.append(m_workingLook);
    for (const LookSP &look : qAsConst(looks)) {
        const FilterSP filter = look ? look->filter() : FilterSP();
        // A look that had no filter before stays without one. If no filters are left, first is
        // null and the look ends up without a filter.
        if (filter && !filters.contains(filter))
            look->setFilter(first);
    }
    watchFilters();
    emit filtersChanged();
}

void Project::setViews(const QVector<ViewSP> &views)
{
    m_views = views;
    emit viewsChanged();
}

void Project::setRenderPresets(const QVector<RenderSettingsSP> &presets)
{
    m_renderPresets = presets;
    emit renderPresetsChanged();
}

// Takes ownership of the tree and deletes the previous one. Passing the tree already held does
// nothing; without that check it would be deleted and then kept. The light and material trees
// follow the same rule.
void Project::setLookTree(LookTreeNode *tree)
{
    if (tree == m_lookTree)
        return;
    delete m_lookTree;
    m_lookTree = tree;
}

void Project::setLightTree(LightTreeNode *tree)
{
    if (tree == m_lightTree)
        return;
    delete m_lightTree;
    m_lightTree = tree;
}

void Project::setMaterialTree(MaterialTreeNode *tree)
{
    if (tree == m_materialTree)
        return;
    delete m_materialTree;
    m_materialTree = tree;
}

// Makes the new name unique before setting it. A group below the root competes only with its
// siblings, any other part with the whole of m_parts. The part itself is left out of the names, so
// keeping its own name causes no suffix.
void Project::renamePart(Part *part, const QString &newName)
{
    if (!part)
        return;
    QStringList names;
    if (isGroup(part) && part->hasParent()) {
        for (const ObjectSP &sibling : part->parentObject()->childObjects()) {
            if (sibling.data() != part)
                names.append(sibling->name());
        }
    } else {
        for (const PartSP &sibling : m_parts) {
            if (sibling.data() != part)
                names.append(sibling->name());
        }
    }
    part->setName(AssetHelpers::uniqueImportName(names, newName));
}

// Takes a position in m_parts, not an identifier, and returns what the user sees as one object
// there. The walk goes on to the root, so the outermost collapsed group wins: for a part in B
// inside A, both collapsed, the result is A.
PartSP Project::findEffectivePartById(int partId) const
{
    if (partId < 0 || partId >= m_parts.size())
        return PartSP();
    PartSP result = m_parts.at(partId);
    for (PartGroup *group = result->parentGroup(); group; group = group->parentGroup()) {
        if (group->isCollapsed())
            result = PartSP(group);
    }
    return result;
}

// Resolves the text form of a part. A leading g names a group by its identifier, so g12 is the
// group with identifier 12. A plain number counts from 1, so 3 is m_parts[2].
PartSP Project::findPartForUniqueId(const QString &partId) const
{
    if (partId.isEmpty())
        return PartSP();
    if (partId.startsWith(QLatin1Char('g'))) {
        const int identifier = partId.mid(1).toInt();
        for (const PartGroupSP &group : m_partGroups) {
            if (group->identifier() == identifier)
                return PartSP(group);
        }
        return PartSP();
    }
    // toInt gives 0 for text that is not a number, and the lower bound of 1 rejects it.
    const int n = partId.toInt();
    return n >= 1 && n <= m_parts.size() ? m_parts.at(n - 1) : PartSP();
}

// Lists the places where a material is assigned directly, for showing to the user. A part that
// merely inherits the material is not listed, as the assigned material is compared and not the
// effective one.
QStringList Project::whatUses(const MaterialSP &material) const
{
    QStringList uses;
    const auto collect = [&](const LookSP &look, bool working) {
        for (const QVector<PartStateSP> *states : {&look->partStates(), &look->partGroupStates()}) {
            for (const PartStateSP &state : *states) {
                if (!material || state->materialPtr() != material.data())
                    continue;
                // The form of arg with two values fills both places in one pass, so a part name
                // that itself contains %2 is left as it is.
                uses.append(working ? QStringLiteral("Part '%1' in the active Look").arg(state->name())
                                    : QStringLiteral("Part '%1' in Look '%2'").arg(state->name(), look->name()));
            }
        }
    };
    for (const LookSP &look : m_looks)
        collect(look, false);
    if (m_workingLook)
        collect(m_workingLook, true);
    return uses;
}

QStringList Project::whatUses(const SwatchSP &swatch) const
{
    QStringList uses;
    for (const MaterialSP &material : m_materials) {
        if (swatch && material->swatchPtr() == swatch.data())
            uses.append(material->name());
    }
    return uses;
}

// A material can use a texture as its surface texture or as its decal. It is listed once even if
// it does both.
QStringList Project::whatUses(const TextureSP &texture) const
{
    QStringList uses;
    for (const MaterialSP &material : m_materials) {
        if (texture && (material->textureSetup()->texture() == texture || material->decalSetup()->texture() == texture))
            uses.append(material->name());
    }
    return uses;
}

// Only records the wish; the project file changes when saveTextures runs.
void Project::setTextureDeleted(const TextureSP &texture, bool deleted)
{
    if (deleted)
        m_deletedTextures.insert(texture);
    else
        m_deletedTextures.remove(texture);
}

// Removes deleted textures from the project file and writes those not yet stored. It carries on
// after a failure, so one bad texture does not hold back the others, and returns false if any step
// failed.
bool Project::saveTextures(IProgressListener *listener)
{
    bool written = true;
    const auto store = [&](const TextureSP &texture, const QByteArray &data) {
        const bool ok = m_projectFile && m_projectFile->writeTexture(ObjectPointer<Object>(texture.data()), data);
        if (!ok)
            LOG4CPLUS_ERROR(logger(), "Hueloom::Solum::Project::saveTextures: could not write texture "
                                          << texture->name().toStdString());
        written = written && ok;
        return ok;
    };
    // The lists as they are now, taken under the lock: a walk over the
    // members themselves would detach them while another thread copies them.
    QSet<TextureSP> deleted;
    QVector<TextureSP> textures;
    {
        ObjectMutexLocker locker(mutex());
        deleted = m_deletedTextures;
        textures = m_textures;
    }
    for (const TextureSP &texture : qAsConst(deleted)) {
        LOG4CPLUS_DEBUG(logger(), "deleting texture: " << texture->name().toStdString());
        // A texture that was never stored has nothing in the file to remove. Clearing the flag
        // means that a texture brought back later is written again.
        if (texture->isSaved()) {
            texture->setSaved(false);
            // Empty data is what marks the entry for removal.
            store(texture, QByteArray());
        }
        if (listener)
            listener->advance(kTextureComputationWeight);
    }
    for (const TextureSP &texture : qAsConst(textures)) {
        if (texture->identifier() == 0 || texture->isSaved())
            continue;
        LOG4CPLUS_DEBUG(logger(), "saving texture: " << texture->name().toStdString());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Textures are stored as PNG, whatever format they were loaded from. A null image counts
        // as a failed write, and the overall result is then false.
        const QImage image = texture->texture().toImage(false);
        // A texture that was not written stays unsaved, so the next save
        // tries again instead of losing it.
        if (!image.isNull() && image.save(&buffer, "png") && store(texture, bytes))
            texture->setSaved(true);
        else
            written = false;
        // Advances after a failure too, so the progress still reaches the count given by
        // calculateTexturesSavingSteps.
        if (listener)
            listener->advance(kTextureComputationWeight);
    }
    return written;
}

// Applies the same conditions as saveTextures: one step for each deleted texture, stored or not,
// and one for each unsaved texture with an identifier other than 0. Change the two together, or
// the progress display will stop short or run over.
int Project::calculateTexturesSavingSteps() const
{
    int steps = m_deletedTextures.size();
    for (const TextureSP &texture : m_textures) {
        if (texture->identifier() != 0 && !texture->isSaved())
            ++steps;
    }
    return steps;
}

// Gathers the keys of the project, its parts and its lights; a key used in several places appears
// once. The lists made from this set have no fixed order, so sort them before display.
QSet<QString> Project::getAllMetaKeysSet() const
{
    QSet<QString> keys;
    for (const QString &key : metaKeys())
        keys.insert(key);
    for (const PartSP &part : m_parts) {
        for (const QString &key : part->metaKeys())
            keys.insert(key);
    }
    for (const LightSP &light : m_lights) {
        for (const QString &key : light->metaKeys())
            keys.insert(key);
    }
    return keys;
}

QStringList Project::getAllMetaKeys() const
{
    return getAllMetaKeysSet().values();
}

QStringList Project::getAllMetaKeysNotIn(SlxAsset *slxAsset) const
{
    QSet<QString> keys = getAllMetaKeysSet();
    if (slxAsset) {
        for (const QString &key : slxAsset->metaKeys())
            keys.remove(key);
    }
    return keys.values();
}

// Passes the locked state down the light tree: in a locked group every light below counts as
// locked, whatever its own setting. Without a tree, each light has just its own state.
void Project::updateEffectiveLights()
{
    if (m_lightTree) {
        const std::function<void(const LightTreeNode *, bool)> visit = [&](const LightTreeNode *node, bool inherited) {
            const LightSP light = node->isItem() ? node->item() : node->group();
            if (light) {
                // The flag is passed by value, so a locked light affects its own children and not
                // its siblings.
                inherited = inherited || light->isLocked();
                light->setLockedEffective(inherited);
            }
            for (const LightTreeNode *child : node->children())
                visit(child, inherited);
        };
        visit(m_lightTree, false);
        return;
    }
    for (const LightSP &light : m_lights)
        light->setLockedEffective(light->isLocked());
}

// Updates the part tree first and then the looks with the working look, since the looks take their
// order from that tree. The order is built once and shared, which saves walking the tree again for
// each look.
void Project::updateEffectiveParts()
{
    m_partTree->updateEffectiveProperties(false);
    const PartTreeOrder order{PartSP(m_partTree)};
    for (const LookSP &look : m_looks) {
        look->updateEnabledState();
        look->updateEffectiveMaterials(order);
    }
    if (m_workingLook) {
        m_workingLook->updateEnabledState();
        m_workingLook->updateEffectiveMaterials(order);
    }
}

namespace {

// The child of `parent` named `key` holding `asset` as a resource of `type`;
// made when missing, replaced when of another type.
Brookhold::ResourceSP ensureEmbeddedChild(Project *project, Brookhold::Resource *parent, const QString &key,
                                          const QString &displayName, int type, Asset *asset)
{
    Brookhold::ResourceSP found;
    for (const Brookhold::ResourceSP &child : parent->childResources()) {
        if (child && child->stringIdentifier() == key) {
            found = child;
            break;
        }
    }
    // The type of an existing resource is not changed in place: the old child is removed, and the
    // code below makes a new one.
    if (found && found->resourceType() != type) {
        found->removeFromParent();
        found.reset();
    }
    // An asset that another resource holds stays with it.
    if (asset && asset->owningResource() && asset->owningResource() != found.data())
        asset = nullptr;
    if (found) {
        found->setName(displayName);
        AssetSP old = found->asset();
        // An unchanged asset that is already loaded is left alone, so a refresh without changes
        // does not disturb whoever is using it.
        if (!found->isLoaded() || old.data() != asset) {
            // The old asset must stop triggering refreshes once it has left the tree.
            if (old)
                QObject::disconnect(old.data(), &Object::nameChanged, project, &Project::updateEmbeddedRepository);
            if (asset)
                QObject::connect(asset, &Object::nameChanged, project, &Project::updateEmbeddedRepository,
                                 Qt::UniqueConnection);
            found->setAsset(asset, false);
        }
        return found;
    }
    if (asset)
        QObject::connect(asset, &Object::nameChanged, project, &Project::updateEmbeddedRepository,
                         Qt::UniqueConnection);
    return Brookhold::ResourceTypeInfo::createLoadedResource(type, asset, key, displayName, parent, -1);
}

// Makes the children of a folder match a list, with the identifier as key. Identifiers therefore
// have to differ within a list, since two assets with the same one would land on the same child.
// Stale children are removed before the current ones are updated or added.
template <typename List>
void mirrorEmbeddedChildren(Project *project, Brookhold::Resource *folder, int type, const List &assets)
{
    QSet<QString> keys;
    for (const auto &asset : assets)
        keys.insert(QString::number(asset->identifier()));
    for (const Brookhold::ResourceSP &child : folder->childResources()) {
        if (child && !keys.contains(child->stringIdentifier()))
            child->removeFromParent();
    }
    for (const auto &asset : assets)
        ensureEmbeddedChild(project, folder, QString::number(asset->identifier()), asset->name(), type, asset.data());
}

// Does the same for the part tree, level by level, with the unique identifier as key, so the
// resources nest as the groups do. Children that are not parts are skipped.
void mirrorPartTree(Project *project, Brookhold::Resource *resource, const Object &group)
{
    const QList<ObjectSP> children = group.childObjects();
    QSet<QString> keys;
    for (const ObjectSP &child : children) {
        if (auto *part = qobject_cast<Part *>(child.data()))
            keys.insert(part->uniqueId());
    }
    for (const Brookhold::ResourceSP &child : resource->childResources()) {
        if (child && !keys.contains(child->stringIdentifier()))
            child->removeFromParent();
    }
    for (const ObjectSP &child : children) {
        auto *part = qobject_cast<Part *>(child.data());
        if (!part)
            continue;
        const Brookhold::ResourceSP made = ensureEmbeddedChild(project, resource, part->uniqueId(), part->name(),
                                                               Brookhold::ResourceType_SlxPart, part);
        mirrorPartTree(project, made.data(), *part);
    }
}

} // namespace

// Has three outcomes. Without an owning resource the assets are detached from their old resources;
// with one that is not an embedded repository, or is being destroyed, nothing happens; otherwise
// folders for looks, minimal looks, parts, palettes and textures are created or brought up to
// date. Renaming a mirrored asset leads back here.
void Project::updateEmbeddedRepository()
{
    // What the tree mirrors is read under the project's lock; the tree is
    // built once it is let go, since a resource's lock may be held by a save
    // that waits for this project's.
    ObjectMutexLocker locker(mutex());
    Brookhold::Resource *repository = owningResource();
    const QVector<LookSP> looks = m_looks;
    const QVector<LookSP> minimalLooks = m_minimalLooks;
    const QList<PartSP> parts = m_parts;
    const QList<PartGroupSP> partGroups = m_partGroups;
    const PartGroupSP partTree = m_partTree;
    const QVector<SwatchSP> swatches = m_swatches;
    const QVector<SwatchSP> originalLookSwatches = m_originalLookSwatches;
    const QVector<TextureSP> textures = m_textures;
    // Also keeps the repository alive while the tree is built below without the lock.
    const Brookhold::ResourceSP held = Brookhold::ResourceSP::fromLiving(repository);
    locker.unlock();
    // A resource on its way out lets its assets go itself.
    if (repository && !held)
        return;
    if (!repository) {
        const auto detach = [](Asset *asset) {
            // Children of the former repository would otherwise keep holding these assets, and
            // ensureEmbeddedChild leaves an asset with the resource that already has it.
            if (asset && asset->owningResource())
                asset->owningResource()->setAsset(static_cast<Asset *>(nullptr), false);
        };
        for (const LookSP &look : looks)
            detach(look.data());
        for (const LookSP &look : minimalLooks)
            detach(look.data());
        for (const PartSP &part : parts)
            detach(part.data());
        for (const PartGroupSP &group : partGroups)
            detach(group.data());
        for (const SwatchSP &swatch : swatches)
            detach(swatch.data());
        for (const SwatchSP &swatch : originalLookSwatches)
            detach(swatch.data());
        for (const TextureSP &texture : textures)
            detach(texture.data());
        return;
    }
    if (!repository->isEmbeddedRepository())
        return;

    using namespace Brookhold;
    const ResourceSP looksFolder
        = ensureEmbeddedChild(this, repository, QStringLiteral("Looks"), tr("Looks"), ResourceType_Directory, nullptr);
    mirrorEmbeddedChildren(this, looksFolder.data(), ResourceType_SlxLook, looks);
    const ResourceSP minimalLooksFolder = ensureEmbeddedChild(this, repository, QStringLiteral("Minimal Looks"),
                                                              tr("Minimal Looks"), ResourceType_Directory, nullptr);
    mirrorEmbeddedChildren(this, minimalLooksFolder.data(), ResourceType_SlxLook, minimalLooks);
    const ResourceSP partsFolder
        = ensureEmbeddedChild(this, repository, QStringLiteral("Parts"), tr("Parts"), ResourceType_Directory, nullptr);
    if (partTree)
        mirrorPartTree(this, partsFolder.data(), *partTree);
    const ResourceSP palettes = ensureEmbeddedChild(this, repository, QStringLiteral("Palettes"), tr("Palettes"),
                                                    ResourceType_Directory, nullptr);
    const ResourceSP swatchesPalette = ensureEmbeddedChild(this, palettes.data(), QStringLiteral("Swatches"),
                                                           tr("Swatches"), ResourceType_Palette, new Palette());
    mirrorEmbeddedChildren(this, swatchesPalette.data(), ResourceType_Swatch, swatches);
    const ResourceSP original = ensureEmbeddedChild(this, palettes.data(), QStringLiteral("Original"), tr("Original"),
                                                    ResourceType_Palette, new Palette());
    mirrorEmbeddedChildren(this, original.data(), ResourceType_Swatch, originalLookSwatches);
    const ResourceSP texturesFolder = ensureEmbeddedChild(this, repository, QStringLiteral("Textures"), tr("Textures"),
                                                          ResourceType_Directory, nullptr);
    // Skips the first entry, the one with identifier 0 that stands for no texture. This relies on
    // it staying at the front of the list.
    mirrorEmbeddedChildren(this, texturesFolder.data(), ResourceType_Image, textures.mid(1));
}

// The base class is updated first because updateEmbeddedRepository asks owningResource() which
// case applies. Setting the same resource again is ignored and spares a rebuild.
void Project::setOwningResource(Brookhold::Resource *resource)
{
    if (resource == owningResource())
        return;
    SlxAsset::setOwningResource(resource);
    updateEmbeddedRepository();
}

// Combines the state of the project with the hashes of its objects, in a fixed sequence under the
// lock so that the lists cannot change halfway. The order within a list counts too: the same looks
// in another order give another hash.
Oberline::Base::Hash Project::hash() const
{
    ObjectMutexLocker locker(mutex());
    Oberline::Base::Hash result = Object::hash();
    if (m_workingLook)
        result.appendHash(m_workingLook->hash());
    if (m_currentView)
        result.appendHash(m_currentView->hash());
    // The fixed-width type keeps the number of bytes fed into the hash independent of the size of
    // int.
    result << std::int32_t(m_currentFrame);
    const auto append = [&result](const auto &list) {
        for (const auto &object : list)
            result.appendHash(object->hash());
    };
    append(m_looks);
    append(m_minimalLooks);
    append(m_parts);
    append(m_partGroups);
    append(m_lights);
    append(m_materials);
    append(m_textures);
    append(m_swatches);
    append(m_filters);
    append(m_views);
    return result;
}

} // namespace Solum
} // namespace Hueloom
