/*
 * Builds the text of an exception and keeps the history of those that came before it. The user
 * texts are templates held as decorations, and each getter expands its own against the exception's
 * other values at the time of the call. addPrevious turns an earlier exception into a plain set of
 * decorations with those texts already filled in; report prints this exception first and the
 * stored history after it. The free functions derive the class and function names that
 * ThrowDecorated attaches before it throws.
 */
#include "Exception.h"

#include <boost/algorithm/string/replace.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>

namespace Oberline {
namespace Base {

namespace {
const std::string kBanner(80, '+');

void writeLine(std::ostream &stream, const std::string &text)
{
    stream << text << std::endl;
}
} // namespace

Exception::~Exception() = default;

std::string Exception::userMessage() const
{
    return filledDecoration("UserMessage");
}

std::string Exception::userSummary() const
{
    return filledDecoration("UserSummary");
}

std::string Exception::userDetail() const
{
    return filledDecoration("UserDetail");
}

std::string Exception::userTitle() const
{
    return filledDecoration("UserTitle");
}

void Exception::report(std::ostream &stream) const
{
    writeLine(stream, kBanner);
    writeLine(stream, "EXCEPTION REPORT");
    writeLine(stream, "  User message is '" + userMessage() + "'");
    describe(stream, 2);
    // The exception itself is described at 2 blanks, the newest earlier one at 4, the next at 6,
    // so depth in the report shows age.
    int indentation = 4;
    for (const ExceptionDecoration &earlier : m_previous) {
        const std::string prefix(static_cast<size_t>(indentation), ' ');
        writeLine(stream, std::string());
        writeLine(stream, prefix + "-------");
        writeLine(stream, prefix + "PREVIOUSLY THREW");
        earlier.describe(stream, indentation);
        writeLine(stream, prefix + "-------");
        indentation += 2;
    }
    writeLine(stream, kBanner);
}

std::string Exception::reportText() const
{
    std::ostringstream out;
    report(out);
    return out.str();
}

void Exception::addPrevious(const Exception &earlier)
{
    // An exception added to itself already holds the right history, so just the snapshot goes on
    // top of it.
    if (&earlier != this)
        m_previous = earlier.m_previous;

    // Copies the decorations alone, as clones, so the entry does not depend on the lifetime of the
    // earlier exception. The expanded texts get names of their own and leave the raw templates
    // beside them.
    ExceptionDecoration snapshot(earlier);
    snapshot << ExceptionInfo<std::string>("FilledUserMessage", earlier.userMessage());
    const std::string summary = earlier.userSummary();
    if (!summary.empty())
        snapshot << ExceptionInfo<std::string>("FilledUserSummary", summary);
    const std::string detail = earlier.userDetail();
    if (!detail.empty())
        snapshot << ExceptionInfo<std::string>("FilledUserDetail", detail);
    const std::string title = earlier.userTitle();
    if (!title.empty())
        snapshot << ExceptionInfo<std::string>("FilledUserTitle", title);
    m_previous.push_front(std::move(snapshot));
}

std::string NormalizeClassName(const std::string &readableName)
{
    std::string name = readableName;
    // For example, "class Map<int, Foo *>" becomes "Map<int,Foo*>".
    boost::algorithm::replace_all(name, ", ", ",");
    if (name.compare(0, 6, "class ") == 0)
        name.erase(0, 6);
    boost::algorithm::replace_all(name, " *", "*");
    return name;
}

std::string ClassNameOf(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. When it fails,
    // the raw name from type_info is used instead.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return NormalizeClassName(status == 0 && demangled ? demangled.get() : type.name());
}

std::string QualifiedFunctionName(const char *prettyFunction)
{
    if (!prettyFunction)
        return std::string();
    const std::string text(prettyFunction);

    // The parameter list opens at the first "(" outside template brackets,
    // except the "()" of an operator() name.
    int depth = 0;
    size_t paren = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0) {
            // The extra step passes the ")" of the name: in "A::operator()(int)" the "(" at 11 is
            // skipped and the one at 13 is taken.
            if (i >= 8 && text.compare(i - 8, 8, "operator") == 0 && text.compare(i, 2, "()") == 0) {
                ++i;
                continue;
            }
            paren = i;
            break;
        }
    }
    const size_t end = paren == std::string::npos ? text.size() : paren;

    // The name starts behind the last blank outside template brackets (the
    // return type ends there).
    depth = 0;
    size_t start = 0;
    // Runs backwards from the parameter list. In "char *A::f()" it stops at the "*" at 5, so the
    // name starts at 6 and reads "A::f". If nothing stops it, the name starts at 0.
    for (size_t i = end; i-- > 0;) {
        const char c = text[i];
        if (c == '>')
            ++depth;
        else if (c == '<' && depth > 0)
            --depth;
        else if ((c == ' ' || c == '*' || c == '&') && depth == 0) {
            // "operator new" and similar keep their blank.
            if (c == ' ' && i >= 8 && text.compare(i - 8, 8, "operator") == 0)
                continue;
            start = i + 1;
            break;
        }
    }
    return text.substr(start, end - start);
}

} // namespace Base
} // namespace Oberline
