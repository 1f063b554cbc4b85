/*
 * Turns the state of canvas items into render nodes that carry placement, texture, tint, opacity
 * and depth. RenderNodeUpdater fills one node from one item state; RenderNodeSynchronizer walks
 * the item trees, owns the nodes by item and lists them in drawing order. A full walk visits every
 * root that has a variation, a partial walk reuses the stored nodes of unchanged roots, and
 * moveCamera places the last draw list again without asking for content. Both shortcuts build on
 * what the last walk stored, so they suit frames where nothing else has changed.
 */
#include "renderer/canvas/obrendernodesynchronizer.h"

#include "base/Logging.h"
#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterStepScope.h"
#include "base/PerfCounterTimedScope.h"
#include "base/PerfCounterTimedScopeWarn.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"

#include <log4cplus/loggingmacros.h>

#include <cmath>
#include <memory>

namespace Hueloom {
namespace Canvas {

namespace {

// The logger is fetched on first use, so it does not depend on the order in which static objects
// of other source files are set up.
log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Canvas.Render.Synchronizer"));
    return instance;
}

PerfCounter *counter(const QString &id)
{
    PerfCounterManager *manager = PerfCounterManager::InstancePtr();
    return manager ? manager->findPerfCounter(id) : nullptr;
}

// Counters found once per process; null ones are simply not fed.
struct Counters
{
    PerfCounter *sync = counter(QStringLiteral("SynchronizerSync"));
    PerfCounter *texture = counter(QStringLiteral("SynchronizerTexture"));
    PerfCounter *renderedItems = counter(QStringLiteral("RenderedItemsCount"));
    PerfCounter *slxItemTexture = counter(QStringLiteral("SlxItemTexture"));
    PerfCounter *imageItemTexture = counter(QStringLiteral("ImageItemTexture"));
    PerfCounter *cachedItemTexture = counter(QStringLiteral("RenderedCachedItemTexture"));
    PerfCounter *cachedItemRedraws = counter(QStringLiteral("RenderedCachedItemRedraws"));
};

// The lookup happens at the first call and is then frozen: a counter registered later stays null
// here. The synchronizer's constructor registers its counters, so it should run before anything
// calls this.
const Counters &counters()
{
    static const Counters instance;
    return instance;
}

// An item is shown only if neither it nor any parent is hidden, so the walk climbs to the root and
// stops at the first hidden one. A null item counts as not hidden.
bool hiddenWithAncestors(const BaseItem *item)
{
    BaseItemSP current(const_cast<BaseItem *>(item));
    while (current) {
        if (current->isHidden())
            return true;
        current = current->parentItem();
    }
    return false;
}

} // namespace

// The proxy may be null, which means no item is being overridden. Everything here stays the same
// for all nodes of one walk.
RenderNodeUpdater::RenderNodeUpdater(const BaseItemProxy *proxy, const QMatrix4x4 &camera, const QMatrix4x4 &projection,
                                     int outputQuality, bool singleItemMode)
    : proxy(proxy)
    , camera(camera)
    , projection(projection)
    , outputQuality(outputQuality)
    , singleItemMode(singleItemMode)
{
}

// Sheets skip the culling, pixel rounding and zIndex that other items get. World and alignment are
// stored beside the finished matrix so that moveCamera can repeat the product with another camera.
void RenderNodeUpdater::update(SheetItemState *state, RenderNode *target)
{
    const QMatrix4x4 world = state->worldTransform()->transform();
    QMatrix4x4 localToView = camera * world;
    target->placed = true;
    target->culled = false;
    target->world = world;
    target->alignment = QMatrix4x4();
    target->visible = true;
    target->isSheet = true;
    const QSizeF size = state->size();
    target->width = size.width();
    target->height = size.height();
    // Pins the sheet to a fixed depth whatever its transform says. moveCamera writes the same
    // value, and the two must agree or a pan would shift the sheet in depth.
    localToView(2, 3) = -1000.0f;
    target->localToView = localToView;
    target->depth = -1000.0f;
    target->blendMode = 0;
    QMatrix4x4 textureMatrix;
    target->texture = state->texture(localToView, textureMatrix, outputQuality);
    target->tint = QColor(255, 255, 255, 255);
    // A sheet without a picture is drawn as a white texture in the sheet's tint, giving a flat
    // colour. With a picture, the white tint set above leaves its colours alone.
    if (target->texture.isNull()) {
        target->texture = OpenGL::Texture::WhiteTexture();
        target->tint = state->effectiveTintColor();
    }
    target->textureMatrix = textureMatrix;
}

// Works out the kind, then the geometry, then tests for culling, and only then fetches the
// texture. Each early return sets visible to false and leaves the later fields as they were, so a
// reader must check visible before using them.
void RenderNodeUpdater::update(RenderedItemState *state, RenderNode *target)
{
    RenderedItem *item = state->owningItem();
    target->placed = false;
    target->culled = false;
    target->fromProxy = false;
    if (!item || hiddenWithAncestors(item)) {
        target->visible = false;
        return;
    }
    // A proxy can stand in at two levels. If it matches this state it supplies the texture; if it
    // also overrides geometry, it supplies sizes and matrices too.
    const bool proxyMatch = proxy && proxy->state == state;
    const bool useProxy = proxyMatch && proxy->overridesGeometry;
    target->fromProxy = proxyMatch;

    int kind = item->inherits("Hueloom::Canvas::TextItem") ? RenderNode::NodeText : RenderNode::NodeTexture;
    // A matching proxy brings its own texture, so the item's invalid or loading state does not
    // matter and the node keeps its normal kind.
    if (!proxyMatch) {
        if (!state->isItemValid())
            kind = RenderNode::NodeInvalid;
        else if (outputQuality == OutputQualityDisplay && state->isLoading())
            kind = RenderNode::NodeLoading;
    }
    target->kind = kind;

    int fillMode = item->fillMode();
    int displayMode = item->displayMode();
    int alignMode = item->alignMode();
    QSize textureSize(-1, -1);
    QSizeF targetSize(-1, -1);
    QMatrix4x4 localToView;
    QMatrix4x4 clipMatrix;
    QMatrix4x4 outputMatrix;
    QMatrix4x4 alignment;
    const QMatrix4x4 world = state->worldTransform()->transform();
    if (useProxy) {
        if (proxy->forceOverflow)
            displayMode = RenderedItem::DisplayOverflow;
        textureSize = proxy->textureSize;
        targetSize = proxy->targetSize;
        localToView = proxy->localToView;
        outputMatrix = proxy->textureMatrix;
        clipMatrix = projection * camera * world * state->calculateAlignmentMatrix(targetSize);
    } else if (kind == RenderNode::NodeInvalid) {
        targetSize = state->size();
        textureSize = targetSize.toSize();
        localToView = camera * world;
        clipMatrix = projection * localToView;
    } else {
        // The placeholder picture is fitted whole and centred whatever the item's own fill and
        // alignment say, and its own size stands in for the texture size, which keeps its
        // proportions.
        if (kind == RenderNode::NodeLoading) {
            fillMode = RenderedItem::FillFitAll;
            displayMode = RenderedItem::DisplayCrop;
            alignMode = RenderedItem::AlignCenter;
            textureSize = OpenGL::Texture::LoadingTexture().size();
        } else {
            textureSize = state->localTextureSize();
        }
        targetSize = state->calculateTargetSize(RenderedItem::FillMode(fillMode), item->displayMode(), textureSize);
        alignment = state->calculateAlignmentMatrix(targetSize, RenderedItem::AlignMode(alignMode));
        localToView = camera * world * alignment;
        clipMatrix = projection * localToView;
    }
    // A proxy places the node itself; the others follow the camera.
    target->placed = !useProxy;
    target->world = world;
    target->alignment = alignment;
    // Kept so that moveCamera can repeat the culling test without going back to the item.
    target->cullWidth = targetSize.width();
    target->cullHeight = targetSize.height();

    // Off-screen items are culled before their content is asked for.
    if (offScreen(clipMatrix, targetSize)) {
        target->visible = false;
        // Tells an item that is merely out of view from a hidden one. It stays placed, so a pan
        // can test it again.
        target->culled = true;
        LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::RenderNodeUpdater::update"
                                      << "() clip: " << item->name());
        return;
    }

