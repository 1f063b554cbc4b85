/*
 * Computes which variants the selected rule set allows for a canvas item and answers
 * IsVariantValidRole from that result. A new item state, a changed variant source, another
 * selected rule set or a changed filter leads to updateValidVariants, which refills
 * m_validVariants and calls redraw. data then merely looks identifiers up, so painting a row does
 * not evaluate the rules.
 */
#include "ui/models/ResourceListRulesetFilter.h"

#include "model/base/ObjectLocked.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/obdocument.h"
#include "model/vars/VariationFilterAsset.h"
#include "model/vars/VariationRuleSet.h"
#include "ui/models/ResourceListModel.h"
#include "ui/models/RuleListModels.h"

namespace Hueloom {
namespace Brookhold {

namespace {

// Gives null if the state, its item or the item's document is missing.
Canvas::Document *documentOf(const Canvas::BaseItemState *state)
{
    Canvas::BaseItem *item = state ? state->owningItem() : nullptr;
    return item ? item->owningDocument() : nullptr;
}

} // namespace

ResourceListRulesetFilter::ResourceListRulesetFilter(QObject *parent)
    : ResourceListFilter(parent)
{
    connect(this, &ResourceListRulesetFilter::baseItemStateChanged, this,
            &ResourceListRulesetFilter::updateValidVariants);
    // The flag does not affect the computed set, so repainting is enough.
    connect(this, &ResourceListRulesetFilter::showInvalidVariantsChanged, this, &ResourceListRulesetFilter::redraw);
}

QObject *ResourceListRulesetFilter::baseItemState() const
{
    return m_state.data();
}

void ResourceListRulesetFilter::connectRuleSetAsset()
{
    Vars::VariationFilterAsset *asset = Vars::selectedRuleSetAsset(documentOf(m_state.data()));
    if (!asset)
        return;
    const ObjectLocked locked(asset);
    // This runs again for the same asset when the state or the selection changes; the unique
    // connection keeps one filterChanged from causing several updates.
    connect(asset, &Vars::VariationFilterAsset::filterChanged, this, &ResourceListRulesetFilter::updateValidVariants,
            Qt::UniqueConnection);
}

// An object of another type casts to null and clears the state.
void ResourceListRulesetFilter::setBaseItemState(QObject *object)
{
    auto *state = qobject_cast<Canvas::BaseItemState *>(object);
    if (state == m_state.data())
        return;
    // The old source and document are reached through m_state, so they are disconnected before it
    // is replaced.
    if (m_state) {
        if (Variant *source = m_state->source())
            disconnect(source, nullptr, this, nullptr);
        if (Canvas::Document *document = documentOf(m_state.data()))
            disconnect(document, &Canvas::Document::selectedRuleSetChanged, this,
                       &ResourceListRulesetFilter::selectedRulesetChanged);
    }
    m_state = state;
    if (m_state) {
        if (Variant *source = m_state->source()) {
            connect(source, &Variant::variantIndexChanged, this, &ResourceListRulesetFilter::updateValidVariants);
            connect(source, &Variant::brookholdChanged, this, &ResourceListRulesetFilter::updateValidVariants);
        }
        if (Canvas::Document *document = documentOf(m_state.data()))
            connect(document, &Canvas::Document::selectedRuleSetChanged, this,
                    &ResourceListRulesetFilter::selectedRulesetChanged);
        connectRuleSetAsset();
    }
    // Comes after the new state is stored, because the constructor ties this signal to
    // updateValidVariants, which reads m_state.
    emit baseItemStateChanged();
}

void ResourceListRulesetFilter::setShowInvalidVariants(bool show)
{
    if (show == m_showInvalidVariants)
        return;
    m_showInvalidVariants = show;
    emit showInvalidVariantsChanged();
}

void ResourceListRulesetFilter::updateValidVariants()
{
    Vars::VariationFilterAsset *asset = Vars::selectedRuleSetAsset(documentOf(m_state.data()));
    Variant *source = m_state ? m_state->source() : nullptr;
    const ResourceHandle location = source ? source->brookhold() : ResourceHandle();
    const ResourceSP locationResource = location.resource();
    if (!asset || !locationResource) {
        m_validVariants.clear();
        redraw();
        return;
    }
    // An asset without a rule set leaves the previous result in place and triggers no repaint.
    if (!asset->ruleSet())
        return;
    QList<ResourceHandle> found;
    locationResource->getFilteredResources(source->filter(), location.stringIdentifier(), found);
    // The rule set takes its candidates as a set, which also drops duplicate handles.
    QSet<ResourceHandle> candidates;
    for (const ResourceHandle &handle : qAsConst(found))
        candidates.insert(handle);
    Canvas::BaseItem *item = m_state->owningItem();
    m_validVariants.clear();
    if (item)
        for (const ResourceHandle &valid : asset->ruleSet()->filteredResources(*item, candidates))
            m_validVariants.insert(valid.stringIdentifier());
    redraw();
}

void ResourceListRulesetFilter::redraw()
{
    // Without rows, index(rowCount() - 1, 0) would be invalid. Naming the single role tells views
    // that nothing else changed.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {ResourceListModel::IsVariantValidRole});
}

void ResourceListRulesetFilter::selectedRulesetChanged()
{
    // The newly selected asset is connected before the update, so its later filter changes are
    // noticed too.
    if (m_state)
        connectRuleSetAsset();
    updateValidVariants();
}

QVariant ResourceListRulesetFilter::data(const QModelIndex &index, int role) const
{
    if (role != ResourceListModel::IsVariantValidRole)
        return ResourceListFilter::data(index, role);
    // With the flag off, rows report true without a lookup.
    if (!m_showInvalidVariants)
        return true;
    const ResourceListModel *model = listModel();
    // The index belongs to this filter and must be mapped before the source model can find its
    // entry.
    const ResourceListModel::Entry *entry = model ? model->entryOf(mapToSource(index)) : nullptr;
    auto *resource = entry ? qobject_cast<Resource *>(entry->object) : nullptr;
    // Rows without a resource, such as the null item, are not subject to the rules.
    if (!resource)
        return true;
    // The set was filled from handles' stringIdentifier(), so the two forms of identifier have to
    // agree for a match.
    return m_validVariants.contains(resource->absoluteStringId());
}

} // namespace Brookhold
} // namespace Hueloom
