/*
 * Draws one look of a 3D project into a texture for one variation of an item, and picks, loads and
 * describes that look. A new source asset leads updateCurrentProject to point m_looks at the
 * project; the variant's signal then sets m_look, and changes to look, materials or settings end
 * in queueRedrawTexture. That marks the state dirty and drops its picture, which texture() makes
 * again on the next request, from the shared texture cache or with a renderer. Dirty flag, picture
 * and loading flags are guarded by the state's mutex, which is taken again by nested calls and so
 * must be recursive. Whatever frees renderers or textures needs a GL context current.
 */
#include "model/canvas/items/obslxitemstate.h"

#include "base/PerfCounterManager.h"
#include "base/PerfCounterTimedScope.h"
#include "base/QtHash.h"
#include "base/Settings.h"
#include "model/base/LoadNotice.h"
#include "model/base/ObjectMutex.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obvaluetotext.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obreadwritecontext.h"
#include "model/canvas/obvariation.h"
#include "model/slx/Material.h"
#include "model/slx/PartState.h"
#include "model/slx/TextureSetup.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureData.h"
#include "renderer/opengl/TextureManager.h"

#include <QFileInfo>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Canvas.SlxItemState"));
    return instance;
}

PerfCounter *slxTextureCounter()
{
    // Looked up once and then kept, a null result included: the manager has to exist before the
    // first texture() call for the drawing to be timed.
    static PerfCounter *counter = PerfCounterManager::InstancePtr()
                                      ? PerfCounterManager::Instance().findPerfCounter(QStringLiteral("SlxItemTexture"))
                                      : nullptr;
    return counter;
}

// Follows a reference to its final target, or uses the resource itself when there is none. The
// result is empty for a null resource and for an asset that is not a look.
Solum::LookSP lookOfResource(const Brookhold::ResourceSP &resource)
{
    if (!resource)
        return Solum::LookSP();
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    const Brookhold::ResourceSP final = target ? target : resource;
    return Solum::LookSP(qobject_cast<Solum::Look *>(final->asset().data()));
}

} // namespace

namespace Private {

SlxItemFilterRule::~SlxItemFilterRule() = default;

Brookhold::ResourceFilterRule *SlxItemFilterRule::clone() const
{
    return new SlxItemFilterRule(minimalLooks);
}

// Sorts looks by identifier alone: with minimalLooks set, kMinimalLooksBaseID itself and
// everything above pass; without it, everything up to one below. Null resources and assets that
// are not looks are refused under both settings.
bool SlxItemFilterRule::accepts(Brookhold::Resource *resource)
{
    if (!resource)
        return false;
    const AssetSP asset = resource->finalAsset();
    auto *look = qobject_cast<Solum::Look *>(asset.data());
    if (!look)
        return false;
    int identifier = 0;
    {
        // Locked just for the read, so the look's mutex is not held any longer than the copy
        // takes.
        ObjectMutexLocker locker(look->mutex());
        identifier = look->identifier();
    }
    return minimalLooks ? identifier >= Solum::Look::kMinimalLooksBaseID
                        : identifier < Solum::Look::kMinimalLooksBaseID;
}

// Renderers an export's states have finished with, newest last; at most
// kSpareRenderers are kept, as each holds its full set of buffers. Each
// stays with the context its framebuffers were made in.
struct SpareRenderer
{
    // Context and project serve as keys and are compared by address, never dereferenced through
    // this struct.
    const QOpenGLContext *context = nullptr;
    const Solum::Project *project = nullptr;
    QSize size;
    // Owned by the list while it is in there. Whoever takes an entry out must either use the
    // renderer as its new owner or delete it.
    Solum::ProjectRenderer *renderer = nullptr;
};
// Counted per context: two contexts with two spares each keep four renderers in all.
constexpr int kSpareRenderers = 2;

QMutex &spareRendererMutex()
{
    static QMutex mutex;
    return mutex;
}

// Shared by all states and threads, so it may be touched only with spareRendererMutex held.
std::vector<SpareRenderer> &spareRenderers()
{
    static std::vector<SpareRenderer> spares;
    return spares;
}

// Searches from the newest spare back and passes ownership to the caller; null when nothing
// matches context, project and size. View and frame are not compared, so the caller has to check
// those itself.
Solum::ProjectRenderer *takeSpareRenderer(const Solum::Project *project, const QSize &size)
{
    QMutexLocker locker(&spareRendererMutex());
    std::vector<SpareRenderer> &spares = spareRenderers();
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    for (auto it = spares.rbegin(); it != spares.rend(); ++it) {
        if (it->context == context && it->project == project && it->size == size) {
            Solum::ProjectRenderer *renderer = it->renderer;
            // A reverse iterator's base() lies one past its element. With three spares and a match
            // on the last, it.base() is the end, while std::next(it).base() is index 2, the entry
            // to erase.
            spares.erase(std::next(it).base());
            return renderer;
        }
    }
    return nullptr;
}

// The caller has the renderer's context current: the oldest spare of that
// context over the limit ends here.
void parkSpareRenderer(Solum::ProjectRenderer *renderer, const QSize &size)
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    Solum::ProjectRenderer *dropped = nullptr;
    {
        QMutexLocker locker(&spareRendererMutex());
        std::vector<SpareRenderer> &spares = spareRenderers();
        const auto sameContext = [context](const SpareRenderer &spare) { return spare.context == context; };
        // Makes room before adding. With A and B parked for this context, parking C removes A and
        // leaves B, C; spares of other contexts are neither counted nor removed.
        if (std::count_if(spares.begin(), spares.end(), sameContext) >= kSpareRenderers) {
            const auto oldest = std::find_if(spares.begin(), spares.end(), sameContext);
            dropped = oldest->renderer;
            spares.erase(oldest);
        }
        spares.push_back({context, renderer->project().data(), size, renderer});
    }
    // Deleted after the lock is released, so other threads need not wait while a full set of
    // buffers is freed. Deleting null, the usual case below the limit, does nothing.
    delete dropped;
}

} // namespace Private

