/*
 * Builds a list of choices, each pairing a variant with its candidate resources and a present
 * index, and turns combinations of them into new variations. init has to run first: it copies the
 * sheet's working variation and gathers the choices from the states in that copy. A combination is
 * tried by selecting its candidates on the variants of this one working copy, testing the copy
 * against the document's rules, and handing out a further copy when it passes. Choices without
 * candidates stay in the list, and the loops over it pass them by.
 */
#include "model/vars/ResourceVariations.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obslxitemstate.h"

#include "base/IProgressListener.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "model/vars/CompiledRule.h"
#include "model/vars/VariationProducer.h"
#include "model/vars/VariationRuleSet.h"

#include <QSet>

#include <limits>
#include <stdexcept>

namespace Hueloom {
namespace Vars {

using Brookhold::ResourceHandle;
using Canvas::Variation;

ResourceVariations::ResourceVariations() = default;

ResourceVariations::~ResourceVariations()
{
    // clear drops the choices first, since they hold raw pointers to variants owned by the working
    // variation and the palette variant.
    clear();
}

ResourceVariations::ResourceVariations(const ResourceVariations &other)
{
    *this = other;
}

ResourceVariations &ResourceVariations::operator=(const ResourceVariations &other)
{
    if (this == &other)
        return *this;
    // The choices point into the shared variation, which outlives them in
    // either object.
    std::vector<std::unique_ptr<VariantChoice>> choices;
    choices.reserve(other.m_choices.size());
    // Each choice is duplicated so that index and candidates can diverge, but the variant pointers
    // still lead into the shared working variation. Applying a combination in one object therefore
    // changes the selection the other one sees.
    for (const std::unique_ptr<VariantChoice> &choice : other.m_choices)
        choices.push_back(std::make_unique<VariantChoice>(*choice));
    m_choices = std::move(choices);
    m_document = other.m_document;
    m_sheet = other.m_sheet;
    m_variation = other.m_variation;
    m_paletteVariant = other.m_paletteVariant;
    return *this;
}

void ResourceVariations::clear()
{
    m_choices.clear();
    m_paletteVariant = nullptr;
    m_variation = nullptr;
    m_sheet = nullptr;
    m_document = nullptr;
}

void ResourceVariations::addChoice(Brookhold::Variant *variant, const ResourceHandle &source, bool addEmptyChoice)
{
    auto choice = std::make_unique<VariantChoice>();
    choice->variant = variant;
    const ResourceHandle from = source.stringIdentifier().isEmpty() ? variant->brookhold() : source;
    if (const Brookhold::ResourceSP resource = from.resource()) {
        resource->getFilteredResources(variant->filter(), from.stringIdentifier(), choice->candidates);
        // The empty handle stands for showing nothing and comes last: three textures give four
        // candidates, with index 3 the empty one. If the source has no resource, not even this one
        // is added.
        if (addEmptyChoice)
            choice->candidates.append(ResourceHandle());
    }
    m_choices.push_back(std::move(choice));
}

void ResourceVariations::addMaterialChoices(Canvas::LiveMaterialState &material)
{
    Brookhold::Variant *texture = nullptr;
    Brookhold::Variant *decal = nullptr;
    {
        // The lock covers just the reading of the two pointers; the filtering in addChoice runs
        // after it is released.
        ObjectMutexLocker locker(material.mutex());
        texture = material.textureSource();
        decal = material.decalSource();
    }
    if (texture)
        addChoice(texture, ResourceHandle(), true);
    if (decal)
        addChoice(decal, ResourceHandle(), true);
}

void ResourceVariations::init(const ObjectPointer<Canvas::SheetItem> &sheet, const QList<Canvas::BaseItem *> &objects,
                              bool withPalettes)
{
    // A list of BaseItem pointers does not convert to a list of base class pointers, so it is
    // rebuilt for the other overload.
    QList<Canvas::ObjectWithState *> list;
    list.reserve(objects.size());
    for (Canvas::BaseItem *item : objects)
        list.append(item);
    init(sheet, list, withPalettes);
}

void ResourceVariations::init(const ObjectPointer<Canvas::SheetItem> &sheet,
                              const QList<Canvas::ObjectWithState *> &objects, bool withPalettes)
{
    // Clearing comes before the early returns, so a null sheet or one without a working variation
    // leaves no choices from an earlier call.
    clear();
    if (!sheet)
        return;
    m_document = sheet->owningDocument();
    m_sheet = sheet;
    // Candidates are selected on a copy, so trying combinations does not go through the sheet's
    // own working variation.
    if (Variation *working = sheet->workingVariation())
        m_variation = ObjectPointer<Variation>(new Variation(*working, sheet.data()));
    if (!m_variation)
        return;

    // Being added first makes the palette the choice that turns fastest.
    if (withPalettes) {
        createPaletteVariant();
        if (m_paletteVariant)
            addChoice(m_paletteVariant.data(), ResourceHandle(), false);
    }

    // A state reached twice must give one choice only. Two choices over one variant with three
    // candidates would make nine combinations, of which the later choice's selection alone would
    // count, leaving three distinct results.
    QSet<const Canvas::ObjectState *> seen;
    for (Canvas::ObjectWithState *object : objects) {
        if (!object)
            continue;
        const Canvas::ObjectStateSP state = m_variation->getStateFor(object, false);
        if (!state || seen.contains(state.data()))
            continue;
        seen.insert(state.data());
        if (auto *material = qobject_cast<Canvas::LiveMaterialState *>(state.data())) {
            addMaterialChoices(*material);
            continue;
        }
        if (auto *itemState = qobject_cast<Canvas::BaseItemState *>(state.data())) {
            // An item that shows the variation's palette changes with the
            // palette choice; a choice of its own would pin the first one.
            Brookhold::Variant *variant = itemState->source();
            if (variant && !Vars::followsVariationPalette(*itemState))
                addChoice(variant, ResourceHandle(), false);
            if (auto *slxState = qobject_cast<Canvas::SlxItemState *>(itemState)) {
                // Looks come from the project the item's own variant offers.
                addChoice(slxState->looks(), itemState->source()->brookhold(), false);
                const Canvas::MultiPartItemState::MaterialStateMap materials = slxState->materialStates();
                for (const Canvas::LiveMaterialStateSP &material : materials) {
                    // The same set covers materials inside an item, so one that was also passed as
                    // an object, or that appears twice, is not added again.
                    if (!material || seen.contains(material.data()))
                        continue;
                    seen.insert(material.data());
                    addMaterialChoices(*material);
                }
            }
        }
    }
}

// Leaves the variant null when there is no document or project, and init then adds no palette
// choice.
void ResourceVariations::createPaletteVariant()
{
    m_paletteVariant = nullptr;
    Canvas::Project *project = m_document ? m_document->owningProject() : nullptr;
    if (!project)
        return;
    m_paletteVariant = Brookhold::VariantSP(
        new Brookhold::Variant(Brookhold::ResourceFilter(QList<int>{Brookhold::ResourceType_Palette}), 0));
    m_paletteVariant->setBrookhold(project->palettesDirectory());
}

int ResourceVariations::numberOfAllVariations() const
{
    // Unsigned, because overflow of a signed product would be undefined. Counts of 4, 3 and 0 give
    // 12, and no choices at all give 1.
    quint32 product = 1;
    for (const std::unique_ptr<VariantChoice> &choice : m_choices) {
        if (choice->candidates.isEmpty() || choice->variant->resourceTypes().contains(Brookhold::ResourceType_Slx))
            continue;
        product *= quint32(choice->candidates.size());
    }
    return int(product);
}

qint64 ResourceVariations::remainingCombinations() const
{
    // The present indices read as a number whose first digit turns fastest.
    const qint64 cap = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 visited = 0;
    qint64 total = 1;
    for (const std::unique_ptr<VariantChoice> &choice : m_choices) {
        const int count = choice->candidates.size();
        if (count == 0)
            continue;
        // With counts 3 and 4 and indices 2 and 1, visited is 2 * 1 + 1 * 3 = 5 of 12, so 7
        // remain, the present one among them.
        visited += choice->index * total;
        total *= count;
        // Checked after each factor: total stays below 2^31 before the next multiplication by an
        // int, so the product fits in 64 bits.
        if (total >= cap)
            return cap;
    }
    return total - visited;
}

void ResourceVariations::resetProgress()
{
    for (const std::unique_ptr<VariantChoice> &choice : m_choices)
        choice->index = 0;
}

// Without a document or a rule set no variation counts as valid, so asking for valid ones only
// then yields nothing.
bool ResourceVariations::isVariationValid(const Variation &variation) const
{
    Vars::VariationRuleSet *ruleSet = m_document ? m_document->ruleSet() : nullptr;
    return ruleSet && ruleSet->testVariation(variation);
}

// Stops at the first refusal, when earlier choices are already applied. The working variation is
// then a mix of two combinations and must not be copied out; the next successful call sets every
// choice that has candidates again.
bool ResourceVariations::applyCurrentCombination()
{
    for (const std::unique_ptr<VariantChoice> &choice : m_choices) {
        if (choice->candidates.isEmpty())
            continue;
        const ResourceHandle &candidate = choice->candidates.at(choice->index);
        choice->variant->setVariant(candidate);
        // A variant refuses a candidate outside its own source.
        if (choice->variant->variantIdentifier() != candidate.stringIdentifier())
            return false;
        // The palette variant stands outside the variation, so selecting on it has no effect there
        // until the palette is set on the variation too.
        if (choice->variant == m_paletteVariant.data())
            m_variation->setPalettes(candidate, ResourceHandle());
    }
    return true;
}

void ResourceVariations::appendCopy(QList<ObjectPointer<Variation>> &out)
{
    // The caller needs its own copy, since the next combination overwrites the working variation.
    out.append(ObjectPointer<Variation>(new Variation(*m_variation, m_sheet.data())));
}

bool ResourceVariations::appendCurrentVariationIfValid(bool onlyValid, QList<ObjectPointer<Variation>> &out)
{
    // The combination has to be applied before the test, because the rules are tested against the
    // working variation itself.
    if (!m_variation || !applyCurrentCombination())
        return false;
    if (onlyValid && !isVariationValid(*m_variation))
        return false;
    appendCopy(out);
    return true;
}

QList<ObjectPointer<Variation>> ResourceVariations::produceVariations(bool onlyValid, int maxCount,
                                                                      IProgressListener *listener)
{
    return VariationProducer(*this, onlyValid, maxCount, listener).run();
}

// Pins the item by cutting its choice down to the resource its variant holds now, while the other
// choices still vary from their present indices. The cut stays in place until init builds the
// choices anew.
ObjectPointer<Variation> ResourceVariations::pickVariation(Canvas::BaseItem &item)
{
    if (!m_variation)
        return ObjectPointer<Variation>();
    const ObjectPointer<Canvas::BaseItemState> state = m_variation->getStateFor<Canvas::BaseItemState>(&item, false);
    if (!state)
        return ObjectPointer<Variation>();
    Brookhold::Variant *variant = state->source();
    for (const std::unique_ptr<VariantChoice> &choice : m_choices) {
        if (choice->variant != variant)
            continue;
        choice->candidates = QList<ResourceHandle>{variant->variant(false)};
        // The old index may lie past the end of the list, which now has a single entry.
        choice->index = 0;
    }
    const QList<ObjectPointer<Variation>> found = produceVariations(true, 1, nullptr);
    return found.isEmpty() ? ObjectPointer<Variation>() : found.first();
}

} // namespace Vars
} // namespace Hueloom
