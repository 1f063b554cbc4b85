/*
 * Keeps an exception's named values in a map it owns and turns them into text. Values are cloned
 * on the way in, so a set shares none with its caller or with another set. expandTemplate pulls
 * values into a text by name, and filledDecoration uses it to give a finished string, while
 * describe prints the throw site first and the remaining values after it. A typed lookup answers
 * null for a wrong type as well as for a missing name, so readers treat both as absent.
 */
#include "ExceptionDecoration.h"

#include <ostream>
#include <sstream>

namespace Oberline {
namespace Base {

namespace {
const char kOpen[] = "%%(";
const char kClose[] = ")%%";
// Holds for both markers, without their terminating null; a marker of another length needs a
// change here and in expandTemplate.
constexpr size_t kMarkerLength = 3;

void writeUnknown(std::ostream &stream, const std::string &name)
{
    stream << "(" << name << " unknown)";
}
} // namespace

ExceptionDecoration::ExceptionDecoration(const ExceptionDecoration &other)
{
    for (const auto &entry : other.m_decorations)
        m_decorations.emplace(entry.first, std::unique_ptr<ExceptionInfoBase>(entry.second->clone()));
}

ExceptionDecoration &ExceptionDecoration::operator=(const ExceptionDecoration &other)
{
    if (&other == this)
        return *this;
    for (const auto &entry : other.m_decorations) {
        // Looked up first so that no clone is made for a name that is already held.
        if (m_decorations.find(entry.first) == m_decorations.end())
            m_decorations.emplace(entry.first, std::unique_ptr<ExceptionInfoBase>(entry.second->clone()));
    }
    return *this;
}

ExceptionDecoration::~ExceptionDecoration() = default;

ExceptionDecoration &ExceptionDecoration::operator<<(const ExceptionInfoBase &info)
{
    // Clone before touching the map: the value may be one this set holds.
    std::unique_ptr<ExceptionInfoBase> copy(info.clone());
    m_decorations[info.name() ? info.name() : ""] = std::move(copy);
    return *this;
}

const ExceptionInfoBase *ExceptionDecoration::findDecoration(const std::string &name) const
{
    const auto it = m_decorations.find(name);
    return it == m_decorations.end() ? nullptr : it->second.get();
}

std::ostream &ExceptionDecoration::printDecoration(std::ostream &stream, const std::string &name) const
{
    if (const ExceptionInfoBase *info = findDecoration(name))
        info->print(stream);
    else
        writeUnknown(stream, name);
    return stream;
}

std::ostream &ExceptionDecoration::expandTemplate(std::ostream &stream, const std::string &text) const
{
    // p is the end of what has been written so far. In "by %%(User)%%!" open is 3 and close is 10,
    // the name spans 6 to 9, and p moves to 13, which leaves "!" for the write after the loop.
    size_t p = 0;
    for (;;) {
        const size_t open = text.find(kOpen, p);
        if (open == std::string::npos)
            break;
        const size_t close = text.find(kClose, open);
        // p still lies before the unclosed marker here, so the final write puts out the marker and
        // all that follows it.
        if (close == std::string::npos)
            break;
        stream.write(text.data() + p, static_cast<std::streamsize>(open - p));
        // "%%()%%" shares its parentheses; the name is what lies between the markers.
        const size_t nameStart = open + kMarkerLength;
        const std::string name = close > nameStart ? text.substr(nameStart, close - nameStart) : std::string();
        printDecoration(stream, name);
        p = close + kMarkerLength;
    }
    if (p < text.size())
        stream.write(text.data() + p, static_cast<std::streamsize>(text.size() - p));
    return stream;
}

std::string ExceptionDecoration::filledDecoration(const std::string &name) const
{
    // A template that names itself receives its own raw text, because printDecoration does not
    // expand what it prints; this keeps the expansion from recursing.
    const std::string *text = decorationValue<std::string>(name);
    if (!text)
        return std::string();
    std::ostringstream out;
    expandTemplate(out, *text);
    return out.str();
}

void ExceptionDecoration::describe(std::ostream &stream, int indentation) const
{
    // A negative count turned into size_t would ask for an enormous string, so it is taken as 0.
    const std::string prefix(static_cast<size_t>(indentation > 0 ? indentation : 0), ' ');
    const std::string *exceptionClass = decorationValue<std::string>("ExceptionClass");
    const std::string *file = decorationValue<std::string>("ThrowFile");
    const std::string *function = decorationValue<std::string>("ThrowFunction");
    // Has to be read as int, the type ThrowDecorated attaches; a line stored as another type is
    // reported as unknown.
    const int *line = decorationValue<int>("ThrowLine");

    stream << prefix << "Threw exception of type " << (exceptionClass ? *exceptionClass : std::string("unknown type"))
           << std::endl;

    if (file)
        stream << prefix << "From " << *file;
    else
        stream << " unknown source file";
    if (line)
        stream << ":" << *line;
    else
        stream << " at unknown line";
    if (function)
        stream << " in '" << *function << "'";
    else
        stream << " in unknown function";
    stream << std::endl;

    // The header waits for the first value outside the throw site, so an exception with nothing
    // else prints no empty section. Values appear unexpanded, with template markers intact.
    bool headerWritten = false;
    for (const auto &entry : m_decorations) {
        const std::string &name = entry.first;
        if (name == "ExceptionClass" || name == "ThrowFile" || name == "ThrowLine" || name == "ThrowFunction")
            continue;
        if (!headerWritten) {
            stream << prefix << "Decoration is..." << std::endl;
            headerWritten = true;
        }
        stream << prefix << "  [" << name << "] = ";
        entry.second->print(stream);
        stream << std::endl;
    }
}

std::ostream &operator<<(std::ostream &stream, const ExceptionDecoration &decoration)
{
    decoration.describe(stream, 0);
    return stream;
}

} // namespace Base
} // namespace Oberline
