#pragma once

#include "geometry/UniquePointer.h"

#include <QMap>
#include <QString>

namespace Oberline {
namespace Linewright {

class Shape;

// Creates objects of classes derived from T by a text key. Owns its factories.
template <class T>
class FactoryRegistry
{
public:
    class FactoryBase
    {
    public:
        virtual ~FactoryBase() = default;
        virtual UniquePointer<T> create() = 0;
    };

    template <class U>
    class Factory : public FactoryBase
    {
    public:
        using Function = UniquePointer<U> (*)();
        explicit Factory(Function function)
            : m_function(function)
        {
        }
        UniquePointer<T> create() override { return m_function ? UniquePointer<T>(m_function()) : UniquePointer<T>(); }

    private:
        Function m_function;
    };

    FactoryRegistry() = default;
    // Copies get registries of their own: no factory is ever deleted twice, and
    // a copy has no factories (they cannot be duplicated without their type).
    FactoryRegistry(const FactoryRegistry &) { }
    FactoryRegistry &operator=(const FactoryRegistry &other)
    {
        if (this != &other)
            clear();
        return *this;
    }
    ~FactoryRegistry() { clear(); }

    template <class U>
    void registerFactory(const QString &key, UniquePointer<U> (*function)())
    {
        FactoryBase *old = m_factories.value(key, nullptr);
        m_factories.insert(key, new Factory<U>(function));
        delete old;
    }

    UniquePointer<T> create(const QString &key) const
    {
        FactoryBase *factory = m_factories.value(key, nullptr);
        return factory ? factory->create() : UniquePointer<T>();
    }

    bool contains(const QString &key) const { return m_factories.value(key, nullptr) != nullptr; }

private:
    void clear()
    {
        for (FactoryBase *factory : qAsConst(m_factories))
            delete factory;
        m_factories.clear();
    }

    QMap<QString, FactoryBase *> m_factories;
};

// The process-wide registry of shape classes, keyed by type name.
FactoryRegistry<Shape> &shapeFactoryRegistry();

} // namespace Linewright
} // namespace Oberline
