/*
 * Keeps the text of a rule set and its expression trees in step, in both directions. An accepted
 * text is parsed, parked as pending and announced by textChanged; the slot on that signal swaps
 * the rule set in, rebuilds the rows and emits filterChanged. A filterChanged from elsewhere
 * renders the rules back into text, and m_updatingFromText tells the two cases apart. The row
 * methods edit the trees directly: a row holds the very node that sits in the tree, and its parent
 * pointers show where to cut it out.
 */
#include "model/vars/VariationFilterAsset.h"

#include "base/QtHash.h"
#include "model/base/ObjectMutex.h"
#include "model/vars/ConditionParser.h"

#include <stdexcept>

namespace Hueloom {
namespace Vars {

namespace {

// The parser reports an unclosed string as a bare text, everything else as
// std::logic_error.
QSharedPointer<VariationRuleSet> parseText(const QString &text, QString &error)
{
    try {
        return QSharedPointer<VariationRuleSet>(ConditionParser::parse(text));
    } catch (const std::logic_error &e) {
        error = QString::fromUtf8(e.what());
    } catch (const char *message) {
        error = QString::fromUtf8(message);
    }
    return QSharedPointer<VariationRuleSet>();
}

// Puts the replacement where the node sits in its parent, on whichever side.
void replaceChild(FilterExpression *node, const FilterExpressionSP &replacement)
{
    // A node without a parent, or under another kind of node, is left where it is. The caller must
    // hold the replacement itself, because letting the node go can destroy it together with its
    // hold on its operands.
    FilterExpression *above = node->parent();
    if (auto *root = dynamic_cast<ExpressionRoot *>(above)) {
        root->setExpression(replacement);
    } else if (auto *binary = dynamic_cast<BinaryExpression *>(above)) {
        if (binary->left().data() == node)
            binary->setLeft(replacement);
        else if (binary->right().data() == node)
            binary->setRight(replacement);
    } else if (auto *negation = dynamic_cast<NotExpression *>(above)) {
        negation->setArgument(replacement);
    }
}

} // namespace

VariationFilterAsset::VariationFilterAsset(Brookhold::Resource *resource)
    : Asset(resource)
{
    setUp();
}

VariationFilterAsset::VariationFilterAsset(VariationRuleSet *ruleSet, Brookhold::Resource *resource)
    : Asset(resource)
    , m_ruleSet(ruleSet)
{
    setUp();
}

VariationFilterAsset::VariationFilterAsset(const VariationFilterAsset &other, Brookhold::Resource *resource)
    : Asset(other, resource)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_ruleSet = other.m_ruleSet;
        m_filterText = other.m_filterText;
    }
    setUp();
}

VariationFilterAsset::~VariationFilterAsset() = default;

void VariationFilterAsset::setUp()
{
    // Direct slots run inside the emit and in the order connected: when the emit in setFilterText
    // returns, the new rules and rows are in place, and the thumbnail notice connected last goes
    // out after them.
    connect(this, &VariationFilterAsset::textChanged, this, &VariationFilterAsset::onFilterTextChanged,
            Qt::DirectConnection);
    connect(this, &VariationFilterAsset::filterChanged, this, &VariationFilterAsset::onFilterChanged,
            Qt::DirectConnection);
    connect(this, &VariationFilterAsset::textChanged, this, &VariationFilterAsset::notifyThumbnailChanged,
            Qt::DirectConnection);
}

QString VariationFilterAsset::filterText() const
{
    return lockedProperty(m_filterText);
}

QString VariationFilterAsset::parseError() const
{
    return lockedProperty(m_parseError);
}

void VariationFilterAsset::setFilterText(const QString &text)
{
    ObjectMutexLocker locker(mutex());
    if (m_filterText == text)
        return;
    QString error;
    const QSharedPointer<VariationRuleSet> parsed = parseText(text, error);
    m_parseError = error;
    // A refused text leaves only its error behind: text, rules and rows stay, and no signal is
    // sent.
    if (!error.isEmpty())
        return;
    m_filterText = text;
    m_pendingRuleSet = parsed;
    // Whoever hears of the new rules may lock documents and items.
    locker.unlock();
    emit textChanged();
    notifyPropertyChanged(QStringLiteral("_filterText"));
}

