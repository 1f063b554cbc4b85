#include "renderer/canvas/obrendernodesynchronizer.h"

#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterStepScope.h"
#include "base/PerfCounterTimedScope.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obpreorderiterator.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"

#include <cmath>
#include <memory>

namespace Hueloom {
namespace Canvas {

namespace {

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

const Counters &counters()
{
    static const Counters instance;
    return instance;
}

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

RenderNodeUpdater::RenderNodeUpdater(const BaseItemProxy *proxy, const QMatrix4x4 &camera,
                                     const QMatrix4x4 &projection, int outputQuality, bool singleItemMode)
    : proxy(proxy)
    , camera(camera)
    , projection(projection)
    , outputQuality(outputQuality)
    , singleItemMode(singleItemMode)
{
}

void RenderNodeUpdater::update(SheetItemState *state, RenderNode *target)
{
    QMatrix4x4 localToView = camera * state->worldTransform()->transform();
    target->visible = true;
    target->isSheet = true;
    const QSizeF size = state->size();
    target->width = size.width();
    target->height = size.height();
    localToView(2, 3) = -1000.0f;
    target->localToView = localToView;
    target->depth = -1000.0f;
    target->blendMode = 0;
    // Sheet content comes with the item textures; until a sheet draws its own
    // texture, its background is the white texture.
    target->texture = OpenGL::Texture::WhiteTexture();
    target->tint = QColor(255, 255, 255, 255);
    target->textureMatrix = QMatrix4x4();
}

void RenderNodeUpdater::update(RenderedItemState *state, RenderNode *target)
{
    RenderedItem *item = state->owningItem();
    if (!item || hiddenWithAncestors(item)) {
        target->visible = false;
        return;
    }
    // Item content (textures of item states) is not part of the model yet:
    // such items are listed but not drawn.
    target->visible = false;
}

void RenderNodeUpdater::updateNode(BaseItemState *state, RenderNode *target)
{
    node = target;
    if (auto *sheet = qobject_cast<SheetItemState *>(state))
        update(sheet, target);
    else if (auto *rendered = qobject_cast<RenderedItemState *>(state))
        update(rendered, target);
}

RenderNode *RenderNodeUpdater::createNode(BaseItemState *state)
{
    auto *created = new RenderNode();
    updateNode(state, created);
    return created;
}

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
    case 4:
        sx = float(targetSize.width() / textureSize.width());
        sy = float(targetSize.height() / textureSize.height());
        break;
    default:
        break;
    }
    float tx = 0.0f;
    if (alignMode & 4)
        tx = (1.0f - sx) * 0.5f;
    else if (alignMode & 2)
        tx = 1.0f - sx;
    float ty = 0.0f;
    if (alignMode & 128)
        ty = (1.0f - sy) * 0.5f;
    else if (alignMode & 32)
        ty = 1.0f - sy;
    result.translate(tx, ty);
    result.scale(sx, sy);
    return result;
}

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

const std::vector<RenderNode *> &RenderNodeSynchronizer::synchronize(
    const QList<BaseItemSP> &items, const BaseItemProxy *proxy, const QMap<SheetItem *, Variation *> &sheetVariations,
    const QMatrix4x4 &camera, const QMatrix4x4 &projection, int outputQuality)
{
    const Counters &c = counters();
    std::unique_ptr<PerfCounterTimedScope> syncScope;
    if (c.sync)
        syncScope = std::make_unique<PerfCounterTimedScope>(c.sync, true);
    std::vector<std::unique_ptr<PerfCounterStepScope>> steps;
    for (PerfCounter *step : {c.texture, c.renderedItems, c.slxItemTexture, c.imageItemTexture, c.cachedItemTexture,
                              c.cachedItemRedraws}) {
        if (step)
            steps.push_back(std::make_unique<PerfCounterStepScope>(step));
    }

    drawList.clear();
    QHash<BaseItem *, RenderNodeSP> walked;
    walked.reserve(nodes.capacity());
    RenderNodeUpdater updater(proxy, camera, projection, outputQuality, singleItemMode);
    for (const BaseItemSP &root : items) {
        if (!root)
            continue;
        Variation *variation = sheetVariations.value(root->owningSheetPtr(), nullptr);
        if (!variation)
            continue;
        for (PreorderIterator it(root.data()); !it.done(); it.next()) {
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
            drawList.push_back(node.data());
            walked.insert(item, node);
        }
    }
    nodes = walked;
    while (!steps.empty())
        steps.pop_back();
    return drawList;
}

} // namespace Canvas
} // namespace Hueloom