    if (kind == RenderNode::NodeTexture || kind == RenderNode::NodeText) {
        OpenGL::Texture texture;
        std::unique_ptr<PerfCounterTimedScopeWarn> timer;
        if (PerfCounter *textureCounter = counters().texture)
            timer = std::make_unique<PerfCounterTimedScopeWarn>(textureCounter, item->name(), 2.0, false);
        // With a proxy that leaves geometry alone, outputMatrix stays the identity and only the
        // fit matrix shapes the texture coordinates.
        if (proxyMatch)
            texture = proxy->texture;
        else
            texture = state->texture(localToView, outputMatrix, outputQuality);
        target->texture = texture;
        if (texture.isNull()) {
            target->visible = false;
            return;
        }
    }

    target->visible = true;
    target->fromSRgb = state->isSRGB();
    target->premultiplied = state->isPremultipliedByAlpha();
    target->tint = state->effectiveTintColor();
    target->blendMode = item->blendMode();
    // In single item mode the item is drawn at full strength, whatever its opacity on the canvas.
    target->opacity = singleItemMode ? 1.0f : item->opacity();
    // Comes after the texture request, so the item's state gets the exact matrix and just the
    // drawn placement is rounded.
    snapToPixels(localToView);
    target->width = targetSize.width();
    target->height = targetSize.height();
    target->depth = state->worldTransform()->zIndex();
    target->localToView = localToView;
    // The right-hand matrix applies first: coordinates of the target rectangle go through the fit,
    // then through the matrix that belongs to the texture.
    target->textureMatrix
        = outputMatrix * textureFitMatrix(targetSize, QSizeF(textureSize), fillMode, displayMode, alignMode);
    LOG4CPLUS_TRACE(logger(), "Hueloom::Canvas::RenderNodeUpdater::update"
                                  << "() will render: " << item->name());
    if (PerfCounter *rendered = counters().renderedItems)
        rendered->addPartialSample(1);
}

