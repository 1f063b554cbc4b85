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
#include "model/vars/VariationEngine.h"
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
    QList<Canvas::ObjectWithState *> list;
    list.reserve(objects.size());
    for (Canvas::BaseItem *item : objects)
        list.append(item);
    init(sheet, list, withPalettes);
}

void ResourceVariations::init(const ObjectPointer<Canvas::SheetItem> &sheet,
                              const QList<Canvas::ObjectWithState *> &objects, bool withPalettes)
{
    clear();
    if (!sheet)
        return;
    m_document = sheet->owningDocument();
    m_sheet = sheet;
    if (Variation *working = sheet->workingVariation())
        m_variation = ObjectPointer<Variation>(new Variation(*working, sheet.data()));
    if (!m_variation)
        return;

    if (withPalettes) {
        createPaletteVariant();
        if (m_paletteVariant)
            addChoice(m_paletteVariant.data(), ResourceHandle(), false);
    }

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
                    if (!material || seen.contains(material.data()))
                        continue;
                    seen.insert(material.data());
                    addMaterialChoices(*material);
                }
            }
        }
    }
}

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
        visited += choice->index * total;
        total *= count;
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

bool ResourceVariations::isVariationValid(const Variation &variation) const
{
    Vars::VariationRuleSet *ruleSet = m_document ? m_document->ruleSet() : nullptr;
    return ruleSet && ruleSet->testVariation(variation);
}

bool ResourceVariations::applyCurrentCombination()
{
    for (const std::unique_ptr<VariantChoice> &choice : m_choices) {
        if (choice->candidates.isEmpty())
            continue;
        const ResourceHandle &candidate = choice->candidates.at(choice->index);
        choice->variant->setVariant(candidate);
        // A variant refuses a candidate outside its own source.
        if (choice->variant->variant(false).stringIdentifier() != candidate.stringIdentifier())
            return false;
        if (choice->variant == m_paletteVariant.data())
            m_variation->setPalettes(candidate, ResourceHandle());
    }
    return true;
}

void ResourceVariations::appendCopy(QList<ObjectPointer<Variation>> &out)
{
    out.append(ObjectPointer<Variation>(new Variation(*m_variation, m_sheet.data())));
}

