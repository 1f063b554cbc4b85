/*
 * Turns a join rule into a flat list of nodes and evaluates it for chosen candidates. compile()
 * appends children before their parents, and settle() then gives a node its dependency and either
 * a table or a constant. Afterwards test() goes through partial(), which copes with unchosen
 * choices, while accepts() goes through strict() and compute(), which need them all. Both fill the
 * same tables as they go, so even a test changes the object. compile() has to run first, since
 * m_root is -1 until then.
 */
#include "model/vars/CompiledRule.h"

#include "model/brookhold/Variant.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Hueloom {
namespace Vars {

using RuleValues::truth;

namespace {

using RuleOperators::isNumber;

// Merges the dependencies of two operands, where -1 means no choice and -2 several. joined(-1, 3)
// and joined(3, 3) give 3, joined(0, 1) gives -2, and -2 persists whatever it is joined with. The
// literals must match kNoChoice and kManyChoices, which are private to the class.
int joined(int a, int b)
{
    if (a == -1)
        return b;
    if (b == -1 || a == b)
        return a;
    return -2;
}

} // namespace

bool followsVariationPalette(const Canvas::ObjectState &state)
{
    // The cast gives null for a state of another kind; that state, like one without an owning
    // item, counts as not following.
    const auto *palette = qobject_cast<const Canvas::PaletteItemState *>(&state);
    const Canvas::PaletteItem *item = palette ? palette->owningItem() : nullptr;
    return item && item->brookhold().stringIdentifier().isEmpty();
}

bool CompiledRule::compile(const FilterExpressionSP &join, const Canvas::Variation &working,
                           const QVector<Choice> &choices)
{
    // Every result of an earlier compile() is reset, so one object can be compiled again. In
    // m_scratch, -1 stands for an unchosen choice.
    m_unknownNode = false;
    m_nodes.clear();
    m_choices = choices;
    m_used.assign(size_t(choices.size()), false);
    m_scratch.assign(size_t(choices.size()), -1);
    // No join rule accepts every variation.
    m_root = join ? add(join, working) : addConstant(QVariant(true));
    return !m_unknownNode;
}

bool CompiledRule::dependsOn(int choice) const
{
    // An index outside the compiled choices, negative ones included, simply answers false.
    return choice >= 0 && size_t(choice) < m_used.size() && m_used[size_t(choice)];
}

// Constants are known from the start, so they skip settle(). The result is an index and not a
// reference, because m_nodes may move its elements when it grows.
int CompiledRule::addConstant(const QVariant &value)
{
    Node node;
    node.constant.known = true;
    node.constant.value = value;
    m_nodes.push_back(node);
    return int(m_nodes.size()) - 1;
}

// Recurses through the expression and returns the index of the node standing for it. A null
// expression becomes a constant holding an invalid QVariant, so callers get a usable index in
// every case.
int CompiledRule::add(const FilterExpressionSP &expression, const Canvas::Variation &working)
{
    FilterExpression *e = expression.data();
    if (!e)
        return addConstant(QVariant());
    // Exact classes only: a subclass may evaluate otherwise.
    const std::type_info &type = typeid(*e);
    if (type == typeid(ExpressionRoot))
        return add(static_cast<ExpressionRoot *>(e)->expression(), working);
    if (type == typeid(NumberLiteralExpression) || type == typeid(StringLiteralExpression))
        return addConstant(e->eval(working));
    if (type == typeid(ResourceExpression)) {
        auto *reference = static_cast<ResourceExpression *>(e);
        // The item and its state are found once; its variant's candidates
        // then give every value the reference can take.
        Canvas::SheetItem *sheet = working.owningSheet();
        Canvas::BaseItem *item
            = sheet ? Canvas::Operations::findItemWithName(*sheet, reference->baseItemName()) : nullptr;
        const Canvas::BaseItemStateSP state
            = item ? working.getStateFor<Canvas::BaseItemState>(item, false) : Canvas::BaseItemStateSP();
        // What it shows moves with the palette a choice applies, which no
        // choice over its own variant tells: whole variations decide.
        if (state && followsVariationPalette(*state)) {
            // The constant returned next just keeps the indices valid; the flag makes compile()
            // return false.
            m_unknownNode = true;
            return addConstant(QVariant());
        }
        int driver = -1;
        // The scan runs on after a match: if choices 0 and 2 share the variant, driver ends as 2.
        // Choices without candidates are skipped, and without a state the loop doesn't run at all.
        for (int c = 0; state && c < m_choices.size(); ++c) {
            // The last choice over the variant is the one applied last.
            if (m_choices.at(c).variant == state->source() && !m_choices.at(c).candidates.isEmpty())
                driver = c;
        }
        // Nothing drives the reference, so its value on the working variation is read once and
        // stays fixed for this compilation.
        if (driver < 0)
            return addConstant(e->eval(working));
        Node node;
        node.kind = Leaf;
        node.dependency = driver;
        node.propertyId = reference->propertyId();
        m_nodes.push_back(node);
        settle(int(m_nodes.size()) - 1);
        return int(m_nodes.size()) - 1;
    }
    if (const std::optional<RuleOperators::Operator> op = e->ruleOperator()) {
        // Not has a single argument and isn't a BinaryExpression, so it must be handled before the
        // cast below.
        if (*op == RuleOperators::Not)
            return addOperation(*op, static_cast<NotExpression *>(e)->argument(), FilterExpressionSP(), working);
        const auto *binary = static_cast<const BinaryExpression *>(e);
        return addOperation(*op, binary->left(), binary->right(), working);
    }
    m_unknownNode = true;
    return addConstant(QVariant());
}

int CompiledRule::addOperation(RuleOperators::Operator op, const FilterExpressionSP &left,
                               const FilterExpressionSP &right, const Canvas::Variation &working)
{
    // Both operands are added before their parent, because settle() reads their dependencies.
    const int leftNode = add(left, working);
    const int rightNode = op == RuleOperators::Not ? -1 : add(right, working);
    Node node;
    node.kind = Operation;
    node.op = op;
    node.left = leftNode;
    node.right = rightNode;
    m_nodes.push_back(node);
    settle(int(m_nodes.size()) - 1);
    return int(m_nodes.size()) - 1;
}

void CompiledRule::settle(int index)
{
    // The reference stays valid throughout, as nothing called from here adds nodes.
    Node &node = m_nodes[size_t(index)];
    // A leaf arrives with its driver already set; an operation takes its dependency from its
    // operands.
    if (node.kind != Leaf) {
        node.dependency = m_nodes[size_t(node.left)].dependency;
        if (node.right >= 0)
            node.dependency = joined(node.dependency, m_nodes[size_t(node.right)].dependency);
    }
    if (node.dependency >= 0) {
        m_used[size_t(node.dependency)] = true;
        // One empty slot per candidate; entry() fills them on demand.
        node.entries.resize(size_t(m_choices.at(node.dependency).candidates.size()));
        return;
    }
    // An operation on constants is folded here, and its failure is kept as text for strict() to
    // raise later. Nodes with several choices get neither constant nor table and are worked out at
    // each call.
    if (node.dependency == kNoChoice) {
        node.constant.known = true;
        try {
            node.constant.value = compute(index, m_scratch.data());
        } catch (const std::logic_error &error) {
            node.constant.error = true;
            node.constant.value = QString::fromUtf8(error.what());
        }
    }
}

// Looks up, and on first use computes, a node's value for one candidate. It is meant for nodes
// with exactly one dependency: their operands are constants or hang on the same choice, so setting
// that one scratch slot is enough.
CompiledRule::Entry &CompiledRule::entry(int index, int candidate)
{
    const int choice = m_nodes[size_t(index)].dependency;
    Entry &slot = m_nodes[size_t(index)].entries[size_t(candidate)];
    if (slot.known)
        return slot;
    // compute() can come back here for an operand with the same choice. Restoring the earlier
    // index keeps the outer call's candidate in place.
    const int before = m_scratch[size_t(choice)];
    m_scratch[size_t(choice)] = candidate;
    try {
        slot.value = compute(index, m_scratch.data());
    } catch (const std::logic_error &error) {
        slot.error = true;
        slot.value = QString::fromUtf8(error.what());
    }
    m_scratch[size_t(choice)] = before;
    // Set after failures too, so an error is remembered and not computed again.
    slot.known = true;
    return slot;
}

bool CompiledRule::anyError(int index)
{
    Node &node = m_nodes[size_t(index)];
    if (node.anyError < 0) {
        bool any = false;
        // entry() stands left of the ||, so it runs for every candidate and the table is complete
        // afterwards.
        for (size_t c = 0; c < node.entries.size(); ++c)
            any = entry(index, int(c)).error || any;
        node.anyError = any ? 1 : 0;
    }
    return node.anyError == 1;
}

bool CompiledRule::anyNotNumber(int index)
{
    Node &node = m_nodes[size_t(index)];
    if (node.anyNotNumber < 0) {
        bool any = false;
        for (size_t c = 0; c < node.entries.size(); ++c) {
            const Entry &value = entry(index, int(c));
            // A candidate that fails counts as not a number, since a numeric reading couldn't use
            // it either.
            any = any || value.error || !isNumber(value.value);
        }
        node.anyNotNumber = any ? 1 : 0;
    }
    return node.anyNotNumber == 1;
}

// Gives the value for a full set of choices, from the constant, the table or a fresh computation,
// and throws where the rule fails.
QVariant CompiledRule::strict(int index, const int *indices)
{
    const Node &node = m_nodes[size_t(index)];
    const Entry *value = &node.constant;
    if (node.dependency == kManyChoices)
        return compute(index, indices);
    if (node.dependency >= 0)
        value = &entry(index, indices[node.dependency]);
    // The stored text becomes a std::logic_error again, the type that settle() and entry() catch,
    // so an operand's error passes on to its parent's entry.
    if (value->error)
        throw std::logic_error(value->value.toString().toStdString());
    return value->value;
}

QVariant CompiledRule::compute(int index, const int *indices)
{
    const Node &node = m_nodes[size_t(index)];
    switch (node.kind) {
    case Constant:
        return node.constant.value;
    case Leaf:
        return ResourceExpression::valueOf(m_choices.at(node.dependency).candidates.at(indices[node.dependency]),
                                           node.propertyId);
    case Operation:
        // The operands go in as callables, so apply() decides whether and when each one is
        // evaluated.
        return RuleOperators::apply(
            node.op, [&]() { return strict(node.left, indices); }, [&]() { return strict(node.right, indices); });
    }
    return QVariant();
}

// Adjusts a partial result to a numeric reading. A known number becomes a float; a known value of
// another kind becomes unknown and may throw. An unknown one may throw if some candidate of its
// node isn't a number.
CompiledRule::Partial CompiledRule::numeric(int index, const Partial &value)
{
    Partial result = value;
    if (value.known) {
        if (isNumber(value.value)) {
            result.value = QVariant(value.value.toFloat());
        } else {
            result.known = false;
            result.mayThrow = true;
        }
        return result;
    }
    // Joined nodes give truth values, which are numbers.
    if (m_nodes[size_t(index)].dependency >= 0 && anyNotNumber(index))
        result.mayThrow = true;
    return result;
}

// Works out what can be said while some choices are still at -1: whether the value is fixed
// already, and whether some completion might raise an error.
CompiledRule::Partial CompiledRule::partial(int index, const int *indices)
{
    const Node &node = m_nodes[size_t(index)];
    Partial result;
    if (node.dependency != kManyChoices) {
        // The node's choice is open, so its value is unknown, but its table still tells whether a
        // candidate would fail.
        if (node.dependency >= 0 && indices[node.dependency] < 0) {
            result.mayThrow = anyError(index);
            return result;
        }
        const Entry &value = node.dependency >= 0 ? entry(index, indices[node.dependency]) : node.constant;
        result.known = !value.error;
        result.mayThrow = value.error;
        if (!value.error)
            result.value = value.value;
        return result;
    }
    const RuleOperators::Entry &operation = RuleOperators::entry(node.op);
    const int leftIndex = node.left;
    const int rightIndex = node.right;
    if (node.op == RuleOperators::Not) {
        result = partial(leftIndex, indices);
        if (result.known)
            result.value = operation.join(result.value, QVariant());
        return result;
    }
    Partial left = partial(leftIndex, indices);
    Partial right = partial(rightIndex, indices);
    if (operation.reading == RuleOperators::AsNumber) {
        left = numeric(leftIndex, left);
        right = numeric(rightIndex, right);
    }
    // Set before the shortcut below, so a decided result still carries the other side's possible
    // error. In "A.x = 1 and B.y = 2" with B open, a false left side makes the And known false;
    // the verdict is Rejected if B's side can't throw, otherwise Open.
    result.mayThrow = left.mayThrow || right.mayThrow;
    if (operation.decisive >= 0) {
        // One side decides alone when it is known false (and) or true (or).
        const bool decisive = operation.decisive == 1;
        const bool leftDecides = left.known && truth(left.value) == decisive;
        const bool rightDecides = right.known && truth(right.value) == decisive;
        if (leftDecides || rightDecides) {
            result.known = true;
            result.value = QVariant(decisive);
            return result;
        }
    }
    if (!left.known || !right.known)
        return result;
    // Truths cannot fail to read, and numbers were read above.
    if (operation.reading == RuleOperators::AsTruth) {
        left.value = RuleOperators::read(operation.reading, left.value);
        right.value = RuleOperators::read(operation.reading, right.value);
    }
    result.known = true;
    result.value = operation.join(left.value, right.value);
    return result;
}

CompiledRule::Verdict CompiledRule::test(const int *indices)
{
    const Partial result = partial(m_root, indices);
    // Even a known value stays Open while an error is possible.
    if (result.mayThrow || !result.known)
        return Open;
    return truth(result.value) ? Accepted : Rejected;
}

bool CompiledRule::accepts(const int *indices)
{
    // The indices are used directly as table positions, so a -1 for a choice the rule depends on
    // is not allowed here.
    return truth(strict(m_root, indices));
}

} // namespace Vars
} // namespace Hueloom
