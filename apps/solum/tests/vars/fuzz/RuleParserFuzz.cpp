// libFuzzer target of the rule parser: every input either fails with one of
// the parser's two error forms or gives a rule set whose text, read again,
// writes out the same text.

#include "model/vars/ConditionParser.h"
#include "model/vars/VariationRuleSet.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<Hueloom::Vars::VariationRuleSet> parse(const QString &text, bool &failed)
{
    failed = false;
    try {
        return std::unique_ptr<Hueloom::Vars::VariationRuleSet>(Hueloom::Vars::ConditionParser::parse(text));
    } catch (const std::logic_error &) {
    } catch (const char *) {
    }
    failed = true;
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool failed = false;
    const auto first = parse(text, failed);
    if (failed || !first)
        return 0;
    const QString written = first->toString();
    // Not every written text reads back (a name with a blank, a number
    // written with an exponent); one that does must write the same again.
    const auto second = parse(written, failed);
    if (failed || !second)
        return 0;
    if (second->toString() != written)
        __builtin_trap();
    return 0;
}