// Picks the overload by the state's runtime type, sheets first. A state of neither type leaves the
// node's fields untouched.
void RenderNodeUpdater::updateNode(BaseItemState *state, RenderNode *target)
{
    node = target;
    if (auto *sheet = qobject_cast<SheetItemState *>(state))
        update(sheet, target);
    else if (auto *rendered = qobject_cast<RenderedItemState *>(state))
        update(rendered, target);
}

// The caller takes ownership of the new node; walkRoot wraps it in a shared pointer at once.
RenderNode *RenderNodeUpdater::createNode(BaseItemState *state)
{
    auto *created = new RenderNode();
    updateNode(state, created);
    return created;
}

// Maps target coordinates from 0 to 1 to texture coordinates. A scale above 1 runs past the
// texture and leaves bands, one below 1 crops it. A 200 by 100 texture in a 100 by 100 target has
// aspects 2 and 1: mode 1 gives sy = 2, showing it whole with bands, and mode 2 gives sx = 0.5,
// cropping the sides. Both sizes need nonzero sides, as they are divided.
QMatrix4x4 RenderNodeUpdater::textureFitMatrix(const QSizeF &targetSize, const QSizeF &textureSize, int fillMode,
                                               int displayMode, int alignMode)
{
    QMatrix4x4 result;
    if (fillMode == 0 || displayMode == 0)
        return result;
    const float textureAspect = float(textureSize.width()) / float(textureSize.height());
    const float targetAspect = float(targetSize.width()) / float(targetSize.height());
    float sx = 1.0f;
    float sy = 1.0f;
    switch (fillMode) {
    case 1:
        if (textureAspect >= targetAspect)
            sy = textureAspect / targetAspect;
        else
            sx = targetAspect / textureAspect;
        break;
    case 2:
        sx = targetAspect / textureAspect;
        break;
    case 3:
        sy = textureAspect / targetAspect;
        break;
    // One texture pixel per target unit: a 200 wide texture in a 100 wide target gives sx = 0.5,
    // so half its width shows.
    case 4:
        sx = float(targetSize.width() / textureSize.width());
        sy = float(targetSize.height() / textureSize.height());
        break;
    default:
        break;
    }
    float tx = 0.0f;
    // The offset shares out what the scale leaves over. With sx = 0.5, centring gives tx = 0.25
    // and a range of 0.25 to 0.75, while 1 - sx gives 0.5 to 1. Without either bit the range
    // starts at 0, and if both are set centring wins.
    if (alignMode & 4)
        tx = (1.0f - sx) * 0.5f;
    else if (alignMode & 2)
        tx = 1.0f - sx;
    float ty = 0.0f;
    if (alignMode & 128)
        ty = (1.0f - sy) * 0.5f;
    else if (alignMode & 32)
        ty = 1.0f - sy;
    // QMatrix4x4 multiplies on the right, so a coordinate is scaled first and then shifted. In the
    // other order the offset would be scaled as well.
    result.translate(tx, ty);
    result.scale(sx, sy);
    return result;
}

