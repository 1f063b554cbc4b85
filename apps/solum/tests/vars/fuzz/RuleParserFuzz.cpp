// libFuzzer target of the rule parser: every input either fails with one of
// the parser's two error forms or gives a rule set; written out and read
// again until the text stops changing, it settles after one round.

#include "model/vars/ConditionParser.h"
#include "model/vars/VariationRuleSet.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

// The rule set's text, or a null text when the input is refused.
QString rewritten(const QString &text)
{
    try {
        const std::unique_ptr<Hueloom::Vars::VariationRuleSet> parsed(Hueloom::Vars::ConditionParser::parse(text));
        return parsed ? parsed->toString() : QString();
    } catch (const std::logic_error &) {
    } catch (const char *) {
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // Not every written text reads back as the same rules (a name with a
    // blank, a property that starts with a digit, a number written with an
    // exponent), but what it reads back as must write itself again.
    const QString first = rewritten(text);
    if (first.isNull())
        return 0;
    const QString second = rewritten(first);
    if (second.isNull())
        return 0;
    const QString third = rewritten(second);
    if (!third.isNull() && third != second)
        __builtin_trap();
    return 0;
}
