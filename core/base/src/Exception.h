#pragma once

#include "ExceptionDecoration.h"

#include <boost/exception/enable_current_exception.hpp>

#include <iosfwd>
#include <list>
#include <string>
#include <typeinfo>

namespace Oberline {
namespace Base {

// Base of the library's exceptions. Deliberately not a std::exception:
// handlers catch it (or a derived class) by reference.
class Exception : public ExceptionDecoration
{
public:
    Exception() = default;
    Exception(const Exception &other) = default;
    Exception &operator=(const Exception &other) = default;
    ~Exception() override;

    std::string userMessage() const;
    std::string userSummary() const;
    std::string userDetail() const;
    std::string userTitle() const;

    // The fixed-layout report: banner, user message, this exception's
    // description and every earlier exception of the chain.
    void report(std::ostream &stream) const;
    std::string reportText() const;

    // Records `earlier` (with its own history) as the most recent earlier exception.
    void addPrevious(const Exception &earlier);

    // Most recent first.
    const std::list<ExceptionDecoration> &previous() const { return m_previous; }

private:
    std::list<ExceptionDecoration> m_previous;
};

// The readable type name normalised: ", " becomes ",", a leading "class " goes,
// " *" becomes "*".
std::string NormalizeClassName(const std::string &readableName);
// The normalised, demangled name of a type.
std::string ClassNameOf(const std::type_info &type);
// "Namespace::Class::function" from the compiler's decorated function text
// (return type, parameters and template arguments removed).
std::string QualifiedFunctionName(const char *prettyFunction);

// Attaches the throw site and class to the exception, then throws it so that
// boost::current_exception can copy it.
template <class E>
[[noreturn]] void ThrowDecorated(E exception, const char *file, int line, const std::string &function)
{
    const std::string className = ClassNameOf(typeid(exception));
    exception << ExceptionInfo<std::string>("ThrowFile", file ? file : "") << ExceptionInfo<int>("ThrowLine", line)
              << ExceptionInfo<std::string>("ThrowFunction", function)
              << ExceptionInfo<std::string>("ExceptionClass", className);
    throw boost::enable_current_exception(exception);
}

} // namespace Base
} // namespace Oberline

// Throws an Oberline::Base::Exception (or derived) decorated with this throw site.
#define OBERLINE_THROW(exception)                                                                                      \
    ::Oberline::Base::ThrowDecorated((exception), __FILE__, __LINE__,                                                  \
                                     ::Oberline::Base::QualifiedFunctionName(__PRETTY_FUNCTION__))