// Key for the texture cache. Addresses are cut to 32 bits, so different recipes may share a hash;
// operator== compares the full pointers. The texture field is in neither, because a recipe is
// looked up before it has one.
quint64 SlxProjectRecipe::getHash() const
{
    Oberline::Base::Hash hash;
    hash << std::uint32_t(reinterpret_cast<std::uintptr_t>(project.data()));
    // Content hash and not the address: editing a look in place gives a new key. As operator==
    // compares the look by address only, this line is what tells the picture before an edit from
    // the one after.
    hash << (look ? look->hash() : Oberline::Base::Hash());
    hash << std::uint32_t(reinterpret_cast<std::uintptr_t>(view.data())) << std::int32_t(frame);
    hash << std::int32_t(outputSize.width()) << std::int32_t(outputSize.height());
    hash << std::uint32_t(useAlphaChannel ? 1u : 0u);
    hash << std::int32_t(framebufferOutput) << std::int32_t(renderOutput);
    // Fed in as two halves so that all 64 bits count: 0x0000000100000002 goes in as 2, then 1.
    hash << std::uint32_t(materialOverridesHash) << std::uint32_t(materialOverridesHash >> 32);
    return hash.value();
}

bool SlxProjectRecipe::operator==(const OpenGL::TextureRecipe &other) const
{
    // A recipe of another class gives null here and so compares unequal.
    const auto *recipe = dynamic_cast<const SlxProjectRecipe *>(&other);
    return recipe && recipe->project.data() == project.data() && recipe->look.data() == look.data()
           && recipe->view.data() == view.data() && recipe->frame == frame && recipe->outputSize == outputSize
           && recipe->useAlphaChannel == useAlphaChannel && recipe->framebufferOutput == framebufferOutput
           && recipe->renderOutput == renderOutput && recipe->materialOverridesHash == materialOverridesHash;
}

SlxItemState::SlxItemState(SlxItem *item, Variation *variation)
    : MultiPartItemState(item, variation)
    , m_owningItem(item)
    , m_looks(new Brookhold::Variant(Brookhold::ResourceFilter(Brookhold::ResourceType_SlxLook, true), 0))
{
    // Order matters. The filter must be set before updateCurrentProject asks for a look that
    // passes it, and the signals must be connected before that look is set, since variantChanged
    // is what brings it into m_look.
    updateLooksFilter();
    connectSignals();
    updateCurrentProject();
}

// Copies the choice of look but no renderer or picture: the new state starts dirty and draws on
// its first texture() call. m_looks is a new Variant, so the copy can switch looks without
// changing the source state.
SlxItemState::SlxItemState(const SlxItemState &other, SlxItem *item, Variation *variation)
    : MultiPartItemState(other, item, variation)
    , m_owningItem(item)
    , m_looks(new Brookhold::Variant(*other.m_looks))
    , m_look(other.getSolumLook())
    , m_loadingCheckPending(true)
    , m_dirty(true)
{
    updateLooksFilter();
    connectSignals();
}

SlxItemState::~SlxItemState()
{
    // The context is made current only when there is a renderer to delete, which spares that cost
    // for a state that never drew.
    if (m_fullSizeRenderer || m_scaledRenderer) {
        OpenGL::ScopedGLContext scope;
        deleteProjectRenderer();
    }
    m_cachedTexture = OpenGL::Texture();
}

void SlxItemState::connectSignals()
{
    // Connections are direct, so the slots run before the emitting setter returns: a texture()
    // call right after a change already sees the state dirty.
    if (Settings::InstancePtr()) {
        connect(Settings::InstancePtr(), &Settings::unassignedMaterialColorChanged, this,
                &SlxItemState::onMaterialsChanged, Qt::DirectConnection);
        connect(Settings::InstancePtr(), &Settings::textureDisplayNameChanged, this, &SlxItemState::notifyTableChanged,
                Qt::DirectConnection);
    }
    if (SlxItem *item = m_owningItem.data()) {
        connect(item, &SlxItem::framebufferOutputChanged, this, &SlxItemState::queueRedrawTexture,
                Qt::DirectConnection);
        connect(item, &SlxItem::renderOutputChanged, this, &SlxItemState::queueRedrawTexture, Qt::DirectConnection);
        connect(item, &SlxItem::useAlphaChannelChanged, this, &SlxItemState::queueRedrawTexture, Qt::DirectConnection);
    }
    connect(this, &BaseItemState::assetChanged, this, &SlxItemState::queueRedrawTexture, Qt::DirectConnection);
    // Goes through onMaterialsChanged and not straight to a redraw, so a look change within a
    // compound operation waits for its end and the table is refreshed as well.
    connect(this, &SlxItemState::lookChanged, this, &SlxItemState::onMaterialsChanged, Qt::DirectConnection);
    connect(m_looks.data(), &Brookhold::Variant::variantChanged, this, &SlxItemState::updateCurrentLook,
            Qt::DirectConnection);
    // objectChanged has two overloads, and qOverload picks one for each connection. The one with
    // the object and the property name below lets onSlxAssetChanged react to the asset alone.
    connect(m_looks.data(), qOverload<const QString &>(&Object::objectChanged), this, &SlxItemState::notifyLooksChanged,
            Qt::DirectConnection);
    connect(m_looks.data(), qOverload<Object *, const QString &>(&Object::objectChanged), this,
            &SlxItemState::onSlxAssetChanged, Qt::DirectConnection);
    if (SlxItem *item = m_owningItem.data())
        connect(item, &SlxItem::useMinimalLooksChanged, this, &SlxItemState::updateLooksFilter, Qt::DirectConnection);
}