// True when all four corners lie beyond the same edge of the clip range from -1 to 1. A rectangle
// reaching from x = -3 to 3 covers the view and is kept, although every corner may be outside. One
// that passes a corner of the view diagonally can be kept too, which costs a draw but loses
// nothing visible. Corners exactly on an edge count as inside.
bool RenderNodeUpdater::offScreen(const QMatrix4x4 &clipMatrix, const QSizeF &size)
{
    const QPointF corners[4]
        = {clipMatrix.map(QPointF(0, 0)), clipMatrix.map(QPointF(size.width(), 0)),
           clipMatrix.map(QPointF(size.width(), size.height())), clipMatrix.map(QPointF(0, size.height()))};
    auto all = [&corners](auto test) {
        for (const QPointF &corner : corners)
            if (!test(corner))
                return false;
        return true;
    };
    return all([](const QPointF &p) { return p.x() < -1.0; }) || all([](const QPointF &p) { return p.x() > 1.0; })
           || all([](const QPointF &p) { return p.y() < -1.0; }) || all([](const QPointF &p) { return p.y() > 1.0; });
}

// Rounds the x and y translation alone, so 10.6 becomes 11 while scale and rotation stay exact. A
// walk and moveCamera both use it, which keeps an item from jittering between the two.
void RenderNodeUpdater::snapToPixels(QMatrix4x4 &matrix)
{
    matrix(0, 3) = float(qRound(matrix(0, 3)));
    matrix(1, 3) = float(qRound(matrix(1, 3)));
}

RenderNodeSynchronizer::RenderNodeSynchronizer()
{
    if (PerfCounterManager *manager = PerfCounterManager::InstancePtr()) {
        manager->createPerfCounter(QStringLiteral("SynchronizerSync"), QStringLiteral("Synchronizer Sync Time"),
                                   PerfCounter::ManualStep, QStringLiteral("ms"), 0, 1, 100);
        manager->createPerfCounter(QStringLiteral("SynchronizerTexture"), QStringLiteral("Synchronizer Texture Time"),
                                   PerfCounter::ManualStep, QStringLiteral("ms"), 0, 1, 100);
        manager->createPerfCounter(QStringLiteral("RenderedItemsCount"), QStringLiteral("Rendered Items Count"),
                                   PerfCounter::ManualStep, QString(), 0, 10, 100);
    }
}

const std::vector<RenderNode *> &
RenderNodeSynchronizer::synchronize(const QList<BaseItemSP> &items, const BaseItemProxy *proxy,
                                    const QMap<SheetItem *, Variation *> &sheetVariations, const QMatrix4x4 &camera,
                                    const QMatrix4x4 &projection, int outputQuality)
{
    // With no remembered roots, none can be reused and each one is walked. The nodes themselves
    // stay, so the walk updates them in place instead of creating them again.
    rootItems.clear();
    return synchronizeChanged(items, QSet<const BaseItem *>(), proxy, sheetVariations, camera, projection,
                              outputQuality);
}

// Roots that are known and not in changed are listed again without being updated, so camera,
// projection, quality and proxy must match their last walk. The returned list is a member that the
// next call rewrites, and its raw pointers live as long as the nodes map holds them.
const std::vector<RenderNode *> &
RenderNodeSynchronizer::synchronizeChanged(const QList<BaseItemSP> &items, const QSet<const BaseItem *> &changed,
                                           const BaseItemProxy *proxy,
                                           const QMap<SheetItem *, Variation *> &sheetVariations,
                                           const QMatrix4x4 &camera, const QMatrix4x4 &projection, int outputQuality)
{
    const Counters &c = counters();
    std::unique_ptr<PerfCounterTimedScope> syncScope;
    if (c.sync)
        syncScope = std::make_unique<PerfCounterTimedScope>(c.sync, true);
    std::vector<std::unique_ptr<PerfCounterStepScope>> steps;
    for (PerfCounter *step :
         {c.texture, c.renderedItems, c.slxItemTexture, c.imageItemTexture, c.cachedItemTexture, c.cachedItemRedraws}) {
        if (step)
            steps.push_back(std::make_unique<PerfCounterStepScope>(step));
    }

    drawList.clear();
    walkedRoots.clear();
    // Remembered for moveCamera, which may reuse textures just as long as scale and rotation match
    // this camera.
    walkCamera = camera;
    QHash<BaseItem *, RenderNodeSP> walked;
    walked.reserve(nodes.capacity());
    QHash<const BaseItem *, std::vector<BaseItem *>> keptRoots;
    RenderNodeUpdater updater(proxy, camera, projection, outputQuality, singleItemMode);
    for (const BaseItemSP &root : items) {
        if (!root)
            continue;
        // A root whose sheet has no variation is left out of the remembered roots as well, so it
        // is walked afresh once a variation is assigned.
        Variation *variation = sheetVariations.value(root->owningSheetPtr(), nullptr);
        if (!variation)
            continue;
        auto kept = rootItems.constFind(root.data());
        if (kept != rootItems.constEnd() && !changed.contains(root.data())) {
            for (BaseItem *item : kept.value()) {
                const RenderNodeSP node = nodes.value(item);
                if (!node)
                    continue;
                drawList.push_back(node.data());
                walked.insert(item, node);
            }
            keptRoots.insert(root.data(), kept.value());
            continue;
        }
        walkRoot(root.data(), variation, updater, walked);
        keptRoots.insert(root.data(), rootItems.value(root.data()));
    }
    // Replaced at the end, because the loop still looks up old nodes in this map. Items not met
    // this time drop out here, and the synchronizer lets go of their nodes.
    nodes = walked;
    rootItems = keptRoots;
    while (!steps.empty())
        steps.pop_back();
    return drawList;
}