bool ResourceVariations::appendCurrentVariationIfValid(bool onlyValid, QList<ObjectPointer<Variation>> &out)
{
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
    QList<ObjectPointer<Variation>> out;
    if (!m_variation)
        return out;
    // The combinations this call visits, from the present indices on: every
    // one of them is tried or dropped with its branch, whether or not it is
    // kept. Only when each tried one is kept does the limit bound them in
    // advance.
    qint64 planned = remainingCombinations();
    if (!onlyValid && maxCount > 0)
        planned = qMin<qint64>(planned, maxCount);
    planned = qMin<qint64>(planned, std::numeric_limits<int>::max());
    if (listener)
        listener->setMaximum(int(planned));

    // The engine's positions are the choices that have candidates, the last
    // choice first: its ascending walk is then the odometer's order.
    QVector<int> choiceAt;
    VariationSpec spec;
    QVector<int> start;
    for (int c = int(m_choices.size()) - 1; c >= 0; --c) {
        const int count = m_choices.at(size_t(c))->candidates.size();
        if (count == 0)
            continue;
        choiceAt.append(c);
        spec.append(count);
        start.append(qBound(0, m_choices.at(size_t(c))->index, count - 1));
    }

    enum class Test
    {
        None, // every combination is kept
        Nothing, // no rule set: none is
        Compiled, // the prepared join rule decides branches
        Whole // the rule set decides whole variations
    };
    Test mode = Test::None;
    CompiledRule rule;
    if (onlyValid) {
        VariationRuleSet *ruleSet = m_document ? m_document->ruleSet() : nullptr;
        if (!ruleSet) {
            mode = Test::Nothing;
        } else {
            QVector<CompiledRule::Choice> choices;
            choices.reserve(int(m_choices.size()));
            for (const std::unique_ptr<VariantChoice> &choice : m_choices)
                choices.append(CompiledRule::Choice{choice->variant, choice->candidates});
            mode = rule.compile(ruleSet->joinExpression(), *m_variation, choices) ? Test::Compiled : Test::Whole;
        }
    }

    class Walker : public VariantWalker
    {
    public:
        Walker(ResourceVariations &owner, Test mode, CompiledRule &rule, const QVector<int> &choiceAt, int maxCount,
               qint64 planned, IProgressListener *listener, QList<ObjectPointer<Variation>> &out)
            : owner(owner)
            , mode(mode)
            , rule(rule)
            , choiceAt(choiceAt)
            , maxCount(maxCount)
            , planned(planned)
            , listener(listener)
            , out(out)
            , indices(owner.m_choices.size(), -1)
        {
        }

        Verdict testBranch(const QVector<int> &prefix) override
        {
            switch (mode) {
            case Test::None:
                return Included;
            case Test::Nothing:
                return Excluded;
            case Test::Whole:
                return Open;
            case Test::Compiled:
                break;
            }
            const int depth = prefix.size() - 1;
            for (int p = depth + 1; p < choiceAt.size(); ++p)
                indices[size_t(choiceAt.at(p))] = -1;
            indices[size_t(choiceAt.at(depth))] = prefix.at(depth);
            // A choice the rule does not read leaves the verdict open, as
            // it was for the shorter prefix.
            if (depth > 0 && !rule.dependsOn(choiceAt.at(depth)))
                return Open;
            switch (rule.test(indices.data())) {
            case CompiledRule::Rejected:
                return Excluded;
            case CompiledRule::Accepted:
                return Included;
            case CompiledRule::Open:
                break;
            }
            return Open;
        }

        bool take(const QVector<int> &combination, bool decided) override
        {
            moveTo(combination);
            switch (mode) {
            case Test::None:
                if (owner.applyCurrentCombination())
                    owner.appendCopy(out);
                break;
            case Test::Nothing:
                break;
            case Test::Whole:
                owner.appendCurrentVariationIfValid(true, out);
                break;
            case Test::Compiled: {
                bool accepted = decided;
                if (!accepted) {
                    try {
                        accepted = rule.accepts(indices.data());
                    } catch (const std::logic_error &) {
                        // A combination its variants refuse is dropped
                        // before any rule sees it.
                        if (owner.applyCurrentCombination())
                            throw;
                        accepted = false;
                    }
                }
                if (accepted && owner.applyCurrentCombination())
                    owner.appendCopy(out);
                break;
            }
            }
            return step(1);
        }

        bool skip(const QVector<int> &last, qint64 count) override
        {
            moveTo(last);
            return step(count);
        }

    private:
        void moveTo(const QVector<int> &combination)
        {
            for (int p = 0; p < combination.size(); ++p) {
                const int choice = choiceAt.at(p);
                owner.m_choices.at(size_t(choice))->index = combination.at(p);
                indices[size_t(choice)] = combination.at(p);
            }
        }

        bool step(qint64 count)
        {
            tried += count;
            const bool first = !stepped;
            stepped = true;
            if (listener) {
                listener->advance(int(qMin<qint64>(count, std::numeric_limits<int>::max())));
                // The very first combination is never cancelled.
                if ((!first || count > 1) && listener->isCancelled())
                    return false;
            }
            if (maxCount > 0 && out.size() >= maxCount) {
                // The limit was met early: the total becomes what was tried.
                if (listener && tried < planned)
                    listener->setMaximum(int(tried));
                return false;
            }
            return true;
        }

        ResourceVariations &owner;
        const Test mode;
        CompiledRule &rule;
        const QVector<int> &choiceAt;
        const int maxCount;
        const qint64 planned;
        IProgressListener *const listener;
        QList<ObjectPointer<Variation>> &out;
        std::vector<int> indices;
        qint64 tried = 0;
        bool stepped = false;
    };

    Walker walker(*this, mode, rule, choiceAt, maxCount, planned, listener, out);
    VariationEngine().walkVariants(spec, start, walker);
    // Testing each combination whole applies every one it visits: the working
    // copy shows the last of them. A walk that decided without applying
    // leaves it so as well.
    if ((mode == Test::Compiled || mode == Test::Nothing) && !choiceAt.isEmpty())
        applyCurrentCombination();
    return out;
}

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
        choice->index = 0;
    }
    const QList<ObjectPointer<Variation>> found = produceVariations(true, 1, nullptr);
    return found.isEmpty() ? ObjectPointer<Variation>() : found.first();
}

} // namespace Vars
} // namespace Hueloom