ObjectState *SlxItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    // The cast gives null when the owner is not an SlxItem. The methods here test m_owningItem
    // before they use it.
    auto *copy = new SlxItemState(*this, qobject_cast<SlxItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

// Compares what the user chose, the look variant and the base class's data. Pictures, renderers
// and dirty flags are left out, so a state that has drawn still equals one that has not.
bool SlxItemState::equals(const ObjectState *other) const
{
    ObjectMutexLocker locker(mutex());
    const auto *state = qobject_cast<const SlxItemState *>(other);
    return state && *state->m_looks == *m_looks && MultiPartItemState::equals(other);
}

void SlxItemState::read(const ReadWriteContext &context, const QJsonObject &json)
{
    // Base first: should it change the source, updateCurrentProject empties m_looks, and a look
    // read earlier would be lost.
    MultiPartItemState::read(context, json);
    context.readSelectedVariant(*m_looks, QStringLiteral("look"), json);
}

void SlxItemState::write(const ReadWriteContext &context, QJsonObject &json)
{
    MultiPartItemState::write(context, json);
    context.writeSelectedVariant(*m_looks, QStringLiteral("look"), json);
}

SlxItem *SlxItemState::owningItem() const
{
    return m_owningItem.data();
}

Solum::ProjectSP SlxItemState::getSolumProject() const
{
    return Solum::ProjectSP(qobject_cast<Solum::Project *>(asset().data()));
}

bool SlxItemState::isItemValid() const
{
    if (!MultiPartItemState::isItemValid())
        return false;
    const Brookhold::ResourceSP resource = source()->variant(false).resource();
    if (!resource)
        return false;
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    // A project still loading has no asset to cast yet, so this must come before the last test;
    // otherwise an item would count as invalid until its file is read.
    if ((target ? target : resource)->isLoading())
        return true;
    return bool(getSolumProject());
}

Solum::LookSP SlxItemState::getSolumLook() const
{
    return m_look;
}

int SlxItemState::partCount() const
{
    const Solum::ProjectSP project = getSolumProject();
    return project ? project->parts().size() : 0;
}

int SlxItemState::lightCount() const
{
    const Solum::ProjectSP project = getSolumProject();
    return project ? project->lights().size() : 0;
}

void SlxItemState::collectObjectsThatUseResourceHandle(const Brookhold::ResourceHandle &handle,
                                                       QList<Object *> &objects)
{
    ObjectMutexLocker locker(mutex());
    MultiPartItemState::collectObjectsThatUseResourceHandle(handle, objects);
    // The base class may already have listed this state, hence the check against a second entry.
    if (m_looks->isUsingResourceHandle(handle) && !objects.contains(this))
        objects << this;
}

void SlxItemState::collectResourcesUsedByObject(QList<Brookhold::ResourceHandle> &handles)
{
    ObjectMutexLocker locker(mutex());
    m_looks->collectResourcesUsedByObject(handles);
    MultiPartItemState::collectResourcesUsedByObject(handles);
}

void SlxItemState::collectVariants(QList<Brookhold::VariantOwnership> &variants, bool onlyBroken)
{
    ObjectMutexLocker locker(mutex());
    MultiPartItemState::collectVariants(variants, onlyBroken);
    // A broken project reports its source only, not also its looks.
    if (!onlyBroken || (!source()->isBroken() && m_looks->isBroken()))
        variants.append(Brookhold::VariantOwnership{this, m_looks.data()});
}

void SlxItemState::replaceResource(const Brookhold::ResourceHandle &oldResourceHandle,
                                   const Brookhold::ResourceHandle &newResourceHandle)
{
    ObjectMutexLocker locker(mutex());
    // Looks first: if m_looks already names the new project when the base swaps the source,
    // updateCurrentProject finds equal identifiers and leaves the chosen look alone.
    m_looks->replaceResource(oldResourceHandle, newResourceHandle);
    MultiPartItemState::replaceResource(oldResourceHandle, newResourceHandle);
}

// Points m_looks at the current source project and picks a look from it. When the identifier is
// unchanged it returns at once, which keeps the look the user chose. While the project loads it
// also returns, leaving the old values until the next call.
void SlxItemState::updateCurrentProject()
{
    ObjectMutexLocker locker(mutex());
    const Brookhold::ResourceHandle handle = source()->variant(false);
    if (m_looks->brookhold().stringIdentifier() == handle.stringIdentifier())
        return;
    const Brookhold::ResourceSP resource = handle.resource();
    if (resource) {
        const Brookhold::ResourceSP target = resource->referenceFinalTarget();
        if ((target ? target : resource)->isLoading())
            return;
    }
    // The old look is cleared before the project changes, so m_looks never pairs the new project
    // with a look from the previous one. Without a resource it stays empty.
    m_looks->setVariant(Brookhold::ResourceHandle());
    m_looks->setBrookhold(handle);
    if (resource)
        m_looks->setVariant(resource->getFilteredResource(m_looks->filter(), handle.stringIdentifier(), 0));
}

void SlxItemState::updateCurrentLook()
{
    {
        ObjectMutexLocker locker(mutex());
        // Set before any signal goes out, because the slots and listeners read the look back
        // through getSolumLook.
        m_look = lookOfResource(m_looks->variant(false).resource());
    }
    followShownLook();
    emit lookChanged();
    notifyPropertyChanged(QStringLiteral("_look"));
    updateLinkedItemsGroupLook();
}

// Moves the redraw connections to the look and project now shown. Call it whenever either changes;
// updateCurrentLook and onAssetChanged both do.
void SlxItemState::followShownLook()
{
    // Cut by stored handle, so just the connections made here go. Left in place, an earlier look
    // would still trigger redraws, and repeated calls would connect the same look several times.
    for (const QMetaObject::Connection &connection : qAsConst(m_shownLookConnections))
        disconnect(connection);
    m_shownLookConnections.clear();
    const Solum::LookSP look = getSolumLook();
    const Solum::ProjectSP project = getSolumProject();
    // The picture's recipe holds the look's hash: a notice that changed
    // nothing visible finds the cached picture again.
    if (look)
        m_shownLookConnections << connect(look.data(), qOverload<const QString &>(&Object::objectChanged), this,
                                          &SlxItemState::queueRedrawTexture, Qt::DirectConnection);
    if (project) {
        m_shownLookConnections << connect(project.data(), &Solum::Project::looksChanged, this,
                                          &SlxItemState::queueRedrawTexture, Qt::DirectConnection)
                               << connect(project.data(), &Solum::Project::materialsChanged, this,
                                          &SlxItemState::queueRedrawTexture, Qt::DirectConnection)
                               << connect(project.data(), &Solum::Project::currentViewChanged, this,
                                          &SlxItemState::queueRedrawTexture, Qt::DirectConnection)
                               << connect(project.data(), &Solum::Project::currentFrameChanged, this,
                                          &SlxItemState::queueRedrawTexture, Qt::DirectConnection);
    }
}

// Rebuilds the filter on a copy, which keeps the resource type, and puts it back whole. Without
// clearRules every toggle of useMinimalLooks would add one more rule beside the earlier ones.
void SlxItemState::updateLooksFilter()
{
    bool minimal = false;
    if (SlxItem *item = m_owningItem.data())
        minimal = item->useMinimalLooks();
    Brookhold::ResourceFilter filter(m_looks->filter());
    filter.clearRules();
    filter.addRule(Brookhold::ResourceFilter::RuleSP(new Private::SlxItemFilterRule(minimal)));
    m_looks->setFilter(filter);
}

void SlxItemState::updateLinkedItemsGroupLook()
{
    SlxItem *item = m_owningItem.data();
    // Only the state of the working variation reports to the linked group; a look change in a
    // stored variation must not reach the linked items.
    Variation *variation = owningVariation();
    if (!item || !variation || variation->identifier() != Variation::kWorkingVariationId)
        return;
    if (LinkedItemsGroup *group = Operations::findLinkedItemsGroupForItem(*item))
        group->onLookChanged(this);
}

void SlxItemState::onStatesAdded(const QSet<ObjectState *> &states)
{
    // With the item gone the base class is not called either.
    if (!m_owningItem)
        return;
    if (states.contains(this))
        updateLinkedItemsGroupLook();
    MultiPartItemState::onStatesAdded(states);
}

void SlxItemState::onAssetChanged()
{
    {
        ObjectMutexLocker locker(mutex());
        // Makes the next isLoading call ask the new project instead of giving the old project's
        // answer.
        m_loadingCheckPending = true;
        updateCurrentProject();
    }
    // Needed even if the look did not change: updateCurrentProject may return early, and the
    // project's signals would then still be those of the old one.
    followShownLook();
    emit projectChanged(this);
}

bool SlxItemState::hasPartId(const QString &partId) const
{
    const Solum::ProjectSP project = getSolumProject();
    return project && project->findPartForUniqueId(partId);
}

// Colours a part, or every leaf below it if it is a group. False means no project, part, variation
// or colour assignment; true means the part was found, even if none of its leaves had a material.
bool SlxItemState::setColorForPartId(const QString &partId, Swatch *swatch)
{
    // Held for the whole loop: each material's assignment then keeps its own
    // copy, and the caller's swatch outlives the call.
    const SwatchTakeOver handed(swatch, this);
    const Solum::ProjectSP project = getSolumProject();
    if (!project)
        return false;
    const Solum::PartSP part = project->findPartForUniqueId(partId);
    Variation *variation = owningVariation();
    if (!part || !variation || !variation->colorAssignment())
        return false;
    // Several leaves can share one material; each is set once.
    QSet<LiveMaterial *> done;
    for (const Solum::PartSP &leaf : part->getLeafOrCollapsed()) {
        const LiveMaterialSP material = materialForPartId(leaf->uniqueId(), true);
        if (!material || done.contains(material.data()))
            continue;
        done.insert(material.data());
        // Fetched again for every material, since ownColorAssignment may have been called in the
        // round before.
        ColorAssignmentSP assignment = variation->colorAssignment();
        SheetItem *sheet = variation->owningSheet();
        // The sheet is asked for an assignment of its own only when the colour really differs;
        // setting the swatch a material already has goes to the present assignment.
        if (sheet && assignment->getObjectSwatch(material.data(), 0).data() != swatch)
            assignment = sheet->ownColorAssignment(variation);
        assignment->setObjectSwatch(material.data(), 0, swatch);
    }
    return true;
}

Solum::PartSP SlxItemState::partAtPoint(const QVector2D &itemPos)
{
    const Solum::ProjectSP project = getSolumProject();
    if (!project)
        return Solum::PartSP();
    SlxItem *item = m_owningItem.data();
    const RenderedItem::AlignMode align = item ? item->alignMode() : RenderedItem::AlignCenter;
    const QMatrix4x4 toItem = calculateTextureToItemMatrix(project->size(), align);
    // The matrix leads from the picture to the item, so its inverse takes the clicked position
    // back into project coordinates, where the parts are looked up.
    const QVector3D point = toItem.inverted().map(QVector3D(itemPos.x(), itemPos.y(), 0.0f));
    return project->partAtPoint(QVector2D(point.x(), point.y()), getSolumLook().data());
}

QString SlxItemState::partIdAtPoint(const QVector2D &itemPos)
{
    const Solum::PartSP part = partAtPoint(itemPos);
    return part ? part->uniqueId() : QString();
}

bool SlxItemState::doesOriginalLookHaveNotDefaultMaterial() const
{
    const Solum::ProjectSP project = getSolumProject();
    if (!project)
        return false;
    const Solum::LookSP original = project->findLookWithId(Solum::Look::kOriginalLookID);
    if (!original)
        return false;
    for (const Solum::PartStateSP &state : original->partStates()) {
        const Solum::MaterialSP material = state->effectiveMaterial();
        // A part state without a material gives an invalid colour, which differs from white, so it
        // makes the method return true. A white material still counts if it has a texture or
        // decal.
        const QColor color = material ? material->effectiveColor() : QColor();
        if (color != QColor(Qt::white))
            return true;
        if (material
            && ((material->textureSetup() && material->textureSetup()->texture())
                || (material->decalSetup() && material->decalSetup()->texture())))
            return true;
    }
    return false;
}

TableSP SlxItemState::table()
{
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SlxItemState::table" << logName().toStdString());
    ObjectMutexLocker locker(mutex());
    TableSP result(new Table());
    QStringList columns{tr("Part Name"), tr("Swatch Name"), tr("Color"),
                        Settings::InstancePtr() ? Settings::Instance().textureDisplayName() : QString()};
    const Solum::LookSP look = getSolumLook();
    const Solum::ProjectSP project(look ? look->owningProject() : nullptr);
    // Without a look, project or part tree the result still has its four column titles, just no
    // rows.
    if (!look || !project || !project->partTree()) {
        result->setColumnNames(columns);
        return result;
    }
    QList<Solum::PartSP> parts;
    for (const Solum::PartSP &part : project->partTree()->getLeafOrCollapsed()) {
        if (!part->isHidden())
            parts << part;
    }
    // Collects the metadata keys of all visible parts first, because every row needs the same
    // columns: with part A knowing only x and part B only y, both rows get a cell for x and one
    // for y.
    QSet<QString> keySet;
    for (const Solum::PartSP &part : parts) {
        const QVariantMap metadata = part->metadata();
        for (auto it = metadata.constBegin(); it != metadata.constEnd(); ++it)
            keySet.insert(it.key());
    }
    // A QSet has no fixed order. Titles and cells both walk this one list, which is what keeps
    // them aligned.
    const QStringList keys(keySet.begin(), keySet.end());
    columns << keys;
    result->setColumnNames(columns);
    const MaterialStateMap states = materialStates();
    const QMap<QString, Solum::MaterialSP> overrides = materialOverrides();
    const QColor unassigned = Settings::InstancePtr() ? Settings::Instance().unassignedMaterialColor() : QColor();
    ValueTextOptions options;
    options.numbersPrecision = 2;
    options.hideFileExtension = false;
    QList<QStringList> rows;
    for (const Solum::PartSP &part : parts) {
        const QString id = part->uniqueId();
        QStringList row{part->name()};
        const LiveMaterialStateSP state = states.value(id);
        row << (state ? state->effectiveSwatchName() : tr("[no swatch]"));
        // An override wins over the look's own material; when neither exists, the colour cell
        // shows the unassigned colour from the settings.
        Solum::MaterialSP material = overrides.value(id);
        if (!material) {
            const Solum::PartStateSP partState = look->stateForPart(part);
            material = partState ? partState->effectiveMaterial() : Solum::MaterialSP();
        }
        row << (material ? material->effectiveColor() : unassigned).name();
        QString textureName;
        if (material && material->textureSetup() && material->textureSetup()->texture()) {
            if (Brookhold::Resource *resource = material->textureSetup()->texture()->owningResource())
                textureName = QFileInfo(resource->stringIdentifier()).baseName();
        }
        row << textureName;
        const QVariantMap metadata = part->metadata();
        for (const QString &key : keys)
            row << valueToText(metadata.value(key), options);
        rows << row;
    }
    result->setRows(rows);
    return result;
}

void SlxItemState::redrawForMaterials()
{
    onMaterialsChanged();
}

void SlxItemState::onMaterialsChanged()
{
    Variation *variation = owningVariation();
    if (!m_owningItem || !variation)
        return;
    // Outside a compound operation the change takes effect at once. Inside one, the first change
    // registers this state as a listener and the rest find the flag set: ten recoloured materials
    // give one redraw and one table notice.
    if (!variation->isCompoundOperationInProgress()) {
        queueRedrawTexture();
        notifyTableChanged();
        return;
    }
    if (!m_materialsChangePending) {
        m_materialsChangePending = true;
        variation->registerCompoundFinishedListener(this);
    }
}

void SlxItemState::compoundOperationFinished()
{
    if (m_materialsChangePending) {
        // Cleared before the call, so that onMaterialsChanged can register again if another
        // compound operation is already running.
        m_materialsChangePending = false;
        onMaterialsChanged();
    }
}

void SlxItemState::onSlxAssetChanged(Object *, QString property)
{
    if (property == QLatin1String("asset")) {
        emit tableChanged();
        notifyPropertyChanged(QStringLiteral("_table"));
    }
}

void SlxItemState::notifyTableChanged()
{
    emit tableChanged();
    notifyPropertyChanged(QStringLiteral("_table"));
}

void SlxItemState::notifyLooksChanged()
{
    notifyPropertyChanged(QStringLiteral("_looks"));
}

QString SlxItemState::logName() const
{
    SlxItem *item = m_owningItem.data();
    Variation *variation = owningVariation();
    // Written for a null item or variation too, as it is also called when drawing fails; the
    // identifier is then -1.
    return (item ? item->name() : QString()) + QStringLiteral(" id: ") + QString::number(item ? item->identifier() : -1)
           + QStringLiteral(" variation: ") + (variation ? variation->debugName() : QString());
}

// Tells listeners once per drawn picture. While the state is dirty, further changes return early,
// so whatever path texture() takes for the viewport must clear m_dirty, or later changes would go
// unannounced.
void SlxItemState::queueRedrawTexture()
{
    if (!m_owningItem || !owningVariation())
        return;
    ObjectMutexLocker locker(mutex());
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SlxItemState::queueRedrawTexture() item: "
                                  << logName().toStdString() << " was dirty: " << int(m_dirty));
    if (m_dirty)
        return;
    // Dropping the last reference to a texture can free it in GL, which needs a current context.
    OpenGL::ScopedGLContext scope;
    m_dirty = true;
    m_cachedTexture = OpenGL::Texture();
    // Comes last: connected code may ask for the texture at once and must find the state dirty and
    // the old picture gone.
    notifyTextureChanged();
}

