#pragma once

#include "ExceptionInfo.h"

#include <iosfwd>
#include <map>
#include <memory>
#include <string>

namespace Oberline {
namespace Base {

// The named values of an exception, at most one per name, kept in byte-wise
// order of their names. The set owns its values.
class ExceptionDecoration
{
public:
    using Map = std::map<std::string, std::unique_ptr<ExceptionInfoBase>>;

    ExceptionDecoration() = default;
    ExceptionDecoration(const ExceptionDecoration &other);
    // Merges: adds a clone of every entry whose name is not present yet;
    // entries already present keep their values.
    ExceptionDecoration &operator=(const ExceptionDecoration &other);
    virtual ~ExceptionDecoration();

    // Stores a clone of the value, replacing an entry of the same name.
    ExceptionDecoration &operator<<(const ExceptionInfoBase &info);

    const ExceptionInfoBase *findDecoration(const std::string &name) const;

    template <class T>
    const T *decorationValue(const std::string &name) const
    {
        const ExceptionInfoBase *info = findDecoration(name);
        return info ? info->value<T>() : nullptr;
    }

    // The value through its print, or "(<name> unknown)" when absent.
    std::ostream &printDecoration(std::ostream &stream, const std::string &name) const;
    // Replaces every "%%(<name>)%%" with the named value; substituted values
    // are not expanded again, and an unclosed "%%(" stays as it is.
    std::ostream &expandTemplate(std::ostream &stream, const std::string &text) const;
    // The expanded text of a string decoration; empty for absent or non-string values.
    std::string filledDecoration(const std::string &name) const;
    // Throw site, class and every other decoration, each line indented by
    // `indentation` blanks.
    void describe(std::ostream &stream, int indentation) const;

    const Map &decorations() const { return m_decorations; }

private:
    Map m_decorations;
};

std::ostream &operator<<(std::ostream &stream, const ExceptionDecoration &decoration);

} // namespace Base
} // namespace Oberline
