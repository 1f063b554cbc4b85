#pragma once

#include <ostream>
#include <string>
#include <typeinfo>

namespace Oberline {
namespace Base {

template <class T>
class ExceptionInfo;

// One named, typed value attached to an exception. The name points to static
// text and is not owned.
class ExceptionInfoBase
{
public:
    explicit ExceptionInfoBase(const char *name)
        : m_name(name)
    {
    }
    virtual ~ExceptionInfoBase() = default;

    // A new heap copy of the same concrete type, owned by the caller.
    virtual ExceptionInfoBase *clone() const = 0;
    virtual std::ostream &print(std::ostream &stream) const = 0;

    const char *name() const { return m_name; }

    // The held value when this is an ExceptionInfo<T>, else null.
    template <class T>
    const T *value() const;
    template <class T>
    T *value();

protected:
    ExceptionInfoBase(const ExceptionInfoBase &) = default;
    ExceptionInfoBase &operator=(const ExceptionInfoBase &) = default;

private:
    const char *m_name;
};

template <class T>
class ExceptionInfo : public ExceptionInfoBase
{
public:
    ExceptionInfo(const char *name, const T &value)
        : ExceptionInfoBase(name)
        , m_value(value)
    {
    }
    ExceptionInfo(const ExceptionInfo &) = default;

    ExceptionInfo *clone() const override { return new ExceptionInfo(*this); }
    std::ostream &print(std::ostream &stream) const override { return stream << m_value; }
    virtual const std::type_info &valueType() const { return typeid(T); }

    const T &get() const { return m_value; }
    T &get() { return m_value; }

private:
    T m_value;
};

template <class T>
const T *ExceptionInfoBase::value() const
{
    const auto *typed = dynamic_cast<const ExceptionInfo<T> *>(this);
    return typed ? &typed->get() : nullptr;
}

template <class T>
T *ExceptionInfoBase::value()
{
    auto *typed = dynamic_cast<ExceptionInfo<T> *>(this);
    return typed ? &typed->get() : nullptr;
}

} // namespace Base
} // namespace Oberline
