#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "model/vars/FilterExpression.h"

#include <QList>
#include <QVariant>
#include <QVector>

#include <vector>

namespace Hueloom {
namespace Brookhold {
class Variant;
} // namespace Brookhold
namespace Canvas {
class ObjectState;
class Variation;
} // namespace Canvas

namespace Vars {

// A palette item without a palette of its own shows the palette its
// variation shows: what it shows is no choice of its own.
bool followsVariationPalette(const Canvas::ObjectState &state);

// A join rule prepared for one enumeration of choices. Items are looked up
// once, and each part of the rule that depends on one choice only is worked
// out at most once per candidate, so a test reads tables and joins them.
// A test of a partial combination (unchosen choices at -1) tells whether
// every completion is rejected, or accepted, without an error on the way.
class CompiledRule
{
public:
    struct Choice
    {
        Brookhold::Variant *variant = nullptr;
        QList<Brookhold::ResourceHandle> candidates;
    };

    enum Verdict
    {
        Rejected,
        Open,
        Accepted
    };

    // false when the rule holds a node this class does not know; the rule
    // must then be evaluated on whole variations. `working` shows the
    // present state of every item that no choice drives.
    bool compile(const FilterExpressionSP &join, const Canvas::Variation &working, const QVector<Choice> &choices);

    bool dependsOn(int choice) const;
    // Never throws: an error that some completion could raise leaves the
    // verdict Open.
    Verdict test(const int *indices);
    // Every choice chosen; throws as the rule's own evaluation would.
    bool accepts(const int *indices);

private:
    enum Kind
    {
        Constant,
        Leaf,
        Operation // of the shared operator table
    };
    // The choice a node depends on, when it depends on one.
    enum
    {
        kNoChoice = -1,
        kManyChoices = -2
    };
    struct Entry
    {
        bool known = false;
        bool error = false;
        QVariant value;
    };
    struct Node
    {
        Kind kind = Constant;
        RuleOperators::Operator op = RuleOperators::Not;
        int left = -1;
        int right = -1;
        int dependency = kNoChoice;
        QString propertyId;
        Entry constant;
        std::vector<Entry> entries; // per candidate of the dependency
        // Over every candidate, worked out when first needed.
        signed char anyError = -1;
        signed char anyNotNumber = -1;
    };
    struct Partial
    {
        bool known = false;
        bool mayThrow = false;
        QVariant value;
    };

    int add(const FilterExpressionSP &expression, const Canvas::Variation &working);
    int addConstant(const QVariant &value);
    int addOperation(RuleOperators::Operator op, const FilterExpressionSP &left, const FilterExpressionSP &right,
                     const Canvas::Variation &working);
    void settle(int node);
    Entry &entry(int node, int candidate);
    bool anyError(int node);
    bool anyNotNumber(int node);
    QVariant strict(int node, const int *indices);
    QVariant compute(int node, const int *indices);
    Partial partial(int node, const int *indices);
    Partial numeric(int node, const Partial &value);

    bool m_unknownNode = false;
    int m_root = -1;
    std::vector<Node> m_nodes;
    QVector<Choice> m_choices;
    std::vector<bool> m_used;
    std::vector<int> m_scratch;
};

} // namespace Vars
} // namespace Hueloom
