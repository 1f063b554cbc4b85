#pragma once

#include "model/base/ObjectPointer.h"
#include "model/vars/CompiledRule.h"
#include "model/vars/VariationEngine.h"
#include "model/vars/VariationSpec.h"

#include <QList>
#include <QVector>

#include <vector>

namespace Hueloom {

class IProgressListener;

namespace Canvas {
class Variation;
} // namespace Canvas

namespace Vars {

class ResourceVariations;

// One run of ResourceVariations::produceVariations. The variation engine
// walks the choices, the last one outermost, so that its ascending walk is
// the odometer's order; a prepared join rule drops every branch it rejects
// whole, and each kept combination is applied to the working copy and
// copied out.
class VariationProducer : private VariantWalker
{
public:
    VariationProducer(ResourceVariations &owner, bool onlyValid, int maxCount, IProgressListener *listener);

    QList<ObjectPointer<Canvas::Variation>> run();

private:
    // How the combinations are told apart.
    enum class Test
    {
        None, // every combination is kept
        Nothing, // no rule set: none is
        Compiled, // the prepared join rule decides branches
        Whole // the rule set decides whole variations
    };

    // The steps of a run, in order.
    void announceTotal();
    void layOutPositions();
    void prepareTest();
    void walk();
    void settleWorkingCopy();

    // The engine's questions.
    Verdict testBranch(const QVector<int> &prefix) override;
    bool take(const QVector<int> &combination, bool decided) override;
    bool skip(const QVector<int> &last, qint64 count) override;

    // The steps of one combination.
    void moveTo(const QVector<int> &combination);
    bool acceptedByRule(bool decided);
    void keepCurrent();
    // Advances the progress; false when the run is to stop.
    bool advance(qint64 count);

    ResourceVariations &m_owner;
    const bool m_onlyValid;
    const int m_maxCount;
    IProgressListener *const m_listener;

    qint64 m_planned = 0;
    // The engine's positions are the choices that have candidates, the
    // last choice first.
    QVector<int> m_choiceAt;
    VariationSpec m_spec;
    QVector<int> m_start;
    Test m_test = Test::None;
    CompiledRule m_rule;
    // The candidate of every choice, -1 where a branch has not chosen yet.
    std::vector<int> m_indices;
    qint64 m_tried = 0;
    bool m_stepped = false;
    QList<ObjectPointer<Canvas::Variation>> m_out;
};

} // namespace Vars
} // namespace Hueloom