// Frees the GL memory without telling listeners, since what is shown has not changed; the dirty
// flag makes the next texture() call build it again.
void SlxItemState::releaseCachedContent()
{
    ObjectMutexLocker locker(mutex());
    OpenGL::ScopedGLContext scope;
    deleteProjectRenderer();
    m_cachedTexture = OpenGL::Texture();
    m_dirty = true;
}

void SlxItemState::releaseSpareRenderers()
{
    // The thread's own context, the one its states render in.
    OpenGL::ScopedGLContext scope;
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    // Entries are moved out under the lock and deleted after it, so freeing buffers does not hold
    // up other threads. Spares of other contexts stay, as their framebuffers can only be freed
    // where they were made.
    std::vector<Private::SpareRenderer> ours;
    {
        QMutexLocker locker(&Private::spareRendererMutex());
        std::vector<Private::SpareRenderer> &spares = Private::spareRenderers();
        for (auto it = spares.begin(); it != spares.end();) {
            if (it->context == context) {
                ours.push_back(*it);
                it = spares.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Private::SpareRenderer &spare : ours)
        delete spare.renderer;
}

// The caller must have a GL context current. The pointers are reset, so a second call, such as the
// destructor's after releaseCachedContent, does no harm.
void SlxItemState::deleteProjectRenderer()
{
    delete m_fullSizeRenderer;
    m_fullSizeRenderer = nullptr;
    delete m_scaledRenderer;
    m_scaledRenderer = nullptr;
}

// Asks the project only when m_loadingCheckPending is set and otherwise returns the stored answer.
// Without a project nothing is loading.
bool SlxItemState::isLoading() const
{
    ObjectMutexLocker locker(mutex());
    if (m_loadingCheckPending) {
        // Cleared before the notice below, so a listener that calls isLoading in turn gets the
        // stored value and does not start the check again.
        m_loadingCheckPending = false;
        const Solum::ProjectSP project = getSolumProject();
        const bool loading = project && !project->initializeTexturesForRendering(false, nullptr);
        if (loading != m_isLoading) {
            m_isLoading = loading;
            const LoadNotice notice;
            notifyPropertyChanged(QStringLiteral("_isLoading"));
        }
    }
    return m_isLoading;
}

// Passes true where isLoading passes false, then sets the pending flag so the answer comes from a
// new check and not from the value stored before.
bool SlxItemState::finishLoading()
{
    const Solum::ProjectSP project = getSolumProject();
    if (project)
        project->initializeTexturesForRendering(true, nullptr);
    {
        ObjectMutexLocker locker(mutex());
        m_loadingCheckPending = true;
    }
    return !isLoading();
}

// The size a render is made at: the project's for exports, and for the
// viewport the pixels the item covers on screen, never more than the
// project's; textureMatrix lays a smaller render on the item.
QSize SlxItemState::shownSize(const QMatrix4x4 &matrix, const QSize &full, OutputQuality quality,
                              QMatrix4x4 &textureMatrix) const
{
    if (quality != OutputQuality(0) && quality != OutputQuality(1))
        return full;
    // The column lengths give the scale along the picture's axes, so turning the item does not
    // change the size. For a project of 1000 by 500 shown at half scale this gives 500 by 250; a
    // width of 333.3 is rounded up to 334.
    const QMatrix4x4 m = matrix * calculateTextureFitMatrix(full);
    const float sx = m.column(0).length();
    const float sy = m.column(1).length();
    const float sz = m.column(2).length();
    const int w = int(std::ceil(float(full.width()) * sx));
    const int h = int(std::ceil(float(full.height()) * sy));
    // Quality 1 falls back to the full size for an empty result or one larger in either direction:
    // at scale 1.2 a width of 1000 would need 1200, so 1000 is used. The matrix is then left as
    // the caller passed it.
    if (quality == OutputQuality(1) && (w <= 0 || h <= 0 || w > full.width() || h > full.height()))
        return full;
    if (w > 0 && h > 0) {
        QMatrix4x4 scaleOnly;
        scaleOnly.scale(sx, sy, sz);
        // Makes up for the rounding. Read from the last factor to the first, u becomes u * full
        // width * sx / w: with 333.3 pixels in a render 334 wide, u = 1 lands at about 0.998, so
        // the unused sliver is not shown. The two flips and shifts do the same for v while keeping
        // v = 1 in place.
        textureMatrix = QMatrix4x4();
        textureMatrix.translate(0.0f, 1.0f, 0.0f);
        textureMatrix.scale(1.0f / float(w), -1.0f / float(h), 1.0f);
        textureMatrix *= scaleOnly;
        textureMatrix.scale(float(full.width()), -float(full.height()), 1.0f);
        textureMatrix.translate(0.0f, -1.0f, 0.0f);
    }
    return QSize(w, h);
}

QSize SlxItemState::optimalSize() const
{
    const Solum::ProjectSP project = getSolumProject();
    return project ? project->size() : QSize(-1, -1);
}

// Tries three sources in turn: the picture this state keeps, the shared texture cache, and a new
// render. Only quality 1 stores its result in the state; other qualities leave a good viewport
// picture alone. An empty texture means nothing can be drawn now.
OpenGL::Texture SlxItemState::texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality)
{
    PerfCounterTimedScope timed(slxTextureCounter());
    ObjectMutexLocker locker(mutex());
    // A state that is neither dirty nor holding a picture has already failed once; it gets its
    // empty texture back below without another look at the project.
    const Solum::ProjectSP project = m_dirty || m_cachedTexture.isValid() ? getSolumProject() : Solum::ProjectSP();
    // Kept apart from textureMatrix, so the caller's matrix is changed only when a smaller picture
    // is really handed out.
    QMatrix4x4 shownMatrix;
    const QSize shown = project ? shownSize(matrix, project->size(), quality, shownMatrix) : QSize();
    if (!m_dirty) {
        // The viewport's picture is kept while it is shown at the size it
        // was rendered for; anything else asks for the full size.
        const bool fits
            = quality == OutputQuality(1) ? shown == m_cachedSize : !project || m_cachedSize == project->size();
        // With a kept picture of 500 by 250, a viewport request for 600 by 300 goes on to redraw,
        // and so does an export that wants 1000 by 500. An empty picture is returned for any size
        // until a change makes the state dirty.
        if (!m_cachedTexture.isValid() || fits) {
            if (m_cachedTexture.isValid())
                textureMatrix = m_cachedTextureMatrix;
            return m_cachedTexture;
        }
    }
    OpenGL::ScopedGLContext scope;
    // Given up before the new one is made, so both need not be in memory together. An export skips
    // this, as the viewport still needs its picture.
    if (quality == OutputQuality(1) && m_cachedTexture.isValid())
        m_cachedTexture = OpenGL::Texture();
    if (!project) {
        LOG4CPLUS_DEBUG(logger(),
                        "Hueloom::Canvas::SlxItemState::texture() no project selected: " << logName().toStdString());
        // Cleared on failure too: queueRedrawTexture ignores changes while the flag is set, so
        // otherwise the change that could make drawing possible would not be announced.
        m_dirty = false;
        return OpenGL::Texture();
    }
    const Solum::LookSP look = getSolumLook();
    if (!look) {
        LOG4CPLUS_DEBUG(logger(),
                        "Hueloom::Canvas::SlxItemState::texture() no look selected: " << logName().toStdString());
        m_dirty = false;
        return OpenGL::Texture();
    }
    const QSize full = project->size();
    const QSize outputSize = shown;
    if (outputSize != full)
        textureMatrix = shownMatrix;
    SlxItem *item = m_owningItem.data();
    const QMap<QString, Solum::MaterialSP> overrides = materialOverrides();
    SlxProjectRecipe recipe;
    recipe.project = project.data();
    recipe.look = look.data();
    recipe.view = project->currentView().data();
    recipe.frame = project->currentFrame();
    recipe.outputSize = outputSize;
    recipe.useAlphaChannel = item ? item->useAlphaChannel() : true;
    recipe.framebufferOutput = item ? int(item->framebufferOutput()) : 0;
    recipe.renderOutput = item ? int(item->renderOutput()) : 0;
    Oberline::Base::Hash overridesHash;
    // QMap is walked in key order, so equal overrides give the same hash however they were added.
    for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it) {
        overridesHash << it.key();
        overridesHash << (it.value() ? it.value()->hash() : Oberline::Base::Hash());
    }
    recipe.materialOverridesHash = overridesHash.value();

    // Without the texture cache (a program that made none) every draw renders.
    OpenGL::TextureManager *cache = OpenGL::TextureManager::InstancePtr();
    OpenGL::Texture result = cache ? cache->cachedTexture(recipe) : OpenGL::Texture();
    if (result.isValid()) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::SlxItemState::texture() reuse: " << logName().toStdString());
        // A cache hit for an export leaves the state dirty if it was, and the next viewport
        // request still finds its own size.
        if (quality == OutputQuality(1)) {
            m_cachedTexture = result;
            m_cachedSize = outputSize;
            m_cachedTextureMatrix = outputSize != full ? shownMatrix : QMatrix4x4();
            if (result.textureData())
                result.textureData()->scheduleMipmapGeneration();
            m_dirty = false;
        }
        return result;
    }
    LOG4CPLUS_DEBUG(logger(), "Hueloom::Canvas::SlxItemState::texture() redraw: " << logName().toStdString());
    // Quality 2 passes true, as finishLoading does; other qualities may get no for an answer and
    // return empty for now.
    if (!project->initializeTexturesForRendering(quality == OutputQuality(2), nullptr)) {
        LOG4CPLUS_DEBUG(logger(), "Hueloom::Canvas::SlxItemState::texture() project textures not ready: "
                                      << logName().toStdString());
        m_dirty = false;
        return OpenGL::Texture();
    }
    // Framebuffers the renderer does not keep give no texture.
    if (recipe.framebufferOutput < int(Solum::ProjectRenderer::eFinalOutput)
        || recipe.framebufferOutput >= int(Solum::ProjectRenderer::eFramebufferCount)
        || !Solum::ProjectRenderer::isSupportedOutputSize(outputSize)) {
        m_dirty = false;
        return OpenGL::Texture();
    }
    // A reference to the member pointer, so every assignment below changes the member itself. Two
    // slots keep an occasional full-size render from resizing the renderer used for the viewport.
    Solum::ProjectRenderer *&renderer = outputSize == full ? m_fullSizeRenderer : m_scaledRenderer;
    const bool exporting = quality == OutputQuality(2);
    // A renderer keeps the view and frame of its first render, and the
    // object identifiers it drew for them: another view or frame needs a
    // renderer of its own.
    const Solum::View *view = recipe.view.data();
    // Asks whether a kept renderer is bound to another view or frame of the same project. A null
    // view or frame -1 counts as not bound: one kept at frame 3 is refused for frame 7, one at -1
    // is accepted. For another project it says no, and setProject below takes over.
    const auto drawsAnother = [&](const Solum::ProjectRenderer *kept) {
        return kept->project().data() == project.data()
               && ((kept->view() && kept->view().data() != view)
                   || (kept->frame() != -1 && kept->frame() != recipe.frame));
    };
    if (renderer && drawsAnother(renderer)) {
        delete renderer;
        renderer = nullptr;
    }
    if (!renderer && exporting) {
        renderer = Private::takeSpareRenderer(project.data(), outputSize);
        // Spares are matched by context, project and size only, so view and frame need the same
        // check again.
        if (renderer && drawsAnother(renderer)) {
            delete renderer;
            renderer = nullptr;
        }
    }
    if (!renderer) {
        renderer = new Solum::ProjectRenderer(project, outputSize);
        renderer->setOutputColorSpace(Colors::ColorSpace(0));
    } else {
        // A kept renderer may have served another project or, in the scaled slot, another size.
        renderer->setProject(project);
        renderer->setOutputSize(outputSize);
    }
    // All settings are passed before every render, because a reused renderer still has those of
    // its last look, perhaps from another state.
    renderer->setFilter(look->filter());
    renderer->setEmbedAlpha(recipe.useAlphaChannel);
    renderer->setMaterialOverrides(overrides);
    renderer->setRenderOutput(Solum::ProjectRenderer::RenderOutput(recipe.renderOutput));
    renderer->renderLook(look);
    OpenGL::FramebufferObject *framebuffer
        = renderer->outputFramebuffer(Solum::ProjectRenderer::FramebufferOutput(recipe.framebufferOutput), true);
    if (!framebuffer) {
        m_dirty = false;
        return OpenGL::Texture();
    }
    // The texture is taken first, as the framebuffer object belongs to this method and is deleted
    // at once.
    result = framebuffer->texture();
    delete framebuffer;
    // Waits until GL has completed the render, so the texture is finished before it is kept or put
    // in the cache.
    QOpenGLContext::currentContext()->functions()->glFinish();
    if (exporting) {
        // Done while the context is still current, because parking may delete an older spare. The
        // slot must then be emptied: the list owns the renderer now, and the destructor would
        // otherwise delete it a second time.
        Private::parkSpareRenderer(renderer, outputSize);
        renderer = nullptr;
    }
    if (quality == OutputQuality(1)) {
        m_cachedTexture = result;
        m_cachedSize = outputSize;
        m_cachedTextureMatrix = outputSize != full ? shownMatrix : QMatrix4x4();
        if (result.textureData())
            result.textureData()->scheduleMipmapGeneration();
        m_dirty = false;
    }
    // Completes the recipe used for the lookup above, so the next request with equal values finds
    // this texture.
    recipe.texture = result;
    if (cache)
        cache->insertTextureToCache(recipe);
    return result;
}

} // namespace Canvas
} // namespace Hueloom