// Works in two passes: the first computes every placement and may give up, the second writes them.
// A false result thus leaves all nodes as they were. The projection serves just the culling test,
// as nodes store their matrix without it.
bool RenderNodeSynchronizer::moveCamera(const QMatrix4x4 &camera, const QMatrix4x4 &projection)
{
    struct Placement
    {
        RenderNode *node;
        QMatrix4x4 localToView;
        bool culled;
    };
    // Items render at the size they are shown: a zoom or a turn needs their
    // pictures again, a pan does not.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (camera(row, column) != walkCamera(row, column))
                return false;
    std::vector<Placement> placements;
    placements.reserve(drawList.size());
    for (RenderNode *node : drawList) {
        if (!node->placed) {
            // Hidden, empty or placed by a proxy: the camera does not reach it.
            if (node->visible)
                return false;
            continue;
        }
        // The same products, in the same order, as a walk computes.
        QMatrix4x4 localToView = camera * node->world;
        // Sheets are not culled or rounded here either, matching what a walk does with them.
        if (node->isSheet) {
            localToView(2, 3) = -1000.0f;
            placements.push_back({node, localToView, false});
            continue;
        }
        localToView = localToView * node->alignment;
        const bool culled
            = RenderNodeUpdater::offScreen(projection * localToView, QSizeF(node->cullWidth, node->cullHeight));
        // The node is now in view but has nothing to draw, for instance because it was culled
        // before its texture was fetched. Only a walk can supply that.
        if (!culled && !node->visible)
            return false;
        RenderNodeUpdater::snapToPixels(localToView);
        placements.push_back({node, localToView, culled});
    }
    for (const Placement &placement : placements) {
        RenderNode *node = placement.node;
        // The old matrix may stay, since a culled node is not drawn. World, alignment and cull
        // size are untouched, so the next pan can test it again.
        if (placement.culled) {
            node->visible = false;
            node->culled = true;
        } else {
            node->localToView = placement.localToView;
        }
    }
    // This frame walked no root, so the list left by the last walk must not be taken for its own.
    walkedRoots.clear();
    return true;
}

// Visits one tree with parents before children, which sets the drawing order. Hidden and culled
// items are listed too, with visible set to false.
void RenderNodeSynchronizer::walkRoot(BaseItem *root, Variation *variation, RenderNodeUpdater &updater,
                                      QHash<BaseItem *, RenderNodeSP> &walked)
{
    walkedRoots.append(root);
    // The entry is created even if the tree yields nothing, so an empty root counts as known next
    // time. The reference points into the hash, so nothing may be inserted into rootItems while
    // the loop runs.
    std::vector<BaseItem *> &list = rootItems[root];
    list.clear();
    for (PreorderIterator it(root); !it.done(); it.next()) {
        BaseItem *item = it.currentPtr();
        if (!qobject_cast<RenderedItem *>(item))
            continue;
        ObjectPointer<BaseItemState> state = variation->getStateFor<BaseItemState>(item, true);
        if (!state)
            continue;
        RenderNodeSP node = nodes.value(item);
        if (node)
            updater.updateNode(state.data(), node.data());
        else
            node = RenderNodeSP(updater.createNode(state.data()));
        // The raw pointer stays valid because walked takes a shared one on the next line and
        // becomes the nodes map after the walk.
        drawList.push_back(node.data());
        walked.insert(item, node);
        list.push_back(item);
    }
}

} // namespace Canvas
} // namespace Hueloom