void VariationFilterAsset::onFilterTextChanged()
{
    ObjectMutexLocker locker(mutex());
    // The rule set it replaces goes once nobody shares it any more.
    m_ruleSet = m_pendingRuleSet;
    // Emptied once taken, so a textChanged that no setFilterText prepared would leave the asset
    // without rules.
    m_pendingRuleSet.reset();

    // The old rows hold nodes of the replaced trees, so both lists are built anew, one item name
    // per row: two conditions for one item give its name twice.
    m_filterRows.clear();
    m_filterRowItemNames.clear();
    if (m_ruleSet) {
        for (const QString &itemName : m_ruleSet->itemsWithFilters()) {
            for (const FilterExpressionSP &condition : m_ruleSet->filterExpressionForItemId(itemName)) {
                m_filterRowItemNames.append(itemName);
                m_filterRows.append(ExpressionRow(condition));
            }
        }
    }
    m_joinRows.clear();
    if (m_ruleSet) {
        for (const FilterExpressionSP &operand : m_ruleSet->joinExpressionList()) {
            // Only an And fills a row, with its two sides: a or (b and c) gives a single row, for
            // b and c.
            if (auto *conjunction = dynamic_cast<AndExpression *>(operand.data()))
                m_joinRows.append(qMakePair(ExpressionRow(conjunction->left()), ExpressionRow(conjunction->right())));
        }
    }
    // Raised before the lock is let go: onFilterChanged then keeps the text as it was given
    // instead of overwriting it with the rendered form. The lock must be free during the emit,
    // because that slot takes it too.
    m_updatingFromText = true;
    locker.unlock();
    emit filterChanged();
    ObjectMutexLocker again(mutex());
    m_updatingFromText = false;
}

void VariationFilterAsset::onFilterChanged()
{
    ObjectMutexLocker locker(mutex());
    if (m_updatingFromText)
        return;
    // Assigned directly, not through setFilterText, so rendering sends no textChanged and parses
    // nothing again.
    m_filterText = m_ruleSet ? m_ruleSet->toString() : QString();
}

VariationRuleSet &VariationFilterAsset::ensureRuleSet()
{
    // Rows added to an asset that has no rule set yet start one.
    if (!m_ruleSet)
        m_ruleSet.reset(new VariationRuleSet());
    return *m_ruleSet;
}

void VariationFilterAsset::addFilterExpressionRow(QString itemName)
{
    VariationRuleSet &ruleSet = ensureRuleSet();
    auto *condition = new ContainsExpression(new ResourceExpression(itemName, QStringLiteral("name"), true),
                                             new StringLiteralExpression(QString()));
    const FilterExpressionSP held(condition);
    auto *root = dynamic_cast<ExpressionRoot *>(ruleSet.filterExpression(itemName).data());
    if (root && root->expression()) {
        auto *conjunction = new AndExpression();
        const FilterExpressionSP joined(conjunction);
        // The old condition goes under the new And before the root is given that And, so it stays
        // held throughout. Adding C to A and B gives (A and B) and C, the left-leaning shape that
        // filterExpressionForItemId takes apart.
        conjunction->setLeft(root->expression());
        conjunction->setRight(held);
        root->setExpression(joined);
    } else {
        auto *fresh = new ExpressionRoot();
        const FilterExpressionSP freshHeld(fresh);
        fresh->setExpression(held);
        ruleSet.addFilterExpression(itemName, freshHeld);
    }
    m_filterRows.append(ExpressionRow(held));
    m_filterRowItemNames.append(itemName);
    emit filterRowAdded(m_filterRows.size() - 1);
}

