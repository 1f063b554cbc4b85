#pragma once

namespace Hueloom {
namespace Vars {
class VariationRuleSet;
} // namespace Vars

// What holds a parsed rule set: the rule-set asset. Documents reach their
// selected rule set through it, below the layer that parses rules.
class IRuleSetHolder
{
public:
    virtual ~IRuleSetHolder() = default;
    virtual Vars::VariationRuleSet *ruleSet() const = 0;
};

} // namespace Hueloom
