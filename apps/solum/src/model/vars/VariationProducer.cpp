#include "model/vars/VariationProducer.h"

#include "base/IProgressListener.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "model/vars/ResourceVariations.h"
#include "model/vars/VariationRuleSet.h"

#include <limits>
#include <stdexcept>

namespace Hueloom {
namespace Vars {

VariationProducer::VariationProducer(ResourceVariations &owner, bool onlyValid, int maxCount,
                                     IProgressListener *listener)
    : m_owner(owner)
    , m_onlyValid(onlyValid)
    , m_maxCount(maxCount)
    , m_listener(listener)
    , m_indices(owner.m_choices.size(), -1)
{
}

QList<ObjectPointer<Canvas::Variation>> VariationProducer::run()
{
    if (!m_owner.m_variation)
        return m_out;
    announceTotal();
    layOutPositions();
    prepareTest();
    walk();
    settleWorkingCopy();
    return m_out;
}

void VariationProducer::announceTotal()
{
    // The combinations this call visits, from the present indices on: every
    // one of them is tried or dropped with its branch, whether or not it is
    // kept. Only when each tried one is kept does the limit bound them in
    // advance.
    m_planned = m_owner.remainingCombinations();
    if (!m_onlyValid && m_maxCount > 0)
        m_planned = qMin<qint64>(m_planned, m_maxCount);
    m_planned = qMin<qint64>(m_planned, std::numeric_limits<int>::max());
    if (m_listener)
        m_listener->setMaximum(int(m_planned));
}

void VariationProducer::layOutPositions()
{
    for (int c = int(m_owner.m_choices.size()) - 1; c >= 0; --c) {
        const ResourceVariations::VariantChoice &choice = *m_owner.m_choices.at(size_t(c));
        const int count = choice.candidates.size();
        if (count == 0)
            continue;
        m_choiceAt.append(c);
        m_spec.append(count);
        m_start.append(qBound(0, choice.index, count - 1));
    }
}

void VariationProducer::prepareTest()
{
    if (!m_onlyValid) {
        m_test = Test::None;
        return;
    }
    VariationRuleSet *ruleSet = m_owner.m_document ? m_owner.m_document->ruleSet() : nullptr;
    if (!ruleSet) {
        m_test = Test::Nothing;
        return;
    }
    QVector<CompiledRule::Choice> choices;
    choices.reserve(int(m_owner.m_choices.size()));
    for (const std::unique_ptr<ResourceVariations::VariantChoice> &choice : m_owner.m_choices)
        choices.append(CompiledRule::Choice{choice->variant, choice->candidates});
    m_test = m_rule.compile(ruleSet->joinExpression(), *m_owner.m_variation, choices) ? Test::Compiled : Test::Whole;
}

void VariationProducer::walk()
{
    VariationEngine().walkVariants(m_spec, m_start, *this);
}

void VariationProducer::settleWorkingCopy()
{
    // Testing each combination whole applies every one it visits: the working
    // copy shows the last of them. A walk that decided without applying
    // leaves it so as well.
    if ((m_test == Test::Compiled || m_test == Test::Nothing) && !m_choiceAt.isEmpty())
        m_owner.applyCurrentCombination();
}

VariantWalker::Verdict VariationProducer::testBranch(const QVector<int> &prefix)
{
    switch (m_test) {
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
    for (int p = depth + 1; p < m_choiceAt.size(); ++p)
        m_indices[size_t(m_choiceAt.at(p))] = -1;
    m_indices[size_t(m_choiceAt.at(depth))] = prefix.at(depth);
    // A choice the rule does not read leaves the verdict open, as it was for
    // the shorter prefix.
    if (depth > 0 && !m_rule.dependsOn(m_choiceAt.at(depth)))
        return Open;
    switch (m_rule.test(m_indices.data())) {
    case CompiledRule::Rejected:
        return Excluded;
    case CompiledRule::Accepted:
        return Included;
    case CompiledRule::Open:
        break;
    }
    return Open;
}

bool VariationProducer::take(const QVector<int> &combination, bool decided)
{
    moveTo(combination);
    switch (m_test) {
    case Test::None:
        keepCurrent();
        break;
    case Test::Nothing:
        break;
    case Test::Whole:
        m_owner.appendCurrentVariationIfValid(true, m_out);
        break;
    case Test::Compiled:
        if (acceptedByRule(decided))
            keepCurrent();
        break;
    }
    return advance(1);
}

bool VariationProducer::skip(const QVector<int> &last, qint64 count)
{
    moveTo(last);
    return advance(count);
}

void VariationProducer::moveTo(const QVector<int> &combination)
{
    for (int p = 0; p < combination.size(); ++p) {
        const int choice = m_choiceAt.at(p);
        m_owner.m_choices.at(size_t(choice))->index = combination.at(p);
        m_indices[size_t(choice)] = combination.at(p);
    }
}

bool VariationProducer::acceptedByRule(bool decided)
{
    if (decided)
        return true;
    try {
        return m_rule.accepts(m_indices.data());
    } catch (const std::logic_error &) {
        // A combination its variants refuse is dropped before any rule sees
        // it.
        if (m_owner.applyCurrentCombination())
            throw;
        return false;
    }
}

void VariationProducer::keepCurrent()
{
    if (m_owner.applyCurrentCombination())
        m_owner.appendCopy(m_out);
}

bool VariationProducer::advance(qint64 count)
{
    m_tried += count;
    const bool first = !m_stepped;
    m_stepped = true;
    if (m_listener) {
        m_listener->advance(int(qMin<qint64>(count, std::numeric_limits<int>::max())));
        // The very first combination is never cancelled.
        if ((!first || count > 1) && m_listener->isCancelled())
            return false;
    }
    if (m_maxCount > 0 && m_out.size() >= m_maxCount) {
        // The limit was met early: the total becomes what was tried.
        if (m_listener && m_tried < m_planned)
            m_listener->setMaximum(int(m_tried));
        return false;
    }
    return true;
}

} // namespace Vars
} // namespace Hueloom