void VariationFilterAsset::removeFilterExpressionRow(int row)
{
    if (row < 0 || row >= m_filterRows.size() || !m_ruleSet)
        return;
    const FilterExpressionSP condition = m_filterRows.at(row).expression();
    const QString itemName = m_filterRowItemNames.value(row);
    m_filterRows.removeAt(row);
    if (row < m_filterRowItemNames.size())
        m_filterRowItemNames.removeAt(row);
    FilterExpression *parent = condition ? condition->parent() : nullptr;
    // An item's sole condition takes the whole filter with it, and filteredResources then lets
    // every candidate through.
    if (dynamic_cast<ExpressionRoot *>(parent)) {
        m_ruleSet->removeFilterExpression(itemName);
    } else if (auto *conjunction = dynamic_cast<AndExpression *>(parent)) {
        // The sibling moves up into the And's place. Taking B out of (A and B) and C finds the
        // inner And, puts A in its stead and leaves A and C.
        const FilterExpressionSP other = conjunction->left() == condition ? conjunction->right() : conjunction->left();
        replaceChild(conjunction, other);
    }
    emit filterRowRemoved(row);
}

void VariationFilterAsset::addJoinRow()
{
    VariationRuleSet &ruleSet = ensureRuleSet();
    auto *left = new ContainsExpression(new ResourceExpression(QStringLiteral("item1"), QStringLiteral("name"), false),
                                        new StringLiteralExpression(QString()));
    auto *right
        = new GreaterThanExpression(new ResourceExpression(QStringLiteral("item2"), QStringLiteral("width"), false),
                                    new NumberLiteralExpression(0));
    // A join row is one And; the rows among themselves are alternatives, joined by Or.
    auto *conjunction = new AndExpression(left, right);
    const FilterExpressionSP held(conjunction);
    auto *root = dynamic_cast<ExpressionRoot *>(ruleSet.joinExpression().data());
    if (root && root->expression()) {
        auto *disjunction = new OrExpression();
        const FilterExpressionSP joined(disjunction);
        disjunction->setLeft(root->expression());
        disjunction->setRight(held);
        root->setExpression(joined);
    } else {
        auto *fresh = new ExpressionRoot();
        const FilterExpressionSP freshHeld(fresh);
        fresh->setExpression(held);
        ruleSet.setJoinExpression(freshHeld);
    }
    m_joinRows.append(qMakePair(ExpressionRow(conjunction->left()), ExpressionRow(conjunction->right())));
    emit joinRowAdded(m_joinRows.size() - 1);
}

void VariationFilterAsset::removeJoinRow(int row)
{
    if (row < 0 || row >= m_joinRows.size() || !m_ruleSet)
        return;
    const FilterExpressionSP first = m_joinRows.at(row).first.expression();
    m_joinRows.removeAt(row);
    // From the row's left side the And is one step up, and the Or or root that holds it two.
    FilterExpression *conjunction = first ? first->parent() : nullptr;
    FilterExpression *parent = conjunction ? conjunction->parent() : nullptr;
    if (dynamic_cast<ExpressionRoot *>(parent)) {
        // Without a join expression testVariation accepts every variation.
        m_ruleSet->setJoinExpression(FilterExpressionSP());
    } else if (auto *disjunction = dynamic_cast<OrExpression *>(parent)) {
        const FilterExpressionSP other
            = disjunction->left().data() == conjunction ? disjunction->right() : disjunction->left();
        // With (D or E) or F, removing D finds the inner Or and leaves E or F.
        replaceChild(disjunction, other);
    }
    emit joinRowRemoved(row);
}

Oberline::Base::Hash VariationFilterAsset::hash() const
{
    ObjectMutexLocker locker(mutex());
    // The rules count through their text alone, so an edit of the trees shows in the hash once
    // onFilterChanged has rendered it.
    Oberline::Base::Hash hash = Object::hash();
    hash << m_filterText;
    return hash;
}

VariationFilterAsset *VariationFilterAsset::clone(Brookhold::Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new VariationFilterAsset(*this, owningResource);
}

} // namespace Vars
} // namespace Hueloom
